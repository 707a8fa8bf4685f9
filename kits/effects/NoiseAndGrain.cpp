/*
 * Lays grain over the picture as a grid of quads, each textured from a random texel of the noise
 * texture. OnRenderImage runs CheckResources, packs the settings into vectors and picks the DX11
 * material or the plain one. With softness near zero the grid is drawn straight to the
 * destination; otherwise it goes to a smaller temporary texture, which a second pass reads
 * together with the source. DrawNoiseQuadGrid serves both materials and both targets, so the pass
 * number has to fit the material it is given.
 */
#include "kits/effects/NoiseAndGrain.h"

#include <algorithm>
#include <cmath>

#include "scripting-api/Application/Debug.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Math/Mathf.h"
#include "scripting-api/Math/Random.h"
#include "scripting-api/Rendering/GraphicsScriptClasses.h"
#include "scripting-api/Transform/Transform.h"

using namespace VelkoEngine;
using namespace Effects;

namespace
{
const EffectProperty kGridMainTex("_MainTex");
const EffectProperty kNoiseTex("_NoiseTex");
const EffectProperty kNoisePerChannel("_NoisePerChannel");
const EffectProperty kNoiseTilingPerChannel("_NoiseTilingPerChannel");
const EffectProperty kMidGrey("_MidGrey");
const EffectProperty kNoiseAmount("_NoiseAmount");
const EffectProperty kDX11NoiseTime("_DX11NoiseTime");

Vector4 Widened(const Vector3& v)
{
    return Vector4(v.x, v.y, v.z, 0.0f);
}
} // namespace

// The DX11 material is asked for only when the option and the device both allow it, so
// OnRenderImage tests that pointer for itself as well.
bool NoiseAndGrain::CheckResources()
{
    CheckSupport(false);
    noiseMaterial = CheckShaderAndCreateMaterial(noiseShader, noiseMaterial);
    if (dx11Grain && supportDX11)
        dx11NoiseMaterial = CheckShaderAndCreateMaterial(dx11NoiseShader, dx11NoiseMaterial);
    if (!isSupported)
        ReportAutoDisable();
    return isSupported;
}

void NoiseAndGrain::OnRenderImage(RenderTexture* source, RenderTexture* destination)
{
    const bool ready = CheckResources();
    if (!ready || !Exists(noiseTexture))
    {
        Graphics::Blit(source, destination);
        if (!Exists(noiseTexture))
            Debug::LogWarning(Text("Noise & Grain effect failing as noise texture is not assigned. please assign."), transform());
        return;
    }
    // The cap of 0.99 keeps the size factor 1 - softness at 0.01 or more; a softness of 0.5 turns
    // 1920 by 1080 into 960 by 540.
    softness = std::clamp(softness, 0.0f, 0.99f);
    // With midGrey 0.2 this is (0.2, 1.25, -5): the level, then the reciprocals for the ranges
    // above and below it, the second negated. midGrey must be neither 0 nor 1.
    const Vector4 midGreyValue(midGrey, 1.0f / (1.0f - midGrey), -1.0f / midGrey, 0.0f);
    const Vector4 amount(generalIntensity * intensityMultiplier, blackIntensity * intensityMultiplier, whiteIntensity * intensityMultiplier, 0.0f);
    const Vector4 perChannel = monochrome ? Vector4(1.0f, 1.0f, 1.0f, 0.0f) : Widened(intensities);
    // At least one pixel a side: a side of 0 would ask the pool for a
    // texture of the camera's size.
    const auto reducedSize = [&](int32_t side) { return std::max(1, static_cast<int32_t>(static_cast<float>(side) * (1.0f - softness))); };
    if (dx11Grain && supportDX11 && Exists(dx11NoiseMaterial))
    {
        Material* d = dx11NoiseMaterial;
        SetFloat(d, kDX11NoiseTime, static_cast<float>(Time::frameCount()));
        SetTexture(d, kNoiseTex, noiseTexture);
        SetVector(d, kNoisePerChannel, perChannel);
        SetVector(d, kMidGrey, midGreyValue);
        SetVector(d, kNoiseAmount, amount);
        if (softness > Mathf::Epsilon)
        {
            RenderTexture* rt = Temporary(reducedSize(source->width()), reducedSize(source->height()));
            DrawNoiseQuadGrid(source, rt, d, noiseTexture, monochrome ? 3 : 2);
            // The slot held the noise while the grid was drawn; pass 4 must find the finished
            // grain there instead, so this cannot come earlier.
            SetTexture(d, kNoiseTex, rt);
            Graphics::Blit(source, destination, d, 4);
            RenderTexture::ReleaseTemporary(rt);
        }
        else
            DrawNoiseQuadGrid(source, destination, d, noiseTexture, monochrome ? 1 : 0);
        return;
    }
    if (!Exists(noiseMaterial))
    {
        Graphics::Blit(source, destination);
        return;
    }
    Material* n = noiseMaterial;
    // A window that starts at the last texel ends at coordinate 1, where filtering reads beyond
    // the edge; Repeat takes those samples from the opposite side.
    noiseTexture->set_wrapMode(TextureWrapMode::Repeat);
    noiseTexture->set_filterMode(filterMode);
    SetTexture(n, kNoiseTex, noiseTexture);
    SetVector(n, kNoisePerChannel, perChannel);
    SetVector(n, kNoiseTilingPerChannel, monochrome ? Vector4(monochromeTiling, monochromeTiling, monochromeTiling, 0.0f) : Widened(tiling));
    SetVector(n, kMidGrey, midGreyValue);
    SetVector(n, kNoiseAmount, amount);
    if (softness > Mathf::Epsilon)
    {
        RenderTexture* rt = Temporary(reducedSize(source->width()), reducedSize(source->height()));
        // This material uses pass 2 for colour and monochrome alike; the difference is carried by
        // the per-channel and tiling vectors.
        DrawNoiseQuadGrid(source, rt, n, noiseTexture, 2);
        SetTexture(n, kNoiseTex, rt);
        Graphics::Blit(source, destination, n, 1);
        RenderTexture::ReleaseTemporary(rt);
    }
    else
        DrawNoiseQuadGrid(source, destination, n, noiseTexture, 0);
}

