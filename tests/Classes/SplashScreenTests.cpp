/*
 * Checks the choice of a launch image, the splash screen controller and the activity indicator.
 * Names and controller flags are computed from a described device, so no real screen is needed.
 * ShowSplashScreen and ShowActivityIndicator set up one shared object apiece, which the matching
 * Hide call removes; a test that shows one must hide it again, or the next test would start with
 * it.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "Classes/SplashScreen.h"
#include "tests/Support/ShellTestSupport.h"

namespace SplashScreenTestsFile
{
// Sizes are in points, with the pixel scale apart. Fields not set here keep the defaults of
// SplashScreenDevice, and callers change them afterwards, as with isPad.
SplashScreenDevice Phone(float width, float height, float scale, bool ios8 = true)
{
    SplashScreenDevice device;
    device.boundsWidth = width;
    device.boundsHeight = height;
    device.scale = scale;
    device.ios8 = ios8;
    return device;
}

TEST(SplashScreenTest, LaunchImageNamesFollowSizeScaleOrientationAndSystem)
{
    SplashScreenSettings all;
    SplashScreenSettings landscapeOnly;
    // With both portrait flags off, only the landscape ones are left at their defaults.
    landscapeOnly.portrait = landscapeOnly.portraitUpsideDown = false;
    SplashScreenDevice pad = Phone(768, 1024, 2);
    pad.isPad = true;
    SplashScreenDevice pad1x = pad;
    pad1x.scale = 1;
    SplashScreenDevice ios6 = Phone(320, 480, 2);
    ios6.ios7 = false;
    // A 667 point phone gets the @2x name even at scale 3; among these rows only the 736 point
    // phone gets @3x. An unknown orientation counts as portrait, and the landscape-only settings
    // override a device held in portrait.
    const struct
    {
        SplashScreenSettings flags;
        SplashScreenDevice device;
        bool rotates;
        int orientation;
        const char* name;
    } cases[] = {
        {all, Phone(375, 667, 3), false, kPortrait, "LaunchImage-800-667h@2x"},
        {all, Phone(375, 667, 2), false, kPortrait, "LaunchImage-800-667h@2x"},
        {all, Phone(320, 568, 2), false, kPortrait, "LaunchImage-700-568h@2x"},
        {all, Phone(320, 480, 2), false, kPortrait, "LaunchImage-700@2x"},
        {all, Phone(320, 480, 1), false, kPortrait, "LaunchImage-700"},
        {all, ios6, false, kPortrait, "LaunchImage@2x"},
        {all, Phone(414, 736, 3), true, kPortrait, "LaunchImage-800-Portrait-736h@3x"},
        {all, Phone(414, 736, 3), true, kLandscapeLeft, "LaunchImage-800-Landscape-736h@3x"},
        {all, pad, true, kPortrait, "LaunchImage-700-Portrait@2x~ipad"},
        {all, pad, true, kLandscapeRight, "LaunchImage-700-Landscape@2x~ipad"},
        {all, pad, true, kScreenOrientationUnknown, "LaunchImage-700-Portrait@2x~ipad"},
        {all, pad1x, true, kPortrait, "LaunchImage-700-Portrait~ipad"},
        {landscapeOnly, pad, true, kPortrait, "LaunchImage-700-Landscape@2x~ipad"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LaunchImageName(c.flags, c.device, c.rotates, c.orientation), c.name) << c.name;
}

TEST(SplashScreenTest, ControllerFlagsFollowTheDeviceAndTheStoryboard)
{
    ReportRecorder recorder;
    SplashScreenSettings all;
    // A phone that supports both: the splash stays portrait and never turns.
    SplashScreenController phone;
    // The device is held in landscape left, yet portrait is applied. The mask 2 + 4 stands for the
    // two portrait orientations.
    phone.Create(all, Phone(320, 568, 2), kLandscapeLeft);
    EXPECT_FALSE(phone.Rotates());
    EXPECT_EQ(phone.SupportedInterfaceOrientations(), 2u + 4u);
    EXPECT_EQ(phone.GetAppliedOrientation(), kPortrait);
    // Since this controller does not rotate, the call must leave the image name as it was.
    phone.RotateStart(kLandscapeRight);
    EXPECT_EQ(phone.GetImageName(), "LaunchImage-700-568h@2x");

    // A landscape-only storyboard on a phone: only platform landscape right
    // stays, and the view is set to landscape left.
    SplashScreenSettings storyboard;
    storyboard.portrait = storyboard.portraitUpsideDown = false;
    storyboard.launchStoryboardName = "LaunchScreen";
    SplashScreenController board;
    board.Create(storyboard, Phone(320, 568, 2), kLandscapeLeft);
    EXPECT_TRUE(board.UsesStoryboard());
    EXPECT_TRUE(board.LandscapeOnlyStoryboard());
    EXPECT_TRUE(board.HasStoryboardView());
    EXPECT_EQ(board.SupportedInterfaceOrientations(), 8u);
    EXPECT_EQ(board.GetAppliedOrientation(), kLandscapeLeft);
    // Before 8.0 the storyboard is not used.
    SplashScreenController old;
    // The last argument of Phone clears ios8; the settings are the same as for `board`, so the
    // system alone makes the difference.
    old.Create(storyboard, Phone(320, 568, 2, false), kLandscapeLeft);
    EXPECT_FALSE(old.UsesStoryboard());

    // An iPad turns with the device.
    SplashScreenDevice pad = Phone(768, 1024, 2);
    pad.isPad = true;
    SplashScreenController tablet;
    tablet.Create(all, pad, kPortrait);
    EXPECT_TRUE(tablet.Rotates());
    // 30 is 2 + 4 + 8 + 16, so the four orientations are open.
    EXPECT_EQ(tablet.SupportedInterfaceOrientations(), 30u);
    tablet.RotateStart(kLandscapeLeft);
    EXPECT_EQ(tablet.GetImageName(), "LaunchImage-700-Landscape@2x~ipad");
}

TEST(SplashScreenTest, ShowLooksForThePictureInTheBundleAndHideDropsIt)
{
    ReportRecorder recorder;
    TemporaryFolder bundle;
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // splash screen looks for it. Its name has to be the one worked out for a 320 by 480 phone at
    // scale 2.
    std::ofstream(bundle.Path() + "/LaunchImage-700@2x.png") << "png";
    ShowSplashScreen(SplashScreenSettings(), Phone(320, 480, 2), kPortrait, bundle.Path());
    ASSERT_NE(GetSplashScreenController(), nullptr);
    EXPECT_TRUE(GetSplashScreenController()->HasImage());
    HideSplashScreen();
    EXPECT_EQ(GetSplashScreenController(), nullptr);
    // A missing picture leaves the view empty.
    ShowSplashScreen(SplashScreenSettings(), Phone(320, 568, 2), kPortrait, bundle.Path());
    EXPECT_FALSE(GetSplashScreenController()->HasImage());
    HideSplashScreen();
}

TEST(SplashScreenTest, TheIndicatorIsMadeOnceForAStyleAndCentred)
{
    // A style of -1 means that no indicator is wanted.
    ShowActivityIndicator(320, 480, -1, 2);
    EXPECT_EQ(GetActivityIndicator(), nullptr) << "no style, no indicator";
    ShowActivityIndicator(320, 480, 1, 2);
    ASSERT_NE(GetActivityIndicator(), nullptr);
    // The centre is half of the given size, 320 / 2 and 240 = 480 / 2; the last argument does not
    // scale it.
    EXPECT_EQ(GetActivityIndicator()->centreX, 160.0f);
    EXPECT_EQ(GetActivityIndicator()->centreY, 240.0f);
    EXPECT_TRUE(GetActivityIndicator()->animating);
    // The indicator on show wins: neither the new size nor the new style replaces it until it has
    // been hidden.
    ShowActivityIndicator(100, 100, 2, 2);
    EXPECT_EQ(GetActivityIndicator()->style, 1) << "one indicator at most";
    HideActivityIndicator();
    EXPECT_EQ(GetActivityIndicator(), nullptr);
}
} // namespace SplashScreenTestsFile
