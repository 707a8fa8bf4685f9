/*
 * Computes the projection, viewport and visible extents of a pixel-exact sprite camera and exposes
 * the result to scripts. The VexoKit half is the model: before culling it finds the camera at the
 * root of the inheritance chain, picks the first resolution override matching the screen, turns it
 * into scale and offset, and writes a matrix to the engine camera. The VexoScripts half holds the
 * serialized fields; Bind copies them into the model and Store copies upgraded values back, so
 * Bind must come before the model is used. Both halves share the model's static camera list and
 * current instance.
 */
#include "kits/sprite/camera/vexoCamera.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Simulation/Scripting/ScriptBehaviourRegistration.h"
#include "Runtime/Simulation/Scripting/ScriptingObjectServices.h"
#include "kits/sprite/components/vexoKitObjects.h"
#include "kits/sprite/components/vexoTextComponents.h"
#include "kits/sprite/text/vexoTextMesh.h"
#include "kits/sprite/vexoEngineBinding.h"
#include "kits/sprite/vexoKitLog.h"
#include "scripting-api/Attributes/Attributes.h"
#include "scripting-api/Math/Quaternion.h"
#include "scripting-api/ScriptApi.h"

namespace VexoKit
{
namespace
{
// A chain of inheriting cameras longer than this is a loop.
constexpr int kMaxSettingsChain = 64;

// The tolerance is a millionth of the larger magnitude, with a tiny absolute floor so that two
// values at or near zero still compare equal. For 1080 it is about 0.001. A NaN or infinite
// difference compares as unequal.
bool ApproximatelyEqual(float a, float b)
{
    float scale = std::max(std::fabs(a), std::fabs(b));
    return std::fabs(b - a) < std::max(0.000001f * scale, 1.17549435e-38f * 8.0f);
}

// Halves go outward on both sides: 2.5 gives 3 and -2.5 gives -3, so an offset and its mirror
// image round to the same size.
float RoundAwayFromZero(float v)
{
    return std::round(v);
}

// Compares exactly, without tolerance. Callers use it to skip writing a viewport the engine camera
// already has.
bool RectsDiffer(const Rect& a, const Rect& b)
{
    return a.x() != b.x() || a.y() != b.y() || a.width() != b.width() || a.height() != b.height();
}
} // namespace

// The camera without viewport clipping that was updated or enabled last. It is a plain pointer, so
// Forget has to clear it before that camera goes away.
vexoCamera* vexoCamera::s_Inst = nullptr;
// Registered cameras in order of registration, not owned. CameraForLayer returns the first hit, so
// the order decides which camera wins when two of them draw the same layer.
std::vector<vexoCamera*> vexoCamera::allCameras;
const Rect vexoCamera::unitRect = Rect(0, 0, 1, 1);

// A wildcard matches every screen size, so a list ending with this record always yields an
// override: the native picture scaled to fit whole and centred.
vexoCameraResolutionOverride vexoCameraResolutionOverride::DefaultOverride()
{
    vexoCameraResolutionOverride o;
    o.name = "Override";
    o.matchBy = MatchByType::Wildcard;
    o.autoScaleMode = AutoScaleMode::FitVisible;
    o.fitMode = FitMode::Center;
    return o;
}

// Sizes are in screen pixels. A match kind outside the known values matches nothing, so such a
// record is passed over.
bool vexoCameraResolutionOverride::Match(int pixelWidth, int pixelHeight) const
{
    switch (matchBy)
    {
    case MatchByType::Wildcard:
        return true;
    case MatchByType::AspectRatio:
        // Compares the height that the ratio predicts with the real one. With 16:9, 1920 pixels
        // predict 1080 and match a 1920x1080 screen, while 1366 predict 768.375, too far from 768
        // to match. A numerator of zero gives infinity or NaN and so no match.
        return ApproximatelyEqual(static_cast<float>(pixelWidth) * aspectRatioDenominator / aspectRatioNumerator,
                                  static_cast<float>(pixelHeight));
    case MatchByType::Resolution:
        return pixelWidth == width && pixelHeight == height;
    default:
        return false;
    }
}

// Derives the match kind of a version 0 record from its size; records from later versions are left
// alone.
void vexoCameraResolutionOverride::Upgrade(int fromVersion)
{
    if (fromVersion != 0)
        return;
    // Both sides must be 0, or both -1, to mean no particular size. A mix such as 0 by -1 counts
    // as a real resolution.
    bool unset = (width == 0 && height == 0) || (width == -1 && height == -1);
    matchBy = unset ? MatchByType::Wildcard : MatchByType::Resolution;
}

vexoCamera::~vexoCamera()
{
    Forget();
}

// Cuts the static references to this camera: its list entry, the current instance, and the
// inheritance links of registered cameras pointing straight at it. The list entry goes first, so
// the loop below doesn't visit this camera. It can run twice, from the script's OnDestroy and
// again from the destructor; the second pass finds nothing left to undo.
void vexoCamera::Forget()
{
    OnDestroy();
    if (s_Inst == this)
        s_Inst = nullptr;
    // SetInheritConfig also drops the cached root of the camera it is called on, so that camera
    // resolves its settings afresh on next use.
    for (vexoCamera* camera : allCameras)
        if (camera->m_InheritSettings == this)
            camera->SetInheritConfig(nullptr);
}

// Logs an error when no engine camera is set but still returns null, so callers must check. Code
// that can do without a camera reads m_Camera directly and avoids the log.
vexoEngineCameraView* vexoCamera::VelkoCamera() const
{
    if (m_Camera == nullptr)
        VexoLogError("A velko camera must be attached to the vexoCamera script");
    return m_Camera;
}

// Follows the inheritance links to the last camera and caches it: with A inheriting from B and B
// from C, A gets C. A camera that inherits from nobody, or from itself, is its own root.
vexoCamera* vexoCamera::SettingsRoot()
{
    if (_settingsRoot != nullptr)
        return _settingsRoot;
    vexoCamera* root = this;
    int steps = 0;
    while (root->m_InheritSettings != nullptr && root->m_InheritSettings != root)
    {
        // The walk gives up on step 65. Falling back to this camera keeps the result non-null,
        // which callers rely on, and caching that fallback keeps the error from being logged on
        // each call.
        if (++steps > kMaxSettingsChain)
        {
            VexoLogError("vexoCamera '" + objectName +
                         "' - the cameras it inherits its settings from inherit from each other in a loop; using its own settings");
            root = this;
            break;
        }
        root = root->m_InheritSettings;
    }
    _settingsRoot = root;
    return root;
}

// An unchanged value returns early and keeps the cached root, so a repeated Bind costs no new
// walk. A changed one clears the cache, without which SettingsRoot would go on returning the old
// root.
void vexoCamera::SetInheritConfig(vexoCamera* value)
{
    if (value == m_InheritSettings)
        return;
    m_InheritSettings = value;
    _settingsRoot = nullptr;
}

// Picks the camera whose pixel size stands for the screen. A clipped camera's own viewport is just
// its region, so the camera it directly inherits from is measured instead, provided that one
// covers the full screen.
vexoEngineCameraView* vexoCamera::ScreenCamera()
{
    if (viewportClippingEnabled && m_InheritSettings != nullptr && m_InheritSettings->m_Camera != nullptr)
    {
        Rect r = m_InheritSettings->m_Camera->ViewportRect();
        // The comparison is exact: a parent with a viewport of, say, 0.999 width isn't taken as
        // full screen and this camera's own view is used.
        if (r.x() == 0 && r.y() == 0 && r.width() == 1 && r.height() == 1)
            return m_InheritSettings->m_Camera;
    }
    return m_Camera;
}

// Returns 0 by 0 when there is no engine camera to measure.
Vector2 vexoCamera::GetScreenPixelDimensions()
{
    vexoEngineCameraView* camera = ScreenCamera();
    if (camera == nullptr)
        return Vector2(0, 0);
    return Vector2(static_cast<float>(camera->PixelWidth()), static_cast<float>(camera->PixelHeight()));
}

// Takes the list from the settings root but the pixel size from this camera's screen. The first
// match wins, so specific records have to stand before a wildcard. The pointer leads into the
// root's vector and is valid until that vector changes; null means no record matched.
const vexoCameraResolutionOverride* vexoCamera::CurrentResolutionOverride()
{
    vexoCamera* root = SettingsRoot();
    vexoEngineCameraView* camera = ScreenCamera();
    int w = camera ? camera->PixelWidth() : 0;
    int h = camera ? camera->PixelHeight() : 0;
    for (const vexoCameraResolutionOverride& o : root->resolutionOverride)
        if (o.Match(w, h))
            return &o;
    return nullptr;
}

// The distance in world units between the visible area's lower-left corner and that of the native
// area. It is zero after a perspective update, which sets both extents to the same rectangle.
Vector2 vexoCamera::ScreenOffset() const
{
    return Vector2(_screenExtents.x() - _nativeScreenExtents.x(), _screenExtents.y() - _nativeScreenExtents.y());
}

// Masking with 31 keeps the shift inside a 32-bit integer, so layer 33 is looked up as layer 1.
// Cameras without an engine camera are skipped, and null comes back when no mask has the bit.
vexoCamera* vexoCamera::CameraForLayer(int layer)
{
    int bit = 1 << (layer & 31);
    for (vexoCamera* camera : allCameras)
        if (camera->m_Camera != nullptr && (camera->m_Camera->CullingMask() & bit) == bit)
            return camera;
    return nullptr;
}

float vexoCamera::GetSizeAtDistance(float distance)
{
    vexoCamera* root = SettingsRoot();
    const vexoCameraSettings& s = root->cameraSettings;
    switch (s.projection)
    {
    case vexoCameraSettings::ProjectionType::Orthographic:
        // At 20 pixels per meter a pixel is 0.05 units, whatever the native height.
        if (s.orthographicType == vexoCameraSettings::OrthographicType::PixelsPerMeter)
            return 1.0f / s.orthographicPixelsPerMeter;
        // The orthographic size is half the view's height, hence the doubling: size 10 over 640
        // pixels gives 0.03125.
        return 2.0f * s.orthographicSize / static_cast<float>(root->nativeResolutionHeight);
    case vexoCameraSettings::ProjectionType::Perspective:
        return std::tan(cameraSettings.fieldOfView * 0.017453292f * 0.5f) * distance * 2.0f /
               static_cast<float>(root->nativeResolutionHeight);
    default:
        return 1.0f;
    }
}

// Turns an override into screen pixels per native pixel on both axes; no override means 1. For a
// native 960x640 on a 1024x768 screen, the width ratio is about 1.067 and the height ratio 1.2,
// which the modes below choose between.
Vector2 vexoCamera::GetScaleForOverride(vexoCamera* settings, const vexoCameraResolutionOverride* o, float width, float height)
{
    if (o == nullptr)
        return Vector2(1, 1);
    Vector2 n = settings->NativeResolution();
    using Mode = vexoCameraResolutionOverride::AutoScaleMode;
    float s = 1.0f;
    switch (o->autoScaleMode)
    {
    case Mode::FitWidth:
        s = width / n.x;
        break;
    case Mode::FitHeight:
        s = height / n.y;
        break;
    case Mode::FitVisible:
    case Mode::ClosestMultipleOfTwo:
        // Compares aspect ratios to find the tighter axis. In the example 1.333 is below 1.5, so
        // the width ratio 1.067 is used and the whole native picture stays visible.
        s = width / height < n.x / n.y ? width / n.x : height / n.y;
        // Above 1 the scale drops to a whole number, so 3.7 becomes 3; at 1 or below it drops to a
        // power of two, so 0.6 becomes 0.5.
        if (o->autoScaleMode == Mode::ClosestMultipleOfTwo)
            s = s > 1.0f ? std::floor(s) : std::pow(2.0f, std::floor(std::log2(s)));
        break;
    case Mode::StretchToFit:
        // The one mode with different scales per axis, 1.067 by 1.2 in the example, which distorts
        // the picture.
        return Vector2(width / n.x, height / n.y);
    case Mode::PixelPerfect:
        s = 1.0f;
        break;
    case Mode::Fill:
        // Takes the larger ratio, 1.2 in the example, so the screen is covered and the native
        // picture is cut off at the sides.
        s = std::max(width / n.x, height / n.y);
        break;
    default:
        // The remaining modes, and unknown values, use the scale stored in the record.
        s = o->scale;
        break;
    }
    return Vector2(s, s);
}

// Gives the screen-pixel position of the visible area's lower-left corner relative to the native
// one. It needs the scale that GetScaleForOverride returned for the same override and screen size.
Vector2 vexoCamera::GetOffsetForOverride(vexoCamera* settings, const vexoCameraResolutionOverride* o, const Vector2& scale, float width,
                                         float height)
{
    if (o == nullptr)
        return Vector2(0, 0);
    // A manual offset moves the picture, so the view has to move the opposite way, hence the minus
    // sign.
    if (o->fitMode != vexoCameraResolutionOverride::FitMode::Center)
        return -o->offsetPixels;
    if (settings->cameraSettings.orthographicOrigin == vexoCameraSettings::OrthographicOrigin::BottomLeft)
    {
        Vector2 n = settings->NativeResolution();
        // Splits the leftover evenly and rounds to whole pixels. With 960x640 at 1.0667 on
        // 1024x768, the height is about 682.7, and (682.7 - 768) / 2 gives -42.7, rounded to -43:
        // the view starts 43 pixels below the native picture.
        return Vector2(RoundAwayFromZero((n.x * scale.x - width) * 0.5f), RoundAwayFromZero((n.y * scale.y - height) * 0.5f));
    }
    // With a centred origin no offset is needed, because the projection itself puts the origin in
    // the middle of the screen.
    return Vector2(0, 0);
}

// Builds an orthographic matrix that maps depth -zNear to -1 and -zFar to 1. The scale multiplies
// the two diagonal terms but not the translation, so the edges must be passed in before scaling.
// With left 0, right 1024 and scale 2, x 0 lands on -1 and x 512 on 1. Equal edges or equal clip
// planes would divide by zero.
Matrix4x4 vexoCamera::OrthoOffCenter(const Vector2& scale, float left, float right, float bottom, float top, float zNear, float zFar)
{
    Matrix4x4 m = Matrix4x4::identity();
    m(0, 0) = 2.0f / (right - left) * scale.x;
    m(0, 3) = -(right + left) / (right - left);
    m(1, 1) = 2.0f / (top - bottom) * scale.y;
    m(1, 3) = -(top + bottom) / (top - bottom);
    m(2, 2) = -2.0f / (zFar - zNear);
    m(2, 3) = -(zFar + zNear) / (zFar - zNear);
    m(3, 3) = 1.0f;
    return m;
}

// Works out the view edges in screen pixels, then converts them to world units. Besides returning
// the matrix it fills both extents and may write the engine camera's viewport, so a call is more
// than a query. Without an engine camera it still computes a matrix.
Matrix4x4 vexoCamera::GetProjectionMatrixForOverride(vexoCamera* settings, const vexoCameraResolutionOverride* o, float pixelWidth,
                                                     float pixelHeight, bool halfTexelOffset, Rect& screenExtents,
                                                     Rect& unscaledScreenExtents)
{
    const vexoCameraSettings& S = settings->cameraSettings;
    Vector2 N = settings->NativeResolution();
    bool centred = S.orthographicOrigin == vexoCameraSettings::OrthographicOrigin::Center;
    Vector2 scale = GetScaleForOverride(settings, o, pixelWidth, pixelHeight);
    Vector2 offset = GetOffsetForOverride(settings, o, scale, pixelWidth, pixelHeight);
    // These edges are in screen pixels, before division by the scale; both branches below adjust
    // them in that unit.
    float left = offset.x, right = offset.x + pixelWidth, bottom = offset.y, top = offset.y + pixelHeight;
    Vector2 nativeOffset(0, 0);

    if (viewportClippingEnabled && m_InheritSettings != nullptr)
    {
        // The region holds x, y, width and height in native pixels. Dropping fractions keeps its
        // edges on whole native pixels.
        float vx = std::trunc(viewportRegion.x), vy = std::trunc(viewportRegion.y);
        float vw = std::trunc(viewportRegion.z), vh = std::trunc(viewportRegion.w);
        float sw = pixelWidth / scale.x, sh = pixelHeight / scale.y;
        // Normalizes the region to the screen. With native width 960, a 1920-pixel screen at scale
        // 2 and no offset, the screen spans 960 native pixels, so x 480 and width 240 become 0.5
        // and 0.25.
        Rect r(vx / sw - offset.x / pixelWidth, vy / sh - offset.y / pixelHeight, vw / sw, vh / sh);
        if (centred)
        {
            // With a centred origin the offset is zero, so the margin around the native picture is
            // added here: 960 scaled pixels on a 1024-pixel screen shift the region by 0.03125.
            r.set_x(r.x() + (pixelWidth - scale.x * N.x) / pixelWidth * 0.5f);
            r.set_y(r.y() + (pixelHeight - scale.y * N.y) / pixelHeight * 0.5f);
        }
        if (m_Camera != nullptr && RectsDiffer(m_Camera->ViewportRect(), r))
            m_Camera->SetViewportRect(r);
        // The part of the region inside the screen's right and top edges: x 0.9 with width 0.25
        // leaves 0.1. The projection has to cover just this part, or the picture would be squeezed
        // into the cut viewport.
        float fw = std::min(1.0f - r.x(), r.width()), fh = std::min(1.0f - r.y(), r.height());
        float L = scale.x * vx - offset.x, B = scale.y * vy - offset.y;
        if (centred)
        {
            // The region is measured from the native lower-left corner while the world origin sits
            // in the middle, so half the native size comes off.
            L -= scale.x * (N.x * 0.5f);
            B -= scale.y * (N.y * 0.5f);
        }
        if (r.x() < 0.0f)
        {
            // The region's position is negative here, so this moves the left edge inward to the
            // screen edge. With x -0.1 and width 0.25, a fraction of 0.15 remains; the vertical
            // case works the same way.
            L -= r.x() * pixelWidth;
            fw = r.x() + r.width();
        }
        if (r.y() < 0.0f)
        {
            B -= r.y() * pixelHeight;
            fh = r.y() + r.height();
        }
        // Adding the offset back cancels its subtraction in L and B. In the example above the
        // edges become 960 and 1440, which after division by scale 2 are native pixels 480 to 720,
        // the region asked for.
        left = offset.x + L;
        right = left + fw * pixelWidth;
        bottom = offset.y + B;
        top = bottom + fh * pixelHeight;
    }
    else
    {
        if (m_Camera != nullptr && RectsDiffer(m_Camera->ViewportRect(), cameraSettings.rect))
            m_Camera->SetViewportRect(cameraSettings.rect);
        if (centred)
        {
            // Moves the edges by half the screen, so that the world origin falls on the screen's
            // middle.
            left -= pixelWidth / 2;
            right -= pixelWidth / 2;
            bottom -= pixelHeight / 2;
            top -= pixelHeight / 2;
            nativeOffset = Vector2(-nativeResolutionWidth * 0.5f, -nativeResolutionHeight * 0.5f);
        }
    }

    // World units per native pixel at zoom 1, by the same two formulas as in GetSizeAtDistance.
    float u = S.orthographicType == vexoCameraSettings::OrthographicType::PixelsPerMeter ? 1.0f / S.orthographicPixelsPerMeter
                                                                                         : 2.0f * S.orthographicSize / N.y;
    // A stored zoom of 0 (or below the setter's floor) would divide by zero.
    float z = zoomFactor < 0.01f || !std::isfinite(zoomFactor) ? 0.01f : zoomFactor;
    // Zooming in shrinks the world size of a pixel: 0.05 units at zoom 2 becomes 0.025.
    float k = u / z;
    // The edges are still in screen pixels, so the scale is divided out here; the matrix gets the
    // same effect from its scaled diagonal.
    screenExtents = Rect(left * k / scale.x, bottom * k / scale.y, (right - left) * k / scale.x, (top - bottom) * k / scale.y);
    // The native frame in world units, without override scale or offset. ScreenOffset measures the
    // visible extents against it.
    unscaledScreenExtents = Rect(k * nativeOffset.x, k * nativeOffset.y, k * nativeResolutionWidth, k * nativeResolutionHeight);
    // Half a texel for the platforms whose pixel centres sit on the corners.
    float h = 0.0f;
    if (halfTexelOffset && m_Camera != nullptr)
    {
        const int32_t platform = m_Camera->RuntimePlatform();
        if (platform == kWindowsPlayer || platform == kWindowsWebPlayer || platform == kWindowsEditor)
            h = 0.5f;
    }
    float zNear = m_Camera != nullptr ? m_Camera->NearClipPlane() : 0.3f;
    float zFar = m_Camera != nullptr ? m_Camera->FarClipPlane() : 1000.0f;
    // The half texel goes into the matrix alone, to the right in x and down in y, while the
    // extents computed above stay on whole pixels. The edges are passed unscaled because
    // OrthoOffCenter applies the scale.
    return OrthoOffCenter(scale, (left + h) * u / z, (right + h) * u / z, (bottom - h) * u / z, (top - h) * u / z, zNear, zFar);
}

// Brings the engine camera in line with the settings. The settings come from the root, while the
// viewport rectangle and zoom are this camera's own. Engine properties are compared before most
// writes, so an unchanged camera is left mostly untouched.
void vexoCamera::UpdateCameraMatrix()
{
    // The upgrade can change projection, viewport and overrides, so it must run before any of them
    // is read.
    Upgrade();
    if (!viewportClippingEnabled)
        s_Inst = this;
    vexoEngineCameraView* camera = VelkoCamera();
    if (camera == nullptr)
        return;
    vexoCamera* root = SettingsRoot();
    const vexoCameraSettings& S = root->cameraSettings;
    // A clipped camera's last pass left its region in the viewport. The stored rectangle goes back
    // before the pixel size is measured, so the measurement doesn't start from that region.
    if (RectsDiffer(camera->ViewportRect(), cameraSettings.rect))
        camera->SetViewportRect(cameraSettings.rect);
    _targetResolution = GetScreenPixelDimensions();
    if (S.projection == vexoCameraSettings::ProjectionType::Perspective)
    {
        if (camera->Orthographic())
            camera->SetOrthographic(false);
        // Zoom narrows the angle: 60 degrees at zoom 2 gives 30. The floor on zoom avoids a
        // division by zero, and the cap keeps the angle below 180, so 60 degrees at zoom 0.1 gives
        // 179.9 and not 600.
        float fov = std::min(179.9f, S.fieldOfView / std::max(0.001f, zoomFactor));
        if (camera->FieldOfView() != fov)
            camera->SetFieldOfView(fov);
        float a = camera->Aspect();
        // Perspective extents are in units of half the view height: y from -1 to 1, x from minus
        // to plus the aspect ratio.
        _screenExtents = Rect(-a, -1, 2 * a, 2);
        _nativeScreenExtents = _screenExtents;
        // Drops a custom matrix left from an orthographic pass, which would otherwise override the
        // field of view.
        camera->ResetProjectionMatrix();
        return;
    }
    if (!camera->Orthographic())
        camera->SetOrthographic(true);
    // Null is a valid result here and leads to scale 1 and offset 0.
    const vexoCameraResolutionOverride* o = root->CurrentResolutionOverride();
    Matrix4x4 m =
        GetProjectionMatrixForOverride(root, o, _targetResolution.x, _targetResolution.y, true, _screenExtents, _nativeScreenExtents);
    // A landscape phone of that platform turns the picture itself.
    const int32_t orientation = camera->ScreenOrientation();
    // Multiplying from the left applies the turn after the projection, so the finished picture
    // rotates and not the world. The two landscape directions turn opposite ways.
    if (camera->RuntimePlatform() == kWP8Player && (orientation == kLandscapeLeft || orientation == kLandscapeRight))
        m = Matrix4x4::TRS(Vector3(0, 0, 0), VelkoEngine::Quaternion::Euler(0, 0, orientation == kLandscapeLeft ? -90.0f : 90.0f), Vector3(1, 1, 1)) * m;
    if (camera->ProjectionMatrix() != m)
        camera->SetProjectionMatrix(m);
}

// Migrates stored settings once; the version written at the end makes later calls return at once.
// From a version other than 0 just the number changes.
void vexoCamera::Upgrade()
{
    if (version == CURRENT_VERSION)
        return;
    int old = version;
    if (version == 0)
    {
        // Version 0 data is given one pixel per world unit with the origin at the lower left,
        // which the engine camera's own projection may replace below.
        cameraSettings.orthographicPixelsPerMeter = 1.0f;
        cameraSettings.orthographicType = vexoCameraSettings::OrthographicType::PixelsPerMeter;
        cameraSettings.orthographicOrigin = vexoCameraSettings::OrthographicOrigin::BottomLeft;
        cameraSettings.projection = vexoCameraSettings::ProjectionType::Orthographic;
        for (vexoCameraResolutionOverride& o : resolutionOverride)
            o.Upgrade(0);
        if (m_Camera != nullptr)
        {
            // UpdateCameraMatrix writes this rectangle to the engine camera, so the present
            // viewport must be taken over first or it would be lost.
            cameraSettings.rect = m_Camera->ViewportRect();
            if (!m_Camera->Orthographic())
            {
                cameraSettings.projection = vexoCameraSettings::ProjectionType::Perspective;
                // UpdateCameraMatrix divides the angle by the zoom, so multiplying here keeps the
                // view: 60 degrees at zoom 2 is stored as 120 and comes out as 60 again.
                cameraSettings.fieldOfView = m_Camera->FieldOfView() * zoomFactor;
            }
            m_Camera->SetHideFlags(kHideInHierarchyAndInspector);
        }
    }
    VexoLogInfo("vexoCamera '" + objectName + "' - Upgraded from version " + std::to_string(old));
    version = CURRENT_VERSION;
}

// Awake and OnEnable both register, so a camera already in the list isn't added again.
void vexoCamera::Register(vexoCamera* camera)
{
    if (std::find(allCameras.begin(), allCameras.end(), camera) == allCameras.end())
        allCameras.push_back(camera);
}

// The upgrade comes first because it can switch the projection to perspective, and the sort mode
// is passed on for perspective roots alone.
void vexoCamera::Awake()
{
    Upgrade();
    Register(this);
    vexoCamera* root = SettingsRoot();
    if (root->cameraSettings.projection == vexoCameraSettings::ProjectionType::Perspective && m_Camera != nullptr)
        m_Camera->SetTransparencySortMode(root->cameraSettings.transparencySortMode);
}

// Without an engine camera the error is logged and the camera is neither updated nor registered
// here.
void vexoCamera::OnEnable()
{
    if (VelkoCamera() == nullptr)
        return;
    UpdateCameraMatrix();
    if (!viewportClippingEnabled)
        s_Inst = this;
    Register(this);
}

// Removes this camera from the list and nothing more; Forget also clears the other references.
// Calling it for an unlisted camera has no effect.
void vexoCamera::OnDestroy()
{
    allCameras.erase(std::remove(allCameras.begin(), allCameras.end(), this), allCameras.end());
}

// Queued work is flushed first, then the matrix is set, so both are done before this camera culls.
void vexoCamera::OnPreCull()
{
    vexoUpdateManager::FlushQueues();
    UpdateCameraMatrix();
}

// Chooses a sprite collection size that suits the camera's settings root. A perspective camera has
// no fixed pixel size, so it gets a flat 100 pixels per meter.
vexoSpriteCollectionSize CollectionSizeForVexoCamera(vexoCamera& camera)
{
    const vexoCameraSettings& s = camera.SettingsRoot()->cameraSettings;
    if (s.projection == vexoCameraSettings::ProjectionType::Perspective)
        return vexoSpriteCollectionSize::PixelsPerMeter(100.0f);
    if (s.orthographicType == vexoCameraSettings::OrthographicType::OrthographicSize)
    {
        // Native height and orthographic size together fix the pixel size: 640 and 10 stand for 32
        // pixels per meter.
        vexoSpriteCollectionSize size;
        size.type = vexoSpriteCollectionSize::Type::Explicit;
        size.height = static_cast<float>(camera.nativeResolutionHeight);
        size.orthoSize = s.orthographicSize;
        return size;
    }
    return vexoSpriteCollectionSize::PixelsPerMeter(s.orthographicPixelsPerMeter);
}
} // namespace VexoKit

