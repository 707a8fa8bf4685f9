// A camera's frame rendered more than once: into the faces of a cube map,
// and once per eye for stereo output.
#include "Runtime/Rendering/Camera/Camera.h"

#include "Runtime/Rendering/Culling/CullResults.h"
#include "Runtime/Rendering/Camera/ShadowMapCache.h"
#include "Runtime/Rendering/Drawers/ImageFilters.h"
#include "Runtime/Rendering/Camera/RenderManager.h"
#include "Runtime/Rendering/Renderers/Renderer.h"
#include "Runtime/Rendering/Renderers/RendererScene.h"
#include "Core/Logging/LogAssert.h"
#include "Runtime/Device/GfxDevice/GfxDevice.h"
#include "Runtime/Device/GfxDevice/RenderBufferManager.h"
#include "Runtime/Objects/Images/TextureFormat.h"
#include "Runtime/Objects/Input/ScreenManagerIPhone.h"
#include "Runtime/Device/Hooks/IVRDevice.h"
#include "Runtime/Device/Hooks/ModuleInterfaces.h"
#include "Runtime/Device/Settings/PlayerSettings.h"
#include "Runtime/Device/Shaders/Material.h"
#include "Runtime/Device/Shaders/ShaderColorSpace.h"
#include "Runtime/Device/Textures/Cubemap.h"
#include "Runtime/Device/Textures/RenderTexture.h"

namespace
{
// Rows: the camera-space x, y and z axes of each face in world space.
const float kCubeFaceBases[6][3][3] = {
    {{0, 0, -1}, {0, -1, 0}, {-1, 0, 0}}, {{0, 0, 1}, {0, -1, 0}, {1, 0, 0}},  {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}},
    {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}},   {{1, 0, 0}, {0, -1, 0}, {0, 0, -1}}, {{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}},
};

// The result is basis times translation, so a world point p comes out as basis * (p - position).
// For face 0 with position (1, 2, 3), the point (2, 2, 3) has offset (1, 0, 0) and maps to (0, 0,
// -1). What the face looks at therefore lies at negative camera z.
Matrix4x4f CubeFaceWorldToCamera(int face, const Vector3f& position)
{
    Matrix4x4f basis;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            basis.Get(row, column) = kCubeFaceBases[face][row][column];
    Matrix4x4f translation;
    translation.SetTranslate(-position);
    Matrix4x4f result;
    MultiplyMatrices4x4(basis, translation, result);
    return result;
}

// Elements (0, 2) and (1, 2) shift the frustum sideways and vertically; both are exactly zero when
// it is symmetric about the view axis. The comparison has no tolerance, so even a tiny offset
// counts as off axis.
bool ProjectionIsOnAxis(const Matrix4x4f& projection)
{
    return projection.Get(0, 2) == 0.0f && projection.Get(1, 2) == 0.0f;
}
} // namespace