void NoiseAndGrain::DrawNoiseQuadGrid(RenderTexture* source, RenderTexture* dest, Material* fxMaterial, Texture2D* noise, int32_t passNr)
{
    RenderTexture::set_active(dest);
    const float noiseSize = static_cast<float>(noise->width());
    // TILE_AMOUNT is a tile's side in source pixels: 1920 / 64 gives 30 columns, and at 1920 by
    // 1080 stepY is about 0.059, again 64 pixels, so tiles are square. The last row may reach past
    // the edge. Only the source is measured, so a smaller target gets the same grid.
    const float subDs = static_cast<float>(source->width()) / TILE_AMOUNT;
    SetTexture(fxMaterial, kGridMainTex, source);
    GL::PushMatrix();
    GL::LoadOrtho();
    const float aspect = static_cast<float>(source->width()) / static_cast<float>(source->height());
    const float stepX = 1.0f / subDs;
    const float stepY = stepX * aspect;
    // Comes to 1, as noiseSize is that same width, so span is one texel: 1/64 for a noise texture
    // 64 wide.
    const float texTile = noiseSize / static_cast<float>(noise->width());
    const float texel = 1.0f / noiseSize;
    const float span = texTile * texel;
    fxMaterial->SetPass(passNr);
    GL::Begin(GL::QUADS);
    for (float x1 = 0.0f; x1 < 1.0f; x1 += stepX)
        for (float y1 = 0.0f; y1 < 1.0f; y1 += stepY)
        {
            // Snaps the random start to a whole texel: 0.4 * 64 = 25.6 becomes 25/64.
            const float tx = std::floor(Random::Range(0.0f, 1.0f) * noiseSize) / noiseSize;
            const float ty = std::floor(Random::Range(0.0f, 1.0f) * noiseSize) / noiseSize;
            GL::MultiTexCoord2(0, tx, ty);
            // Channel 1 runs from 0 to 1 over each tile, while channel 0 covers the random window.
            // Both must be set before Vertex3, which takes the coordinates current at that moment.
            GL::MultiTexCoord2(1, 0.0f, 0.0f);
            GL::Vertex3(x1, y1, 0.1f);
            GL::MultiTexCoord2(0, tx + span, ty);
            GL::MultiTexCoord2(1, 1.0f, 0.0f);
            GL::Vertex3(x1 + stepX, y1, 0.1f);
            GL::MultiTexCoord2(0, tx + span, ty + span);
            GL::MultiTexCoord2(1, 1.0f, 1.0f);
            GL::Vertex3(x1 + stepX, y1 + stepY, 0.1f);
            GL::MultiTexCoord2(0, tx, ty + span);
            GL::MultiTexCoord2(1, 0.0f, 1.0f);
            GL::Vertex3(x1, y1 + stepY, 0.1f);
        }
    GL::End();
    GL::PopMatrix();
}

namespace
{
const EffectScript<NoiseAndGrain> s_NoiseAndGrain("NoiseAndGrain", [](auto& c) {
    c.Field("intensityMultiplier", &NoiseAndGrain::intensityMultiplier);
    c.Field("generalIntensity", &NoiseAndGrain::generalIntensity);
    c.Field("blackIntensity", &NoiseAndGrain::blackIntensity);
    c.Field("whiteIntensity", &NoiseAndGrain::whiteIntensity);
    c.Field("midGrey", &NoiseAndGrain::midGrey);
    c.Field("dx11Grain", &NoiseAndGrain::dx11Grain);
    c.Field("softness", &NoiseAndGrain::softness);
    c.Field("monochrome", &NoiseAndGrain::monochrome);
    c.Field("intensities", &NoiseAndGrain::intensities);
    c.Field("tiling", &NoiseAndGrain::tiling);
    c.Field("monochromeTiling", &NoiseAndGrain::monochromeTiling);
    c.Field("filterMode", &NoiseAndGrain::filterMode);
    c.Field("noiseTexture", &NoiseAndGrain::noiseTexture);
    c.Field("noiseShader", &NoiseAndGrain::noiseShader);
    c.Field("dx11NoiseShader", &NoiseAndGrain::dx11NoiseShader);
});
} // namespace
