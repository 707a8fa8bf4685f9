/*
 * Holds a family of effects that each draw the source to the destination through a material. The
 * simpler ones rest on ImageEffectBase for their material and only set its properties before the
 * draw. Blur, glow and noise look after their own: Start turns the effect off when something is
 * unsupported, the materials are made when first asked for, and OnDisable destroys them.
 * MotionBlur alone carries a picture from frame to frame.
 */
#include "kits/effects/ClassicEffects.h"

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
const EffectProperty kClassicRampTex("_RampTex");
const EffectProperty kClassicRampOffset("_RampOffset");
const EffectProperty kClassicAccumOrig("_AccumOrig");
const EffectProperty kClassicGrainTex("_GrainTex");
const EffectProperty kClassicScratchTex("_ScratchTex");
const EffectProperty kClassicGrainOffsetScale("_GrainOffsetScale");
const EffectProperty kClassicScratchOffsetScale("_ScratchOffsetScale");
const EffectProperty kClassicIntensity("_Intensity");

// Four taps at (±off, ±off) in the order the effect names them.
void FourTapBlit(RenderTexture* from, RenderTexture* to, Material* material, const Vector2 (&taps)[4])
{
    // BlitMultiTap receives its offsets as a script array, so a new one is filled for each call.
    auto* offsets = static_cast<Trellis::ScriptArrayOf<Vector2>*>(Trellis::NewArray(Trellis::ClassOf<Vector2>(), 4));
    std::copy(taps, taps + 4, offsets->Data());
    Graphics::BlitMultiTap(from, to, material, offsets);
}
} // namespace

void ColorCorrectionEffect::OnRenderImage(RenderTexture* source, RenderTexture* destination)
{
    // The ramp is set anew each frame, so a change to the field shows in the next picture.
    SetTexture(material(), kClassicRampTex, textureRamp);
    Graphics::Blit(source, destination, material());
}

void GrayscaleEffect::OnRenderImage(RenderTexture* source, RenderTexture* destination)
{
    SetTexture(material(), kClassicRampTex, textureRamp);
    SetFloat(material(), kClassicRampOffset, rampOffset);
    Graphics::Blit(source, destination, material());
}

void SepiaToneEffect::OnRenderImage(RenderTexture* source, RenderTexture* destination)
{
    Graphics::Blit(source, destination, material());
}

void TwirlEffect::OnRenderImage(RenderTexture* source, RenderTexture* destination)
{
    // Twirl and vortex share this helper and the same three settings. What sets them apart is the
    // material, and so the shader, each one brings.
    ImageEffects::RenderDistortion(material(), source, destination, angle, center, radius);
}

void VortexEffect::OnRenderImage(RenderTexture* source, RenderTexture* destination)
{
    ImageEffects::RenderDistortion(material(), source, destination, angle, center, radius);
}

void MotionBlur::Start()
{
    // The accumulation needs a render texture, so this is tested before the base class makes its
    // own checks.
    if (!SystemInfo::supportsRenderTextures())
    {
        set_enabled(false);
        return;
    }
    ImageEffectBase::Start();
}

void MotionBlur::OnDisable()
{
    // The base's cleanup runs as well, since this method stands in for it. The accumulated picture
    // goes too, so the effect starts without old trails when enabled again.
    ImageEffectBase::OnDisable();
    if (Exists(accumTexture))
        Object::DestroyImmediate(accumTexture);
}

