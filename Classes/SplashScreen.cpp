#include "Classes/SplashScreen.h"

#include <algorithm>
#include <memory>
#include <sys/stat.h>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Strings/PathUtilities.h"

namespace
{
std::unique_ptr<SplashScreenController> s_SplashController;
std::string s_SplashBundleFolder;
std::unique_ptr<ActivityIndicator> s_ActivityIndicator;

bool HasScreenDimension(const SplashScreenDevice& device, float points)
{
    return device.boundsWidth == points || device.boundsHeight == points;
}

bool IsSplashImageFile(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}
} // namespace

std::string LaunchImageName(const SplashScreenSettings& flags, const SplashScreenDevice& device, bool rotates, int orientation)
{
    std::string orientationSuffix;
    if (rotates)
    {
        const bool anyPortrait = flags.portrait || flags.portraitUpsideDown;
        const bool anyLandscape = flags.landscapeLeft || flags.landscapeRight;
        const bool portraitTurn = orientation == kPortrait || orientation == kPortraitUpsideDown ||
                                  (orientation != kLandscapeLeft && orientation != kLandscapeRight) || !anyLandscape;
        orientationSuffix = anyPortrait && portraitTurn ? "-Portrait" : "-Landscape";
    }
    std::string version = device.ios7 ? "-700" : "";
    if (device.isPad)
    {
        const float scale = std::min(device.scale, 2.0f);
        return "LaunchImage" + version + orientationSuffix + (scale <= 1.0f ? "" : "@2x") + "~ipad";
    }
    const float scale = std::min(device.scale, 3.0f);
    std::string scaleSuffix = scale <= 1.0f ? "" : scale <= 2.0f ? "@2x" : "@3x";
    std::string size;
    if (HasScreenDimension(device, 568.0f))
        size = "-568h";
    else if (HasScreenDimension(device, 667.0f))
    {
        size = "-667h";
        version = "-800";
        // Display zoom: a 667-point screen at scale 3 has the @2x picture.
        if (device.scale > 2.0f)
            scaleSuffix = "@2x";
    }
    else if (HasScreenDimension(device, 736.0f))
    {
        size = "-736h";
        version = "-800";
    }
    return "LaunchImage" + version + orientationSuffix + size + scaleSuffix;
}

void SplashScreenController::Create(const SplashScreenSettings& settings, const SplashScreenDevice& device, int interfaceOrientation)
{
    m_Settings = settings;
    m_Device = device;
    m_Rotates = device.isPad || HasScreenDimension(device, 736.0f);
    m_UsesStoryboard = device.ios8 && settings.launchStoryboardName == "LaunchScreen" && !device.isPad;
    m_LandscapeOnlyStoryboard = m_UsesStoryboard && !settings.portrait && !settings.portraitUpsideDown;
    if (!m_Rotates && (m_Settings.portrait || m_Settings.portraitUpsideDown))
        m_Settings.landscapeLeft = m_Settings.landscapeRight = false;
    if (m_UsesStoryboard && m_Settings.landscapeRight)
        m_Settings.landscapeLeft = false;
    UpdateOrientation(interfaceOrientation);
    m_AppliedOrientation = m_Rotates ? interfaceOrientation : FixedOrientation();
}

unsigned SplashScreenController::SupportedInterfaceOrientations() const
{
    return (m_Settings.portrait ? 2u : 0u) + (m_Settings.portraitUpsideDown ? 4u : 0u) + (m_Settings.landscapeRight ? 8u : 0u) +
           (m_Settings.landscapeLeft ? 16u : 0u);
}

void SplashScreenController::UpdateOrientation(int orientation)
{
    if (m_UsesStoryboard)
    {
        if (!m_HasStoryboardView)
        {
            m_HasStoryboardView = true;
            m_ImageName = m_Settings.launchStoryboardName;
            LogString(("Splash screen: the launch storyboard '" + m_ImageName + "'").c_str());
        }
        return;
    }
    const std::string name = LaunchImageName(m_Settings, m_Device, m_Rotates, orientation);
    if (name == m_ImageName)
        return;
    m_ImageName = name;
    // A missing picture leaves the view empty.
    m_HasImage = !s_SplashBundleFolder.empty() && IsSplashImageFile(AppendPathName(s_SplashBundleFolder, name + ".png"));
    LogString(("Splash screen: the launch image '" + name + ".png'" + (m_HasImage ? "" : " (not in the bundle: no picture)")).c_str());
}

void SplashScreenController::RotateStart(int to)
{
    if (m_Rotates)
        UpdateOrientation(to);
}

void SplashScreenController::RotateEnd()
{
    if (!m_Rotates)
        m_AppliedOrientation = FixedOrientation();
}

void SplashScreenController::SizeTransition(int currentOrientation, const AffineTransform& targetTransform)
{
    const int target = OrientationAfterTransform(currentOrientation, targetTransform);
    if (m_Rotates)
        UpdateOrientation(target);
    else
        m_AppliedOrientation = kPortrait;
}

void ShowSplashScreen(const SplashScreenSettings& settings, const SplashScreenDevice& device, int interfaceOrientation,
                      const std::string& bundleFolder)
{
    s_SplashBundleFolder = bundleFolder;
    s_SplashController = std::make_unique<SplashScreenController>();
    s_SplashController->Create(settings, device, interfaceOrientation);
}

void HideSplashScreen()
{
    s_SplashController.reset();
    s_SplashBundleFolder.clear();
}

SplashScreenController* GetSplashScreenController()
{
    return s_SplashController.get();
}

void ShowActivityIndicator(float parentWidth, float parentHeight, int style, float screenScale)
{
    if (s_ActivityIndicator != nullptr || style < 0)
        return;
    s_ActivityIndicator = std::make_unique<ActivityIndicator>();
    s_ActivityIndicator->style = style;
    s_ActivityIndicator->scale = screenScale;
    s_ActivityIndicator->centreX = parentWidth * 0.5f;
    s_ActivityIndicator->centreY = parentHeight * 0.5f;
    s_ActivityIndicator->animating = true;
}

void HideActivityIndicator()
{
    s_ActivityIndicator.reset();
}

const ActivityIndicator* GetActivityIndicator()
{
    return s_ActivityIndicator.get();
}
