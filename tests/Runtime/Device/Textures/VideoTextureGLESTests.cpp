/*
 * Runs video and camera textures on a small GLES harness, and the pixel-buffer cache on recording
 * devices that log calls. The fixture tests fill or play a texture, then check its sizes, its
 * reports, its CPU image and the pixels drawn from it. The plain tests swap the global graphics
 * device themselves and must put the previous one back after their textures are gone. Camera tests
 * read a generated clip as the camera, so frames arrive only when the test delivers them for a
 * given time.
 */
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/Media/CameraCapture.h"
#include "Platform/Media/MediaClip.h"
#include "Runtime/Device/GfxDevice/GfxDeviceCaps.h"
#include "Runtime/Device/GfxDevice/GfxDeviceRecording.h"
#include "Runtime/Objects/Images/ImageReference.h"
#include "Runtime/Objects/Images/TextureFormat.h"
#include "Runtime/Device/Textures/VideoTexture.h"
#include "Runtime/Device/Textures/VideoTextureCache.h"
#include "tests/Runtime/Device/GfxDevice/GfxTestSupport.h"
#include "tests/Runtime/Device/Textures/TextureSampling.h"
#include "tests/Support/ShellTestSupport.h"

namespace VideoTextureGLESTestsFile
{
// texelFetch reads one texel per fragment without filtering. The fragment centre (0.5, 0.5)
// truncates to texel (0, 0), so the target shows the texture one to one.
const char* const kFetchFragment = "#version 300 es\n"
                                   "precision highp float;\nuniform highp sampler2D t;\nout vec4 c;\n"
                                   "void main() { c = texelFetch(t, ivec2(gl_FragCoord.xy), 0); }\n";

// Gives the base class an empty Update so that it can be instantiated and its memory handling
// tested alone. It registers under the base's class id.
class StreamTexture : public BaseVideoTexture
{
    VELKO_DECLARE_OBJECT_CLASS_WITH_ID(StreamTexture, BaseVideoTexture, ClassID::BaseVideoTexture)
public:
    StreamTexture(MemLabelIdentifier label, ObjectCreationMode mode) : BaseVideoTexture(label, mode) {}
    void Update() override {}
};

template <class T> T* MakeVideoTexture()
{
    T* texture = static_cast<T*>(ProduceObjectHelper<T>(kMemTexture, kCreateObjectDefault));
    return texture;
}

// CleanupBeforeDestroy has to run while the object is still whole, so it comes before the delete.
// The memory label matches the one used by MakeVideoTexture.
template <class T> void DropVideoTexture(T* texture)
{
    texture->CleanupBeforeDestroy();
    VELKO_DELETE(texture, kMemTexture);
}

bool Near(int a, int b)
{
    // The bound is inclusive and applies to one channel: 100 against 112 passes, 100 against 113
    // does not.
    return std::abs(a - b) <= 12;
}

class VideoTextureGLESTest : public testing::Test
{
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(m_Harness.Create(32, 24, error)) << error;
        m_Program = BuildFullScreenProgram(m_Harness.device->GetApi(), kFetchFragment);
        // The capability is a process-wide global that tests overwrite, so its value is kept here
        // for TearDown.
        m_Npot = gGraphicsCaps.npotTextureSupport;
    }
    void TearDown() override
    {
        gGraphicsCaps.npotTextureSupport = m_Npot;
        // The camera source is global as well. Clearing it keeps one test's clip from feeding the
        // next test's camera.
        SetCameraSourceFile("");
    }

    GLESDeviceHarness m_Harness;
    GLuint m_Program = 0;
    int32_t m_Npot = 0;
};

