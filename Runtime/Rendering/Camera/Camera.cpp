/*
 * Turns a camera component's settings into view, projection and clip matrices, culls the scene for
 * it and brackets each render with set-up and clean-up. Setters raise dirty flags and the matrix
 * getters rebuild on demand. A render runs from CustomCull, which fills a CullResults partly on
 * the job queue, through BeginRender, which waits for those jobs and fills a record, to EndRender,
 * which needs that same record. SetupRender chooses the texture drawn into and pushes matrices and
 * shader values to the device. The flags m_IsCulling and m_IsRendering refuse a nested cull or
 * render.
 */
#include "Runtime/Rendering/Camera/Camera.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Rendering/Camera/CameraDebugView.h"
#include "Runtime/Device/Hooks/ITerrainManager.h"
#include "Runtime/Device/Hooks/ModuleInterfaces.h"
#include "Runtime/Objects/BaseClasses/MessageHandler.h"
#include "Runtime/Objects/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Objects/BaseClasses/TimeManager.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Runtime/Rendering/Camera/CameraScriptEvents.h"
#include "Runtime/Rendering/Culling/CullResults.h"
#include "Runtime/Rendering/Camera/DeviceViewUtilities.h"
#include "Runtime/Rendering/Culling/SceneCullingJobs.h"
#include "Runtime/Rendering/Camera/ShadowMapCache.h"
#include "Runtime/Rendering/Drawers/GUILayer.h"
#include "Runtime/Rendering/Drawers/GrabPassTextures.h"
#include "Runtime/Rendering/Drawers/ImageFilters.h"
#include "Runtime/Rendering/Renderers/IntermediateRenderer.h"
#include "Runtime/Device/Hooks/IVRDevice.h"
#include "Runtime/Device/Hooks/ModuleInterfaces.h"
#include "Runtime/Rendering/Renderers/LODGroup.h"
#include "Runtime/Rendering/Drawers/LensFlare.h"
#include "Runtime/Rendering/Camera/RenderManager.h"
#include "Runtime/Rendering/Renderers/Renderer.h"
#include "Runtime/Rendering/Renderers/RendererLightProbes.h"
#include "Runtime/Rendering/Renderers/RendererScene.h"
#include "Runtime/Rendering/Drawers/RenderingCommandBuffer.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Serialize/TransferKinds.h"
#include "Core/Serialize/TypeTreeConversion.h"
#include "Runtime/Device/GfxDevice/FastPropertyName.h"
#include "Runtime/Device/GfxDevice/GfxDevice.h"
#include "Runtime/Device/GfxDevice/RenderBufferManager.h"
#include "Runtime/Objects/Images/TextureFormat.h"
#include "Runtime/Objects/Input/DisplayServices.h"
#include "Runtime/Device/Lighting/BuiltinVectorByName.h"
#include "Runtime/Device/Lighting/Light.h"
#include "Runtime/Device/Hooks/GlobalCallbackLists.h"
#include "Runtime/Device/Settings/PlayerSettings.h"
#include "Runtime/Device/Settings/QualitySettings.h"
#include "Runtime/Device/Shaders/BuiltinShaderValues.h"
#include "Runtime/Device/Shaders/PropertySheet.h"
#include "Runtime/Device/Shaders/RuntimeShader.h"
#include "Runtime/Device/Shaders/Shader.h"
#include "Runtime/Device/Shaders/ShaderColorSpace.h"
#include "Runtime/Device/Shaders/ShaderKeywords.h"
#include "Runtime/Device/Shaders/ShaderTags.h"
#include "Runtime/Device/Textures/BuiltinTextures.h"
#include "Runtime/Device/Textures/RenderTexture.h"

Hook<void()> g_CameraExplicitRenderPrepare("CameraExplicitRenderPrepare");

// Called near the end of EndRender, for a render without replacement whose final target is not a
// texture. An unfilled hook is skipped.
Hook<void(Camera& camera)> g_CameraDebugViewDraw("CameraDebugViewDraw");

namespace
{
// InitializeClass registers this for the transform-changed message. It does no matrix work itself,
// so several moves between two reads cost a single rebuild.
void HandleCameraTransformChanged(Component* receiver, int, MessageData&)
{
    if (Camera* camera = dynamic_cast<Camera*>(receiver))
        camera->TransformChanged();
}

// Null when the camera has no game object. Callers must cope with that; GetWorldPosition, for one,
// answers zero.
Transform* CameraTransform(const Camera& camera)
{
    GameObject* gameObject = camera.GetGameObjectPtr();
    return gameObject != nullptr ? static_cast<Transform*>(gameObject->GetTransform()) : nullptr;
}

// p = M applied to (v, 1), with the fourth coordinate.
Vector4f MultiplyPoint4(const Matrix4x4f& m, const Vector3f& v)
{
    // The result is not divided by w. The callers compare w with zero first, because a point in
    // the plane of the eye has w = 0 and no place on the screen.
    Vector4f r;
    for (int row = 0; row < 4; ++row)
        r[row] = m.Get(row, 0) * v.x + m.Get(row, 1) * v.y + m.Get(row, 2) * v.z + m.Get(row, 3);
    return r;
}

void SetBuiltinMatrixByName(GfxDevice& device, const char* name, const Matrix4x4f& value)
{
    // A name that is not a built-in matrix is ignored, so nothing is written through the -1 index.
    int index = -1;
    if (IsBuiltinMatrixName(name, &index))
        device.GetBuiltinMatrix(index) = value;
}

// The direction the camera looks in: the negated third column of camera-to-world.
Vector3f CameraForward(const Matrix4x4f& cameraToWorld)
{
    // Camera space looks down its negative z axis, so the column holds the backward direction. For
    // an identity matrix the result is (0, 0, -1).
    return -Vector3f(cameraToWorld.Get(0, 2), cameraToWorld.Get(1, 2), cameraToWorld.Get(2, 2));
}
} // namespace

Camera::Camera(MemLabelIdentifier label, ObjectCreationMode mode)
    : Behaviour(label, mode), m_ShadowMapCache(std::make_unique<ShadowMapCache>()),
      m_IntermediateRenderers(std::make_unique<OneFrameRendererList>()), m_ImageFilters(std::make_unique<ImageEffectLists>()),
      m_RenderEvents(std::make_unique<CameraCommandBuffers>())
{
    // A new camera targets the back buffer. Without a device the surfaces keep their member
    // defaults until a target setter or CopyFrom fills them.
    if (GfxDevice* device = GetGfxDevicePtr())
    {
        m_TargetColorBuffers[0] = device->GetBackBufferColorSurface();
        m_TargetDepthBuffer = device->GetBackBufferDepthSurface();
    }
}

Camera::~Camera()
{
    // CleanupBeforeDestroy makes the same call. Repeating it here means the level-of-detail
    // manager is told even if that step did not run, and keeps no pointer to a dead camera.
    GetLODGroupManager().RemoveCamera(this);
}

VELKO_IMPLEMENT_CLASS_WITH_CALLBACKS(Camera, &Camera::InitializeClass, nullptr, nullptr)

template <class TransferFunction> void Camera::Transfer(TransferFunction& transfer)
{
    // The quoted names are the keys of the stored data and, like the order of the calls, part of
    // its format. Renaming or moving one changes which saved scenes still load correctly.
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_ClearFlags, "m_ClearFlags", TransferMetaFlags(0x800));
    transfer.Transfer(m_BackGroundColor, "m_BackGroundColor", TransferMetaFlags(0x800));
    TRANSFER(m_NormalizedViewPortRect);
    transfer.Transfer(m_NearClip, "near clip plane");
    transfer.Transfer(m_FarClip, "far clip plane");
    transfer.Transfer(m_FieldOfView, "field of view", TransferMetaFlags(0x800));
    transfer.Transfer(m_Orthographic, "orthographic");
    // Pads after the one-byte flag so that the float that follows starts on an aligned offset. The
    // later Align does the same after the HDR and occlusion flags.
    transfer.Align();
    transfer.Transfer(m_OrthographicSize, "orthographic size");
    TRANSFER(m_Depth);
    TRANSFER(m_CullingMask);
    TRANSFER(m_RenderingPath);
    TRANSFER(m_TargetTexture);
    TRANSFER(m_TargetDisplay);
    TRANSFER(m_HDR);
    TRANSFER(m_OcclusionCulling);
    transfer.Align();
    TRANSFER(m_StereoConvergence);
    TRANSFER(m_StereoSeparation);
    TRANSFER(m_StereoMirrorMode);
}

VELKO_IMPLEMENT_OBJECT_SERIALIZE(Camera)

void Camera::InitializeClass()
{
    RegisterMessageHandler(ClassID::Camera, kOnTransformChanged, &HandleCameraTransformChanged, kMessageParameterInt);
    // Data that stores the field under "is ortho graphic" is read into "orthographic".
    RegisterAllowNameConversion("Camera", "is ortho graphic", "orthographic");
}

void Camera::Reset()
{
    Super::Reset();
    m_ClearFlags = kClearSkybox;
    // Roughly (0.19, 0.30, 0.47, 0.02): a dark blue that is almost fully transparent in alpha.
    m_BackGroundColor = ColorRGBAf(49.0f / 255.0f, 77.0f / 255.0f, 121.0f / 255.0f, 5.0f / 255.0f);
    m_NormalizedViewPortRect = Rectf(0, 0, 1, 1);
    m_NearClip = 0.3f;
    m_FarClip = 1000.0f;
    m_FieldOfView = 60.0f;
    m_Orthographic = false;
    m_OrthographicSize = 5.0f;
    m_Depth = 0.0f;
    // -1 means that the camera has no path of its own; CalculateRenderingPath then asks the player
    // settings.
    m_RenderingPath = -1;
    m_Aspect = 1.0f;
    m_TransparencySortMode = 0;
    m_HDR = false;
    m_TargetDisplay = 0;
    m_DirtyWorldToCameraMatrix = m_DirtyProjectionMatrix = m_DirtyWorldToClipMatrix = true;
}

void Camera::CheckConsistency()
{
    Super::CheckConsistency();
    // The valid values are -1 for the player's setting and 0 to 3 for a path of the camera's own.
    m_RenderingPath = std::clamp(m_RenderingPath, -1, 3);
    // A perspective projection needs a near plane in front of the eye; an orthographic one may
    // keep a zero or negative value. The near plane is settled before the far plane, which is
    // measured from it. A perspective camera with both planes at 0 ends up with 0.01 and 0.02.
    if (!m_Orthographic && m_NearClip < 0.01f)
        m_NearClip = 0.01f;
    if (m_FarClip < m_NearClip + 0.01f)
        m_FarClip = m_NearClip + 0.01f;
}

void Camera::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    // A camera that is already registered is taken out and entered again, because the loaded data
    // may have changed the depth, target or display by which the manager files it.
    if ((mode & 1) == 0 && IsAddedToManager())
    {
        RemoveFromManager();
        AddToManager();
    }
    m_DirtyWorldToCameraMatrix = m_DirtyProjectionMatrix = m_DirtyWorldToClipMatrix = true;
    // An aspect set by hand is kept; an implicit one is recomputed because the viewport or target
    // may have come with the load.
    if (m_ImplicitAspect)
        ResetAspect();
    if (m_HDR)
        WarnWhyHDRIsOff();
}

