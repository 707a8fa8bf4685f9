// The camera and the photo album: the album's pick by encoding, the busy
// guard, a picked picture as a texture, and saves written whole.
#include <algorithm>
#include <fstream>

#include "Platform/Media/CameraCapture.h"
#include "Platform/Media/MediaClip.h"
#include "Platform/Services/CameraPlugin.h"
#include "kits/platform-services/IOSCamera.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"
#include "tests/kits/platform-services/ServicesTestSupport.h"

namespace CameraTestsFile
{
using namespace ServicesTestSupport;

class Camera : public ServicesTest
{
protected:
    void TearDown() override
    {
        IOSCamera::ResetForTests();
        // The source is set through a free function and not held by the fixture, so it is cleared
        // here as well: a test that leaves early at a failed ASSERT would skip its own clearing.
        SetCameraSourceFile("");
        ServicesTest::TearDown();
    }
    // The camera's answers, handed to the component as delivery would.
    static std::vector<Answer> DeliverAll()
    {
        // Returns the camera's answers after handling them, so subscribers have already run when
        // the caller looks at the list. Answers for other objects are taken too, but neither
        // handled nor returned.
        std::vector<Answer> taken;
        for (const Answer& answer : TakeAnswers())
            if (answer.object == "IOSCamera")
            {
                taken.push_back(answer);
                IOSCamera::instance()->HandleAnswer(answer.method, answer.payload);
            }
        return taken;
    }
    static std::string PngOf(int width, int height)
    {
        VelkoEngine::Texture2D* texture = VelkoEngine::Texture2D::New(width, height);
        Trellis::ScriptArrayOf<uint8_t>* png = texture->EncodeToPNG();
        // The length is passed along because PNG data holds zero bytes, at which a plain C string
        // would end. The copy also lets the texture go before the bytes are used.
        std::string bytes(reinterpret_cast<const char*>(png->Data()), size_t(png->Length()));
        VelkoEngine::Object::DestroyImmediate(texture);
        return bytes;
    }
    std::filesystem::path Album()
    {
        // Makes the folder and points the picker at it. Calling it again is fine: an existing
        // folder is kept with its files, and a removed one comes back empty.
        const std::filesystem::path album = m_Folder / "album";
        std::filesystem::create_directories(album);
        Services::GetServicesSettings().pickerFolder = album.string();
        return album;
    }
};

TEST_F(Camera, TheAlbumPicksTheFirstFileOfTheChosenEncoding)
{
    const std::filesystem::path album = Album();
    // First by name and with the right extension, but without a PNG's opening bytes. The PNG case
    // below expects the meadow, so a pick by extension alone would fail it.
    std::ofstream(album / "a-fake.png") << "not a picture";
    std::ofstream(album / "b-meadow.png", std::ios::binary) << PngOf(4, 2);
    // The space after \xe0 matters: it ends the hex escape. The file has only a JPEG's opening
    // bytes, enough for a pick that looks at the kind but does not decode the picture.
    std::ofstream(album / "c-dusk.jpg", std::ios::binary) << "\xff\xd8\xff\xe0 jpeg";
    std::ofstream(album / "walk.webm") << "x";
    struct Case
    {
        int encoding;
        std::string begins;
    };
    // Encoding 0 asks for a PNG and 1 for a JPEG. Only the opening bytes are compared, since they
    // tell which of the files was taken.
    const Case cases[] = {{0, "\x89PNG"}, {1, "\xff\xd8\xff"}};
    for (const Case& c : cases)
    {
        _PAV_InitCameraAPI(0.8f, 512, c.encoding);
        _PAV_GetImageFromAlbum();
        const std::vector<Answer> answers = TakeAnswers();
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(answers[0].method, "OnImagePickedEvent");
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(Services::Base64Decode(answers[0].payload, bytes)) << c.encoding;
        EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + std::ptrdiff_t(c.begins.size())), c.begins) << c.encoding;
    }
    _PAV_GetVideoPathFromAlbum();
    std::vector<Answer> answers = TakeAnswers();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].method, "OnVideoPickedEvent");
    // A video is answered with its path as plain text, whereas a picture comes as Base64 of its
    // bytes.
    EXPECT_EQ(answers[0].payload, (album / "walk.webm").string());

    // No camera, and an album without pictures or videos: picks end with nothing.
    std::filesystem::remove_all(album);
    Album();
    _PAV_GetImageFromCamera();
    _PAV_GetImageFromAlbum();
    _PAV_GetVideoPathFromAlbum();
    answers = TakeAnswers();
    ASSERT_EQ(answers.size(), 3u);
    for (const Answer& answer : answers)
    {
        // The video request has no event of its own for finding nothing: it answers through the
        // image event with an empty payload, like the two image requests.
        EXPECT_EQ(answer.method, "OnImagePickedEvent");
        EXPECT_EQ(answer.payload, "");
    }
}

