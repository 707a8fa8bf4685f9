/*
 * Draws the crease effect by comparing a full-size depth picture with a blurred half-size copy.
 * CheckResources prepares three materials, and OnRenderImage uses them in turn: fetch depth, blur
 * it softness times, then combine both versions with the source. The offsets sent to the blur are
 * also kept for sentOffsets.
 */
#include "kits/effects/Crease.h"

#include <algorithm>

#include "scripting-api/Rendering/Camera.h"
#include "scripting-api/Rendering/GraphicsScriptClasses.h"

using namespace VelkoEngine;
using namespace Effects;

namespace
{
const EffectProperty kCreaseOffsets("offsets");
const EffectProperty kCreaseHrDepthTex("_HrDepthTex");
const EffectProperty kCreaseLrDepthTex("_LrDepthTex");
const EffectProperty kCreaseIntensity("intensity");
} // namespace

bool Crease::CheckResources()
{
    CheckSupport(true);
    blurMaterial = CheckShaderAndCreateMaterial(blurShader, blurMaterial);
    depthFetchMaterial = CheckShaderAndCreateMaterial(depthFetchShader, depthFetchMaterial);
    creaseApplyMaterial = CheckShaderAndCreateMaterial(creaseApplyShader, creaseApplyMaterial);
    return Checked(*this);
}

void Crease::OnRenderImage(RenderTexture* source, RenderTexture* destination)
{
    // Without all the materials the source is copied unchanged, so the destination still gets a
    // picture.
    if (!CheckResources() || !Exists(blurMaterial) || !Exists(depthFetchMaterial) || !Exists(creaseApplyMaterial))
    {
        Graphics::Blit(source, destination);
        return;
    }
    // The list describes one frame only; each blur round adds two entries.
    offsets.clear();
    const int32_t w = source->width(), h = source->height();
    const float widthOverHeight = float(w) / float(h);
    const float oneOverBaseSize = 1.0f / 512.0f;
    RenderTexture* hrTex = RenderTexture::GetTemporary(w, h, 0);
    RenderTexture* lrTex1 = RenderTexture::GetTemporary(w / 2, h / 2, 0);
    Graphics::Blit(source, hrTex, depthFetchMaterial);
    Graphics::Blit(hrTex, lrTex1);
    // A softness of 0 or less skips the blur and leaves the plain half-size copy.
    for (int32_t i = 0; i < softness; ++i)
    {
        RenderTexture* lrTex2 = RenderTexture::GetTemporary(w / 2, h / 2, 0);
        offsets.push_back(Vector4(0.0f, spread * oneOverBaseSize, 0.0f, 0.0f));
        SetVector(blurMaterial, kCreaseOffsets, offsets.back());
        Graphics::Blit(lrTex1, lrTex2, blurMaterial);
        RenderTexture::ReleaseTemporary(lrTex1);
        lrTex1 = RenderTexture::GetTemporary(w / 2, h / 2, 0);
        // Dividing by the aspect ratio keeps the step equal in pixels: at 1920x1080 with spread 1,
        // 1/512 of the height and 0.0011 of the width are both about 2.1 pixels.
        offsets.push_back(Vector4(spread * oneOverBaseSize / widthOverHeight, 0.0f, 0.0f, 0.0f));
        SetVector(blurMaterial, kCreaseOffsets, offsets.back());
        Graphics::Blit(lrTex2, lrTex1, blurMaterial);
        RenderTexture::ReleaseTemporary(lrTex2);
    }
    // Bound after the loop, since each round replaces lrTex1.
    SetTexture(creaseApplyMaterial, kCreaseHrDepthTex, hrTex);
    SetTexture(creaseApplyMaterial, kCreaseLrDepthTex, lrTex1);
    SetFloat(creaseApplyMaterial, kCreaseIntensity, intensity);
    Graphics::Blit(source, destination, creaseApplyMaterial);
    // Both textures are read by the final draw, so they go back only after it.
    RenderTexture::ReleaseTemporary(hrTex);
    RenderTexture::ReleaseTemporary(lrTex1);
}

namespace
{
const EffectScript<Crease> s_Crease("Crease", [](auto& c) {
    c.Field("intensity", &Crease::intensity);
    c.Field("softness", &Crease::softness);
    c.Field("spread", &Crease::spread);
    c.Field("blurShader", &Crease::blurShader);
    c.Field("depthFetchShader", &Crease::depthFetchShader);
    c.Field("creaseApplyShader", &Crease::creaseApplyShader);
});
} // namespace
