/*
 * Checks how ScreenManagerIPhone turns the view's size, the reported orientation and the script's
 * requests into the size and orientation in force. UpdateSurface is the step that brings these
 * together, so a requested size reaches GetWidth with the next call to it. The last test covers
 * the lifetime of the one global manager, which other tests share through GetScreenManager.
 */
#include <gtest/gtest.h>

#include "Runtime/Objects/Input/ScreenManagerIPhone.h"
#include "tests/Runtime/Objects/Input/InputTestSupport.h"

namespace ScreenManagerTestsFile
{
using namespace InputTests;

namespace
{
TEST(ScreenManager, TheViewsShapeCorrectsTheReportedOrientation)
{
    const struct
    {
        // Shape wins over the report: 1136 x 640 is wider than tall, so a reported kPortrait is
        // answered with kLandscapeLeft. A report that fits the shape passes through, and an
        // unknown one is answered with 0.
        int width, height, given, answered;
    } cases[] = {{1136, 640, kPortrait, kLandscapeLeft},
                 {1136, 640, kPortraitUpsideDown, kLandscapeRight},
                 {640, 1136, kLandscapeLeft, kPortraitUpsideDown},
                 {640, 1136, kLandscapeRight, kPortrait},
                 {640, 1136, kPortrait, kPortrait},
                 {1136, 640, kLandscapeRight, kLandscapeRight},
                 {640, 1136, kScreenOrientationUnknown, 0}};
    for (const auto& c : cases)
    {
        ScreenManagerIPhone screen;
        EXPECT_EQ(screen.UpdateSurface(c.width, c.height, c.given), c.answered) << c.width << "x" << c.height << " " << c.given;
        EXPECT_EQ(screen.GetScreenOrientation(), c.answered);
        EXPECT_EQ(screen.GetSystemWidth(), c.width);
    }
}

TEST(ScreenManager, RequestedSizesFollowTheOrientation)
{
    ScreenManagerIPhone screen;
    screen.UpdateSurface(640, 1136, kPortrait);
    screen.RequestResolution(1024, 768, true, -1);
    // The surface is portrait, so the longer side, 1024, becomes the requested height at once.
    EXPECT_EQ(screen.GetRequestedWidth(), 768);
    EXPECT_EQ(screen.GetRequestedHeight(), 1024);
    screen.UpdateSurface(640, 1136, kPortrait);
    EXPECT_EQ(screen.GetWidth(), 768);
    // Turning to landscape swaps the request.
    screen.UpdateSurface(1136, 640, kLandscapeLeft);
    EXPECT_EQ(screen.GetWidth(), 1024);
    EXPECT_EQ(screen.GetHeight(), 768);

    // A request with a side <= 0 is never swapped and leaves the view's size.
    ScreenManagerIPhone other;
    other.RequestResolution(-1, 2000, true, -1);
    other.UpdateSurface(1136, 640, kLandscapeLeft);
    EXPECT_EQ(other.GetRequestedWidth(), -1);
    EXPECT_EQ(other.GetRequestedHeight(), 2000);
    // The missing width comes from the view, 1136, and the given 2000 stands.
    EXPECT_EQ(other.GetWidth(), 1136);
    EXPECT_EQ(other.GetHeight(), 2000);
    int w = 0, h = 0;
    other.GetRequestedOrCurrentSize(w, h);
    EXPECT_EQ(w, 1136);
    EXPECT_EQ(h, 2000);
}

TEST(ScreenManager, AutoRotationSleepTimeoutAndTheRefusedSetter)
{
    ScreenManagerIPhone screen;
    screen.RequestOrientation(kAutoRotation);
    screen.UpdateSurface(1136, 640, kLandscapeRight);
    // Auto rotation stays as the request, while the orientation to apply is the surface's; the
    // fixed request below is replaced by what the surface has.
    EXPECT_EQ(screen.GetRequestedOrientation(), kAutoRotation);
    EXPECT_EQ(screen.GetOrientationToApply(), kLandscapeRight);
    screen.RequestOrientation(kPortrait);
    screen.UpdateSurface(1136, 640, kLandscapeRight);
    EXPECT_EQ(screen.GetRequestedOrientation(), kLandscapeRight);

    // The timeout is the base's operation: asked through the base too.
    ScreenManager& base = screen;
    EXPECT_EQ(base.GetScreenTimeout(), 15);
    base.SetScreenTimeout(-1);
    EXPECT_EQ(screen.GetScreenTimeout(), -1);
    EXPECT_FALSE(screen.IsIdleTimerEnabled());
    // -1 switched the idle timer off; -2 brings back the 15 the manager started with.
    screen.SetScreenTimeout(-2);
    EXPECT_EQ(screen.GetScreenTimeout(), 15);

    ReportLog log;
    screen.SetScreenOrientation(kPortrait);
    EXPECT_EQ(log.TakeConsole(), "DO NOT CALL ScreenManagerIPhone::SetScreenOrientation\n");
    // The setter only prints; the orientation from UpdateSurface stays.
    EXPECT_EQ(screen.GetScreenOrientation(), kLandscapeRight);
    EXPECT_EQ(screen.GetRefreshRate(), 60);
}
} // namespace

// The global manager exists between InitScreenManager and
// ReleaseScreenManager; the reference accessor makes one when none is there.
TEST(ScreenManager, TheGlobalManagerLivesFromInitToRelease)
{
    // An earlier test in the same process may have left a manager behind, so the test starts by
    // releasing it.
    ReleaseScreenManager();
    EXPECT_EQ(GetScreenManagerPtr(), nullptr);
    InitScreenManager();
    ScreenManagerIPhone* made = GetScreenManagerPtr();
    ASSERT_NE(made, nullptr);
    InitScreenManager();
    EXPECT_EQ(GetScreenManagerPtr(), made) << "a second start-up keeps the manager";
    EXPECT_EQ(&GetScreenManager(), made);
    EXPECT_TRUE(made->IsOrientationEnabled(kPortrait)) << "every orientation until the settings say otherwise";
    ReleaseScreenManager();
    EXPECT_EQ(GetScreenManagerPtr(), nullptr);
    // The reference accessor must run before the pointer is read, since it is what makes the new
    // manager.
    EXPECT_NE(&GetScreenManager(), nullptr);
    EXPECT_NE(GetScreenManagerPtr(), nullptr);
}
} // namespace ScreenManagerTestsFile
