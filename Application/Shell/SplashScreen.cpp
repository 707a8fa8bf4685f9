/*
 * Shows the launch picture or storyboard until the first scene is up, with a turning activity
 * indicator over it. ShowSplashScreen builds a controller that picks a picture name from the
 * device, the allowed orientations and the current one, and keeps its path in a view;
 * DrawSplashScreen decodes that file when the path changes and stretches it over a framebuffer.
 * DrawActivityIndicator then blends the spokes into what the framebuffer holds, so the splash is
 * drawn first in each frame. The controller, bundle folder, decoded picture and indicator are
 * file-level state with no locking. The indicator only borrows the splash view, so it must be
 * hidden before HideSplashScreen destroys that view.
 */
#include "Application/Shell/SplashScreen.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <sys/stat.h>

#include <GLES3/gl3.h>

#include "Application/Shell/OverlayGL.h"
#include "Platform/Shell/AtomicFile.h"
#include "Core/Logging/LogAssert.h"
#include "Runtime/Objects/Images/TextureFormat.h"
#include "Runtime/Device/Textures/ImageDecoding.h"
#include "Core/Strings/PathUtilities.h"
#include "Runtime/Device/Settings/PlayerSettings.h"

namespace
{
std::unique_ptr<SplashScreenController> s_SplashController;
std::string s_SplashBundleFolder;
std::unique_ptr<ActivityIndicator> s_ActivityIndicator;

// The launch picture decoded once: while the first scene loads it is drawn
// again under each turn of the indicator.
struct DecodedSplashPicture
{
    // The file these pixels came from, set even when decoding failed; DrawSplashScreen compares it
    // to decide whether to decode again.
    std::string path;
    uint32_t width = 0, height = 0;
    // RGBA, four bytes a pixel, bottom row first; empty when the file at `path` cannot be shown.
    std::vector<uint8_t> pixels;
};
DecodedSplashPicture s_Picture;

// Either side may match, so the answer is the same whether the bounds are given upright or
// sideways. The comparison is exact: the bounds must be whole point sizes such as 568.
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

// Builds the name without its extension, in the order version, orientation, size, scale. An iOS 8
// phone of 414 x 736 points at scale 3, held upright with portrait allowed, gives
// "LaunchImage-800-Portrait-736h@3x"; an iPad at scale 2 on its side with landscape allowed gives
// "LaunchImage-700-Landscape@2x~ipad".
std::string LaunchImageName(const SplashScreenSettings& flags, const SplashScreenDevice& device, bool rotates, int orientation)
{
    std::string orientationSuffix;
    if (rotates)
    {
        const bool anyPortrait = flags.portrait || flags.portraitUpsideDown;
        const bool anyLandscape = flags.landscapeLeft || flags.landscapeRight;
        // An orientation that is none of the four counts as portrait, and so does a landscape one
        // when no landscape side is allowed. Without any allowed portrait side the suffix is
        // "-Landscape" whatever the orientation.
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
        // The 667 and 736 point sizes replace the version even when the device is not marked as
        // iOS 7, while the 568 point size keeps the one chosen above.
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

// With auto-rotation each side follows its entry in the array, which is indexed by the
// PlayerSettings orientation; with a fixed default only that one side is allowed and the array is
// not read.
SplashScreenSettings DeclaredSplashScreenSettings(int defaultOrientation, const bool autorotationAllowed[4], int indicatorStyle)
{
    auto allowed = [&](int orientation)
    { return defaultOrientation == PlayerSettings::kAutoRotation ? autorotationAllowed[orientation] : defaultOrientation == orientation; };
    SplashScreenSettings declared;
    declared.portrait = allowed(PlayerSettings::kPortrait);
    declared.portraitUpsideDown = allowed(PlayerSettings::kPortraitUpsideDown);
    // The landscape sides cross over: the settings' left is the splash's right and the reverse.
    // Straightening the two lines would swap the bits SupportedInterfaceOrientations answers.
    declared.landscapeRight = allowed(PlayerSettings::kLandscapeLeft);
    declared.landscapeLeft = allowed(PlayerSettings::kLandscapeRight);
    declared.activityIndicatorStyle = indicatorStyle;
    return declared;
}

SplashScreenSettings ReadSplashScreenSettings(const PlayerSettings* settings)
{
    // Without settings no orientation is allowed, and the indicator style of -1 makes
    // ShowActivityIndicator do nothing.
    const bool none[4] = {};
    if (settings == nullptr)
        return DeclaredSplashScreenSettings(PlayerSettings::kAutoRotation, none, -1);
    bool allowed[4];
    for (int orientation = 0; orientation < 4; ++orientation)
        allowed[orientation] = settings->GetAutorotationAllowed(orientation);
    return DeclaredSplashScreenSettings(settings->GetDefaultScreenOrientation(), allowed, settings->GetIOSShowActivityIndicatorOnLoading());
}

// The view is a part of the controller, so the pointer is good only until HideSplashScreen or the
// next ShowSplashScreen.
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

// The storyboard's view goes before the picture's when both exist, and only the chosen one is
// fitted to the bounds. Each change of content or bounds after Init ends here.
void SplashScreen::LayoutSubviews()
{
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

// An empty path keeps the subview and its name but marks it as having no content, which makes
// DrawSplashScreen answer false.
void SplashScreen::SetImage(const std::string& name, const std::string& path)
{
    if (m_ImageView == nullptr)
        m_ImageView = std::make_unique<SplashSubview>();
    m_ImageView->name = name;
    m_ImageView->hasContent = !path.empty();
    m_ImageView->path = path;
    LayoutSubviews();
}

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

// Settles the fixed facts of the splash first (whether it turns, whether it is a storyboard), then
// loads its content and turns the view. m_InterfaceOrientation has to be set before
// ApplyOrientation, which may measure the turn from it.
void SplashScreenController::Create(const SplashScreenSettings& settings, const SplashScreenDevice& device, int interfaceOrientation)
{
    m_Settings = settings;
    m_Device = device;
    // iPads and phones with a 736 point side turn with the interface; on other phones the splash
    // keeps one orientation, and an allowed portrait side there rules out both landscape ones.
    m_Rotates = device.isPad || HasScreenDimension(device, 736.0f);
    m_UsesStoryboard = device.ios8 && settings.launchStoryboardName == "LaunchScreen" && !device.isPad;
    m_LandscapeOnlyStoryboard = m_UsesStoryboard && !settings.portrait && !settings.portraitUpsideDown;
    m_View.Init(device.boundsWidth, device.boundsHeight, device.scale);
    if (m_Rotates)
    {
        m_View.autoresizingMask = SplashScreen::kAutoresizeFlexibleSize;
        m_View.autoresizesSubviews = true;
    }
    else if (m_Settings.portrait || m_Settings.portraitUpsideDown)
        m_Settings.landscapeLeft = m_Settings.landscapeRight = false;
    if (m_UsesStoryboard && m_Settings.landscapeRight)
        m_Settings.landscapeLeft = false;
    m_InterfaceOrientation = interfaceOrientation;
    UpdateOrientation(interfaceOrientation);
    ApplyOrientation(m_Rotates ? interfaceOrientation : FixedOrientation());
}

// The bits are UIKit's interface orientation mask, 1 shifted by the orientation's value: portrait
// with landscape right gives 2 + 8 = 10. It answers from the settings as Create narrowed them.
unsigned SplashScreenController::SupportedInterfaceOrientations() const
{
    return (m_Settings.portrait ? 2u : 0u) + (m_Settings.portraitUpsideDown ? 4u : 0u) + (m_Settings.landscapeRight ? 8u : 0u) +
           (m_Settings.landscapeLeft ? 16u : 0u);
}

// Finds the bounds from the step between the old transform and the new one. For a quarter turn a
// and d are 0 and b and c are 1 and -1 in some order, so 320 x 568 becomes 568 x 320; the absolute
// values drop the sign of the turn. Applying the same transform again gives an identity step and
// keeps the size.
void SplashScreenController::ApplyOrientation(int orientation)
{
    // From iOS 8 on the screen's coordinates turn with the interface, so the transform is relative
    // to the interface's orientation; before that it is the whole rotation from portrait.
    const AffineTransform transform =
        m_Device.ios8 ? TransformBetweenOrientations(m_InterfaceOrientation, orientation) : OrientationRotation(orientation);
    const AffineTransform m = ConcatAffineTransforms(InvertAffineTransform(m_View.GetTransform()), transform);
    const float w = m_View.GetBoundsWidth();
    const float h = m_View.GetBoundsHeight();
    m_View.SetTransformAndBounds(transform, std::fabs(w * m.a + h * m.c), std::fabs(w * m.b + h * m.d));
    m_AppliedOrientation = orientation;
}

void SplashScreenController::UpdateOrientation(int orientation)
{
    if (m_UsesStoryboard)
    {
        // The storyboard is loaded once and serves every orientation, so later turns change
        // nothing here.
        if (!m_View.GetXibView())
        {
            m_ImageName = m_Settings.launchStoryboardName;
            m_View.LoadStoryboardView(m_ImageName);
            LogString(("Splash screen: the launch storyboard '" + m_ImageName + "'").c_str());
        }
        return;
    }
    const std::string name = LaunchImageName(m_Settings, m_Device, m_Rotates, orientation);
    // Turns that lead to the same name, such as portrait to upside down, leave the picture alone.
    // The name is kept even when the file is missing, so the log line comes once for each change
    // of name.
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

// A splash that does not turn waits until the interface has finished, because ApplyOrientation
// needs the new m_InterfaceOrientation that RotateStart stored.
void SplashScreenController::RotateEnd()
{
    if (!m_Rotates)
        ApplyOrientation(FixedOrientation());
}

// Does the work of RotateStart and RotateEnd in one call, with the target orientation worked out
// from the transition's transform. The new interface orientation is stored before ApplyOrientation
// reads it.
void SplashScreenController::SizeTransition(int currentOrientation, const AffineTransform& targetTransform)
{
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
    // The folder has to be in place before Create, which looks for the picture file in it; with an
    // empty folder no picture is found.
    s_SplashBundleFolder = bundleFolder;
    s_SplashController = std::make_unique<SplashScreenController>();
    s_SplashController->Create(settings, device, interfaceOrientation);
}

// Also frees the decoded pixels, which can be many megabytes. It leaves the activity indicator
// alone, whose parent pointer must not be used after this.
void HideSplashScreen()
{
    if (s_SplashController != nullptr)
        s_SplashController->GetView().FreeSubviews();
    s_SplashController.reset();
    s_SplashBundleFolder.clear();
    s_Picture = DecodedSplashPicture();
}

namespace
{
// A picture that cannot be shown is remembered as empty, and said so once.
void DecodeSplashPicture(const std::string& path)
{
    s_Picture = DecodedSplashPicture();
    // Stored before anything can fail, so a bad file is not read and warned about again in every
    // frame.
    s_Picture.path = path;
    // The picture is outside data: a damaged file shows nothing.
    std::string bytes, error;
    if (ReadWholeFile(path, bytes, &error) != kReadWholeFileOK)
    {
        WarningString(("Splash screen: the launch image '" + path + "' cannot be read: " + error).c_str());
        return;
    }
    PngDecoder decoder;
    // Reads the header too.
    decoder.SetData(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    const uint32_t width = decoder.GetWidth(), height = decoder.GetHeight();
    std::vector<uint8_t> pixels;
    // The size is checked before memory is taken for it: at the limit of 8192 x 8192 the pixels
    // need 256 MiB. When the check fails, the decode below is skipped too.
    const bool sized = !decoder.Failed() && width > 0 && height > 0 && width <= 8192 && height <= 8192;
    if (sized)
        pixels.resize(size_t(width) * height * 4);
    // Rows bottom-up, as GL takes them.
    if (!sized || !decoder.Decode(pixels.data(), int(width * 4), true, kTexFormatRGBA32))
    {
        WarningString(("Splash screen: the launch image '" + path + "' is no PNG picture").c_str());
        return;
    }
    s_Picture.width = width;
    s_Picture.height = height;
    s_Picture.pixels = std::move(pixels);
}

// The indicator's side in points: 37 for the large white style (0), 20 for
// the white (1) and the gray (2) ones.
float IndicatorSide(int style)
{
    return style == 0 ? 37.0f : 20.0f;
}

// How much of the point (x, y), relative to the indicator's centre (y up),
// the twelve spokes cover: the leading one whole, each one behind it
// fainter, down to a quarter.
float SpokeCover(float x, float y, float radius, int leading)
{
    const float pi = 3.14159265f;
    const float inner = radius * 0.45f, outer = radius * 0.95f;
    // At least 0.75 pixels, so that spokes stay visible on a small indicator: a radius of 18.5
    // gives 1.665, while one below about 8.3 falls back to the minimum.
    const float halfWidth = std::max(radius * 0.09f, 0.75f);
    float cover = 0.0f;
    for (int spoke = 0; spoke < ActivityIndicator::kSpokes; ++spoke)
    {
        // Clockwise from twelve o'clock.
        const float angle = float(spoke) * 2.0f * pi / float(ActivityIndicator::kSpokes);
        const float dx = std::sin(angle), dy = std::cos(angle);
        // The nearest point on the spoke's centre line, held between its ends; distances measured
        // from it give the spoke rounded ends.
        const float along = std::clamp(x * dx + y * dy, inner, outer);
        const float distance = std::hypot(x - dx * along, y - dy * along);
        // Falls from 1 to 0 across one pixel around the spoke's edge, which smooths it.
        const float edge = std::clamp(halfWidth + 0.5f - distance, 0.0f, 1.0f);
        // Adding the spoke count keeps the remainder from going negative. With 2 leading, spoke 11
        // is (2 - 11 + 12) % 12 = 3 behind and has strength 1 - 0.75 * 3 / 11, about 0.80.
        const int behind = (leading - spoke + ActivityIndicator::kSpokes) % ActivityIndicator::kSpokes;
        const float strength = 1.0f - 0.75f * float(behind) / float(ActivityIndicator::kSpokes - 1);
        // The strongest spoke wins rather than the sum, so the cover stays within 0 to 1 where
        // spokes come close to each other.
        cover = std::max(cover, edge * strength);
    }
    return cover;
}
} // namespace

// Answers whether a picture was drawn. A storyboard splash has no image view and gives false, as
// do a missing or damaged picture and an empty target. The picture fills the whole target,
// whatever the view's transform or its own proportions.
bool DrawSplashScreen(int pixelWidth, int pixelHeight, unsigned framebuffer)
{
    const SplashScreen* splash = SplashScreen::Instance();
    const SplashSubview* image = splash != nullptr ? splash->GetImageView() : nullptr;
    if (image == nullptr || !image->hasContent || pixelWidth <= 0 || pixelHeight <= 0)
        return false;
    if (s_Picture.path != image->path)
        DecodeSplashPicture(image->path);
    if (s_Picture.pixels.empty())
        return false;
    OverlayGL gl;
    if (!gl.ResolveOrSay("Splash screen"))
        return false;
    OverlayGLState state(gl);
    BlitOverlayPixels(gl, s_Picture.pixels.data(), int(s_Picture.width), int(s_Picture.height), framebuffer, 0, 0, pixelWidth, pixelHeight);
    return true;
}

// The spoke steps rather than glides: 1.25 turns are 15 steps, which leaves spoke 3. The remainder
// is taken in double before the conversion, so a long running time cannot overflow the int; zero
// or negative time gives spoke 0.
int ActivityIndicator::LeadingSpoke(double seconds)
{
    const double turns = seconds > 0.0 ? seconds * kTurnsPerSecond : 0.0;
    return int(std::fmod(std::floor(turns * double(kSpokes)), double(kSpokes)));
}

// Reads back the patch under the indicator, blends the spokes in and writes it again. Since the
// result stays in the framebuffer, drawing twice without the splash in between would leave the
// earlier spokes showing.
bool DrawActivityIndicator(int pixelWidth, int pixelHeight, unsigned framebuffer, double seconds)
{
    const ActivityIndicator* indicator = s_ActivityIndicator.get();
    if (indicator == nullptr || !indicator->animating || indicator->_parent == nullptr || pixelWidth <= 0 || pixelHeight <= 0)
        return false;
    // The splash view is centred on the screen, turned by its transform:
    // the indicator's place in its bounds, from their middle, turns with it.
    const SplashScreen& parent = *indicator->_parent;
    const AffineTransform& turn = parent.GetTransform();
    // Zero while the indicator sits in the middle of the view, as LayoutSubviews puts it; the
    // transform then has no effect on its place.
    const float offsetX = indicator->centreX - parent.GetBoundsWidth() * 0.5f;
    const float offsetY = indicator->centreY - parent.GetBoundsHeight() * 0.5f;
    const float toPixels = indicator->contentScaleFactor;
    const float side = IndicatorSide(indicator->style) * toPixels;
    const float centreX = float(pixelWidth) * 0.5f + (turn.a * offsetX + turn.c * offsetY) * toPixels;
    // GL's rows go up from the bottom.
    const float centreY = float(pixelHeight) * 0.5f - (turn.b * offsetX + turn.d * offsetY) * toPixels;
    // Rounded outwards to take in partly covered pixels, then clipped to the target. A 37 point
    // indicator at scale 2 centred in 1136 pixels spans 531 to 605; one wholly outside leaves an
    // empty range and nothing is drawn.
    const int x0 = std::max(0, int(std::floor(centreX - side * 0.5f))), x1 = std::min(pixelWidth, int(std::ceil(centreX + side * 0.5f)));
    const int y0 = std::max(0, int(std::floor(centreY - side * 0.5f))), y1 = std::min(pixelHeight, int(std::ceil(centreY + side * 0.5f)));
    if (x1 <= x0 || y1 <= y0)
        return false;
    OverlayGL gl;
    if (!gl.ResolveOrSay("Splash screen"))
        return false;
    OverlayGLState state(gl);
    const int width = x1 - x0, height = y1 - y0;
    std::vector<uint8_t> patch(size_t(width) * size_t(height) * 4);
    gl.bindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    gl.readPixels(x0, y0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, patch.data());
    // White, or gray for style 2, over what the splash shows.
    const float colour = indicator->style == 2 ? 128.0f : 255.0f;
    const int leading = ActivityIndicator::LeadingSpoke(seconds);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            // Measured from the pixel's middle, hence the half, to the unrounded centre, so
            // clipping or rounding the patch does not shift the spokes.
            const float cover = SpokeCover(float(x0 + x) + 0.5f - centreX, float(y0 + y) + 0.5f - centreY, side * 0.5f, leading);
            uint8_t* pixel = &patch[(size_t(y) * size_t(width) + size_t(x)) * 4];
            // A mix by cover: a value of 100 under white at cover 0.25 becomes 75 + 63.75, rounded
            // to 139.
            for (int c = 0; c < 3; ++c)
                pixel[c] = uint8_t(std::lround(float(pixel[c]) * (1.0f - cover) + colour * cover));
            pixel[3] = 255;
        }
    BlitOverlayPixels(gl, patch.data(), width, height, framebuffer, x0, y0, width, height);
    return true;
}

// The parent is borrowed, not owned, and must outlive the indicator. With a null one the layout is
// skipped and DrawActivityIndicator draws nothing.
void ActivityIndicator::Show(const SplashScreen* parent)
{
    _parent = parent;
    animating = true;
    LayoutSubviews();
}

// The centre is a copy of the parent's middle at this moment, so it has to be laid out again after
// the parent's bounds change.
void ActivityIndicator::LayoutSubviews()
{
    if (_parent == nullptr)
        return;
    centreX = _parent->GetBoundsWidth() * 0.5f;
    centreY = _parent->GetBoundsHeight() * 0.5f;
}

// A second call while an indicator exists changes nothing, not even its style or parent;
// HideActivityIndicator has to come first. A negative style means that none is wanted.
void ShowActivityIndicator(const SplashScreen* parent, int style, float screenScale)
{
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