// Draws each selected face into one temporary 2D texture and copies it into the target face by
// face. Bit n of faceMask selects face n: 5 (binary 101) renders faces 0 and 2, and bits above 5
// are ignored. The target and the device are checked before any camera state changes, so the early
// returns have nothing to restore. Camera fields are overwritten during the loop and put back
// after it.
bool Camera::StandaloneRenderToCubemap(Texture* target, int faceMask, SceneCustomCullCallback cullCallback, void* userData)
{
    Cubemap* cubemap = nullptr;
    RenderTexture* renderTexture = nullptr;
    if (target != nullptr && target->GetClassID() == ClassID::Cubemap)
    {
        cubemap = static_cast<Cubemap*>(target);
        if (!cubemap->IsReadable() || cubemap->GetSharedData() == nullptr)
        {
            ErrorStringObject("Unable to render to cubemap, make sure it's marked as'Readable'", GetInstanceID());
            return false;
        }
        const int format = cubemap->GetTextureFormat();
        if (format != kTexFormatRGB24 && format != kTexFormatARGB32)
        {
            ErrorStringObject("Unsupported cubemap format - needs to be ARGB32 or RGB24", GetInstanceID());
            return false;
        }
    }
    else if (target != nullptr && Object::IsDerivedFrom(target->GetClassID(), ClassID::RenderTexture))
    {
        renderTexture = static_cast<RenderTexture*>(target);
        if (renderTexture->GetDimension() != kTexDimCube)
        {
            ErrorStringObject("Render texture must be a cubemap", GetInstanceID());
            return false;
        }
    }
    else
    {
        ErrorString("A valid Cubemap texture or render texture must be provided");
        return false;
    }
    if (!gGraphicsCaps.hasRenderToTexture || !gGraphicsCaps.hasRenderToCubemap)
        return false;
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return false;
    // Only a frame begun here is ended here. When the caller is already inside a frame, that frame
    // stays open on every path out of this method.
    const bool begunFrame = !device->IsInsideFrame();
    if (begunFrame)
    {
        device->BeginFrame();
        if (!device->IsValidState())
        {
            device->EndFrame();
            return false;
        }
    }
    ProcessPendingRendererUpdates();
    const int size = target->GetDataWidth();
    // A render texture lends its own colour format to the temporary, while a Cubemap has no render
    // target format, so the device default is used.
    const int colorFormat = renderTexture != nullptr ? renderTexture->GetColorFormat() : device->GetDefaultRTFormat();
    RenderTexture* temporary = GetTemporaryRenderTexture(GetRenderBufferManager(), size, size, 2, colorFormat, 0, kRTReadWriteDefault, 1);
    if (temporary == nullptr)
    {
        ErrorStringObject("Error while rendering to cubemap - failed to get temporary render texture", GetInstanceID());
        if (begunFrame)
            device->EndFrame();
        return false;
    }

    SavedRenderState saved;
    SaveRenderState(saved);
    RenderManager* manager = GetRenderManagerPtr();
    if (manager != nullptr)
        manager->SetCurrentCamera(this);
    // These fields are written directly below, so each needs its own copy. The target is kept as
    // an instance ID and set again through that ID.
    const int32_t savedTarget = m_TargetTexture.GetInstanceID();
    const int32_t savedPath = m_RenderingPath;
    const float savedFieldOfView = m_FieldOfView;
    const float savedAspect = m_Aspect;
    const bool savedImplicitAspect = m_ImplicitAspect;
    SetTargetTexture(temporary);
    // With 90 degrees and aspect 1, the half width of the view equals its depth (tan 45 = 1), so
    // the six faces meet at their edges without gap or overlap.
    m_FieldOfView = 90.0f;
    m_Aspect = 1.0f;
    m_ImplicitAspect = false;
    // The path is worked out after the target is swapped, so it is the one for the temporary. Both
    // deferred paths are replaced by forward for the duration of the face loop.
    const int path = CalculateRenderingPath();
    if (path == kRenderPathDeferredLighting || path == kRenderPathDeferredShading)
        m_RenderingPath = kRenderPathForward;
    // Field of view and aspect were assigned without a setter, so the projection has to be marked
    // stale by hand.
    MarkProjectionDirty();
    // Cube faces are seen from inside: the face images are mirrored.
    device->SetRevertBackfacing(true);

    const Vector3f position = GetWorldPosition();
    for (int face = 0; face < 6; ++face)
    {
        if (!(faceMask & (1 << face)))
            continue;
        RenderTextureSetActiveHelper(temporary, 0, -1, 0);
        m_WorldToCameraMatrix = CubeFaceWorldToCamera(face, position);
        // Marked as explicit, the face matrix stands in for the one derived from the camera's
        // transform. The combined world-to-clip matrix depends on it and is flagged on the next
        // line for every face.
        m_ImplicitWorldToCameraMatrix = false;
        m_DirtyWorldToClipMatrix = true;
        // Each face looks in another direction, so visibility is worked out anew inside the loop.
        // The force flag lets a camera that is not active be rendered this way too.
        CameraCullRequest request;
        request.camera = this;
        request.flags = kCullFlagForceEvenIfCameraIsNotActive | kCullFlagNeedsLighting | (m_OcclusionCulling ? kCullFlagOcclusionCull : 0);
        request.customCullCallback = cullCallback;
        request.customCullUserData = userData;
        CullResults results;
        CustomCull(request, results);
        DoRender(results, kRenderFlagExplicit | kRenderFlagSetRenderTarget);
        if (cubemap != nullptr)
        {
            // ReadPixels takes its pixels from the active target, so the temporary is made active
            // again after the render.
            RenderTextureSetActiveHelper(temporary, 0, -1, 0);
            cubemap->ReadPixels(face, 0, 0, size, size, 0, 0, false, false);
        }
        else if (Velko::Material* blit = GetBlitCopyMaterial())
        {
            RenderTextureSetActiveHelper(renderTexture, 0, face, 0);
            BlitMaterial(temporary, renderTexture, *blit, -1, true, face);
        }
    }

    m_ImplicitWorldToCameraMatrix = true;
    m_DirtyWorldToCameraMatrix = true;
    m_RenderingPath = savedPath;
    m_FieldOfView = savedFieldOfView;
    m_Aspect = savedAspect;
    m_ImplicitAspect = savedImplicitAspect;
    MarkProjectionDirty();
    // The camera must stop pointing at the temporary before that texture is released below.
    SetTargetTextureInstanceID(savedTarget);
    RestoreRenderState(saved);
    device->SetRevertBackfacing(false);
    ReleaseTemporaryRenderTexture(GetRenderBufferManager(), temporary);
    if (cubemap != nullptr)
    {
        // Drawn through the sRGB write of linear rendering: the pixels are sRGB.
        cubemap->SetStoredColorSpaceNoApply(GetShaderActiveColorSpace() == kLinearColorSpace ? 1 : 0);
        // ReadPixels fills the readable copy of each face; one upload after the loop sends them
        // together, once the stored colour space is set.
        cubemap->UploadToDevice(false);
    }
    if (begunFrame)
        device->EndFrame();
    return true;
}

