/*
 * Maps the picture's range with one of three kinds of curve: a user curve baked into a texture, a
 * fixed curve with its own pass, or an adaptive one driven by measured luminance. The adaptive
 * path shrinks the source step by step, feeds the smallest level into rt, a 1 by 1 texture kept
 * between frames, and tonemaps with that. CheckResources makes the material and the curve texture,
 * CreateInternalRenderTexture makes rt, and OnDisable destroys all three.
 */
#include "kits/effects/Tonemapping.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "scripting-api/Animation/Animation.h"
#include "scripting-api/Application/Debug.h"
#include "scripting-api/Application/SystemInfo.h"
#include "scripting-api/Math/Color.h"
#include "scripting-api/Rendering/GraphicsScriptClasses.h"

using namespace VelkoEngine;
using namespace Effects;

namespace
{
const EffectProperty kRangeScale("_RangeScale");
const EffectProperty kCurve("_Curve");
const EffectProperty kExposureAdjustment("_ExposureAdjustment");
const EffectProperty kAdaptionSpeed("_AdaptionSpeed");
const EffectProperty kHdrParams("_HdrParams");
const EffectProperty kSmallTex("_SmallTex");

bool Supports(RenderTextureFormat format)
{
    return SystemInfo::SupportsRenderTextureFormat(int32_t(format));
}
} // namespace

bool Tonemapping::CheckResources()
{
    // No depth is needed, but HDR support is.
    CheckSupport(false, true);
    tonemapMaterial = CheckShaderAndCreateMaterial(tonemapper, tonemapMaterial);
    // The texture is made only once UserCurve is chosen, and made again if OnDisable has destroyed
    // it.
    if (!Exists(curveTex) && type == TonemapperType::UserCurve)
    {
        curveTex = Texture2D::New(256, 1, TextureFormat::ARGB32, false, true);
        if (Exists(curveTex))
        {
            curveTex->set_filterMode(FilterMode::Bilinear);
            // Clamping makes a lookup past the curve's end return the last column instead of
            // wrapping round to the first.
            curveTex->set_wrapMode(TextureWrapMode::Clamp);
            curveTex->set_hideFlags(HideFlags::DontSave);
        }
    }
    if (!isSupported)
        ReportAutoDisable();
    return isSupported;
}

float Tonemapping::UpdateCurve()
{
    // A missing or empty curve is replaced by a default from (0, 0) to (2, 1), so at least one key
    // exists for the range below.
    if (remapCurve == nullptr || remapCurve->length() == 0)
    {
        auto* keys = static_cast<Trellis::ScriptArrayOf<Keyframe>*>(ScriptingArrayNew(Trellis::ClassOf<Keyframe>(), sizeof(Keyframe), 2));
        keys->Data()[0] = Keyframe(0.0f, 0.0f);
        keys->Data()[1] = Keyframe(2.0f, 1.0f);
        remapCurve = AnimationCurve::New(keys);
    }
    const int32_t count = remapCurve->length();
    // The last key's time is the input that the texture's right edge stands for.
    const float range = count > 0 ? remapCurve->Item(count - 1).time() : 1.0f;
    if (Exists(curveTex))
    {
        // Every column once: t = x / 255 for x 0..255.
        for (int32_t x = 0; x < 256; ++x)
        {
            const float t = float(x) / 255.0f;
            // The column is stretched over the curve's whole range: with the default curve, column
            // 255 samples time 2 and column 51 samples time 0.4.
            const float v = remapCurve->Evaluate(t * range);
            curveTex->SetPixel(x, 0, Color(v, v, v, 1.0f));
        }
        curveTex->Apply();
    }
    // The inverse of the stretch used for baking, so the shader can turn a colour value into a
    // texture coordinate: a range of 2 gives 0.5.
    return 1.0f / range;
}

void Tonemapping::OnDisable()
{
    if (Exists(rt))
    {
        // The adaptation leaves it the active target.
        RenderTexture::set_active(nullptr);
        Object::DestroyImmediate(rt);
    }
    // Cleared so that the next adaptive frame makes a new texture and counts as fresh.
    rt = nullptr;
    if (Exists(tonemapMaterial))
        Object::DestroyImmediate(tonemapMaterial);
    tonemapMaterial = nullptr;
    if (Exists(curveTex))
        Object::DestroyImmediate(curveTex);
    curveTex = nullptr;
}

