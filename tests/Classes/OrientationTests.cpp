/*
 * Checks how orientations are turned, masked and applied to the root view controller.
 * ScreenManagerIPhone holds the requested orientation; RootViewControllers reads it when the root
 * is created and again on CheckOrientationRequest, so a new request has no effect on the
 * controllers until that call. Changes of the root are then watched from outside through the view
 * controller notifications.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Classes/AppNotificationCenter.h"
#include "Classes/Orientation.h"

namespace
{
TEST(Orientation, TurnsBetweenOrientationsFollowTheTable)
{
    // The turn is built from `from` and `to`, then applied to `start`, which may differ from
    // `from`. In the sixth row the quarter turn from portrait to landscape left, applied to upside
    // down portrait, ends in landscape right.
    const struct
    {
        int from, to, start, expected;
    } cases[] = {
        // Half turns swap within portrait and within landscape.
        {kLandscapeLeft, kLandscapeRight, kLandscapeLeft, kLandscapeRight},
        {kPortrait, kPortraitUpsideDown, kPortrait, kPortraitUpsideDown},
        // Quarter turns.
        {kPortrait, kLandscapeLeft, kPortrait, kLandscapeLeft},
        {kPortrait, kLandscapeRight, kPortrait, kLandscapeRight},
        {kLandscapeLeft, kPortrait, kLandscapeLeft, kPortrait},
        {kPortrait, kLandscapeLeft, kPortraitUpsideDown, kLandscapeRight},
        // No turn keeps the orientation.
        {kLandscapeRight, kLandscapeRight, kLandscapeRight, kLandscapeRight},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OrientationAfterTransform(c.start, TransformBetweenOrientations(c.from, c.to)), c.expected)
            << c.from << " -> " << c.to << " from " << c.start;
    // A value outside the four orientations passes through a turn unchanged, whereas
    // ToInterfaceOrientation falls back to portrait.
    EXPECT_EQ(OrientationAfterTransform(9, TransformBetweenOrientations(kPortrait, kLandscapeLeft)), 9);
    EXPECT_EQ(ToInterfaceOrientation(7), kPortrait);
    EXPECT_EQ(ToInterfaceOrientation(kLandscapeRight), kLandscapeRight);
}

TEST(Orientation, ControllersAnswerTheirMasks)
{
    ScreenManagerIPhone screen;
    EXPECT_EQ(RootViewControllers::SupportedOrientations(kPortrait, screen), 2u);
    EXPECT_EQ(RootViewControllers::SupportedOrientations(kPortraitUpsideDown, screen), 4u);
    EXPECT_EQ(RootViewControllers::SupportedOrientations(kLandscapeLeft, screen), 8u);
    EXPECT_EQ(RootViewControllers::SupportedOrientations(kLandscapeRight, screen), 16u);
    screen.RequestOrientation(kAutoRotation);
    // The enabled set is numbered one bit lower than the mask: its bits 2 and 3 come back as 8 and
    // 16, which are bits 3 and 4.
    screen.SetEnabledOrientations(0b1100);
    EXPECT_EQ(RootViewControllers::SupportedOrientations(RootViewControllers::kAutorotating, screen), 8u | 16u);
}

TEST(Orientation, TheRootControllerFollowsTheRequestAndControllersAreMadeOnce)
{
    ScreenManagerIPhone screen;
    screen.RequestOrientation(kAutoRotation);
    // The surface gets its orientation before the root is created, because under autorotation the
    // request itself names no orientation to start from.
    screen.UpdateSurface(1136, 640, kLandscapeLeft);
    RootViewControllers controllers;
    controllers.CreateRootViewController(screen);
    EXPECT_EQ(controllers.GetRootController(), RootViewControllers::kAutorotating);
    EXPECT_EQ(controllers.GetCurrentOrientation(), kLandscapeLeft);
    // The first rotation sets the content orientation directly.
    EXPECT_EQ(controllers.GetContentOrientation(), kLandscapeLeft);

    // A fixed request for the current orientation still leaves autorotation.
    screen.RequestOrientation(kLandscapeLeft);
    controllers.CheckOrientationRequest(screen);
    EXPECT_EQ(controllers.GetRootController(), kLandscapeLeft);
    screen.RequestOrientation(kLandscapeRight);
    controllers.CheckOrientationRequest(screen);
    EXPECT_EQ(controllers.GetRootController(), kLandscapeRight);
    EXPECT_EQ(controllers.GetContentOrientation(), kLandscapeRight);
    screen.RequestOrientation(kAutoRotation);
    controllers.CheckOrientationRequest(screen);
    screen.RequestOrientation(kLandscapeLeft);
    controllers.CheckOrientationRequest(screen);
    EXPECT_EQ(controllers.GetRootController(), kLandscapeLeft);
    // The root went through autorotating, landscape left, landscape right, autorotating and
    // landscape left. The last two were taken from the controllers already made, hence three and
    // not five.
    EXPECT_EQ(controllers.GetCreatedCount(), 3);
}
TEST(OrientationDeathTest, TheViewIsGivenOnlyOneOfTheFourOrientations)
{
    // The threadsafe style runs the test anew in a child process instead of only forking.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case
    {
        int orientation;
        const char* message;
    };
    // The pattern is matched with its case, and 0 is reported with a capital B, unlike 5 and -1.
    const Case cases[] = {{0, "Bad UIInterfaceOrientation provided"}, {5, "bad UIInterfaceOrientation provided"},
                          {-1, "bad UIInterfaceOrientation provided"}};
    for (const Case& c : cases)
    {
        RootViewControllers controllers;
        // A valid orientation must go through first, so that the death can come only from the bad
        // one.
        controllers.OrientInterface(kPortrait);
        EXPECT_DEATH(controllers.OrientInterface(c.orientation), c.message) << c.orientation;
    }
}
TEST(Orientation, TheRootControllersViewsAppearAndDisappearForObservers)
{
    std::vector<std::string> log;
    ViewControllerObserver observer;
    observer.viewWillAppear = [&](const AppNotification& n) { log.push_back(n.name); };
    observer.viewDidAppear = [&](const AppNotification& n) { log.push_back(n.name); };
    observer.viewWillDisappear = [&](const AppNotification& n) { log.push_back(n.name); };
    observer.viewDidDisappear = [&](const AppNotification& n) { log.push_back(n.name); };
    // The handlers write to the local `log`, so the observer has to be unsubscribed before this
    // test returns.
    SubscribeViewControllerNotifications(observer);

    ScreenManagerIPhone screen;
    screen.RequestOrientation(kLandscapeLeft);
    RootViewControllers controllers;
    controllers.CreateRootViewController(screen);
    // There is no earlier root at creation, so nothing disappears.
    EXPECT_EQ(log, (std::vector<std::string>{kVelkoViewWillAppear, kVelkoViewDidAppear}));
    log.clear();
    // The same orientation again changes no view.
    controllers.CheckOrientationRequest(screen);
    EXPECT_TRUE(log.empty());
    screen.RequestOrientation(kPortrait);
    controllers.CheckOrientationRequest(screen);
    // The two views overlap: the new one is announced before the old one has gone.
    EXPECT_EQ(log, (std::vector<std::string>{kVelkoViewWillDisappear, kVelkoViewWillAppear, kVelkoViewDidDisappear, kVelkoViewDidAppear}));

    UnsubscribeViewControllerNotifications(observer);
    log.clear();
    screen.RequestOrientation(kLandscapeRight);
    controllers.CheckOrientationRequest(screen);
    EXPECT_TRUE(log.empty());
}
} // namespace
