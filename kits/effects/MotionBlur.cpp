/*
 * Leaves a trail by drawing each frame through the material into one accumulation texture and then
 * copying that texture to the destination. The texture outlives the draw, is replaced when the
 * source changes size, and is destroyed together with the material in OnDisable.
 */
#include "kits/effects/MotionBlur.h"

#include <algorithm>

#include "kits/effects/PostEffectsBase.h"
#include "scripting-api/Application/SystemInfo.h"
#include "scripting-api/Rendering/GraphicsScriptClasses.h"

using namespace VelkoEngine;
using namespace Effects;

namespace
{
const EffectProperty kClassicAccumOrig("_AccumOrig");
} // namespace

void MotionBlur::Start()
{
    if (!SystemInfo::supportsRenderTextures())
    {
        set_enabled(false);
        return;
    }
    ImageEffectBase::Start();
}

void MotionBlur::OnDisable()
{
    ImageEffectBase::OnDisable();
    if (Exists(accumTexture))
        Object::DestroyImmediate(accumTexture);
}

void MotionBlur::OnRenderImage(RenderTexture* source, RenderTexture* destination)
{
    if (!Exists(accumTexture) || accumTexture->width() != source->width() || accumTexture->height() != source->height())
    {
        if (Exists(accumTexture))
            Object::DestroyImmediate(accumTexture);
        accumTexture = RenderTexture::New(source->width(), source->height(), 0);
        accumTexture->set_hideFlags(HideFlags::HideAndDontSave);
        // A new texture holds no earlier frames; without this copy the first blend would mix in
        // undefined contents.
        Graphics::Blit(source, accumTexture);
    }
    if (extraBlur)
    {
        // Shrinking to a quarter and stretching back softens the trail before the new frame is
        // drawn in, so the new frame itself is not softened yet.
        RenderTexture* blurbuffer = RenderTexture::GetTemporary(source->width() / 4, source->height() / 4, 0);
        accumTexture->MarkRestoreExpected();
        Graphics::Blit(accumTexture, blurbuffer);
        Graphics::Blit(blurbuffer, accumTexture);
        RenderTexture::ReleaseTemporary(blurbuffer);
    }
    // The cap keeps the value sent below at 0.08 or more; the default 0.8 sends 0.2.
    blurAmount = std::clamp(blurAmount, 0.0f, 0.92f);
    SetFloat(material(), kClassicAccumOrig, 1.0f - blurAmount);
    accumTexture->MarkRestoreExpected();
    Graphics::Blit(source, accumTexture, material());
    Graphics::Blit(accumTexture, destination);
}

namespace
{
const EffectScript<MotionBlur, ImageEffectBase> s_MotionBlur("MotionBlur", [](auto& c) {
    c.Field("blurAmount", &MotionBlur::blurAmount);
    c.Field("extraBlur", &MotionBlur::extraBlur);
});
} // namespace