bool Camera::ShouldRenderStereo() const
{
    // A camera drawing into a texture is normally not stereo. The exception is during
    // RenderStereo, where a target may be set for an eye while the camera must still count as
    // stereo.
    if (HasTargetTexture() && !m_IsRenderingStereo)
        return false;
    if (GetScreenManager().IsStereoscopic())
        return true;
    return GetStereoEnabled();
}

// Culls once with a view and projection supplied by the VR device, then renders each eye from that
// shared result with its own matrices. The device calls bracket the work: BeginStereoCamera,
// BeginEyes, AfterEyeRendered per eye, EndStereoCamera. Without a device it returns before
// touching any state.
void Camera::RenderStereo(int flags)
{
    IVRDevice* vr = GetIVRDevice();
    if (vr == nullptr)
        return;
    m_IsRenderingStereo = true;
    CameraMatrixState saved;
    SaveMatrixState(saved);
    const bool savedImplicitAspect = m_ImplicitAspect;

    vr->BeginStereoCamera(this);
    StereoEyeValues culling;
    culling.view = GetWorldToCameraMatrix();
    culling.projection = GetProjectionMatrix();
    culling.fieldOfView = m_FieldOfView;
    culling.aspect = m_Aspect;
    culling.separation = m_StereoSeparation;
    culling.convergence = m_StereoConvergence;
    // Copied before the device edits the culling values. Each eye starts from these unmodified
    // camera values, and the field of view and aspect are restored from them at the end.
    const StereoEyeValues own = culling;
    vr->GetStereoCullingValues(culling);
    SetWorldToCameraMatrix(culling.view);
    SetProjectionMatrix(culling.projection);
    // Only a symmetric culling projection is handed to the skybox; with an off-axis one its
    // projection is left as it was.
    if (ProjectionIsOnAxis(culling.projection))
    {
        m_SkyboxProjectionMatrix = culling.projection;
        m_ImplicitSkyboxProjectionMatrix = false;
        m_DirtySkyboxProjectionMatrix = false;
    }
    CullResults results;
    // Culling has to follow the two matrix setters above, since it takes the camera's current
    // matrices.
    Cull(results);
    results.hasStereoCulling = true;
    results.stereoCullingView = culling.view;
    results.stereoCullingProjection = culling.projection;

    vr->BeginEyes();
    const int eyes = m_StereoMirrorMode ? 1 : 2;
    for (int eye = 0; eye < eyes; ++eye)
    {
        StereoEyeValues values = own;
        vr->GetStereoEyeValues(eye, values);
        SetWorldToCameraMatrix(values.view);
        SetProjectionMatrix(values.projection);
        m_FieldOfView = values.fieldOfView;
        m_Aspect = values.aspect;
        m_ImplicitAspect = false;
        // With two eyes, eye 0 keeps the intermediate renderers so that eye 1 can draw them as
        // well, and eye 1 runs without the flag. In mirror mode the single eye is also the last,
        // so the flag is left out.
        DoRender(results, flags | (eye == 0 && !m_StereoMirrorMode ? kRenderFlagKeepIntermediateRenderers : 0));
        vr->AfterEyeRendered();
    }

    vr->EndStereoCamera();
    SetTargetTexture(nullptr);
    // Cleared after the loop and not between the eyes, so what the first eye cached stays
    // available to the second.
    m_ShadowMapCache->Clear();
    m_FieldOfView = own.fieldOfView;
    m_Aspect = own.aspect;
    m_ImplicitAspect = savedImplicitAspect;
    RestoreMatrixState(saved);
    // The saved matrices are back, but values derived from the last eye may remain; flagging all
    // four forces them to be worked out again.
    m_DirtyWorldToCameraMatrix = m_DirtyProjectionMatrix = m_DirtyWorldToClipMatrix = m_DirtySkyboxProjectionMatrix = true;
    m_IsRenderingStereo = false;
}