TEST_F(VideoTextureGLESTest, VideoMemoryIsSizedForTheDevice)
{
    // Without non-power-of-two support the GL size rounds up and the buffer gains one texel on
    // each padded axis: 100 x 50 gives GL 128 x 64 and buffer 101 x 51, with UV scale 100/128 =
    // 50/64 = 0.78125. In the last row 64 is already a power of two and stays, while 30 becomes 31
    // in the buffer and 32 in GL, so V is 30/32 = 0.9375.
    const struct
    {
        int npot;
        int width, height;
        int glWidth, glHeight, bufferWidth, bufferHeight;
        float uvX, uvY;
    } cases[] = {
        {0, 100, 50, 128, 64, 101, 51, 0.78125f, 0.78125f},
        {1, 100, 50, 100, 50, 100, 50, 1.0f, 1.0f},
        {0, 64, 30, 64, 32, 64, 31, 1.0f, 0.9375f},
    };
    for (const auto& c : cases)
    {
        gGraphicsCaps.npotTextureSupport = c.npot;
        StreamTexture* texture = MakeVideoTexture<StreamTexture>();
        texture->InitVideoMemory(c.width, c.height);
        EXPECT_EQ(texture->GetGLWidth(), c.glWidth) << c.width;
        EXPECT_EQ(texture->GetGLHeight(), c.glHeight) << c.width;
        EXPECT_EQ(texture->GetBufferWidth(), c.bufferWidth) << c.width;
        EXPECT_EQ(texture->GetBufferHeight(), c.bufferHeight) << c.width;
        EXPECT_FLOAT_EQ(texture->GetUVScaleX(), c.uvX) << c.width;
        EXPECT_FLOAT_EQ(texture->GetUVScaleY(), c.uvY) << c.width;
        // Memory is counted from the GL size, not the picture size, at four bytes a texel: 128 *
        // 64 * 4 = 32768 for the first row.
        EXPECT_EQ(texture->GetRuntimeMemorySize(), size_t(c.glWidth) * c.glHeight * 4);
        ASSERT_NE(texture->GetImageBuffer(), nullptr);
        // The last buffer element is checked, so the fill must cover the padding texels too. As a
        // 32-bit value, 255 sets only the byte that is alpha in ARGB32.
        EXPECT_EQ(texture->GetImageBuffer()[c.bufferWidth * c.bufferHeight - 1], 255u) << "opaque black";
        EXPECT_TRUE(texture->IsUpdatedThisFrame());
        // The picture copies out as ARGB32.
        texture->GetImageBuffer()[0] = 0x332211FFu;
        // On a little-endian machine 0x332211FF lies in memory as FF 11 22 33, which is A, R, G,
        // B. Hence byte 0 is expected to be 0xFF and byte 3 to be 0x33.
        std::vector<uint8_t> out(size_t(c.width) * c.height * 4);
        ImageReference destination(c.width, c.height, c.width * 4, kTexFormatARGB32, out.data());
        EXPECT_TRUE(texture->CopyIntoImage(destination, 0));
        EXPECT_EQ(out[0], 0xFF);
        EXPECT_EQ(out[3], 0x33);
        DropVideoTexture(texture);
    }
}

TEST_F(VideoTextureGLESTest, AnOverflowingSizeLeavesNoBuffer)
{
    gGraphicsCaps.npotTextureSupport = 1;
    // 1 x INT_MAX still fits a 32-bit product, so an addition is what gets reported. 100000 x
    // 100000 is 10,000,000,000, which is past 32 bits, so the multiplication is reported.
    const struct
    {
        int width, height;
        const char* message;
    } cases[] = {{1, INT_MAX, "integer overflow in addition"}, {100000, 100000, "integer overflow in multiplication"}};
    for (const auto& c : cases)
    {
        ReportRecorder recorder;
        StreamTexture* texture = MakeVideoTexture<StreamTexture>();
        texture->InitVideoMemory(c.width, c.height);
        // Comparing whole lists demands exactly one message, so a second report for the same
        // failure would break this.
        EXPECT_EQ(recorder.GetMessages(), (std::vector<std::string>{c.message}));
        EXPECT_EQ(texture->GetImageBuffer(), nullptr);
        DropVideoTexture(texture);
    }
}

