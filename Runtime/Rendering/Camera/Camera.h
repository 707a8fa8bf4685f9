#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Runtime/Objects/BaseClasses/Behaviour.h"
#include "Runtime/Objects/BaseClasses/PPtr.h"
#include "Runtime/Rendering/Renderers/RendererScene.h"
#include "Core/Misc/Hook.h"
#include "Runtime/Device/Lighting/CullingGeometry.h"
#include "Runtime/Device/Lighting/RenderTypesSerialize.h"
#include "Core/Math/Color.h"
#include "Core/Math/Matrix4x4.h"
#include "Core/Math/Rect.h"
#include "Core/Math/Vector2.h"

struct CullResults;
struct RectInt;
class Camera;
class CameraCommandBuffers;
class CameraRenderLoop;
class RenderTexture;
class ShadowMapCache;

// Before a camera renders outside the frame (Camera.Render): the UI canvas
// places its camera canvases and tells them they will render.
extern Hook<void()> g_CameraExplicitRenderPrepare;

// A camera's render loop lives in the area above the cameras; its module
// fills these. Without them a camera has no loop and draws no renderers.
struct CameraRenderLoopHooks
{
    // Made with the camera and freed with it.
    Hook<CameraRenderLoop*(Camera& camera)> create{"CameraRenderLoopHooks.create"};
    Hook<void(CameraRenderLoop* loop)> destroy{"CameraRenderLoopHooks.destroy"};
    // Queues from the culling results, then the opaque queue by the path,
    // the sky, the opaque image effects and the transparent queue.
    Hook<void(CameraRenderLoop& loop, int renderingPath, CullResults& results, ShadowMapCache* shadowMapCache, bool suppressQueueCallbacks)>
        run{"CameraRenderLoopHooks.run"};
    // The built-in render textures the path left in the loop's slots.
    Hook<RenderTexture*(CameraRenderLoop& loop, int type)> builtinTexture{"CameraRenderLoopHooks.builtinTexture"};
    Hook<void(CameraRenderLoop& loop)> releaseBuiltinTextures{"CameraRenderLoopHooks.releaseBuiltinTextures"};
    // The camera's depth textures: the visible opaque renderers' depth
    // passes, and the visible renderers with a replacement shader's
    // subshaders chosen by a tag.
    Hook<void(const CullResults& results)> drawDepthPasses{"CameraRenderLoopHooks.drawDepthPasses"};
    Hook<void(const CullResults& results, int32_t shaderID, int32_t tagID)> drawWithReplacement{
        "CameraRenderLoopHooks.drawWithReplacement"};
};
CameraRenderLoopHooks& GetCameraRenderLoopHooks();

class ImageEffectLists;
class OneFrameRendererList;
class Texture;
struct RenderSurfaceBase;

enum CameraClearFlags
{
    kClearSkybox = 1,
    kClearSolidColor = 2,
    kClearDepth = 3,
    kClearNothing = 4,
};

// How a camera's render runs (DoRender and SetupRender take them as a bit set).
enum RenderFlag
{
    // Filters, render-object calls and the GUI run even for a disabled camera.
    kRenderFlagExplicit = 1,
    kRenderFlagSetRenderTarget = 2,
    kRenderFlagPrepareImageFilters = 4,
    kRenderFlagDontRestoreState = 8,
    kRenderFlagUseLastFilterTarget = 16,
    // No pre/post-render messages and no GUI layer.
    kRenderFlagReplacementShader = 32,
    // The camera's one-frame renderers stay for another render.
    kRenderFlagKeepIntermediateRenderers = 64,
};

enum DepthTextureModeBits
{
    kDepthTexDepthBit = 1,
    kDepthTexDepthNormalsBit = 2,
};

// The device state an explicit render puts back when it ends.
struct SavedRenderState
{
    int32_t viewport[4] = {};
    int32_t renderTextureID = 0;
    bool sRGBWrite = false;
    int32_t cameraID = 0;
    Matrix4x4f viewMatrix;
    Matrix4x4f worldMatrix;
    Matrix4x4f projectionMatrix;
};

// What a cull asks for (CameraCullRequest::flags).
enum CullFlag
{
    // Culls a disabled camera too (explicit and replacement renders).
    kCullFlagForceEvenIfCameraIsNotActive = 1,
    kCullFlagOcclusionCull = 2,
    kCullFlagNeedsLighting = 4,
};

