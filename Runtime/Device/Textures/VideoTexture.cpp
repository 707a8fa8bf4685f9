/*
 * Keeps video pictures in a device texture and, where wanted, in a CPU image, and drives camera
 * capture on top of that. The base class sizes both stores, uploads a black picture and keeps live
 * textures on a shared list. A camera texture instead shares a heap record with its capture: the
 * frame callback binds the new picture to the texture id and sets flags there, Update consumes the
 * new-frame flag, and GetImageBuffer reads pixels back on demand. The record must outlive the
 * capture that points at it, which fixes the order in InitCapture and FreeCapture.
 */
#include "Runtime/Device/Textures/VideoTexture.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Core/Allocator/MemoryManager.h"
#include "Core/Logging/LogAssert.h"
#include "Runtime/Device/GfxDevice/GfxDevice.h"
#include "Runtime/Device/GfxDevice/GfxDeviceCaps.h"
#include "Runtime/Objects/Images/ImageReference.h"

namespace
{
// The device's fill for a picture that has not arrived: opaque black in
// ARGB32 byte order.
const uint32_t kVideoBlackPixel = 255;

// Doubles from 1 until the value is reached: 480 gives 512, 640 gives 1024, and 512 stays 512.
// Zero and negative values give 1. The stop at 1 << 30 keeps the shift from overflowing a signed
// int.
int NextPowerOfTwoSize(int value)
{
    int size = 1;
    while (size < value && size < (1 << 30))
        size <<= 1;
    return size;
}

bool IsMetalRenderer()
{
    return IsGfxDevice() && GetGfxDevice().GetRenderer() == kGfxRendererMetal;
}

// The user pointer is the record handed over in InitCapture. Sampling turns the frame into a
// cached texture and returns its native handle, or 0 on failure, which the callback then stores
// and binds.
void SampleCaptureFrame(const CameraPixelBuffer& frame, void* user)
{
    WebCamTexture::CaptureRecord* record = static_cast<WebCamTexture::CaptureRecord*>(user);
    WebCamTextureFrameCallback(CMVideoSampling_SampleBuffer(record->sampling, frame), record);
}
} // namespace

// A function-local static is built on first use, so a texture made early cannot meet an
// unconstructed list.
std::vector<BaseVideoTexture*>& GetVideoTextureList()
{
    static std::vector<BaseVideoTexture*> s_List;
    return s_List;
}

BaseVideoTexture::BaseVideoTexture(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode)
{
    GetVideoTextureList().push_back(this);
    m_Listed = true;
}

// Both steps can follow CleanupBeforeDestroy without harm: the list is left just once, and the CPU
// image is freed here because the cleanup step does not free it.
BaseVideoTexture::~BaseVideoTexture()
{
    ReleaseVideoMemory();
    LeaveList();
}

void BaseVideoTexture::CleanupBeforeDestroy()
{
    if (IsGfxDevice())
        GetGfxDevice().DeleteTexture(m_TexID);
    // The memory bookkeeping is cleared even when there is no device left to delete the texture
    // from.
    TextureDeviceMemory::Forget(m_TexID);
    LeaveList();
    Super::CleanupBeforeDestroy();
}

// The flag makes a second call return early. Without it, find would give end(), and erasing end()
// is undefined.
void BaseVideoTexture::LeaveList()
{
    if (!m_Listed)
        return;
    std::vector<BaseVideoTexture*>& list = GetVideoTextureList();
    list.erase(std::find(list.begin(), list.end(), this));
    m_Listed = false;
}

// Works out three sizes. For a 640x480 stream on a device limited to powers of two, the device
// texture is 1024x512 and the CPU image 641x481; with free sizes all three are 640x480.
void BaseVideoTexture::InitVideoMemory(int width, int height)
{
    m_VideoWidth = width;
    m_VideoHeight = height;
    const bool npot = DeviceSupportsNPOT(false);
    m_GLWidth = npot ? width : NextPowerOfTwoSize(width);
    m_GLHeight = npot ? height : NextPowerOfTwoSize(height);
    // The spare column and row are added only where the picture is smaller than the device
    // texture, so the picture's edge has a neighbour to its right and below.
    m_BufferWidth = width >= m_GLWidth ? m_GLWidth : width + 1;
    m_BufferHeight = height >= m_GLHeight ? m_GLHeight : height + 1;
    if (!m_UseImageBuffer)
    {
        CreateDeviceTexture();
        return;
    }
    ReleaseVideoMemory();
    // The allocation needs one row more than the buffer height, and adding 1 to the largest int
    // would overflow.
    if (m_BufferHeight == std::numeric_limits<int32_t>::max())
    {
        ErrorString("integer overflow in addition");
        return;
    }
    // Counted in 64 bits, spare row included: 641 x 482 is 308,962 pixels, or 1,235,848 bytes. The
    // limit is in pixels, so that the byte count still fits in 32 signed bits. On refusal the
    // previous image is already freed and the image pointer stays null.
    const int64_t count = int64_t(m_BufferWidth) * int64_t(m_BufferHeight + 1);
    if (m_BufferWidth < 0 || m_BufferHeight < 0 || count > std::numeric_limits<int32_t>::max() / 4)
    {
        ErrorString("integer overflow in multiplication");
        return;
    }
    // Only this pointer may be freed. m_ImageBuffer points inside the block, one row further on,
    // and need not share its 16-byte alignment: a row of 641 pixels takes 2564 bytes.
    m_ImageAllocation = VELKO_MALLOC_ALIGNED(GetMemoryLabel(), size_t(count) * 4, 16);
    // The image starts one row in: the spare row lies before it.
    m_ImageBuffer = static_cast<uint32_t*>(m_ImageAllocation) + m_BufferWidth;
    std::fill(m_ImageBuffer, m_ImageBuffer + size_t(m_BufferWidth) * size_t(m_BufferHeight), kVideoBlackPixel);
    CreateDeviceTexture();
}

