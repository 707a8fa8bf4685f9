/*
 * Checks the launch splash in three layers: the choice of a picture name from device and settings,
 * the controller that holds the view and its rotation, and the drawing into a headless GL surface.
 * The show and hide calls work on shared instances, so a test that shows a splash or an indicator
 * hides it again before it ends. The drawing tests write a picture into a temporary bundle, make a
 * GL context current, draw, and read pixels back. Those pixels are judged by position, so frame
 * size, splash size and scale have to agree.
 */
#include <gtest/gtest.h>

#include <GLES3/gl3.h>

#include <fstream>
#include <memory>
#include <vector>

#include "Application/Shell/Screenshot.h"
#include "Application/Shell/SplashScreen.h"
#include "Platform/GL/GLProcAddress.h"
#include "Platform/GL/GLSurface.h"
#include "tests/Support/ShellTestSupport.h"

namespace SplashScreenTestsFile
{
// Sizes are in points and scale is pixels per point. The other fields keep their defaults, so a
// test that needs an iPad or a system before 7 sets isPad or ios7 on the result.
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
    // Just the two portrait flags are cleared. The last case below then expects the landscape
    // picture even though it asks for kPortrait.
    landscapeOnly.portrait = landscapeOnly.portraitUpsideDown = false;
    SplashScreenDevice pad = Phone(768, 1024, 2);
    pad.isPad = true;
    // Copied after isPad is set, so the two pads differ in scale alone and their names differ just
    // by "@2x".
    SplashScreenDevice pad1x = pad;
    pad1x.scale = 1;
    SplashScreenDevice ios6 = Phone(320, 480, 2);
    ios6.ios7 = false;
    // Rows worth noting: 375x667 gives the "@2x" name at scale 3 as well as at scale 2, and an
    // unknown orientation on the iPad gives the portrait name.
    const struct
    {
        SplashScreenSettings flags;
        SplashScreenDevice device;
        // The rows with false expect names without an orientation word; the rows with true expect
        // "Portrait" or "Landscape" in the name.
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
    // The expected name is also the failure text, since the rows share one check.
    for (const auto& c : cases)
        EXPECT_EQ(LaunchImageName(c.flags, c.device, c.rotates, c.orientation), c.name) << c.name;
}

TEST(SplashScreenTest, ControllerFlagsFollowTheDeviceAndTheStoryboard)
{
    ReportRecorder recorder;
    SplashScreenSettings all;
    // A phone that supports both: the splash stays portrait and never turns.
    SplashScreenController phone;
    // Created while the device is in landscape, to show that the starting orientation does not
    // reach the applied one.
    phone.Create(all, Phone(320, 568, 2), kLandscapeLeft);
    EXPECT_FALSE(phone.Rotates());
    // The mask has one bit for each orientation, at 1 shifted by its number: 2 is portrait and 4
    // is upside down.
    EXPECT_EQ(phone.SupportedInterfaceOrientations(), 2u + 4u);
    EXPECT_EQ(phone.GetAppliedOrientation(), kPortrait);
    phone.RotateStart(kLandscapeRight);
    // The start of a rotation leaves a phone's picture name alone.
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
    // 8 is 1 << 3, the single bit of platform landscape right.
    EXPECT_EQ(board.SupportedInterfaceOrientations(), 8u);
    EXPECT_EQ(board.GetAppliedOrientation(), kLandscapeLeft);
    // Before 8.0 the storyboard is not used.
    SplashScreenController old;
    // Same settings and size as the board above; the ios8 flag is the one difference, so it alone
    // decides whether the storyboard is used.
    old.Create(storyboard, Phone(320, 568, 2, false), kLandscapeLeft);
    EXPECT_FALSE(old.UsesStoryboard());

    // An iPad turns with the device.
    SplashScreenDevice pad = Phone(768, 1024, 2);
    pad.isPad = true;
    SplashScreenController tablet;
    tablet.Create(all, pad, kPortrait);
    EXPECT_TRUE(tablet.Rotates());
    // 30 = 2 + 4 + 8 + 16, which is all four orientations.
    EXPECT_EQ(tablet.SupportedInterfaceOrientations(), 30u);
    tablet.RotateStart(kLandscapeLeft);
    // The name follows at RotateStart already, with no RotateEnd needed.
    EXPECT_EQ(tablet.GetImageName(), "LaunchImage-700-Landscape@2x~ipad");
}

TEST(SplashScreenTest, ShowLooksForThePictureInTheBundleAndHideDropsIt)
{
    ReportRecorder recorder;
    TemporaryFolder bundle;
    // The stream is a temporary, so the file is closed at the end of this statement, before the
    // splash looks for it. Its three bytes are no real PNG: HasImage is expected to be true
    // without the picture being decodable.
    std::ofstream(bundle.Path() + "/LaunchImage-700@2x.png") << "png";
    ShowSplashScreen(SplashScreenSettings(), Phone(320, 480, 2), kPortrait, bundle.Path());
    // An ASSERT, because the next line dereferences the instance.
    ASSERT_NE(SplashScreenController::Instance(), nullptr);
    EXPECT_TRUE(SplashScreenController::Instance()->HasImage());
    HideSplashScreen();
    EXPECT_EQ(SplashScreenController::Instance(), nullptr);
    // A missing picture leaves the view empty.
    ShowSplashScreen(SplashScreenSettings(), Phone(320, 568, 2), kPortrait, bundle.Path());
    // The bundle still holds the 320x480 picture, but this device asks for the 568h name. The
    // picture of another size is not taken in its place.
    EXPECT_FALSE(SplashScreenController::Instance()->HasImage());
    HideSplashScreen();
}

TEST(SplashScreenTest, TheIndicatorIsMadeOnceForAStyleAndCentredOnTheSplash)
{
    ReportRecorder recorder;
    ShowSplashScreen(SplashScreenSettings(), Phone(320, 480, 2), kPortrait, "");
    // A negative style means that no indicator is wanted, even with a splash to put it on.
    ShowActivityIndicator(SplashScreen::Instance(), -1, 2);
    EXPECT_EQ(GetActivityIndicator(), nullptr) << "no style, no indicator";
    ShowActivityIndicator(SplashScreen::Instance(), 1, 2);
    ASSERT_NE(GetActivityIndicator(), nullptr);
    EXPECT_EQ(GetActivityIndicator()->_parent, SplashScreen::Instance());
    EXPECT_EQ(GetActivityIndicator()->contentScaleFactor, 2.0f);
    // Half of the splash's 320 by 480 points, so the centre is in points and not multiplied by the
    // scale of 2.
    EXPECT_EQ(GetActivityIndicator()->centreX, 160.0f);
    EXPECT_EQ(GetActivityIndicator()->centreY, 240.0f);
    EXPECT_TRUE(GetActivityIndicator()->animating);
    ShowActivityIndicator(SplashScreen::Instance(), 2, 2);
    // The second call asked for style 2 but the indicator keeps style 1: a new style takes effect
    // only after HideActivityIndicator.
    EXPECT_EQ(GetActivityIndicator()->style, 1) << "one indicator at most";
    HideActivityIndicator();
    EXPECT_EQ(GetActivityIndicator(), nullptr);
    // The indicator goes before the splash because its _parent points at the splash view.
    HideSplashScreen();
    EXPECT_EQ(SplashScreen::Instance(), nullptr);
}

TEST(SplashScreenTest, DeclaredOrientationsComeFromTheDefaultOrientationOrTheRotationFlags)
{
    const bool all[4] = {true, true, true, true};
    // The third flag stands for the game's landscape right, which is platform landscape left: the
    // second row expects expected[3] to be set and not expected[2].
    const bool portraitAndRight[4] = {true, false, true, false};
    const struct
    {
        // 4 takes the allowed flags over. The other values in the table pick one orientation and
        // ignore the flags: 3 with everything allowed still gives platform landscape right alone.
        int defaultOrientation;
        const bool* allowed;
        // portrait, upside down, platform landscape right, platform landscape left
        bool expected[4];
    } cases[] = {
        {4, all, {true, true, true, true}},
        {4, portraitAndRight, {true, false, false, true}},
        {0, all, {true, false, false, false}},
        {3, all, {false, false, true, false}},
        {2, all, {false, false, false, true}},
    };
    for (const auto& c : cases)
    {
        // The 5 is an arbitrary indicator style that has to come through unchanged whatever the
        // orientation.
        const SplashScreenSettings s = DeclaredSplashScreenSettings(c.defaultOrientation, c.allowed, 5);
        EXPECT_EQ(s.portrait, c.expected[0]) << c.defaultOrientation;
        EXPECT_EQ(s.portraitUpsideDown, c.expected[1]) << c.defaultOrientation;
        EXPECT_EQ(s.landscapeRight, c.expected[2]) << c.defaultOrientation;
        EXPECT_EQ(s.landscapeLeft, c.expected[3]) << c.defaultOrientation;
        EXPECT_EQ(s.activityIndicatorStyle, 5);
    }
    // Nothing declared: nothing supported, no indicator.
    const SplashScreenSettings none = ReadSplashScreenSettings(nullptr);
    EXPECT_FALSE(none.portrait || none.portraitUpsideDown || none.landscapeRight || none.landscapeLeft);
    // The same -1 for which ShowActivityIndicator makes nothing, so a null input leads to a splash
    // without an indicator.
    EXPECT_EQ(none.activityIndicatorStyle, -1);
}

TEST(SplashScreenTest, APhoneSplashTurnsBackToItsFixedOrientationAfterARotation)
{
    ReportRecorder recorder;
    SplashScreenController phone;
    phone.Create(SplashScreenSettings(), Phone(320, 568, 2), kPortrait);
    // A reference to the controller's own view, so the checks after each rotation read the updated
    // state.
    SplashScreen& view = phone.GetView();
    // No resizing with the parent: the phone's view keeps its size and is turned by hand.
    EXPECT_EQ(view.autoresizingMask, 0u);
    EXPECT_EQ(view.GetContentScaleFactor(), 2.0f);
    EXPECT_EQ(view.GetBoundsWidth(), 320.0f);
    EXPECT_EQ(view.GetBoundsHeight(), 568.0f);
    ASSERT_NE(view.GetImageView(), nullptr);
    // The view's picture name carries the extension, unlike the result of GetImageName.
    EXPECT_EQ(view.GetImageView()->name, "LaunchImage-700-568h@2x.png");
    EXPECT_EQ(view.GetImageView()->frameWidth, 320.0f);
    // The interface turns to landscape: the splash is turned back to portrait,
    // its bounds swapped with the turn and kept on a second application.
    phone.RotateStart(kLandscapeLeft);
    phone.RotateEnd();
    EXPECT_EQ(phone.GetAppliedOrientation(), kPortrait);
    // Compared with a tolerance, as the size may carry rounding from the turn.
    EXPECT_NEAR(view.GetBoundsWidth(), 568.0f, 1e-3);
    EXPECT_NEAR(view.GetBoundsHeight(), 320.0f, 1e-3);
    // In a rotation matrix b is the sine of the angle, so -1 is a quarter turn.
    EXPECT_NEAR(view.GetTransform().b, -1.0f, 1e-6);
    // Applying the end of the rotation twice must not swap the bounds back: they stay 568 by 320,
    // and the picture's frame agrees.
    phone.RotateEnd();
    EXPECT_NEAR(view.GetBoundsWidth(), 568.0f, 1e-3);
    EXPECT_NEAR(view.GetImageView()->frameHeight, 320.0f, 1e-3);
    // Before 8.0 the view takes the rotation of the orientation itself.
    SplashScreenController old;
    old.Create(SplashScreenSettings(), Phone(320, 480, 2, false), kLandscapeRight);
    // Here a is the cosine of the angle, so 1 means no turn. The phone was created with
    // kLandscapeRight, yet its fixed orientation is portrait.
    EXPECT_NEAR(old.GetView().GetTransform().a, 1.0f, 1e-6);
    EXPECT_EQ(old.GetView().GetBoundsWidth(), 320.0f);

    // An iPad turns with the device and resizes with it.
    SplashScreenDevice pad = Phone(768, 1024, 2);
    pad.isPad = true;
    SplashScreenController tablet;
    tablet.Create(SplashScreenSettings(), pad, kLandscapeLeft);
    // 18 = 2 + 16, flexible width and flexible height in UIKit's mask.
    EXPECT_EQ(tablet.GetView().autoresizingMask, 18u);
    EXPECT_TRUE(tablet.GetView().autoresizesSubviews);
    EXPECT_EQ(tablet.GetAppliedOrientation(), kLandscapeLeft);
    // Starting in landscape does not swap the bounds at creation; they are still the 768 points of
    // the device.
    EXPECT_EQ(tablet.GetView().GetBoundsWidth(), 768.0f);
    tablet.GetView().FreeSubviews();
    // FreeSubviews must also clear the pointer, or GetImageView would hand out a dead view.
    EXPECT_EQ(tablet.GetView().GetImageView(), nullptr);
}

TEST(SplashScreenTest, TheLaunchPictureIsDrawnOverTheWholeFramebuffer)
{
    ReportRecorder recorder;
    std::string error;
    std::unique_ptr<GLSurface> surface(CreateHeadlessGLSurface(64, 32, 3, error));
    ASSERT_NE(surface, nullptr) << error;
    // GL calls need a current context on this thread, so this comes before any drawing or reading.
    ASSERT_TRUE(surface->MakeCurrent());
    TemporaryFolder bundle;
    // Two pixels: red on the left, blue on the right.
    const uint8_t rgba[8] = {255, 0, 0, 255, 0, 0, 255, 255};
    std::vector<uint8_t> png;
    ASSERT_TRUE(EncodeScreenshotPNG(rgba, 2, 1, png));
    // Binary mode keeps the PNG bytes unchanged on platforms that translate line ends.
    std::ofstream(bundle.Path() + "/LaunchImage-700@2x.png", std::ios::binary).write(reinterpret_cast<const char*>(png.data()),
                                                                                    std::streamsize(png.size()));
    // The file exists under the name the 568-point phone asks for, so the later failure comes from
    // decoding and not from a missing file.
    std::ofstream(bundle.Path() + "/LaunchImage-700-568h@2x.png") << "no picture";
    auto readPixel = [&](int x, int y)
    {
        // decltype takes just the function's type from the header; the pointer that is called
        // comes from GetGLProcAddress.
        auto readPixels = reinterpret_cast<decltype(&glReadPixels)>(GetGLProcAddress("glReadPixels"));
        auto bindFramebuffer = reinterpret_cast<decltype(&glBindFramebuffer)>(GetGLProcAddress("glBindFramebuffer"));
        // Bound here so that the read does not depend on which framebuffer the drawing left bound.
        bindFramebuffer(GL_FRAMEBUFFER, surface->GetDefaultFramebuffer());
        std::vector<uint8_t> pixel(4);
        readPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
        return pixel;
    };

    EXPECT_FALSE(DrawSplashScreen(64, 32, surface->GetDefaultFramebuffer())) << "no splash, nothing drawn";
    ShowSplashScreen(SplashScreenSettings(), Phone(320, 480, 2), kPortrait, bundle.Path());
    // The message is evaluated only when the check fails, so back() is not called on success, when
    // the list may be empty.
    ASSERT_TRUE(DrawSplashScreen(64, 32, surface->GetDefaultFramebuffer())) << recorder.GetMessages().back();
    // Two pixels stretched over 64 meet at x = 32. Columns 2 and 61 lie far from that seam, where
    // filtering could mix the colours.
    EXPECT_EQ(readPixel(2, 16), (std::vector<uint8_t>{255, 0, 0, 255}));
    EXPECT_EQ(readPixel(61, 16), (std::vector<uint8_t>{0, 0, 255, 255}));
    HideSplashScreen();

    // A file that is no picture shows nothing, and says so.
    ShowSplashScreen(SplashScreenSettings(), Phone(320, 568, 2), kPortrait, bundle.Path());
    EXPECT_FALSE(DrawSplashScreen(64, 32, surface->GetDefaultFramebuffer()));
    EXPECT_NE(recorder.GetMessages().back().find("is no PNG picture"), std::string::npos);
    HideSplashScreen();
    // Released while the surface still exists; the unique_ptr destroys it at the end of the test.
    surface->ReleaseCurrent();
}
// Over a dark picture the large white indicator's spokes turn a spoke every
// twelfth of a second: the leading one is white, the one opposite fainter;
// its middle and the corners keep the picture. What the drawing binds and
// switches is put back.
TEST(SplashScreenTest, TheIndicatorSpinsOverThePictureAndLeavesTheContextAsItWas)
{
    ReportRecorder recorder;
    std::string error;
    // 160 by 240 pixels match the 80 by 120 point splash below at scale 2, so points convert to
    // framebuffer pixels by doubling.
    std::unique_ptr<GLSurface> surface(CreateHeadlessGLSurface(160, 240, 3, error));
    ASSERT_NE(surface, nullptr) << error;
    ASSERT_TRUE(surface->MakeCurrent());
    TemporaryFolder bundle;
    // One pixel covers the whole splash, so its red value of 20 marks untouched picture anywhere
    // in the frame.
    const uint8_t dusk[4] = {20, 30, 70, 255};
    std::vector<uint8_t> png;
    ASSERT_TRUE(EncodeScreenshotPNG(dusk, 1, 1, png));
    std::ofstream(bundle.Path() + "/LaunchImage-700@2x.png", std::ios::binary).write(reinterpret_cast<const char*>(png.data()),
                                                                                    std::streamsize(png.size()));
    auto gl = [](const char* name) { return GetGLProcAddress(name); };
    auto readPixels = reinterpret_cast<decltype(&glReadPixels)>(gl("glReadPixels"));
    auto bindFramebuffer = reinterpret_cast<decltype(&glBindFramebuffer)>(gl("glBindFramebuffer"));
    auto getIntegerv = reinterpret_cast<decltype(&glGetIntegerv)>(gl("glGetIntegerv"));
    auto genTextures = reinterpret_cast<decltype(&glGenTextures)>(gl("glGenTextures"));
    auto bindTexture = reinterpret_cast<decltype(&glBindTexture)>(gl("glBindTexture"));
    auto deleteTextures = reinterpret_cast<decltype(&glDeleteTextures)>(gl("glDeleteTextures"));
    auto enable = reinterpret_cast<decltype(&glEnable)>(gl("glEnable"));
    auto disable = reinterpret_cast<decltype(&glDisable)>(gl("glDisable"));
    auto isEnabled = reinterpret_cast<decltype(&glIsEnabled)>(gl("glIsEnabled"));
    auto scissor = reinterpret_cast<decltype(&glScissor)>(gl("glScissor"));
    // Red alone tells the cases apart: 20 is the picture, 255 is opaque white, and a value between
    // is translucent white over the picture.
    auto red = [&](int x, int y)
    {
        bindFramebuffer(GL_FRAMEBUFFER, surface->GetDefaultFramebuffer());
        uint8_t pixel[4] = {};
        readPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        return int(pixel[0]);
    };
    // The picture is drawn again before the indicator, so spokes from an earlier time are covered.
    // The lambda returns void because the ASSERT macros need that.
    auto draw = [&](double seconds)
    {
        ASSERT_TRUE(DrawSplashScreen(160, 240, surface->GetDefaultFramebuffer()));
        ASSERT_TRUE(DrawActivityIndicator(160, 240, surface->GetDefaultFramebuffer(), seconds));
    };

    // A device that draws left a texture bound and a scissor set.
    GLuint deviceTexture = 0;
    genTextures(1, &deviceTexture);
    // A generated texture name is not zero, so the later check can tell a restored binding from
    // one that was merely cleared.
    bindTexture(GL_TEXTURE_2D, deviceTexture);
    enable(GL_SCISSOR_TEST);
    // With this one-pixel scissor still active while drawing, the spokes and the middle of the
    // frame would never be painted. The drawing has to switch it off and then on again.
    scissor(0, 0, 1, 1);
    ShowSplashScreen(SplashScreenSettings(), Phone(80, 120, 2), kPortrait, bundle.Path());
    // The splash is up at this point, so the false result comes from the missing indicator alone.
    EXPECT_FALSE(DrawActivityIndicator(160, 240, surface->GetDefaultFramebuffer(), 0.0)) << "no indicator";
    ShowActivityIndicator(SplashScreen::Instance(), 0, 2);

    // 37 points at 2 pixels a point, centred at (80, 120): the spoke at
    // twelve o'clock is some 26 pixels above the centre, the one at six as
    // far below (GL's rows go up).
    const int twelve = 120 + 26, six = 120 - 26;
    draw(0.0);
    EXPECT_EQ(red(79, twelve), 255);
    // Kept for the comparison half a turn later, when the spoke at twelve must have exactly this
    // shade.
    const int oppositeAtStart = red(79, six);
    EXPECT_GT(oppositeAtStart, 20);
    EXPECT_LT(oppositeAtStart, 255);
    EXPECT_EQ(red(79, 119), 20) << "the middle shows the picture";
    // The indicator reaches 37 pixels from its centre, x from 43 to 117 and y from 83 to 157, so
    // both corner samples lie outside it.
    EXPECT_EQ(red(2, 2), 20);
    EXPECT_EQ(red(157, 237), 20);
    // Half a turn on, the spoke at six leads.
    draw(0.5);
    EXPECT_EQ(red(79, six), 255);
    EXPECT_EQ(red(79, twelve), oppositeAtStart);
    // 0.5 s times 12 steps a second is step 6, opposite the start.
    EXPECT_EQ(ActivityIndicator::LeadingSpoke(0.5), 6);
    // About 1.093 s is step 13, which wraps to 1 after twelve. The extra 0.01 keeps the time clear
    // of the exact step boundary, where rounding could give 0.
    EXPECT_EQ(ActivityIndicator::LeadingSpoke(1.0 + 1.0 / 12.0 + 0.01), 1);

    GLint bound = 0;
    // Read after both draws, so a binding lost in either would show.
    getIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(GLuint(bound), deviceTexture);
    EXPECT_TRUE(isEnabled(GL_SCISSOR_TEST));
    // The test undoes its own GL state once the checks have read it.
    disable(GL_SCISSOR_TEST);
    bindTexture(GL_TEXTURE_2D, 0);
    deleteTextures(1, &deviceTexture);
    HideActivityIndicator();
    HideSplashScreen();
    surface->ReleaseCurrent();
}
} // namespace SplashScreenTestsFile
