/*
 * Asks the camera plugin for pictures, videos and saves to the photo album, and turns its answers
 * into events. A request leaves through a _PAV_ call; its answer comes back as text to one of the
 * On... methods, which pass it to HandleAnswer. Picture requests share the flag
 * IsWaitngForResponce, so one is open at a time, and the picture answer clears it. Two free
 * functions work apart from the component: RecodePickedImage decodes a picked file and ends in
 * EncodePickedPicture, which shrinks and encodes the pixels.
 */
#include "kits/platform-services/IOSCamera.h"

#include <algorithm>
#include <vector>

#include "Platform/Services/CameraPlugin.h"
#include "Runtime/Objects/Images/ImageReference.h"
#include "Runtime/Objects/Images/TextureFormat.h"
#include "Runtime/Simulation/Scripting/ScriptBehaviourRegistration.h"
#include "Runtime/Device/Textures/ImageDecoding.h"
#include "kits/platform-services/PavrelSettings.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"

bool EncodePickedPicture(const std::vector<uint8_t>& pixels, int32_t pictureWidth, int32_t pictureHeight, int32_t maxSize, float quality,
                         int32_t encoding, std::string& picture)
{
    // The signs are tested first, because a negative side cast to size_t would become huge. A 100
    // by 50 picture needs at least 20000 bytes; extra bytes are ignored.
    if (pictureWidth <= 0 || pictureHeight <= 0 || pixels.size() < size_t(pictureWidth) * size_t(pictureHeight) * 4)
        return false;
    const uint32_t width = uint32_t(pictureWidth), height = uint32_t(pictureHeight);
    // Fit inside maxSize x maxSize, the sides in proportion, nearest pixels.
    const uint32_t longest = std::max(width, height);
    // A maxSize of zero or less means no limit, and a picture smaller than maxSize is never
    // enlarged.
    const uint32_t limit = maxSize > 0 ? std::min(uint32_t(maxSize), longest) : longest;
    // For 4000 by 3000 and a limit of 1024 this gives 1024 by 768. The product is taken in 64 bits
    // so that it cannot wrap, and a very thin picture keeps one pixel: 2 * 1024 / 4000 is 0,
    // raised to 1.
    const uint32_t fitWidth = std::max<uint32_t>(1, uint32_t(uint64_t(width) * limit / longest));
    const uint32_t fitHeight = std::max<uint32_t>(1, uint32_t(uint64_t(height) * limit / longest));
    std::vector<uint8_t> fitted(size_t(fitWidth) * fitHeight * 4);
    for (uint32_t y = 0; y < fitHeight; ++y)
        for (uint32_t x = 0; x < fitWidth; ++x)
        {
            // Maps each target pixel to a source pixel by rounding down. With 3000 rows fit to
            // 768, target row 1 reads source row 3. Since y stays below fitHeight, the result
            // stays below height.
            const size_t from = (size_t(uint64_t(y) * height / fitHeight) * width + size_t(uint64_t(x) * width / fitWidth)) * 4;
            std::copy_n(&pixels[from], 4, &fitted[(size_t(y) * fitWidth + x) * 4]);
        }
    ImageReference image(int(fitWidth), int(fitHeight), int(fitWidth * 4), kTexFormatRGBA32, fitted.data());
    std::vector<uint8_t> encoded;
    // Rounds to a whole percent and keeps it in 1 to 100: 0.8 gives 80, and 0 gives 1. PNG does
    // not use it; any encoding other than 0 is written as JPEG.
    const int jpegQuality = std::clamp(int(quality * 100.0f + 0.5f), 1, 100);
    if (!(encoding == 0 ? EncodeImageToPNG(image, encoded) : EncodeImageToJPG(image, encoded, jpegQuality)))
        return false;
    picture.assign(encoded.begin(), encoded.end());
    return true;
}