// The parameters of one cull.
struct CameraCullRequest
{
    Camera* camera = nullptr;
    int32_t replacementShaderID = 0;
    int32_t replacementTag = -1;
    int flags = 0;
    SceneCustomCullCallback customCullCallback = nullptr;
    void* customCullUserData = nullptr;
};

struct CameraRay
{
    Vector3f origin;
    Vector3f direction;
};

// The camera's matrices with their implicit flags, kept while a render loop
// draws the scene from another viewpoint.
struct CameraMatrixState
{
    Matrix4x4f worldToCamera;
    Matrix4x4f projection;
    Matrix4x4f skyboxProjection;
    bool implicitWorldToCamera = true;
    bool implicitProjection = true;
    bool implicitSkyboxProjection = true;
};

// The scene component through which the scene is seen: clear mode, colour,
// viewport, clip planes, field of view or orthographic size, depth order,
// culling mask and rendering path, turned into view, projection and
// world-to-clip matrices and point conversions.
class Camera : public Behaviour
{
    VELKO_DECLARE_OBJECT_CLASS(Camera, Behaviour)
    VELKO_DECLARE_OBJECT_SERIALIZE(Camera)

public:
    Camera(MemLabelIdentifier label, ObjectCreationMode mode);
    ~Camera() override;

    void Reset() override;
    void CheckConsistency() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;

    static void InitializeClass();

    // --- Settings ---
    float GetFieldOfView() const { return m_FieldOfView; }
    void SetFieldOfView(float fov);
    float GetNear() const { return m_NearClip; }
    void SetNearClipPlane(float nearClip);
    float GetFar() const { return m_FarClip; }
    void SetFarClipPlane(float farClip);
    float GetOrthographicSize() const { return m_OrthographicSize; }
    void SetOrthographicSize(float size);
    bool GetOrthographic() const { return m_Orthographic; }
    // Whether the VR device asks for stereo (the screen itself never is
    // stereoscopic here); the camera renders once when not.
    bool GetStereoEnabled() const;
    void SetOrthographic(bool orthographic);
    float GetAspect() const { return m_Aspect; }
    void SetAspect(float aspect);
    void ResetAspect();
    void ResetAspectIfImplicit()
    {
        if (m_ImplicitAspect)
            ResetAspect();
    }
    const Rectf& GetNormalizedViewportRect() const { return m_NormalizedViewPortRect; }
    void SetNormalizedViewportRect(const Rectf& rect);
    float GetDepth() const { return m_Depth; }
    void SetDepth(float depth);
    int GetClearFlags() const { return int(m_ClearFlags); }
    void SetClearFlags(int flags) { m_ClearFlags = uint32_t(flags); }
    const ColorRGBAf& GetBackgroundColor() const { return m_BackGroundColor; }
    void SetBackgroundColor(const ColorRGBAf& color) { m_BackGroundColor = color; }
    uint32_t GetCullingMask() const { return m_CullingMask.m_Bits; }
    void SetCullingMask(uint32_t mask) { m_CullingMask.m_Bits = mask; }
    int GetRenderingPath() const { return m_RenderingPath; }
    void SetRenderingPath(int path) { m_RenderingPath = path; }
    int GetTransparencySortMode() const { return m_TransparencySortMode; }
    void SetTransparencySortMode(int mode) { m_TransparencySortMode = mode; }
    const float* GetLayerCullDistances() const { return m_LayerCullDistances; }
    void SetLayerCullDistance(int layer, float distance) { m_LayerCullDistances[layer & 31] = distance; }
    bool GetLayerCullSpherical() const { return m_LayerCullSpherical; }
    void SetLayerCullSpherical(bool spherical) { m_LayerCullSpherical = spherical; }
    bool GetHDR() const { return m_HDR; }
    void SetHDR(bool hdr) { m_HDR = hdr; }
    uint32_t GetTargetDisplay() const { return m_TargetDisplay; }
    bool HasTargetTexture() const { return m_TargetTexture.GetInstanceID() != 0; }
    // The texture's colour and depth surfaces, or the back buffer for null.
    void SetTargetTexture(RenderTexture* texture);
    void SetTargetTextureInstanceID(int32_t id);
    // Explicit target surfaces (at most eight colours); `origin` is the
    // render texture they belong to, null for the back buffer or the
    // texture's own surfaces.
    void SetTargetBuffers(RenderTexture* texture, int count, RenderSurfaceBase* const* colors, RenderSurfaceBase* depth,
                          RenderTexture* origin);
    RenderSurfaceBase* GetTargetColorBuffer(int index) const { return m_TargetColorBuffers[index & 7]; }
    int GetTargetColorBufferCount() const { return m_TargetColorBufferCount; }
    RenderSurfaceBase* GetTargetDepthBuffer() const { return m_TargetDepthBuffer; }
    RenderTexture* GetTargetBuffersOriginatedFrom() const { return m_TargetBuffersOriginatedFrom; }
    // The camera's own replacement shader; culls without one of their own use it.
    void SetReplacementShader(int32_t shaderID, const std::string& tag);
    void ResetReplacementShader() { SetReplacementShader(0, std::string()); }
    int32_t GetReplacementShaderID() const { return m_ReplacementShader.GetInstanceID(); }
    const std::string& GetReplacementTag() const { return m_ReplacementTag; }
    bool GetOcclusionCulling() const { return m_OcclusionCulling; }
    void SetOcclusionCulling(bool occlusion) { m_OcclusionCulling = occlusion; }
    float GetStereoSeparation() const { return m_StereoSeparation; }
    float GetStereoConvergence() const { return m_StereoConvergence; }
    bool GetStereoMirrorMode() const { return m_StereoMirrorMode; }
    void SetStereoMirrorMode(bool mirror) { m_StereoMirrorMode = mirror; }
    bool GetIsRenderingStereo() const { return m_IsRenderingStereo; }
    int32_t GetTargetTextureInstanceID() const { return m_TargetTexture.GetInstanceID(); }
    uint32_t GetEventMask() const { return m_EventMask; }
    void SetEventMask(uint32_t mask) { m_EventMask = mask; }
    int GetDepthTextureMode() const { return m_DepthTextureMode; }
    // The deferred paths clear the stencil after their lighting when set.
    bool GetClearStencilAfterLightingPass() const { return m_ClearStencilAfterLightingPass; }
    void SetClearStencilAfterLightingPass(bool clear) { m_ClearStencilAfterLightingPass = clear; }
    void SetDepthTextureMode(int mode) { m_DepthTextureMode = mode; }

