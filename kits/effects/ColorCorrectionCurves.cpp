/*
 * Bakes seven animation curves into three lookup textures 256 columns wide, then draws the picture
 * through a material that reads them, with an optional second pass that replaces one colour. Every
 * frame starts with CheckResources, which makes the materials and textures the later steps need.
 * The curves are baked on the first supported frame after Start, not on each frame, so a curve
 * edited later shows up only after UpdateParameters runs again.
 */
#include "kits/effects/ColorCorrectionCurves.h"

#include <algorithm>

#include "scripting-api/Animation/Animation.h"
#include "scripting-api/Rendering/GraphicsScriptClasses.h"

using namespace VelkoEngine;
using namespace Effects;

namespace
{
const EffectProperty kRgbTex("_RgbTex");
const EffectProperty kZCurve("_ZCurve");
const EffectProperty kRgbDepthTex("_RgbDepthTex");
const EffectProperty kSaturation("_Saturation");
const EffectProperty kSelColor("selColor");
const EffectProperty kTargetColor("targetColor");

// Returns a texture that already exists as it is, so calling this every frame allocates nothing
// new. The result can still fail Exists when creation fails, which is why UpdateParameters tests
// all three textures.
Texture2D* LookupTexture(Texture2D* texture, int32_t height)
{
    if (Exists(texture))
        return texture;
    texture = Texture2D::New(256, height, TextureFormat::ARGB32, false, true);
    if (Exists(texture))
    {
        texture->set_hideFlags(HideFlags::DontSave);
        // Clamping stops a lookup at either edge from wrapping round and mixing the value for 0
        // with the value for 1.
        texture->set_wrapMode(TextureWrapMode::Clamp);
    }
    return texture;
}

Color Grey(float v)
{
    return Color(v, v, v, 1.0f);
}

// The curve at t, clamped to 0..1; a curve not given reads 0.
float Sample(AnimationCurve* curve, float t)
{
    // A curve may overshoot between its keys: 1.3 is stored as 1.0 and -0.2 as 0.0. The null case
    // serves the depth curves and zCurve, which UpdateParameters does not check beforehand.
    return curve != nullptr ? std::clamp(curve->Evaluate(t), 0.0f, 1.0f) : 0.0f;
}
} // namespace

void ColorCorrectionCurves::Start()
{
    PostEffectsBase::Start();
    // Set after the base has started, so the next supported frame bakes again even if an earlier
    // one already did.
    updateTexturesOnStartup = true;
}

bool ColorCorrectionCurves::CheckResources()
{
    // The argument follows mode, while the choice of material in OnRenderImage follows
    // useDepthCorrection; the two settings are independent.
    CheckSupport(mode == ColorCorrectionMode::Advanced);
    ccMaterial = CheckShaderAndCreateMaterial(simpleColorCorrectionCurvesShader, ccMaterial);
    ccDepthMaterial = CheckShaderAndCreateMaterial(colorCorrectionCurvesShader, ccDepthMaterial);
    selectiveCcMaterial = CheckShaderAndCreateMaterial(colorCorrectionSelectiveShader, selectiveCcMaterial);
    rgbChannelTex = LookupTexture(rgbChannelTex, 4);
    rgbDepthChannelTex = LookupTexture(rgbDepthChannelTex, 4);
    zCurveTex = LookupTexture(zCurveTex, 1);
    if (!isSupported)
        ReportAutoDisable();
    return isSupported;
}

void ColorCorrectionCurves::UpdateParameters()
{
    // Makes the textures when a caller asks for a bake before the first frame. The result is
    // ignored because the Exists tests below decide whether baking can go on.
    CheckResources();
    // Leaves the textures with their former contents. OnRenderImage clears its flag even after
    // this return, so colour curves assigned later need another call to UpdateParameters.
    if (redChannel == nullptr || greenChannel == nullptr || blueChannel == nullptr)
        return;
    if (!Exists(rgbChannelTex) || !Exists(rgbDepthChannelTex) || !Exists(zCurveTex))
        return;
    // Every column once: t = x / 255 for x 0..255.
    for (int32_t x = 0; x < 256; ++x)
    {
        const float t = float(x) / 255.0f;
        // Rows 0, 1 and 2 hold red, green and blue. At x = 51, t is 0.2, so column 51 of row 0
        // stores the red curve's value at 0.2 in all three colour channels.
        rgbChannelTex->SetPixel(x, 0, Grey(Sample(redChannel, t)));
        rgbChannelTex->SetPixel(x, 1, Grey(Sample(greenChannel, t)));
        rgbChannelTex->SetPixel(x, 2, Grey(Sample(blueChannel, t)));
        zCurveTex->SetPixel(x, 0, Grey(Sample(zCurve, t)));
        rgbDepthChannelTex->SetPixel(x, 0, Grey(Sample(depthRedChannel, t)));
        rgbDepthChannelTex->SetPixel(x, 1, Grey(Sample(depthGreenChannel, t)));
        rgbDepthChannelTex->SetPixel(x, 2, Grey(Sample(depthBlueChannel, t)));
    }
    // SetPixel edits reach rendering through Apply; calling it after the loop uploads each texture
    // once instead of once per column.
    rgbChannelTex->Apply();
    rgbDepthChannelTex->Apply();
    zCurveTex->Apply();
}

