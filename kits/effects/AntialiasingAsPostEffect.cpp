/*
 * Smooths edges in the finished image with one of seven methods, chosen by `mode`. Every frame
 * CheckResources prepares the materials for all of them, then OnRenderImage sets the parameters
 * and draws with the one selected. Most methods are a single blit, while DLAA goes through a
 * temporary texture. Whenever nothing was drawn, the source is copied unchanged, so the
 * destination still receives an image.
 */
#include "kits/effects/AntialiasingAsPostEffect.h"

#include <algorithm>

#include "scripting-api/Rendering/Camera.h"
#include "scripting-api/Rendering/GraphicsScriptClasses.h"

using namespace VelkoEngine;
using namespace Effects;

namespace
{
const EffectProperty kAAEdgeThresholdMin("_EdgeThresholdMin");
const EffectProperty kAAEdgeThreshold("_EdgeThreshold");
const EffectProperty kAAEdgeSharpness("_EdgeSharpness");
const EffectProperty kAAOffsetScale("_OffsetScale");
const EffectProperty kAABlurRadius("_BlurRadius");
} // namespace

// Maps the mode to its material. The result is null if that material has not been made, or if the
// mode holds a value outside the enum.
Material* AntialiasingAsPostEffect::CurrentAAMaterial()
{
    switch (mode)
    {
    case AAMode::FXAA3Console:
        return materialFXAAIII;
    case AAMode::FXAA2:
        return materialFXAAII;
    case AAMode::FXAA1PresetA:
        return materialFXAAPreset2;
    case AAMode::FXAA1PresetB:
        return materialFXAAPreset3;
    case AAMode::NFAA:
        return nfaa;
    case AAMode::SSAA:
        return ssaa;
    case AAMode::DLAA:
        return dlaa;
    }
    return nullptr;
}

// Prepares the materials for all modes, not just the current one, so the mode can change between
// frames without further setup.
bool AntialiasingAsPostEffect::CheckResources()
{
    CheckSupport(false);
    materialFXAAPreset2 = CreateMaterial(shaderFXAAPreset2, materialFXAAPreset2);
    materialFXAAPreset3 = CreateMaterial(shaderFXAAPreset3, materialFXAAPreset3);
    materialFXAAII = CreateMaterial(shaderFXAAII, materialFXAAII);
    materialFXAAIII = CreateMaterial(shaderFXAAIII, materialFXAAIII);
    nfaa = CreateMaterial(nfaaShader, nfaa);
    ssaa = CreateMaterial(ssaaShader, ssaa);
    dlaa = CreateMaterial(dlaaShader, dlaa);
    // The SSAA shader decides for the whole effect: if it is missing or unsupported, the effect
    // reports itself as disabled even when another mode is selected.
    if (!Exists(ssaaShader) || !ssaaShader->isSupported())
    {
        NotSupported();
        ReportAutoDisable();
        return false;
    }
    return isSupported;
}

