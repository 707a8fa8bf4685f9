/*
 * Implements four full-screen effects: obscurance from depth, crease darkening, edge drawing and
 * antialiasing. Each follows the same path: OnRenderImage calls its own CheckResources, which
 * refreshes the materials from the shaders, and copies the source unchanged if the effect cannot
 * run. Otherwise it sends the settings to a material and draws one or more numbered passes,
 * borrowing temporary textures and returning them before it ends. The objects at the bottom list
 * each effect's settings and enums by name.
 */
#include "kits/effects/DepthEdgeEffects.h"

#include <algorithm>

#include "scripting-api/Rendering/Camera.h"
#include "scripting-api/Rendering/GraphicsScriptClasses.h"

using namespace VelkoEngine;
using namespace Effects;

namespace
{
// These strings are the property names the shaders must declare; renaming one side alone cuts the
// setting off from its shader.
const EffectProperty kAOProjInfo("_ProjInfo");
const EffectProperty kAOProjectionInv("_ProjectionInv");
const EffectProperty kAORand("_Rand");
const EffectProperty kAORadius("_Radius");
const EffectProperty kAORadius2("_Radius2");
const EffectProperty kAOIntensity("_Intensity");
const EffectProperty kAOBlurFilterDistance("_BlurFilterDistance");
const EffectProperty kAOAxis("_Axis");
const EffectProperty kAOTex("_AOTex");
const EffectProperty kCreaseOffsets("offsets");
const EffectProperty kCreaseHrDepthTex("_HrDepthTex");
const EffectProperty kCreaseLrDepthTex("_LrDepthTex");
const EffectProperty kCreaseIntensity("intensity");
const EffectProperty kEdgeSensitivity("_Sensitivity");
const EffectProperty kEdgeBgFade("_BgFade");
const EffectProperty kEdgeSampleDistance("_SampleDistance");
const EffectProperty kEdgeBgColor("_BgColor");
const EffectProperty kEdgeExponent("_Exponent");
const EffectProperty kEdgeThreshold("_Threshold");
const EffectProperty kAAEdgeThresholdMin("_EdgeThresholdMin");
const EffectProperty kAAEdgeThreshold("_EdgeThreshold");
const EffectProperty kAAEdgeSharpness("_EdgeSharpness");
const EffectProperty kAAOffsetScale("_OffsetScale");
const EffectProperty kAABlurRadius("_BlurRadius");

// Whether the base's checks passed; reports the disabling otherwise.
bool Checked(PostEffectsBase& effect)
{
    // Read after the support check and the material creation, so it reflects the outcome of both.
    if (!effect.isSupported)
        effect.ReportAutoDisable();
    return effect.isSupported;
}
} // namespace

// --- AmbientObscurance ---

bool AmbientObscurance::CheckResources()
{
    CheckSupport(true);
    aoMaterial = CheckShaderAndCreateMaterial(aoShader, aoMaterial);
    return Checked(*this);
}

void AmbientObscurance::OnDisable()
{
    // The effect owns this material. Clearing the pointer afterwards lets the next CheckResources
    // start from an empty slot.
    if (Exists(aoMaterial))
        Object::DestroyImmediate(aoMaterial);
    aoMaterial = nullptr;
}