// Goes through the conditions by which IsHDR answers false and logs a warning for each that holds,
// so one camera can log several. It changes nothing, and must be kept in step with IsHDR or the
// warnings no longer match what is rendered.
void Camera::WarnWhyHDRIsOff() const
{
    QualitySettings* quality = GetQualitySettingsPtr();
    const int antiAliasing = quality != nullptr ? quality->GetCurrent().antiAliasing : 0;
    if (antiAliasing >= 1 && CalculateRenderingPath() == kRenderPathForward)
        WarningStringObject("HDR and MultisampleAntiAliasing (in Forward Rendering Path) is not supported. This camera will render without HDR "
                            "buffers. Disable Antialiasing in the Quality settings if you want to use HDR.",
                            GetInstanceID());
    // The remaining reasons concern what the device can do, so without one there is nothing more
    // to tell.
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return;
    const int hdrFormat = device->GetDefaultHDRRTFormat();
    if (!gGraphicsCaps.hasRenderToTexture || hdrFormat < 0 || hdrFormat >= kRenderTextureFormatCount ||
        !gGraphicsCaps.supportsRenderTextureFormat[hdrFormat])
        WarningStringObject("HDR RenderTexture format is not supported on this platform. This camera will render without HDR buffers.",
                            GetInstanceID());
    if (CalculateRenderingPath() == kRenderPathDeferredShading && !gGraphicsCaps.hasMixedBitDepthMRTs)
        WarningStringObject("HDR in combination with Deferred Shading Rendering Path requires mixed bit depth MRTs, which are not available "
                            "on this platform. This camera will render without HDR buffers.",
                            GetInstanceID());
}

void Camera::CleanupBeforeDestroy()
{
    m_RenderEvents->RemoveAll();
    if (RenderTexture* target = GetTargetTexture())
        target->Release();
    // Hands pooled textures back and empties the shadow cache. It works through m_RenderEvents,
    // m_ImageFilters and m_ShadowMapCache, so it has to run while those members are still alive.
    CleanupAfterRendering();
    GetLODGroupManager().RemoveCamera(this);
    Super::CleanupBeforeDestroy();
}

void Camera::AddToManager()
{
    // A camera meant for a display the platform does not have stays off.
    const DisplayServices* displays = GetDisplayServices();
    // Without a display service one display is assumed, so display 0 is accepted and display 1
    // switches the camera off.
    const int displayCount = displays != nullptr && displays->getDisplayCount != nullptr ? displays->getDisplayCount() : 1;
    if (int64_t(m_TargetDisplay) >= int64_t(displayCount))
    {
        SetEnabled(false);
        return;
    }
    if (m_ImplicitAspect)
        ResetAspect();
    // Velocity is measured from the last position. Starting it at the present place keeps the
    // first render from reporting a jump from wherever the camera was when it last took part.
    m_LastPosition = GetWorldPosition();
    m_Velocity = Vector3f::zero;
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->AddCamera(this);
}

void Camera::RemoveFromManager()
{
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->RemoveCamera(this);
}

// Like the other lens setters, this stores the value as given and marks the projection for a
// rebuild. No clamping happens here; IsValidToRender later refuses a camera whose planes or angle
// cannot be drawn.
void Camera::SetFieldOfView(float fov)
{
    m_FieldOfView = fov;
    MarkProjectionDirty();
}

void Camera::SetNearClipPlane(float nearClip)
{
    m_NearClip = nearClip;
    MarkProjectionDirty();
}

void Camera::SetFarClipPlane(float farClip)
{
    m_FarClip = farClip;
    MarkProjectionDirty();
}

void Camera::SetOrthographicSize(float size)
{
    m_OrthographicSize = size;
    MarkProjectionDirty();
}

void Camera::SetOrthographic(bool orthographic)
{
    m_Orthographic = orthographic;
    MarkProjectionDirty();
}

// Setting the aspect by hand ends the automatic one: later changes of target or viewport leave it
// alone until ResetAspect is called.
void Camera::SetAspect(float aspect)
{
    m_Aspect = aspect;
    m_ImplicitAspect = false;
    MarkProjectionDirty();
}

// Derives the aspect from the camera's clipped pixel rectangle and makes it automatic again. On a
// 1920 by 1080 target the left half gives 960 / 1080, about 0.89. An empty rectangle gives 1
// instead of a division by zero.
void Camera::ResetAspect()
{
    const Rectf rect = GetPixelRect(true);
    m_Aspect = rect.height != 0.0f ? rect.width / rect.height : 1.0f;
    m_ImplicitAspect = true;
    MarkProjectionDirty();
}

void Camera::SetNormalizedViewportRect(const Rectf& rect)
{
    m_NormalizedViewPortRect = rect;
    if (m_ImplicitAspect)
        ResetAspect();
}

// An active, enabled camera leaves and re-enters the manager so that its place follows the new
// depth. AddToManager also zeroes the velocity, so changing the depth restarts that measurement.
void Camera::SetDepth(float depth)
{
    m_Depth = depth;
    if (IsActive() && GetEnabled())
    {
        RemoveFromManager();
        AddToManager();
    }
}

// An id of 0, an object that no longer exists and an object that is not a render texture all end
// as null, which sends the camera back to the screen.
void Camera::SetTargetTextureInstanceID(int32_t id)
{
    Object* object = id != 0 ? Object::IDToPointer(id) : nullptr;
    SetTargetTexture(object != nullptr && Object::IsDerivedFrom(object->GetClassID(), ClassID::RenderTexture) ? static_cast<RenderTexture*>(object)
                                                                                                            : nullptr);
}

void Camera::SetTargetTexture(RenderTexture* texture)
{
    // Resolves the texture to its surfaces, or null to those of the back buffer, so that
    // SetTargetBuffers handles both kinds alike. With neither a texture nor a device both surfaces
    // stay null.
    RenderSurfaceBase* color = nullptr;
    RenderSurfaceBase* depth = nullptr;
    if (texture != nullptr)
    {
        color = texture->GetColorSurface();
        depth = texture->GetDepthSurface();
    }
    else if (GfxDevice* device = GetGfxDevicePtr())
    {
        color = device->GetBackBufferColorSurface();
        depth = device->GetBackBufferDepthSurface();
    }
    SetTargetBuffers(texture, 1, &color, depth, nullptr);
}

void Camera::SetTargetBuffers(RenderTexture* texture, int count, RenderSurfaceBase* const* colors, RenderSurfaceBase* depth,
                              RenderTexture* origin)
{
    // The member array has eight colour slots, and a count outside 0 to 8 would index past them.
    count = std::clamp(count, 0, 8);
    RenderTexture* current = GetTargetTexture();
    // Setting the same texture again is a no-op. When both old and new are null the camera may
    // still be moving between the screen and loose buffers, so count, depth and each colour
    // surface are compared before giving up.
    if (texture == current)
    {
        if (texture != nullptr)
            return;
        bool same = count == m_TargetColorBufferCount && depth == m_TargetDepthBuffer;
        for (int i = 0; same && i < count; ++i)
            same = colors[i] == m_TargetColorBuffers[i];
        if (same)
            return;
    }
    GfxDevice* device = GetGfxDevicePtr();
    // Has to be worked out before the members are overwritten: it tells whether the camera was
    // drawing to the screen until now.
    const bool wasDefault = current == nullptr && m_TargetBuffersOriginatedFrom == nullptr &&
                            (device == nullptr || (m_TargetColorBuffers[0] == device->GetBackBufferColorSurface() &&
                                                   m_TargetDepthBuffer == device->GetBackBufferDepthSurface()));
    // The texture is kept as an instance id, not a pointer, so a texture destroyed later is found
    // missing by GetTargetTexture instead of being used.
    m_TargetTexture.SetInstanceID(texture != nullptr ? texture->GetInstanceID() : 0);
    for (int i = 0; i < 8; ++i)
        m_TargetColorBuffers[i] = i < count ? colors[i] : nullptr;
    m_TargetColorBufferCount = count;
    m_TargetDepthBuffer = depth;
    m_TargetBuffersOriginatedFrom = origin;
    // Comes after the surfaces are stored, because the aspect is read from the rectangle of the
    // new target.
    if (m_ImplicitAspect)
        ResetAspect();
    // Moves between the manager's screen and texture lists.
    if (IsAddedToManager())
    {
        RemoveFromManager();
        AddToManager();
    }
    // When the manager's current camera goes from one target off the screen to another, it is made
    // current once more. Leaving the screen or returning to it skips this.
    RenderManager* manager = GetRenderManagerPtr();
    if (manager != nullptr && manager->GetCurrentCamera() == this && !wasDefault && (texture != nullptr || origin != nullptr))
        manager->SetCurrentCamera(this);
}

// Takes effect at the next cull whose request and results bring no replacement shader of their
// own. An empty tag is passed on as -1 by CustomCull.
void Camera::SetReplacementShader(int32_t shaderID, const std::string& tag)
{
    m_ReplacementShader.SetInstanceID(shaderID);
    m_ReplacementTag = tag;
}

// From here on the view no longer follows the transform, since GetWorldToCameraMatrix rebuilds an
// implicit matrix only. ResetWorldToCameraMatrix ends that.
void Camera::SetWorldToCameraMatrix(const Matrix4x4f& matrix)
{
    m_WorldToCameraMatrix = matrix;
    m_ImplicitWorldToCameraMatrix = false;
    m_DirtyWorldToClipMatrix = true;
}

void Camera::ResetWorldToCameraMatrix()
{
    m_ImplicitWorldToCameraMatrix = true;
    m_DirtyWorldToCameraMatrix = true;
    m_DirtyWorldToClipMatrix = true;
}

void Camera::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    m_ProjectionMatrix = matrix;
    m_ImplicitProjectionMatrix = false;
    m_DirtyWorldToClipMatrix = true;
    // These two terms are zero for a view centred on its axis. Such a matrix serves the sky as
    // well; an off-centre one leaves the sky's projection as it was.
    if (matrix.Get(0, 2) == 0.0f && matrix.Get(1, 2) == 0.0f)
    {
        m_SkyboxProjectionMatrix = matrix;
        m_ImplicitSkyboxProjectionMatrix = false;
    }
}

// Both projections become automatic again and are flagged, together with the clip matrix built
// from them.
void Camera::ResetProjectionMatrix()
{
    m_ImplicitProjectionMatrix = true;
    m_ImplicitSkyboxProjectionMatrix = true;
    m_DirtyProjectionMatrix = true;
    m_DirtySkyboxProjectionMatrix = true;
    m_DirtyWorldToClipMatrix = true;
}

// Flagging the view matrix does no harm to one set by hand, because its getter ignores the flag in
// that case; just the clip product is formed again.
void Camera::TransformChanged()
{
    m_DirtyWorldToCameraMatrix = true;
    m_DirtyWorldToClipMatrix = true;
}

const Matrix4x4f& Camera::GetWorldToCameraMatrix() const
{
    // The transform looks along its positive z axis and camera space along the negative one, so
    // the flip comes after the transform's inverse. For an unrotated camera at the origin, a point
    // 5 units ahead gets z = -5. The transform's scale is left out, so scaling the object does not
    // distort the view.
    if (m_ImplicitWorldToCameraMatrix && m_DirtyWorldToCameraMatrix)
    {
        Matrix4x4f flip;
        flip.SetScale(Vector3f(1, 1, -1));
        Transform* transform = CameraTransform(*this);
        const Matrix4x4f worldToLocal = transform != nullptr ? transform->GetWorldToLocalMatrixNoScale() : Matrix4x4f();
        MultiplyMatrices4x4(flip, worldToLocal, m_WorldToCameraMatrix);
        m_DirtyWorldToCameraMatrix = false;
    }
    return m_WorldToCameraMatrix;
}

void Camera::CalculateProjectionMatrix(Matrix4x4f& out, float nearClip, float farClip) const
{
    // The orthographic size is half the height of the view. Size 5 with aspect 2 covers -10 to 10
    // across and -5 to 5 up.
    if (m_Orthographic)
        out.SetOrtho(-m_OrthographicSize * m_Aspect, m_OrthographicSize * m_Aspect, -m_OrthographicSize, m_OrthographicSize, nearClip, farClip);
    else
        out.SetPerspective(m_FieldOfView, m_Aspect, nearClip, farClip);
}

const Matrix4x4f& Camera::GetProjectionMatrix() const
{
    // A matrix set by hand is returned untouched even while the dirty flag is up; changing the
    // lens then shows no effect until ResetProjectionMatrix.
    if (m_ImplicitProjectionMatrix && m_DirtyProjectionMatrix)
    {
        CalculateProjectionMatrix(m_ProjectionMatrix, m_NearClip, m_FarClip);
        m_DirtyProjectionMatrix = false;
    }
    return m_ProjectionMatrix;
}

