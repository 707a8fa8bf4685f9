/*
 * Checks how the shell turns its interface: the turn between two orientations becomes a transform,
 * and applying that transform to an orientation gives the next one. The controller tests put a
 * request into a ScreenManagerIPhone, make the root controller from it and call
 * CheckOrientationRequest after each later request. Results are read back from the root
 * controller, the view and the notifications. The observers write to a local log by reference, so
 * they are unsubscribed before that log goes. The size transition test works on the shared screen
 * manager and puts a fresh one back after each case.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Application/Shell/AppNotificationCenter.h"
#include "Application/Shell/Orientation.h"
#include "Application/Shell/ShellApplication.h"

namespace
{
TEST(Orientation, TurnsBetweenOrientationsFollowTheTable)
{
    const struct
    {
        // The transform is built from the first two and applied to start, which need not equal
        // from. The quarter turn from portrait to landscape left, applied to upside down, ends at
        // landscape right.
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
    // A value that is no orientation passes through a quarter turn unchanged, while
    // ToInterfaceOrientation replaces one with portrait.
    EXPECT_EQ(OrientationAfterTransform(9, TransformBetweenOrientations(kPortrait, kLandscapeLeft)), 9);
    EXPECT_EQ(ToInterfaceOrientation(7), kPortrait);
    EXPECT_EQ(ToInterfaceOrientation(kLandscapeRight), kLandscapeRight);
}

TEST(Orientation, ControllersAnswerTheirMasks)
{
    ScreenManagerIPhone screen;
    // A fixed controller answers a single bit whatever the screen allows, so answers can be joined
    // with a bitwise or.
    EXPECT_EQ(RootViewControllers::SupportedOrientations(kPortrait, screen), 2u);
    EXPECT_EQ(RootViewControllers::SupportedOrientations(kPortraitUpsideDown, screen), 4u);
    EXPECT_EQ(RootViewControllers::SupportedOrientations(kLandscapeLeft, screen), 8u);
    EXPECT_EQ(RootViewControllers::SupportedOrientations(kLandscapeRight, screen), 16u);
    screen.RequestOrientation(kAutoRotation);
    // The enabled mask sits one bit lower than the controllers' answer: 0b1100 is 12, and the
    // answer 8 | 16 is 24.
    screen.SetEnabledOrientations(0b1100);
    EXPECT_EQ(RootViewControllers::SupportedOrientations(RootViewControllers::kAutorotating, screen), 8u | 16u);
}

TEST(Orientation, TheRootControllerFollowsTheRequestAndControllersAreMadeOnce)
{
    ScreenManagerIPhone screen;
    screen.RequestOrientation(kAutoRotation);
    // An automatic request names no orientation, so the surface has to supply the one the
    // controller starts with.
    screen.UpdateSurface(1136, 640, kLandscapeLeft);
    RootViewControllers controllers;
    ShellGameView view;
    // The view is attached before the root controller is made, because making it already sets the
    // view's content orientation.
    controllers.SetGameView(&view);
    controllers.CreateRootViewController(screen);
    EXPECT_EQ(controllers.GetRootController(), RootViewControllers::kAutorotating);
    EXPECT_EQ(controllers.GetCurrentOrientation(), kLandscapeLeft);
    // The first rotation sets the content orientation directly.
    EXPECT_EQ(view.GetContentOrientation(), kLandscapeLeft);

    // A fixed request for the current orientation still leaves autorotation.
    screen.RequestOrientation(kLandscapeLeft);
    // The orientation is landscape left before and after this call, so comparing orientations
    // alone would miss the change of controller.
    controllers.CheckOrientationRequest(screen);
    EXPECT_EQ(controllers.GetRootController(), kLandscapeLeft);
    screen.RequestOrientation(kLandscapeRight);
    controllers.CheckOrientationRequest(screen);
    EXPECT_EQ(controllers.GetRootController(), kLandscapeRight);
    EXPECT_EQ(view.GetContentOrientation(), kLandscapeRight);
    screen.RequestOrientation(kAutoRotation);
    controllers.CheckOrientationRequest(screen);
    screen.RequestOrientation(kLandscapeLeft);
    controllers.CheckOrientationRequest(screen);
    EXPECT_EQ(controllers.GetRootController(), kLandscapeLeft);
    // Five selections were made: autorotating, left, right, autorotating, left. The last two reuse
    // controllers, which leaves three created.
    EXPECT_EQ(controllers.GetCreatedCount(), 3);
    GetScreenManager() = ScreenManagerIPhone();
}
// Every root controller answers a size transition only toward an orientation
// it supports; then observers hear the turn around the view's new layout.
TEST(Orientation, ASizeTransitionTurnsOnlyTowardASupportedOrientation)
{
    const AffineTransform none;
    const AffineTransform quarter = TransformBetweenOrientations(kPortrait, kLandscapeLeft);
    const struct
    {
        int requested;
        unsigned enabled;
        // A reference to one of the two transforms above, which therefore have to outlive the
        // table.
        const AffineTransform& turn;
        bool turns;
        int content;
    } cases[] = {
        // A fixed controller keeps its one orientation: a resize of the same
        // shape is a transition, a quarter turn is not.
        {kLandscapeLeft, 0xF, none, true, kLandscapeLeft},
        {kLandscapeLeft, 0xF, quarter, false, kLandscapeLeft},
        // The autorotating one reaches what the screen allows: a quarter
        // turn from landscape left is upside down.
        {kAutoRotation, 0xF, quarter, true, kPortraitUpsideDown},
        {kAutoRotation, 0b1100, quarter, false, kLandscapeLeft},
    };
    for (const auto& c : cases)
    {
        std::vector<std::string> log;
        ViewControllerObserver observer;
        observer.interfaceWillChangeOrientation = [&](const AppNotification& n) { log.push_back(n.name); };
        observer.interfaceDidChangeOrientation = [&](const AppNotification& n) { log.push_back(n.name); };
        ScreenManagerIPhone& screen = GetScreenManager();
        ShellGameView view;
        // The starting layout gives a refused transition a known width of 1136 to leave untouched.
        view.LayoutSubviews(1136, 640);
        screen.RequestOrientation(c.requested);
        screen.SetEnabledOrientations(c.enabled);
        RootViewControllers controllers;
        controllers.SetGameView(&view);
        controllers.CreateRootViewController(screen);
        // Subscribed after the root controller is made, so the log can hold only what the
        // transition sends.
        SubscribeViewControllerNotifications(observer);
        // A quarter turn has a nonzero b and the default transform does not, so this tells the two
        // apart and swaps the sides: 1136 by 640 becomes 640 by 1136.
        const bool quarterTurn = c.turn.b != 0.0f;
        const float width = quarterTurn ? 640.0f : 1136.0f, height = quarterTurn ? 1136.0f : 640.0f;
        EXPECT_EQ(controllers.ViewWillTransitionToSize(width, height, c.turn, screen), c.turns) << c.requested << " " << c.enabled;
        EXPECT_EQ(log, c.turns ? (std::vector<std::string>{kVelkoInterfaceWillChangeOrientation, kVelkoInterfaceDidChangeOrientation})
                               : std::vector<std::string>())
            << c.requested << " " << c.enabled;
        EXPECT_EQ(view.GetContentOrientation(), c.content) << c.requested << " " << c.enabled;
        // The view was laid out at the new size only by a transition.
        EXPECT_EQ(view.GetWidth(), c.turns ? width : 1136.0f);
        // Checked for refused turns as well: either way, view animations have to be on afterwards.
        EXPECT_TRUE(AreViewAnimationsEnabled());
        UnsubscribeViewControllerNotifications(observer);
        GetScreenManager() = ScreenManagerIPhone();
    }
}
TEST(OrientationDeathTest, TheViewIsGivenOnlyOneOfTheFourOrientations)
{
    // In this style the child process runs the test again from its start, instead of carrying on
    // from a fork of a process that may have threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case
    {
        int orientation;
        // Matched as a case-sensitive pattern, so zero has to fail with a different message from 5
        // and -1, which lie outside the range.
        const char* message;
    };
    const Case cases[] = {{0, "Bad UIInterfaceOrientation provided"}, {5, "bad UIInterfaceOrientation provided"},
                          {-1, "bad UIInterfaceOrientation provided"}};
    for (const Case& c : cases)
    {
        RootViewControllers controllers;
        // A valid orientation goes first and has to pass, so the death can only come from the
        // second call.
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
    SubscribeViewControllerNotifications(observer);

    ScreenManagerIPhone screen;
    screen.RequestOrientation(kLandscapeLeft);
    RootViewControllers controllers;
    controllers.CreateRootViewController(screen);
    // There was no earlier controller, so nothing disappears on the first creation.
    EXPECT_EQ(log, (std::vector<std::string>{kVelkoViewWillAppear, kVelkoViewDidAppear}));
    log.clear();
    // The same orientation again changes no view.
    controllers.CheckOrientationRequest(screen);
    EXPECT_TRUE(log.empty());
    screen.RequestOrientation(kPortrait);
    controllers.CheckOrientationRequest(screen);
    // The two controllers' calls interleave: both "will" notifications come before either "did",
    // and the old view comes first in each pair.
    EXPECT_EQ(log, (std::vector<std::string>{kVelkoViewWillDisappear, kVelkoViewWillAppear, kVelkoViewDidDisappear, kVelkoViewDidAppear}));

    UnsubscribeViewControllerNotifications(observer);
    log.clear();
    // This is a real change, from portrait to landscape right, so an empty log proves that the
    // observer is gone and not that nothing happened.
    screen.RequestOrientation(kLandscapeRight);
    controllers.CheckOrientationRequest(screen);
    EXPECT_TRUE(log.empty());
}
} // namespace