TEST_F(VideoTextureGLESTest, CamerasOfOneNameAreNumbered)
{
    std::vector<std::string> names;
    for (const char* name : {"Cam", "Cam", "Other", "Cam"})
        WebCamTexture::AppendUniqueDeviceName(names, name);
    // The number is added to the name already tried, not to the bare one. The third "Cam" finds
    // "Cam" and "Cam 1" taken and ends as "Cam 1 2".
    EXPECT_EQ(names, (std::vector<std::string>{"Cam", "Cam 1", "Other", "Cam 1 2"}));
}

TEST_F(VideoTextureGLESTest, WithoutACameraPlayReportsAndDoesNotCapture)
{
    if (!GetCameraDeviceNames().empty())
        GTEST_SKIP() << "this machine has a camera";
    WebCamTexture* camera = MakeVideoTexture<WebCamTexture>();
    // The second pass calls Play on a texture that already counts as playing. It must try again
    // and report again, and the recorder made inside the loop counts each call separately.
    for (int i = 0; i < 2; ++i)
    {
        ReportRecorder recorder;
        camera->Play();
        EXPECT_EQ(recorder.GetMessages().size(), 1u) << "once per Play";
        EXPECT_TRUE(camera->IsPlaying());
        // Playing records that Play was asked for, while capturing needs a real source. The two
        // differ here because no camera exists.
        EXPECT_FALSE(camera->IsCapturing());
    }
    camera->SetDeviceName("Front");
    ReportRecorder recorder;
    camera->Play();
    EXPECT_EQ(recorder.GetMessages(), (std::vector<std::string>{"Cannot find webcam device Front."}));
    DropVideoTexture(camera);
}

TEST_F(VideoTextureGLESTest, ACameraSourceFilesFramesReachTheTexture)
{
    TemporaryFolder folder;
    std::string error;
    ASSERT_TRUE(Media::WriteTestClip(folder.File("feed.mkv"), 32, 24, 10, 10, false, error)) << error;
    // The source must be set before Play, which is where the capture gets built.
    SetCameraSourceFile(folder.File("feed.mkv"));
    WebCamTexture* camera = MakeVideoTexture<WebCamTexture>();
    EXPECT_EQ(camera->GetBufferTextureFormat(), kTexFormatBGRA32);
    camera->SetRequestedWidth(640);
    camera->SetRequestedFPS(30.0f);
    camera->Play();
    ASSERT_TRUE(camera->IsCapturing());
    EXPECT_FALSE(camera->GetUseImageBuffer());
    // No frames have been delivered yet, so this Update must leave the updated flag unset.
    camera->Update();
    EXPECT_FALSE(camera->IsUpdatedThisFrame()) << "no frame yet";

    m_Harness.device->BeginFrame();
    for (double at : {0.0, 0.35})
    {
        CameraCaptureDeliverFrames(at);
        // Clears the flag left by the previous pass, so a true value afterwards can only come from
        // the Update below.
        camera->SetUpdatedThisFrame(false);
        camera->Update();
        EXPECT_TRUE(camera->IsUpdatedThisFrame());
        EXPECT_EQ(camera->GetWidth(), 32);
        EXPECT_EQ(camera->GetHeight(), 24);
        // The clip runs at 10 frames a second, so time 0.35 falls at 3.5 and shows frame 3, while
        // time 0 shows frame 0.
        const Media::TestClipColour c = Media::GetTestClipColour(at > 0.0 ? 3 : 0);
        // The device samples the capture's texture through the camera's id.
        const std::vector<uint8_t> shown = DrawAndReadBack(m_Harness, m_Program, camera->GetTextureID(), GL_TEXTURE_2D, 32, 24);
        // Byte offset of column 16, row 18 in a 32-wide RGBA image: (18 * 32 + 16) * 4 = 2368.
        const size_t at34 = (size_t(18) * 32 + 16) * 4;
        EXPECT_TRUE(Near(shown[at34], c.r) && Near(shown[at34 + 1], c.g) && Near(shown[at34 + 2], c.b))
            << int(shown[at34]) << " " << int(shown[at34 + 1]) << " " << int(shown[at34 + 2]);
        // The CPU image holds the same picture, rows bottom-up, in BGRA.
        const uint8_t* image = reinterpret_cast<const uint8_t*>(camera->GetImageBuffer());
        ASSERT_NE(image, nullptr);
        // In BGRA order red is byte 2 and blue is byte 0, so the indices run opposite to the RGBA
        // readback above.
        EXPECT_TRUE(Near(image[2], c.r) && Near(image[1], c.g) && Near(image[0], c.b));
    }
    m_Harness.device->EndFrame();
    EXPECT_EQ(camera->GetVideoRotationAngle(), CameraCaptureVideoRotationDeg(3, false));
    EXPECT_TRUE(camera->IsVideoVerticallyMirrored());

    camera->Stop();
    EXPECT_FALSE(camera->IsCapturing());
    EXPECT_FALSE(camera->IsPlaying());
    EXPECT_EQ(CameraCaptureCount(), 0);
    // Play again builds a new capture.
    camera->Play();
    EXPECT_TRUE(camera->IsCapturing());
    // The camera is dropped while still capturing, with no Stop, so destruction itself has to end
    // the capture. The count below proves it.
    DropVideoTexture(camera);
    EXPECT_EQ(CameraCaptureCount(), 0);
}
// The recording device as a Metal one.
class MetalRecordingDevice : public GfxDeviceRecording
{
public:
    // The base constructor runs first, so the renderer kind is overwritten in the body.
    MetalRecordingDevice() : GfxDeviceRecording(true) { m_Renderer = kGfxRendererMetal; }
};