// The script side: the pixel-exact camera, its stored settings and overrides, over the model above.
namespace VexoScripts
{
// Copies the stored fields into the model and, the first time an engine camera is found, connects
// the model to it. Awake runs it, and VelkoCamera runs it again while no engine camera has been
// found.
void vexoCamera::Bind()
{
    // The settings are read and later written back through this object, so a missing one is
    // created first.
    if (cameraSettings == nullptr)
        cameraSettings = Trellis::New<vexoCameraSettings>();
    const vexoCameraSettings& s = *cameraSettings;
    VexoKit::vexoCameraSettings& m = m_Model.cameraSettings;
    m.projection = static_cast<VexoKit::vexoCameraSettings::ProjectionType>(s.projection);
    m.orthographicSize = s.orthographicSize;
    m.orthographicPixelsPerMeter = s.orthographicPixelsPerMeter;
    m.orthographicOrigin = static_cast<VexoKit::vexoCameraSettings::OrthographicOrigin>(s.orthographicOrigin);
    m.orthographicType = static_cast<VexoKit::vexoCameraSettings::OrthographicType>(s.orthographicType);
    m.transparencySortMode = s.transparencySortMode;
    m.fieldOfView = s.fieldOfView;
    m.rect = s.rect;
    // No stored list: the one default override.
    if (resolutionOverride != nullptr)
    {
        // Absent entries are skipped, so positions in the model's list can be lower than in the
        // stored one. Store and CurrentResolutionOverride count present entries to line the two up
        // again.
        m_Model.resolutionOverride.clear();
        for (size_t i = 0; i < resolutionOverride->Length(); ++i)
            if (const vexoCameraResolutionOverride* o = resolutionOverride->At(i))
                m_Model.resolutionOverride.push_back(o->Model());
    }
    m_Model.version = version;
    m_Model.nativeResolutionWidth = nativeResolutionWidth;
    m_Model.nativeResolutionHeight = nativeResolutionHeight;
    m_Model.viewportClippingEnabled = viewportClippingEnabled;
    m_Model.viewportRegion = viewportRegion;
    m_Model.zoomFactor = zoomFactor;
    m_Model.forceResolutionInEditor = forceResolutionInEditor;
    m_Model.forceResolution = forceResolution;
    // The model points into the other component's model without owning it. Inheriting from itself
    // is passed on as no inheritance.
    m_Model.SetInheritConfig(inheritSettings != nullptr && inheritSettings != this ? &inheritSettings->m_Model : nullptr);
    // Runs until a view exists, then keeps it. The model holds a plain pointer to the view that
    // m_View owns.
    if (m_View == nullptr)
        if (::TrellisBehaviour* self = NativeBehaviourOf(this))
            if (GameObject* gameObject = self->GetGameObjectPtr())
                if (Camera* camera = gameObject->QueryComponent<Camera>())
                {
                    m_View = std::make_unique<VexoKit::vexoEngineCamera>(*camera);
                    m_Model.SetVelkoCamera(m_View.get());
                    _velkoCamera = static_cast<VelkoEngine::Camera*>(ScriptingWrapperFor(camera));
                }
    ::TrellisBehaviour* self = NativeBehaviourOf(this);
    m_Model.objectName = self != nullptr ? self->GetName() : "";
    // The way back from model to component: ComponentOf reads this pointer, so a model that
    // skipped this step can't be turned into its script object.
    m_Model.scriptComponent = this;
}

// Writes back what an upgrade can change: version, settings and overrides. Zoom and the
// inheritance link have their own setters for that.
void vexoCamera::Store()
{
    version = m_Model.version;
    if (cameraSettings != nullptr)
    {
        const VexoKit::vexoCameraSettings& m = m_Model.cameraSettings;
        vexoCameraSettings& s = *cameraSettings;
        s.projection = static_cast<int32_t>(m.projection);
        s.orthographicSize = m.orthographicSize;
        s.orthographicPixelsPerMeter = m.orthographicPixelsPerMeter;
        s.orthographicOrigin = static_cast<int32_t>(m.orthographicOrigin);
        s.orthographicType = static_cast<int32_t>(m.orthographicType);
        s.transparencySortMode = m.transparencySortMode;
        s.fieldOfView = m.fieldOfView;
        s.rect = m.rect;
    }
    // The stored overrides in the model's order (absent entries were skipped).
    if (resolutionOverride != nullptr)
    {
        size_t next = 0;
        // Advances the model index on present entries alone. With stored entries null, A, B, the
        // model's records 0 and 1 go to A and B. The size check guards against a stored list that
        // has grown since Bind.
        for (size_t i = 0; i < resolutionOverride->Length() && next < m_Model.resolutionOverride.size(); ++i)
            if (vexoCameraResolutionOverride* o = resolutionOverride->At(i))
                o->Take(m_Model.resolutionOverride[next++]);
    }
}

// Stored fields must reach the model before its Awake upgrades them, and the upgraded values are
// stored afterwards; otherwise the old version number would stay in the component.
void vexoCamera::Awake()
{
    Bind();
    m_Model.Awake();
    Store();
}

// Works on the model as Awake filled it, without reading the stored fields again.
void vexoCamera::OnEnable()
{
    m_Model.OnEnable();
}

void vexoCamera::OnPreCull()
{
    m_Model.OnPreCull();
}

// Takes the model out of the static references first, then detaches the engine camera, so no
// lookup finds a listed model without its camera.
void vexoCamera::OnDestroy()
{
    m_Model.Forget();
    m_Model.SetVelkoCamera(nullptr);
}

// The stored field is read back from the model because the setter has a floor and may keep a
// different value from the one passed.
void vexoCamera::set_ZoomFactor(float value)
{
    m_Model.SetZoomFactor(value);
    zoomFactor = m_Model.zoomFactor;
}

// The obsolete members stay callable by name.
void vexoCamera::set_zoomScale(float value)
{
    // The scale is converted by the model, so the stored field takes the resulting zoom factor and
    // not the value passed in.
    m_Model.set_zoomScale(value);
    zoomFactor = m_Model.zoomFactor;
}

namespace
{
// Static lookups return models, and this maps them to the objects scripts know. A null model gives
// null.
vexoCamera* ComponentOf(VexoKit::vexoCamera* model)
{
    return model != nullptr ? static_cast<vexoCamera*>(model->scriptComponent) : nullptr;
}

// The script wrapper of the engine camera a kit camera view drives.
VelkoEngine::Camera* WrapperOf(VexoKit::vexoEngineCameraView* view)
{
    // A view of another kind has no engine camera to wrap, so the cast fails and the result is
    // null.
    auto* engine = dynamic_cast<VexoKit::vexoEngineCamera*>(view);
    ::Camera* camera = engine != nullptr ? engine->EngineCamera() : nullptr;
    return camera != nullptr ? static_cast<VelkoEngine::Camera*>(ScriptingWrapperFor(camera)) : nullptr;
}

// A script may pass no settings camera; its own model then supplies the settings, so the result is
// a valid reference.
VexoKit::vexoCamera& ModelOf(vexoCamera* camera, vexoCamera* self)
{
    return camera != nullptr ? camera->m_Model : self->m_Model;
}
} // namespace

// Falls back to this component when the root model has no script object, so scripts don't get
// null.
vexoCamera* vexoCamera::SettingsRoot()
{
    vexoCamera* root = ComponentOf(m_Model.SettingsRoot());
    return root != nullptr ? root : this;
}

// The stored link keeps the value as given, even this camera itself, while the model gets null for
// that case, as in Bind.
void vexoCamera::set_InheritConfig(vexoCamera* value)
{
    if (value == inheritSettings)
        return;
    inheritSettings = value;
    m_Model.SetInheritConfig(value != nullptr && value != this ? &value->m_Model : nullptr);
}

VelkoEngine::Camera* vexoCamera::VelkoCamera()
{
    if (m_View == nullptr)
        Bind();
    // Called for its error message when no engine camera is attached; the result comes from the
    // wrapper cached by Bind.
    m_Model.VelkoCamera();
    return _velkoCamera;
}

VelkoEngine::Camera* vexoCamera::ScreenCamera()
{
    return WrapperOf(m_Model.ScreenCamera());
}

// Finds the model's match, then returns the stored record it came from, so that scripts edit the
// real object where there is one.
vexoCameraResolutionOverride* vexoCamera::CurrentResolutionOverride()
{
    const VexoKit::vexoCameraResolutionOverride* found = m_Model.CurrentResolutionOverride();
    if (found == nullptr)
        return nullptr;
    // The root's stored record at the same place, or a record of the
    // default the root holds without a stored list.
    VexoKit::vexoCamera* rootModel = m_Model.SettingsRoot();
    vexoCamera* root = ComponentOf(rootModel);
    // The found pointer lies inside the root model's vector, so the subtraction gives its index
    // there.
    const size_t index = static_cast<size_t>(found - rootModel->resolutionOverride.data());
    if (root != nullptr && root->resolutionOverride != nullptr)
    {
        size_t present = 0;
        for (size_t i = 0; i < root->resolutionOverride->Length(); ++i)
            if (vexoCameraResolutionOverride* o = root->resolutionOverride->At(i))
                if (present++ == index)
                    return o;
    }
    // Without a stored record a new object is filled from the model's; changes to it don't reach
    // the root.
    vexoCameraResolutionOverride* copy = Trellis::New<vexoCameraResolutionOverride>();
    copy->Take(*found);
    return copy;
}

vexoCamera* vexoCamera::Instance()
{
    return ComponentOf(VexoKit::vexoCamera::Instance());
}

vexoCamera* vexoCamera::CameraForLayer(int32_t layer)
{
    return ComponentOf(VexoKit::vexoCamera::CameraForLayer(layer));
}

void vexoCamera::UpdateCameraMatrix()
{
    // The model may upgrade itself during this call, so the result is stored afterwards.
    m_Model.UpdateCameraMatrix();
    Store();
}

void vexoCamera::Upgrade()
{
    m_Model.Upgrade();
    Store();
}

VelkoEngine::Matrix4x4 vexoCamera::GetProjectionMatrixForOverride(vexoCamera* settings, vexoCameraResolutionOverride* currentOverride,
                                                                  float pixelWidth, float pixelHeight, bool halfTexelOffset,
                                                                  VelkoEngine::Rect& screenExtents,
                                                                  VelkoEngine::Rect& unscaledScreenExtents)
{
    // The converted record is a local that outlives the call below. A null override is passed on
    // as null and not as this default record, because null means scale 1 and offset 0.
    const VexoKit::vexoCameraResolutionOverride o =
        currentOverride != nullptr ? currentOverride->Model() : VexoKit::vexoCameraResolutionOverride();
    return m_Model.GetProjectionMatrixForOverride(&ModelOf(settings, this), currentOverride != nullptr ? &o : nullptr, pixelWidth,
                                                  pixelHeight, halfTexelOffset, screenExtents, unscaledScreenExtents);
}

VelkoEngine::Vector2 vexoCamera::GetScaleForOverride(vexoCamera* settings, vexoCameraResolutionOverride* currentOverride, float width,
                                                     float height)
{
    const VexoKit::vexoCameraResolutionOverride o =
        currentOverride != nullptr ? currentOverride->Model() : VexoKit::vexoCameraResolutionOverride();
    return m_Model.GetScaleForOverride(&ModelOf(settings, this), currentOverride != nullptr ? &o : nullptr, width, height);
}

VelkoEngine::Vector2 vexoCamera::GetOffsetForOverride(vexoCamera* settings, vexoCameraResolutionOverride* currentOverride,
                                                      const VelkoEngine::Vector2& scale, float width, float height)
{
    const VexoKit::vexoCameraResolutionOverride o =
        currentOverride != nullptr ? currentOverride->Model() : VexoKit::vexoCameraResolutionOverride();
    return m_Model.GetOffsetForOverride(&ModelOf(settings, this), currentOverride != nullptr ? &o : nullptr, scale, width, height);
}

VelkoEngine::Matrix4x4 vexoCamera::OrthoOffCenter(const VelkoEngine::Vector2& scale, float left, float right, float bottom, float top,
                                                  float zNear, float zFar)
{
    return VexoKit::vexoCamera::OrthoOffCenter(scale, left, right, bottom, top, zNear, zFar);
}

// ---- resolution overrides ------------------------------------------------------------

VexoKit::vexoCameraResolutionOverride vexoCameraResolutionOverride::Model() const
{
    VexoKit::vexoCameraResolutionOverride r;
    // A null name becomes an empty string, since the model's string can't be null.
    r.name = name != nullptr ? Trellis::StringToUTF8(name) : std::string();
    r.matchBy = static_cast<VexoKit::vexoCameraResolutionOverride::MatchByType>(matchBy);
    r.width = width;
    r.height = height;
    r.aspectRatioNumerator = aspectRatioNumerator;
    r.aspectRatioDenominator = aspectRatioDenominator;
    r.scale = scale;
    r.offsetPixels = offsetPixels;
    r.autoScaleMode = static_cast<VexoKit::vexoCameraResolutionOverride::AutoScaleMode>(autoScaleMode);
    r.fitMode = static_cast<VexoKit::vexoCameraResolutionOverride::FitMode>(fitMode);
    return r;
}

void vexoCameraResolutionOverride::Take(const VexoKit::vexoCameraResolutionOverride& r)
{
    // A new string is allocated when the text differs. A null name and an empty one count as
    // equal, so null stays null.
    if (name == nullptr ? !r.name.empty() : Trellis::StringToUTF8(name) != r.name)
        name = Trellis::NewString(r.name.c_str());
    matchBy = static_cast<int32_t>(r.matchBy);
    width = r.width;
    height = r.height;
    aspectRatioNumerator = r.aspectRatioNumerator;
    aspectRatioDenominator = r.aspectRatioDenominator;
    scale = r.scale;
    offsetPixels = r.offsetPixels;
    autoScaleMode = static_cast<int32_t>(r.autoScaleMode);
    fitMode = static_cast<int32_t>(r.fitMode);
}

// Creates a new object per call, so a script can change its copy without affecting others.
vexoCameraResolutionOverride* vexoCameraResolutionOverride::DefaultOverride()
{
    vexoCameraResolutionOverride* o = Trellis::New<vexoCameraResolutionOverride>();
    o->Take(VexoKit::vexoCameraResolutionOverride::DefaultOverride());
    return o;
}

bool vexoCameraResolutionOverride::Match(int32_t pixelWidth, int32_t pixelHeight)
{
    return Model().Match(pixelWidth, pixelHeight);
}

void vexoCameraResolutionOverride::Upgrade(int32_t fromVersion)
{
    VexoKit::vexoCameraResolutionOverride r = Model();
    r.Upgrade(fromVersion);
    // The match kind is the one field the model's upgrade changes, so nothing else is copied back.
    matchBy = static_cast<int32_t>(r.matchBy);
}

vexoSpriteCollectionSize* vexoSpriteCollectionSize::ForVexoCamera(vexoCamera* camera)
{
    vexoSpriteCollectionSize* size = Trellis::New<vexoSpriteCollectionSize>();
    // Without a camera the caller gets a size object with its constructed defaults, not null.
    if (camera == nullptr)
        return size;
    const VexoKit::vexoSpriteCollectionSize model = VexoKit::CollectionSizeForVexoCamera(camera->m_Model);
    size->type = static_cast<int32_t>(model.type);
    size->orthoSize = model.orthoSize;
    size->pixelsPerMeter = model.pixelsPerMeter;
    size->width = model.width;
    size->height = model.height;
    return size;
}

namespace
{
// The strings are the names the fields are registered under, separate from the C++ members, so
// renaming a member doesn't require changing its string.
const Trellis::ClassRegistrationOf<vexoCameraSettings>
    s_VexoCameraSettingsScript(kVexoAssemblyName, "", "vexoCameraSettings",
                               [](auto& c)
                               {
                                   c.Serializable();
                                   c.Field("projection", &vexoCameraSettings::projection);
                                   c.Field("orthographicSize", &vexoCameraSettings::orthographicSize);
                                   c.Field("orthographicPixelsPerMeter", &vexoCameraSettings::orthographicPixelsPerMeter);
                                   c.Field("orthographicOrigin", &vexoCameraSettings::orthographicOrigin);
                                   c.Field("orthographicType", &vexoCameraSettings::orthographicType);
                                   c.Field("transparencySortMode", &vexoCameraSettings::transparencySortMode);
                                   c.Field("fieldOfView", &vexoCameraSettings::fieldOfView);
                                   c.Field("rect", &vexoCameraSettings::rect);
                               });

const Trellis::ClassRegistrationOf<vexoCameraResolutionOverride>
    s_VexoOverrideScript(kVexoAssemblyName, "", "vexoCameraResolutionOverride",
                         [](auto& c)
                         {
                             c.Serializable();
                             c.Field("name", &vexoCameraResolutionOverride::name);
                             c.Field("matchBy", &vexoCameraResolutionOverride::matchBy);
                             c.Field("width", &vexoCameraResolutionOverride::width);
                             c.Field("height", &vexoCameraResolutionOverride::height);
                             c.Field("aspectRatioNumerator", &vexoCameraResolutionOverride::aspectRatioNumerator);
                             c.Field("aspectRatioDenominator", &vexoCameraResolutionOverride::aspectRatioDenominator);
                             c.Field("scale", &vexoCameraResolutionOverride::scale);
                             c.Field("offsetPixels", &vexoCameraResolutionOverride::offsetPixels);
                             c.Field("autoScaleMode", &vexoCameraResolutionOverride::autoScaleMode);
                             c.Field("fitMode", &vexoCameraResolutionOverride::fitMode);
                             AddScriptApiMethods<vexoCameraResolutionOverride>(c);
                         });

const ScriptBehaviourRegistration<vexoCamera>
    s_VexoCameraScript(kVexoAssemblyName, "", "vexoCamera",
                       [](auto& c)
                       {
                           // The version constant is taken from the model, which keeps one value
                           // for both halves.
                           c.StaticField("CURRENT_VERSION", &VexoKit::vexoCamera::CURRENT_VERSION, kKitConstant);
                           c.Field("version", &vexoCamera::version);
                           c.Field("cameraSettings", &vexoCamera::cameraSettings);
                           c.Field("resolutionOverride", &vexoCamera::resolutionOverride);
                           c.Field("inheritSettings", &vexoCamera::inheritSettings);
                           c.Field("nativeResolutionWidth", &vexoCamera::nativeResolutionWidth);
                           c.Field("nativeResolutionHeight", &vexoCamera::nativeResolutionHeight);
                           c.Field("viewportClippingEnabled", &vexoCamera::viewportClippingEnabled);
                           c.Field("viewportRegion", &vexoCamera::viewportRegion);
                           c.Field("zoomFactor", &vexoCamera::zoomFactor);
                           c.Field("forceResolutionInEditor", &vexoCamera::forceResolutionInEditor);
                           c.Field("forceResolution", &vexoCamera::forceResolution);
                           c.Field("_velkoCamera", &vexoCamera::_velkoCamera);
                           AddScriptApiMethods<vexoCamera>(c);
                       });
const VelkoEngine::ClassAttributes<vexoCamera> s_VexoCameraScriptAttributes{VelkoEngine::ComponentMenu("Vexo/Camera/vexoCamera"),
                                                                            VelkoEngine::RunsInEditMode()};
} // namespace
// Does nothing itself, but a reference to it makes a linker pull this object file out of a static
// library, and with it the static registration objects above.
void RegisterCameraKitScript() {}

// Maps script method names to the wrappers; properties appear under their get_ and set_ accessor
// names.
static const ScriptApiRows<vexoCamera> s_VexoCameraRows{
    ScriptApiRow::Method<&vexoCamera::CameraSettings>("get_CameraSettings"),
    ScriptApiRow::Method<&vexoCamera::set_ZoomFactor>("set_ZoomFactor"),
    ScriptApiRow::MethodOnly<&vexoCamera::ZoomFactor>("get_ZoomFactor"),
    ScriptApiRow::MethodOnly<&vexoCamera::ScreenExtents>("get_ScreenExtents"),
    ScriptApiRow::MethodOnly<&vexoCamera::TargetResolution>("get_TargetResolution"),
    ScriptApiRow::MethodOnly<&vexoCamera::NativeScreenExtents>("get_NativeScreenExtents"),
    ScriptApiRow::MethodOnly<&vexoCamera::NativeResolution>("get_NativeResolution"),
    ScriptApiRow::MethodOnly<&vexoCamera::ScreenOffset>("get_ScreenOffset"),
    ScriptApiRow::MethodOnly<&vexoCamera::resolution>("get_resolution"),
    ScriptApiRow::MethodOnly<&vexoCamera::ScreenResolution>("get_ScreenResolution"),
    ScriptApiRow::MethodOnly<&vexoCamera::ScaledResolution>("get_ScaledResolution"),
    ScriptApiRow::MethodOnly<&vexoCamera::zoomScale>("get_zoomScale"),
    ScriptApiRow::Method<&vexoCamera::set_zoomScale>("set_zoomScale"),
    ScriptApiRow::MethodOnly<&vexoCamera::GetSizeAtDistance>("GetSizeAtDistance"),
    ScriptApiRow::MethodOnly<&vexoCamera::GetScreenPixelDimensions>("GetScreenPixelDimensions"),
    ScriptApiRow::MethodOnly<&vexoCamera::InheritConfig>("get_InheritConfig"),
    ScriptApiRow::Method<&vexoCamera::SettingsRoot>("get_SettingsRoot"),
    ScriptApiRow::Method<&vexoCamera::set_InheritConfig>("set_InheritConfig"),
    ScriptApiRow::Method<&vexoCamera::VelkoCamera>("get_VelkoCamera"),
    ScriptApiRow::Method<&vexoCamera::ScreenCamera>("get_ScreenCamera"),
    ScriptApiRow::Method<&vexoCamera::CurrentResolutionOverride>("get_CurrentResolutionOverride"),
    ScriptApiRow::MethodOnly<&vexoCamera::Instance>("get_Instance"),
    ScriptApiRow::MethodOnly<&vexoCamera::CameraForLayer>("CameraForLayer"),
    ScriptApiRow::Method<&vexoCamera::UpdateCameraMatrix>("UpdateCameraMatrix"),
    ScriptApiRow::Method<&vexoCamera::Upgrade>("Upgrade"),
    ScriptApiRow::Method<&vexoCamera::GetProjectionMatrixForOverride>("GetProjectionMatrixForOverride"),
    ScriptApiRow::Method<&vexoCamera::GetScaleForOverride>("GetScaleForOverride"),
    ScriptApiRow::Method<&vexoCamera::GetOffsetForOverride>("GetOffsetForOverride"),
    ScriptApiRow::MethodOnly<&vexoCamera::OrthoOffCenter>("OrthoOffCenter"),
};

static const ScriptApiRows<vexoCameraResolutionOverride> s_VexoCameraResolutionOverrideRows{
    ScriptApiRow::MethodOnly<&vexoCameraResolutionOverride::DefaultOverride>("get_DefaultOverride"),
    ScriptApiRow::Method<&vexoCameraResolutionOverride::Match>("Match"),
    ScriptApiRow::Method<&vexoCameraResolutionOverride::Upgrade>("Upgrade"),
};

static const ScriptApiRows<vexoSpriteCollectionSize> s_VexoSpriteCollectionSizeRows{
    ScriptApiRow::MethodOnly<&vexoSpriteCollectionSize::ForVexoCamera>("ForVexoCamera"),
};

} // namespace VexoScripts
