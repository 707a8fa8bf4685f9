/*
 * Checks the camera capture helpers with small tables of input: the choice of a preset and a frame
 * rate range, the picture's rotation, the copy of a frame and the listing of devices. A
 * ReportRecorder is made just before a call that must fail, so its messages are those of that
 * call. The listing runs against the real machine and therefore compares two counts instead of
 * fixed names.
 */
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Classes/CameraCapture.h"
#include "Runtime/Input/ScreenManager.h"
#include "tests/Support/ShellTestSupport.h"

namespace CameraCaptureTestsFile
{
namespace
{
TEST(CameraCapture, ThePresetIsTheNearestWidthTheDeviceCanUse)
{
    // The step from preset 0 to 1 lies between 496 and 500. Widths beyond either end, such as 0
    // and 5000, take the end preset instead of failing.
    const std::pair<int, int> cases[] = {{500, 1}, {1000, 2}, {496, 0}, {0, 0}, {5000, 3}, {1600, 2}};
    for (const auto& [width, preset] : cases)
        EXPECT_EQ(PickCapturePreset(width, nullptr, nullptr), preset) << width;

    // Only the two small presets: a wide request takes the larger of them.
    auto small = [](int preset, void*) { return preset < 2; };
    EXPECT_EQ(PickCapturePreset(1920, small, nullptr), 1);
    ReportRecorder recorder;
    EXPECT_EQ(PickCapturePreset(640, [](int, void*) { return false; }, nullptr), -1);
    EXPECT_EQ(recorder.GetMessages(), (std::vector<std::string>{"Cannot pick capture preset"}));
}

TEST(CameraCapture, TheFrameRateRangeIsTheOneThatHoldsTheRateBest)
{
    const std::vector<FrameRateRange> ranges = {{2, 30}, {2, 60}};
    EXPECT_EQ(PickFrameRateRange(ranges, 60), 1);
    EXPECT_EQ(PickFrameRateRange(ranges, 24), 0);
    EXPECT_EQ(PickFrameRateRange(ranges, 1), 0);
    // No range holds 12: it is 3 below {15, 15}, 12 below {24, 30} and 2 above {5, 10}, so the
    // nearest one, index 2, wins.
    EXPECT_EQ(PickFrameRateRange({{15, 15}, {24, 30}, {5, 10}}, 12), 2);
    // Two ranges that both hold the rate: the first.
    EXPECT_EQ(PickFrameRateRange({{10, 30}, {5, 60}}, 20), 0);
    ReportRecorder recorder;
    // An empty list also answers 0, so only the report tells this apart from a real first range.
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
    const Case cases[] = {{kPortrait, false, 90},       {kPortrait, true, 90},        {kPortraitUpsideDown, false, 270},
                          {kLandscapeLeft, true, 180},  {kLandscapeLeft, false, 0},   {kLandscapeRight, true, 0},
                          {kLandscapeRight, false, 180}};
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
    std::vector<uint8_t> copy(3 * 8, 0);
    // The source stride is 12, but rows are written 8 bytes apart; a 9 in the copy would be
    // padding carried over.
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
    // A front camera adds 100 and another adds 1, so the sum matches the number of names only
    // while no camera reports itself as front.
    CameraCaptureEnumerateDevices([](void* user, const char*, bool front) { *static_cast<int*>(user) += front ? 100 : 1; }, &calls);
    EXPECT_EQ(calls, int(names.size()));
    CameraCaptureEnumerateDevices(nullptr, nullptr);
}
} // namespace
} // namespace CameraCaptureTestsFile