// The kind is found from the file's content and picks both the decoder and the size test below.
bool RecodePickedImage(const std::string& file, int32_t maxSize, float quality, int32_t encoding, std::string& picture)
{
    constexpr uint32_t kMaxPickedSide = 4096;
    const std::string kind = Services::CameraImageKind(file);
    std::unique_ptr<ImageDecoder> decoder;
    if (kind == "png")
        decoder = std::make_unique<PngDecoder>();
    else if (kind == "jpeg")
        decoder = std::make_unique<JpegDecoder>();
    else
        return false;
    // Setting the data reads the header.
    decoder->SetData(reinterpret_cast<const uint8_t*>(file.data()), file.size());
    const uint32_t width = decoder->GetWidth(), height = decoder->GetHeight();
    // Runs before the pixel buffer is reserved, so the declared size has to be within bounds and
    // plausible for the file's length. At the limit of 4096 by 4096 the buffer takes 64 MiB.
    if (decoder->Failed() || width == 0 || height == 0 || width > kMaxPickedSide || height > kMaxPickedSide ||
        !(kind == "png" ? PngInputCanHoldImage(file.size(), width, height) : JpegInputCanHoldImage(file.size(), width, height)))
        return false;
    std::vector<uint8_t> pixels(size_t(width) * height * 4);
    if (!decoder->Decode(pixels.data(), int(width * 4), true, kTexFormatRGBA32))
        return false;
    return EncodePickedPicture(pixels, int32_t(width), int32_t(height), maxSize, quality, encoding, picture);
}

PAV_Event<const IOSImagePickResult&> IOSCamera::OnImagePicked;
PAV_Event<const PAV_Result&> IOSCamera::OnImageSaved;
PAV_Event<const std::string&> IOSCamera::OnVideoPathPicked;

// Each way out before the last lines leaves _image null. Empty text only clears the success flag,
// while text that is not Base64 or not a picture also records an error with code 0.
IOSImagePickResult::IOSImagePickResult(const std::string& ImageData) : PAV_Result(true)
{
    if (ImageData.empty())
    {
        _IsSucceeded = false;
        return;
    }
    std::vector<uint8_t> bytes;
    if (!Pavrel::Base64Decode(ImageData, bytes))
    {
        SetError(std::make_shared<PAV_Error>(0, "The picked image is no Base64 text"));
        return;
    }
    auto* data = static_cast<Trellis::ScriptArrayOf<uint8_t>*>(Trellis::NewArray(Trellis::ClassOf<uint8_t>(), intptr_t(bytes.size())));
    std::copy(bytes.begin(), bytes.end(), data->Data());
    // The 1 by 1 size is only a start; the size logged at the end is read after LoadImage.
    VelkoEngine::Texture2D* texture = VelkoEngine::Texture2D::New(1, 1);
    if (!texture->LoadImage(data))
    {
        // No result will refer to this texture, so it is destroyed here.
        VelkoEngine::Object::Destroy(texture);
        SetError(std::make_shared<PAV_Error>(0, "The picked image is no PNG or JPEG file"));
        return;
    }
    texture->set_hideFlags(VelkoEngine::HideFlags::DontSave);
    // Copies of the result share this one holder, and so the same texture.
    _image = std::make_shared<PAV_Pinned>(texture);
    Pavrel::PluginLog("IOSImagePickResult: w" + std::to_string(texture->width()) + " h: " + std::to_string(texture->height()));
}

// Null for a pick that failed or ended with nothing, so subscribers must check before use.
VelkoEngine::Texture2D* IOSImagePickResult::Image() const
{
    return _image != nullptr ? static_cast<VelkoEngine::Texture2D*>(_image->Get()) : nullptr;
}

void IOSCamera::Awake()
{
    VelkoEngine::Object::DontDestroyOnLoad(gameObject());
    // The plugin gets its quality, size limit and format here, before this component makes any
    // request.
    const PavrelSettings& settings = PavrelSettings::Instance();
    _PAV_InitCameraAPI(settings.JPegCompressionRate, settings.MaxImageLoadSize, int32_t(settings.GalleryImageFormat));
}

void IOSCamera::GetImageFromCamera()
{
    // A second request is dropped without an event while a picture from the camera or the album is
    // awaited.
    if (IsWaitngForResponce)
        return;
    IsWaitngForResponce = true;
    _PAV_GetImageFromCamera();
}

void IOSCamera::GetImageFromAlbum()
{
    if (IsWaitngForResponce)
        return;
    IsWaitngForResponce = true;
    _PAV_GetImageFromAlbum();
}

