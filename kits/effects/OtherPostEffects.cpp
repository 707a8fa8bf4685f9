/*
 * Implements five effects of one shape: each draw calls CheckResources, which tests support and
 * stores the materials, and copies the picture through if one is missing. Fisheye needs one pass,
 * Blur repeats a pair, and TiltShiftHdr adds a combining pass at reduced size. Vignetting has an
 * optional vignette step before its aberration pass, and GlobalFog draws its own quad so that each
 * vertex can name a frustum corner. Temporary textures are released by the method that took them,
 * after the last draw that reads them.
 */
#include "kits/effects/OtherPostEffects.h"

#include <algorithm>

#include <cmath>

#include "scripting-api/Math/Mathf.h"
#include "scripting-api/Rendering/Camera.h"
#include "scripting-api/Transform/Transform.h"
#include "scripting-api/Rendering/GraphicsScriptClasses.h"

using namespace VelkoEngine;
using namespace Effects;

namespace
{
// The strings must match the shaders' property names letter for letter; some of them have no
// leading underscore.
const EffectProperty kFisheyeIntensity("intensity");
const EffectProperty kBlurParameter("_Parameter");
const EffectProperty kTiltBlurSize("_BlurSize");
const EffectProperty kTiltBlurArea("_BlurArea");
const EffectProperty kTiltBlurred("_Blurred");
const EffectProperty kVignetteOffsets("offsets");
const EffectProperty kVignetteIntensity("_Intensity");
const EffectProperty kVignetteBlur("_Blur");
const EffectProperty kVignetteTex("_VignetteTex");
const EffectProperty kChromaticAberration("_ChromaticAberration");
const EffectProperty kAxialAberration("_AxialAberration");
const EffectProperty kBlurDistance("_BlurDistance");
const EffectProperty kLuminance("_Luminance");
const EffectProperty kFogMainTex("_MainTex");
const EffectProperty kFrustumCornersWS("_FrustumCornersWS");
const EffectProperty kCameraWS("_CameraWS");
const EffectProperty kStartDistance("_StartDistance");
const EffectProperty kFogY("_Y");
const EffectProperty kGlobalDensity("_GlobalDensity");
const EffectProperty kFogColor("_FogColor");
} // namespace

// The result speaks only of support, so OnRenderImage tests the material pointer as well.
bool Fisheye::CheckResources()
{
    CheckSupport(false);
    fisheyeMaterial = CheckShaderAndCreateMaterial(fishEyeShader, fisheyeMaterial);
    if (!isSupported)
        ReportAutoDisable();
    return isSupported;
}

void Fisheye::OnRenderImage(RenderTexture* source, RenderTexture* destination)
{
    if (!CheckResources() || !Exists(fisheyeMaterial))
    {
        Graphics::Blit(source, destination);
        return;
    }
    // 0.15625 is 80 / 512.
    const float a = float(source->width()) / (1.0f * float(source->height()));
    // At 1920 by 1080 a is about 1.778, so strengths of 0.05 send about 0.0139 and 0.0078. The
    // second pair repeats the first, and lastIntensity keeps what was sent.
    lastIntensity = Vector4(strengthX * a * 0.15625f, strengthY * 0.15625f, strengthX * a * 0.15625f, strengthY * 0.15625f);
    SetVector(fisheyeMaterial, kFisheyeIntensity, lastIntensity);
    Graphics::Blit(source, destination, fisheyeMaterial);
}

bool Blur::CheckResources()
{
    CheckSupport(false);
    blurMaterial = CheckShaderAndCreateMaterial(blurShader, blurMaterial);
    if (!isSupported)
        ReportAutoDisable();
    return isSupported;
}

// Only the object is destroyed; the next CheckResources call writes blurMaterial again.
void Blur::OnDisable()
{
    if (Exists(blurMaterial))
        Object::DestroyImmediate(blurMaterial);
}

