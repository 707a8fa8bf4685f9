/*
 * Fogs the picture in one full-screen pass that can rebuild each pixel's world position from the
 * camera's frustum. OnRenderImage computes four rays from the eye to the far plane's corners,
 * stores them as matrix rows and sends them with the fog settings. CustomGraphicsBlit then draws a
 * quad whose vertices carry the row numbers, so the order of the corners and of the vertices must
 * agree.
 */
#include "kits/effects/GlobalFog.h"

#include <algorithm>
#include <cmath>

#include "scripting-api/Math/Mathf.h"
#include "scripting-api/Rendering/Camera.h"
#include "scripting-api/Transform/Transform.h"
#include "scripting-api/Rendering/GraphicsScriptClasses.h"

using namespace VelkoEngine;
using namespace Effects;

namespace
{
const EffectProperty kFogMainTex("_MainTex");
const EffectProperty kFrustumCornersWS("_FrustumCornersWS");
const EffectProperty kCameraWS("_CameraWS");
const EffectProperty kStartDistance("_StartDistance");
const EffectProperty kFogY("_Y");
const EffectProperty kGlobalDensity("_GlobalDensity");
const EffectProperty kFogColor("_FogColor");
} // namespace

bool GlobalFog::CheckResources()
{
    CheckSupport(true);
    fogMaterial = CheckShaderAndCreateMaterial(fogShader, fogMaterial);
    if (!isSupported)
        ReportAutoDisable();
    return isSupported;
}

void GlobalFog::CustomGraphicsBlit(RenderTexture* source, RenderTexture* dest, Material* fxMaterial, int32_t passNr)
{
    RenderTexture::set_active(dest);
    // This draw does not go through Graphics::Blit, so the source is bound by hand, and before
    // SetPass so that the pass picks it up.
    SetTexture(fxMaterial, kFogMainTex, source);
    GL::PushMatrix();
    GL::LoadOrtho();
    fxMaterial->SetPass(passNr);
    GL::Begin(GL::QUADS);
    // The depth names the frustum corner the shader takes.
    GL::MultiTexCoord2(0, 0.0f, 0.0f);
    // Bottom left takes row 3, the next vertices bottom right 2, top right 1 and top left 0,
    // matching the corners array in OnRenderImage.
    GL::Vertex3(0.0f, 0.0f, 3.0f);
    GL::MultiTexCoord2(0, 1.0f, 0.0f);
    GL::Vertex3(1.0f, 0.0f, 2.0f);
    GL::MultiTexCoord2(0, 1.0f, 1.0f);
    GL::Vertex3(1.0f, 1.0f, 1.0f);
    GL::MultiTexCoord2(0, 0.0f, 1.0f);
    GL::Vertex3(0.0f, 1.0f, 0.0f);
    GL::End();
    GL::PopMatrix();
}

void GlobalFog::OnRenderImage(RenderTexture* source, RenderTexture* destination)
{
    Camera* camera = OwnCamera();
    if (!CheckResources() || !Exists(fogMaterial) || camera == nullptr)
    {
        Graphics::Blit(source, destination);
        return;
    }
    CAMERA_NEAR = camera->nearClipPlane();
    CAMERA_FAR = camera->farClipPlane();
    CAMERA_FOV = camera->fieldOfView();
    CAMERA_ASPECT_RATIO = camera->aspect();
    // Half the vertical field of view, turned from degrees into radians; times the near distance
    // it gives half the near plane's height.
    const float t = std::tan(CAMERA_FOV * 0.5f * 0.017453292f);
    Transform* eye = camera->transform();
    const Vector3 toRight = eye->right() * (CAMERA_NEAR * t * CAMERA_ASPECT_RATIO);
    const Vector3 toTop = eye->up() * (CAMERA_NEAR * t);
    const Vector3 c = eye->forward() * CAMERA_NEAR;
    // Top left, top right, bottom right, bottom left, as offsets from the eye; the eye's position
    // is sent separately in _CameraWS.
    const Vector3 corners[4] = {c - toRight + toTop, c + toRight + toTop, c + toRight - toTop, c - toRight - toTop};
    // The near corner's length stretched to the far plane. With near 0.3, far 1000, a 60 degree
    // view and aspect 1, the length is about 0.387 and the scale about 1291. By symmetry one
    // corner's length serves all four.
    const float scale = corners[0].magnitude() * CAMERA_FAR / CAMERA_NEAR;
    Matrix4x4 frustum = Matrix4x4::identity();
    for (int32_t row = 0; row < 4; ++row)
    {
        const Vector3 corner = corners[row].normalized() * scale;
        frustum(row, 0) = corner.x;
        frustum(row, 1) = corner.y;
        frustum(row, 2) = corner.z;
        frustum(row, 3) = 0.0f;
    }
    fogMaterial->SetMatrix(kFrustumCornersWS.Id(), frustum);
    const Vector3 position = eye->position();
    SetVector(fogMaterial, kCameraWS, Vector4(position.x, position.y, position.z, 0.0f));
    // startDistance is inverted here and heightScale below, so both must be nonzero. The second
    // component is what remains of the corner ray beyond the start distance.
    SetVector(fogMaterial, kStartDistance, Vector4(1.0f / startDistance, scale - startDistance, 0.0f, 0.0f));
    SetVector(fogMaterial, kFogY, Vector4(height, 1.0f / heightScale, 0.0f, 0.0f));
    SetFloat(fogMaterial, kGlobalDensity, globalDensity * 0.01f);
    SetColor(fogMaterial, kFogColor, globalFogColor);
    // The fog mode's number selects the shader pass.
    CustomGraphicsBlit(source, destination, fogMaterial, int32_t(fogMode));
}

namespace
{
const Trellis::ClassRegistrationOf<GlobalFog::FogMode> s_FogMode(kEffectsAssemblyName, "", "GlobalFog/FogMode", [](auto& c) {
    c.EnumValue("AbsoluteYAndDistance", GlobalFog::FogMode::AbsoluteYAndDistance);
    c.EnumValue("AbsoluteY", GlobalFog::FogMode::AbsoluteY);
    c.EnumValue("Distance", GlobalFog::FogMode::Distance);
    c.EnumValue("RelativeYAndDistance", GlobalFog::FogMode::RelativeYAndDistance);
});
const EffectScript<GlobalFog> s_GlobalFog("GlobalFog", [](auto& c) {
    c.Field("fogMode", &GlobalFog::fogMode);
    c.Field("startDistance", &GlobalFog::startDistance);
    c.Field("globalDensity", &GlobalFog::globalDensity);
    c.Field("heightScale", &GlobalFog::heightScale);
    c.Field("height", &GlobalFog::height);
    c.Field("globalFogColor", &GlobalFog::globalFogColor);
    c.Field("fogShader", &GlobalFog::fogShader);
});
} // namespace