// Clears both pointers, so a repeated call frees nothing and a null m_ImageBuffer reliably means
// there is no image.
void BaseVideoTexture::ReleaseVideoMemory()
{
    if (m_ImageAllocation != nullptr)
        VELKO_FREE(GetMemoryLabel(), m_ImageAllocation);
    m_ImageAllocation = nullptr;
    m_ImageBuffer = nullptr;
}

// Without a device this leaves everything as it was. When m_UseImageBuffer is false, the upload is
// skipped and only the sampling and UV scale are set.
void BaseVideoTexture::CreateDeviceTexture()
{
    if (!IsGfxDevice())
        return;
    GfxDevice& device = GetGfxDevice();
    const int colorSpace = GetUploadColorSpace();
    if (m_UseImageBuffer)
    {
        const int bytes = m_GLWidth * m_GLHeight * 4;
        device.DeleteTexture(m_TexID);
        // The upload reads exactly the device texture's number of pixels, so the image may be
        // passed only if both sizes match. A 641x481 image for a 1024x512 texture would be read
        // past its end, hence the black block.
        if (m_GLWidth != m_BufferWidth || m_GLHeight != m_BufferHeight || m_ImageBuffer == nullptr)
        {
            std::vector<uint32_t> black(size_t(m_GLWidth) * size_t(m_GLHeight), kVideoBlackPixel);
            device.UploadTexture2D(m_TexID, kTexDim2D, reinterpret_cast<const uint8_t*>(black.data()), bytes, m_GLWidth, m_GLHeight,
                                   GetBufferTextureFormat(), 1, 0x03, 0, colorSpace);
        }
        else
            device.UploadTexture2D(m_TexID, kTexDim2D, reinterpret_cast<const uint8_t*>(m_ImageBuffer), bytes, m_GLWidth, m_GLHeight,
                                   GetBufferTextureFormat(), 1, 0x03, 0, colorSpace);
        TextureDeviceMemory::SetUploaded(m_TexID, bytes);
        TextureIdRegistry::Register(m_TexID, this);
        m_UpdatedThisFrame = true;
    }
    device.SetTextureParams(m_TexID, kTexDim2D, 1, 1, 1, false, colorSpace);
    // The scale maps 0..1 onto the part the picture covers: 640 of 1024 gives 0.625 and 480 of 512
    // gives 0.9375. A device size of zero falls back to 1 instead of dividing by it.
    m_UVScaleX = m_GLWidth > 0 ? float(m_VideoWidth) / float(m_GLWidth) : 1.0f;
    m_UVScaleY = m_GLHeight > 0 ? float(m_VideoHeight) / float(m_GLHeight) : 1.0f;
    NotifyUVScaleChanged();
}

bool BaseVideoTexture::CopyIntoImage(ImageReference& destination, int) const
{
    if (m_ImageBuffer == nullptr)
        return false;
    // The view wraps the pixels with the video width but a stride of the buffer width, so a spare
    // column is stepped over and not copied.
    const ImageReference view(m_VideoWidth, m_VideoHeight, m_BufferWidth * 4, GetBufferTextureFormat(), m_ImageBuffer);
    view.BlitImage(destination, 0);
    return true;
}

// ---- WebCamTexture ------------------------------------------------------------

WebCamTexture::WebCamTexture(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode) {}

WebCamTexture::~WebCamTexture()
{
    FreeCapture();
}

void WebCamTexture::CleanupBeforeDestroy()
{
    // The device texture bound to the id belongs to the capture's cache.
    if (m_Capture != nullptr && m_Capture->platformTexture != 0 && IsGfxDevice())
        GetGfxDevice().UnregisterNativeTexture(m_TexID);
    // Has to come before the base step, which deletes m_TexID while the picture bound to it still
    // belongs to the capture's cache.
    FreeCapture();
    Super::CleanupBeforeDestroy();
}

