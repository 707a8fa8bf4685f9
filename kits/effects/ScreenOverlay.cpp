/*
 * Blends a texture over the source picture with one material pass, chosen by the blend mode.
 * OnRenderImage runs CheckResources first on each frame, which makes the material if needed and
 * decides between the blend and a plain copy.
 */
#include "kits/effects/ScreenOverlay.h"

#include <algorithm>
#include <cmath>

#include "scripting-api/Application/Debug.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Math/Mathf.h"
#include "scripting-api/Math/Random.h"
#include "scripting-api/Rendering/GraphicsScriptClasses.h"

using namespace VelkoEngine;
using namespace Effects;

namespace
{
const EffectProperty kIntensity("_Intensity");
const EffectProperty kOverlay("_Overlay");
} // namespace

bool ScreenOverlay::CheckResources()
{
    // No depth texture is needed. The outcome is read from isSupported after the material step,
    // not from the return value.
    CheckSupport(false);
    overlayMaterial = CheckShaderAndCreateMaterial(overlayShader, overlayMaterial);
    if (!isSupported)
        ReportAutoDisable();
    return isSupported;
}

void ScreenOverlay::OnRenderImage(RenderTexture* source, RenderTexture* destination)
{
    // The material is tested separately from the support flag. Without either one the source is
    // copied unchanged, so the destination still receives a picture.
    if (!CheckResources() || !Exists(overlayMaterial))
    {
        Graphics::Blit(source, destination);
        return;
    }
    SetFloat(overlayMaterial, kIntensity, intensity);
    SetTexture(overlayMaterial, kOverlay, texture);
    // The mode's value is the pass number: Overlay, the default, draws pass 3.
    Graphics::Blit(source, destination, overlayMaterial, static_cast<int32_t>(blendMode));
}

namespace
{
const Trellis::ClassRegistrationOf<ScreenOverlay::OverlayBlendMode> s_OverlayBlendMode(kEffectsAssemblyName, "", "ScreenOverlay/OverlayBlendMode", [](auto& c) {
    c.EnumValue("Additive", ScreenOverlay::OverlayBlendMode::Additive);
    c.EnumValue("ScreenBlend", ScreenOverlay::OverlayBlendMode::ScreenBlend);
    c.EnumValue("Multiply", ScreenOverlay::OverlayBlendMode::Multiply);
    c.EnumValue("Overlay", ScreenOverlay::OverlayBlendMode::Overlay);
    c.EnumValue("AlphaBlend", ScreenOverlay::OverlayBlendMode::AlphaBlend);
});
} // namespace

namespace
{
// Only the settings are registered as fields; the material is made at run time from overlayShader.
const EffectScript<ScreenOverlay> s_ScreenOverlay("ScreenOverlay", [](auto& c) {
    c.Field("blendMode", &ScreenOverlay::blendMode);
    c.Field("intensity", &ScreenOverlay::intensity);
    c.Field("texture", &ScreenOverlay::texture);
    c.Field("overlayShader", &ScreenOverlay::overlayShader);
});
} // namespace