    // --- Matrices ---
    void SetWorldToCameraMatrix(const Matrix4x4f& matrix);
    void ResetWorldToCameraMatrix();
    void SetProjectionMatrix(const Matrix4x4f& matrix);
    void ResetProjectionMatrix();
    const Matrix4x4f& GetWorldToCameraMatrix() const;
    const Matrix4x4f& GetProjectionMatrix() const;
    const Matrix4x4f& GetWorldToClipMatrix() const;
    Matrix4x4f GetCameraToWorldMatrix() const;
    void CalculateProjectionMatrix(Matrix4x4f& out, float nearClip, float farClip) const;
    void GetSkyboxProjectionMatrix(float nearClip, Matrix4x4f& out) const;
    float GetProjectionNear() const;
    float GetProjectionFar() const;
    // The far plane or the quality level's shadow distance, whichever is nearer.
    float GetFarClipPlaneLimited() const;
    void SaveMatrixState(CameraMatrixState& state) const;
    void RestoreMatrixState(const CameraMatrixState& state);
    // Takes over the other camera's placement, layer and settings (not its HDR wish).
    void CopyFrom(const Camera& other);
    bool IsImplicitWorldToCameraMatrix() const { return m_ImplicitWorldToCameraMatrix; }
    // The transform moved.
    void TransformChanged();

    // --- Screen ---
    // Origin + viewport x the target size, clipped to the target.
    Rectf GetPixelRect(bool zeroOrigin = false) const;
    RectInt GetPixelRectInt() const;
    Vector3f GetWorldPosition() const;
    Vector3f WorldToScreenPoint(const Vector3f& p, bool* visible = nullptr) const;
    Vector3f WorldToViewportPoint(const Vector3f& p) const;
    Vector3f ScreenToViewportPoint(const Vector3f& p) const;
    Vector3f ViewportToScreenPoint(const Vector3f& p) const;
    Vector3f ScreenToWorldPoint(const Vector3f& p, bool* ok = nullptr) const;
    Vector3f ViewportToWorldPoint(const Vector3f& p) const;
    CameraRay ScreenPointToRay(const Vector2f& p) const;
    Vector2f ViewportToCameraPoint(const Vector3f& p) const;
    float GetFarPlaneWorldWidth() const;