TEST_F(Camera, OnePickAtATimeAndThePictureBecomesATexture)
{
    std::ofstream(Album() / "doe.png", std::ios::binary) << PngOf(640, 480);
    PavrelSettings::Instance().GalleryImageFormat = IOSGalleryLoadImageFormat::PNG;
    IOSCamera* camera = IOSCamera::instance();
    ASSERT_NE(camera, nullptr);
    std::vector<std::string> picked, videos;
    // Turns each result into one text, so that the order and the kind of outcomes can be compared
    // at once: the size of a picture, "failed" when there is no error object, or "failed" followed
    // by the error's description.
    IOSCamera::OnImagePicked.Add(
        [&](const IOSImagePickResult& r)
        {
            VelkoEngine::Texture2D* image = r.Image();
            picked.push_back(r.IsFailed() ? std::string("failed") + (r.Error() == nullptr ? "" : " " + r.Error()->Description())
                                          : std::to_string(image->width()) + "x" + std::to_string(image->height()));
        });
    IOSCamera::OnVideoPathPicked.Add([&](const std::string& path) { videos.push_back(path); });

    // The first request sets the waiting flag, and the next two are dropped while it is set,
    // without an answer or an event. The video request below is not held back by the flag.
    camera->GetImageFromAlbum();
    camera->GetImageFromAlbum();
    camera->GetImageFromCamera();
    EXPECT_TRUE(camera->IsWaitngForResponce);
    camera->GetVideoPathFromAlbum();
    testing::internal::CaptureStdout();
    const std::vector<Answer> answers = DeliverAll();
    const std::string log = testing::internal::GetCapturedStdout();
    ASSERT_EQ(answers.size(), 2u) << "one image request and the video request";
    // The "failed" entry comes from the video request, not from a dropped image request: the album
    // holds no video, so its empty answer arrives as an image event.
    EXPECT_EQ(picked, (std::vector<std::string>{"640x480", "failed"}));
    EXPECT_NE(log.find("IOSImagePickResult: w640 h: 480"), std::string::npos) << log;
    EXPECT_FALSE(camera->IsWaitngForResponce);

    // Payloads: empty, no Base64, no picture.
    picked.clear();
    // Handed in directly, with no request under way. An empty payload is a pick without a picture
    // and carries no error; the other two are broken payloads, each with its own description.
    for (const char* payload : {"", "@@@", "aGVsbG8="})
        camera->HandleAnswer("OnImagePickedEvent", payload);
    EXPECT_EQ(picked, (std::vector<std::string>{"failed", "failed The picked image is no Base64 text",
                                                "failed The picked image is no PNG or JPEG file"}));
}

