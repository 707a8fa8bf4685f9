/*
 * Blurs each frame by comparing the camera's present state with the one kept from an earlier
 * frame. CameraMotion packs the turn and travel into one vector for a single pass, while the other
 * filters first draw a velocity buffer and, for the reconstructions, reduce it to the largest
 * velocity per tile and per neighbourhood. Start and the first active frame make the past equal
 * the present, so no motion shows at first. Within OnRenderImage the past is replaced only after
 * the matrices and the blur vector have been worked out from it.
 */
#include "kits/effects/CameraMotionBlur.h"

#include <algorithm>
#include <cmath>

#include "scripting-api/Application/SystemInfo.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Math/Mathf.h"
#include "scripting-api/Math/Quaternion.h"
#include "scripting-api/Object/GameObject.h"
#include "scripting-api/Rendering/Camera.h"
#include "scripting-api/Rendering/GraphicsScriptClasses.h"
#include "scripting-api/Transform/Transform.h"

using namespace VelkoEngine;
using namespace Effects;

namespace
{
const EffectProperty kMotionInvViewProj("_InvViewProj");
const EffectProperty kMotionPrevViewProj("_PrevViewProj");
const EffectProperty kMotionToPrevViewProjCombined("_ToPrevViewProjCombined");
const EffectProperty kMotionMaxVelocity("_MaxVelocity");
const EffectProperty kMotionMaxRadiusOrKInPaper("_MaxRadiusOrKInPaper");
const EffectProperty kMotionMinVelocity("_MinVelocity");
const EffectProperty kMotionVelocityScale("_VelocityScale");
const EffectProperty kMotionJitter("_Jitter");
const EffectProperty kMotionNoiseTex("_NoiseTex");
const EffectProperty kMotionVelTex("_VelTex");
const EffectProperty kMotionNeighbourMaxTex("_NeighbourMaxTex");
const EffectProperty kMotionTileTexDebug("_TileTexDebug");
const EffectProperty kMotionBlurDirectionPacked("_BlurDirectionPacked");
const EffectProperty kMotionDisplayVelocityScale("_DisplayVelocityScale");
const EffectProperty kMotionSoftZDistance("_SoftZDistance");

void SetMotionMatrix(Material* m, const EffectProperty& p, const Matrix4x4& value)
{
    m->SetMatrix(p.Id(), value);
}
} // namespace

bool CameraMotionBlur::CheckResources()
{
    CheckSupport(true, true);
    motionBlurMaterial = CheckShaderAndCreateMaterial(shader, motionBlurMaterial);
    // Made only when this filter is chosen and supported. Otherwise the pointer can stay null,
    // which OnRenderImage takes as its sign to fall back to the ordinary reconstruction.
    if (supportDX11 && filterType == MotionBlurFilter::ReconstructionDX11)
        dx11MotionBlurMaterial = CheckShaderAndCreateMaterial(dx11MotionBlurShader, dx11MotionBlurMaterial);
    if (!isSupported)
        ReportAutoDisable();
    return isSupported;
}

void CameraMotionBlur::Start()
{
    // Remember copies the current matrix, so CalculateViewProjection has to run before it.
    CheckResources();
    wasActive = gameObject()->activeInHierarchy();
    CalculateViewProjection();
    Remember();
    // Left false so that the first rendered frame counts as newly active and remembers the camera
    // again, wherever it has moved since Start.
    wasActive = false;
}

void CameraMotionBlur::OnEnable()
{
    if (Camera* camera = OwnCamera())
        AddDepthFlag(*camera);
}

void CameraMotionBlur::OnDisable()
{
    // Each pointer is cleared after its object goes, so a later enable starts from nothing and
    // makes the objects again on demand.
    if (motionBlurMaterial != nullptr)
        Object::DestroyImmediate(motionBlurMaterial);
    motionBlurMaterial = nullptr;
    if (dx11MotionBlurMaterial != nullptr)
        Object::DestroyImmediate(dx11MotionBlurMaterial);
    dx11MotionBlurMaterial = nullptr;
    if (tmpCam != nullptr)
        Object::DestroyImmediate(tmpCam);
    tmpCam = nullptr;
}

