/*
 * Redraws each frame with its contrast stretched according to how bright the picture is.
 * OnRenderImage turns the source into luminance, halves it down to a single pixel, passes that
 * pixel to CalculateAdaptation and gives the adapted result to the apply material. Two 1x1
 * textures survive from frame to frame and swap roles through curAdaptIndex, so OnEnable has to
 * fill both before a frame is drawn. OnDisable gives up those textures and the four materials.
 */
#include "kits/effects/ContrastStretchEffect.h"

#include <algorithm>
#include <cmath>

#include "kits/effects/ImageEffectBase.h"
#include "kits/effects/PostEffectsBase.h"
#include "scripting-api/Application/SystemInfo.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Math/Color.h"
#include "scripting-api/Rendering/GraphicsScriptClasses.h"

using namespace VelkoEngine;
using namespace Effects;

namespace
{
const EffectProperty kCurTex("_CurTex");
const EffectProperty kAdaptParams("_AdaptParams");
const EffectProperty kAdaptTex("_AdaptTex");
} // namespace

Material* ContrastStretchEffect::materialLum()
{
    // Nothing else in this class fills the slot, so callers must come through the accessor and not
    // read the field.
    return HiddenMaterial(m_materialLum, shaderLum);
}

Material* ContrastStretchEffect::materialReduce()
{
    return HiddenMaterial(m_materialReduce, shaderReduce);
}

Material* ContrastStretchEffect::materialAdapt()
{
    return HiddenMaterial(m_materialAdapt, shaderAdapt);
}

Material* ContrastStretchEffect::materialApply()
{
    return HiddenMaterial(m_materialApply, shaderApply);
}

void ContrastStretchEffect::Start()
{
    if (!SystemInfo::supportsImageEffects())
    {
        set_enabled(false);
        return;
    }
    // All four shaders are needed for one frame, so a single missing or unsupported one turns the
    // whole effect off.
    for (Shader* s : {shaderAdapt, shaderApply, shaderLum, shaderReduce})
        if (!Exists(s) || !s->isSupported())
        {
            set_enabled(false);
            return;
        }
}

void ContrastStretchEffect::OnEnable()
{
    for (int32_t i = 0; i < 2; ++i)
    {
        RenderTexture*& slot = adaptRenderTex->Data()[i];
        // A texture that still exists is kept, along with the adaptation stored in it.
        if (Exists(slot))
            continue;
        slot = RenderTexture::New(1, 1, 0);
        if (Exists(slot))
            slot->set_hideFlags(HideFlags::HideAndDontSave);
    }
}

void ContrastStretchEffect::OnDisable()
{
    for (int32_t i = 0; i < 2; ++i)
    {
        RenderTexture*& slot = adaptRenderTex->Data()[i];
        if (Exists(slot))
            Object::DestroyImmediate(slot);
        slot = nullptr;
    }
    DestroyMaterial(m_materialLum);
    DestroyMaterial(m_materialReduce);
    DestroyMaterial(m_materialAdapt);
    DestroyMaterial(m_materialApply);
}

float ContrastStretchEffect::AdaptationRate(float speed, float deltaTime)
{
    // Raising to 30 * deltaTime makes the rate follow time, not frame count. A speed of 0.02 gives
    // 0.02 at 1/30 s and about 0.01 at 1/60 s; at 1/120 s the raw 0.005 is lifted to the 0.01
    // floor.
    return std::clamp(1.0f - std::pow(1.0f - speed, 30.0f * deltaTime), 0.01f, 1.0f);
}

void ContrastStretchEffect::OnRenderImage(RenderTexture* source, RenderTexture* destination)
{
    RenderTexture* cur = RenderTexture::GetTemporary(source->width(), source->height());
    Graphics::Blit(source, cur, materialLum());
    // Each side halves, rounding down but not below 1, until both are 1. A 1920x1080 source takes
    // ten steps, passing 15x8, 7x4 and 3x2 on the way to 1x1.
    while (cur->width() > 1 || cur->height() > 1)
    {
        RenderTexture* half = RenderTexture::GetTemporary(std::max(1, cur->width() / 2), std::max(1, cur->height() / 2));
        Graphics::Blit(cur, half, materialReduce());
        RenderTexture::ReleaseTemporary(cur);
        cur = half;
    }
    // This flips curAdaptIndex, so the texture bound on the next line is the one just written.
    CalculateAdaptation(cur);
    SetTexture(materialApply(), kAdaptTex, adaptRenderTex->Data()[curAdaptIndex]);
    Graphics::Blit(source, destination, materialApply());
    RenderTexture::ReleaseTemporary(cur);
}

void ContrastStretchEffect::CalculateAdaptation(Texture* curTexture)
{
    const int32_t previous = curAdaptIndex;
    // The two textures alternate: last frame's is read while the other is written, because one
    // draw should not sample its own target.
    curAdaptIndex = (curAdaptIndex + 1) % 2;
    const float rate = AdaptationRate(adaptationSpeed, Time::deltaTime());
    Material* adapt = materialAdapt();
    SetTexture(adapt, kCurTex, curTexture);
    SetVector(adapt, kAdaptParams, Vector4(rate, limitMinimum, limitMaximum, 0.0f));
    RenderTexture* target = adaptRenderTex->Data()[curAdaptIndex];
    RenderTexture::set_active(target);
    GL::Clear(false, true, Color(0.0f, 0.0f, 0.0f, 0.0f));
    Graphics::Blit(adaptRenderTex->Data()[previous], target, adapt);
}

namespace
{
const EffectScript<ContrastStretchEffect, TrellisBehaviour> s_ContrastStretchEffect("ContrastStretchEffect", [](auto& c) {
    c.Field("adaptationSpeed", &ContrastStretchEffect::adaptationSpeed);
    c.Field("limitMinimum", &ContrastStretchEffect::limitMinimum);
    c.Field("limitMaximum", &ContrastStretchEffect::limitMaximum);
    c.Field("shaderLum", &ContrastStretchEffect::shaderLum);
    c.Field("shaderReduce", &ContrastStretchEffect::shaderReduce);
    c.Field("shaderAdapt", &ContrastStretchEffect::shaderAdapt);
    c.Field("shaderApply", &ContrastStretchEffect::shaderApply);
});
} // namespace