    bool IsValidToRender() const;
    bool GetIsRendering() const { return m_IsRendering; }
    // The rendering path actually used: -1 takes forward.
    int CalculateRenderingPath() const;

    // --- Culling and rendering ---
    // The plain cull: lights, occlusion as the camera says, nothing for a disabled camera.
    void Cull(CullResults& results);
    // The cull of an explicit render: a disabled camera culls too.
    void CullWithReplacement(int32_t replacementShaderID, int32_t replacementTag, CullResults& results);
    void CustomCull(const CameraCullRequest& request, CullResults& results);
    // Clears the target by the clear flags (the skybox clears colour like
    // a solid colour until the skybox pass draws over it).
    void Clear(bool colorOnly = false);
    // Cull already done: the render loop over the results (the render
    // manager's per-frame render).
    void Render(CullResults& results) { DoRender(results, kRenderFlagSetRenderTarget); }
    void DoRender(CullResults& results, int flags);
    // An explicit render: culls, renders and, unless asked not to, puts the
    // device state back.
    void Render(int flags, int32_t replacementShaderID = 0, int32_t replacementTag = -1);
    // Renders the faces of `faceMask` (bit i: face i, +x -x +y -y +z -z)
    // from the camera's position into a readable RGB24/ARGB32 Cubemap or a
    // cube render texture; every setting it changes is put back.
    bool StandaloneRenderToCubemap(Texture* target, int faceMask, SceneCustomCullCallback cullCallback = nullptr,
                                   void* userData = nullptr);
    // Stereo is on for this camera: the screen or the VR device asks for it.
    bool ShouldRenderStereo() const;
    // One cull, then a render per eye (one in mirror mode) through the VR device.
    void RenderStereo(int flags);
    // Target, viewport, matrices and the camera's shader values.
    void SetupRender(int flags);
    // The built-in shader values that describe this camera.
    void SetCameraShaderProps();
    void SaveRenderState(SavedRenderState& state) const;
    void RestoreRenderState(const SavedRenderState& state);
    const Vector3f& GetVelocity() const { return m_Velocity; }
    // The camera's depth texture of this render (null outside it).
    RenderTexture* GetDepthTexture() const { return m_DepthTexture; }
    RenderTexture* GetDepthNormalsTexture() const { return m_DepthNormalsTexture; }
    // The loop the render loop hooks made (the program must fill them).
    CameraRenderLoop& GetRenderLoop() { return *m_RenderLoop; }
    // A built-in render texture by type: 1 the active texture, 2 the current
    // target, others what the path left in the render loop's slots. Null for
    // 1 and 2 is the back buffer.
    RenderTexture* GetBuiltinRenderTexture(int type);
    // The shadow maps of the render under way (empty between renders).
    ShadowMapCache& GetShadowMapCache() { return *m_ShadowMapCache; }
    // HDR asked for and possible on this device and path.
    bool IsHDR() const;
    ImageEffectLists& GetImageFilters() { return *m_ImageFilters; }
    // Runs the filters of one chain (after opaque geometry, or at the end)
    // while the camera renders.
    void RenderImageEffects(bool afterOpaque);
    // The texture the camera draws into now (null: the back buffer).
    RenderTexture* GetCurrentTargetTexture() const { return m_CurrentTargetTexture; }
    RenderTexture* GetTargetTexture() const;
    // The command buffers the camera runs at its events.
    CameraCommandBuffers& GetCommandBuffers() { return *m_RenderEvents; }
    void ExecuteCommandBuffers(int event);
    // One-frame renderers for this camera only, cleared after it renders.
    OneFrameRendererList& GetIntermediateRenderers() { return *m_IntermediateRenderers; }
    // The six culling planes (near and far from the camera's own axes with an
    // implicit view) and the far-plane base of the layer distances.
    void CalculateCullingPlanes(CullingPlane planes[kPlaneCount], float& farPlaneBase) const;
    // The depth textures a render of the cull draws before its loop (the
    // camera's depth texture mode, and the depth the main directional
    // light's shadow is collected from); handed back when the render ends.
    void UpdateDepthTextures(const CullResults& results);

protected:
    void CleanupBeforeDestroy() override;
    void AddToManager() override;
    void RemoveFromManager() override;

private:
    // Warnings for an HDR camera that will render without HDR buffers.
    void WarnWhyHDRIsOff() const;
    void RunImageFilters(bool afterOpaque);
    void CleanupAfterRendering();
    void MarkProjectionDirty()
    {
        m_DirtyProjectionMatrix = true;
        m_DirtyWorldToClipMatrix = true;
    }