const Matrix4x4f& Camera::GetWorldToClipMatrix() const
{
    // The product is also stale while a matrix it is built from waits for its own rebuild. Calling
    // the two getters settles those first and clears their flags, so one pass brings all three up
    // to date. The order is projection times view.
    if (m_DirtyWorldToClipMatrix || (m_ImplicitWorldToCameraMatrix && m_DirtyWorldToCameraMatrix) ||
        (m_ImplicitProjectionMatrix && m_DirtyProjectionMatrix))
    {
        MultiplyMatrices4x4(GetProjectionMatrix(), GetWorldToCameraMatrix(), m_WorldToClipMatrix);
        m_DirtyWorldToClipMatrix = false;
    }
    return m_WorldToClipMatrix;
}

// The inverse is computed anew on each call and not cached, so code that needs it repeatedly
// should keep the result.
Matrix4x4f Camera::GetCameraToWorldMatrix() const
{
    Matrix4x4f result;
    InvertMatrix4x4Full(GetWorldToCameraMatrix(), result);
    return result;
}

void Camera::GetSkyboxProjectionMatrix(float nearClip, Matrix4x4f& out) const
{
    // An automatic sky uses the camera's lens with the near plane asked for, and leaves the cached
    // matrices alone.
    if (m_ImplicitSkyboxProjectionMatrix)
    {
        CalculateProjectionMatrix(out, nearClip, m_FarClip);
        return;
    }
    const Matrix4x4f& p = m_SkyboxProjectionMatrix;
    const float n = m_NearClip;
    // Scaling the window's edges with the near plane keeps the angle of view. If the camera's near
    // plane is 0.3 and the sky asks for 0.6, s is 2, and an edge 0.3 from the axis moves to 0.6.
    const float s = nearClip / n;
    // The first diagonal term is 2n divided by the window's width, so dividing 2n by it gives the
    // width back. For n = 0.3 and a term of 1 the window is 0.6 wide.
    const float cx = 2.0f * n / p.Get(0, 0), cy = 2.0f * n / p.Get(1, 1);
    const float a = p.Get(0, 2) + 1.0f, b = p.Get(1, 2) + 1.0f;
    out.SetFrustum(s * cx * (a / 2.0f - 1.0f), s * cx * a / 2.0f, s * cy * b / 2.0f, s * cy * (b / 2.0f - 1.0f), nearClip, m_FarClip);
}

float Camera::GetProjectionNear() const
{
    if (m_ImplicitProjectionMatrix)
        return m_NearClip;
    const Matrix4x4f& p = m_ProjectionMatrix;
    // Only a plain matrix is taken apart. A skewed or off-centre one falls back to the near plane
    // stored in the camera.
    if (p.Get(0, 1) != 0.0f || p.Get(0, 2) != 0.0f || p.Get(1, 0) != 0.0f || p.Get(1, 2) != 0.0f || p.Get(2, 0) != 0.0f || p.Get(2, 1) != 0.0f)
        return m_NearClip;
    // The sum of the last two rows is the near plane, and its constant over the normal's length is
    // the distance. With third row (0, 0, -2, -3) and fourth row (0, 0, -1, 0) the normal is (0,
    // 0, -3) and the constant -3, which gives 1.
    const Vector3f n(p.Get(3, 0) + p.Get(2, 0), p.Get(3, 1) + p.Get(2, 1), p.Get(3, 2) + p.Get(2, 2));
    return -(p.Get(3, 3) + p.Get(2, 3)) / Magnitude(n);
}

float Camera::GetFarClipPlaneLimited() const
{
    // Nothing beyond the shadow distance is of interest to the caller, so the nearer of the two
    // wins; without quality settings the far plane stands.
    QualitySettings* quality = GetQualitySettingsPtr();
    return quality != nullptr ? std::min(m_FarClip, quality->GetShadowDistance()) : m_FarClip;
}

void Camera::SaveMatrixState(CameraMatrixState& state) const
{
    // Going through the getters stores matrices that are up to date, whatever flags were raised.
    state.worldToCamera = GetWorldToCameraMatrix();
    state.projection = GetProjectionMatrix();
    // The getter for the sky's projection does not fill the cached member, so that member is
    // refreshed here before it is copied.
    if (m_ImplicitSkyboxProjectionMatrix && m_DirtySkyboxProjectionMatrix)
    {
        CalculateProjectionMatrix(m_SkyboxProjectionMatrix, m_NearClip, m_FarClip);
        m_DirtySkyboxProjectionMatrix = false;
    }
    state.skyboxProjection = m_SkyboxProjectionMatrix;
    state.implicitWorldToCamera = m_ImplicitWorldToCameraMatrix;
    state.implicitProjection = m_ImplicitProjectionMatrix;
    state.implicitSkyboxProjection = m_ImplicitSkyboxProjectionMatrix;
}

void Camera::RestoreMatrixState(const CameraMatrixState& state)
{
    m_WorldToCameraMatrix = state.worldToCamera;
    m_ProjectionMatrix = state.projection;
    m_SkyboxProjectionMatrix = state.skyboxProjection;
    m_ImplicitWorldToCameraMatrix = state.implicitWorldToCamera;
    m_ImplicitProjectionMatrix = state.implicitProjection;
    m_ImplicitSkyboxProjectionMatrix = state.implicitSkyboxProjection;
    // Raising all four flags affects automatic matrices alone: they are rebuilt from the present
    // transform and lens when next read. A matrix that was set by hand when the state was saved
    // comes back exactly.
    m_DirtyWorldToCameraMatrix = m_DirtyProjectionMatrix = m_DirtyWorldToClipMatrix = m_DirtySkyboxProjectionMatrix = true;
}

void Camera::CopyFrom(const Camera& other)
{
    Transform* transform = CameraTransform(*this);
    Transform* source = CameraTransform(other);
    // Position and rotation are taken in world space, so the copy stands in the same place under a
    // different parent. The scale is copied as the local value.
    if (transform != nullptr && source != nullptr)
    {
        transform->SetLocalScale(source->GetLocalScale());
        transform->SetPosition(source->GetPosition());
        transform->SetRotationNormalized(source->GetRotation());
    }
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject != nullptr && other.GetGameObjectPtr() != nullptr)
        gameObject->SetLayer(other.GetGameObjectPtr()->GetLayer());
    m_ClearFlags = other.m_ClearFlags;
    m_BackGroundColor = other.m_BackGroundColor;
    m_CullingMask = other.m_CullingMask;
    m_EventMask = other.m_EventMask;
    m_Velocity = other.m_Velocity;
    m_LastPosition = other.m_LastPosition;
    m_OrthographicSize = other.m_OrthographicSize;
    m_FieldOfView = other.m_FieldOfView;
    m_NearClip = other.m_NearClip;
    m_FarClip = other.m_FarClip;
    m_Aspect = other.m_Aspect;
    // The cached matrices travel together with their dirty and implicit flags. Copying one without
    // the other could make a stale matrix look current.
    m_WorldToCameraMatrix = other.m_WorldToCameraMatrix;
    m_ProjectionMatrix = other.m_ProjectionMatrix;
    m_WorldToClipMatrix = other.m_WorldToClipMatrix;
    m_DirtyWorldToCameraMatrix = other.m_DirtyWorldToCameraMatrix;
    m_DirtyProjectionMatrix = other.m_DirtyProjectionMatrix;
    m_DirtyWorldToClipMatrix = other.m_DirtyWorldToClipMatrix;
    m_ImplicitWorldToCameraMatrix = other.m_ImplicitWorldToCameraMatrix;
    m_ImplicitProjectionMatrix = other.m_ImplicitProjectionMatrix;
    m_ImplicitAspect = other.m_ImplicitAspect;
    // The copied transform moved this camera: its own view follows it again.
    if (m_ImplicitWorldToCameraMatrix)
        m_DirtyWorldToCameraMatrix = m_DirtyWorldToClipMatrix = true;
    m_Orthographic = other.m_Orthographic;
    // The target is copied field by field, without SetTargetBuffers. For an active, enabled camera
    // the SetDepth call at the end enters it in the manager again, which also files it under its
    // new target.
    m_TargetTexture = other.m_TargetTexture;
    m_CurrentTargetTexture = other.m_CurrentTargetTexture;
    std::copy(other.m_TargetColorBuffers, other.m_TargetColorBuffers + 8, m_TargetColorBuffers);
    m_TargetColorBufferCount = other.m_TargetColorBufferCount;
    m_TargetDepthBuffer = other.m_TargetDepthBuffer;
    m_TargetBuffersOriginatedFrom = other.m_TargetBuffersOriginatedFrom;
    m_ReplacementShader = other.m_ReplacementShader;
    m_ReplacementTag = other.m_ReplacementTag;
    m_DepthTextureMode = other.m_DepthTextureMode;
    m_StereoSeparation = other.m_StereoSeparation;
    m_StereoConvergence = other.m_StereoConvergence;
    m_StereoMirrorMode = other.m_StereoMirrorMode;
    m_TargetDisplay = other.m_TargetDisplay;
    m_RenderingPath = other.m_RenderingPath;
    std::copy(other.m_LayerCullDistances, other.m_LayerCullDistances + 32, m_LayerCullDistances);
    m_TransparencySortMode = other.m_TransparencySortMode;
    m_LayerCullSpherical = other.m_LayerCullSpherical;
    m_OcclusionCulling = other.m_OcclusionCulling;
    // The depth orders the render manager's lists: they follow the new value.
    SetDepth(other.m_Depth);
}

float Camera::GetProjectionFar() const
{
    if (m_ImplicitProjectionMatrix)
        return m_FarClip;
    const Matrix4x4f& p = m_ProjectionMatrix;
    if (p.Get(0, 1) != 0.0f || p.Get(0, 2) != 0.0f || p.Get(1, 0) != 0.0f || p.Get(1, 2) != 0.0f || p.Get(2, 0) != 0.0f || p.Get(2, 1) != 0.0f)
        return m_FarClip;
    // The far plane is the difference of the last two rows. For the rows used as an example in
    // GetProjectionNear, the normal is (0, 0, 1) and the constant 3, which gives a far distance of
    // 3.
    const Vector3f f(p.Get(3, 0) - p.Get(2, 0), p.Get(3, 1) - p.Get(2, 1), p.Get(3, 2) - p.Get(2, 2));
    return (p.Get(3, 3) - p.Get(2, 3)) / Magnitude(f);
}

