/*
 * Picks the launch storyboard or picture that suits the device and its orientation, keeps it in a
 * view whose bounds follow rotations, and copies the picture into a GL framebuffer.
 * ShowSplashScreen stores the bundle folder before it creates the controller, because creation
 * already looks for the file there. The controller hands the chosen name and path to the view, and
 * DrawSplashScreen reads the path back from the view and decodes the file at each call.
 * Controller, folder and indicator are shared state of these functions and have no lock.
 */
#include "Classes/SplashScreen.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <sys/stat.h>

#include <GLES3/gl3.h>

#include "Platform/GL/GLProcAddress.h"
#include "Platform/Shell/AtomicFile.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Images/TextureFormat.h"
#include "Runtime/Textures/ImageDecoding.h"
#include "Runtime/Core/Strings/PathUtilities.h"
#include "Runtime/Player/PlayerSettings.h"

namespace
{
std::unique_ptr<SplashScreenController> s_SplashController;
std::string s_SplashBundleFolder;
std::unique_ptr<ActivityIndicator> s_ActivityIndicator;

// Either side may match, so 320 x 568 and 568 x 320 both count as a 568-point screen.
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

// Two examples: a 375 x 667 phone at scale 2 that does not rotate gives "LaunchImage-800-667h@2x";
// a rotating iPad at scale 2 on iOS 7 or later, held in portrait, gives
// "LaunchImage-700-Portrait@2x~ipad".
std::string LaunchImageName(const SplashScreenSettings& flags, const SplashScreenDevice& device, bool rotates, int orientation)
{
    std::string orientationSuffix;
    if (rotates)
    {
        const bool anyPortrait = flags.portrait || flags.portraitUpsideDown;
        const bool anyLandscape = flags.landscapeLeft || flags.landscapeRight;
        // An orientation that is neither landscape counts as portrait, and so does a landscape one
        // when no landscape is declared. Without any declared portrait the suffix is "-Landscape"
        // whatever the orientation.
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
    // A scale between two steps takes the larger picture: 1.5 gives "@2x" and 2.5 gives "@3x".
    std::string scaleSuffix = scale <= 1.0f ? "" : scale <= 2.0f ? "@2x" : "@3x";
    std::string size;
    if (HasScreenDimension(device, 568.0f))
        size = "-568h";
    else if (HasScreenDimension(device, 667.0f))
    {
        size = "-667h";
        // Replaces the system's version part, whatever the ios7 flag says.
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

SplashScreenSettings DeclaredSplashScreenSettings(int defaultOrientation, const bool autorotationAllowed[4], int indicatorStyle)
{
    // With autorotation each orientation follows its own flag, indexed by the PlayerSettings
    // number; otherwise just the default orientation is allowed.
    auto allowed = [&](int orientation)
    { return defaultOrientation == PlayerSettings::kAutoRotation ? autorotationAllowed[orientation] : defaultOrientation == orientation; };
    SplashScreenSettings declared;
    declared.portrait = allowed(PlayerSettings::kPortrait);
    declared.portraitUpsideDown = allowed(PlayerSettings::kPortraitUpsideDown);
    // The landscapes cross over because the declared flags are named after the platform's
    // landscapes: a default of kLandscapeLeft sets landscapeRight alone.
    declared.landscapeRight = allowed(PlayerSettings::kLandscapeLeft);
    declared.landscapeLeft = allowed(PlayerSettings::kLandscapeRight);
    declared.activityIndicatorStyle = indicatorStyle;
    return declared;
}

SplashScreenSettings ReadSplashScreenSettings(const PlayerSettings* settings)
{
    // Without settings this becomes autorotation with nothing allowed: all four flags come out
    // false, and style -1 means no indicator.
    const bool none[4] = {};
    if (settings == nullptr)
        return DeclaredSplashScreenSettings(PlayerSettings::kAutoRotation, none, -1);
    bool allowed[4];
    for (int orientation = 0; orientation < 4; ++orientation)
        allowed[orientation] = settings->GetAutorotationAllowed(orientation);
    return DeclaredSplashScreenSettings(settings->GetDefaultScreenOrientation(), allowed, settings->GetIOSShowActivityIndicatorOnLoading());
}

// The view lives inside the controller, so the pointer ends with HideSplashScreen or the next
// ShowSplashScreen.
SplashScreen* SplashScreen::Instance()
{
    return s_SplashController != nullptr ? &s_SplashController->GetView() : nullptr;
}

void SplashScreen::Init(float width, float height, float scale)
{
    m_BoundsWidth = width;
    m_BoundsHeight = height;
    m_ContentScaleFactor = scale;
}

void SplashScreen::LayoutSubviews()
{
    // The storyboard's view takes precedence when both views exist.
    SplashSubview* view = m_XibView != nullptr ? m_XibView.get() : m_ImageView.get();
    if (view == nullptr)
        return;
    view->frameWidth = m_BoundsWidth;
    view->frameHeight = m_BoundsHeight;
}

void SplashScreen::FreeSubviews()
{
    m_ImageView.reset();
    m_XibView.reset();
}

// An empty path means there is no picture: the name is still recorded, but hasContent turns false
// and DrawSplashScreen then draws nothing. The same subview is reused when the orientation changes
// the picture.
void SplashScreen::SetImage(const std::string& name, const std::string& path)
{
    if (m_ImageView == nullptr)
        m_ImageView = std::make_unique<SplashSubview>();
    m_ImageView->name = name;
    m_ImageView->hasContent = !path.empty();
    m_ImageView->path = path;
    LayoutSubviews();
}

// The first storyboard stays until FreeSubviews; a later name is ignored.
void SplashScreen::LoadStoryboardView(const std::string& name)
{
    if (m_XibView != nullptr)
        return;
    m_XibView = std::make_unique<SplashSubview>();
    m_XibView->name = name;
    m_XibView->hasContent = true;
    LayoutSubviews();
}

void SplashScreen::SetTransformAndBounds(const AffineTransform& transform, float width, float height)
{
    m_Transform = transform;
    m_BoundsWidth = width;
    m_BoundsHeight = height;
    LayoutSubviews();
}

SplashScreenController* SplashScreenController::Instance()
{
    return s_SplashController.get();
}

void SplashScreenController::Create(const SplashScreenSettings& settings, const SplashScreenDevice& device, int interfaceOrientation)
{
    m_Settings = settings;
    m_Device = device;
    // iPads and 736-point phones turn with the interface; on other phones the splash is held in
    // one fixed orientation.
    m_Rotates = device.isPad || HasScreenDimension(device, 736.0f);
    m_UsesStoryboard = device.ios8 && settings.launchStoryboardName == "LaunchScreen" && !device.isPad;
    // FixedOrientation depends on this flag, so it has to be set before the ApplyOrientation call
    // below.
    m_LandscapeOnlyStoryboard = m_UsesStoryboard && !settings.portrait && !settings.portraitUpsideDown;
    // The bounds must be in place before UpdateOrientation, which lays out the new subview from
    // them.
    m_View.Init(device.boundsWidth, device.boundsHeight, device.scale);
    if (m_Rotates)
    {
        m_View.autoresizingMask = SplashScreen::kAutoresizeFlexibleSize;
        m_View.autoresizesSubviews = true;
    }
    else if (m_Settings.portrait || m_Settings.portraitUpsideDown)
        m_Settings.landscapeLeft = m_Settings.landscapeRight = false;
    // One landscape is kept for a storyboard, so a landscape-only one answers a mask of 8.
    if (m_UsesStoryboard && m_Settings.landscapeRight)
        m_Settings.landscapeLeft = false;
    m_InterfaceOrientation = interfaceOrientation;
    UpdateOrientation(interfaceOrientation);
    ApplyOrientation(m_Rotates ? interfaceOrientation : FixedOrientation());
}

unsigned SplashScreenController::SupportedInterfaceOrientations() const
{
    return (m_Settings.portrait ? 2u : 0u) + (m_Settings.portraitUpsideDown ? 4u : 0u) + (m_Settings.landscapeRight ? 8u : 0u) +
           (m_Settings.landscapeLeft ? 16u : 0u);
}

// Turns the view and swaps its bounds where needed. From iOS 8 on the transform is relative to
// m_InterfaceOrientation, so that field must be current before the call; earlier systems take the
// absolute rotation.
void SplashScreenController::ApplyOrientation(int orientation)
{
    const AffineTransform transform =
        m_Device.ios8 ? TransformBetweenOrientations(m_InterfaceOrientation, orientation) : OrientationRotation(orientation);
    // Just the change from the old transform to the new one may act on the bounds. Applying the
    // same transform twice therefore gives the identity and leaves the size alone.
    const AffineTransform m = ConcatAffineTransforms(InvertAffineTransform(m_View.GetTransform()), transform);
    const float w = m_View.GetBoundsWidth();
    const float h = m_View.GetBoundsHeight();
    // For a quarter turn a and d are about 0 and b and c about 1 in size, so 320 x 568 becomes 568
    // x 320; fabs removes the sign the rotation brings in.
    m_View.SetTransformAndBounds(transform, std::fabs(w * m.a + h * m.c), std::fabs(w * m.b + h * m.d));
    m_AppliedOrientation = orientation;
}

void SplashScreenController::UpdateOrientation(int orientation)
{
    if (m_UsesStoryboard)
    {
        // One storyboard view serves all orientations, so later calls find it loaded and change
        // nothing.
        if (!m_View.GetXibView())
        {
            m_ImageName = m_Settings.launchStoryboardName;
            m_View.LoadStoryboardView(m_ImageName);
            LogString(("Splash screen: the launch storyboard '" + m_ImageName + "'").c_str());
        }
        return;
    }
    const std::string name = LaunchImageName(m_Settings, m_Device, m_Rotates, orientation);
    // An unchanged name skips the file check, the layout and the log line, so a turn from portrait
    // to upside down normally costs nothing here.
    if (name == m_ImageName)
        return;
    m_ImageName = name;
    // A missing picture leaves the view empty.
    const std::string path = AppendPathName(s_SplashBundleFolder, name + ".png");
    const bool found = !s_SplashBundleFolder.empty() && IsSplashImageFile(path);
    m_View.SetImage(name + ".png", found ? path : std::string());
    LogString(("Splash screen: the launch image '" + name + ".png'" + (found ? "" : " (not in the bundle: no picture)")).c_str());
}

void SplashScreenController::RotateStart(int to)
{
    // The interface turns to `to`; a splash that does not turn with it is
    // set back at the end.
    m_InterfaceOrientation = to;
    if (m_Rotates)
        UpdateOrientation(to);
}

// Relies on RotateStart having stored the new interface orientation: from iOS 8 on, the transform
// applied here cancels the interface's turn, and the splash keeps its place on the screen.
void SplashScreenController::RotateEnd()
{
    if (!m_Rotates)
        ApplyOrientation(FixedOrientation());
}

void SplashScreenController::SizeTransition(int currentOrientation, const AffineTransform& targetTransform)
{
    // The transform is counted from currentOrientation, so the caller must pass the orientation
    // from before the turn.
    const int target = OrientationAfterTransform(currentOrientation, targetTransform);
    if (m_Rotates)
        UpdateOrientation(target);
    // The transition's completion.
    m_InterfaceOrientation = target;
    if (!m_Rotates)
        ApplyOrientation(kPortrait);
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
    if (s_SplashController != nullptr)
        s_SplashController->GetView().FreeSubviews();
    s_SplashController.reset();
    s_SplashBundleFolder.clear();
}

namespace
{
// F is deduced from the caller's variable, so each pointer gets the signature declared in the GL
// header without linking to the function itself.
template <class F> bool ResolveSplashGL(F& function, const char* name)
{
    function = reinterpret_cast<F>(GetGLProcAddress(name));
    return function != nullptr;
}
} // namespace

// Needs a current GL context and returns false when nothing was drawn, which includes a storyboard
// splash, as it has no picture file. The picture is stretched over the whole pixel area; the
// view's bounds and transform play no part. Swapping buffers is left to the caller.
bool DrawSplashScreen(int pixelWidth, int pixelHeight, unsigned framebuffer)
{
    const SplashScreen* splash = SplashScreen::Instance();
    const SplashSubview* image = splash != nullptr ? splash->GetImageView() : nullptr;
    if (image == nullptr || !image->hasContent || pixelWidth <= 0 || pixelHeight <= 0)
        return false;
    // The picture is outside data: a damaged file shows nothing.
    std::string bytes, error;
    if (ReadWholeFile(image->path, bytes, &error) != kReadWholeFileOK)
    {
        WarningString(("Splash screen: the launch image '" + image->path + "' cannot be read: " + error).c_str());
        return false;
    }
    PngDecoder decoder;
    // Reads the header too.
    decoder.SetData(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    const uint32_t width = decoder.GetWidth(), height = decoder.GetHeight();
    std::vector<uint8_t> pixels;
    // The limit is checked before memory is reserved: at most 8192 x 8192 x 4 bytes, or 256 MiB,
    // are allocated, and the row length of width * 4 fits an int.
    const bool sized = !decoder.Failed() && width > 0 && height > 0 && width <= 8192 && height <= 8192;
    if (sized)
        pixels.resize(size_t(width) * height * 4);
    // Rows bottom-up, as GL takes them.
    if (!sized || !decoder.Decode(pixels.data(), int(width * 4), true, kTexFormatRGBA32))
    {
        WarningString(("Splash screen: the launch image '" + image->path + "' is no PNG picture").c_str());
        return false;
    }
    decltype(&glGenTextures) genTextures;
    decltype(&glBindTexture) bindTexture;
    decltype(&glTexImage2D) texImage;
    decltype(&glDeleteTextures) deleteTextures;
    decltype(&glGenFramebuffers) genFramebuffers;
    decltype(&glBindFramebuffer) bindFramebuffer;
    decltype(&glFramebufferTexture2D) framebufferTexture;
    decltype(&glBlitFramebuffer) blit;
    decltype(&glDeleteFramebuffers) deleteFramebuffers;
    // All functions are resolved before the first GL call, so a failure here leaves the GL state
    // untouched.
    if (!ResolveSplashGL(genTextures, "glGenTextures") || !ResolveSplashGL(bindTexture, "glBindTexture") ||
        !ResolveSplashGL(texImage, "glTexImage2D") || !ResolveSplashGL(deleteTextures, "glDeleteTextures") ||
        !ResolveSplashGL(genFramebuffers, "glGenFramebuffers") || !ResolveSplashGL(bindFramebuffer, "glBindFramebuffer") ||
        !ResolveSplashGL(framebufferTexture, "glFramebufferTexture2D") || !ResolveSplashGL(blit, "glBlitFramebuffer") ||
        !ResolveSplashGL(deleteFramebuffers, "glDeleteFramebuffers"))
    {
        WarningString("Splash screen: the GL context cannot blit (OpenGL ES 3 is needed)");
        return false;
    }
    GLuint texture = 0, source = 0;
    genTextures(1, &texture);
    bindTexture(GL_TEXTURE_2D, texture);
    texImage(GL_TEXTURE_2D, 0, GL_RGBA8, GLsizei(width), GLsizei(height), 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    genFramebuffers(1, &source);
    // The texture becomes the colour buffer of a temporary read framebuffer, so the copy needs no
    // shader or vertex data.
    bindFramebuffer(GL_READ_FRAMEBUFFER, source);
    framebufferTexture(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    bindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
    // Both rectangles run upwards from the lower left corner, which matches the bottom-up rows and
    // avoids a flip; GL_LINEAR smooths the scaling.
    blit(0, 0, GLint(width), GLint(height), 0, 0, pixelWidth, pixelHeight, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    // Binds the target for reading and drawing before the temporary framebuffer goes; deleting a
    // bound framebuffer would reset that binding to 0.
    bindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    deleteFramebuffers(1, &source);
    bindTexture(GL_TEXTURE_2D, 0);
    deleteTextures(1, &texture);
    return true;
}

// The parent is not owned and must outlive every later LayoutSubviews, which reads its bounds
// through this pointer.
void ActivityIndicator::Show(const SplashScreen* parent)
{
    _parent = parent;
    animating = true;
    LayoutSubviews();
}

// The centre is a snapshot: a 320 x 568 parent gives 160, 284, and a later change of its bounds
// counts after another call.
void ActivityIndicator::LayoutSubviews()
{
    if (_parent == nullptr)
        return;
    centreX = _parent->GetBoundsWidth() * 0.5f;
    centreY = _parent->GetBoundsHeight() * 0.5f;
}

void ShowActivityIndicator(const SplashScreen* parent, int style, float screenScale)
{
    // A running indicator keeps its parent and style until HideActivityIndicator; a second request
    // is ignored.
    if (s_ActivityIndicator != nullptr || style < 0)
        return;
    s_ActivityIndicator = std::make_unique<ActivityIndicator>();
    s_ActivityIndicator->style = style;
    s_ActivityIndicator->contentScaleFactor = screenScale;
    s_ActivityIndicator->Show(parent);
}

void HideActivityIndicator()
{
    if (s_ActivityIndicator != nullptr)
        s_ActivityIndicator->animating = false;
    s_ActivityIndicator.reset();
}

// Null while no indicator is shown; the pointer ends with HideActivityIndicator.
const ActivityIndicator* GetActivityIndicator()
{
    return s_ActivityIndicator.get();
}
