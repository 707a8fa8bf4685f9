#include "kits/sprite/camera/vexoCamera.h"

#include <algorithm>
#include <cmath>

#include "kits/sprite/text/vexoTextMesh.h"
#include "kits/sprite/vexoKitLog.h"
#include "scripting-api/Math/Quaternion.h"

namespace VexoKit
{
namespace
{
// A chain of inheriting cameras longer than this is a loop.
constexpr int kMaxSettingsChain = 64;

bool ApproximatelyEqual(float a, float b)
{
    float scale = std::max(std::fabs(a), std::fabs(b));
    return std::fabs(b - a) < std::max(0.000001f * scale, 1.17549435e-38f * 8.0f);
}

float RoundAwayFromZero(float v)
{
    return std::round(v);
}

bool RectsDiffer(const Rect& a, const Rect& b)
{
    return a.x() != b.x() || a.y() != b.y() || a.width() != b.width() || a.height() != b.height();
}
} // namespace

vexoCamera* vexoCamera::s_Inst = nullptr;
std::vector<vexoCamera*> vexoCamera::allCameras;
const Rect vexoCamera::unitRect = Rect(0, 0, 1, 1);

vexoCameraResolutionOverride vexoCameraResolutionOverride::DefaultOverride()
{
    vexoCameraResolutionOverride o;
    o.name = "Override";
    o.matchBy = MatchByType::Wildcard;
    o.autoScaleMode = AutoScaleMode::FitVisible;
    o.fitMode = FitMode::Center;
    return o;
}

bool vexoCameraResolutionOverride::Match(int pixelWidth, int pixelHeight) const
{
    switch (matchBy)
    {
    case MatchByType::Wildcard:
        return true;
    case MatchByType::AspectRatio:
        return ApproximatelyEqual(static_cast<float>(pixelWidth) * aspectRatioDenominator / aspectRatioNumerator,
                                  static_cast<float>(pixelHeight));
    case MatchByType::Resolution:
        return pixelWidth == width && pixelHeight == height;
    default:
        return false;
    }
}

void vexoCameraResolutionOverride::Upgrade(int fromVersion)
{
    if (fromVersion != 0)
        return;
    bool unset = (width == 0 && height == 0) || (width == -1 && height == -1);
    matchBy = unset ? MatchByType::Wildcard : MatchByType::Resolution;
}

vexoCamera::~vexoCamera()
{
    Forget();
}

void vexoCamera::Forget()
{
    OnDestroy();
    if (s_Inst == this)
        s_Inst = nullptr;
    for (vexoCamera* camera : allCameras)
        if (camera->m_InheritSettings == this)
            camera->SetInheritConfig(nullptr);
}

vexoEngineCameraView* vexoCamera::VelkoCamera() const
{
    if (m_Camera == nullptr)
        VexoLogError("A velko camera must be attached to the vexoCamera script");
    return m_Camera;
}

vexoCamera* vexoCamera::SettingsRoot()
{
    if (_settingsRoot != nullptr)
        return _settingsRoot;
    vexoCamera* root = this;
    int steps = 0;
    while (root->m_InheritSettings != nullptr && root->m_InheritSettings != root)
    {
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

void vexoCamera::SetInheritConfig(vexoCamera* value)
{
    if (value == m_InheritSettings)
        return;
    m_InheritSettings = value;
    _settingsRoot = nullptr;
}

vexoEngineCameraView* vexoCamera::ScreenCamera()
{
    if (viewportClippingEnabled && m_InheritSettings != nullptr && m_InheritSettings->m_Camera != nullptr)
    {
        Rect r = m_InheritSettings->m_Camera->ViewportRect();
        if (r.x() == 0 && r.y() == 0 && r.width() == 1 && r.height() == 1)
            return m_InheritSettings->m_Camera;
    }
    return m_Camera;
}

Vector2 vexoCamera::GetScreenPixelDimensions()
{
    vexoEngineCameraView* camera = ScreenCamera();
    if (camera == nullptr)
        return Vector2(0, 0);
    return Vector2(static_cast<float>(camera->PixelWidth()), static_cast<float>(camera->PixelHeight()));
}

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

Vector2 vexoCamera::ScreenOffset() const
{
    return Vector2(_screenExtents.x() - _nativeScreenExtents.x(), _screenExtents.y() - _nativeScreenExtents.y());
}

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
        if (s.orthographicType == vexoCameraSettings::OrthographicType::PixelsPerMeter)
            return 1.0f / s.orthographicPixelsPerMeter;
        return 2.0f * s.orthographicSize / static_cast<float>(root->nativeResolutionHeight);
    case vexoCameraSettings::ProjectionType::Perspective:
        return std::tan(cameraSettings.fieldOfView * 0.017453292f * 0.5f) * distance * 2.0f /
               static_cast<float>(root->nativeResolutionHeight);
    default:
        return 1.0f;
    }
}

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
        s = width / height < n.x / n.y ? width / n.x : height / n.y;
        if (o->autoScaleMode == Mode::ClosestMultipleOfTwo)
            s = s > 1.0f ? std::floor(s) : std::pow(2.0f, std::floor(std::log2(s)));
        break;
    case Mode::StretchToFit:
        return Vector2(width / n.x, height / n.y);
    case Mode::PixelPerfect:
        s = 1.0f;
        break;
    case Mode::Fill:
        s = std::max(width / n.x, height / n.y);
        break;
    default:
        s = o->scale;
        break;
    }
    return Vector2(s, s);
}