// Mixes each frame into a picture that outlives it and shows that picture. The material's blend
// decides how much of the old one stays, guided by blurAmount.
void MotionBlur::OnRenderImage(RenderTexture* source, RenderTexture* destination)
{
    // A new size makes the old picture useless, so it is replaced.
    if (!Exists(accumTexture) || accumTexture->width() != source->width() || accumTexture->height() != source->height())
    {
        if (Exists(accumTexture))
            Object::DestroyImmediate(accumTexture);
        accumTexture = RenderTexture::New(source->width(), source->height(), 0);
        accumTexture->set_hideFlags(HideFlags::HideAndDontSave);
        // The new texture starts as a copy of the present frame. Otherwise the first blend would
        // mix in undefined contents.
        Graphics::Blit(source, accumTexture);
    }
    // Shrinking the old picture to a quarter and stretching it back softens the trails. It happens
    // before the new frame is mixed in, so that frame itself stays sharp.
    if (extraBlur)
    {
        RenderTexture* blurbuffer = RenderTexture::GetTemporary(source->width() / 4, source->height() / 4, 0);
        // The texture is drawn onto while it still holds earlier frames, and this announces that
        // its contents are kept on purpose.
        accumTexture->MarkRestoreExpected();
        Graphics::Blit(accumTexture, blurbuffer);
        Graphics::Blit(blurbuffer, accumTexture);
        RenderTexture::ReleaseTemporary(blurbuffer);
    }
    blurAmount = std::clamp(blurAmount, 0.0f, 0.92f);
    // The share sent is the complement: a blurAmount of 0.8 sends 0.2. The limit of 0.92 keeps it
    // from falling below 0.08, so it can't reach zero.
    SetFloat(material(), kClassicAccumOrig, 1.0f - blurAmount);
    accumTexture->MarkRestoreExpected();
    Graphics::Blit(source, accumTexture, material());
    Graphics::Blit(accumTexture, destination);
}

// Returns the slot itself, so that callers can both fill and clear it.
Material*& BlurEffect::SharedMaterial()
{
    // Shared by every blur in the process, as its users expect.
    static Material* s_BlurEffectMaterial = nullptr;
    return s_BlurEffectMaterial;
}

Material* BlurEffect::material()
{
    Material*& shared = SharedMaterial();
    // Tests the object and not just the pointer, so a material destroyed by another blur's
    // OnDisable is made again here, from this instance's shader.
    if (!Exists(shared))
    {
        shared = Material::New(blurShader);
        if (Exists(shared))
            shared->set_hideFlags(HideFlags::DontSave);
    }
    return shared;
}

void BlurEffect::Start()
{
    // Each test guards the next: material() needs the shader, and asking for support needs the
    // material.
    if (!SystemInfo::supportsImageEffects() || !Exists(blurShader) || !Exists(material()) || !material()->shader()->isSupported())
        set_enabled(false);
}

void BlurEffect::OnDisable()
{
    DestroyMaterial(SharedMaterial());
    // Empties the slot that the other blurs read as well.
    SharedMaterial() = nullptr;
}

void BlurEffect::OnRenderImage(RenderTexture* source, RenderTexture* destination)
{
    const int32_t w = source->width() / 4, h = source->height() / 4;
    RenderTexture* buffer = RenderTexture::GetTemporary(w, h, 0);
    // The shrink itself is a four-tap draw with offsets of one, so it already softens the picture.
    FourTapBlit(source, buffer, material(), {Vector2(-1.0f, -1.0f), Vector2(-1.0f, 1.0f), Vector2(1.0f, 1.0f), Vector2(1.0f, -1.0f)});
    for (int32_t i = 0; i < iterations; ++i)
    {
        RenderTexture* buffer2 = RenderTexture::GetTemporary(w, h, 0);
        // The offsets grow from 0.5 by blurSpread per round. With a spread of 0.6 they are 0.5,
        // 1.1 and 1.7.
        const float off = 0.5f + static_cast<float>(i) * blurSpread;
        FourTapBlit(buffer, buffer2, material(), {Vector2(-off, -off), Vector2(-off, off), Vector2(off, off), Vector2(off, -off)});
        RenderTexture::ReleaseTemporary(buffer);
        buffer = buffer2;
    }
    Graphics::Blit(buffer, destination);
    RenderTexture::ReleaseTemporary(buffer);
}

