/*
 * Draws a glow: the picture is shrunk to a quarter of each side, blurred over several rounds and
 * drawn over the full picture. Start creates the three materials through their getters and
 * disables the component if one of them cannot run. OnRenderImage asks the same getters again, so
 * materials destroyed by OnDisable are made anew when the effect returns.
 */
#include "kits/effects/GlowEffect.h"

#include <algorithm>

#include "kits/effects/ClassicEffectSupport.h"
#include "kits/effects/PostEffectsBase.h"
#include "scripting-api/Application/Debug.h"
#include "scripting-api/Application/SystemInfo.h"
#include "scripting-api/Attributes/Attributes.h"
#include "scripting-api/Rendering/Camera.h"
#include "scripting-api/Rendering/GraphicsScriptClasses.h"

using namespace VelkoEngine;
using namespace Effects;

Material* GlowEffect::compositeMaterial()
{
    return HiddenMaterial(m_CompositeMaterial, compositeShader);
}

Material* GlowEffect::blurMaterial()
{
    return HiddenMaterial(m_BlurMaterial, blurShader);
}

Material* GlowEffect::downsampleMaterial()
{
    return HiddenMaterial(m_DownsampleMaterial, downsampleShader);
}

void GlowEffect::Start()
{
    if (!SystemInfo::supportsImageEffects())
    {
        set_enabled(false);
        return;
    }
    if (!Exists(downsampleShader))
    {
        Debug::Log(Text("No downsample shader assigned! Disabling glow."));
        set_enabled(false);
        return;
    }
    // The braced list calls all three getters before the loop body runs, so each material is asked
    // for even if the first one fails the test.
    for (Material* m : {blurMaterial(), compositeMaterial(), downsampleMaterial()})
        if (!Exists(m) || !m->shader()->isSupported())
        {
            set_enabled(false);
            return;
        }
}

void GlowEffect::OnDisable()
{
    DestroyMaterial(m_CompositeMaterial);
    DestroyMaterial(m_BlurMaterial);
    DestroyMaterial(m_DownsampleMaterial);
}

void GlowEffect::OnRenderImage(RenderTexture* source, RenderTexture* destination)
{
    // The clamped values are written back to the public fields, so a setting out of range stays
    // corrected after the draw.
    glowIntensity = std::clamp(glowIntensity, 0.0f, 10.0f);
    blurIterations = std::clamp(blurIterations, 0, 30);
    blurSpread = std::clamp(blurSpread, 0.5f, 1.0f);
    const int32_t w = source->width() / 4, h = source->height() / 4;
    RenderTexture* buffer = RenderTexture::GetTemporary(w, h, 0);
    downsampleMaterial()->set_color(Color(glowTint.r, glowTint.g, glowTint.b, glowTint.a / 4.0f));
    Graphics::Blit(source, buffer, downsampleMaterial());
    // Intensity above 1 works here, through the blur's alpha: 1.5 gives 0.375, and 5 or more gives
    // 1.25. Below 1 this stays at 0.25 and the composite alpha falls instead.
    blurMaterial()->set_color(Color(1.0f, 1.0f, 1.0f, 0.25f + std::clamp((glowIntensity - 1.0f) / 4.0f, 0.0f, 1.0f)));
    for (int32_t i = 0; i < blurIterations; ++i)
    {
        RenderTexture* buffer2 = RenderTexture::GetTemporary(w, h, 0);
        // The offset widens each round: with a spread of 0.7 it is 0.5, then 1.2, then 1.9.
        const float off = 0.5f + static_cast<float>(i) * blurSpread;
        FourTapBlit(buffer, buffer2, blurMaterial(), {Vector2(off, off), Vector2(-off, off), Vector2(off, -off), Vector2(-off, -off)});
        RenderTexture::ReleaseTemporary(buffer);
        buffer = buffer2;
    }
    // The plain picture must land first, since this copy would otherwise cover the glow.
    Graphics::Blit(source, destination);
    compositeMaterial()->set_color(Color(1.0f, 1.0f, 1.0f, std::clamp(glowIntensity, 0.0f, 1.0f)));
    Graphics::Blit(buffer, destination, compositeMaterial());
    RenderTexture::ReleaseTemporary(buffer);
}

namespace
{
const EffectScript<GlowEffect, TrellisBehaviour> s_GlowEffect("GlowEffect", [](auto& c) {
    c.Field("glowIntensity", &GlowEffect::glowIntensity);
    c.Field("blurIterations", &GlowEffect::blurIterations);
    c.Field("blurSpread", &GlowEffect::blurSpread);
    c.Field("glowTint", &GlowEffect::glowTint);
    c.Field("compositeShader", &GlowEffect::compositeShader);
    c.Field("blurShader", &GlowEffect::blurShader);
    c.Field("downsampleShader", &GlowEffect::downsampleShader);
});
const VelkoEngine::ClassAttributes<GlowEffect> s_GlowEffectAttributes{VelkoEngine::RequiresComponents<VelkoEngine::Camera>()};
} // namespace