Vector2 vexoCamera::GetOffsetForOverride(vexoCamera* settings, const vexoCameraResolutionOverride* o, const Vector2& scale, float width,
                                         float height)
{
    if (o == nullptr)
        return Vector2(0, 0);
    if (o->fitMode != vexoCameraResolutionOverride::FitMode::Center)
        return -o->offsetPixels;
    if (settings->cameraSettings.orthographicOrigin == vexoCameraSettings::OrthographicOrigin::BottomLeft)
    {
        Vector2 n = settings->NativeResolution();
        return Vector2(RoundAwayFromZero((n.x * scale.x - width) * 0.5f), RoundAwayFromZero((n.y * scale.y - height) * 0.5f));
    }
    return Vector2(0, 0);
}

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

Matrix4x4 vexoCamera::GetProjectionMatrixForOverride(vexoCamera* settings, const vexoCameraResolutionOverride* o, float pixelWidth,
                                                     float pixelHeight, bool halfTexelOffset, Rect& screenExtents,
                                                     Rect& unscaledScreenExtents)
{
    const vexoCameraSettings& S = settings->cameraSettings;
    Vector2 N = settings->NativeResolution();
    bool centred = S.orthographicOrigin == vexoCameraSettings::OrthographicOrigin::Center;
    Vector2 scale = GetScaleForOverride(settings, o, pixelWidth, pixelHeight);
    Vector2 offset = GetOffsetForOverride(settings, o, scale, pixelWidth, pixelHeight);
    float left = offset.x, right = offset.x + pixelWidth, bottom = offset.y, top = offset.y + pixelHeight;
    Vector2 nativeOffset(0, 0);

    if (viewportClippingEnabled && m_InheritSettings != nullptr)
    {
        float vx = std::trunc(viewportRegion.x), vy = std::trunc(viewportRegion.y);
        float vw = std::trunc(viewportRegion.z), vh = std::trunc(viewportRegion.w);
        float sw = pixelWidth / scale.x, sh = pixelHeight / scale.y;
        Rect r(vx / sw - offset.x / pixelWidth, vy / sh - offset.y / pixelHeight, vw / sw, vh / sh);
        if (centred)
        {
            r.set_x(r.x() + (pixelWidth - scale.x * N.x) / pixelWidth * 0.5f);
            r.set_y(r.y() + (pixelHeight - scale.y * N.y) / pixelHeight * 0.5f);
        }
        if (m_Camera != nullptr && RectsDiffer(m_Camera->ViewportRect(), r))
            m_Camera->SetViewportRect(r);
        float fw = std::min(1.0f - r.x(), r.width()), fh = std::min(1.0f - r.y(), r.height());
        float L = scale.x * vx - offset.x, B = scale.y * vy - offset.y;
        if (centred)
        {
            L -= scale.x * (N.x * 0.5f);
            B -= scale.y * (N.y * 0.5f);
        }
        if (r.x() < 0.0f)
        {
            L -= r.x() * pixelWidth;
            fw = r.x() + r.width();
        }
        if (r.y() < 0.0f)
        {
            B -= r.y() * pixelHeight;
            fh = r.y() + r.height();
        }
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
            left -= pixelWidth / 2;
            right -= pixelWidth / 2;
            bottom -= pixelHeight / 2;
            top -= pixelHeight / 2;
            nativeOffset = Vector2(-nativeResolutionWidth * 0.5f, -nativeResolutionHeight * 0.5f);
        }
    }

    float u = S.orthographicType == vexoCameraSettings::OrthographicType::PixelsPerMeter ? 1.0f / S.orthographicPixelsPerMeter
                                                                                         : 2.0f * S.orthographicSize / N.y;
    // A stored zoom of 0 (or below the setter's floor) would divide by zero.
    float z = zoomFactor < 0.01f || !std::isfinite(zoomFactor) ? 0.01f : zoomFactor;
    float k = u / z;
    screenExtents = Rect(left * k / scale.x, bottom * k / scale.y, (right - left) * k / scale.x, (top - bottom) * k / scale.y);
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
    return OrthoOffCenter(scale, (left + h) * u / z, (right + h) * u / z, (bottom - h) * u / z, (top - h) * u / z, zNear, zFar);
}