void AmbientObscurance::OnRenderImage(RenderTexture* source, RenderTexture* destination)
{
    // The projection matrix comes from this camera, so without one the effect can only copy.
    Camera* camera = OwnCamera();
    if (!CheckResources() || !Exists(aoMaterial) || camera == nullptr)
    {
        Graphics::Blit(source, destination);
        return;
    }
    passes.clear();
    const Matrix4x4 p = camera->projectionMatrix();
    // x and y are scales per pixel, z and w the matching offsets. With p[0] = 1, p[2] = 0 and a
    // 1920-pixel screen, x is -2/1920 and z is 1, so pixel * x + z runs from 1 at pixel 0 through
    // 0 at pixel 960 to -1 at pixel 1920.
    lastProjInfo = Vector4(-2.0f / (float(Screen::width()) * p[0]), -2.0f / (float(Screen::height()) * p[5]), (1.0f - p[2]) / p[0],
                           (1.0f + p[6]) / p[5]);
    SetVector(aoMaterial, kAOProjInfo, lastProjInfo);
    aoMaterial->SetMatrix(kAOProjectionInv.Id(), p.inverse());
    SetTexture(aoMaterial, kAORand, rand);
    SetFloat(aoMaterial, kAORadius, radius);
    // The square is worked out once here, so both values must be sent together when the radius
    // changes.
    SetFloat(aoMaterial, kAORadius2, radius * radius);
    SetFloat(aoMaterial, kAOIntensity, intensity);
    SetFloat(aoMaterial, kAOBlurFilterDistance, blurFilterDistance);

    const int32_t w = source->width(), h = source->height();
    // The destination is null when it is the screen.
    const auto pass = [&](Texture* from, RenderTexture* to, int32_t number) {
        // Recorded for drawnPasses. With no downsampling and one blur iteration the numbers are 0,
        // 1, 1, 2; with downsampling they are 0, 4, 1, 1, 2.
        passes.emplace_back(number, to != nullptr ? to->width() : w);
        Graphics::Blit(from, to, aoMaterial, number);
    };
    // The helper's result is used for the sizes, not the raw setting. A shift of 1 turns 1920x1080
    // into 960x540.
    const int32_t shift = DownsampleShift(downsample, w, h);
    RenderTexture* tmp = RenderTexture::GetTemporary(w >> shift, h >> shift);
    pass(source, tmp, 0);
    // Pass 4 brings the reduced buffer back to full size, so the blur and the final pass work on a
    // full-size texture either way.
    if (shift > 0)
    {
        RenderTexture* tmp2 = RenderTexture::GetTemporary(w, h);
        pass(tmp, tmp2, 4);
        RenderTexture::ReleaseTemporary(tmp);
        tmp = tmp2;
    }
    // Each iteration draws pass 1 twice, along x and then along y, swapping to a fresh texture
    // each time. With no iterations the unblurred buffer goes straight to the last pass.
    for (int32_t i = 0; i < blurIterations; ++i)
    {
        SetVector(aoMaterial, kAOAxis, Vector4(1.0f, 0.0f, 0.0f, 0.0f));
        RenderTexture* tmp2 = RenderTexture::GetTemporary(w, h);
        pass(tmp, tmp2, 1);
        RenderTexture::ReleaseTemporary(tmp);
        // The axis is material state read when drawing, so it has to change between the two draws.
        SetVector(aoMaterial, kAOAxis, Vector4(0.0f, 1.0f, 0.0f, 0.0f));
        tmp = RenderTexture::GetTemporary(w, h);
        pass(tmp2, tmp, 1);
        RenderTexture::ReleaseTemporary(tmp2);
    }
    // Bound only now, because tmp names a different texture after every blur iteration.
    SetTexture(aoMaterial, kAOTex, tmp);
    pass(source, destination, 2);
    RenderTexture::ReleaseTemporary(tmp);
}

// --- Crease ---

bool Crease::CheckResources()
{
    // The support check comes first, and the verdict is read only after all three materials have
    // been tried.
    CheckSupport(true);
    blurMaterial = CheckShaderAndCreateMaterial(blurShader, blurMaterial);
    depthFetchMaterial = CheckShaderAndCreateMaterial(depthFetchShader, depthFetchMaterial);
    creaseApplyMaterial = CheckShaderAndCreateMaterial(creaseApplyShader, creaseApplyMaterial);
    return Checked(*this);
}

