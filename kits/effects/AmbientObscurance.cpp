/*
 * Draws ambient obscurance as a chain of blits with one material. CheckResources has to run first
 * in a frame, since it makes that material; if it fails, the source is copied through unchanged.
 * Otherwise the raw obscurance goes into a temporary buffer, is enlarged if it was made smaller,
 * is blurred along x and y, and is finally combined with the source. One temporary texture is
 * handed from step to step, and each is released once the next step has read it.
 */
#include "kits/effects/AmbientObscurance.h"

#include <algorithm>

#include "scripting-api/Rendering/Camera.h"
#include "scripting-api/Rendering/GraphicsScriptClasses.h"

using namespace VelkoEngine;
using namespace Effects;

namespace
{
const EffectProperty kAOProjInfo("_ProjInfo");
const EffectProperty kAOProjectionInv("_ProjectionInv");
const EffectProperty kAORand("_Rand");
const EffectProperty kAORadius("_Radius");
const EffectProperty kAORadius2("_Radius2");
const EffectProperty kAOIntensity("_Intensity");
const EffectProperty kAOBlurFilterDistance("_BlurFilterDistance");
const EffectProperty kAOAxis("_Axis");
const EffectProperty kAOTex("_AOTex");
} // namespace

bool AmbientObscurance::CheckResources()
{
    CheckSupport(true);
    aoMaterial = CheckShaderAndCreateMaterial(aoShader, aoMaterial);
    return Checked(*this);
}

void AmbientObscurance::OnDisable()
{
    // The material was made at run time by CheckResources, so it is destroyed here. The null lets
    // the next CheckResources start afresh.
    if (Exists(aoMaterial))
        Object::DestroyImmediate(aoMaterial);
    aoMaterial = nullptr;
}

void AmbientObscurance::OnRenderImage(RenderTexture* source, RenderTexture* destination)
{
    Camera* camera = OwnCamera();
    // The order matters: CheckResources creates the material that the second test looks at.
    if (!CheckResources() || !Exists(aoMaterial) || camera == nullptr)
    {
        Graphics::Blit(source, destination);
        return;
    }
    passes.clear();
    const Matrix4x4 p = camera->projectionMatrix();
    // With a width of 1000, p[0] = 1 and p[2] = 0, x is -0.002 and z is 1: a pixel column times x
    // plus z runs from 1 at column 0 to -1 at column 1000. y and w do the same for rows.
    lastProjInfo = Vector4(-2.0f / (float(Screen::width()) * p[0]), -2.0f / (float(Screen::height()) * p[5]), (1.0f - p[2]) / p[0],
                           (1.0f + p[6]) / p[5]);
    SetVector(aoMaterial, kAOProjInfo, lastProjInfo);
    aoMaterial->SetMatrix(kAOProjectionInv.Id(), p.inverse());
    SetTexture(aoMaterial, kAORand, rand);
    SetFloat(aoMaterial, kAORadius, radius);
    SetFloat(aoMaterial, kAORadius2, radius * radius);
    SetFloat(aoMaterial, kAOIntensity, intensity);
    SetFloat(aoMaterial, kAOBlurFilterDistance, blurFilterDistance);

    const int32_t w = source->width(), h = source->height();
    // The destination is null when it is the screen.
    const auto pass = [&](Texture* from, RenderTexture* to, int32_t number) {
        passes.emplace_back(number, to != nullptr ? to->width() : w);
        Graphics::Blit(from, to, aoMaterial, number);
    };
    const int32_t shift = DownsampleShift(downsample, w, h);
    // A width of 1920 with a shift of 1 gives a buffer 960 wide; a shift of 0 keeps the full size.
    RenderTexture* tmp = RenderTexture::GetTemporary(w >> shift, h >> shift);
    pass(source, tmp, 0);
    if (shift > 0)
    {
        // Brings the small buffer back to full size, because the blur below works on w by h
        // textures.
        RenderTexture* tmp2 = RenderTexture::GetTemporary(w, h);
        pass(tmp, tmp2, 4);
        RenderTexture::ReleaseTemporary(tmp);
        tmp = tmp2;
    }
    // Each round runs pass 1 twice, and only the axis set beforehand tells the two apart. With
    // zero iterations the unblurred buffer goes straight to the last pass.
    for (int32_t i = 0; i < blurIterations; ++i)
    {
        SetVector(aoMaterial, kAOAxis, Vector4(1.0f, 0.0f, 0.0f, 0.0f));
        RenderTexture* tmp2 = RenderTexture::GetTemporary(w, h);
        pass(tmp, tmp2, 1);
        RenderTexture::ReleaseTemporary(tmp);
        SetVector(aoMaterial, kAOAxis, Vector4(0.0f, 1.0f, 0.0f, 0.0f));
        tmp = RenderTexture::GetTemporary(w, h);
        pass(tmp2, tmp, 1);
        RenderTexture::ReleaseTemporary(tmp2);
    }
    SetTexture(aoMaterial, kAOTex, tmp);
    pass(source, destination, 2);
    // Released after the last pass, which still reads it through _AOTex.
    RenderTexture::ReleaseTemporary(tmp);
}

namespace
{
const EffectScript<AmbientObscurance> s_AmbientObscurance("AmbientObscurance", [](auto& c) {
    c.Field("intensity", &AmbientObscurance::intensity);
    c.Field("radius", &AmbientObscurance::radius);
    c.Field("blurIterations", &AmbientObscurance::blurIterations);
    c.Field("blurFilterDistance", &AmbientObscurance::blurFilterDistance);
    c.Field("downsample", &AmbientObscurance::downsample);
    c.Field("rand", &AmbientObscurance::rand);
    c.Field("aoShader", &AmbientObscurance::aoShader);
});
} // namespace
