/*
 * Draws quads in immediate mode with a material the caller supplies, one quad for each of the
 * material's passes. The two quad helpers follow the same order: make the destination active, bind
 * the source as the main texture, set the matrices between a push and a pop, then set each pass
 * before its quad is drawn. One fits the quad to a camera's view, the other takes its corners in
 * orthographic space.
 */
#include "kits/effects/PostEffectsHelper.h"

#include <algorithm>
#include <cmath>

#include "kits/effects/EffectQuads.h"
#include "kits/effects/PostEffectsBase.h"
#include "scripting-api/Application/Debug.h"
#include "scripting-api/Application/SystemInfo.h"
#include "scripting-api/Rendering/Camera.h"
#include "scripting-api/Rendering/GraphicsScriptClasses.h"

using namespace VelkoEngine;
using namespace Effects;

namespace
{
const EffectProperty kMainTex("_MainTex");
} // namespace

void PostEffectsHelper::OnRenderImage(RenderTexture*, RenderTexture*)
{
    Debug::Log(Text("OnRenderImage in Helper called ..."));
}

void PostEffectsHelper::DrawLowLevelPlaneAlignedWithCamera(float dist, RenderTexture* source, RenderTexture* dest, Material* material,
                                                          Camera* cameraForProjectionMatrix)
{
    RenderTexture::set_active(dest);
    material->SetTexture(kMainTex.Id(), source);
    GL::PushMatrix();
    GL::LoadIdentity();
    GL::LoadProjectionMatrix(cameraForProjectionMatrix->projectionMatrix());
    // The field of view is in degrees; the last factor, pi/180, turns it into radians.
    const float halfFov = cameraForProjectionMatrix->fieldOfView() * 0.5f * 0.017453292f;
    // The cotangent of the half angle, so at distance dist the half height is dist / c and the
    // half width is that times the aspect. With 90 degrees, aspect 2 and dist 10, c is 1 and the
    // quad spans -20 to 20 by -10 to 10.
    const float c = std::cos(halfFov) / std::sin(halfFov);
    const float a = cameraForProjectionMatrix->aspect();
    const float x1 = a / -c * dist;
    const float x2 = a / c * dist;
    const float y1 = 1.0f / -c * dist;
    const float y2 = 1.0f / c * dist;
    for (int32_t i = 0; i < material->passCount(); ++i)
    {
        material->SetPass(i);
        GL::Begin(GL::QUADS);
        // With the identity view matrix the camera looks down negative z, hence the minus sign.
        Quad(x1, x2, y1, y2, -dist);
        GL::End();
    }
    GL::PopMatrix();
}

void PostEffectsHelper::DrawBorder(RenderTexture* dest, Material* material)
{
    DrawBorderQuads(dest, material);
}

void PostEffectsHelper::DrawLowLevelQuad(float x1, float x2, float y1, float y2, RenderTexture* source, RenderTexture* dest, Material* material)
{
    RenderTexture::set_active(dest);
    material->SetTexture(kMainTex.Id(), source);
    GL::PushMatrix();
    GL::LoadOrtho();
    for (int32_t i = 0; i < material->passCount(); ++i)
    {
        material->SetPass(i);
        GL::Begin(GL::QUADS);
        Quad(x1, x2, y1, y2, 0.1f);
        GL::End();
    }
    GL::PopMatrix();
}

namespace
{
const EffectScript<PostEffectsHelper, TrellisBehaviour> s_PostEffectsHelper("PostEffectsHelper", [](auto& c) {
    c.template Method<&PostEffectsHelper::Main>("Main");
});
} // namespace