void Blur::OnRenderImage(RenderTexture* source, RenderTexture* destination)
{
    if (!CheckResources() || !Exists(blurMaterial))
    {
        Graphics::Blit(source, destination);
        return;
    }
    // A record of the vectors sent during this draw: one before the first pass and one for each
    // iteration.
    parameters.clear();
    const auto send = [&](const Vector4& value) {
        parameters.push_back(value);
        SetVector(blurMaterial, kBlurParameter, value);
    };
    // The sides are halved shift times and k shrinks the blur size to match: with a shift of 2,
    // 1920 becomes 480 and a blurSize of 3 is sent as 0.75.
    const int32_t shift = DownsampleShift(downsample, source->width(), source->height());
    const float k = 1.0f / (1.0f * float(1 << shift));
    send(Vector4(blurSize * k, -blurSize * k, 0.0f, 0.0f));
    source->set_filterMode(FilterMode::Bilinear);
    const int32_t w = source->width() >> shift, h = source->height() >> shift;
    RenderTexture* rt = RenderTexture::GetTemporary(w, h, 0, source->format());
    rt->set_filterMode(FilterMode::Bilinear);
    Graphics::Blit(source, rt, blurMaterial, 0);
    // StandardGauss uses passes 1 and 2, the other type passes 3 and 4; pass 0 is the first
    // shrink.
    const int32_t o = blurType == BlurType::StandardGauss ? 0 : 2;
    for (int32_t i = 0; i < blurIterations; ++i)
    {
        const float offset = float(i);
        // Each iteration reaches one further: with blurSize 3 and k 0.5 the first sends 1.5 and
        // the second 2.5, each with its negative beside it.
        send(Vector4(blurSize * k + offset, -blurSize * k - offset, 0.0f, 0.0f));
        for (int32_t pass : {1 + o, 2 + o})
        {
            // The second texture is taken before the first is released because a pass must not
            // read the texture it writes. After the swap rt again holds the latest result.
            RenderTexture* rt2 = RenderTexture::GetTemporary(w, h, 0, source->format());
            rt2->set_filterMode(FilterMode::Bilinear);
            Graphics::Blit(rt, rt2, blurMaterial, pass);
            RenderTexture::ReleaseTemporary(rt);
            rt = rt2;
        }
    }
    // With no iterations this stretches the shrunken picture from pass 0 over the destination.
    Graphics::Blit(rt, destination);
    RenderTexture::ReleaseTemporary(rt);
}

bool TiltShiftHdr::CheckResources()
{
    CheckSupport(true);
    tiltShiftMaterial = CheckShaderAndCreateMaterial(tiltShiftShader, tiltShiftMaterial);
    if (!isSupported)
        ReportAutoDisable();
    return isSupported;
}

void TiltShiftHdr::OnRenderImage(RenderTexture* source, RenderTexture* destination)
{
    if (!CheckResources() || !Exists(tiltShiftMaterial))
    {
        Graphics::Blit(source, destination);
        return;
    }
    passes.clear();
    // A negative size is sent as 0; the field itself keeps its value.
    SetFloat(tiltShiftMaterial, kTiltBlurSize, maxBlurSize < 0.0f ? 0.0f : maxBlurSize);
    SetFloat(tiltShiftMaterial, kTiltBlurArea, blurArea);
    source->set_filterMode(FilterMode::Bilinear);
    // Without shrinking, the one blur pass writes straight to the destination and no temporary
    // texture is taken.
    RenderTexture* rt = destination;
    const int32_t shift = DownsampleShift(downsample, source->width(), source->height());
    if (shift != 0)
    {
        rt = RenderTexture::GetTemporary(source->width() >> shift, source->height() >> shift, 0, source->format());
        rt->set_filterMode(FilterMode::Bilinear);
    }
    // Passes come in pairs by quality, with the odd one for IrisMode: a quality whose value is 1
    // gives pass 2 or 3.
    const int32_t blurPass = 2 * int32_t(quality) + (mode == TiltShiftMode::IrisMode ? 1 : 0);
    passes.push_back(blurPass);
    Graphics::Blit(source, rt, tiltShiftMaterial, blurPass);
    if (shift != 0)
    {
        // The source is read again at full size with the small blurred picture in a second slot,
        // so pass 6 has both to work from.
        SetTexture(tiltShiftMaterial, kTiltBlurred, rt);
        passes.push_back(6);
        Graphics::Blit(source, destination, tiltShiftMaterial, 6);
    }
    // The destination belongs to the caller; only a texture taken above goes back to the pool.
    if (rt != destination)
        RenderTexture::ReleaseTemporary(rt);
}

bool Vignetting::CheckResources()
{
    CheckSupport(false);
    vignetteMaterial = CheckShaderAndCreateMaterial(vignetteShader, vignetteMaterial);
    separableBlurMaterial = CheckShaderAndCreateMaterial(separableBlurShader, separableBlurMaterial);
    chromAberrationMaterial = CheckShaderAndCreateMaterial(chromAberrationShader, chromAberrationMaterial);
    if (!isSupported)
        ReportAutoDisable();
    return isSupported;
}