Material* GlowEffect::compositeMaterial()
{
    // The three glow getters hand their member to the helper, which fills it, so OnDisable can
    // later destroy the same material.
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
    // Building this list calls all three getters, so every material has been asked for before the
    // first is tested. One missing or unsupported material turns the whole glow off.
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

// Makes a small tinted copy of the picture, blurs it, and lays it over the untouched picture. The
// intensity works in two places: up to 1 it sets the alpha of the final overlay, and above 1 it
// raises the alpha of each blur round instead.
void GlowEffect::OnRenderImage(RenderTexture* source, RenderTexture* destination)
{
    // The limits are written back to the fields, so an out-of-range setting is changed for good.
    glowIntensity = std::clamp(glowIntensity, 0.0f, 10.0f);
    blurIterations = std::clamp(blurIterations, 0, 30);
    blurSpread = std::clamp(blurSpread, 0.5f, 1.0f);
    const int32_t w = source->width() / 4, h = source->height() / 4;
    RenderTexture* buffer = RenderTexture::GetTemporary(w, h, 0);
    downsampleMaterial()->set_color(Color(glowTint.r, glowTint.g, glowTint.b, glowTint.a / 4.0f));
    Graphics::Blit(source, buffer, downsampleMaterial());
    // The alpha is 0.25 for intensities up to 1 and grows from there: 3 gives 0.25 + 0.5 = 0.75,
    // and from 5 upwards it stays at 1.25.
    blurMaterial()->set_color(Color(1.0f, 1.0f, 1.0f, 0.25f + std::clamp((glowIntensity - 1.0f) / 4.0f, 0.0f, 1.0f)));
    // With zero iterations the shrunken picture is laid on without any blur.
    for (int32_t i = 0; i < blurIterations; ++i)
    {
        RenderTexture* buffer2 = RenderTexture::GetTemporary(w, h, 0);
        const float off = 0.5f + static_cast<float>(i) * blurSpread;
        FourTapBlit(buffer, buffer2, blurMaterial(), {Vector2(off, off), Vector2(-off, off), Vector2(off, -off), Vector2(-off, -off)});
        RenderTexture::ReleaseTemporary(buffer);
        // The names swap roles, so buffer is always the newest result and the only one still to be
        // released after the loop.
        buffer = buffer2;
    }
    // The plain picture must go down first, because the glow is then drawn over it. The other way
    // round it would cover the glow.
    Graphics::Blit(source, destination);
    compositeMaterial()->set_color(Color(1.0f, 1.0f, 1.0f, std::clamp(glowIntensity, 0.0f, 1.0f)));
    Graphics::Blit(buffer, destination, compositeMaterial());
    RenderTexture::ReleaseTemporary(buffer);
}

// Makes what is missing and chooses between the two. The RGB material serves for monochrome noise
// and wherever the YUV shader can't run, and in the latter case the YUV material is never asked
// for.
Material* NoiseEffect::material()
{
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
    // The RGB shader is the last resort, so the effect is turned off without it. A missing YUV
    // support only switches to the RGB material.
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
    // The ranges are enforced before use and stored in the fields. The lower limits of scratchFPS
    // and grainSize matter most, since both are divided by below.
    grainIntensityMin = std::clamp(grainIntensityMin, 0.0f, 5.0f);
    grainIntensityMax = std::clamp(grainIntensityMax, 0.0f, 5.0f);
    scratchIntensityMin = std::clamp(scratchIntensityMin, 0.0f, 5.0f);
    scratchIntensityMax = std::clamp(scratchIntensityMax, 0.0f, 5.0f);
    scratchFPS = std::clamp(scratchFPS, 1.0f, 30.0f);
    scratchJitter = std::clamp(scratchJitter, 0.0f, 1.0f);
    grainSize = std::clamp(grainSize, 0.1f, 50.0f);
    // A scratch keeps its place until its time runs out, then jumps to a random one. The time is
    // random between 0 and 2 / scratchFPS seconds, so at 10 it lasts at most 0.2 and on average
    // 0.1.
    if (scratchTimeLeft <= 0.0f)
    {
        scratchTimeLeft = Random::value() * 2.0f / scratchFPS;
        scratchX = Random::value();
        scratchY = Random::value();
    }
    // Counted down before the check for missing pictures, so the timer goes on while the effect
    // only passes the picture through.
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
    // A larger grain means fewer repeats: 1920 pixels over a 256-pixel texture is 7.5, and a
    // grainSize of 2 halves it to 3.75.
    const float g = 1.0f / grainSize;
    const float screenW = static_cast<float>(Screen::width()), screenH = static_cast<float>(Screen::height());
    // The grain gets a new random offset each frame, unlike the scratch, which stays put for a
    // while.
    const float grainX = Random::value(), grainY = Random::value();
    SetVector(m, kClassicGrainOffsetScale,
              Vector4(grainX, grainY, screenW / static_cast<float>(grainTexture->width()) * g, screenH / static_cast<float>(grainTexture->height()) * g));
    // The jitter is added only to the value sent. scratchX and scratchY stay unchanged, so the
    // scratch trembles about its place without drifting.
    const float jitterX = Random::value() * scratchJitter, jitterY = Random::value() * scratchJitter;
    SetVector(m, kClassicScratchOffsetScale,
              Vector4(scratchX + jitterX, scratchY + jitterY, screenW / static_cast<float>(scratchTexture->width()),
                      screenH / static_cast<float>(scratchTexture->height())));
    // Both strengths are drawn anew each frame from their ranges, which makes the noise flicker.
    // Setting a minimum equal to its maximum holds it steady.
    const float grain = Random::Range(grainIntensityMin, grainIntensityMax);
    const float scratch = Random::Range(scratchIntensityMin, scratchIntensityMax);
    SetVector(m, kClassicIntensity, Vector4(grain, scratch, 0.0f, 0.0f));
    Graphics::Blit(source, destination, m);
}

namespace
{
// The second template argument names the base each effect is registered with: ImageEffectBase for
// those that use its material, TrellisBehaviour for those that manage their own.
const EffectScript<ColorCorrectionEffect, ImageEffectBase> s_ColorCorrectionEffect("ColorCorrectionEffect", [](auto& c) {
    c.Field("textureRamp", &ColorCorrectionEffect::textureRamp);
});
const EffectScript<GrayscaleEffect, ImageEffectBase> s_GrayscaleEffect("GrayscaleEffect", [](auto& c) {
    c.Field("textureRamp", &GrayscaleEffect::textureRamp);
    c.Field("rampOffset", &GrayscaleEffect::rampOffset);
});
const EffectScript<SepiaToneEffect, ImageEffectBase> s_SepiaToneEffect("SepiaToneEffect");
const EffectScript<TwirlEffect, ImageEffectBase> s_TwirlEffect("TwirlEffect", [](auto& c) {
    c.Field("radius", &TwirlEffect::radius);
    c.Field("angle", &TwirlEffect::angle);
    c.Field("center", &TwirlEffect::center);
});
const EffectScript<VortexEffect, ImageEffectBase> s_VortexEffect("VortexEffect", [](auto& c) {
    c.Field("radius", &VortexEffect::radius);
    c.Field("angle", &VortexEffect::angle);
    c.Field("center", &VortexEffect::center);
});
// The accumulated texture is not registered as a field, because it is rebuilt from the source
// whenever it is missing.
const EffectScript<MotionBlur, ImageEffectBase> s_MotionBlur("MotionBlur", [](auto& c) {
    c.Field("blurAmount", &MotionBlur::blurAmount);
    c.Field("extraBlur", &MotionBlur::extraBlur);
});
const EffectScript<BlurEffect, TrellisBehaviour> s_BlurEffect("BlurEffect", [](auto& c) {
    c.Field("iterations", &BlurEffect::iterations);
    c.Field("blurSpread", &BlurEffect::blurSpread);
    c.Field("blurShader", &BlurEffect::blurShader);
});
const EffectScript<GlowEffect, TrellisBehaviour> s_GlowEffect("GlowEffect", [](auto& c) {
    c.Field("glowIntensity", &GlowEffect::glowIntensity);
    c.Field("blurIterations", &GlowEffect::blurIterations);
    c.Field("blurSpread", &GlowEffect::blurSpread);
    c.Field("glowTint", &GlowEffect::glowTint);
    c.Field("compositeShader", &GlowEffect::compositeShader);
    c.Field("blurShader", &GlowEffect::blurShader);
    c.Field("downsampleShader", &GlowEffect::downsampleShader);
});
// Glow and noise each declare that they need a camera on the same object.
const VelkoEngine::ClassAttributes<GlowEffect> s_GlowEffectAttributes{VelkoEngine::RequiresComponents<VelkoEngine::Camera>()};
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
