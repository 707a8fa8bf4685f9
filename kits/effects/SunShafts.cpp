/*
 * Builds a mask from the source at reduced size, blurs it repeatedly around the sun's place on the
 * screen, and blends the tinted result over the picture. The mask comes from the depth texture or,
 * without it, from a rendering of the skybox. One material carries the parameters through the
 * passes, so each blit depends on the values set just before it. Two temporaries alternate during
 * the blur, and lrColorB holds the latest result.
 */
#include "kits/effects/SunShafts.h"

#include <algorithm>

#include "scripting-api/Rendering/Camera.h"
#include "scripting-api/Rendering/GraphicsScriptClasses.h"
#include "scripting-api/Transform/Transform.h"

using namespace VelkoEngine;
using namespace Effects;

namespace
{
const EffectProperty kBlurRadius4("_BlurRadius4");
const EffectProperty kSunPosition("_SunPosition");
const EffectProperty kNoSkyBoxMask("_NoSkyBoxMask");
const EffectProperty kSkybox("_Skybox");
const EffectProperty kSunColor("_SunColor");
const EffectProperty kColorBuffer("_ColorBuffer");
// The radial blur's step, 1/768.
constexpr float kShaftsBlurScale = 0.0013020834f;
} // namespace

bool SunShafts::CheckResources()
{
    // Depth support is demanded only when the mask is to come from the depth texture.
    CheckSupport(useDepthTexture);
    sunShaftsMaterial = CheckShaderAndCreateMaterial(sunShaftsShader, sunShaftsMaterial);
    simpleClearMaterial = CheckShaderAndCreateMaterial(simpleClearShader, simpleClearMaterial);
    if (!isSupported)
        ReportAutoDisable();
    return isSupported;
}

void SunShafts::OnRenderImage(RenderTexture* source, RenderTexture* destination)
{
    // Both materials are needed, one for the shafts and one for the border; otherwise the picture
    // is copied through.
    if (!CheckResources() || !Exists(sunShaftsMaterial) || !Exists(simpleClearMaterial))
    {
        Graphics::Blit(source, destination);
        return;
    }
    Material* m = sunShaftsMaterial;
    Camera* camera = OwnCamera();
    if (useDepthTexture && camera != nullptr)
        AddDepthFlag(*camera);
    // Low divides each side by 4, Normal by 2 and High by 1, so a 1920 by 1080 source at Normal is
    // worked on at 960 by 540.
    const int32_t divider = resolution == SunShaftsResolution::Low ? 4 : resolution == SunShaftsResolution::Normal ? 2 : 1;
    // Without a sun transform or a camera the shafts start from the middle of the screen. The z of
    // 0 counts as in front of the camera in the test further down.
    Vector3 v(0.5f, 0.5f, 0.0f);
    if (Exists(sunTransform) && camera != nullptr)
        v = camera->WorldToViewportPoint(sunTransform->position());
    const int32_t w = source->width() / divider;
    const int32_t h = source->height() / divider;
    RenderTexture* lrColorB = Temporary(w, h);
    SetVector(m, kBlurRadius4, Vector4(sunShaftBlurRadius, sunShaftBlurRadius, 0.0f, 0.0f));
    // The viewport position fills x, y and z, and the radius limit travels in w.
    SetVector(m, kSunPosition, Vector4(v.x, v.y, v.z, maxRadius));
    // The setting is inverted for the shader: the default 0.75 is sent as 0.25.
    SetFloat(m, kNoSkyBoxMask, 1.0f - useSkyBoxAlpha);
    if (useDepthTexture)
        Graphics::Blit(source, lrColorB, m, 2);
    else
    {
        RenderTexture* tmp = Temporary(source->width(), source->height());
        // The clear acts on the active target, so the temporary must be made active first. It has
        // the full source size, and pass 3 then brings the mask down to the reduced size.
        RenderTexture::set_active(tmp);
        GL::ClearWithSkybox(false, camera);
        SetTexture(m, kSkybox, tmp);
        Graphics::Blit(source, lrColorB, m, 3);
        RenderTexture::ReleaseTemporary(tmp);
    }
    // The border is drawn before the blur, so the blur passes read it as part of the mask.
    DrawBorder(lrColorB, simpleClearMaterial);
    radialBlurIterations = std::clamp(radialBlurIterations, 1, 4);
    // The first step is the radius over 768: 2.5 gives about 0.0033.
    float ofs = sunShaftBlurRadius * kShaftsBlurScale;
    SetVector(m, kBlurRadius4, Vector4(ofs, ofs, 0.0f, 0.0f));
    SetVector(m, kSunPosition, Vector4(v.x, v.y, v.z, maxRadius));
    // Each turn blurs twice, there and back between two temporaries, and widens the step after
    // each blur. With radius 2.5 the four blurs of two turns use about 0.0033, 0.0195, 0.0391 and
    // 0.0586.
    for (int32_t i = 0; i < radialBlurIterations; ++i)
    {
        RenderTexture* tmp2 = Temporary(w, h);
        Graphics::Blit(lrColorB, tmp2, m, 1);
        // Released once tmp2 holds the blurred copy; a new target is taken for the way back.
        RenderTexture::ReleaseTemporary(lrColorB);
        ofs = sunShaftBlurRadius * ((static_cast<float>(i) * 2.0f + 1.0f) * 6.0f) / 768.0f;
        SetVector(m, kBlurRadius4, Vector4(ofs, ofs, 0.0f, 0.0f));
        lrColorB = Temporary(w, h);
        Graphics::Blit(tmp2, lrColorB, m, 1);
        RenderTexture::ReleaseTemporary(tmp2);
        // This step is for the first blur of the next turn.
        ofs = sunShaftBlurRadius * ((static_cast<float>(i) * 2.0f + 2.0f) * 6.0f) / 768.0f;
        SetVector(m, kBlurRadius4, Vector4(ofs, ofs, 0.0f, 0.0f));
    }
    // A negative z means the sun is behind the camera, where its projected position would be
    // misleading, so the shafts are tinted to nothing.
    if (v.z < 0.0f)
        SetColor(m, kSunColor, Color(0.0f, 0.0f, 0.0f, 0.0f));
    else
        SetColor(m, kSunColor,
                 Color(sunColor.r * sunShaftIntensity, sunColor.g * sunShaftIntensity, sunColor.b * sunShaftIntensity, sunColor.a * sunShaftIntensity));
    SetTexture(m, kColorBuffer, lrColorB);
    // Screen blends with pass 0 and Add with pass 4; passes 1 to 3 were used above.
    Graphics::Blit(source, destination, m, screenBlendMode == ShaftsScreenBlendMode::Screen ? 0 : 4);
    RenderTexture::ReleaseTemporary(lrColorB);
}

