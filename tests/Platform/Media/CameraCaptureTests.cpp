/*
 * Checks camera capture in two ways: the small functions that pick a preset, a frame rate range
 * and a rotation or copy a frame, and whole captures fed by a movie file in place of a camera. A
 * whole capture runs in a set order: the source file is set, CameraCaptureStartCapture makes the
 * capture, CameraCaptureStart lets it run, and CameraCaptureDeliverFrames is told the time in
 * seconds and calls the callbacks before it returns. Tests therefore choose the clock themselves
 * and never sleep. The source file and the count of captures are shared by the whole process, so a
 * capture left open would show up in later tests.
 */
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/Media/CameraCapture.h"
#include "Platform/Media/MediaClip.h"
#include "Core/Misc/Hook.h"

#include "tests/Support/ShellTestSupport.h"

namespace CameraCaptureTestsFile
{
namespace
{
TEST(CameraCapture, ThePresetIsTheNearestWidthTheDeviceCanUse)
{
    // 496 still takes preset 0 and 500 already takes 1, so the step between the two lies in that
    // gap. Widths beyond either end, 0 and 5000, clamp to the first and last preset.
    const std::pair<int, int> cases[] = {{500, 1}, {1000, 2}, {496, 0}, {0, 0}, {5000, 3}, {1600, 2}};
    for (const auto& [width, preset] : cases)
        EXPECT_EQ(PickCapturePreset(width, nullptr, nullptr), preset) << width;

    // Only the two small presets: a wide request takes the larger of them.
    auto small = [](int preset, void*) { return preset < 2; };
    EXPECT_EQ(PickCapturePreset(1920, small, nullptr), 1);
    ReportRecorder recorder;
    // A filter that refuses every preset gives -1, which is no preset number, and one report. The
    // recorder is made only now, so it hears this call alone.
    EXPECT_EQ(PickCapturePreset(640, [](int, void*) { return false; }, nullptr), -1);
    EXPECT_EQ(recorder.GetMessages(), (std::vector<std::string>{"Cannot pick capture preset"}));
}

TEST(CameraCapture, TheFrameRateRangeIsTheOneThatHoldsTheRateBest)
{
    // Each range is a lowest and a highest rate. 60 fits only the second, 24 fits both and takes
    // the first, and 1 lies one below both, where the first wins again.
    const std::vector<FrameRateRange> ranges = {{2, 30}, {2, 60}};
    EXPECT_EQ(PickFrameRateRange(ranges, 60), 1);
    EXPECT_EQ(PickFrameRateRange(ranges, 24), 0);
    EXPECT_EQ(PickFrameRateRange(ranges, 1), 0);
    // 12 lies in none of these ranges. It is 3 away from {15, 15}, 12 from {24, 30} and 2 from {5,
    // 10}, so the last is picked.
    EXPECT_EQ(PickFrameRateRange({{15, 15}, {24, 30}, {5, 10}}, 12), 2);
    // Two ranges that both hold the rate: the first.
    EXPECT_EQ(PickFrameRateRange({{10, 30}, {5, 60}}, 20), 0);
    ReportRecorder recorder;
    // An empty list also answers 0, the same number as a good first pick, so only the report tells
    // the two apart.
    EXPECT_EQ(PickFrameRateRange({}, 30), 0);
    EXPECT_EQ(recorder.GetMessages(), (std::vector<std::string>{"Cannot pick frame rate range"}));
}

TEST(CameraCapture, ThePicturesRotationFollowsTheContentOrientationAndTheCamerasSide)
{
    struct Case
    {
        int orientation;
        bool front;
        int degrees;
    };
    // Orientation 1 gives 90 for both cameras, while 3 and 4 differ by 180 degrees between front
    // and back.
    const Case cases[] = {{1, false, 90}, {1, true, 90}, {2, false, 270},
                          {3, true, 180}, {3, false, 0}, {4, true, 0},
                          {4, false, 180}};
    for (const Case& c : cases)
        EXPECT_EQ(CameraCaptureVideoRotationDeg(c.orientation, c.front), c.degrees) << c.orientation << " " << c.front;
    ReportRecorder recorder;
    EXPECT_EQ(CameraCaptureVideoRotationDeg(0, false), -1);
    EXPECT_EQ(recorder.GetMessages().size(), 1u);
}

TEST(CameraCapture, AFrameIsCopiedBottomUpWithoutTheRowPadding)
{
    // Two pixels a row, rows padded to 12 bytes.
    const uint8_t source[3 * 12] = {1, 1, 1, 1, 2, 2, 2, 2, 9, 9, 9, 9,  //
                                    3, 3, 3, 3, 4, 4, 4, 4, 9, 9, 9, 9,  //
                                    5, 5, 5, 5, 6, 6, 6, 6, 9, 9, 9, 9};
    // The copy has tight rows of 2 * 4 = 8 bytes, 24 in all against 36 in the source. Source row 2
    // lands at byte 0 and row 0 at byte 16, and no 9 of the padding may appear.
    std::vector<uint8_t> copy(3 * 8, 0);
    CopyCaptureFrameBottomUp(source, 12, 2, 3, copy.data());
    EXPECT_EQ(copy, (std::vector<uint8_t>{5, 5, 5, 5, 6, 6, 6, 6, 3, 3, 3, 3, 4, 4, 4, 4, 1, 1, 1, 1, 2, 2, 2, 2}));
}

TEST(CameraCapture, TheMachinesCamerasAreListedByName)
{
    // Whatever this machine has: every camera once, each with a name.
    const std::vector<std::string> names = GetCameraDeviceNames();
    for (const std::string& name : names)
        EXPECT_FALSE(name.empty());
    int calls = 0;
    // A front camera adds 100 instead of 1, so the sum matches the number of names only if no
    // camera is reported as front.
    CameraCaptureEnumerateDevices([](void* user, const char*, bool front) { *static_cast<int*>(user) += front ? 100 : 1; }, &calls);
    EXPECT_EQ(calls, int(names.size()));
    // A null callback has to be accepted; returning from the call is the whole check.
    CameraCaptureEnumerateDevices(nullptr, nullptr);
}
// What CountFrame has seen: the count grows with each frame, the width and colour are those of the
// latest one.
struct Frames
{
    int count = 0;
    int width = 0;
    uint8_t blue = 0, green = 0, red = 0;
};

void CountFrame(const CameraPixelBuffer& frame, void* user)
{
    Frames& frames = *static_cast<Frames*>(user);
    ++frames.count;
    frames.width = frame.width;
    // Samples the middle of a row three quarters down, clear of the frame counter along the top of
    // the test clip. In a 32x24 frame that is row 18, pixel 16. The row offset uses bytesPerRow,
    // since rows may carry padding; the bytes of a pixel are blue, green, red.
    const size_t at = size_t(frame.height * 3 / 4) * frame.bytesPerRow + size_t(frame.width / 2) * 4;
    frames.blue = frame.pixels[at];
    frames.green = frame.pixels[at + 1];
    frames.red = frame.pixels[at + 2];
}

bool Near(int a, int b)
{
    // Colours that went through a movie file do not come back exact, so each channel may be off by
    // 12.
    return std::abs(a - b) <= 12;
}

TEST(CameraCapture, ACameraSourceFilePlaysThroughTheCaptureCalls)
{
    TemporaryFolder folder;
    std::string error;
    // Ten frames at 10 per second: the clip lasts one second and a frame 0.1 s.
    ASSERT_TRUE(Media::WriteTestClip(folder.File("feed.mkv"), 32, 24, 10, 10, false, error)) << error;
    SetCameraSourceFile(folder.File("feed.mkv"));
    EXPECT_EQ(GetCameraDeviceNames(), (std::vector<std::string>{"Camera source feed.mkv"}));
    EXPECT_EQ(CameraCaptureStartCapture(1, 640, 480, 30, &CountFrame, nullptr), nullptr) << "one camera only";

    Frames frames;
    CameraCaptureController* capture = CameraCaptureStartCapture(0, 640, 480, 30, &CountFrame, &frames);
    ASSERT_NE(capture, nullptr);
    // Both start at 1, so the zeros below prove that the call wrote them.
    unsigned width = 1, height = 1;
    CameraCaptureGetSize(capture, width, height);
    EXPECT_EQ(width, 0u) << "no frame yet";
    EXPECT_EQ(height, 0u);
    CameraCaptureDeliverFrames(5.0);
    EXPECT_EQ(frames.count, 0) << "not running";

    CameraCaptureStart(capture);
    // The first delivery after the start is the clip's time zero, whatever the clock says, so 5.0
    // shows frame 0.
    CameraCaptureDeliverFrames(5.0);
    ASSERT_EQ(frames.count, 1);
    Media::TestClipColour c = Media::GetTestClipColour(0);
    EXPECT_TRUE(Near(frames.red, c.r) && Near(frames.green, c.g) && Near(frames.blue, c.b));
    CameraCaptureGetSize(capture, width, height);
    EXPECT_EQ(width, 32u);
    EXPECT_EQ(height, 24u);
    CameraCaptureDeliverFrames(5.0);
    EXPECT_EQ(frames.count, 1) << "the same frame is not delivered again";
    // 0.45 s after the first delivery the clip is in frame 4 (0.4 to 0.5 s). Frames 1 to 3 are
    // skipped, not caught up, so the count goes to 2.
    CameraCaptureDeliverFrames(5.45);
    ASSERT_EQ(frames.count, 2);
    c = Media::GetTestClipColour(4);
    EXPECT_TRUE(Near(frames.red, c.r) && Near(frames.green, c.g) && Near(frames.blue, c.b));

    // Reading into memory takes the frame's size only, rows bottom-up.
    std::vector<uint8_t> copy(32 * 24 * 4, 7);
    {
        ReportRecorder recorder;
        EXPECT_FALSE(VelkoCameraCaptureReadToMemory(capture, copy.data(), 64, 24));
        EXPECT_EQ(recorder.GetMessages(), (std::vector<std::string>{"w == controller->_width && h == controller->_height"}));
        EXPECT_EQ(copy[0], 7) << "nothing written";
    }
    ASSERT_TRUE(VelkoCameraCaptureReadToMemory(capture, copy.data(), 32, 24));
    // Byte 0 is blue and byte 2 is red, the same order as in the delivered frame.
    EXPECT_TRUE(Near(copy[0], c.b) && Near(copy[2], c.r)) << "the bottom row first";
    EXPECT_TRUE(CameraCaptureVerticallyMirrored(capture)) << "rows arrive top-down";

    // Paused, nothing arrives; resumed, the movie goes on and loops at its end.
    CameraCapturePause(capture);
    CameraCaptureDeliverFrames(6.0);
    EXPECT_EQ(frames.count, 2);
    CameraCaptureStart(capture);
    CameraCaptureDeliverFrames(7.0);
    CameraCaptureDeliverFrames(8.0);
    CameraCaptureDeliverFrames(8.01);
    // Two of the three deliveries since the resume must bring a picture. The exact number is left
    // open.
    EXPECT_GE(frames.count, 4);
    EXPECT_EQ(CameraCaptureCount(), 1);
    CameraCaptureStop(capture);
    EXPECT_EQ(CameraCaptureCount(), 0);

    // A source that is no movie gives no capture, with its error.
    SetCameraSourceFile(folder.File("missing.mkv"));
    {
        ReportRecorder recorder;
        EXPECT_EQ(CameraCaptureStartCapture(0, 640, 480, 30, &CountFrame, &frames), nullptr);
        ASSERT_EQ(recorder.GetMessages().size(), 1u);
        EXPECT_NE(recorder.GetMessages()[0].find("missing.mkv"), std::string::npos);
    }
    SetCameraSourceFile("");
}
TEST(CameraCapture, ACameraTheApplicationMayNotUseNeverStarts)
{
    HookSnapshot hooks;
    TemporaryFolder folder;
    std::string error;
    ASSERT_TRUE(Media::WriteTestClip(folder.File("feed.mkv"), 16, 16, 10, 2, false, error)) << error;
    SetCameraSourceFile(folder.File("feed.mkv"));
    const struct
    {
        int answer;
        bool starts;
    } cases[] = {{0, true}, {1, true}, {2, false}};
    for (const auto& c : cases)
    {
        // The lambda below captures nothing, so it can read the answer only from a static.
        static int s_Answer;
        s_Answer = c.answer;
        // Only kind 1 gets the answer under test. Other kinds get 2, the refusal, so asking for
        // the wrong kind would fail the first two cases.
        g_CapturePermission.Fill([](int kind) { return kind == 1 ? s_Answer : 2; });
        ReportRecorder recorder;
        Frames frames;
        CameraCaptureController* capture = CameraCaptureStartCapture(0, 640, 480, 30, &CountFrame, &frames);
        EXPECT_EQ(capture != nullptr, c.starts) << c.answer;
        if (!c.starts)
        {
            EXPECT_EQ(recorder.GetMessages(),
                      (std::vector<std::string>{"Camera capture: the application may not use the camera (permission denied)"}));
        }
        // In the refused case this passes null, which CameraCaptureStop has to accept.
        CameraCaptureStop(capture);
    }
    SetCameraSourceFile("");
}

TEST(CameraCapture, ACallbackMayStopItsOwnCapture)
{
    TemporaryFolder folder;
    std::string error;
    ASSERT_TRUE(Media::WriteTestClip(folder.File("feed.mkv"), 16, 16, 10, 10, false, error)) << error;
    SetCameraSourceFile(folder.File("feed.mkv"));
    struct Pick
    {
        CameraCaptureController* capture = nullptr;
        int frames = 0;
    } pick;
    // The callback reads pick.capture, which is set only once this call has returned. That works
    // because no frame arrives before CameraCaptureStart.
    pick.capture = CameraCaptureStartCapture(
        0, 640, 480, 30,
        [](const CameraPixelBuffer&, void* user)
        {
            Pick& p = *static_cast<Pick*>(user);
            ++p.frames;
            CameraCaptureStop(p.capture);
        },
        &pick);
    ASSERT_NE(pick.capture, nullptr);
    CameraCaptureStart(pick.capture);
    CameraCaptureDeliverFrames(1.0);
    // A capture that still ran would get a later frame here; the count of 1 shows that the stop
    // inside the callback took effect.
    CameraCaptureDeliverFrames(2.0);
    EXPECT_EQ(pick.frames, 1);
    EXPECT_EQ(CameraCaptureCount(), 0);
    SetCameraSourceFile("");
}

// What the wait callback heard: deliveries and seconds without a picture.
struct Waits
{
    Frames frames;
    // One entry for each delivery that brought no picture: how many there were in a row, and the
    // seconds waited.
    std::vector<std::pair<int, double>> heard;
};

TEST(CameraCapture, ACaptureIsToldHowLongItHasWaitedForAPicture)
{
    TemporaryFolder folder;
    std::string error;
    ASSERT_TRUE(Media::WriteTestClip(folder.File("feed.mkv"), 32, 24, 10, 10, false, error)) << error;
    ASSERT_TRUE(Media::WriteFramelessTestClip(folder.File("dark.mkv"), 32, 24, error)) << error;
    struct Case
    {
        const char* source;
        std::vector<double> deliveries;
        int pictures;
        std::vector<std::pair<int, double>> heard;
    };
    // Traced for feed.mkv: 5.0 brings frame 0, the second 5.0 and 5.05 bring nothing new, 5.45
    // brings frame 4, and 5.47 is the first empty delivery after it, 0.02 s on.
    const Case cases[] = {
        // A picture starts the wait again; the clip's next one at 0.4 s.
        {"feed.mkv", {5.0, 5.0, 5.05, 5.45, 5.47}, 2, {{1, 0.0}, {2, 0.05}, {1, 0.02}}},
        // Opens, but never a picture: the wait grows from the first delivery.
        {"dark.mkv", {1.0, 1.0, 2.5, 7.0}, 0, {{1, 0.0}, {2, 0.0}, {3, 1.5}, {4, 6.0}}},
    };
    for (const Case& c : cases)
    {
        SetCameraSourceFile(folder.File(c.source));
        Waits waits;
        // Both callbacks get the same user pointer, so it is a Waits and the frame callback hands
        // its inner Frames to CountFrame.
        CameraCaptureController* capture = CameraCaptureStartCapture(
            0, 640, 480, 30, [](const CameraPixelBuffer& frame, void* user) { CountFrame(frame, &static_cast<Waits*>(user)->frames); },
            &waits);
        ASSERT_NE(capture, nullptr) << c.source;
        CameraCaptureSetNoFrameCallback(capture, [](int deliveries, double seconds, void* user)
                                        { static_cast<Waits*>(user)->heard.emplace_back(deliveries, seconds); });
        CameraCaptureStart(capture);
        for (double at : c.deliveries)
            CameraCaptureDeliverFrames(at);
        EXPECT_EQ(waits.frames.count, c.pictures) << c.source;
        // Has to stop the test on a mismatch, because the loop below indexes both lists by the
        // expected length.
        ASSERT_EQ(waits.heard.size(), c.heard.size()) << c.source;
        for (size_t i = 0; i < c.heard.size(); ++i)
        {
            EXPECT_EQ(waits.heard[i].first, c.heard[i].first) << c.source << " " << i;
            EXPECT_NEAR(waits.heard[i].second, c.heard[i].second, 1e-9) << c.source << " " << i;
        }
        // Paused, a capture waits for nothing; started again, its wait starts anew.
        CameraCapturePause(capture);
        waits.heard.clear();
        CameraCaptureDeliverFrames(20.0);
        EXPECT_TRUE(waits.heard.empty());
        CameraCaptureStart(capture);
        CameraCaptureDeliverFrames(21.0);
        // At the first 21.0 feed.mkv may show a picture, so a second delivery at the same time
        // makes sure one goes without. For both clips the first entry is then {1, 0.0}; a wait
        // that went on through the pause would give more.
        CameraCaptureDeliverFrames(21.0);
        ASSERT_FALSE(waits.heard.empty()) << c.source;
        EXPECT_EQ(waits.heard[0], (std::pair<int, double>{1, 0.0})) << c.source;
        CameraCaptureStop(capture);
    }
    SetCameraSourceFile("");
}
} // namespace
} // namespace CameraCaptureTestsFile