Rectf Camera::GetPixelRect(bool zeroOrigin) const
{
    // Texture targets need the texture area; the window rect serves the screen.
    Rectf window(0, 0, 128, 128);
    RenderTexture* target = GetTargetTexture();
    GfxDevice* device = GetGfxDevicePtr();
    RenderSurfaceBase* surface = m_TargetColorBuffers[0];
    // A colour surface with a size that is not the back buffer counts as a target of its own.
    // Without a device there is no back buffer to compare with, so the size alone decides.
    const bool explicitSurface = surface != nullptr && surface->width > 0 && surface->height > 0 &&
                                 (device == nullptr || surface != device->GetBackBufferColorSurface());
    // The texture is preferred, then the loose surface, then the manager's window. If none of them
    // exists the 128 by 128 default stands, so the size is never undefined.
    if (target != nullptr)
        window = Rectf(0, 0, float(target->GetWidth()), float(target->GetHeight()));
    else if (explicitSurface)
        window = Rectf(0, 0, float(surface->width), float(surface->height));
    else if (RenderManager* manager = GetRenderManagerPtr())
        window = manager->GetWindowRect();
    // Only the screen has an offset within the window, and a caller can ask to have it left out.
    // Textures and loose surfaces start at 0.
    const bool origin = !zeroOrigin && target == nullptr && !explicitSurface;
    const float ox = origin ? window.x : 0.0f, oy = origin ? window.y : 0.0f;
    const Rectf& v = m_NormalizedViewPortRect;
    Rectf r(ox + v.x * window.width, oy + v.y * window.height, v.width * window.width, v.height * window.height);
    // The viewport is cut to the target. On a target 800 wide, a viewport starting at -0.25 with
    // width 1 covers -200 to 600 and is cut to 0 to 600. One that lies wholly outside gets size 0,
    // not a negative one.
    const float x0 = std::max(r.x, ox), y0 = std::max(r.y, oy);
    const float x1 = std::min(r.x + r.width, ox + window.width), y1 = std::min(r.y + r.height, oy + window.height);
    return Rectf(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
}

RectInt Camera::GetPixelRectInt() const
{
    return RectfToRectInt(GetPixelRect());
}

Vector3f Camera::GetWorldPosition() const
{
    Transform* transform = CameraTransform(*this);
    return transform != nullptr ? transform->GetPosition() : Vector3f::zero;
}

Vector3f Camera::WorldToScreenPoint(const Vector3f& p, bool* visible) const
{
    const RectInt r = GetPixelRectInt();
    const Vector4f c = MultiplyPoint4(GetWorldToClipMatrix(), p);
    // A point level with the eye cannot be divided by w, so the answer is zero and visible is
    // false. A point behind the camera still passes this test; its negative z is what gives it
    // away.
    if (std::fabs(c.w) <= 0.0000001f)
    {
        if (visible != nullptr)
            *visible = false;
        return Vector3f::zero;
    }
    if (visible != nullptr)
        *visible = true;
    const Vector3f forward = CameraForward(GetCameraToWorldMatrix());
    // Clip coordinates from -1 to 1 are spread over the pixel rectangle, so 0 on one 800 wide
    // lands at 400 from its left edge. z is the distance along the viewing direction in world
    // units, not a depth buffer value, which is what ScreenToWorldPoint expects back.
    return Vector3f(float(r.x) + (c.x / c.w + 1.0f) * float(r.width) * 0.5f, float(r.y) + (c.y / c.w + 1.0f) * float(r.height) * 0.5f,
                    Dot(p - GetWorldPosition(), forward));
}

Vector3f Camera::WorldToViewportPoint(const Vector3f& p) const
{
    const Vector3f s = WorldToScreenPoint(p);
    const Rectf r = GetPixelRect(true);
    return Vector3f((s.x - r.x) / r.width, (s.y - r.y) / r.height, s.z);
}

// The inverse of ViewportToScreenPoint, with z passed through. On a 200 by 100 rectangle at the
// origin, (50, 50) becomes (0.25, 0.5).
Vector3f Camera::ScreenToViewportPoint(const Vector3f& p) const
{
    const Rectf r = GetPixelRect(true);
    return Vector3f((p.x - r.x) / r.width, (p.y - r.y) / r.height, p.z);
}

Vector3f Camera::ViewportToScreenPoint(const Vector3f& p) const
{
    const Rectf r = GetPixelRect(true);
    return Vector3f(r.x + p.x * r.width, r.y + p.y * r.height, p.z);
}

Vector3f Camera::ScreenToWorldPoint(const Vector3f& p, bool* ok) const
{
    // ok is cleared first and set only after both degenerate tests, so an early return reports
    // failure along with the zero point.
    if (ok != nullptr)
        *ok = false;
    const RectInt r = GetPixelRectInt();
    Matrix4x4f inverse;
    InvertMatrix4x4Full(GetWorldToClipMatrix(), inverse);
    // Pixels go back to the range -1 to 1: in a rectangle 800 wide starting at 0, 200 becomes
    // -0.5.
    const float nx = (p.x - float(r.x)) * 2.0f / float(r.width) - 1.0f;
    const float ny = (p.y - float(r.y)) * 2.0f / float(r.height) - 1.0f;
    // The depth of 0.95 merely picks some point on the pixel's line of sight. The distance the
    // caller asked for is applied afterwards.
    const Vector4f u = MultiplyPoint4(inverse, Vector3f(nx, ny, 0.95f));
    if (std::fabs(u.w) <= 0.0000001f)
        return Vector3f::zero;
    const Vector3f point(u.x / u.w, u.y / u.w, u.z / u.w);
    const Vector3f position = GetWorldPosition();
    const Vector3f forward = CameraForward(GetCameraToWorldMatrix());
    // How far the probe point lies along the viewing direction. Close to zero it gives no line to
    // scale, and the division below would blow up.
    const float along = Dot(point - position, forward);
    if (std::fabs(along) < 0.000001f)
        return Vector3f::zero;
    if (ok != nullptr)
        *ok = true;
    // A last row of (0, 0, 0, 1) marks an orthographic view, where lines of sight are parallel:
    // the point slides along the viewing direction by what is missing. Otherwise it is scaled away
    // from the eye: with the probe at 4 and 10 asked for, the offset grows by 2.5.
    if (inverse.Get(3, 0) == 0.0f && inverse.Get(3, 1) == 0.0f && inverse.Get(3, 2) == 0.0f && inverse.Get(3, 3) == 1.0f)
        return point + forward * (p.z - along);
    return position + (point - position) * (p.z / along);
}

Vector3f Camera::ViewportToWorldPoint(const Vector3f& p) const
{
    return ScreenToWorldPoint(ViewportToScreenPoint(p));
}

CameraRay Camera::ScreenPointToRay(const Vector2f& p) const
{
    bool ok = false;
    CameraRay ray;
    // The ray starts on the near plane, not at the eye. If the point cannot be unprojected, the
    // ray falls back to the camera's position with the fixed world direction (0, 0, 1).
    ray.origin = ScreenToWorldPoint(Vector3f(p.x, p.y, m_NearClip), &ok);
    if (!ok)
        return CameraRay{GetWorldPosition(), Vector3f(0, 0, 1)};
    if (m_Orthographic)
    {
        // Orthographic rays all run along the viewing direction, so one unprojected point is
        // enough.
        ray.direction = NormalizeRobust(CameraForward(GetCameraToWorldMatrix()));
        return ray;
    }
    // The second point lies 1000 units further along the same line of sight; the long baseline
    // keeps rounding in either point from turning the direction much.
    const Vector3f second = ScreenToWorldPoint(Vector3f(p.x, p.y, m_NearClip + 1000.0f), &ok);
    if (!ok)
        return CameraRay{GetWorldPosition(), Vector3f(0, 0, 1)};
    ray.direction = NormalizeRobust(second - ray.origin);
    return ray;
}

Vector2f Camera::ViewportToCameraPoint(const Vector3f& p) const
{
    Matrix4x4f inverse;
    InvertMatrix4x4Full(GetProjectionMatrix(), inverse);
    // Undoes the projection alone, so the result is in camera space, not world space. x and y map
    // from 0..1 to -1..1, with 0.5 at the centre.
    const Vector4f u = MultiplyPoint4(inverse, Vector3f(2.0f * p.x - 1.0f, 2.0f * p.y - 1.0f, 2.0f * (p.z - m_NearClip) / m_FarClip - 1.0f));
    if (std::fabs(u.w) <= 0.0000001f)
        return Vector2f(0, 0);
    return Vector2f(u.x / u.w, u.y / u.w);
}

float Camera::GetFarPlaneWorldWidth() const
{
    const Rectf r = GetPixelRect(true);
    // Both points lie on one horizontal edge of the rectangle at the far distance. An orthographic
    // camera of size 5 and aspect 2 gives 20.
    const Vector3f a = ScreenToWorldPoint(Vector3f(r.x, r.y, m_FarClip));
    const Vector3f b = ScreenToWorldPoint(Vector3f(r.x + r.width, r.y, m_FarClip));
    return Magnitude(b - a);
}

// The common gate for culling and rendering. It looks at the camera's own numbers and has no side
// effects, so it can be asked at any time.
bool Camera::IsValidToRender() const
{
    const Rectf& v = m_NormalizedViewPortRect;
    if (v.width <= 0.00001f || v.height <= 0.00001f)
        return false;
    // A viewport that is partly outside still passes, since GetPixelRect cuts it. One that does
    // not overlap the target at all has no pixels to draw.
    if (v.x >= 1.0f || v.x + v.width <= 0.0f || v.y >= 1.0f || v.y + v.height <= 0.0f)
        return false;
    if (m_FarClip <= m_NearClip)
        return false;
    if (!m_Orthographic && m_NearClip <= 0.0f)
        return false;
    // A size or angle of practically zero would make the projection divide by zero. The sign does
    // not matter, so a negative orthographic size is accepted.
    if (m_Orthographic ? std::fabs(m_OrthographicSize) < 0.000001f : std::fabs(m_FieldOfView) < 0.000001f)
        return false;
    return true;
}

int Camera::CalculateRenderingPath() const
{
    int path = m_RenderingPath;
    if (path == -1)
    {
        PlayerSettings* settings = GetPlayerSettingsPtr();
        // The mobile path is the one the player settings give cameras; the
        // other is kept for the data only.
        path = settings != nullptr ? settings->GetMobileRenderingPath() : kRenderPathForward;
    }
    // Values other than the two deferred paths need no capability test: vertex lit stays as it is
    // and the rest becomes forward.
    if (path != kRenderPathDeferredLighting && path != kRenderPathDeferredShading)
        return path == kRenderPathVertexLit ? kRenderPathVertexLit : kRenderPathForward;
    const Matrix4x4f& projection = GetProjectionMatrix();
    // A deferred path needs support for that very path, render textures and a perspective
    // projection centred on its axis. An orthographic or off-centre camera therefore renders
    // forward even on a capable device.
    const bool capable = (path == kRenderPathDeferredLighting ? gGraphicsCaps.hasDeferredLighting : gGraphicsCaps.hasDeferredShading) &&
                         !m_Orthographic && gGraphicsCaps.hasRenderToTexture && projection.Get(0, 2) == 0.0f && projection.Get(1, 2) == 0.0f;
    // A deferred path this device or camera cannot serve draws forward, quietly:
    // the answer is asked for every camera every frame.
    return capable ? path : int(kRenderPathForward);
}

void Camera::CalculateCullingPlanes(CullingPlane planes[kPlaneCount], float& farPlaneBase) const
{
    // The four side planes of the result come from the clip matrix in either case. Near and far
    // are replaced below when the view follows the transform.
    ExtractProjectionPlanes(GetWorldToClipMatrix(), planes);
    if (m_ImplicitWorldToCameraMatrix)
    {
        const Matrix4x4f cameraToWorld = GetCameraToWorldMatrix();
        Vector3f back(cameraToWorld.Get(0, 2), cameraToWorld.Get(1, 2), cameraToWorld.Get(2, 2));
        const float length = Magnitude(back);
        back = length > 0.00001f ? back / length : Vector3f::zero;
        const Vector3f p = GetWorldPosition();
        // Built from the position and clip distances directly, so a projection set by hand does
        // not move these two planes. For a camera at the origin looking along positive z with
        // planes 0.3 and 1000, a point at z = 10 gives 9.7 for the near plane and 990 for the far
        // one, both positive and so inside.
        planes[kPlaneNear] = CullingPlane(-back, Dot(p, back) - m_NearClip);
        planes[kPlaneFar] = CullingPlane(back, -Dot(p, back) + m_FarClip);
        // The far plane's distance term without the clip distance. Adding a shorter distance gives
        // a parallel plane nearer to the camera, which is how CustomCull sets limits per layer.
        farPlaneBase = -Dot(p, back);
    }
    else
        farPlaneBase = planes[kPlaneFar].distance - m_FarClip;
}

namespace
{
// One item per visible node of every list, in list order, with its LOD fade;
// the nodes that ask for "OnWillRenderObject" apart.
void GatherVisibleNodes(void* userData)
{
    // Runs as a job that CustomCull schedules behind the visibility tests. It reads the node lists
    // and level-of-detail arrays through raw pointers, so those must stay unchanged until
    // nodeGatherFence is synced.
    CullResults& results = *static_cast<CullResults*>(userData);
    const SceneCullingParameters& params = results.sceneCullParameters;
    results.visibleNodes.clear();
    results.willRenderObjects.clear();
    size_t visibleCount = 0;
    // Counting first lets the reserve below cover the whole list, so adding items does not
    // reallocate it.
    for (const std::vector<int32_t>& visible : results.cullingOutput.visible)
        visibleCount += visible.size();
    results.visibleNodes.reserve(visibleCount);
    for (int l = 0; l < kCullingNodeListCount; ++l)
        for (int32_t index : results.cullingOutput.visible[l])
        {
            const RendererNode& node = params.lists[l].nodes[index];
            if (node.needsWillRenderCallback)
                results.willRenderObjects.push_back(node.renderer);
            VisibleItem item;
            item.renderer = node.renderer;
            // A node outside a level-of-detail group, or whose manager has no array in this cull,
            // keeps the item's default fade.
            if (node.lodMask != 0 && node.lodManagerIndex < params.lodDataCount)
            {
                const LODDataArray& lod = params.lodData[node.lodManagerIndex];
                item.lodFade = ComputeLODFade(node.lodGroupIndex, node.lodMask, lod.activeMasks, lod.fadeValues);
            }
            // Only the renderer and fade are filled in. The matrices and bounds are added in
            // CustomCull, after scripts have had their chance to move things.
            results.visibleNodes.push_back(item);
        }
}
} // namespace

void Camera::Cull(CullResults& results)
{
    CameraCullRequest request;
    request.camera = this;
    request.flags = kCullFlagNeedsLighting | (m_OcclusionCulling ? kCullFlagOcclusionCull : 0);
    CustomCull(request, results);
}

void Camera::CullWithReplacement(int32_t replacementShaderID, int32_t replacementTag, CullResults& results)
{
    CameraCullRequest request;
    request.camera = this;
    request.replacementShaderID = replacementShaderID;
    request.replacementTag = replacementTag;
    // The force flag lets a disabled camera be culled too, as happens when a script asks for a
    // render with a replacement shader.
    request.flags = kCullFlagForceEvenIfCameraIsNotActive | kCullFlagNeedsLighting | (m_OcclusionCulling ? kCullFlagOcclusionCull : 0);
    CustomCull(request, results);
}

void Camera::CustomCull(const CameraCullRequest& request, CullResults& results)
{
    // The results and job inputs belong to the cull in progress, so a nested one on the same
    // camera would overwrite what its jobs are reading.
    if (m_IsCulling)
    {
        ErrorStringObject("Recursive culling with the same camera is not possible.", GetInstanceID());
        return;
    }
    // Returns without touching the results. BeginRender makes the same validity test and refuses
    // the render as well.
    if (!IsValidToRender())
        return;
    // Scripts hear of the cull before the active test, because they may switch the camera off, or
    // on, in reply. What they change about lens or position is seen by the work below.
    if (GameObject* gameObject = GetGameObjectPtr())
        gameObject->SendMessage(kOnPreCull);
    FireCameraScriptEvent(*this, kCameraEventPreCull);
    if (!(IsActive() && GetEnabled()) && !(request.flags & kCullFlagForceEvenIfCameraIsNotActive))
        return;
    m_IsCulling = true;
    RendererScene& scene = GetRendererScene();
    // Must precede the copying of node lists, or objects that moved would be tested with their old
    // bounds.
    scene.UpdateDirtyBounds();

    results.renderPath = CalculateRenderingPath();
    results.cullLights = (request.flags & kCullFlagNeedsLighting) != 0;
    // A cull without a replacement shader of its own takes the camera's.
    if (request.replacementShaderID != 0)
    {
        results.replacementShaderID = request.replacementShaderID;
        results.replacementTag = request.replacementTag;
    }
    else if (results.replacementShaderID == 0 && m_ReplacementShader.GetInstanceID() != 0)
    {
        results.replacementShaderID = m_ReplacementShader.GetInstanceID();
        results.replacementTag = m_ReplacementTag.empty() ? -1 : ShaderTagID(m_ReplacementTag);
    }
    SceneCullingParameters& params = results.sceneCullParameters;
    params.customCullCallback = request.customCullCallback;
    params.customCullUserData = request.customCullUserData;
    params.cullLights = results.cullLights;
    params.renderPath = results.renderPath;
    params.useOcclusionCulling = (request.flags & kCullFlagOcclusionCull) != 0;
    // The scene's occlusion data, only when the camera asks for it.
    scene.RebuildOcclusionMappingIfDirty();
    // The gate states are looked up only when there is occlusion data; without the tome both are
    // null and the objects are tested without it.
    params.kitTome = params.useOcclusionCulling ? scene.GetTome() : nullptr;
    params.gateStates = params.kitTome != nullptr ? scene.GetGateStates() : nullptr;
    // The dual-lightmap query is always false: forward casters skip lightmapped renderers.
    params.excludeLightmappedShadowCasters = results.renderPath == kRenderPathForward;
    float farPlaneBase = 0.0f;
    CalculateCullingPlanes(params.cullingPlanes, farPlaneBase);
    params.cullingPlaneCount = kPlaneCount;
    params.position = GetWorldPosition();
    params.cullingMask = GetCullingMask();
    // Spherical limits are used as plain distances from the camera. Planar ones become distance
    // terms of a plane parallel to the far plane, so the base is added.
    if (m_LayerCullSpherical)
    {
        params.layerCullMode = kLayerCullSpherical;
        std::copy(m_LayerCullDistances, m_LayerCullDistances + 32, params.layerCullDistances);
    }
    else
    {
        params.layerCullMode = kLayerCullPlanar;
        params.layerCullPlaneNormal = params.cullingPlanes[kPlaneFar].normal;
        // A layer distance of 0 means no limit of its own. With base 0 and a far plane of 1000, a
        // layer set to 50 ends at 50 and one left at 0 ends at 1000.
        for (int i = 0; i < 32; ++i)
            params.layerCullDistances[i] = farPlaneBase + (m_LayerCullDistances[i] != 0.0f ? m_LayerCullDistances[i] : m_FarClip);
    }
    // Levels of detail for this camera.
    LODCameraParameters lodCamera;
    lodCamera.orthographic = m_Orthographic;
    lodCamera.position = params.position;
    lodCamera.fieldOfView = m_FieldOfView;
    lodCamera.orthographicSize = m_OrthographicSize;
    TimeManager* time = GetTimeManagerPtr();
    const float deltaTime = time != nullptr ? time->GetDeltaTime() : 0.0f;
    const double now = GetMonotonicTimeSeconds();
    std::vector<LODGroupSet*> lodManagers;
    CollectLODGroupManagers(this, lodManagers, 0);
    // One array per manager, in the same order, since nodes refer to it by manager index. A null
    // manager keeps its empty array so that later indices do not shift.
    results.lodDataArrays.assign(lodManagers.size(), LODDataArray());
    for (size_t i = 0; i < lodManagers.size(); ++i)
        if (LODGroupSet* set = lodManagers[i])
        {
            results.lodDataArrays[i] = set->ComputeLODs(this, lodCamera, deltaTime, now);
            set->PurgeStaleCameras(now);
        }
    // The jobs read through this pointer, so lodDataArrays must not be resized until they are
    // done.
    params.lodData = results.lodDataArrays.data();
    params.lodDataCount = int(results.lodDataArrays.size());
    // Terrains choose their patches for this camera and add them as one-frame
    // renderers; their trees' nodes are this cull's alone.
    results.treeNodes.clear();
    results.treeBounds.clear();
    if (ITerrainManager* terrains = GetITerrainManager(); terrains != nullptr && params.cullingMask != 0)
    {
        // The terrain calls receive no camera, so this one is made the manager's current camera
        // while they run. The former one is put back afterwards, even if it was null.
        RenderManager* manager = GetRenderManagerPtr();
        Camera* previous = manager != nullptr ? manager->GetCurrentCamera() : nullptr;
        if (manager != nullptr)
            manager->SetCurrentCamera(this);
        terrains->CullAllTerrains(params.cullingMask);
        terrains->CollectTreeRenderNodes(results.treeNodes, results.treeBounds);
        if (manager != nullptr)
            manager->SetCurrentCamera(previous);
    }
    // Taken after the terrains have added their one-frame renderers. Lists fetched earlier could
    // miss those or point at storage that has since moved.
    params.lists[kStaticNodeList] = scene.GetStaticNodes();
    params.lists[kDynamicNodeList] = scene.GetDynamicNodes();
    params.lists[kSceneFrameNodeList] = GetSceneFrameRenderers().GetNodeList();
    params.lists[kCameraFrameNodeList] = m_IntermediateRenderers->GetNodeList();
    params.lists[kTerrainNodeList] = CullingNodeList{results.treeBounds.data(), results.treeNodes.data(), int(results.treeNodes.size())};

    // The lists are tested on the job queue; their results are needed now.
    JobFence occlusionFence;
    OcclusionKitVisibility* visibility = nullptr;
    results.occlusionVisibility.reset();
    params.kitVisibility = nullptr;
    // The fences form a chain: occlusion, then the visibility tests, then the gathering.
    // visibility is filled in by this call and handed to the results below, which own it from then
    // on.
    ScheduleSceneCullingJobs(occlusionFence, results.sceneCullingFence.fence, params, results.cullingOutput, &visibility);
    // The visible renderers are gathered on the job queue once the tests are done.
    ScheduleJobDepends(results.nodeGatherFence.fence, &GatherVisibleNodes, &results, results.sceneCullingFence.fence);
    results.sceneCullingFence.Sync();
    // Lights and shadow casters are culled against what the query found.
    results.occlusionVisibility.reset(visibility);
    params.kitVisibility = visibility;
    // The renderer scene marks what became visible there.
    GetGlobalCallbackLists().afterCulling.Invoke(&params, &results.cullingOutput);
    // The loops below read willRenderObjects and visibleNodes, which the gathering job writes, so
    // it has to finish first.
    results.nodeGatherFence.Sync();

    // The loop holds raw renderer pointers while script code runs. Blocking additions and removals
    // in the scene keeps the node lists stable under it.
    scene.SetPreventAddRemove(true);
    for (BaseRenderer* renderer : results.willRenderObjects)
        if (Renderer* component = dynamic_cast<Renderer*>(renderer))
            if (GameObject* gameObject = component->GetGameObjectPtr())
                gameObject->SendMessage(kOnWillRenderObject);
    scene.SetPreventAddRemove(false);

    // Read after the messages, so an object that a script moved in OnWillRenderObject is drawn at
    // its new place.
    for (VisibleItem& item : results.visibleNodes)
    {
        const TransformInfo& info = item.renderer->GetTransformInfo();
        item.worldMatrix = info.worldMatrix;
        item.worldAABB = info.worldAABB;
        item.localAABB = info.localAABB;
        item.transformType = info.transformType;
    }

    // Lights and the per-object light lists.
    LightManager* lights = results.cullLights ? GetLightManagerPtr() : nullptr;
    if (lights != nullptr)
    {
        LightCullingCamera lightCamera;
        std::copy(params.cullingPlanes, params.cullingPlanes + kPlaneCount, lightCamera.planes);
        lightCamera.worldToClip = GetWorldToClipMatrix();
        lightCamera.position = params.position;
        lightCamera.forward = CameraForward(GetCameraToWorldMatrix());
        lightCamera.nearClip = m_NearClip;
        lightCamera.farClip = m_FarClip;
        QualitySettings* quality = GetQualitySettingsPtr();
        // Shadows are not wanted beyond the far plane, so the smaller distance is used. Without
        // quality settings it is 0.
        lightCamera.shadowDistance = quality != nullptr ? std::min(quality->GetShadowDistance(), m_FarClip) : 0.0f;
        lightCamera.cullingMask = GetCullingMask();
        // The filter is set only when the scene test produced a visibility result; it is handed
        // over together with the data it needs.
        if (params.kitVisibility != nullptr)
        {
            lightCamera.occlusionFilter = &CullLightsWithOcclusion;
            lightCamera.occlusionUserData = params.kitVisibility;
        }
        // A light that cannot reach the shadow range casts no shadows here.
        if (const ShadowCullData* shadowData = SetupCameraShadowCullData(*this, results))
        {
            lightCamera.hasShadowCullSphere = shadowData->useShadowCullSphere;
            lightCamera.shadowCullSphereCenter = shadowData->shadowCullSphereCenter;
            lightCamera.shadowCullSphereRadius = shadowData->shadowCullSphereRadius;
            // The lambda captures nothing and gets the shadow data through its pointer argument,
            // which is set just below. The two must be assigned together.
            lightCamera.shadowCasterBoundsTest = [](const void* data, const AABB& bounds) {
                return IsWithinShadowDistance(*static_cast<const ShadowCullData*>(data), bounds);
            };
            lightCamera.shadowCasterUserData = shadowData;
        }
        // Comes first because the per-object light lists are built from the active lights found
        // here.
        CullLights(lightCamera, *lights, results.activeLights);
        ObjectLightCullingFlags lightFlags;
        GetSceneLightProbeFlags(lightFlags.lightProbesPresent, lightFlags.secondProbeSourcePresent);
        ComputeObjectNeedsLights(results.renderPath, results.visibleNodes, lightFlags.needsLights);
        // These lists are still being computed when the cull returns. Whoever reads the results
        // must sync first, as BeginRender does.
        ScheduleObjectLightCulling(results.lightJobFence.fence, results.renderPath, results.visibleNodes, results.activeLights, results.lightIndices,
                                   results.lightOffsets, lightFlags);
        CullShadowCasters(*this, results);
    }
    else
        results.activeLights.Clear();
    // Nothing reads the query after the cull: the casters' maps are copies.
    params.kitVisibility = nullptr;
    results.occlusionVisibility.reset();
    // Set only at the end of a complete cull; BeginRender takes no results without it.
    results.isValid = true;
    m_IsCulling = false;
}

void Camera::Clear(bool colorOnly)
{
    Clear(colorOnly, false);
}

void Camera::Clear(bool colorOnly, bool colorCovered)
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return;
    // A camera that clears to the sky or to a colour clears all buffers. Depth-only keeps the
    // colour, and clear-nothing leaves no flag at all.
    uint32_t flags = kGfxClearAll;
    if (m_ClearFlags == kClearDepth)
        flags = kGfxClearDepth | kGfxClearStencil;
    else if (m_ClearFlags == kClearNothing)
        flags = 0;
    // For a depth-only camera this leaves 0, and the function returns without touching the device.
    if (colorOnly)
        flags &= kGfxClearColor;
    // The colour bit is swapped for the covered one, not added to it, while depth and stencil are
    // still cleared as before.
    if (colorCovered && (flags & kGfxClearColor) != 0)
        flags = (flags & ~uint32_t(kGfxClearColor)) | kGfxClearColorCovered;
    if (flags == 0)
        return;
    ColorRGBAf color = m_BackGroundColor;
    // The background is authored in gamma space. Alpha is a coverage value and not a colour, so it
    // is not converted.
    if (GetShaderActiveColorSpace() == kLinearColorSpace)
        color = ColorRGBAf(GammaToLinearSpace(color.r), GammaToLinearSpace(color.g), GammaToLinearSpace(color.b), color.a);
    // Only the camera's part of the target; the time goes to the frame's
    // clear statistic.
    const auto started = std::chrono::steady_clock::now();
    // The scissor bounds the clear to the viewport, and is switched off again afterwards so that
    // it does not clip the drawing that follows.
    device->SetScissorRect(device->GetViewport());
    device->Clear(flags, color, 1.0f, 0);
    device->GetFrameStats().GetCounters().clearTime +=
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - started).count();
    device->DisableScissor();
}

