/*
 * Blurs the camera's picture by each pixel's distance from a focal plane. Each frame OnRenderImage
 * checks the resources, corrects the settings, works out the focal distance as a fraction of the
 * view depth, and has WriteCoc draw the blur amounts back into the source picture. The disc blur
 * then runs either once at full size or at half size with a final pass that joins it to the sharp
 * picture. The passes share one material, so a texture or offset set for one stays in force until
 * it is replaced. Materials and compute buffers are made on demand and dropped in OnDisable.
 */
#include "effects/DepthOfFieldScatter.h"

#include <algorithm>

#include "scripting-api/Object/GameObject.h"
#include "scripting-api/Rendering/Camera.h"
#include "scripting-api/Rendering/GraphicsScriptClasses.h"
#include "scripting-api/Transform/Transform.h"

using namespace VelkoEngine;
using namespace Effects;

namespace
{
const EffectProperty kCurveParams("_CurveParams");
const EffectProperty kOffsets("_Offsets");
const EffectProperty kFgOverlap("_FgOverlap");
const EffectProperty kLowRez("_LowRez");
} // namespace

// OnRenderImage calls this at the start of each frame, and false makes it copy the picture
// unchanged. The compute path's material and buffers are asked for only when both the device and
// blurType call for them.
bool DepthOfFieldScatter::CheckResources()
{
    CheckSupport(true);
    dofHdrMaterial = CheckShaderAndCreateMaterial(dofHdrShader, dofHdrMaterial);
    if (supportDX11 && blurType == BlurType::DX11)
    {
        dx11bokehMaterial = CheckShaderAndCreateMaterial(dx11BokehShader, dx11bokehMaterial);
        CreateComputeResources();
    }
    if (!isSupported)
        ReportAutoDisable();
    return isSupported;
}

// The blur amounts are worked out from scene depth, so the camera is asked to provide it. Without
// a camera there is nothing to ask.
void DepthOfFieldScatter::OnEnable()
{
    if (Camera* camera = OwnCamera())
        AddDepthFlag(*camera);
}

void DepthOfFieldScatter::OnDisable()
{
    ReleaseComputeResources();
    if (Exists(dofHdrMaterial))
        Object::DestroyImmediate(dofHdrMaterial);
    // Cleared after the destroy, so that the next CheckResources passes null and not a dead
    // material.
    dofHdrMaterial = nullptr;
    if (Exists(dx11bokehMaterial))
        Object::DestroyImmediate(dx11bokehMaterial);
    dx11bokehMaterial = nullptr;
}

// Each pointer is nulled after its release. That lets a second call pass through, and it is the
// sign by which CreateComputeResources knows to make the buffer again.
void DepthOfFieldScatter::ReleaseComputeResources()
{
    if (cbDrawArgs != nullptr)
        cbDrawArgs->Release();
    cbDrawArgs = nullptr;
    if (cbPoints != nullptr)
        cbPoints->Release();
    cbPoints = nullptr;
}

void DepthOfFieldScatter::CreateComputeResources()
{
    if (cbDrawArgs == nullptr)
    {
        // One element of 16 bytes holds the four 32-bit arguments of an indirect draw: vertex
        // count, instance count, first vertex, first instance. It starts with no vertices and one
        // instance.
        cbDrawArgs = ComputeBuffer::New(1, 16, ComputeBufferType::DrawIndirect);
        auto* args = static_cast<Trellis::ScriptArrayOf<int32_t>*>(Trellis::NewArray(Trellis::ClassOf<int32_t>(), 4));
        const int32_t values[4] = {0, 1, 0, 0};
        std::copy(values, values + 4, args->Data());
        cbDrawArgs->SetData(args);
    }
    if (cbPoints == nullptr)
        cbPoints = ComputeBuffer::New(90000, 28, ComputeBufferType::Append);
}

// Turns a distance in world units into a fraction of the range between the clip planes. With near
// 1, far 101 and a distance of 11, the point lies 10 ahead of the eye and the result is 10 / 100 =
// 0.1. Without a camera it is 0.
float DepthOfFieldScatter::FocalDistance01(float worldDist)
{
    Camera* camera = OwnCamera();
    if (camera == nullptr)
        return 0.0f;
    Transform* eye = camera->get_transform();
    const Vector3 point = eye->position() + eye->forward() * (worldDist - camera->nearClipPlane());
    return camera->WorldToViewportPoint(point).z / (camera->farClipPlane() - camera->nearClipPlane());
}