void Vignetting::OnRenderImage(RenderTexture* source, RenderTexture* destination)
{
    if (!CheckResources() || !Exists(vignetteMaterial) || !Exists(separableBlurMaterial) || !Exists(chromAberrationMaterial))
    {
        Graphics::Blit(source, destination);
        return;
    }
    const int32_t w = source->width(), h = source->height();
    // With both at 0 the vignette step is skipped and the aberration pass reads the source itself.
    const bool prepass = blur != 0.0f || intensity != 0.0f;
    const float aspect = float(w) / (1.0f * float(h));
    const float unit = 1.0f / 512.0f;
    RenderTexture* color = nullptr;
    RenderTexture* half = nullptr;
    if (prepass)
    {
        color = RenderTexture::GetTemporary(w, h, 0, source->format());
        // half is filled only when blur is nonzero; otherwise it stays null, and null is what
        // _VignetteTex is set to.
        if (blur != 0.0f)
        {
            half = RenderTexture::GetTemporary(w / 2, h / 2, 0, source->format());
            Graphics::Blit(source, half, chromAberrationMaterial, 0);
            // Two rounds, each a vertical and then a horizontal pass. half and half2 trade places
            // so that no pass reads its own target, and half ends up with the result.
            for (int32_t i = 0; i < 2; ++i)
            {
                SetVector(separableBlurMaterial, kVignetteOffsets, Vector4(0.0f, blurSpread * unit, 0.0f, 0.0f));
                RenderTexture* half2 = RenderTexture::GetTemporary(w / 2, h / 2, 0, source->format());
                Graphics::Blit(half, half2, separableBlurMaterial);
                RenderTexture::ReleaseTemporary(half);
                // Dividing by the aspect keeps the step equal in pixels: with a spread of 0.75 at
                // 1920 by 1080, 0.001465 of the height and 0.000824 of the width are both about
                // 1.6 pixels of the full picture.
                SetVector(separableBlurMaterial, kVignetteOffsets, Vector4(blurSpread * unit / aspect, 0.0f, 0.0f, 0.0f));
                half = RenderTexture::GetTemporary(w / 2, h / 2, 0, source->format());
                Graphics::Blit(half2, half, separableBlurMaterial);
                RenderTexture::ReleaseTemporary(half2);
            }
        }
        SetFloat(vignetteMaterial, kVignetteIntensity, intensity);
        SetFloat(vignetteMaterial, kVignetteBlur, blur);
        SetTexture(vignetteMaterial, kVignetteTex, half);
        Graphics::Blit(source, color, vignetteMaterial, 0);
    }
    SetFloat(chromAberrationMaterial, kChromaticAberration, chromaticAberration);
    SetFloat(chromAberrationMaterial, kAxialAberration, axialAberration);
    SetVector(chromAberrationMaterial, kBlurDistance, Vector4(-blurDistance, blurDistance, 0.0f, 0.0f));
    // A dependency of 0.25 is sent as 4; values at or below zero are replaced by Epsilon before
    // dividing.
    lastLuminance = 1.0f / std::max(Mathf::Epsilon, luminanceDependency);
    SetFloat(chromAberrationMaterial, kLuminance, lastLuminance);
    RenderTexture* input = prepass ? color : source;
    // Clamped so that samples past the border repeat the edge instead of wrapping to the opposite
    // side. Without the vignette step this changes the source's own wrap mode.
    input->set_wrapMode(TextureWrapMode::Clamp);
    // Passes 1 and 2 are the two aberration modes; pass 0 of the same material made the half-size
    // copy.
    lastPass = mode == AberrationMode::Advanced ? 2 : 1;
    Graphics::Blit(input, destination, chromAberrationMaterial, lastPass);
    if (color != nullptr)
        RenderTexture::ReleaseTemporary(color);
    if (half != nullptr)
        RenderTexture::ReleaseTemporary(half);
}

bool GlobalFog::CheckResources()
{
    CheckSupport(true);
    fogMaterial = CheckShaderAndCreateMaterial(fogShader, fogMaterial);
    if (!isSupported)
        ReportAutoDisable();
    return isSupported;
}

