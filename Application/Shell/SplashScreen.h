#pragma once

#include <memory>
#include <string>

#include "Application/Shell/Orientation.h"

// The launch picture that covers the window while the engine starts, and the
// activity indicator spinning over it. Both are made when the user interface
// is made and removed when the game view is shown. Main thread.

// What the application declares about its launch: the supported interface
// orientations, the launch storyboard's name and the indicator style (-1:
// none).
struct SplashScreenSettings
{
    bool portrait = true;
    bool portraitUpsideDown = true;
    bool landscapeRight = true;
    bool landscapeLeft = true;
    std::string launchStoryboardName;
    int activityIndicatorStyle = -1;
};

class PlayerSettings;
// What the application declares, from its player settings: the orientations
// a fixed default orientation or the auto-rotation flags allow (the
// platform's landscape right is the engine's landscape left), and the
// indicator style. Without settings nothing is declared: no orientation is
// supported and there is no indicator.
SplashScreenSettings ReadSplashScreenSettings(const PlayerSettings* settings);
// The same from the values: the default orientation and the auto-rotation
// flags in the player settings' codes (0 portrait, 1 upside down, 2
// landscape right, 3 landscape left, 4 auto-rotation).
SplashScreenSettings DeclaredSplashScreenSettings(int defaultOrientation, const bool autorotationAllowed[4], int indicatorStyle);

// The screen the splash covers: an iPad or a phone, the main screen's bounds
// in points, its scale, and whether the system is 7.0 / 8.0 or later.
struct SplashScreenDevice
{
    bool isPad = false;
    float boundsWidth = 0.0f;
    float boundsHeight = 0.0f;
    float scale = 1.0f;
    bool ios7 = true;
    bool ios8 = true;
};

// A subview of the splash: the launch image's view or the storyboard's.
struct SplashSubview
{
    // The picture's file name (or the storyboard's name) and whether it was
    // found; a missing picture leaves the view empty.
    std::string name;
    bool hasContent = false;
    // The picture's file when it was found.
    std::string path;
    float frameWidth = 0.0f;
    float frameHeight = 0.0f;
};

// The view over the window: the main screen's bounds and scale, the
// transform the orientations apply, and at most one of its two subviews.
class SplashScreen
{
public:
    enum
    {
        // Flexible width and height.
        kAutoresizeFlexibleSize = 18
    };

    // The current splash (null when hidden).
    static SplashScreen* Instance();

    void Init(float width, float height, float scale);
    // The storyboard view, else the image view, gets the bounds as frame.
    void LayoutSubviews();
    void FreeSubviews();
    // Sets the image view's picture, making the view on first use; an
    // empty path: the picture was not found.
    void SetImage(const std::string& name, const std::string& path);
    // Loads the storyboard's view on first use.
    void LoadStoryboardView(const std::string& name);
    void SetTransformAndBounds(const AffineTransform& transform, float width, float height);

    float GetBoundsWidth() const { return m_BoundsWidth; }
    float GetBoundsHeight() const { return m_BoundsHeight; }
    float GetContentScaleFactor() const { return m_ContentScaleFactor; }
    const AffineTransform& GetTransform() const { return m_Transform; }
    unsigned autoresizingMask = 0;
    bool autoresizesSubviews = false;
    const SplashSubview* GetImageView() const { return m_ImageView.get(); }
    const SplashSubview* GetXibView() const { return m_XibView.get(); }

private:
    std::unique_ptr<SplashSubview> m_ImageView;
    std::unique_ptr<SplashSubview> m_XibView;
    float m_BoundsWidth = 0.0f;
    float m_BoundsHeight = 0.0f;
    float m_ContentScaleFactor = 1.0f;
    AffineTransform m_Transform;
};

class SplashScreenController
{
public:
    // Reads the flags and makes the view: the launch picture of the
    // controller's interface orientation, then the fixed orientation.
    void Create(const SplashScreenSettings& settings, const SplashScreenDevice& device, int interfaceOrientation);
    // The current controller (null when hidden).
    static SplashScreenController* Instance();

    bool ShouldAutorotate() const { return true; }
    SplashScreen& GetView() { return m_View; }
    // 2, 4, 8 and 16 for portrait, upside down, platform landscape right and
    // left, as Create left the flags.
    unsigned SupportedInterfaceOrientations() const;

