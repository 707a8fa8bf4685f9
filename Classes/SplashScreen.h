#pragma once

#include <string>

#include "Classes/Orientation.h"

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

class SplashScreenController
{
public:
    // Reads the flags and makes the view: the launch picture of the
    // controller's interface orientation, then the fixed orientation.
    void Create(const SplashScreenSettings& settings, const SplashScreenDevice& device, int interfaceOrientation);

    bool ShouldAutorotate() const { return true; }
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
    // The orientation last applied to the view.
    int GetAppliedOrientation() const { return m_AppliedOrientation; }
    // The image the splash shows ("" before one was asked for) and whether
    // its file was found; the storyboard's view once it is loaded.
    const std::string& GetImageName() const { return m_ImageName; }
    bool HasImage() const { return m_HasImage; }
    bool HasStoryboardView() const { return m_HasStoryboardView; }

private:
    int FixedOrientation() const { return m_LandscapeOnlyStoryboard ? kLandscapeLeft : kPortrait; }

    SplashScreenSettings m_Settings;
    SplashScreenDevice m_Device;
    bool m_Rotates = false;
    bool m_UsesStoryboard = false;
    bool m_LandscapeOnlyStoryboard = false;
    int m_AppliedOrientation = kScreenOrientationUnknown;
    std::string m_ImageName;
    bool m_HasImage = false;
    bool m_HasStoryboardView = false;
};

// The launch image's name (without ".png") for an engine orientation.
std::string LaunchImageName(const SplashScreenSettings& flags, const SplashScreenDevice& device, bool rotates, int orientation);

// Show splash: makes the controller and its view; the file of the chosen
// launch image is looked for in `bundleFolder`. Hide splash drops both.
void ShowSplashScreen(const SplashScreenSettings& settings, const SplashScreenDevice& device, int interfaceOrientation,
                      const std::string& bundleFolder);
void HideSplashScreen();
SplashScreenController* GetSplashScreenController();

// One indicator at most, centred on its parent: made and started when none
// exists and the style is 0 or more.
struct ActivityIndicator
{
    int style = 0;
    float scale = 1.0f;
    float centreX = 0.0f;
    float centreY = 0.0f;
    bool animating = false;
};
void ShowActivityIndicator(float parentWidth, float parentHeight, int style, float screenScale);
void HideActivityIndicator();
const ActivityIndicator* GetActivityIndicator();