void CameraMotionBlur::CalculateViewProjection()
{
    Camera* camera = OwnCamera();
    // Without a camera the last matrix stays as it was.
    if (camera == nullptr)
        return;
    // World to view first, then view to clip: the projection stands on the left.
    currentViewProjMat = GL::GetGPUProjectionMatrix(camera->projectionMatrix(), true) * camera->worldToCameraMatrix();
}

// Makes the present the past: the matrix for the velocity buffer, the axes and position for the
// CameraMotion filter. It takes the matrix as last calculated but reads the transform afresh, so
// the two agree only if CalculateViewProjection ran for the same pose.
void CameraMotionBlur::Remember()
{
    prevViewProjMat = currentViewProjMat;
    Transform* t = transform();
    prevFrameForward = t->forward();
    prevFrameRight = t->right();
    prevFrameUp = t->up();
    prevFramePos = t->position();
}

void CameraMotionBlur::StartFrame()
{
    // Moves the remembered position three quarters of the way to the present one, which shortens
    // the travel the blur sees. From (0, 0, 8) to (0, 0, 12) it becomes (0, 0, 11), leaving a
    // distance of 1 instead of 4.
    prevFramePos = Vector3::Slerp(prevFramePos, transform()->position(), 0.75f);
}

// Gives a disabled twin of the effect's camera, brought up to date on each call, for drawing the
// excluded layers by hand. The object is kept in tmpCam between calls and destroyed in OnDisable.
// Null comes back when there is no camera to copy or the object carries none.
Camera* CameraMotionBlur::GetTmpCam()
{
    Camera* own = OwnCamera();
    if (own == nullptr)
        return nullptr;
    static Trellis::ScriptSystemType* const cameraType = Trellis::GetSystemType(Trellis::ClassOf<Camera>());
    if (tmpCam == nullptr)
    {
        Trellis::ScriptString* name =
            Text("_" + Trellis::StringToUTF8(own->gameObject()->name()) + "_MotionBlurTmpCam");
        // An object that already bears this name is taken over instead of making a second one.
        GameObject* found = GameObject::Find(name);
        if (Exists(found))
            tmpCam = found;
        else
        {
            tmpCam = GameObject::New(name);
            tmpCam->AddComponent(cameraType);
        }
    }
    tmpCam->set_hideFlags(HideFlags::DontSave);
    Transform* mine = transform();
    Transform* its = tmpCam->transform();
    its->set_position(mine->position());
    its->set_rotation(mine->rotation());
    its->set_localScale(mine->localScale());
    auto* camera = static_cast<Camera*>(tmpCam->GetComponent(cameraType));
    // An object found by name was not built here and may have no camera.
    if (!Exists(camera))
        return nullptr;
    // The copy must come before the settings below, which it would otherwise overwrite with the
    // real camera's.
    camera->CopyFrom(own);
    camera->set_enabled(false);
    camera->set_depthTextureMode(DepthTextureMode::None);
    // Clearing nothing keeps the velocities already drawn in the buffer this camera renders into.
    camera->set_clearFlags(CameraClearFlags::Nothing);
    return camera;
}

void CameraMotionBlur::SetVelocityInputs(Material* material, RenderTexture* velBuffer, RenderTexture* neighbourMax)
{
    SetFloat(material, kMotionMinVelocity, minVelocity);
    SetFloat(material, kMotionVelocityScale, velocityScale);
    SetFloat(material, kMotionJitter, jitter);
    SetTexture(material, kMotionNoiseTex, noiseTexture);
    SetTexture(material, kMotionVelTex, velBuffer);
    SetTexture(material, kMotionNeighbourMaxTex, neighbourMax);
}