TEST_F(Camera, PicturesAreRecodedToTheEncodingAndFitToTheSize)
{
    const std::string png = PngOf(640, 480);
    struct Case
    {
        // A std::string and not a C string, since the encoded pictures contain zero bytes.
        std::string file;
        int32_t maxSize, encoding;
        bool ok;
        const char* kind;
        int width, height;
    };
    // The size limits the longer side and keeps the proportions: 640x480 at 512 is scaled by 0.8
    // to 512x384, and at 100 to 100x75. Zero sets no limit, and 4000 does not enlarge. A picture
    // 5000 wide is refused and not shrunk, and a PNG signature with a broken body is refused too.
    const Case cases[] = {
        {png, 512, 1, true, "jpeg", 512, 384},      {png, 100, 0, true, "png", 100, 75},
        {png, 0, 0, true, "png", 640, 480},         {png, 4000, 1, true, "jpeg", 640, 480},
        {PngOf(5000, 1), 512, 0, false, "", 0, 0},  {"\x89PNG\r\n\x1a\n broken", 512, 0, false, "", 0, 0},
        {"not a picture", 512, 1, false, "", 0, 0},
    };
    for (const Case& c : cases)
    {
        std::string picture;
        ASSERT_EQ(RecodePickedImage(c.file, c.maxSize, 0.8f, c.encoding, picture), c.ok) << c.maxSize << " " << c.encoding;
        // A refused picture leaves nothing to look at, so the checks of kind and size are only for
        // the accepted cases.
        if (!c.ok)
            continue;
        EXPECT_EQ(Services::CameraImageKind(picture), c.kind);
        // Sent through the same result class that a real answer goes through, so the recoded bytes
        // must also decode into a texture and not merely begin like a picture.
        const IOSImagePickResult result(Services::Base64Encode(reinterpret_cast<const uint8_t*>(picture.data()), picture.size()));
        ASSERT_NE(result.Image(), nullptr);
        EXPECT_EQ(result.Image()->width(), c.width);
        EXPECT_EQ(result.Image()->height(), c.height);
        VelkoEngine::Object::DestroyImmediate(result.Image());
    }

    // The album through the recoder: a PNG comes as the JPEG asked for.
    HookSnapshot hooks;
    // With a recoder in place the encoding no longer decides which file fits: the only file is a
    // PNG, the request is for encoding 1, and the pick still succeeds.
    Services::g_ServicesRecodeImage.Fill(&RecodePickedImage);
    std::ofstream(Album() / "doe.png", std::ios::binary) << png;
    _PAV_InitCameraAPI(0.8f, 256, 1);
    _PAV_GetImageFromAlbum();
    const std::vector<Answer> answers = TakeAnswers();
    ASSERT_EQ(answers.size(), 1u);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(Services::Base64Decode(answers[0].payload, bytes));
    EXPECT_EQ(Services::CameraImageKind(std::string(bytes.begin(), bytes.end())), "jpeg");
}