void vexoCamera::UpdateCameraMatrix()
{
    Upgrade();
    if (!viewportClippingEnabled)
        s_Inst = this;
    vexoEngineCameraView* camera = VelkoCamera();
    if (camera == nullptr)
        return;
    vexoCamera* root = SettingsRoot();
    const vexoCameraSettings& S = root->cameraSettings;
    if (RectsDiffer(camera->ViewportRect(), cameraSettings.rect))
        camera->SetViewportRect(cameraSettings.rect);
    _targetResolution = GetScreenPixelDimensions();
    if (S.projection == vexoCameraSettings::ProjectionType::Perspective)
    {
        if (camera->Orthographic())
            camera->SetOrthographic(false);
        float fov = std::min(179.9f, S.fieldOfView / std::max(0.001f, zoomFactor));
        if (camera->FieldOfView() != fov)
            camera->SetFieldOfView(fov);
        float a = camera->Aspect();
        _screenExtents = Rect(-a, -1, 2 * a, 2);
        _nativeScreenExtents = _screenExtents;
        camera->ResetProjectionMatrix();
        return;
    }
    if (!camera->Orthographic())
        camera->SetOrthographic(true);
    const vexoCameraResolutionOverride* o = root->CurrentResolutionOverride();
    Matrix4x4 m =
        GetProjectionMatrixForOverride(root, o, _targetResolution.x, _targetResolution.y, true, _screenExtents, _nativeScreenExtents);
    // A landscape phone of that platform turns the picture itself.
    const int32_t orientation = camera->ScreenOrientation();
    if (camera->RuntimePlatform() == kWP8Player && (orientation == kLandscapeLeft || orientation == kLandscapeRight))
        m = Matrix4x4::TRS(Vector3(0, 0, 0), VelkoEngine::Quaternion::Euler(0, 0, orientation == kLandscapeLeft ? -90.0f : 90.0f), Vector3(1, 1, 1)) * m;
    if (camera->ProjectionMatrix() != m)
        camera->SetProjectionMatrix(m);
}

void vexoCamera::Upgrade()
{
    if (version == CURRENT_VERSION)
        return;
    int old = version;
    if (version == 0)
    {
        cameraSettings.orthographicPixelsPerMeter = 1.0f;
        cameraSettings.orthographicType = vexoCameraSettings::OrthographicType::PixelsPerMeter;
        cameraSettings.orthographicOrigin = vexoCameraSettings::OrthographicOrigin::BottomLeft;
        cameraSettings.projection = vexoCameraSettings::ProjectionType::Orthographic;
        for (vexoCameraResolutionOverride& o : resolutionOverride)
            o.Upgrade(0);
        if (m_Camera != nullptr)
        {
            cameraSettings.rect = m_Camera->ViewportRect();
            if (!m_Camera->Orthographic())
            {
                cameraSettings.projection = vexoCameraSettings::ProjectionType::Perspective;
                cameraSettings.fieldOfView = m_Camera->FieldOfView() * zoomFactor;
            }
            m_Camera->SetHideFlags(kHideInHierarchyAndInspector);
        }
    }
    VexoLogInfo("vexoCamera '" + objectName + "' - Upgraded from version " + std::to_string(old));
    version = CURRENT_VERSION;
}

void vexoCamera::Register(vexoCamera* camera)
{
    if (std::find(allCameras.begin(), allCameras.end(), camera) == allCameras.end())
        allCameras.push_back(camera);
}

void vexoCamera::Awake()
{
    Upgrade();
    Register(this);
    vexoCamera* root = SettingsRoot();
    if (root->cameraSettings.projection == vexoCameraSettings::ProjectionType::Perspective && m_Camera != nullptr)
        m_Camera->SetTransparencySortMode(root->cameraSettings.transparencySortMode);
}

void vexoCamera::OnEnable()
{
    if (VelkoCamera() == nullptr)
        return;
    UpdateCameraMatrix();
    if (!viewportClippingEnabled)
        s_Inst = this;
    Register(this);
}

void vexoCamera::OnDestroy()
{
    allCameras.erase(std::remove(allCameras.begin(), allCameras.end(), this), allCameras.end());
}

void vexoCamera::OnPreCull()
{
    vexoUpdateManager::FlushQueues();
    UpdateCameraMatrix();
}

vexoSpriteCollectionSize CollectionSizeForVexoCamera(vexoCamera& camera)
{
    const vexoCameraSettings& s = camera.SettingsRoot()->cameraSettings;
    if (s.projection == vexoCameraSettings::ProjectionType::Perspective)
        return vexoSpriteCollectionSize::PixelsPerMeter(100.0f);
    if (s.orthographicType == vexoCameraSettings::OrthographicType::OrthographicSize)
    {
        vexoSpriteCollectionSize size;
        size.type = vexoSpriteCollectionSize::Type::Explicit;
        size.height = static_cast<float>(camera.nativeResolutionHeight);
        size.orthoSize = s.orthographicSize;
        return size;
    }
    return vexoSpriteCollectionSize::PixelsPerMeter(s.orthographicPixelsPerMeter);
}
} // namespace VexoKit