RenderTexture* Camera::GetTargetTexture() const
{
    // The id is looked up on each call. Once the texture has been destroyed the lookup fails and
    // the camera behaves as one that draws to the screen.
    const int32_t id = m_TargetTexture.GetInstanceID();
    Object* object = id != 0 ? Object::IDToPointer(id) : nullptr;
    return object != nullptr && Object::IsDerivedFrom(object->GetClassID(), ClassID::RenderTexture) ? static_cast<RenderTexture*>(object)
                                                                                                     : nullptr;
}

RenderTexture* Camera::GetBuiltinRenderTexture(int type)
{
    // Types 1 and 2 are answered from live state, the active texture and the one this camera draws
    // into, and are not read from the table. Numbers outside the table give null.
    if (type == 1)
        return RenderTexture::GetActive();
    if (type == 2)
        return m_CurrentTargetTexture;
    return type >= 0 && type < kBuiltinRenderTextureCount ? m_BuiltinRenderTextures[type] : nullptr;
}

void Camera::SetBuiltinRenderTexture(int type, RenderTexture* texture)
{
    // Types below 3 are not accepted here, so the live answers cannot be overridden; numbers
    // outside the table are ignored.
    if (type >= 3 && type < kBuiltinRenderTextureCount)
        m_BuiltinRenderTextures[type] = texture;
}