// Neither tests nor sets the waiting flag, so a video can be asked for while a picture is pending.
void IOSCamera::GetVideoPathFromAlbum()
{
    _PAV_GetVideoPathFromAlbum();
}

void IOSCamera::SaveTextureToCameraRoll(VelkoEngine::Texture2D* texture)
{
    // Null is ignored and no OnImageSaved event follows from here.
    if (texture == nullptr)
        return;
    Trellis::ScriptArrayOf<uint8_t>* png = texture->EncodeToPNG();
    // The plugin takes a C string, which would end at the first zero byte of a PNG, so the bytes
    // travel as Base64. If encoding gives null, empty text is sent.
    const std::string text = png != nullptr ? Pavrel::Base64Encode(png->Data(), png->Length()) : std::string();
    _PAV_SaveToCameraRoll(text.c_str());
}

void IOSCamera::SaveScreenshotToCameraRoll()
{
    // Returns before the picture is taken, as the coroutine first waits for the end of the frame.
    StartCoroutine(SaveScreenshot());
}

ScriptEnumerator* IOSCamera::SaveScreenshot()
{
    // ReadPixels must run once the frame is drawn, or it would miss part of the picture.
    co_yield VelkoEngine::WaitForEndOfFrame::New();
    const int32_t width = VelkoEngine::Screen::width();
    const int32_t height = VelkoEngine::Screen::height();
    VelkoEngine::Texture2D* texture = VelkoEngine::Texture2D::New(width, height, VelkoEngine::TextureFormat::RGB24, false);
    texture->ReadPixels(VelkoEngine::Rect(0.0f, 0.0f, float(width), float(height)), 0, 0);
    texture->Apply();
    SaveTextureToCameraRoll(texture);
    // The texture can go at once, since SaveTextureToCameraRoll has already encoded it to text.
    VelkoEngine::Object::Destroy(texture);
}

void IOSCamera::HandleAnswer(const std::string& method, const std::string& payload)
{
    if (method == "OnImagePickedEvent")
    {
        // Cleared before the event, so that a subscriber can start the next pick from its handler.
        // An empty payload also gets here, so a cancelled pick does not block later ones.
        IsWaitngForResponce = false;
        OnImagePicked.Invoke(IOSImagePickResult(payload));
    }
    else if (method == "OnImageSaveSuccess" || method == "OnImageSaveFailed")
        OnImageSaved.Invoke(PAV_Result(method == "OnImageSaveSuccess"));
    else if (method == "OnVideoPickedEvent")
        OnVideoPathPicked.Invoke(payload);
}

// The method's own name becomes the string given to HandleAnswer, so renaming a method means
// changing the comparison there and the registration below.
#define VELKO_CAMERA_ANSWER(name)                                                                                                          \
    void IOSCamera::name(Trellis::ScriptString* data)                                                                                      \
    {                                                                                                                                      \
        HandleAnswer(#name, Pavrel::AnswerText(data));                                                                                     \
    }
VELKO_CAMERA_ANSWER(OnImagePickedEvent)
VELKO_CAMERA_ANSWER(OnImageSaveSuccess)
VELKO_CAMERA_ANSWER(OnImageSaveFailed)
VELKO_CAMERA_ANSWER(OnVideoPickedEvent)
#undef VELKO_CAMERA_ANSWER

void IOSCamera::ResetForTests()
{
    Services::ResetCamera();
    ResetSingletonForTests();
    // The events are static and outlive the component, so subscribers would otherwise carry over
    // into the next test.
    OnImagePicked.Clear();
    OnImageSaved.Clear();
    OnVideoPathPicked.Clear();
}

namespace
{
const ScriptBehaviourRegistration<IOSCamera> s_IOSCameraScript("KitScripts.dll", "", "IOSCamera",
                                                               [](auto& c)
                                                               {
                                                                   IOSCamera::AddSingletonMessages(c);
                                                                   c.template Method<&IOSCamera::OnImagePickedEvent>("OnImagePickedEvent");
                                                                   c.template Method<&IOSCamera::OnImageSaveSuccess>("OnImageSaveSuccess");
                                                                   c.template Method<&IOSCamera::OnImageSaveFailed>("OnImageSaveFailed");
                                                                   c.template Method<&IOSCamera::OnVideoPickedEvent>("OnVideoPickedEvent");
                                                               });
} // namespace