TEST(WebCamTextureOnMetal, ACaptureBindsAFourByFourPlaceholderUntilFramesArrive)
{
    TemporaryFolder folder;
    std::string error;
    ASSERT_TRUE(Media::WriteTestClip(folder.File("feed.mkv"), 32, 24, 10, 10, false, error)) << error;
    SetCameraSourceFile(folder.File("feed.mkv"));
    MetalRecordingDevice metal;
    GfxDevice* previous = GetGfxDevicePtr();
    SetGfxDevice(&metal);
    WebCamTexture* camera = MakeVideoTexture<WebCamTexture>();
    camera->Play();
    ASSERT_TRUE(camera->IsCapturing());
    const std::string placeholder = "UploadTexture2D " + std::to_string(camera->GetTextureID()) + " 4x4";
    // The log line carries the texture id the camera exposes, so the count proves that the
    // placeholder was uploaded to that very texture, and only once.
    EXPECT_EQ(std::count(metal.GetLog().begin(), metal.GetLog().end(), placeholder), 1);
    camera->Stop();
    // The camera goes while the Metal device is still current, and only then is the previous
    // device put back.
    DropVideoTexture(camera);
    SetGfxDevice(previous);
    SetCameraSourceFile("");
}
// The row size is passed apart from the width so that a test can describe padded rows. The pixels
// cover rowBytes * height bytes of one grey value.
VideoPixelBuffer Picture(int width, int height, int rowBytes)
{
    VideoPixelBuffer picture;
    picture.width = width;
    picture.height = height;
    picture.bytesPerRow = size_t(rowBytes);
    picture.pixels.assign(size_t(rowBytes) * size_t(height), 0x40);
    return picture;
}

