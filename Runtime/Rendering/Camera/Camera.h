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
#include "Runtime/Device/Hooks/IVRDevice.h"

struct CullResults;
struct RectInt;
class Camera;
class CameraCommandBuffers;
class Texture;
class Cubemap;
class RenderTexture;
class ShadowMapCache;

// Before a camera renders outside the frame (Camera.Render): the UI canvas
// places its camera canvases and tells them they will render.
extern Hook<void()> g_CameraExplicitRenderPrepare;

class ImageEffectLists;
class OneFrameRendererList;
struct RenderSurfaceBase;

enum CameraClearFlags
{
    kClearSkybox = 1,
    kClearSolidColor = 2,
    kClearDepth = 3,
    kClearNothing = 4,
};

// How a camera's render runs (BeginRender and SetupRender take them as a bit set).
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

// What a render of the camera hands the render loop: the culling results,
// the render's flags and path, the shadow map cache, and what the render
// found (the current camera and target) to put back at its end. The camera
// fills it in BeginRender.
struct CameraRenderRecord
{
    CullResults* results = nullptr;
    int flags = 0;
    int renderingPath = 0;
    ShadowMapCache* shadowMapCache = nullptr;
    bool suppressQueueCallbacks = false;
    Camera* previousCamera = nullptr;
    RenderTexture* previousTarget = nullptr;
};

// A render into the faces of a cube map under way: the targets and the
// settings the camera puts back when it ends.
struct CameraCubemapRender
{
    Cubemap* cubemap = nullptr;
    RenderTexture* renderTexture = nullptr;
    RenderTexture* temporary = nullptr;
    int size = 0;
    bool begunFrame = false;
    SavedRenderState saved;
    int32_t savedTarget = 0;
    int32_t savedPath = 0;
    float savedFieldOfView = 0.0f;
    float savedAspect = 0.0f;
    bool savedImplicitAspect = false;
    Vector3f position;
};

// A stereo render under way: the camera's own matrices and eye values, put
// back when it ends.
struct CameraStereoRender
{
    CameraMatrixState saved;
    bool savedImplicitAspect = false;
    StereoEyeValues own;
    int eyes = 0;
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
    // With `colorCovered` the render writes every pixel's colour before
    // anything reads it: the colour is left uncleared (and a clear the
    // device holds for the target drops its colour).
    void Clear(bool colorOnly, bool colorCovered);
    // A render's two halves around the render loop (which the render loop's
    // entry points run between them). BeginRender: false when the camera
    // cannot render the cull now; else the pre-render messages ran and the
    // record says what the loop needs. EndRender: the post-render messages,
    // flares, render-object calls, final image effects, GUI, and the
    // textures of the render handed back.
    bool BeginRender(CullResults& results, int flags, CameraRenderRecord& record);
    void EndRender(const CameraRenderRecord& record);
    // The depth textures a render of the cull draws before its loop (the
    // camera's depth texture mode, and the depth the main directional
    // light's shadow is collected from); handed back when the render ends.
    // Which ones (kDepthTex bits, 0 for none), the soft-particle keyword set.
    int ChooseDepthTextures(const CullResults& results);
    // One of them made, active and cleared, with its command buffers before
    // it run: false when it cannot be made (the depth-normals also without
    // their shader). `shaderID` is the depth-normals' replacement shader.
    bool BeginDepthTexture(int bit, int32_t& shaderID);
    // Bound for the shaders, with the command buffers after it.
    void EndDepthTexture(int bit);
    // Into the faces of a readable RGB24/ARGB32 Cubemap or a cube render
    // texture: false (with the error) when the target cannot take them; else
    // each face is culled by BeginCubemapFace, rendered, and read back by
    // EndCubemapFace (bit i of a face mask: face i, +x -x +y -y +z -z), and
    // EndCubemapRender puts every setting back.
    bool BeginCubemapRender(Texture* target, CameraCubemapRender& render);
    void BeginCubemapFace(int face, const CameraCubemapRender& render, SceneCustomCullCallback cullCallback, void* userData,
                          CullResults& results);
    void EndCubemapFace(int face, const CameraCubemapRender& render);
    void EndCubemapRender(CameraCubemapRender& render);
    // Stereo is on for this camera: the screen or the VR device asks for it.
    bool ShouldRenderStereo() const;
    // One cull for both eyes through the VR device (false without one),
    // then each eye's values before its render (one eye in mirror mode),
    // the device told after each, and the camera's own values put back.
    bool BeginStereoRender(CullResults& results, CameraStereoRender& render);
    void BeginStereoEye(int eye, const CameraStereoRender& render);
    void EndStereoEye();
    void EndStereoRender(const CameraStereoRender& render);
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
    // A built-in render texture by type: 1 the active texture, 2 the current
    // target, others what the render loop's path left in the camera's slots
    // (4 depth-normals ... 13 the last G-buffer). Null for 1 and 2 is the
    // back buffer.
    RenderTexture* GetBuiltinRenderTexture(int type);
    // Types 1 and 2 are never stored. A render starts with the slots empty;
    // release returns what they hold to the pool.
    static constexpr int kBuiltinRenderTextureCount = 15;
    void SetBuiltinRenderTexture(int type, RenderTexture* texture);
    void ClearBuiltinRenderTextures();
    void ReleaseBuiltinRenderTextures();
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
    RenderTexture* m_BuiltinRenderTextures[kBuiltinRenderTextureCount] = {};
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