// Returns true only when a texture had to be made, which tells the caller that there is no earlier
// luminance to adapt from.
bool Tonemapping::CreateInternalRenderTexture()
{
    if (Exists(rt))
        return false;
    // The two-channel format is preferred and the four-channel one is the fallback. The choice is
    // kept in rtFormat, which the temporaries of the reduction share.
    rtFormat = Supports(RenderTextureFormat::RGHalf) ? RenderTextureFormat::RGHalf : RenderTextureFormat::ARGBHalf;
    rt = RenderTexture::New(1, 1, 0, rtFormat);
    if (Exists(rt))
        rt->set_hideFlags(HideFlags::DontSave);
    return true;
}

void Tonemapping::OnRenderImage(RenderTexture* source, RenderTexture* destination)
{
    if (!CheckResources() || !Exists(tonemapMaterial))
    {
        Graphics::Blit(source, destination);
        return;
    }
    // The floor keeps the exposure above zero, and it is written back to the public field.
    exposureAdjustment = std::max(0.001f, exposureAdjustment);
    if (type == TonemapperType::UserCurve)
    {
        // The curve is baked again on each frame, so edits to it show at once.
        SetFloat(tonemapMaterial, kRangeScale, UpdateCurve());
        SetTexture(tonemapMaterial, kCurve, curveTex);
        Graphics::Blit(source, destination, tonemapMaterial, 4);
        return;
    }
    // The fixed curves: each its pass, at the exposure (half of it for the
    // film fit).
    const int32_t fixedPass = type == TonemapperType::SimpleReinhard        ? 6
                              : type == TonemapperType::Hable               ? 5
                              : type == TonemapperType::Photographic        ? 8
                              : type == TonemapperType::OptimizedHejiDawson ? 7
                                                                            : -1;
    // The value -1 marks the adaptive types, which go on to the luminance steps below.
    if (fixedPass >= 0)
    {
        SetFloat(tonemapMaterial, kExposureAdjustment, (type == TonemapperType::OptimizedHejiDawson ? 0.5f : 1.0f) * exposureAdjustment);
        Graphics::Blit(source, destination, tonemapMaterial, fixedPass);
        return;
    }

    // Has to come before the temporaries, because it sets the format they are made with.
    const bool fresh = CreateInternalRenderTexture();
    const int32_t side = int32_t(adaptiveTextureSize);
    RenderTexture* rtSquared = RenderTexture::GetTemporary(side, side, 0, rtFormat);
    Graphics::Blit(source, rtSquared);
    // A side below 2 leaves no level to reduce into: the square itself is
    // the luminance then.
    const int32_t levels = side > 0 ? int32_t(std::log2(float(side))) : 0;
    std::vector<RenderTexture*> rts;
    for (int32_t i = 0; i < levels; ++i)
    {
        // Each level halves the one before: a side of 256 gives 8 levels, from 128 down to 1. The
        // lower bound of 1 guards against a size of 0.
        const int32_t size = std::max(1, rtSquared->width() >> (i + 1));
        rts.push_back(RenderTexture::GetTemporary(size, size, 0, rtFormat));
    }
    RenderTexture* lum = rtSquared;
    if (!rts.empty())
    {
        // The first reduction uses pass 1 for both adaptive types; lum then follows the smallest
        // level filled so far.
        Graphics::Blit(rtSquared, rts[0], tonemapMaterial, 1);
        lum = rts[0];
        for (size_t i = 0; i + 1 < rts.size(); ++i)
        {
            // The auto-white type reduces with its own pass, while the other uses plain copies.
            if (type == TonemapperType::AdaptiveReinhardAutoWhite)
                Graphics::Blit(rts[i], rts[i + 1], tonemapMaterial, 9);
            else
                Graphics::Blit(rts[i], rts[i + 1]);
            lum = rts[i + 1];
        }
    }
    // Kept above zero, like the exposure, and stored back in the field.
    adaptionSpeed = std::max(0.001f, adaptionSpeed);
    SetFloat(tonemapMaterial, kAdaptionSpeed, adaptionSpeed);
    if (Exists(rt))
    {
        // rt keeps its content from the last frame on purpose, so drawing into it again is
        // announced as expected.
        rt->MarkRestoreExpected();
        // A texture just made holds no earlier luminance, so the first frame takes pass 3 and
        // later ones pass 2.
        Graphics::Blit(lum, rt, tonemapMaterial, fresh ? 3 : 2);
    }
    middleGrey = std::max(0.001f, middleGrey);
    // The white point is squared here once instead of in the shader: a white of 2 is sent as 4.
    SetVector(tonemapMaterial, kHdrParams, Vector4(middleGrey, middleGrey, middleGrey, white * white));
    SetTexture(tonemapMaterial, kSmallTex, rt);
    if (type == TonemapperType::AdaptiveReinhard)
        Graphics::Blit(source, destination, tonemapMaterial, 0);
    else if (type == TonemapperType::AdaptiveReinhardAutoWhite)
        Graphics::Blit(source, destination, tonemapMaterial, 10);
    else
    {
        // Reached only by a type value outside the named ones; the source is still copied, so a
        // picture appears.
        Debug::LogError(Text("No valid adaptive tonemapper type found!"));
        Graphics::Blit(source, destination);
    }
    // The levels and the square go back only after the last blit; rt is not among them, as it must
    // last into the next frame.
    for (RenderTexture* level : rts)
        RenderTexture::ReleaseTemporary(level);
    RenderTexture::ReleaseTemporary(rtSquared);
}