// A hand-made blit: LoadOrtho makes corners from 0 to 1 cover the target, and z carries a row
// number of _FrustumCornersWS. Those numbers must match the corner order in OnRenderImage: 0 top
// left, 1 top right, 2 bottom right, 3 bottom left.
void GlobalFog::CustomGraphicsBlit(RenderTexture* source, RenderTexture* dest, Material* fxMaterial, int32_t passNr)
{
    RenderTexture::set_active(dest);
    SetTexture(fxMaterial, kFogMainTex, source);
    GL::PushMatrix();
    GL::LoadOrtho();
    // Applied after the texture is set, so that the pass sees it, and before the quad begins.
    fxMaterial->SetPass(passNr);
    GL::Begin(GL::QUADS);
    // The depth names the frustum corner the shader takes.
    GL::MultiTexCoord2(0, 0.0f, 0.0f);
    GL::Vertex3(0.0f, 0.0f, 3.0f);
    GL::MultiTexCoord2(0, 1.0f, 0.0f);
    GL::Vertex3(1.0f, 0.0f, 2.0f);
    GL::MultiTexCoord2(0, 1.0f, 1.0f);
    GL::Vertex3(1.0f, 1.0f, 1.0f);
    GL::MultiTexCoord2(0, 0.0f, 1.0f);
    GL::Vertex3(0.0f, 1.0f, 0.0f);
    GL::End();
    GL::PopMatrix();
}

void GlobalFog::OnRenderImage(RenderTexture* source, RenderTexture* destination)
{
    Camera* camera = OwnCamera();
    if (!CheckResources() || !Exists(fogMaterial) || camera == nullptr)
    {
        Graphics::Blit(source, destination);
        return;
    }
    CAMERA_NEAR = camera->nearClipPlane();
    CAMERA_FAR = camera->farClipPlane();
    CAMERA_FOV = camera->fieldOfView();
    CAMERA_ASPECT_RATIO = camera->aspect();
    // Half the vertical angle in radians: 60 degrees gives tan 30, about 0.577. Times a distance,
    // this is half the view's height there, and the aspect turns that into half the width.
    const float t = std::tan(CAMERA_FOV * 0.5f * 0.017453292f);
    Transform* eye = camera->transform();
    const Vector3 toRight = eye->right() * (CAMERA_NEAR * t * CAMERA_ASPECT_RATIO);
    const Vector3 toTop = eye->up() * (CAMERA_NEAR * t);
    const Vector3 c = eye->forward() * CAMERA_NEAR;
    // Offsets from the eye, not world positions; the eye's own position goes separately in
    // _CameraWS.
    const Vector3 corners[4] = {c - toRight + toTop, c + toRight + toTop, c + toRight - toTop, c - toRight - toTop};
    // The four offsets have equal length, so one scale serves all. With near 0.5, far 50, 60
    // degrees and aspect 4/3 the length is about 0.694 and the scale about 69.4, the distance from
    // the eye to a far corner.
    const float scale = corners[0].magnitude() * CAMERA_FAR / CAMERA_NEAR;
    Matrix4x4 frustum = Matrix4x4::identity();
    for (int32_t row = 0; row < 4; ++row)
    {
        const Vector3 corner = corners[row].normalized() * scale;
        frustum(row, 0) = corner.x;
        frustum(row, 1) = corner.y;
        frustum(row, 2) = corner.z;
        frustum(row, 3) = 0.0f;
    }
    fogMaterial->SetMatrix(kFrustumCornersWS.Id(), frustum);
    const Vector3 position = eye->position();
    SetVector(fogMaterial, kCameraWS, Vector4(position.x, position.y, position.z, 0.0f));
    // With startDistance 200 and a scale of 1000 this sends 0.005 and 800, the distance left
    // between the start and the far corner.
    SetVector(fogMaterial, kStartDistance, Vector4(1.0f / startDistance, scale - startDistance, 0.0f, 0.0f));
    // heightScale goes as a reciprocal, 100 as 0.01, so it must not be 0.
    SetVector(fogMaterial, kFogY, Vector4(height, 1.0f / heightScale, 0.0f, 0.0f));
    SetFloat(fogMaterial, kGlobalDensity, globalDensity * 0.01f);
    SetColor(fogMaterial, kFogColor, globalFogColor);
    CustomGraphicsBlit(source, destination, fogMaterial, int32_t(fogMode));
}