// The id is unbound first, then the capture is stopped, since it holds the record as its callback
// argument. The sampling goes next, and the record that contains it last. With no record this does
// nothing, so cleanup, Stop and the destructor may all call it.
void WebCamTexture::FreeCapture()
{
    if (m_Capture == nullptr)
        return;
    if (m_Capture->platformTexture != 0 && IsGfxDevice())
        GetGfxDevice().UnregisterNativeTexture(m_TexID);
    CameraCaptureStop(m_Capture->capture);
    CMVideoSampling_Uninitialize(m_Capture->sampling);
    delete m_Capture;
    m_Capture = nullptr;
}

// Suffixes pile up on the candidate rather than replacing each other. With "Cam" and "Cam 1"
// already listed, another "Cam" first becomes "Cam 1", which is taken, and then "Cam 1 2".
void WebCamTexture::AppendUniqueDeviceName(std::vector<std::string>& names, const std::string& name)
{
    std::string unique = name;
    for (int n = 1; std::find(names.begin(), names.end(), unique) != names.end(); ++n)
        unique += " " + std::to_string(n);
    names.push_back(unique);
}

std::vector<std::string> WebCamTexture::GetDeviceNames()
{
    std::vector<std::string> names;
    // The callback writes into a local vector through the user pointer, so the enumeration has to
    // finish before it returns. Names keep the enumeration order, which FindDevice relies on for
    // its index.
    CameraCaptureEnumerateDevices([](void* user, const char* name, bool)
                                  { AppendUniqueDeviceName(*static_cast<std::vector<std::string>*>(user), name); },
                                  &names);
    return names;
}

int WebCamTexture::FindDevice(const std::string& name)
{
    const std::vector<std::string> devices = GetDeviceNames();
    if (name.empty())
    {
        if (!devices.empty())
            return 0;
        ErrorString("No available webcams are found. Either there is no webcam connected, or they are all in use by other applications "
                    "(like Skype).");
        return -1;
    }
    // Compares against the names made unique, so the second of two cameras called "Cam" is found
    // as "Cam 1".
    const auto it = std::find(devices.begin(), devices.end(), name);
    if (it != devices.end())
        return int(it - devices.begin());
    ErrorString(("Cannot find webcam device " + name + ".").c_str());
    return -1;
}

// Turns off the CPU image path of the base class, as camera frames arrive as device textures. If
// no device matches, m_Capture stays null and m_Capturing false.
void WebCamTexture::InitCapture()
{
    m_UseImageBuffer = false;
    const int index = FindDevice(m_DeviceName);
    if (index < 0)
        return;
    // The record gets its texture id and sampling cache before the capture starts, because the
    // frame callback uses both. The requested rate is cut to a whole number: 29.97 is passed as
    // 29.
    m_Capture = new CaptureRecord();
    m_Capture->textureID = m_TexID;
    CMVideoSampling_Initialize(m_Capture->sampling);
    m_Capture->capture = CameraCaptureStartCapture(index, m_RequestedWidth, m_RequestedHeight, int(m_RequestedFPS), &SampleCaptureFrame,
                                                   m_Capture);
    m_Capturing = m_Capture->capture != nullptr;
    if (!m_Capturing)
    {
        // Stop also tests m_Capture, so it frees the new record even though m_Capturing is false
        // here.
        Stop();
        return;
    }
    // A Metal device samples the id before the first frame is bound to it:
    // a small black picture stands in until then.
    if (IsMetalRenderer())
    {
        static const uint8_t kPlaceholder[4 * 4 * 4] = {};
        GetGfxDevice().UploadTexture2D(m_TexID, kTexDim2D, kPlaceholder, int(sizeof kPlaceholder), 4, 4, kTexFormatRGBA32, 1, 0, 0, 0);
        TextureDeviceMemory::SetUploaded(m_TexID, int64_t(sizeof kPlaceholder));
    }
}

void WebCamTextureFrameCallback(intptr_t nativeTexture, WebCamTexture::CaptureRecord* record)
{
    if (record == nullptr)
        return;
    // Even a zero handle marks a new frame and makes the CPU image stale, but the id is rebound
    // only for a real texture.
    record->platformTexture = nativeTexture;
    record->newFrame = true;
    record->bufferCurrent = false;
    if (nativeTexture != 0 && IsGfxDevice())
        GetGfxDevice().RegisterNativeTexture(record->textureID, nativeTexture);
}