void ColorCorrectionCurves::OnRenderImage(RenderTexture* source, RenderTexture* destination)
{
    if (!CheckResources())
    {
        Graphics::Blit(source, destination);
        return;
    }
    // Comes after CheckResources, so the textures have been requested by now. An unsupported frame
    // returns earlier and leaves the bake pending.
    if (updateTexturesOnStartup)
    {
        UpdateParameters();
        updateTexturesOnStartup = false;
    }
    if (useDepthCorrection)
        if (Camera* camera = OwnCamera())
            AddDepthFlag(*camera);
    Material* correction = useDepthCorrection ? ccDepthMaterial : ccMaterial;
    // Tests just the materials this frame will use, so a missing selective material does no harm
    // while selectiveCc is off.
    if (!Exists(correction) || (selectiveCc && !Exists(selectiveCcMaterial)))
    {
        Graphics::Blit(source, destination);
        return;
    }
    // Without the selective step the first pass writes straight to the destination. With it, that
    // pass writes to a temporary of the source's size, because the second pass has to read the
    // corrected picture.
    RenderTexture* target = destination;
    if (selectiveCc)
        target = RenderTexture::GetTemporary(source->width(), source->height());
    SetTexture(correction, kRgbTex, rgbChannelTex);
    if (useDepthCorrection)
    {
        SetTexture(correction, kZCurve, zCurveTex);
        SetTexture(correction, kRgbDepthTex, rgbDepthChannelTex);
    }
    SetFloat(correction, kSaturation, saturation);
    Graphics::Blit(source, target, correction);
    if (selectiveCc)
    {
        SetColor(selectiveCcMaterial, kSelColor, selectiveFromColor);
        SetColor(selectiveCcMaterial, kTargetColor, selectiveToColor);
        Graphics::Blit(target, destination, selectiveCcMaterial);
        // Must stay inside this branch: otherwise target is the caller's destination, which was
        // not obtained from GetTemporary.
        RenderTexture::ReleaseTemporary(target);
    }
}

namespace
{
const Trellis::ClassRegistrationOf<ColorCorrectionMode> s_ColorCorrectionMode(kEffectsAssemblyName, "", "ColorCorrectionMode", [](auto& c) {
    c.EnumValue("Simple", ColorCorrectionMode::Simple);
    c.EnumValue("Advanced", ColorCorrectionMode::Advanced);
});
const EffectScript<ColorCorrectionCurves> s_ColorCorrectionCurves("ColorCorrectionCurves", [](auto& c) {
    // The curves' script class is the bridge's, of the engine's assembly.
    if (ScriptingClassPtr curve = Trellis::FindClass(Trellis::FindImage("VelkoEngine.dll"), "VelkoEngine", "AnimationCurve"))
    {
        // Turns the member pointer into an offset and adds the field under the curve's script
        // type. If the class lookup fails, the seven curve fields go unregistered while the fields
        // below still are.
        const auto add = [&](const char* name, AnimationCurve* ColorCorrectionCurves::*member) {
            c.AddField(name, curve->GetType(), Trellis::Detail::MemberOffset<ColorCorrectionCurves>(member), Trellis::kFieldAttrPublic);
        };
        add("redChannel", &ColorCorrectionCurves::redChannel);
        add("greenChannel", &ColorCorrectionCurves::greenChannel);
        add("blueChannel", &ColorCorrectionCurves::blueChannel);
        add("zCurve", &ColorCorrectionCurves::zCurve);
        add("depthRedChannel", &ColorCorrectionCurves::depthRedChannel);
        add("depthGreenChannel", &ColorCorrectionCurves::depthGreenChannel);
        add("depthBlueChannel", &ColorCorrectionCurves::depthBlueChannel);
    }
    c.Field("useDepthCorrection", &ColorCorrectionCurves::useDepthCorrection);
    c.Field("saturation", &ColorCorrectionCurves::saturation);
    c.Field("selectiveCc", &ColorCorrectionCurves::selectiveCc);
    c.Field("selectiveFromColor", &ColorCorrectionCurves::selectiveFromColor);
    c.Field("selectiveToColor", &ColorCorrectionCurves::selectiveToColor);
    c.Field("mode", &ColorCorrectionCurves::mode);
    c.Field("updateTextures", &ColorCorrectionCurves::updateTextures);
    c.Field("colorCorrectionCurvesShader", &ColorCorrectionCurves::colorCorrectionCurvesShader);
    c.Field("simpleColorCorrectionCurvesShader", &ColorCorrectionCurves::simpleColorCorrectionCurvesShader);
    c.Field("colorCorrectionSelectiveShader", &ColorCorrectionCurves::colorCorrectionSelectiveShader);
});
} // namespace