// Forgets the textures without giving them back, for use when someone else owns them.
// ReleaseBuiltinRenderTextures is the one that returns them to the pool.
void Camera::ClearBuiltinRenderTextures()
{
    for (RenderTexture*& texture : m_BuiltinRenderTextures)
        texture = nullptr;
}

void Camera::ReleaseBuiltinRenderTextures()
{
    // Each slot is emptied after its release, so a second call finds nothing and cannot return a
    // texture twice.
    for (RenderTexture*& texture : m_BuiltinRenderTextures)
    {
        if (texture != nullptr && GetRenderBufferManager() != nullptr)
            ReleaseTemporaryRenderTexture(GetRenderBufferManager(), texture);
        texture = nullptr;
    }
}

bool Camera::IsHDR() const
{
    GfxDevice* device = GetGfxDevicePtr();
    // The wish for HDR is just the start: it also takes a device, render textures and support for
    // the device's HDR format.
    if (!m_HDR || device == nullptr || !gGraphicsCaps.hasRenderToTexture)
        return false;
    const int hdrFormat = device->GetDefaultHDRRTFormat();
    if (hdrFormat < 0 || hdrFormat >= kRenderTextureFormatCount || !gGraphicsCaps.supportsRenderTextureFormat[hdrFormat])
        return false;
    QualitySettings* quality = GetQualitySettingsPtr();
    const int antiAliasing = quality != nullptr ? quality->GetCurrent().antiAliasing : 0;
    const int path = CalculateRenderingPath();
    // Deferred shading keeps HDR light in one target beside 8-bit ones.
    if (path == kRenderPathDeferredShading && !gGraphicsCaps.hasMixedBitDepthMRTs)
        return false;
    // With antialiasing on, only paths 2 and 3 keep HDR; without it any path that got this far
    // does.
    return antiAliasing == 0 || path == 2 || path == 3;
}

void Camera::RenderImageEffects(bool afterOpaque)
{
    ExecuteCommandBuffers(afterOpaque ? kCameraEventBeforeImageEffectsOpaque : kCameraEventBeforeImageEffects);
    RunImageFilters(afterOpaque);
    ExecuteCommandBuffers(afterOpaque ? kCameraEventAfterImageEffectsOpaque : kCameraEventAfterImageEffects);
}

void Camera::ExecuteCommandBuffers(int event)
{
    m_RenderEvents->Execute(event);
}

void Camera::RunImageFilters(bool afterOpaque)
{
    ImageEffectLists& filters = *m_ImageFilters;
    const auto& list = afterOpaque ? filters.GetAfterOpaqueFilters() : filters.GetAfterEverythingFilters();
    // An empty list can usually be skipped. After everything, though, the picture may still sit in
    // the filters' own texture, and the chain must run even without filters to bring it to the
    // target.
    if (list.empty() && !(m_FiltersNeedTexture && !afterOpaque))
        return;
    if (m_StraightToBackBuffer && filters.GetFirstTexture() != nullptr)
    {
        // Drawn straight to the screen: the chain starts from a copy of the
        // camera's part of it. The screen is not discarded first: outside
        // the camera's rectangle it keeps other cameras' pictures.
        Blit(nullptr, filters.GetFirstTexture());
        filters.GetFirstTexture()->SetFlipY(true);
    }
    // The opaque stage names no destination because drawing goes on afterwards; only the final
    // stage ends in the camera's target.
    filters.DoRender(afterOpaque ? nullptr : GetTargetTexture(), m_FiltersNeedTexture, afterOpaque, m_StraightToBackBuffer, m_UsingHDR);
    if (afterOpaque)
        m_CurrentTargetTexture = RenderTexture::GetActive();
}

void Camera::SetupRender(int flags)
{
    // The answer is stored so that the filters use the same choice for the whole render as the
    // shader keyword set here.
    m_UsingHDR = IsHDR();
    GlobalShaderState& shaderState = GetGlobalShaderState();
    if (m_UsingHDR)
        shaderState.EnableKeyword("VELKO_HDR_ON");
    else
        shaderState.DisableKeyword("VELKO_HDR_ON");
    if (GetShaderActiveColorSpace() == kLinearColorSpace)
        shaderState.DisableKeyword("VELKO_COLORSPACE_GAMMA");
    else
        shaderState.EnableKeyword("VELKO_COLORSPACE_GAMMA");

    ImageEffectLists& filters = *m_ImageFilters;
    RenderTexture* target = GetTargetTexture();
    const int path = CalculateRenderingPath();
    const bool deferred = path == kRenderPathDeferredLighting || path == kRenderPathDeferredShading;
    if (flags & kRenderFlagPrepareImageFilters)
    {
        // The deferred paths always draw into a texture of their own.
        m_FiltersNeedTexture = deferred || !filters.GetAfterOpaqueFilters().empty();
        // Samples are taken over from a target texture on the non-deferred paths alone; in the
        // other cases the filter texture has one sample.
        const int filterAA = target != nullptr && gGraphicsCaps.hasMultiSample && !deferred ? target->GetAntiAliasing() : 1;
        filters.Prepare(m_FiltersNeedTexture, m_UsingHDR, filterAA);
    }
    // Buffers of a texture given without making it the target texture are
    // drawn into like a target.
    const bool ownBuffers = target == nullptr && m_TargetBuffersOriginatedFrom != nullptr && m_TargetColorBuffers[0] != nullptr;
    // True for a camera that adds to what is already on the screen, such as an overlay that clears
    // only depth. Drawing in a separate texture would lose the picture beneath it.
    m_StraightToBackBuffer =
        !m_FiltersNeedTexture && target == nullptr && !ownBuffers && m_ClearFlags != kClearSkybox && m_ClearFlags != kClearSolidColor;
    m_CurrentTargetTexture = nullptr;
    if (!m_StraightToBackBuffer)
    {
        // After a filter stage, drawing continues in the texture where that stage ended; otherwise
        // it begins in the first texture of the chain, if there is one.
        if (flags & kRenderFlagUseLastFilterTarget)
            m_CurrentTargetTexture = filters.GetLastTarget();
        else if (filters.GetFirstTexture() != nullptr)
        {
            m_CurrentTargetTexture = filters.GetFirstTexture();
            // Kept contents: the filters start from what the target holds.
            if ((flags & kRenderFlagPrepareImageFilters) && target != nullptr &&
                (m_ClearFlags == kClearDepth || m_ClearFlags == kClearNothing))
                Blit(target, m_CurrentTargetTexture);
        }
    }
    // No filter texture was needed, so drawing goes to the target itself. Null here stands for the
    // screen or the camera's own buffers.
    if (m_CurrentTargetTexture == nullptr)
        m_CurrentTargetTexture = target;
    // The choice of texture above is made even without a device; only what follows needs one.
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return;
    if (flags & kRenderFlagSetRenderTarget)
    {
        // A texture that cannot be created is dropped, and drawing falls back to the camera's own
        // buffers or to the screen.
        if (m_CurrentTargetTexture != nullptr && !m_CurrentTargetTexture->IsCreated() && !m_CurrentTargetTexture->Create())
            m_CurrentTargetTexture = nullptr;
        if (m_CurrentTargetTexture == nullptr && ownBuffers)
        {
            RenderSurfaceHandle colors[8];
            std::copy(std::begin(m_TargetColorBuffers), std::end(m_TargetColorBuffers), colors);
            SetRenderTargetSurfaces(std::max(1, int(m_TargetColorBufferCount)), colors, m_TargetDepthBuffer, m_TargetBuffersOriginatedFrom, 0, -1,
                                    1);
        }
        // A screen camera on the bound back buffer keeps the binding as it is.
        else if (m_CurrentTargetTexture != nullptr || RenderTexture::GetActive() != nullptr)
            RenderTextureSetActiveHelper(m_CurrentTargetTexture, 0, -1, 1);
        // The viewport has to match what was bound. The screen needs the window's offset, a target
        // or own buffers start at 0, and a filter texture is filled completely because it is
        // already camera-sized.
        if (m_CurrentTargetTexture == nullptr && ownBuffers)
            SetViewportFromRect(*device, GetPixelRect(true));
        else if (m_CurrentTargetTexture == nullptr)
            SetViewportFromRect(*device, GetPixelRect());
        else if (m_CurrentTargetTexture == target)
            SetViewportFromRect(*device, GetPixelRect(true));
        else
            SetViewportFromRect(*device, Rectf(0, 0, float(m_CurrentTargetTexture->GetWidth()), float(m_CurrentTargetTexture->GetHeight())));
    }
    // Done for any flags. This is why SetupRender(0) is used after shadow maps or another camera
    // have changed the device: it restores the matrices and leaves the bound target alone.
    device->SetProjectionMatrix(GetProjectionMatrix());
    device->SetViewMatrix(GetWorldToCameraMatrix());
    // Must come after the view matrix is set, because it reads that matrix back from the device.
    SetCameraShaderProps();
}