void CameraMotionBlur::OnRenderImage(RenderTexture* source, RenderTexture* destination)
{
    Camera* camera = OwnCamera();
    // CheckResources runs first because it makes the material tested next. When anything is
    // lacking the picture is copied unchanged.
    if (!CheckResources() || !Exists(motionBlurMaterial) || camera == nullptr)
    {
        Graphics::Blit(source, destination);
        return;
    }
    if (filterType == MotionBlurFilter::CameraMotion)
        StartFrame();
    // A divisor below 1 makes no buffer: taken as 1.
    const int32_t down = std::max(1, velocityDownsample);
    // A velocity needs just two channels, so the two-channel half format is preferred and the
    // four-channel one stands in where it is not supported.
    const RenderTextureFormat velocityFormat = SystemInfo::SupportsRenderTextureFormat(int32_t(RenderTextureFormat::RGHalf))
                                                   ? RenderTextureFormat::RGHalf
                                                   : RenderTextureFormat::ARGBHalf;
    RenderTexture* velBuffer = RenderTexture::GetTemporary(divRoundUp(source->width(), down), divRoundUp(source->height(), down), 0, velocityFormat);
    // The limit is written back to the field. At least 2 also keeps the tile size below from being
    // zero, which would divide by zero.
    maxVelocity = std::max(2.0f, maxVelocity);
    const bool fallback = filterType == MotionBlurFilter::ReconstructionDX11 && dx11MotionBlurMaterial == nullptr;
    // The ordinary reconstructions, the fallback included, are held to MAX_RADIUS. The DX11 one
    // may go beyond it.
    if (filterType == MotionBlurFilter::Reconstruction || filterType == MotionBlurFilter::ReconstructionDisc || fallback)
        maxVelocity = std::min(maxVelocity, float(MAX_RADIUS));
    const int32_t m = int32_t(maxVelocity);
    // One tile covers about m velocity pixels each way, rounded up so that the edge is covered:
    // 1920 pixels at 8 give 240 tiles, 1921 give 241.
    const int32_t tileWidth = divRoundUp(velBuffer->width(), m);
    const int32_t tileHeight = divRoundUp(velBuffer->height(), m);
    // The tile size after rounding, by whole division: 1920 / 240 gives 8, but 1921 / 241 gives 7.
    // The shaders get this number, not the maxVelocity field.
    const float k = float(velBuffer->width() / tileWidth);
    RenderTexture* tileMax = RenderTexture::GetTemporary(tileWidth, tileHeight, 0, velocityFormat);
    RenderTexture* neighbourMax = RenderTexture::GetTemporary(tileWidth, tileHeight, 0, velocityFormat);
    // Point filtering keeps a sample from mixing the velocities of neighbouring pixels or tiles.
    for (Texture* t : {static_cast<Texture*>(velBuffer), static_cast<Texture*>(tileMax), static_cast<Texture*>(neighbourMax)})
        t->set_filterMode(FilterMode::Point);
    if (Exists(noiseTexture))
        noiseTexture->set_filterMode(FilterMode::Point);
    // Samples that fall beyond an edge repeat the edge instead of wrapping to the far side.
    for (Texture* t : {static_cast<Texture*>(source), static_cast<Texture*>(velBuffer), static_cast<Texture*>(neighbourMax),
                       static_cast<Texture*>(tileMax)})
        t->set_wrapMode(TextureWrapMode::Clamp);

    CalculateViewProjection();
    const bool active = gameObject()->activeInHierarchy();
    // On the first active frame the past is set to the present, so the camera's earlier moves
    // don't smear the picture.
    if (active && !wasActive)
        Remember();
    wasActive = active;

    const Matrix4x4 inv = currentViewProjMat.inverse();
    SetMotionMatrix(motionBlurMaterial, kMotionInvViewProj, inv);
    SetMotionMatrix(motionBlurMaterial, kMotionPrevViewProj, prevViewProjMat);
    // Takes a point from today's clip space to the world and on into the past clip space in one
    // multiplication.
    SetMotionMatrix(motionBlurMaterial, kMotionToPrevViewProjCombined, prevViewProjMat * inv);
    SetFloat(motionBlurMaterial, kMotionMaxVelocity, k);
    SetFloat(motionBlurMaterial, kMotionMaxRadiusOrKInPaper, k);
    SetVelocityInputs(motionBlurMaterial, velBuffer, neighbourMax);
    SetTexture(motionBlurMaterial, kMotionTileTexDebug, tileMax);

    if (preview)
    {
        // The preview pretends that the camera moved by a fixed amount: the offset sits between
        // view and projection, so it acts along the camera's own axes. It replaces the two
        // matrices sent above, and Remember is skipped further down while the preview is on.
        Matrix4x4 offset = Matrix4x4::identity();
        offset.SetTRS(previewScale * 0.3333f, Quaternion::identity(), Vector3(1.0f, 1.0f, 1.0f));
        prevViewProjMat = GL::GetGPUProjectionMatrix(camera->projectionMatrix(), true) * offset * camera->worldToCameraMatrix();
        SetMotionMatrix(motionBlurMaterial, kMotionPrevViewProj, prevViewProjMat);
        SetMotionMatrix(motionBlurMaterial, kMotionToPrevViewProjCombined, prevViewProjMat * inv);
    }

    if (filterType == MotionBlurFilter::CameraMotion)
    {
        Transform* t = transform();
        const Vector3 up = t->up(), forward = t->forward(), right = t->right();
        // 1 when the camera is level and 0 when it looks straight up or down. It shares the
        // forward turn between the vector's y and z below.
        const float lookUpDown = Vector3::Dot(up, Vector3::up());
        // Points from the present position back to the remembered one, so a forward move gives a
        // negative w.
        const Vector3 d = prevFramePos - t->position();
        const float distMag = d.magnitude();
        const float fov = camera->fieldOfView();
        const float w = float(source->width());
        // The turn as a share of the field of view. Turning 3 degrees at 60 gives 0.05, and at a
        // width of 1920 that becomes 0.05 * 1440 = 72 for a level camera with a rotationScale of
        // 1.
        const float forwardAngle = Vector3::Angle(forward, prevFrameForward) / fov;
        Vector4 b(rotationScale * (Vector3::Angle(up, prevFrameUp) / fov) * (w * 0.75f), rotationScale * lookUpDown * forwardAngle * (w * 0.75f),
                  rotationScale * (1.0f - lookUpDown) * forwardAngle * (w * 0.75f), 0.0f);
        // Travel counts only when there is some and its scale is above zero. With the default
        // movementScale of 0 only the turn blurs.
        if (distMag > Mathf::Epsilon && movementScale > Mathf::Epsilon)
        {
            b.w = movementScale * Vector3::Dot(forward, d) * (w * 0.5f);
            // Sideways and upward travel add to the turn already in x and y, while w holds forward
            // travel alone.
            b.x += movementScale * Vector3::Dot(up, d) * (w * 0.5f);
            b.y += movementScale * Vector3::Dot(right, d) * (w * 0.5f);
        }
        if (preview)
            b = Vector4(previewScale.y * 0.5f * fov, previewScale.x * 0.5f * fov, 0.0f, previewScale.z * 0.5f * fov);
        lastBlurDirection = b;
        SetVector(motionBlurMaterial, kMotionBlurDirectionPacked, b);
    }
    else
    {
        // Pass 0 fills the velocity buffer, which must be done before the excluded layers are
        // drawn over it and before any tile pass reads it.
        Graphics::Blit(source, velBuffer, motionBlurMaterial, 0);
        // The chosen layers are drawn again over the velocities with the replacement shader, so
        // their pixels hold what that shader writes instead of the camera's motion. Without the
        // twin camera or a supported shader this step is left out.
        if (excludeLayers != 0)
        {
            Camera* cam = GetTmpCam();
            if (cam != nullptr && Exists(replacementClear) && replacementClear->isSupported())
            {
                cam->set_targetTexture(velBuffer);
                cam->set_cullingMask(excludeLayers);
                cam->RenderWithShader(replacementClear, Text(""));
            }
        }
    }

    // Remembers once per frame number, even if the camera renders several times in it. It must
    // stay below the uses of the past matrix and axes, or past and present would be equal and the
    // motion zero.
    if (!preview && Time::frameCount() != prevFrameCount)
    {
        prevFrameCount = Time::frameCount();
        Remember();
    }
    source->set_filterMode(FilterMode::Bilinear);

    // A floor for the depth softness keeps the value sent above zero, even when the field is 0 or
    // negative.
    const float softZ = std::max(0.00025f, softZDistance);
    // Shows the velocities themselves and takes precedence over the chosen filter.
    if (showVelocity)
    {
        SetFloat(motionBlurMaterial, kMotionDisplayVelocityScale, showVelocityScale);
        Graphics::Blit(velBuffer, destination, motionBlurMaterial, 1);
    }
    else if (filterType == MotionBlurFilter::ReconstructionDX11 && !fallback)
    {
        SetVelocityInputs(dx11MotionBlurMaterial, velBuffer, neighbourMax);
        SetFloat(dx11MotionBlurMaterial, kMotionSoftZDistance, softZ);
        SetFloat(dx11MotionBlurMaterial, kMotionMaxRadiusOrKInPaper, k);
        // The order is fixed, since each pass reads the last one's output: largest velocity per
        // tile, then per neighbourhood, then the blur of the picture. The inputs were bound
        // beforehand, while the textures were still empty.
        Graphics::Blit(velBuffer, tileMax, dx11MotionBlurMaterial, 0);
        Graphics::Blit(tileMax, neighbourMax, dx11MotionBlurMaterial, 1);
        Graphics::Blit(source, destination, dx11MotionBlurMaterial, 2);
    }
    else if (filterType == MotionBlurFilter::Reconstruction || filterType == MotionBlurFilter::ReconstructionDisc || fallback)
    {
        SetFloat(motionBlurMaterial, kMotionSoftZDistance, softZ);
        Graphics::Blit(velBuffer, tileMax, motionBlurMaterial, 2);
        Graphics::Blit(tileMax, neighbourMax, motionBlurMaterial, 3);
        // Disc uses pass 7. Plain reconstruction and the DX11 fallback share pass 4.
        Graphics::Blit(source, destination, motionBlurMaterial, filterType == MotionBlurFilter::ReconstructionDisc ? 7 : 4);
    }
    else if (filterType == MotionBlurFilter::CameraMotion)
        Graphics::Blit(source, destination, motionBlurMaterial, 6);
    else
        Graphics::Blit(source, destination, motionBlurMaterial, 5);

    // The early return above comes before these buffers are taken, so every frame that takes them
    // also releases them here.
    RenderTexture::ReleaseTemporary(velBuffer);
    RenderTexture::ReleaseTemporary(tileMax);
    RenderTexture::ReleaseTemporary(neighbourMax);
}

