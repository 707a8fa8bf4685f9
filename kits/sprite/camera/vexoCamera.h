/*
 * Declares a camera model that turns stored settings and a list of resolution overrides into a
 * projection and screen extents, plus a script component that wraps that model. The model reaches
 * the engine only through an abstract view, so the same logic can drive different kinds of camera.
 * The component keeps its own copy of the settings in script types; Bind carries them into the
 * embedded model, and many of its getters simply read that model. Cameras can take their settings
 * from another camera, and the model class shares one static camera list and one static instance
 * pointer.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "kits/sprite/components/vexoSpriteComponents.h"
#include "kits/sprite/vexoSpriteDefinition.h"
#include "scripting-api/Rendering/Camera.h"

namespace VexoKit
{
// The enums here have explicit numbers because the script component keeps the same choices as bare
// int32_t fields. Renumbering an entry would change the meaning of values already stored.
struct vexoCameraSettings
{
    enum class ProjectionType : int32_t
    {
        Orthographic = 0,
        Perspective = 1,
    };
    enum class OrthographicType : int32_t
    {
        PixelsPerMeter = 0,
        OrthographicSize = 1,
    };
    enum class OrthographicOrigin : int32_t
    {
        BottomLeft = 0,
        Center = 1,
    };
    ProjectionType projection = ProjectionType::Orthographic;
    float orthographicSize = 10.0f;
    float orthographicPixelsPerMeter = 100.0f;
    OrthographicOrigin orthographicOrigin = OrthographicOrigin::Center;
    OrthographicType orthographicType = OrthographicType::PixelsPerMeter;
    int32_t transparencySortMode = 0;
    float fieldOfView = 60.0f;
    // The default covers the full viewport, the same area unitRect describes.
    Rect rect = Rect(0, 0, 1, 1);
};

// A default-constructed record matches by Resolution with width and height 0, so fill in the
// fields or start from DefaultOverride.
struct vexoCameraResolutionOverride
{
    enum class MatchByType : int32_t
    {
        Resolution = 0,
        AspectRatio = 1,
        Wildcard = 2,
    };
    enum class AutoScaleMode : int32_t
    {
        None = 0,
        FitWidth = 1,
        FitHeight = 2,
        FitVisible = 3,
        StretchToFit = 4,
        ClosestMultipleOfTwo = 5,
        PixelPerfect = 6,
        Fill = 7,
    };
    enum class FitMode : int32_t
    {
        Constant = 0,
        Center = 1,
    };
    std::string name;
    MatchByType matchBy = MatchByType::Resolution;
    int32_t width = 0;
    int32_t height = 0;
    // The ratio is kept as two numbers rather than one quotient, so 16 and 9 stay exact where
    // 1.7778 would be rounded.
    float aspectRatioNumerator = 4.0f;
    float aspectRatioDenominator = 3.0f;
    float scale = 1.0f;
    Vector2 offsetPixels;
    AutoScaleMode autoScaleMode = AutoScaleMode::None;
    FitMode fitMode = FitMode::Constant;

    // Returned by value. A new camera's resolutionOverride list starts with one of these, so it is
    // not empty before any settings are loaded.
    static vexoCameraResolutionOverride DefaultOverride();
    bool Match(int pixelWidth, int pixelHeight) const;
    void Upgrade(int version);
};

// The engine camera a kit camera drives (the script API's Camera in the
// game; a plain record in tests).
class vexoEngineCameraView
{
public:
    // The component owns its view through a unique_ptr to this base class, so deleting it needs a
    // virtual destructor to reach the derived part.
    virtual ~vexoEngineCameraView() = default;
    virtual int PixelWidth() = 0;
    virtual int PixelHeight() = 0;
    virtual Rect ViewportRect() = 0;
    virtual void SetViewportRect(const Rect& rect) = 0;
    virtual bool Orthographic() = 0;
    virtual void SetOrthographic(bool value) = 0;
    virtual float FieldOfView() = 0;
    virtual void SetFieldOfView(float value) = 0;
    // The aspect and the two clip planes have getters but no setters: the camera model can read
    // them from the engine but cannot change them through this interface.
    virtual float Aspect() = 0;
    virtual float NearClipPlane() = 0;
    virtual float FarClipPlane() = 0;
    virtual Matrix4x4 ProjectionMatrix() = 0;
    virtual void SetProjectionMatrix(const Matrix4x4& matrix) = 0;
    virtual void ResetProjectionMatrix() = 0;
    virtual int CullingMask() = 0;
    virtual void SetTransparencySortMode(int32_t mode) = 0;
    // Hide flags for the engine camera (an upgraded camera hides it).
    virtual void SetHideFlags(int32_t) {}
    // What the engine reports where the camera runs: its platform (the
    // script API's RuntimePlatform values) and the screen's orientation
    // (ScreenOrientation values).
    virtual int32_t RuntimePlatform() { return -1; }
    // The default 0 equals neither kLandscapeLeft (3) nor kLandscapeRight (4), just as the -1
    // above equals none of the platform constants. A view that leaves both alone, such as a test
    // record, reports none of the named values.
    virtual int32_t ScreenOrientation() { return 0; }
};

// The pixel-exact camera: an orthographic projection in which one world
// unit is a fixed number of native pixels, scaled and placed on screens of
// other sizes by the resolution overrides.
class vexoCamera
{
public:
    static constexpr int CURRENT_VERSION = 1;
    // The engine values the projection looks at.
    static constexpr int32_t kWindowsPlayer = 2, kWindowsWebPlayer = 5, kWindowsEditor = 7, kWP8Player = 21;
    static constexpr int32_t kLandscapeLeft = 3, kLandscapeRight = 4;
    static constexpr int32_t kHideInHierarchyAndInspector = 3;

    // Starts at 0, below CURRENT_VERSION, so a newly built camera counts as older than the current
    // format until this is raised.
    int32_t version = 0;
    vexoCameraSettings cameraSettings;
    std::vector<vexoCameraResolutionOverride> resolutionOverride{vexoCameraResolutionOverride::DefaultOverride()};
    int32_t nativeResolutionWidth = 960;
    int32_t nativeResolutionHeight = 640;
    bool viewportClippingEnabled = false;
    Vector4 viewportRegion = Vector4(0, 0, 100, 100);
    // SetZoomFactor keeps this at 0.01 or more, but a direct write to the field skips that limit.
    // zoomScale applies a floor of its own when it divides.
    float zoomFactor = 1.0f;
    bool forceResolutionInEditor = false;
    Vector2 forceResolution = Vector2(960, 640);
    std::string objectName;
    // The script component that holds this camera, if any.
    void* scriptComponent = nullptr;

    // The view may be null here and be attached later with SetVelkoCamera, which only swaps the
    // pointer and does not free the previous view.
    explicit vexoCamera(vexoEngineCameraView* camera = nullptr) : m_Camera(camera) {}
    ~vexoCamera();
    // Cameras are known by address, in the static list and through inherit pointers, so a copy
    // would be a second camera that none of those refer to.
    vexoCamera(const vexoCamera&) = delete;
    vexoCamera& operator=(const vexoCamera&) = delete;

    vexoEngineCameraView* VelkoCamera() const;
    void SetVelkoCamera(vexoEngineCameraView* camera) { m_Camera = camera; }

    vexoCamera* SettingsRoot();
    vexoCamera* InheritConfig() const { return m_InheritSettings; }
    void SetInheritConfig(vexoCamera* value);
    vexoEngineCameraView* ScreenCamera();
    const vexoCameraResolutionOverride* CurrentResolutionOverride();
    static vexoCamera* Instance() { return s_Inst; }
    // Hands out the live list, not a snapshot. Adding or removing a camera while looping over it
    // can invalidate the loop's iterators.
    static const std::vector<vexoCamera*>& AllCameras() { return allCameras; }
    // Returns this camera's own settings even when it inherits; go through SettingsRoot to follow
    // inheritance.
    const vexoCameraSettings& CameraSettings() const { return cameraSettings; }
    // The full-screen viewport rectangle.
    static const Rect unitRect;

    // This getter and the next two return the last stored values and compute nothing themselves.
    Rect ScreenExtents() const { return _screenExtents; }
    Rect NativeScreenExtents() const { return _nativeScreenExtents; }
    Vector2 TargetResolution() const { return _targetResolution; }
    Vector2 NativeResolution() const
    {
        return Vector2(static_cast<float>(nativeResolutionWidth), static_cast<float>(nativeResolutionHeight));
    }
    Vector2 ScreenOffset() const;
    Vector2 ScreenResolution() const
    {
        // This is the far corner of the extents, not their size. With x = -1, y = 0, width 10 and
        // height 6 it gives (9, 6), while ScaledResolution gives (10, 6).
        return Vector2(_screenExtents.x() + _screenExtents.width(), _screenExtents.y() + _screenExtents.height());
    }
    Vector2 resolution() const { return ScreenResolution(); }
    Vector2 ScaledResolution() const { return Vector2(_screenExtents.width(), _screenExtents.height()); }
    float ZoomFactor() const { return zoomFactor; }
    void SetZoomFactor(float value) { zoomFactor = value < 0.01f ? 0.01f : value; }
    // The reciprocal of the zoom: a factor of 2 gives 0.5. The floor of 0.001 avoids dividing by
    // zero, so a factor of 0 gives 1000.
    float zoomScale() const { return 1.0f / (zoomFactor > 0.001f ? zoomFactor : 0.001f); }
    // Two limits apply. A value of 0 is raised to 0.001 and gives a zoom factor of 1000, while 200
    // gives 0.005, which SetZoomFactor lifts to 0.01, so zoomScale then reads back 100.
    void set_zoomScale(float value) { SetZoomFactor(1.0f / (value > 0.001f ? value : 0.001f)); }

    static vexoCamera* CameraForLayer(int layer);
    float GetSizeAtDistance(float distance);
    void UpdateCameraMatrix();
    // The settings camera, the override and the pixel size come in as arguments. Besides the
    // returned matrix, both extents go back through the last two reference parameters, so the
    // caller must supply a Rect for each.
    Matrix4x4 GetProjectionMatrixForOverride(vexoCamera* settings, const vexoCameraResolutionOverride* o, float pixelWidth,
                                             float pixelHeight, bool halfTexelOffset, Rect& screenExtents, Rect& unscaledScreenExtents);
    Vector2 GetScaleForOverride(vexoCamera* settings, const vexoCameraResolutionOverride* o, float width, float height);
    // Takes the scale as an input, so the scale for the same override and size has to be worked
    // out first, as GetScaleForOverride does.
    Vector2 GetOffsetForOverride(vexoCamera* settings, const vexoCameraResolutionOverride* o, const Vector2& scale, float width,
                                 float height);
    static Matrix4x4 OrthoOffCenter(const Vector2& scale, float left, float right, float bottom, float top, float zNear, float zFar);
    Vector2 GetScreenPixelDimensions();
    void Upgrade();

    // The component's messages.
    void Awake();
    void OnEnable();
    void OnDestroy();
    void OnPreCull();
    // Out of the kit's camera lists, as a destroyed camera is (the component
    // goes long before its model is collected).
    void Forget();

private:
    static vexoCamera* s_Inst;
    // Holds plain pointers and owns no camera, so a camera must leave the list before its memory
    // is released or the list would dangle.
    static std::vector<vexoCamera*> allCameras;
    static void Register(vexoCamera* camera);

    vexoEngineCameraView* m_Camera = nullptr;
    // A plain pointer that does not keep the other camera alive.
    vexoCamera* m_InheritSettings = nullptr;
    vexoCamera* _settingsRoot = nullptr;
    Vector2 _targetResolution;
    Rect _screenExtents;
    Rect _nativeScreenExtents;
};

// The size a collection is built for, for a kit camera.
vexoSpriteCollectionSize CollectionSizeForVexoCamera(vexoCamera& camera);
} // namespace VexoKit

// The pixel-exact camera as a script component, with its stored settings
// and resolution overrides (see vexoSpriteComponents.h).
namespace VexoScripts
{
// The pixel-exact camera's stored settings.
struct vexoCameraSettings : Trellis::ScriptObject
{
    // The numbers in this struct are those of the VexoKit enums, and the defaults agree:
    // projection 0 is Orthographic, origin 1 is Center and type 0 is PixelsPerMeter. Change a
    // default in both places or the two copies start out different.
    int32_t projection = 0;
    float orthographicSize = 10.0f;
    float orthographicPixelsPerMeter = 100.0f;
    int32_t orthographicOrigin = 1;
    int32_t orthographicType = 0;
    int32_t transparencySortMode = 0;
    float fieldOfView = 60.0f;
    VelkoEngine::Rect rect = VelkoEngine::Rect(0, 0, 1, 1);
};

struct vexoCameraResolutionOverride : Trellis::ScriptObject
{
    // Can be null, unlike the std::string in the kit's record, so the two forms of the name are
    // not interchangeable.
    Trellis::ScriptString* name = nullptr;
    int32_t matchBy = 0;
    int32_t width = 0;
    int32_t height = 0;
    float aspectRatioNumerator = 4.0f;
    float aspectRatioDenominator = 3.0f;
    float scale = 1.0f;
    VelkoEngine::Vector2 offsetPixels;
    int32_t autoScaleMode = 0;
    int32_t fitMode = 0;

    static vexoCameraResolutionOverride* DefaultOverride();
    bool Match(int32_t pixelWidth, int32_t pixelHeight);
    void Upgrade(int32_t version);
    // The record as the kit's camera reads it, and back.
    VexoKit::vexoCameraResolutionOverride Model() const;
    // Model returns a separate record by value, so edits made to that record reach this object
    // only when they are passed back here.
    void Take(const VexoKit::vexoCameraResolutionOverride& model);
};

struct vexoCamera : VelkoEngine::TrellisBehaviour
{
    int32_t version = 0;
    // This and the override array start as null, whereas the model always has a settings struct
    // and begins with one default override. Code reading these fields has to allow for null.
    vexoCameraSettings* cameraSettings = nullptr;
    Trellis::ScriptArrayOf<vexoCameraResolutionOverride*>* resolutionOverride = nullptr;
    vexoCamera* inheritSettings = nullptr;
    int32_t nativeResolutionWidth = 960;
    int32_t nativeResolutionHeight = 640;
    bool viewportClippingEnabled = false;
    VelkoEngine::Vector4 viewportRegion = VelkoEngine::Vector4(0, 0, 100, 100);
    // A second copy of the model's zoom. ZoomFactor reads the model, so writing this field alone
    // does not change what the getter returns until the value is copied across.
    float zoomFactor = 1.0f;
    bool forceResolutionInEditor = false;
    VelkoEngine::Vector2 forceResolution = VelkoEngine::Vector2(960, 640);
    // The engine camera on the same object, found once.
    VelkoEngine::Camera* _velkoCamera = nullptr;

    vexoCameraSettings* CameraSettings() { return cameraSettings; }
    float ZoomFactor() { return m_Model.ZoomFactor(); }
    void set_ZoomFactor(float value);
    VelkoEngine::Rect ScreenExtents() { return m_Model.ScreenExtents(); }
    VelkoEngine::Vector2 TargetResolution() { return m_Model.TargetResolution(); }
    VelkoEngine::Rect NativeScreenExtents() { return m_Model.NativeScreenExtents(); }
    VelkoEngine::Vector2 NativeResolution() { return m_Model.NativeResolution(); }
    // Obsolete members, kept for older scripts.
    VelkoEngine::Vector2 ScreenOffset() { return m_Model.ScreenOffset(); }
    VelkoEngine::Vector2 resolution() { return m_Model.resolution(); }
    VelkoEngine::Vector2 ScreenResolution() { return m_Model.ScreenResolution(); }
    VelkoEngine::Vector2 ScaledResolution() { return m_Model.ScaledResolution(); }
    float zoomScale() { return m_Model.zoomScale(); }
    void set_zoomScale(float value);
    vexoCamera* SettingsRoot();
    // Returns the stored component pointer, while the model keeps its own inherit pointer to
    // another model; the two must be kept in step.
    vexoCamera* InheritConfig() { return inheritSettings; }
    void set_InheritConfig(vexoCamera* value);
    VelkoEngine::Camera* VelkoCamera();
    VelkoEngine::Camera* ScreenCamera();
    vexoCameraResolutionOverride* CurrentResolutionOverride();
    static vexoCamera* Instance();
    static vexoCamera* CameraForLayer(int32_t layer);
    // Forwards straight to the model without calling Bind first, so it works from the values the
    // model already holds.
    float GetSizeAtDistance(float distance) { return m_Model.GetSizeAtDistance(distance); }
    void UpdateCameraMatrix();
    VelkoEngine::Matrix4x4 GetProjectionMatrixForOverride(vexoCamera* settings, vexoCameraResolutionOverride* currentOverride,
                                                          float pixelWidth, float pixelHeight, bool halfTexelOffset,
                                                          VelkoEngine::Rect& screenExtents, VelkoEngine::Rect& unscaledScreenExtents);
    VelkoEngine::Vector2 GetScaleForOverride(vexoCamera* settings, vexoCameraResolutionOverride* currentOverride, float width,
                                             float height);
    VelkoEngine::Vector2 GetOffsetForOverride(vexoCamera* settings, vexoCameraResolutionOverride* currentOverride,
                                              const VelkoEngine::Vector2& scale, float width, float height);
    static VelkoEngine::Matrix4x4 OrthoOffCenter(const VelkoEngine::Vector2& scale, float left, float right, float bottom, float top,
                                                 float zNear, float zFar);
    VelkoEngine::Vector2 GetScreenPixelDimensions() { return m_Model.GetScreenPixelDimensions(); }
    void Upgrade();

    void Awake();
    void OnEnable();
    void OnPreCull();
    void OnDestroy();

    // Held by value, so the model's address stays fixed for the life of the component, which
    // matters because other cameras and the static list refer to it by pointer.
    VexoKit::vexoCamera m_Model;
    // Declared after m_Model, so C++ destroys the view first. The model's destructor must
    // therefore not call through a pointer to it.
    std::unique_ptr<VexoKit::vexoEngineCameraView> m_View;

    // The stored fields into the model (the inherited camera's too).
    void Bind();
    // The model's fields back into the stored ones (after an upgrade).
    void Store();
};
} // namespace VexoScripts