void Camera::SetCameraShaderProps()
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return;
    SetBuiltinTimeAndColorSpaceValues(-1.0f);
    const Vector3f position = GetWorldPosition();
    SetBuiltinVectorByName(*device, "_WorldSpaceCameraPos", Vector4f(position.x, position.y, position.z, 0.0f));

    // The view matrix looks down negative z. Flipping z once more gives shaders a camera space in
    // which things ahead have positive z.
    Matrix4x4f flipZ;
    flipZ.SetScale(Vector3f(1.0f, 1.0f, -1.0f));
    Matrix4x4f worldToCamera;
    MultiplyMatrices4x4(flipZ, device->GetViewMatrix(), worldToCamera);
    Matrix4x4f cameraToWorld;
    InvertMatrix4x4Full(worldToCamera, cameraToWorld);
    SetBuiltinMatrixByName(*device, "_WorldToCamera", worldToCamera);
    SetBuiltinMatrixByName(*device, "_CameraToWorld", cameraToWorld);

    // With the translation removed only the turning part is left; mirrored in y, it is published
    // for reflections, which depend on direction and not on position.
    Matrix4x4f rotation = worldToCamera;
    rotation.Get(0, 3) = rotation.Get(1, 3) = rotation.Get(2, 3) = 0.0f;
    Matrix4x4f flipY;
    flipY.SetScale(Vector3f(1.0f, -1.0f, 1.0f));
    Matrix4x4f reflection;
    MultiplyMatrices4x4(rotation, flipY, reflection);
    static const ShaderPropertyID s_ReflectionID("_Reflection");
    GetGlobalProperties().SetMatrix(s_ReflectionID, reflection);

    SetCameraWorldClipPlanes(*device);

    const float n = GetProjectionNear(), f = GetProjectionFar();
    // A distance of zero would divide by zero, so its reciprocal is set to 1 instead.
    const float fi = f != 0.0f ? 1.0f / f : 1.0f;
    const float ni = n != 0.0f ? 1.0f / n : 1.0f;
    // x is -1 when the device flips the projection and 1 otherwise; the rest is near, far and 1 /
    // far.
    device->GetBuiltinVector(kShaderVecProjectionParams) = Vector4f(device->GetInvertProjectionMatrix() ? -1.0f : 1.0f, n, f, fi);
    const Rectf rect = GetPixelRect(true);
    const float w = rect.width, h = rect.height;
    // The last two add one pixel's share to 1, so a shader can subtract 1 to get the size of a
    // pixel. For a width of 800 the third value is 1.00125.
    SetBuiltinVectorByName(*device, "_ScreenParams", Vector4f(w, h, 1.0f + 1.0f / w, 1.0f + 1.0f / h));
    const float m = f * ni;
    const float oneMinusM = float(1.0 - double(m));
    // Lets a shader turn a depth value d into a fraction of the far distance as 1 / (x * d + y).
    // With near 0.5 and far 100, x is -199 and y is 200: depth 0 gives 1 / 200, which is near /
    // far, and depth 1 gives 1.
    SetBuiltinVectorByName(*device, "_ZBufferParams", Vector4f(oneMinusM, m, oneMinusM * fi, m * fi));

    const Matrix4x4f& projection = GetProjectionMatrix();
    // The matrix decides, not m_Orthographic, so a projection set by hand is recognised too. Its
    // last row is (0, 0, 0, 1) when no perspective division takes place.
    const float orthographic = projection.Get(3, 0) == 0.0f && projection.Get(3, 1) == 0.0f && projection.Get(3, 2) == 0.0f &&
                                       projection.Get(3, 3) == 1.0f
                                   ? 1.0f
                                   : 0.0f;
    SetBuiltinVectorByName(*device, "velko_OrthoParams",
                           Vector4f(m_OrthographicSize * m_Aspect, m_OrthographicSize, 0.0f, orthographic));
    Matrix4x4f inverseProjection;
    InvertMatrix4x4Full(projection, inverseProjection);
    SetBuiltinMatrixByName(*device, "velko_CameraProjection", projection);
    SetBuiltinMatrixByName(*device, "velko_CameraInvProjection", inverseProjection);
}

void Camera::SaveRenderState(SavedRenderState& state) const
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return;
    const RectInt viewport = device->GetViewport();
    state.viewport[0] = viewport.x;
    state.viewport[1] = viewport.y;
    state.viewport[2] = viewport.width;
    state.viewport[3] = viewport.height;
    RenderTexture* active = RenderTexture::GetActive();
    // The texture and camera are remembered by instance id, so either may be destroyed before the
    // state is restored; an id of 0 stands for none.
    state.renderTextureID = active != nullptr ? active->GetInstanceID() : 0;
    state.sRGBWrite = device->GetSRGBWrite();
    RenderManager* manager = GetRenderManagerPtr();
    Camera* current = manager != nullptr ? manager->GetCurrentCamera() : nullptr;
    state.cameraID = current != nullptr ? current->GetInstanceID() : 0;
    state.viewMatrix = device->GetViewMatrix();
    state.worldMatrix = device->GetWorldMatrix();
    state.projectionMatrix = device->GetProjectionMatrix();
}

void Camera::RestoreRenderState(const SavedRenderState& state)
{
    GfxDevice* device = GetGfxDevicePtr();
    Object* object = state.cameraID != 0 ? Object::IDToPointer(state.cameraID) : nullptr;
    Camera* camera = object != nullptr && object->GetClassID() == ClassID::Camera ? static_cast<Camera*>(object) : nullptr;
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->SetCurrentCamera(camera);
    // Comes first because it writes the camera's matrices and shader values to the device. The
    // saved matrices are put back after it and so have the last word.
    if (camera != nullptr)
        camera->SetupRender(0);
    if (device == nullptr)
        return;
    Object* texture = state.renderTextureID != 0 ? Object::IDToPointer(state.renderTextureID) : nullptr;
    RenderTexture* target = texture != nullptr && Object::IsDerivedFrom(texture->GetClassID(), ClassID::RenderTexture)
                                ? static_cast<RenderTexture*>(texture)
                                : nullptr;
    // The target is bound before the viewport is set, in the same order as SetupRender. A texture
    // that has vanished in the meantime becomes null.
    RenderTextureSetActiveHelper(target, 0, -1, 0);
    device->SetSRGBWrite(state.sRGBWrite);
    device->SetViewport(RectInt{state.viewport[0], state.viewport[1], state.viewport[2], state.viewport[3]});
    device->SetProjectionMatrix(state.projectionMatrix);
    device->SetViewMatrix(state.viewMatrix);
    device->SetWorldMatrix(state.worldMatrix);
    // Gets nothing but the device, so it has to wait until the projection and view are back.
    SetCameraWorldClipPlanes(*device);
}

bool Camera::BeginRender(CullResults& results, int flags, CameraRenderRecord& record)
{
    // The light lists may still be in work from the cull, so the jobs are finished before anything
    // in the results is read.
    results.SyncJobs();
    if (!IsValidToRender() || !results.isValid)
        return false;
    // The render state lives in members of the camera, so a second render inside the first would
    // overwrite it. The refusal comes before anything is changed.
    if (m_IsRendering)
    {
        WarningStringObject("Attempting to render from a camera that is currently rendering. Create a copy of the camera (Camera.CopyFrom) if "
                            "you wish to do this.",
                            GetInstanceID());
        return false;
    }
    GfxDevice* device = GetGfxDevicePtr();
    // A render asked for outside the normal frame has to open one itself.
    if (device != nullptr && !device->IsInsideFrame())
        device->BeginFrame();
    // Once per render: the passes and the sky read the built-in textures.
    if (device != nullptr)
        CreateBuiltinTextures();
    // From here on the camera counts as rendering until EndRender clears the flag, so each
    // successful BeginRender needs its EndRender.
    m_IsRendering = true;
    const Vector3f position = GetWorldPosition();
    TimeManager* time = GetTimeManagerPtr();
    // Distance moved since the last render times the inverse frame time: 2 units in half a second
    // give 4 units per second. Without a time manager the velocity is 0.
    m_Velocity = (position - m_LastPosition) * (time != nullptr ? time->GetInvDeltaTime() : 0.0f);
    m_LastPosition = position;
    RenderManager* manager = GetRenderManagerPtr();
    Camera* previousCamera = manager != nullptr ? manager->GetCurrentCamera() : nullptr;
    // Made current before the callbacks and messages below, so code that asks for the current
    // camera gets this one.
    if (manager != nullptr)
        manager->SetCurrentCamera(this);
    GetGlobalCallbackLists().cameraWillRender.Invoke(*this);
    RenderTexture* previousTarget = RenderTexture::GetActive();
    const bool replacement = (flags & kRenderFlagReplacementShader) != 0;
    GameObject* gameObject = GetGameObjectPtr();
    // A replacement render is a side product of a script and does not send the pre-render events;
    // EndRender leaves out the post-render ones by the same test.
    if (!replacement)
    {
        if (gameObject != nullptr)
            gameObject->SendMessage(kOnPreRender);
        FireCameraScriptEvent(*this, kCameraEventPreRender);
    }
    // The record holds plain pointers to the results and to this camera's shadow cache. Both must
    // stay alive and in place until EndRender.
    record.results = &results;
    record.flags = flags;
    record.renderingPath = results.renderPath;
    record.shadowMapCache = m_ShadowMapCache.get();
    record.suppressQueueCallbacks = false;
    record.previousCamera = previousCamera;
    record.previousTarget = previousTarget;
    return true;
}