void DepthOfFieldScatter::newTarget(GameObject* other)
{
    // Passing null or a destroyed object clears the target, and focalLength decides the focus
    // again.
    focalTransform = Exists(other) ? other->get_transform() : nullptr;
}

// Draws the blur amounts into fromTo itself. With nearBlur and fgDilate set, a half-size copy is
// first blurred along y and then along x, so that a near object's blur can reach past its outline.
// internalBlurWidth and the curve parameters must be set before the call.
void DepthOfFieldScatter::WriteCoc(RenderTexture* fromTo, bool fgDilate)
{
    Material* m = dofHdrMaterial;
    // The material may still hold the overlap texture of an earlier call, whose temporary has gone
    // back to the pool.
    SetTexture(m, kFgOverlap, nullptr);
    if (nearBlur && fgDilate)
    {
        const int32_t w = fromTo->width() / 2;
        const int32_t h = fromTo->height() / 2;
        const RenderTextureFormat format = fromTo->format();
        RenderTexture* a = Temporary(w, h, format);
        Graphics::Blit(fromTo, a, m, 4);
        // The reach of the spread follows the blur width: a width of 4 and an overlap of 1.5 give
        // offsets of 6.
        const float d = internalBlurWidth * foregroundOverlap;
        SetVector(m, kOffsets, Vector4(0.0f, d, 0.0f, d));
        RenderTexture* b = Temporary(w, h, format);
        Graphics::Blit(a, b, m, 2);
        // Each temporary is returned as soon as the pass that reads it is drawn, so at most two
        // are held at a time.
        RenderTexture::ReleaseTemporary(a);
        SetVector(m, kOffsets, Vector4(d, 0.0f, 0.0f, d));
        RenderTexture* c = Temporary(w, h, format);
        Graphics::Blit(b, c, m, 2);
        RenderTexture::ReleaseTemporary(b);
        SetTexture(m, kFgOverlap, c);
        // The target keeps its picture while being drawn over, so the restore of its content is
        // announced as intended.
        fromTo->MarkRestoreExpected();
        Graphics::Blit(fromTo, fromTo, m, 13);
        RenderTexture::ReleaseTemporary(c);
    }
    else
        Graphics::Blit(fromTo, fromTo, m, 0);
}

void DepthOfFieldScatter::OnRenderImage(RenderTexture* source, RenderTexture* destination)
{
    // Without support or a material the picture must still reach the destination, or the camera's
    // output would be lost.
    if (!CheckResources() || !Exists(dofHdrMaterial))
    {
        Graphics::Blit(source, destination);
        return;
    }
    Material* m = dofHdrMaterial;
    // The corrected values are written back to the public fields, so scripts read the limited ones
    // from here on.
    if (aperture < 0.0f)
        aperture = 0.0f;
    if (maxBlurSize < 0.1f)
        maxBlurSize = 0.1f;
    focalSize = std::clamp(focalSize, 0.0f, 2.0f);
    internalBlurWidth = std::max(maxBlurSize, 0.0f);
    Camera* camera = OwnCamera();
    // The target's depth is measured anew each frame, so the focus follows a moving object. A
    // destroyed target falls back to focalLength.
    if (Exists(focalTransform) && camera != nullptr)
        focalDistance01 = camera->WorldToViewportPoint(focalTransform->position()).z / camera->farClipPlane();
    else
        focalDistance01 = FocalDistance01(focalLength);
    SetVector(m, kCurveParams, Vector4(1.0f, focalSize, aperture / 10.0f, focalDistance01));
    // The focus view returns before the temporaries are taken, so it has nothing to release.
    if (visualizeFocus)
    {
        WriteCoc(source, true);
        Graphics::Blit(source, destination, m, 16);
        return;
    }
    // The bokeh sprites append to a buffer while drawing (random-write
    // targets), which this device layer does not offer yet: every frame
    // takes the disc blur.
    source->set_filterMode(FilterMode::Bilinear);
    // Doubled before WriteCoc, because the foreground spread is derived from it as well: a
    // maxBlurSize of 2 gives a width of 4.
    if (highResolution)
        internalBlurWidth *= 2.0f;
    WriteCoc(source, true);
    const int32_t w = source->width() >> 1;
    const int32_t h = source->height() >> 1;
    const RenderTextureFormat format = source->format();
    RenderTexture* l1 = Temporary(w, h, format);
    RenderTexture* l2 = Temporary(w, h, format);
    // Medium and High share pass 17 here. At half size they part only in the final pass, where
    // High takes 18 and the others 12.
    const int32_t blurPass = blurSampleCount == BlurSampleCount::Low ? 11 : 17;
    if (highResolution)
    {
        SetVector(m, kOffsets, Vector4(0.0f, internalBlurWidth, 0.025f, internalBlurWidth));
        Graphics::Blit(source, destination, m, blurPass);
    }
    else
    {
        SetVector(m, kOffsets, Vector4(0.0f, internalBlurWidth, 0.1f, internalBlurWidth));
        // The source is first reduced into l1, then blurred into l2. A pass cannot read the target
        // it writes here, hence the pair.
        Graphics::Blit(source, l1, m, 6);
        Graphics::Blit(l1, l2, m, blurPass);
        SetTexture(m, kLowRez, l2);
        // WriteCoc may have left its overlap texture on the material after releasing it, so it is
        // unset before the final pass.
        SetTexture(m, kFgOverlap, nullptr);
        // Scales the width from half-size to full-size pixels: 1920 / 960 * 2 = 4. The casts keep
        // the fraction for odd widths, where 1919 / 959 is slightly over 2.
        const float spread = static_cast<float>(source->width()) / static_cast<float>(l2->width()) * internalBlurWidth;
        SetVector(m, kOffsets, Vector4(spread, spread, spread, spread));
        Graphics::Blit(source, destination, m, blurSampleCount == BlurSampleCount::High ? 18 : 12);
    }
    RenderTexture::ReleaseTemporary(l1);
    RenderTexture::ReleaseTemporary(l2);
}