void WebCamTexture::Update()
{
    if (!m_Capturing || m_Capture == nullptr || !m_Capture->newFrame)
        return;
    unsigned width = 0, height = 0;
    CameraCaptureGetSize(m_Capture->capture, width, height);
    m_VideoWidth = int32_t(width);
    m_VideoHeight = int32_t(height);
    // True while the buffer size is still its initial zero, so the first frame sets the buffer and
    // device sizes.
    if (m_BufferWidth == 0 || m_BufferHeight == 0)
    {
        m_BufferWidth = m_GLWidth = m_VideoWidth;
        m_BufferHeight = m_GLHeight = m_VideoHeight;
    }
    if (!IsMetalRenderer() && IsGfxDevice())
    {
        GfxDevice& device = GetGfxDevice();
        device.SetTexture(kShaderFragment, 0, 0, m_TexID, kTexDim2D, std::numeric_limits<float>::infinity());
        // A frame may bring another texture object under the same id, and sampling settings belong
        // to the object, so they are set again for each new frame.
        device.SetTextureParams(m_TexID, kTexDim2D, 1, 1, 1, false, 0);
    }
    m_UpdatedThisFrame = true;
    // Cleared last: several frames arriving between two updates count as one.
    m_Capture->newFrame = false;
}

// Creates the capture if there is none and otherwise resumes the existing one. m_IsPlaying records
// the request, not the camera's state: it becomes true even if no capture could start, and a later
// Play tries again.
void WebCamTexture::Play()
{
    if (!m_Capturing)
        InitCapture();
    if (m_Capturing)
        CameraCaptureStart(m_Capture->capture);
    m_IsPlaying = true;
}

void WebCamTexture::Pause()
{
    if (m_Capturing)
        CameraCapturePause(m_Capture->capture);
    m_IsPlaying = false;
}

// Unlike Pause, this gives up the capture and the CPU image, so the next Play builds a new
// capture.
void WebCamTexture::Stop()
{
    if (m_Capturing || m_Capture != nullptr)
    {
        FreeCapture();
        m_Capturing = false;
        ReleaseVideoMemory();
    }
    m_IsPlaying = false;
}

int WebCamTexture::GetVideoRotationAngle() const
{
    return m_Capture != nullptr ? VelkoCameraCaptureVideoRotationDeg(m_Capture->capture) : 0;
}

bool WebCamTexture::IsVideoVerticallyMirrored() const
{
    return m_Capture != nullptr && CameraCaptureVerticallyMirrored(m_Capture->capture);
}

// Reads the camera picture into memory at most once per frame: the callback clears bufferCurrent,
// the first call fills the image, and later calls return it as it is. Without a capture, or while
// the camera reports a zero size, the present pointer comes back, which may be null.
uint32_t* WebCamTexture::GetImageBuffer()
{
    if (m_Capture == nullptr || m_Capture->capture == nullptr)
        return m_ImageBuffer;
    if (m_Capture->bufferCurrent)
        return m_ImageBuffer;
    unsigned width = 0, height = 0;
    CameraCaptureGetSize(m_Capture->capture, width, height);
    m_VideoWidth = int32_t(width);
    m_VideoHeight = int32_t(height);
    if (width == 0 || height == 0)
        return m_ImageBuffer;
    // Reallocates when the picture size changes. There is no spare row here, so the image starts
    // at the allocation itself; 1280x720 takes 3,686,400 bytes.
    if (m_ImageBuffer == nullptr || m_GLWidth != m_VideoWidth || m_GLHeight != m_VideoHeight)
    {
        m_BufferWidth = m_GLWidth = m_VideoWidth;
        m_BufferHeight = m_GLHeight = m_VideoHeight;
        ReleaseVideoMemory();
        m_ImageAllocation = VELKO_MALLOC_ALIGNED(GetMemoryLabel(), size_t(width) * size_t(height) * 4, 16);
        m_ImageBuffer = static_cast<uint32_t*>(m_ImageAllocation);
    }
    VelkoCameraCaptureReadToMemory(m_Capture->capture, m_ImageBuffer, m_VideoWidth, m_VideoHeight);
    m_Capture->bufferCurrent = true;
    return m_ImageBuffer;
}

VELKO_IMPLEMENT_ABSTRACT_CLASS(BaseVideoTexture)

// Registered under the texture base, as stored data names it.
void WebCamTexture::RegisterThisClass()
{
    // The parent has to be known before a class can be registered under it; the lookup avoids
    // registering it twice.
    if (Object::ClassIDToRTTI(Texture::GetClassIDStatic()) == nullptr)
        Texture::RegisterThisClass();
    Object::RegisterClass(GetClassIDStatic(), Texture::GetClassIDStatic(), "WebCamTexture", int32_t(sizeof(WebCamTexture)),
                          &ProduceObjectHelper<WebCamTexture>, false);
}

void RegisterClassCallbacks_WebCamTexture()
{
    Object::RegisterClassCallbacks(WebCamTexture::GetClassIDStatic(), &WebCamTexture::RegisterThisClass, nullptr, nullptr, nullptr);
}