    mutable Matrix4x4f m_WorldToCameraMatrix;
    mutable Matrix4x4f m_ProjectionMatrix;
    mutable Matrix4x4f m_WorldToClipMatrix;
    mutable Matrix4x4f m_SkyboxProjectionMatrix;
    struct RenderLoopDeleter
    {
        void operator()(CameraRenderLoop* loop) const;
    };
    std::unique_ptr<CameraRenderLoop, RenderLoopDeleter> m_RenderLoop;
    std::unique_ptr<ShadowMapCache> m_ShadowMapCache;
    std::unique_ptr<OneFrameRendererList> m_IntermediateRenderers;
    std::unique_ptr<ImageEffectLists> m_ImageFilters;
    std::unique_ptr<CameraCommandBuffers> m_RenderEvents;
    RenderSurfaceBase* m_TargetColorBuffers[8] = {};
    int32_t m_TargetColorBufferCount = 1;
    RenderSurfaceBase* m_TargetDepthBuffer = nullptr;
    RenderTexture* m_TargetBuffersOriginatedFrom = nullptr;
    RenderTexture* m_CurrentTargetTexture = nullptr;
    RenderTexture* m_DepthTexture = nullptr;
    RenderTexture* m_DepthNormalsTexture = nullptr;
    bool m_FiltersNeedTexture = false;
    bool m_StraightToBackBuffer = false;
    bool m_UsingHDR = false;
    PPtr<Object> m_TargetTexture;
    uint32_t m_TargetDisplay = 0;
    PPtr<Object> m_ReplacementShader;
    std::string m_ReplacementTag;
    uint32_t m_ClearFlags = kClearSkybox;
    ColorRGBAf m_BackGroundColor{49.0f / 255.0f, 77.0f / 255.0f, 121.0f / 255.0f, 5.0f / 255.0f};
    Rectf m_NormalizedViewPortRect{0, 0, 1, 1};
    BitField m_CullingMask;
    uint32_t m_EventMask = 0xFFFFFFFFu;
    float m_Depth = 0.0f;
    Vector3f m_Velocity;
    Vector3f m_LastPosition;
    float m_OrthographicSize = 5.0f;
    float m_FieldOfView = 60.0f;
    float m_NearClip = 0.3f;
    float m_FarClip = 1000.0f;
    int32_t m_RenderingPath = -1;
    float m_LayerCullDistances[32] = {};
    float m_Aspect = 1.0f;
    int32_t m_TransparencySortMode = 0;
    int32_t m_DepthTextureMode = 0;
    mutable bool m_DirtyWorldToCameraMatrix = true;
    mutable bool m_DirtyProjectionMatrix = true;
    mutable bool m_DirtyWorldToClipMatrix = true;
    mutable bool m_DirtySkyboxProjectionMatrix = true;
    bool m_ImplicitWorldToCameraMatrix = true;
    bool m_ImplicitProjectionMatrix = true;
    bool m_ImplicitSkyboxProjectionMatrix = true;
    bool m_ImplicitAspect = true;
    bool m_Orthographic = false;
    bool m_OcclusionCulling = true;
    bool m_ClearStencilAfterLightingPass = false;
    bool m_LayerCullSpherical = false;
    bool m_HDR = false;
    bool m_IsRendering = false;
    bool m_IsRenderingStereo = false;
    bool m_IsCulling = false;
    float m_StereoSeparation = 0.022f;
    float m_StereoConvergence = 10.0f;
    bool m_StereoMirrorMode = false;
};

VELKO_DECLARE_CLASS_CALLBACKS(Camera)
