/*
 * Checks the platform-neutral ScreenManager, mostly through a subclass that records the calls the
 * base makes to its virtual methods. Resolution requests are stored first and reach
 * SetResolutionImmediate when ApplyRequestedResolution runs; orientation and cursor setters reach
 * their hooks at once.
 */
#include <gtest/gtest.h>

#include "Runtime/Objects/Input/ScreenManager.h"

namespace
{
// Records what the base asks of the platform.
class RecordingScreenManager : public ScreenManager
{
public:
    bool SetResolutionImmediate(int width, int height, bool fullscreen, int refreshRate) override
    {
        // The call is recorded but the size is left alone, so later requests still fill their gaps
        // from the 1136 x 640 set by the test.
        applied.push_back({width, height, fullscreen ? 1 : 0, refreshRate});
        return true;
    }
    Resolution GetDisplayResolution() const override { return Resolution{GetWidth(), GetHeight(), 60}; }
    void SetShowCursor(bool show) override { cursorCalls.push_back(show); }

    std::vector<std::vector<int>> applied;
    std::vector<bool> cursorCalls;
    int reevaluations = 0;

protected:
    void ReevaluateOrientation() override { ++reevaluations; }
};
} // namespace

TEST(ScreenManager, RequestsApplyOnceAndFillMissingFieldsFromTheCurrentState)
{
    RecordingScreenManager screen;
    screen.SetSize(1136, 640);
    EXPECT_FALSE(screen.ApplyRequestedResolution());
    EXPECT_TRUE(screen.applied.empty());

    screen.RequestResolution(800, 600, 0, 30);
    EXPECT_TRUE(screen.ApplyRequestedResolution());
    // Applying uses the request up, so a second call has nothing to do.
    EXPECT_FALSE(screen.ApplyRequestedResolution());
    screen.RequestResolution(-1, -1, -1, 50);
    EXPECT_TRUE(screen.ApplyRequestedResolution());
    screen.RequestResolution(-1, 300, 1, -1);
    EXPECT_TRUE(screen.ApplyRequestedResolution());
    // Each -1 takes the current value: the second request gets 1136, 640 and windowed, the third
    // gets width 1136 and the recorder's rate of 60.
    EXPECT_EQ(screen.applied, (std::vector<std::vector<int>>{{800, 600, 0, 30}, {1136, 640, 0, 50}, {1136, 300, 1, 60}}));
}

TEST(ScreenManager, SizesRoundToWholePixelsAndTheBaseReportsNoRefreshRate)
{
    ScreenManager screen;
    screen.SetSize(799.5f, 600.4f);
    EXPECT_EQ(screen.GetWidth(), 800);
    EXPECT_EQ(screen.GetHeight(), 600);
    EXPECT_EQ(screen.GetCurrentResolution().refreshRate, 0);
}

TEST(ScreenManager, OrientationsToggleAndAskForReevaluation)
{
    RecordingScreenManager screen;
    // 4 is a mask bit here, the one for kLandscapeLeft, and not an orientation number.
    screen.EnableOrientation(4, true);
    EXPECT_TRUE(screen.IsOrientationEnabled(kLandscapeLeft));
    screen.EnableOrientation(4, false);
    EXPECT_EQ(screen.GetAllowedOrientations(), 0u);
    EXPECT_EQ(screen.reevaluations, 2);
}

TEST(ScreenManager, CursorChangesReapplyVisibilityAndLockFollowsPermission)
{
    RecordingScreenManager screen;
    screen.SetCursorInsideWindow(true);
    EXPECT_TRUE(screen.GetCursorInsideWindow());
    EXPECT_EQ(screen.cursorCalls, (std::vector<bool>{true}));
    screen.SetAllowCursorLock(false);
    EXPECT_FALSE(screen.GetAllowCursorLock());
    EXPECT_FALSE(screen.GetLockCursor());
}

// The spare slots answer their fixed values whatever they are told; an
// orientation past the four has no bit.
TEST(ScreenManager, SpareSlotsKeepTheirDefaults)
{
    RecordingScreenManager screen;
    screen.SetSpareFlagA(false);
    screen.SetSpareFlagB(false);
    EXPECT_TRUE(screen.GetSpareFlagA());
    EXPECT_TRUE(screen.GetSpareFlagB());
    EXPECT_EQ(screen.GetSpareValue(), 0);
    EXPECT_EQ(screen.GetScreenTimeout(), -1);
    EXPECT_EQ(screen.GetLowerResBlitTextureIfAny(), nullptr);
    // 0xF sets four mask bits, while IsOrientationEnabled takes an orientation number: 1 and 4
    // find their bits, 0, 5 and 40 have none. 40 would also shift past a 32-bit mask, which C++
    // leaves undefined.
    screen.EnableOrientation(0xF, true);
    const std::pair<int, bool> cases[] = {{0, false}, {1, true}, {4, true}, {5, false}, {40, false}};
    for (const auto& [orientation, enabled] : cases)
        EXPECT_EQ(screen.IsOrientationEnabled(orientation), enabled) << orientation;
}