TEST_F(Camera, ACameraPickIsTheFirstFrameTheCameraDelivers)
{
    std::string error;
    // The clip's 64x48 is what the sizes in the cases are derived from.
    ASSERT_TRUE(Media::WriteTestClip((m_Folder / "feed.mkv").string(), 64, 48, 10, 10, false, error)) << error;
    SetCameraSourceFile((m_Folder / "feed.mkv").string());
    HookSnapshot hooks;
    struct Case
    {
        int32_t maxSize, encoding;
        const char* kind;
        int width, height;
    };
    // A limit of 32 halves the 64x48 frame to 32x24; 0 leaves it at full size.
    const Case cases[] = {{32, 0, "png", 32, 24}, {0, 1, "jpeg", 64, 48}};
    for (const Case& c : cases)
    {
        // Must be filled before the pick: without an encoder the camera is not started at all, as
        // the end of this test shows.
        Services::g_ServicesEncodeCameraPicture.Fill(&EncodePickedPicture);
        _PAV_InitCameraAPI(0.9f, c.maxSize, c.encoding);
        _PAV_GetImageFromCamera();
        // Ignored while the first pick is running: it starts no second capture and adds no answer
        // of its own, so a single answer is expected below.
        _PAV_GetImageFromCamera();
        EXPECT_TRUE(TakeAnswers().empty()) << "no picture before a frame";
        EXPECT_EQ(CameraCaptureCount(), 1) << "one pick at a time";
        CameraCaptureDeliverFrames(5.0);
        EXPECT_EQ(CameraCaptureCount(), 0) << "the first frame stops the capture";
        // A later delivery must not bring a second answer, because the pick ended with the first
        // frame.
        CameraCaptureDeliverFrames(6.0);
        const std::vector<Answer> answers = TakeAnswers();
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(answers[0].method, "OnImagePickedEvent");
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(Services::Base64Decode(answers[0].payload, bytes));
        EXPECT_EQ(Services::CameraImageKind(std::string(bytes.begin(), bytes.end())), c.kind);
        const IOSImagePickResult result(answers[0].payload);
        ASSERT_NE(result.Image(), nullptr);
        EXPECT_EQ(result.Image()->width(), c.width);
        EXPECT_EQ(result.Image()->height(), c.height);
        // The movie's first colour, red and blue in their places.
        const Media::TestClipColour colour = Media::GetTestClipColour(0);
        // Rows count from the bottom, so a quarter of the height lies well below the squares along
        // the top: pixel (16, 6) in the 32x24 picture and (32, 12) in the 64x48 one. The tolerance
        // leaves room for JPEG, which does not keep exact colours.
        const VelkoEngine::Color pixel = result.Image()->GetPixels(c.width / 2, c.height / 4, 1, 1)->Data()[0];
        EXPECT_NEAR(pixel.r * 255.0f, colour.r, 16.0f);
        EXPECT_NEAR(pixel.g * 255.0f, colour.g, 16.0f);
        EXPECT_NEAR(pixel.b * 255.0f, colour.b, 16.0f);
        // The right way up: the frame's number runs along its top as squares,
        // black ones for frame 0, and the texture's rows count from the
        // bottom. Under the first square it is dark; as far from the bottom,
        // it is the movie's colour.
        const auto brightness = [&](int fromBottom)
        {
            // A sixteenth of the width is column 2 of 32 or column 4 of 64, which falls under the
            // first square. The sum of the three channels runs from 0 to 765.
            const VelkoEngine::Color p = result.Image()->GetPixels(c.width / 16, fromBottom, 1, 1)->Data()[0];
            return (p.r + p.g + p.b) * 255.0f;
        };
        // For a height of 24 this is row 22, and the next check reads row 1; for 48 they are rows
        // 44 and 3. Each pair lies equally far from the top and the bottom, so a picture standing
        // on its head would swap the two and fail both.
        EXPECT_LT(brightness(c.height - 1 - c.height / 16), 90.0f) << c.kind;
        EXPECT_NEAR(brightness(c.height / 16), float(colour.r + colour.g + colour.b), 40.0f) << c.kind;
        VelkoEngine::Object::DestroyImmediate(result.Image());
    }

    // No encoder: the camera is not started and the pick ends with nothing.
    Services::g_ServicesEncodeCameraPicture.Fill(nullptr);
    testing::internal::CaptureStdout();
    _PAV_GetImageFromCamera();
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("the camera could not be started"), std::string::npos) << log;
    EXPECT_EQ(CameraCaptureCount(), 0);
    const std::vector<Answer> answers = TakeAnswers();
    // The answer is there without any frame being delivered, so a caller is not left waiting for a
    // camera that never started.
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].payload, "");

    // A pick under way when the camera is reset is stopped without an answer.
    Services::g_ServicesEncodeCameraPicture.Fill(&EncodePickedPicture);
    _PAV_GetImageFromCamera();
    EXPECT_EQ(CameraCaptureCount(), 1);
    Services::ResetCamera();
    EXPECT_EQ(CameraCaptureCount(), 0);
    SetCameraSourceFile("");
    EXPECT_TRUE(TakeAnswers().empty());
}