void AntialiasingAsPostEffect::OnRenderImage(RenderTexture* source, RenderTexture* destination)
{
    if (!CheckResources())
    {
        Graphics::Blit(source, destination);
        return;
    }
    // Draws without naming a pass, so all passes of the material run. A missing material gives
    // false and leaves the destination untouched, which leads to the plain copy at the end.
    const auto all = [&](Material* material) {
        if (!Exists(material))
            return false;
        Graphics::Blit(source, destination, material);
        return true;
    };
    bool drawn = false;
    switch (mode)
    {
    case AAMode::FXAA3Console:
        // Parameters can be set only on an existing material. `all` repeats the test, so a missing
        // one ends as false here too.
        if (Exists(materialFXAAIII))
        {
            SetFloat(materialFXAAIII, kAAEdgeThresholdMin, edgeThresholdMin);
            SetFloat(materialFXAAIII, kAAEdgeThreshold, edgeThreshold);
            SetFloat(materialFXAAIII, kAAEdgeSharpness, edgeSharpness);
        }
        drawn = all(materialFXAAIII);
        break;
    case AAMode::FXAA1PresetB:
        drawn = all(materialFXAAPreset3);
        break;
    case AAMode::FXAA1PresetA:
        if (Exists(materialFXAAPreset2))
        {
            // The higher anisotropy is meant for this one blit. Afterwards the level is set to 0,
            // not to the value it had before.
            source->set_anisoLevel(4);
            drawn = all(materialFXAAPreset2);
            source->set_anisoLevel(0);
        }
        break;
    case AAMode::FXAA2:
        drawn = all(materialFXAAII);
        break;
    case AAMode::SSAA:
        drawn = all(ssaa);
        break;
    case AAMode::DLAA:
        if (Exists(dlaa))
        {
            source->set_anisoLevel(0);
            // Two steps are needed: pass 0 writes an intermediate image of the source's size, and
            // the second blit reads that image, with pass 2 if dlaaSharp is set and pass 1 if not.
            // It can be released only after that second blit.
            RenderTexture* interim = RenderTexture::GetTemporary(source->width(), source->height());
            Graphics::Blit(source, interim, dlaa, 0);
            Graphics::Blit(interim, destination, dlaa, dlaaSharp ? 2 : 1);
            RenderTexture::ReleaseTemporary(interim);
            drawn = true;
        }
        break;
    case AAMode::NFAA:
        if (Exists(nfaa))
        {
            source->set_anisoLevel(0);
            SetFloat(nfaa, kAAOffsetScale, offsetScale);
            SetFloat(nfaa, kAABlurRadius, blurRadius);
            // Pass 1 shows the generated normals in place of the smoothed image, for tuning
            // offsetScale and blurRadius.
            Graphics::Blit(source, destination, nfaa, showGeneratedNormals ? 1 : 0);
            drawn = true;
        }
        break;
    }
    // Catches the modes whose material is missing as well as a mode value that matches no case.
    if (!drawn)
        Graphics::Blit(source, destination);
}

namespace
{
// Registers the modes by name, so a new mode needs an entry here besides its cases in the two
// switches above.
const Trellis::ClassRegistrationOf<AAMode> s_AAMode(kEffectsAssemblyName, "", "AAMode", [](auto& c) {
    c.EnumValue("FXAA2", AAMode::FXAA2);
    c.EnumValue("FXAA3Console", AAMode::FXAA3Console);
    c.EnumValue("FXAA1PresetA", AAMode::FXAA1PresetA);
    c.EnumValue("FXAA1PresetB", AAMode::FXAA1PresetB);
    c.EnumValue("NFAA", AAMode::NFAA);
    c.EnumValue("SSAA", AAMode::SSAA);
    c.EnumValue("DLAA", AAMode::DLAA);
});
// Settings and shaders are registered, the materials are not: CheckResources builds those from the
// shaders.
const EffectScript<AntialiasingAsPostEffect> s_AntialiasingAsPostEffect("AntialiasingAsPostEffect", [](auto& c) {
    c.Field("mode", &AntialiasingAsPostEffect::mode);
    c.Field("showGeneratedNormals", &AntialiasingAsPostEffect::showGeneratedNormals);
    c.Field("offsetScale", &AntialiasingAsPostEffect::offsetScale);
    c.Field("blurRadius", &AntialiasingAsPostEffect::blurRadius);
    c.Field("edgeThresholdMin", &AntialiasingAsPostEffect::edgeThresholdMin);
    c.Field("edgeThreshold", &AntialiasingAsPostEffect::edgeThreshold);
    c.Field("edgeSharpness", &AntialiasingAsPostEffect::edgeSharpness);
    c.Field("dlaaSharp", &AntialiasingAsPostEffect::dlaaSharp);
    c.Field("ssaaShader", &AntialiasingAsPostEffect::ssaaShader);
    c.Field("dlaaShader", &AntialiasingAsPostEffect::dlaaShader);
    c.Field("nfaaShader", &AntialiasingAsPostEffect::nfaaShader);
    c.Field("shaderFXAAPreset2", &AntialiasingAsPostEffect::shaderFXAAPreset2);
    c.Field("shaderFXAAPreset3", &AntialiasingAsPostEffect::shaderFXAAPreset3);
    c.Field("shaderFXAAII", &AntialiasingAsPostEffect::shaderFXAAII);
    c.Field("shaderFXAAIII", &AntialiasingAsPostEffect::shaderFXAAIII);
});
} // namespace