namespace
{
using Type = Tonemapping::TonemapperType;
using Size = Tonemapping::AdaptiveTexSize;
const Trellis::ClassRegistrationOf<Type> s_TonemapperType(kEffectsAssemblyName, "", "Tonemapping/TonemapperType", [](auto& c) {
    c.EnumValue("SimpleReinhard", Type::SimpleReinhard);
    c.EnumValue("UserCurve", Type::UserCurve);
    c.EnumValue("Hable", Type::Hable);
    c.EnumValue("Photographic", Type::Photographic);
    c.EnumValue("OptimizedHejiDawson", Type::OptimizedHejiDawson);
    c.EnumValue("AdaptiveReinhard", Type::AdaptiveReinhard);
    c.EnumValue("AdaptiveReinhardAutoWhite", Type::AdaptiveReinhardAutoWhite);
});
const Trellis::ClassRegistrationOf<Size> s_AdaptiveTexSize(kEffectsAssemblyName, "", "Tonemapping/AdaptiveTexSize", [](auto& c) {
    c.EnumValue("Square16", Size::Square16);
    c.EnumValue("Square32", Size::Square32);
    c.EnumValue("Square64", Size::Square64);
    c.EnumValue("Square128", Size::Square128);
    c.EnumValue("Square256", Size::Square256);
    c.EnumValue("Square512", Size::Square512);
    c.EnumValue("Square1024", Size::Square1024);
});
// The material, the curve texture and rt are not registered, since they are made at run time and
// destroyed in OnDisable.
const EffectScript<Tonemapping> s_Tonemapping("Tonemapping", [](auto& c) {
    c.Field("type", &Tonemapping::type);
    c.Field("adaptiveTextureSize", &Tonemapping::adaptiveTextureSize);
    // The curve's script class is the bridge's, of the engine's assembly.
    if (ScriptingClassPtr curve = Trellis::FindClass(Trellis::FindImage("VelkoEngine.dll"), "VelkoEngine", "AnimationCurve"))
        c.AddField("remapCurve", curve->GetType(), Trellis::Detail::MemberOffset<Tonemapping>(&Tonemapping::remapCurve), Trellis::kFieldAttrPublic);
    c.Field("exposureAdjustment", &Tonemapping::exposureAdjustment);
    c.Field("middleGrey", &Tonemapping::middleGrey);
    c.Field("white", &Tonemapping::white);
    c.Field("adaptionSpeed", &Tonemapping::adaptionSpeed);
    c.Field("tonemapper", &Tonemapping::tonemapper);
    c.Field("validRenderTextureFormat", &Tonemapping::validRenderTextureFormat);
});
} // namespace
