/*
 * Draws grain and scratches over the picture with one of two materials. Start settles whether the
 * component runs and whether it must fall back to the RGB shader. OnRenderImage then clamps the
 * settings, moves the scratch when its time is up, and sends new random offsets and strengths for
 * that frame. The grain moves at every draw, while the scratch keeps its base position until the
 * timer runs out.
 */
#include "kits/effects/NoiseEffect.h"

#include <algorithm>

#include "kits/effects/PostEffectsBase.h"
#include "scripting-api/Application/Debug.h"
#include "scripting-api/Application/SystemInfo.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Attributes/Attributes.h"
#include "scripting-api/Math/Random.h"
#include "scripting-api/Rendering/Camera.h"
#include "scripting-api/Rendering/GraphicsScriptClasses.h"

using namespace VelkoEngine;
using namespace Effects;

namespace
{
const EffectProperty kClassicGrainTex("_GrainTex");
const EffectProperty kClassicScratchTex("_ScratchTex");
const EffectProperty kClassicGrainOffsetScale("_GrainOffsetScale");
const EffectProperty kClassicScratchOffsetScale("_ScratchOffsetScale");
const EffectProperty kClassicIntensity("_Intensity");
} // namespace

Material* NoiseEffect::material()
{
    // Both materials are made even though one is returned, so switching monochrome later finds its
    // material ready. After a fallback the YUV one is not made.
    HiddenMaterial(m_MaterialRGB, shaderRGB);
    if (!rgbFallback)
        HiddenMaterial(m_MaterialYUV, shaderYUV);
    return rgbFallback || monochrome ? m_MaterialRGB : m_MaterialYUV;
}

void NoiseEffect::Start()
{
    if (!SystemInfo::supportsImageEffects())
    {
        set_enabled(false);
        return;
    }
    if (!Exists(shaderRGB) || !Exists(shaderYUV))
    {
        Debug::Log(Text("Noise shaders are not set up! Disabling noise effect."));
        set_enabled(false);
        return;
    }
    // An unsupported RGB shader disables the effect, while an unsupported YUV shader only sets the
    // fallback, since material() can then serve both settings of monochrome from RGB.
    if (!shaderRGB->isSupported())
        set_enabled(false);
    else if (!shaderYUV->isSupported())
        rgbFallback = true;
}

void NoiseEffect::OnDisable()
{
    DestroyMaterial(m_MaterialRGB);
    DestroyMaterial(m_MaterialYUV);
}

void NoiseEffect::OnRenderImage(RenderTexture* source, RenderTexture* destination)
{
    grainIntensityMin = std::clamp(grainIntensityMin, 0.0f, 5.0f);
    grainIntensityMax = std::clamp(grainIntensityMax, 0.0f, 5.0f);
    scratchIntensityMin = std::clamp(scratchIntensityMin, 0.0f, 5.0f);
    scratchIntensityMax = std::clamp(scratchIntensityMax, 0.0f, 5.0f);
    scratchFPS = std::clamp(scratchFPS, 1.0f, 30.0f);
    scratchJitter = std::clamp(scratchJitter, 0.0f, 1.0f);
    grainSize = std::clamp(grainSize, 0.1f, 50.0f);
    if (scratchTimeLeft <= 0.0f)
    {
        // With scratchFPS 10 the wait is a random 0 to 0.2 seconds, 0.1 on average. The timer
        // starts at 0, so the first draw picks a position.
        scratchTimeLeft = Random::value() * 2.0f / scratchFPS;
        scratchX = Random::value();
        scratchY = Random::value();
    }
    // Counts down before the material test, so time also passes on frames where only the plain
    // picture is copied.
    scratchTimeLeft -= Time::deltaTime();
    Material* m = material();
    if (!Exists(m) || !Exists(grainTexture) || !Exists(scratchTexture))
    {
        // Without its pictures the noise has nothing to draw: the picture
        // passes through.
        Graphics::Blit(source, destination);
        return;
    }
    SetTexture(m, kClassicGrainTex, grainTexture);
    SetTexture(m, kClassicScratchTex, scratchTexture);
    const float g = 1.0f / grainSize;
    const float screenW = static_cast<float>(Screen::width()), screenH = static_cast<float>(Screen::height());
    // Declarators are evaluated in order, so x takes its random number before y; as constructor
    // arguments the two calls could run either way round.
    const float grainX = Random::value(), grainY = Random::value();
    // The last two parts count the texture's repeats over the screen: a screen 1920 wide, a
    // texture 64 wide and grainSize 2 give 15, so a larger size means fewer, larger grains.
    SetVector(m, kClassicGrainOffsetScale,
              Vector4(grainX, grainY, screenW / static_cast<float>(grainTexture->width()) * g, screenH / static_cast<float>(grainTexture->height()) * g));
    // The jitter is new at each draw and only adds, up to scratchJitter, so the scratch trembles
    // next to its base position.
    const float jitterX = Random::value() * scratchJitter, jitterY = Random::value() * scratchJitter;
    SetVector(m, kClassicScratchOffsetScale,
              Vector4(scratchX + jitterX, scratchY + jitterY, screenW / static_cast<float>(scratchTexture->width()),
                      screenH / static_cast<float>(scratchTexture->height())));
    const float grain = Random::Range(grainIntensityMin, grainIntensityMax);
    const float scratch = Random::Range(scratchIntensityMin, scratchIntensityMax);
    SetVector(m, kClassicIntensity, Vector4(grain, scratch, 0.0f, 0.0f));
    Graphics::Blit(source, destination, m);
}

namespace
{
const EffectScript<NoiseEffect, TrellisBehaviour> s_NoiseEffect("NoiseEffect", [](auto& c) {
    c.Field("monochrome", &NoiseEffect::monochrome);
    c.Field("grainIntensityMin", &NoiseEffect::grainIntensityMin);
    c.Field("grainIntensityMax", &NoiseEffect::grainIntensityMax);
    c.Field("grainSize", &NoiseEffect::grainSize);
    c.Field("scratchIntensityMin", &NoiseEffect::scratchIntensityMin);
    c.Field("scratchIntensityMax", &NoiseEffect::scratchIntensityMax);
    c.Field("scratchFPS", &NoiseEffect::scratchFPS);
    c.Field("scratchJitter", &NoiseEffect::scratchJitter);
    c.Field("grainTexture", &NoiseEffect::grainTexture);
    c.Field("scratchTexture", &NoiseEffect::scratchTexture);
    c.Field("shaderRGB", &NoiseEffect::shaderRGB);
    c.Field("shaderYUV", &NoiseEffect::shaderYUV);
});
const VelkoEngine::ClassAttributes<NoiseEffect> s_NoiseEffectAttributes{VelkoEngine::RequiresComponents<VelkoEngine::Camera>()};
} // namespace