// A picture of the size asked for becomes a texture; a released texture is
// taken again by the next picture of its size; a flush keeps one spare.
TEST(VideoTextureCache, PicturesOfTheirSizeBecomeTexturesThatTheNextPictureReuses)
{
    GfxDevice* previous = GetGfxDevicePtr();
    {
        // With no device a cache cannot be created: the call returns null and reports once.
        SetGfxDevice(nullptr);
        ReportRecorder reports;
        EXPECT_EQ(NewVideoTextureCache(), nullptr);
        EXPECT_EQ(reports.GetMessages().size(), 1u);
        EXPECT_NE(reports.GetMessages()[0].find("Error at CVOpenGLESTextureCacheCreate: -1"), std::string::npos);
    }
    GfxDeviceRecording device(true);
    SetGfxDevice(&device);
    VideoTextureCache* cache = NewVideoTextureCache();
    ASSERT_NE(cache, nullptr);
    // The cache is asked for 8 x 4 each time. Four bytes a pixel make a 32-byte row, so 36 means
    // padding and is refused, as are a height of 5 and an empty picture.
    const struct
    {
        int width, height, rowBytes;
        bool made;
    } cases[] = {{8, 4, 32, true}, {8, 4, 36, false}, {8, 5, 32, false}, {0, 0, 0, false}};
    for (const auto& c : cases)
    {
        ReportRecorder reports;
        VideoCacheTexture* texture = NewTextureFromVideoImage(cache, Picture(c.width, c.height, c.rowBytes), 8, 4);
        EXPECT_EQ(texture != nullptr, c.made) << c.rowBytes << " " << c.height;
        EXPECT_EQ(reports.GetMessages().size(), c.made ? 0u : 1u);
        if (!c.made)
        {
            EXPECT_NE(reports.GetMessages()[0].find("Error at CVOpenGLESTextureCacheCreateTextureFromImage: -6661"), std::string::npos);
        }
        if (texture != nullptr)
        {
            EXPECT_EQ(GetGLTextureFromCVTextureCache(texture), VideoTextureHandle(texture));
            ReleaseVideoCacheTexture(cache, texture);
        }
    }
    // The loop left one released texture, which the first request can take. The second finds no
    // spare while the first is in use, so the ids must differ.
    VideoCacheTexture* first = NewTextureFromVideoImage(cache, Picture(8, 4, 32), 8, 4);
    VideoCacheTexture* second = NewTextureFromVideoImage(cache, Picture(8, 4, 32), 8, 4);
    ASSERT_TRUE(first != nullptr && second != nullptr);
    EXPECT_NE(first->texture, second->texture);
    // The id is copied out before the release, because the entry must not be read after it is
    // handed back.
    const TextureID kept = first->texture;
    ReleaseVideoCacheTexture(cache, first);
    VideoCacheTexture* again = NewTextureFromVideoImage(cache, Picture(8, 4, 32), 8, 4);
    EXPECT_EQ(again->texture, kept) << "the released texture is taken again";
    ReleaseVideoCacheTexture(cache, again);
    ReleaseVideoCacheTexture(cache, second);
    EXPECT_EQ(cache->released.size(), 2u);
    FlushVideoTextureCache(cache);
    EXPECT_EQ(cache->released.size(), 1u) << "one spare stays";
    // The cache is freed while the device that made its textures is still current.
    ReleaseVideoTextureCache(cache);
    SetGfxDevice(previous);
}

// Asking for the other API's name of a texture ends the process.
TEST(VideoTextureCacheDeathTest, TheOtherAPIsTextureIsAProgrammingError)
{
    // The threadsafe style runs the test binary anew for the death check instead of carrying on in
    // a forked copy, which matters when other threads may exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    GfxDevice* previous = GetGfxDevicePtr();
    const VideoCacheTexture texture{1, 8, 4};
    {
        GfxDeviceRecording device(false);
        SetGfxDevice(&device);
        // The expected text is a regular expression, so the parentheses are escaped to match
        // literally.
        EXPECT_DEATH(GetMetalTextureFromCVTextureCache(&texture), "VelkoSelectedRenderingAPI\\(\\) == apiMetal");
    }
    {
        MetalRecordingDevice metal;
        SetGfxDevice(&metal);
        EXPECT_DEATH(GetGLTextureFromCVTextureCache(&texture), "VelkoSelectedRenderingAPI\\(\\) != apiMetal");
        EXPECT_EQ(GetMetalTextureFromCVTextureCache(&texture), VideoTextureHandle(&texture));
    }
    SetGfxDevice(previous);
}
} // namespace VideoTextureGLESTestsFile