namespace
{
using Filter = CameraMotionBlur::MotionBlurFilter;
// Ties each enum name to its value for the script side. The nested type's name is written with a
// slash after its owner.
const Trellis::ClassRegistrationOf<Filter> s_MotionBlurFilter(kEffectsAssemblyName, "", "CameraMotionBlur/MotionBlurFilter", [](auto& c) {
    c.EnumValue("CameraMotion", Filter::CameraMotion);
    c.EnumValue("LocalBlur", Filter::LocalBlur);
    c.EnumValue("Reconstruction", Filter::Reconstruction);
    c.EnumValue("ReconstructionDX11", Filter::ReconstructionDX11);
    c.EnumValue("ReconstructionDisc", Filter::ReconstructionDisc);
});
// Registers the public settings by name. The matrices, materials and remembered pose are left out,
// being rebuilt at run time.
const EffectScript<CameraMotionBlur> s_CameraMotionBlur("CameraMotionBlur", [](auto& c) {
    c.Field("filterType", &CameraMotionBlur::filterType);
    c.Field("preview", &CameraMotionBlur::preview);
    c.Field("previewScale", &CameraMotionBlur::previewScale);
    c.Field("movementScale", &CameraMotionBlur::movementScale);
    c.Field("rotationScale", &CameraMotionBlur::rotationScale);
    c.Field("maxVelocity", &CameraMotionBlur::maxVelocity);
    c.Field("minVelocity", &CameraMotionBlur::minVelocity);
    c.Field("velocityScale", &CameraMotionBlur::velocityScale);
    c.Field("softZDistance", &CameraMotionBlur::softZDistance);
    c.Field("velocityDownsample", &CameraMotionBlur::velocityDownsample);
    c.Field("excludeLayers", &CameraMotionBlur::excludeLayers);
    c.Field("shader", &CameraMotionBlur::shader);
    c.Field("dx11MotionBlurShader", &CameraMotionBlur::dx11MotionBlurShader);
    c.Field("replacementClear", &CameraMotionBlur::replacementClear);
    c.Field("noiseTexture", &CameraMotionBlur::noiseTexture);
    c.Field("jitter", &CameraMotionBlur::jitter);
    c.Field("showVelocity", &CameraMotionBlur::showVelocity);
    c.Field("showVelocityScale", &CameraMotionBlur::showVelocityScale);
});
} // namespace