namespace
{
// The registrations are static objects, so they are constructed before any code looks the classes
// up by name. The slash marks an enum nested in its class.
const Trellis::ClassRegistrationOf<DepthOfFieldScatter::BlurType> s_DepthOfFieldBlurType(kEffectsAssemblyName, "", "DepthOfFieldScatter/BlurType", [](auto& c) {
    c.EnumValue("DiscBlur", DepthOfFieldScatter::BlurType::DiscBlur);
    c.EnumValue("DX11", DepthOfFieldScatter::BlurType::DX11);
});
const Trellis::ClassRegistrationOf<DepthOfFieldScatter::BlurSampleCount> s_DepthOfFieldBlurSampleCount(kEffectsAssemblyName, "", "DepthOfFieldScatter/BlurSampleCount", [](auto& c) {
    c.EnumValue("Low", DepthOfFieldScatter::BlurSampleCount::Low);
    c.EnumValue("Medium", DepthOfFieldScatter::BlurSampleCount::Medium);
    c.EnumValue("High", DepthOfFieldScatter::BlurSampleCount::High);
});
} // namespace

namespace
{
// Scripts see these string names, so renaming a C++ member does not change them. Working state
// such as internalBlurWidth and focalDistance01 is left out.
const EffectScript<DepthOfFieldScatter> s_DepthOfFieldScatter("DepthOfFieldScatter", [](auto& c) {
    c.Field("visualizeFocus", &DepthOfFieldScatter::visualizeFocus);
    c.Field("focalLength", &DepthOfFieldScatter::focalLength);
    c.Field("focalSize", &DepthOfFieldScatter::focalSize);
    c.Field("aperture", &DepthOfFieldScatter::aperture);
    c.Field("focalTransform", &DepthOfFieldScatter::focalTransform);
    c.Field("maxBlurSize", &DepthOfFieldScatter::maxBlurSize);
    c.Field("highResolution", &DepthOfFieldScatter::highResolution);
    c.Field("blurType", &DepthOfFieldScatter::blurType);
    c.Field("blurSampleCount", &DepthOfFieldScatter::blurSampleCount);
    c.Field("nearBlur", &DepthOfFieldScatter::nearBlur);
    c.Field("foregroundOverlap", &DepthOfFieldScatter::foregroundOverlap);
    c.Field("dofHdrShader", &DepthOfFieldScatter::dofHdrShader);
    c.Field("dx11BokehShader", &DepthOfFieldScatter::dx11BokehShader);
    c.Field("dx11BokehThreshhold", &DepthOfFieldScatter::dx11BokehThreshhold);
    c.Field("dx11SpawnHeuristic", &DepthOfFieldScatter::dx11SpawnHeuristic);
    c.Field("dx11BokehTexture", &DepthOfFieldScatter::dx11BokehTexture);
    c.Field("dx11BokehScale", &DepthOfFieldScatter::dx11BokehScale);
    c.Field("dx11BokehIntensity", &DepthOfFieldScatter::dx11BokehIntensity);
    c.template Method<&DepthOfFieldScatter::newTarget>("newTarget");
});
} // namespace