void Camera::EndRender(const CameraRenderRecord& record)
{
    CullResults& results = *record.results;
    const int flags = record.flags;
    const bool replacement = (flags & kRenderFlagReplacementShader) != 0;
    GfxDevice* device = GetGfxDevicePtr();
    RenderManager* manager = GetRenderManagerPtr();
    GameObject* gameObject = GetGameObjectPtr();
    // The last object's mirrored winding stays with the loop, not with the
    // GUI and filters drawn after it.
    if (device != nullptr)
        device->SetInvertWinding(false);
    // Waits for the end of the loop, when this camera's objects no longer draw with the queued
    // programs.
    Shader::UnloadQueuedPrograms();
    ReleaseGrabPassTextures();
    // Shaders whose variants failed in this camera's loop are mended before
    // the next camera draws with them.
    Shader::ProcessQueuedShaders();
    if (!replacement)
    {
        if (gameObject != nullptr)
            gameObject->SendMessage(kOnPostRender);
        FireCameraScriptEvent(*this, kCameraEventPostRender);
    }
    // Read after the post-render messages, in which a script may have disabled the camera. An
    // explicit render finishes its effects and GUI regardless.
    const bool explicitOrEnabled = (flags & kRenderFlagExplicit) || GetEnabled();
    if (explicitOrEnabled)
    {
        // Flares and the render-object callbacks belong to the normal picture and are left out
        // when the results were culled for a replacement shader.
        if (results.replacementShaderID == 0 && gameObject != nullptr)
            if (FlareLayer* flares = gameObject->QueryComponent<FlareLayer>(); flares != nullptr && flares->GetEnabled())
                GetFlareManager().RenderFlares();
        if (results.replacementShaderID == 0 && manager != nullptr)
            manager->InvokeRenderObjectCallbacks();
        // The last filter stage, which brings the picture to the camera's target. What is drawn
        // after it, such as the GUI, is not filtered.
        RenderImageEffects(false);
    }
    m_CurrentTargetTexture = GetTargetTexture();
    // Cleared before the GUI and the last command buffers, so the camera no longer counts as
    // rendering when they run.
    m_IsRendering = false;
    if (explicitOrEnabled)
    {
        // The screen-space GUI goes over the rendered scene.
        if (!replacement && gameObject != nullptr)
        {
            GUILayer* layer = gameObject->QueryComponent<GUILayer>();
            if (layer != nullptr && layer->GetEnabled())
                layer->RenderElements();
        }
        ExecuteCommandBuffers(kCameraEventAfterEverything);
        // A null texture here means that the camera has just drawn to the screen.
        if (!replacement && m_CurrentTargetTexture == nullptr)
            g_CameraDebugViewDraw.CallIfFilled(*this);
    }
    // With the keep flag the one-frame renderers outlive this render, so that another render can
    // still draw them.
    if (!(flags & kRenderFlagKeepIntermediateRenderers))
        m_IntermediateRenderers->Clear(0);
    // The visible lights' buffers hand back what they took for this render.
    for (const ActiveLight& light : results.activeLights.lights)
        if (light.light != nullptr)
            ReleaseLightCommandBufferTextures(*light.light);
    CleanupAfterRendering();
    // A texture camera leaves the target as the frame had it.
    if (device != nullptr && RenderTexture::GetActive() != record.previousTarget)
        RenderTextureSetActiveHelper(record.previousTarget, 0, -1, 0);
    // If no camera was current before, this one stays current after its render.
    if (manager != nullptr && record.previousCamera != nullptr)
        manager->SetCurrentCamera(record.previousCamera);
}

// Serves both the end of a render and the destruction of the camera, so it must also work when
// nothing was rendered.
void Camera::CleanupAfterRendering()
{
    m_RenderEvents->ReleaseTemporaryTextures();
    ReleaseBuiltinRenderTextures();
    m_ImageFilters->ReleaseTextures();
    // The next render draws its shadow maps afresh; a stereo render keeps
    // them for its other eye and empties the cache after both.
    if (!m_IsRenderingStereo)
        m_ShadowMapCache->Clear();
    // The globals stop naming the textures handed back: the pool may destroy them.
    static const ShaderPropertyID s_DepthIDs[2] = {ShaderPropertyID("_CameraDepthTexture"),
                                                   ShaderPropertyID("_CameraDepthNormalsTexture")};
    RenderTexture** textures[2] = {&m_DepthTexture, &m_DepthNormalsTexture};
    // The global name is cleared before the release, and the member after it, so neither is left
    // pointing at a pooled texture and a second call does nothing.
    for (int i = 0; i < 2; ++i)
        if (*textures[i] != nullptr)
        {
            GetGlobalProperties().SetTexture(s_DepthIDs[i], nullptr);
            ReleaseTemporaryRenderTexture(GetRenderBufferManager(), *textures[i]);
            *textures[i] = nullptr;
        }
}

namespace
{
// A pooled camera-sized texture, active and cleared, for one of the
// camera's depth textures.
RenderTexture* BeginCameraDepthTexture(GfxDevice& device, const Rectf& rect, int depthFormat, int colorFormat, const char* name,
                                       const ColorRGBAf& clearColor)
{
    // The size is at least 1 by 1, so a camera with an empty rectangle still asks for a valid
    // texture. The caller has to hand the result back to the pool.
    RenderTexture* texture = GetTemporaryRenderTexture(GetRenderBufferManager(), std::max(1, int(rect.width)), std::max(1, int(rect.height)),
                                                       depthFormat, colorFormat, 0, kRTReadWriteLinear, 1);
    if (texture == nullptr)
        return nullptr;
    texture->SetName(name);
    texture->SetFilterMode(0);
    // The texture stays bound on return. BeginDepthTexture relies on that and sets up the camera
    // with flags 0, which does not rebind.
    RenderTextureSetActiveHelper(texture, 0, -1, 0);
    SetViewportFromRect(device, Rectf(0, 0, float(texture->GetWidth()), float(texture->GetHeight())));
    device.Clear(kGfxClearAll, clearColor, 1.0f, 0);
    return texture;
}

bool ReplacementKeepsScreenSpaceShadows(int32_t replacementShaderID)
{
    // No replacement means the scene's own shaders, which keep their shadows. A replacement that
    // is missing or has no runtime shader counts as one without lit passes.
    if (replacementShaderID == 0)
        return true;
    Object* object = Object::IDToPointer(replacementShaderID);
    const Shader* shader = object != nullptr && object->IsDerivedFrom<Shader>() ? static_cast<const Shader*>(object) : nullptr;
    const Tintwork::RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    return runtime != nullptr && runtime->m_HasLitPasses;
}
} // namespace

// Answers which depth textures must be drawn before the scene, as a set of bits for
// BeginDepthTexture and EndDepthTexture. It also settles the soft-particle keyword for this
// render.
int Camera::ChooseDepthTextures(const CullResults& results)
{
    GlobalShaderState& shaderState = GetGlobalShaderState();
    // Switched off first, so that a setting from the previous camera does not survive the early
    // return below.
    shaderState.DisableKeyword("SOFTPARTICLES_ON");
    QualitySettings* quality = GetQualitySettingsPtr();
    // Soft particles need a perspective camera and the quality setting; without quality settings
    // they are off.
    const bool softOff = m_Orthographic || quality == nullptr || !quality->GetCurrent().softParticles;
    const bool deferred = results.renderPath == kRenderPathDeferredLighting || results.renderPath == kRenderPathDeferredShading;
    // The deferred paths have scene depth anyway, so the keyword does not depend on a depth
    // texture being chosen.
    if (!softOff && deferred)
        shaderState.EnableKeyword("SOFTPARTICLES_ON");
    // A directional shadow outside the deferred paths is collected from the
    // camera's depth: on an on-axis projection, and under a replacement
    // shader only when one of its subshaders has lit passes.
    int mode = m_DepthTextureMode & (kDepthTexDepthBit | kDepthTexDepthNormalsBit);
    if (!deferred && results.activeLights.anyDirectionalShadows && !results.shadowedLights.empty() &&
        ReplacementKeepsScreenSpaceShadows(results.replacementShaderID))
    {
        const Matrix4x4f& projection = GetProjectionMatrix();
        if (projection.Get(0, 2) == 0.0f && projection.Get(1, 2) == 0.0f)
            mode |= kDepthTexDepthBit;
    }
    // A deferred stage makes the depth itself where the device lets it read
    // depth back, and always the depth-normals.
    if (deferred)
        mode = gGraphicsCaps.hasStencilInDepthTexture ? 0 : kDepthTexDepthBit;
    // 0 tells the caller that there is nothing to draw, either because nobody needs a texture or
    // because the device or camera cannot make one.
    if (mode == 0 || GetGfxDevicePtr() == nullptr || !IsValidToRender() || !gGraphicsCaps.hasRenderToTexture ||
        !gGraphicsCaps.supportsRenderTextureFormat[kRTFormatDepth])
        return 0;
    // Outside the deferred paths soft particles compare with the depth texture, so they are
    // enabled only when it will exist.
    if ((mode & kDepthTexDepthBit) && !softOff)
        shaderState.EnableKeyword("SOFTPARTICLES_ON");
    return mode;
}

bool Camera::BeginDepthTexture(int bit, int32_t& shaderID)
{
    // 0 means that no replacement shader is needed. It stays so for the depth texture and on
    // failure; the depth-normals texture sets it to its own shader.
    shaderID = 0;
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return false;
    const Rectf rect = GetPixelRect(true);
    if (bit == kDepthTexDepthBit)
    {
        // A texture left from an earlier pass goes back to the pool first, since the member that
        // remembers it is about to be overwritten.
        if (m_DepthTexture != nullptr)
            ReleaseTemporaryRenderTexture(GetRenderBufferManager(), m_DepthTexture);
        m_DepthTexture = BeginCameraDepthTexture(*device, rect, 2, kRTFormatDepth, "Camera DepthTexture", ColorRGBAf(1, 1, 1, 1));
        if (m_DepthTexture == nullptr)
            return false;
        // Loads the camera's matrices and shader values while leaving the new texture bound, so
        // the command buffers that follow already draw into it.
        SetupRender(0);
        ExecuteCommandBuffers(kCameraEventBeforeDepthTexture);
        return true;
    }
    Shader* shader = Shader::Find("Hidden/Camera-DepthNormalTexture");
    // Tested before a texture is taken from the pool, so this failure leaves nothing to release.
    if (shader == nullptr || !shader->IsSupported())
        return false;
    if (m_DepthNormalsTexture != nullptr)
        ReleaseTemporaryRenderTexture(GetRenderBufferManager(), m_DepthNormalsTexture);
    // Normal (0, 0) facing the camera and the far depth.
    m_DepthNormalsTexture =
        BeginCameraDepthTexture(*device, rect, 1, kRTFormatARGB32, "Camera DepthNormalsTexture", ColorRGBAf(0.5f, 0.5f, 1, 1));
    if (m_DepthNormalsTexture == nullptr)
        return false;
    SetupRender(0);
    ExecuteCommandBuffers(kCameraEventBeforeDepthNormalsTexture);
    shaderID = shader->GetInstanceID();
    return true;
}

void Camera::EndDepthTexture(int bit)
{
    // A mirrored object drawn last may have left the winding inverted, which would turn the faces
    // of whatever is drawn next.
    if (GfxDevice* device = GetGfxDevicePtr())
        device->SetInvertWinding(false);
    if (bit == kDepthTexDepthBit)
    {
        static const ShaderPropertyID s_DepthTextureID("_CameraDepthTexture");
        // The texture gets its global name only once it is complete, and before the command
        // buffers of the after event, which may want to read it.
        GetGlobalProperties().SetTexture(s_DepthTextureID, m_DepthTexture);
        ExecuteCommandBuffers(kCameraEventAfterDepthTexture);
        return;
    }
    static const ShaderPropertyID s_DepthNormalsTextureID("_CameraDepthNormalsTexture");
    GetGlobalProperties().SetTexture(s_DepthNormalsTextureID, m_DepthNormalsTexture);
    ExecuteCommandBuffers(kCameraEventAfterDepthNormalsTexture);
}

bool Camera::GetStereoEnabled() const
{
    // Without a VR device the camera is never stereo; with one, the device decides.
    IVRDevice* device = GetIVRDevice();
    return device != nullptr && device->ShouldRenderStereo();
}
