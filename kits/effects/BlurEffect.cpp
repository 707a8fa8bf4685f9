/*
 * Blurs the picture by shrinking it to a quarter and drawing it back and forth between temporary
 * buffers with four taps that move outwards. One material serves all instances: whichever needs it
 * first makes it from its own shader, and whichever is disabled destroys it for the others too.
 * Their next call to material() then makes it anew.
 */
#include "kits/effects/BlurEffect.h"

#include "kits/effects/ClassicEffectSupport.h"
#include "kits/effects/PostEffectsBase.h"
#include "scripting-api/Application/SystemInfo.h"
#include "scripting-api/Rendering/GraphicsScriptClasses.h"

using namespace VelkoEngine;
using namespace Effects;

Material*& BlurEffect::SharedMaterial()
{
    // Shared by every blur in the process, as its users expect.
    static Material* s_BlurEffectMaterial = nullptr;
    return s_BlurEffectMaterial;
}

Material* BlurEffect::material()
{
    // Held by reference, so that a new material lands in the static slot and not in a local copy.
    Material*& shared = SharedMaterial();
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
    // The order matters: the shader must exist before material() builds from it, and the material
    // before its shader is asked for support.
    if (!SystemInfo::supportsImageEffects() || !Exists(blurShader) || !Exists(material()) || !material()->shader()->isSupported())
        set_enabled(false);
}

void BlurEffect::OnDisable()
{
    DestroyMaterial(SharedMaterial());
    SharedMaterial() = nullptr;
}

void BlurEffect::OnRenderImage(RenderTexture* source, RenderTexture* destination)
{
    const int32_t w = source->width() / 4, h = source->height() / 4;
    RenderTexture* buffer = RenderTexture::GetTemporary(w, h, 0);
    FourTapBlit(source, buffer, material(), {Vector2(-1.0f, -1.0f), Vector2(-1.0f, 1.0f), Vector2(1.0f, 1.0f), Vector2(1.0f, -1.0f)});
    for (int32_t i = 0; i < iterations; ++i)
    {
        RenderTexture* buffer2 = RenderTexture::GetTemporary(w, h, 0);
        // With the default spread of 0.6 the three iterations tap at 0.5, 1.1 and 1.7.
        const float off = 0.5f + static_cast<float>(i) * blurSpread;
        FourTapBlit(buffer, buffer2, material(), {Vector2(-off, -off), Vector2(-off, off), Vector2(off, off), Vector2(off, -off)});
        RenderTexture::ReleaseTemporary(buffer);
        buffer = buffer2;
    }
    Graphics::Blit(buffer, destination);
    RenderTexture::ReleaseTemporary(buffer);
}

namespace
{
const EffectScript<BlurEffect, TrellisBehaviour> s_BlurEffect("BlurEffect", [](auto& c) {
    c.Field("iterations", &BlurEffect::iterations);
    c.Field("blurSpread", &BlurEffect::blurSpread);
    c.Field("blurShader", &BlurEffect::blurShader);
});
} // namespace