namespace
{
const Trellis::ClassRegistrationOf<SunShafts::SunShaftsResolution> s_SunShaftsResolution(kEffectsAssemblyName, "", "SunShafts/SunShaftsResolution", [](auto& c) {
    c.EnumValue("Low", SunShafts::SunShaftsResolution::Low);
    c.EnumValue("Normal", SunShafts::SunShaftsResolution::Normal);
    c.EnumValue("High", SunShafts::SunShaftsResolution::High);
});
const Trellis::ClassRegistrationOf<SunShafts::ShaftsScreenBlendMode> s_ShaftsScreenBlendMode(kEffectsAssemblyName, "", "SunShafts/ShaftsScreenBlendMode", [](auto& c) {
    c.EnumValue("Screen", SunShafts::ShaftsScreenBlendMode::Screen);
    c.EnumValue("Add", SunShafts::ShaftsScreenBlendMode::Add);
});
// The two materials are left out, since CheckResources makes them from the registered shaders.
const EffectScript<SunShafts> s_SunShafts("SunShafts", [](auto& c) {
    c.Field("resolution", &SunShafts::resolution);
    c.Field("screenBlendMode", &SunShafts::screenBlendMode);
    c.Field("sunTransform", &SunShafts::sunTransform);
    c.Field("radialBlurIterations", &SunShafts::radialBlurIterations);
    c.Field("sunColor", &SunShafts::sunColor);
    c.Field("sunShaftBlurRadius", &SunShafts::sunShaftBlurRadius);
    c.Field("sunShaftIntensity", &SunShafts::sunShaftIntensity);
    c.Field("useSkyBoxAlpha", &SunShafts::useSkyBoxAlpha);
    c.Field("maxRadius", &SunShafts::maxRadius);
    c.Field("useDepthTexture", &SunShafts::useDepthTexture);
    c.Field("sunShaftsShader", &SunShafts::sunShaftsShader);
    c.Field("simpleClearShader", &SunShafts::simpleClearShader);
});
} // namespace