    // Loads the picture for the engine orientation: the storyboard view, or
    // the launch image of the device's size, scale and orientation.
    void UpdateOrientation(int orientation);
    void RotateStart(int to);
    void RotateEnd();
    // The size transition's handler (iOS 8 on).
    void SizeTransition(int currentOrientation, const AffineTransform& targetTransform);

    bool Rotates() const { return m_Rotates; }
    bool UsesStoryboard() const { return m_UsesStoryboard; }
    bool LandscapeOnlyStoryboard() const { return m_LandscapeOnlyStoryboard; }
    const SplashScreenSettings& GetSettings() const { return m_Settings; }
    // The orientation last applied to the view, and the controller's
    // interface orientation.
    int GetAppliedOrientation() const { return m_AppliedOrientation; }
    int GetInterfaceOrientation() const { return m_InterfaceOrientation; }
    // The image the splash shows ("" before one was asked for) and whether
    // its file was found; the storyboard's view once it is loaded.
    const std::string& GetImageName() const { return m_ImageName; }
    bool HasImage() const { return m_View.GetImageView() != nullptr && m_View.GetImageView()->hasContent; }
    bool HasStoryboardView() const { return m_View.GetXibView() != nullptr; }

private:
    int FixedOrientation() const { return m_LandscapeOnlyStoryboard ? kLandscapeLeft : kPortrait; }
    // The view's transform from the interface orientation to `orientation`
    // (before 8.0 the orientation's rotation), its bounds turned with it.
    void ApplyOrientation(int orientation);

    SplashScreenSettings m_Settings;
    SplashScreenDevice m_Device;
    bool m_Rotates = false;
    bool m_UsesStoryboard = false;
    bool m_LandscapeOnlyStoryboard = false;
    int m_AppliedOrientation = kScreenOrientationUnknown;
    int m_InterfaceOrientation = kPortrait;
    std::string m_ImageName;
    SplashScreen m_View;
};

// The launch image's name (without ".png") for an engine orientation.
std::string LaunchImageName(const SplashScreenSettings& flags, const SplashScreenDevice& device, bool rotates, int orientation);

// Show splash: makes the controller and its view; the file of the chosen
// launch image is looked for in `bundleFolder`. Hide splash drops both.
void ShowSplashScreen(const SplashScreenSettings& settings, const SplashScreenDevice& device, int interfaceOrientation,
                      const std::string& bundleFolder);
void HideSplashScreen();

// In a window: draws the splash's picture, stretched over `framebuffer` (the
// current GL context's default one) of the given size in pixels, as its view
// fills the window. False (nothing drawn) without a picture, or when the
// file is no PNG or the context cannot blit (the reason is logged).
bool DrawSplashScreen(int pixelWidth, int pixelHeight, unsigned framebuffer);

// In a window, over the splash's picture drawn by DrawSplashScreen: the
// spinning indicator at its centre as it stands `seconds` after it started,
// twelve spokes with the leading one whole and those behind it fading.
// False (nothing drawn) without an indicator, or when the context cannot
// blit.
bool DrawActivityIndicator(int pixelWidth, int pixelHeight, unsigned framebuffer, double seconds);

// One indicator at most, centred on its parent (the splash view): made and
// started when none exists and the style is 0 or more. Style 0 is large and
// white, 1 white, 2 gray.
struct ActivityIndicator
{
    static constexpr int kSpokes = 12;
    static constexpr double kTurnsPerSecond = 1.0;
    // The spoke that leads `seconds` after the start: a turn a second.
    static int LeadingSpoke(double seconds);

    int style = 0;
    float contentScaleFactor = 1.0f;
    const SplashScreen* _parent = nullptr;
    float centreX = 0.0f;
    float centreY = 0.0f;
    bool animating = false;

    // Keeps the parent and starts animating.
    void Show(const SplashScreen* parent);
    // Centres the indicator at half the parent's bounds.
    void LayoutSubviews();
};
void ShowActivityIndicator(const SplashScreen* parent, int style, float screenScale);
void HideActivityIndicator();
const ActivityIndicator* GetActivityIndicator();