namespace
{
// Objects in one source file are initialised from top to bottom, so each enum here is registered
// before the script whose field uses it.
const Trellis::ClassRegistrationOf<GlobalFog::FogMode> s_FogMode(kEffectsAssemblyName, "", "GlobalFog/FogMode", [](auto& c) {
    c.EnumValue("AbsoluteYAndDistance", GlobalFog::FogMode::AbsoluteYAndDistance);
    c.EnumValue("AbsoluteY", GlobalFog::FogMode::AbsoluteY);
    c.EnumValue("Distance", GlobalFog::FogMode::Distance);
    c.EnumValue("RelativeYAndDistance", GlobalFog::FogMode::RelativeYAndDistance);
});
const EffectScript<GlobalFog> s_GlobalFog("GlobalFog", [](auto& c) {
    c.Field("fogMode", &GlobalFog::fogMode);
    c.Field("startDistance", &GlobalFog::startDistance);
    c.Field("globalDensity", &GlobalFog::globalDensity);
    c.Field("heightScale", &GlobalFog::heightScale);
    c.Field("height", &GlobalFog::height);
    c.Field("globalFogColor", &GlobalFog::globalFogColor);
    c.Field("fogShader", &GlobalFog::fogShader);
});
const Trellis::ClassRegistrationOf<Vignetting::AberrationMode> s_AberrationMode(kEffectsAssemblyName, "", "Vignetting/AberrationMode", [](auto& c) {
    c.EnumValue("Simple", Vignetting::AberrationMode::Simple);
    c.EnumValue("Advanced", Vignetting::AberrationMode::Advanced);
});
// lastLuminance and lastPass are results of a draw rather than settings, and are not registered.
const EffectScript<Vignetting> s_Vignetting("Vignetting", [](auto& c) {
    c.Field("mode", &Vignetting::mode);
    c.Field("intensity", &Vignetting::intensity);
    c.Field("chromaticAberration", &Vignetting::chromaticAberration);
    c.Field("axialAberration", &Vignetting::axialAberration);
    c.Field("blur", &Vignetting::blur);
    c.Field("blurSpread", &Vignetting::blurSpread);
    c.Field("luminanceDependency", &Vignetting::luminanceDependency);
    c.Field("blurDistance", &Vignetting::blurDistance);
    c.Field("vignetteShader", &Vignetting::vignetteShader);
    c.Field("separableBlurShader", &Vignetting::separableBlurShader);
    c.Field("chromAberrationShader", &Vignetting::chromAberrationShader);
});
// The enum and one of its values share a name, which is why that value is written with the name
// twice.
const Trellis::ClassRegistrationOf<TiltShiftHdr::TiltShiftMode> s_TiltShiftMode(kEffectsAssemblyName, "", "TiltShiftHdr/TiltShiftMode", [](auto& c) {
    c.EnumValue("TiltShiftMode", TiltShiftHdr::TiltShiftMode::TiltShiftMode);
    c.EnumValue("IrisMode", TiltShiftHdr::TiltShiftMode::IrisMode);
});
const Trellis::ClassRegistrationOf<TiltShiftHdr::TiltShiftQuality> s_TiltShiftQuality(kEffectsAssemblyName, "", "TiltShiftHdr/TiltShiftQuality",
                                                                                       [](auto& c) {
                                                                                           c.EnumValue("Preview", TiltShiftHdr::TiltShiftQuality::Preview);
                                                                                           c.EnumValue("Normal", TiltShiftHdr::TiltShiftQuality::Normal);
                                                                                           c.EnumValue("High", TiltShiftHdr::TiltShiftQuality::High);
                                                                                       });
// passes is rebuilt by each draw that gets its material, so it is not among the fields.
const EffectScript<TiltShiftHdr> s_TiltShiftHdr("TiltShiftHdr", [](auto& c) {
    c.Field("mode", &TiltShiftHdr::mode);
    c.Field("quality", &TiltShiftHdr::quality);
    c.Field("blurArea", &TiltShiftHdr::blurArea);
    c.Field("maxBlurSize", &TiltShiftHdr::maxBlurSize);
    c.Field("downsample", &TiltShiftHdr::downsample);
    c.Field("tiltShiftShader", &TiltShiftHdr::tiltShiftShader);
});
const EffectScript<Fisheye> s_Fisheye("Fisheye", [](auto& c) {
    c.Field("strengthX", &Fisheye::strengthX);
    c.Field("strengthY", &Fisheye::strengthY);
    c.Field("fishEyeShader", &Fisheye::fishEyeShader);
});
const Trellis::ClassRegistrationOf<Blur::BlurType> s_BlurType(kEffectsAssemblyName, "", "Blur/BlurType", [](auto& c) {
    c.EnumValue("StandardGauss", Blur::BlurType::StandardGauss);
    c.EnumValue("SgxGauss", Blur::BlurType::SgxGauss);
});
const EffectScript<Blur> s_Blur("Blur", [](auto& c) {
    c.Field("downsample", &Blur::downsample);
    c.Field("blurSize", &Blur::blurSize);
    c.Field("blurIterations", &Blur::blurIterations);
    c.Field("blurType", &Blur::blurType);
    c.Field("blurShader", &Blur::blurShader);
});
} // namespace