void Crease::OnRenderImage(RenderTexture* source, RenderTexture* destination)
{
    // The support flag alone is not enough: each material is dereferenced below, so each is tested
    // too.
    if (!CheckResources() || !Exists(blurMaterial) || !Exists(depthFetchMaterial) || !Exists(creaseApplyMaterial))
    {
        Graphics::Blit(source, destination);
        return;
    }
    // Cleared after the early return, so a frame that only copies leaves the previous list in
    // place.
    offsets.clear();
    const int32_t w = source->width(), h = source->height();
    const float widthOverHeight = float(w) / float(h);
    // The blur step is a fraction of the picture, not a pixel count, so its look does not depend
    // on the resolution.
    const float oneOverBaseSize = 1.0f / 512.0f;
    RenderTexture* hrTex = RenderTexture::GetTemporary(w, h, 0);
    RenderTexture* lrTex1 = RenderTexture::GetTemporary(w / 2, h / 2, 0);
    Graphics::Blit(source, hrTex, depthFetchMaterial);
    // A plain copy into the smaller target does the halving; it needs no material.
    Graphics::Blit(hrTex, lrTex1);
    // One round blurs vertically into lrTex2 and horizontally into a new lrTex1. Each input is
    // released once it has been read, so at most two half-size textures are held at a time.
    for (int32_t i = 0; i < softness; ++i)
    {
        RenderTexture* lrTex2 = RenderTexture::GetTemporary(w / 2, h / 2, 0);
        offsets.push_back(Vector4(0.0f, spread * oneOverBaseSize, 0.0f, 0.0f));
        SetVector(blurMaterial, kCreaseOffsets, offsets.back());
        Graphics::Blit(lrTex1, lrTex2, blurMaterial);
        RenderTexture::ReleaseTemporary(lrTex1);
        lrTex1 = RenderTexture::GetTemporary(w / 2, h / 2, 0);
        // With spread 1 and a 2:1 picture this is 1/1024 against the vertical 1/512, which covers
        // the same number of pixels on the wider side.
        offsets.push_back(Vector4(spread * oneOverBaseSize / widthOverHeight, 0.0f, 0.0f, 0.0f));
        SetVector(blurMaterial, kCreaseOffsets, offsets.back());
        Graphics::Blit(lrTex2, lrTex1, blurMaterial);
        RenderTexture::ReleaseTemporary(lrTex2);
    }
    // The full-size and half-size depth go in under separate names, since the source takes the
    // draw's main input.
    SetTexture(creaseApplyMaterial, kCreaseHrDepthTex, hrTex);
    SetTexture(creaseApplyMaterial, kCreaseLrDepthTex, lrTex1);
    SetFloat(creaseApplyMaterial, kCreaseIntensity, intensity);
    Graphics::Blit(source, destination, creaseApplyMaterial);
    RenderTexture::ReleaseTemporary(hrTex);
    RenderTexture::ReleaseTemporary(lrTex1);
}

// --- EdgeDetectEffectNormals ---

bool EdgeDetectEffectNormals::CheckResources()
{
    CheckSupport(true);
    edgeDetectMaterial = CheckShaderAndCreateMaterial(edgeDetectShader, edgeDetectMaterial);
    // A mode switched while running may need another depth texture from the camera, so the flag is
    // requested again before drawing.
    if (mode != oldMode)
        SetCameraFlag();
    oldMode = mode;
    return Checked(*this);
}

void EdgeDetectEffectNormals::Start()
{
    // Marks the current mode as handled, so the first CheckResources does not take it for a
    // change.
    oldMode = mode;
}

void EdgeDetectEffectNormals::SetCameraFlag()
{
    Camera* camera = OwnCamera();
    if (camera == nullptr)
        return;
    // Relies on the enum order: values 2, 3 and 4 ask for plain depth, 0 and 1 for depth with
    // normals. A new mode must be placed on the right side of SobelDepth.
    const DepthTextureMode flag = int32_t(mode) >= int32_t(EdgeDetectMode::SobelDepth) ? DepthTextureMode::Depth : DepthTextureMode::DepthNormals;
    // The bit is added to what the camera already has, so textures requested by other effects stay
    // on. It is not taken away here when the mode changes.
    camera->set_depthTextureMode(DepthTextureMode(int32_t(camera->depthTextureMode()) | int32_t(flag)));
}