// A camera that opens but never gives a picture (unplugged, or short frames
// only) still answers the pick, empty, once it has waited long enough: on
// the capture's clock, or by frames when that clock stands still.
TEST_F(Camera, ACameraThatGivesNoPictureEndsThePickEmpty)
{
    std::string error;
    // The file opens as a camera source but yields no picture, so only the waiting limit can end
    // the pick.
    ASSERT_TRUE(Media::WriteFramelessTestClip((m_Folder / "dark.mkv").string(), 64, 48, error)) << error;
    SetCameraSourceFile((m_Folder / "dark.mkv").string());
    HookSnapshot hooks;
    Services::g_ServicesEncodeCameraPicture.Fill(&EncodePickedPicture);
    IOSCamera* camera = IOSCamera::instance();
    std::vector<bool> picked;
    // An entry is true only for a failed result without a picture. Comparing the whole list with
    // one true entry also proves that the event was raised exactly once.
    IOSCamera::OnImagePicked.Add([&](const IOSImagePickResult& r) { picked.push_back(r.IsFailed() && r.Image() == nullptr); });
    struct Case
    {
        const char* clock;
        double start, step;
        int quiet; // deliveries that leave the pick waiting
    };
    // Running: deliveries at 1.0 to 5.5 leave the pick waiting, and the eleventh, at 6.0, ends it
    // 5 seconds after the first. Standing: the clock stays at 3.0, so time never runs out, and the
    // 600th delivery ends the pick instead.
    const Case cases[] = {{"running", 1.0, 0.5, 10}, {"standing", 3.0, 0.0, 599}};
    for (const Case& c : cases)
    {
        // The handler stays subscribed over both cases, so the first one's entry has to go.
        picked.clear();
        camera->GetImageFromCamera();
        ASSERT_TRUE(camera->IsWaitngForResponce) << c.clock;
        ASSERT_EQ(CameraCaptureCount(), 1) << c.clock;
        for (int i = 0; i < c.quiet; ++i)
            CameraCaptureDeliverFrames(c.start + c.step * i);
        EXPECT_TRUE(DeliverAll().empty()) << c.clock;
        EXPECT_TRUE(camera->IsWaitngForResponce) << c.clock;
        testing::internal::CaptureStdout();
        // One delivery more than the quiet ones, the one that reaches the limit.
        CameraCaptureDeliverFrames(c.start + c.step * c.quiet);
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_NE(log.find("the camera gave no picture in time; the pick ends with nothing"), std::string::npos) << c.clock << log;
        // The capture is already stopped before the empty answer is handed to the component.
        EXPECT_EQ(CameraCaptureCount(), 0) << c.clock;
        const std::vector<Answer> answers = DeliverAll();
        ASSERT_EQ(answers.size(), 1u) << c.clock;
        EXPECT_EQ(answers[0].method, "OnImagePickedEvent");
        EXPECT_EQ(answers[0].payload, "");
        EXPECT_EQ(picked, std::vector<bool>{true}) << c.clock;
        // The flag falls only when the answer is handled. Were it left set, the request of the
        // second case would be dropped.
        EXPECT_FALSE(camera->IsWaitngForResponce) << "the next pick is taken";
    }
    SetCameraSourceFile("");
}

TEST_F(Camera, SavesAreWrittenWholeAndBadPicturesRefused)
{
    IOSCamera* camera = IOSCamera::instance();
    std::vector<bool> saved;
    // True only for a success without an error object, so a result that contradicts itself would
    // count as a failure.
    IOSCamera::OnImageSaved.Add([&](const PAV_Result& r) { saved.push_back(r.IsSucceeded() && r.Error() == nullptr); });
    VelkoEngine::Texture2D* texture = VelkoEngine::Texture2D::New(8, 8);
    camera->SaveTextureToCameraRoll(texture);
    camera->SaveTextureToCameraRoll(texture);
    camera->SaveTextureToCameraRoll(nullptr);
    // Destroyed before any answer is handled, so a save must not need the texture once the call
    // has returned.
    VelkoEngine::Object::DestroyImmediate(texture);
    // These go past the component straight to the platform call: Base64 that holds no picture,
    // text that is no Base64, and null. Each is still answered, with a failure.
    _PAV_SaveToCameraRoll("aGVsbG8=");
    _PAV_SaveToCameraRoll("!!");
    _PAV_SaveToCameraRoll(nullptr);
    // Two textures and the three direct calls make five. The null texture is stopped in the
    // component, which also raises no result for it.
    EXPECT_EQ(DeliverAll().size(), 5u) << "a null texture is not sent";
    EXPECT_EQ(saved, (std::vector<bool>{true, true, false, false, false}));
    const std::filesystem::path roll = Services::CameraRollFolder();
    EXPECT_EQ(roll, m_Folder / "Camera Roll");
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(roll))
        names.push_back(entry.path().filename().string());
    // A directory is listed in no particular order, so the names are sorted before they are
    // compared.
    std::sort(names.begin(), names.end());
    // The numbers count up from 1, so the second save does not replace the first. The three
    // refused pictures leave no file behind, not even a partial one.
    EXPECT_EQ(names, (std::vector<std::string>{"image-1.png", "image-2.png"}));
    std::ifstream in(roll / "image-1.png", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(Services::CameraImageKind(bytes), "png");
}
} // namespace CameraTestsFile