void EdgeDetectEffectNormals::OnEnable()
{
    SetCameraFlag();
}

void EdgeDetectEffectNormals::OnRenderImage(RenderTexture* source, RenderTexture* destination)
{
    if (!CheckResources() || !Exists(edgeDetectMaterial))
    {
        Graphics::Blit(source, destination);
        return;
    }
    // The normals' sensitivity is sent twice, in y and in w, with a constant 1 between them.
    SetVector(edgeDetectMaterial, kEdgeSensitivity, Vector4(sensitivityDepth, sensitivityNormals, 1.0f, sensitivityNormals));
    SetFloat(edgeDetectMaterial, kEdgeBgFade, edgesOnly);
    SetFloat(edgeDetectMaterial, kEdgeSampleDistance, sampleDist);
    SetVector(edgeDetectMaterial, kEdgeBgColor, Vector4(edgesOnlyBgColor.r, edgesOnlyBgColor.g, edgesOnlyBgColor.b, edgesOnlyBgColor.a));
    SetFloat(edgeDetectMaterial, kEdgeExponent, edgeExp);
    SetFloat(edgeDetectMaterial, kEdgeThreshold, lumThreshhold);
    // The enum value is the pass number, so the enum and the shader's passes must keep the same
    // order; SobelDepthThin draws pass 3.
    Graphics::Blit(source, destination, edgeDetectMaterial, int32_t(mode));
}

// --- AntialiasingAsPostEffect ---

Material* AntialiasingAsPostEffect::CurrentAAMaterial()
{
    // Returns the slot as it stands, which is null until CheckResources has filled it. A value
    // outside the enum falls through to null as well.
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

bool AntialiasingAsPostEffect::CheckResources()
{
    CheckSupport(false);
    // All seven materials are prepared whatever the mode, so changing the mode needs no extra
    // setup. A filter whose material is absent is dealt with when drawing.
    materialFXAAPreset2 = CreateMaterial(shaderFXAAPreset2, materialFXAAPreset2);
    materialFXAAPreset3 = CreateMaterial(shaderFXAAPreset3, materialFXAAPreset3);
    materialFXAAII = CreateMaterial(shaderFXAAII, materialFXAAII);
    materialFXAAIII = CreateMaterial(shaderFXAAIII, materialFXAAIII);
    nfaa = CreateMaterial(nfaaShader, nfaa);
    ssaa = CreateMaterial(ssaaShader, ssaa);
    dlaa = CreateMaterial(dlaaShader, dlaa);
    // The SSAA shader decides for the whole effect, even when another mode is selected.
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
    // Only overall support is tested here; the branches below check the one material they use.
    if (!CheckResources())
    {
        Graphics::Blit(source, destination);
        return;
    }
    // Draws with the given material and says whether it did, so a missing one leads to the plain
    // copy at the end.
    const auto all = [&](Material* material) {
        if (!Exists(material))
            return false;
        Graphics::Blit(source, destination, material);
        return true;
    };
    // Stays false for a missing material or an unknown mode, and then the source is copied so that
    // the destination is not left undrawn.
    bool drawn = false;
    switch (mode)
    {
    case AAMode::FXAA3Console:
        if (Exists(materialFXAAIII))
        {
            // Sent before the draw, which reads the material's values at that moment.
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
            // Anisotropic filtering is raised for this one draw. Afterwards the source is left at
            // 0, whatever level it had before.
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
            // DLAA takes two steps: pass 0 writes an intermediate picture of the same size, and
            // pass 1, or 2 when dlaaSharp is set, finishes from it. A draw cannot read and write
            // the same texture, hence the extra one.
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
            // Pass 1 shows the generated normals in place of the smoothed picture.
            Graphics::Blit(source, destination, nfaa, showGeneratedNormals ? 1 : 0);
            drawn = true;
        }
        break;
    }
    if (!drawn)
        Graphics::Blit(source, destination);
}

namespace
{
// A setting is listed by name and member pointer; working state such as the materials and recorded
// passes is left out.
const EffectScript<AmbientObscurance> s_AmbientObscurance("AmbientObscurance", [](auto& c) {
    c.Field("intensity", &AmbientObscurance::intensity);
    c.Field("radius", &AmbientObscurance::radius);
    c.Field("blurIterations", &AmbientObscurance::blurIterations);
    c.Field("blurFilterDistance", &AmbientObscurance::blurFilterDistance);
    c.Field("downsample", &AmbientObscurance::downsample);
    c.Field("rand", &AmbientObscurance::rand);
    c.Field("aoShader", &AmbientObscurance::aoShader);
});
const EffectScript<Crease> s_Crease("Crease", [](auto& c) {
    c.Field("intensity", &Crease::intensity);
    c.Field("softness", &Crease::softness);
    c.Field("spread", &Crease::spread);
    c.Field("blurShader", &Crease::blurShader);
    c.Field("depthFetchShader", &Crease::depthFetchShader);
    c.Field("creaseApplyShader", &Crease::creaseApplyShader);
});
// Defined ahead of the effect that has a field of this type, because objects in one source file
// are initialised from top to bottom.
const Trellis::ClassRegistrationOf<EdgeDetectMode> s_EdgeDetectMode(kEffectsAssemblyName, "", "EdgeDetectMode", [](auto& c) {
    c.EnumValue("TriangleDepthNormals", EdgeDetectMode::TriangleDepthNormals);
    c.EnumValue("RobertsCrossDepthNormals", EdgeDetectMode::RobertsCrossDepthNormals);
    c.EnumValue("SobelDepth", EdgeDetectMode::SobelDepth);
    c.EnumValue("SobelDepthThin", EdgeDetectMode::SobelDepthThin);
    c.EnumValue("TriangleLuminance", EdgeDetectMode::TriangleLuminance);
});
const EffectScript<EdgeDetectEffectNormals> s_EdgeDetectEffectNormals("EdgeDetectEffectNormals", [](auto& c) {
    c.Field("mode", &EdgeDetectEffectNormals::mode);
    c.Field("sensitivityDepth", &EdgeDetectEffectNormals::sensitivityDepth);
    c.Field("sensitivityNormals", &EdgeDetectEffectNormals::sensitivityNormals);
    c.Field("lumThreshhold", &EdgeDetectEffectNormals::lumThreshhold);
    c.Field("edgeExp", &EdgeDetectEffectNormals::edgeExp);
    c.Field("sampleDist", &EdgeDetectEffectNormals::sampleDist);
    c.Field("edgesOnly", &EdgeDetectEffectNormals::edgesOnly);
    c.Field("edgesOnlyBgColor", &EdgeDetectEffectNormals::edgesOnlyBgColor);
    c.Field("edgeDetectShader", &EdgeDetectEffectNormals::edgeDetectShader);
});
// A new mode needs an entry here as well as a case in both switches above.
const Trellis::ClassRegistrationOf<AAMode> s_AAMode(kEffectsAssemblyName, "", "AAMode", [](auto& c) {
    c.EnumValue("FXAA2", AAMode::FXAA2);
    c.EnumValue("FXAA3Console", AAMode::FXAA3Console);
    c.EnumValue("FXAA1PresetA", AAMode::FXAA1PresetA);
    c.EnumValue("FXAA1PresetB", AAMode::FXAA1PresetB);
    c.EnumValue("NFAA", AAMode::NFAA);
    c.EnumValue("SSAA", AAMode::SSAA);
    c.EnumValue("DLAA", AAMode::DLAA);
});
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
