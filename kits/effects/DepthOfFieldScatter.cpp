/*
 * Applies a depth-of-field blur to the camera image, either as a disc blur or, with the DX11 type,
 * as sprites drawn at points gathered on the GPU. On each call OnRenderImage checks resources,
 * clamps the settings, works out the focus distance and hands the curve to the material; WriteCoc
 * then processes the source in place before any blur reads it. The DX11 paths append points to a
 * buffer while copying the image, blur that copy, then draw the buffer's points over it. Material
 * properties and internalBlurWidth are state shared by these steps, so the order of the setters
 * and blits matters.
 */
#include "kits/effects/DepthOfFieldScatter.h"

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
// Rewritten between blits that use the same pass, since the material keeps the last value: the
// blur direction comes from here, vertical with the width in y, horizontal with it in x.
const EffectProperty kOffsets("_Offsets");
const EffectProperty kFgOverlap("_FgOverlap");
const EffectProperty kLowRez("_LowRez");
const EffectProperty kBlurredColor("_BlurredColor");
const EffectProperty kSpawnHeuristic("_SpawnHeuristic");
const EffectProperty kBokehParams("_BokehParams");
const EffectProperty kFgCocMask("_FgCocMask");
const EffectProperty kBokehMainTex("_MainTex");
const EffectProperty kScreen("_Screen");
} // namespace

// Runs on every rendered frame, so switching blurType at runtime creates the DX11 material and
// buffers on the next frame. Without DX11 support that step is skipped, and rendering uses the
// disc blur as long as no bokeh material exists.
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
    dofHdrMaterial = nullptr;
    if (Exists(dx11bokehMaterial))
        Object::DestroyImmediate(dx11bokehMaterial);
    dx11bokehMaterial = nullptr;
}

// Clearing the pointers makes a second call harmless and lets CreateComputeResources, which tests
// for null, build new buffers after the effect is enabled again.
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
        // count, instance count, first vertex, first instance. The count starts at 0 and is filled
        // in by DrawBokehSprites; the instance count must stay 1 or nothing is drawn.
        cbDrawArgs = ComputeBuffer::New(1, 16, ComputeBufferType::DrawIndirect);
        auto* args = static_cast<Trellis::ScriptArrayOf<int32_t>*>(Trellis::NewArray(Trellis::ClassOf<int32_t>(), 4));
        const int32_t values[4] = {0, 1, 0, 0};
        std::copy(values, values + 4, args->Data());
        cbDrawArgs->SetData(args);
    }
    // Room for 90000 points of 28 bytes, 2,520,000 bytes in all. The stride has to match the point
    // structure in the bokeh shader.
    if (cbPoints == nullptr)
        cbPoints = ComputeBuffer::New(90000, 28, ComputeBufferType::Append);
}

// Turns a distance from the camera into a fraction of the clip range: the near plane gives 0, the
// far plane 1. The viewport z of the built point is its distance along the view direction,
// worldDist minus near. With near 0.3, far 1000.3 and worldDist 10.3 this is 10 / 1000 = 0.01.
// Without a camera the result is 0.
float DepthOfFieldScatter::FocalDistance01(float worldDist)
{
    Camera* camera = OwnCamera();
    if (camera == nullptr)
        return 0.0f;
    Transform* eye = camera->transform();
    const Vector3 point = eye->position() + eye->forward() * (worldDist - camera->nearClipPlane());
    return camera->WorldToViewportPoint(point).z / (camera->farClipPlane() - camera->nearClipPlane());
}

// Null or a destroyed object clears the target, and focus goes back to focalLength on the next
// frame.
void DepthOfFieldScatter::newTarget(GameObject* other)
{
    focalTransform = Exists(other) ? other->transform() : nullptr;
}

// Overwrites fromTo with its own processed contents. With fgDilate and nearBlur set, a half-size
// foreground copy is first blurred vertically, then horizontally, and fed into the in-place pass
// as _FgOverlap. The bokeh paths pass false because they blur the foreground themselves.
void DepthOfFieldScatter::WriteCoc(RenderTexture* fromTo, bool fgDilate)
{
    Material* m = dofHdrMaterial;
    // The material outlives the frame, so a texture bound by an earlier call would otherwise still
    // be seen by the passes below.
    SetTexture(m, kFgOverlap, nullptr);
    if (nearBlur && fgDilate)
    {
        const int32_t w = fromTo->width() / 2;
        const int32_t h = fromTo->height() / 2;
        const RenderTextureFormat format = fromTo->format();
        RenderTexture* a = Temporary(w, h, format);
        Graphics::Blit(fromTo, a, m, 4);
        const float d = internalBlurWidth * foregroundOverlap;
        SetVector(m, kOffsets, Vector4(0.0f, d, 0.0f, d));
        RenderTexture* b = Temporary(w, h, format);
        Graphics::Blit(a, b, m, 2);
        RenderTexture::ReleaseTemporary(a);
        SetVector(m, kOffsets, Vector4(d, 0.0f, 0.0f, d));
        RenderTexture* c = Temporary(w, h, format);
        Graphics::Blit(b, c, m, 2);
        RenderTexture::ReleaseTemporary(b);
        SetTexture(m, kFgOverlap, c);
        // The blit below draws into a target that already holds the image, and those contents are
        // to be kept, not discarded.
        fromTo->MarkRestoreExpected();
        Graphics::Blit(fromTo, fromTo, m, 13);
        RenderTexture::ReleaseTemporary(c);
    }
    else
        Graphics::Blit(fromTo, fromTo, m, 0);
}

void DepthOfFieldScatter::OnRenderImage(RenderTexture* source, RenderTexture* destination)
{
    if (!CheckResources() || !Exists(dofHdrMaterial))
    {
        Graphics::Blit(source, destination);
        return;
    }
    Material* m = dofHdrMaterial;
    // The limits are written back to the public fields, so a script reading them after a frame
    // sees the clamped values.
    if (aperture < 0.0f)
        aperture = 0.0f;
    if (maxBlurSize < 0.1f)
        maxBlurSize = 0.1f;
    focalSize = std::clamp(focalSize, 0.0f, 2.0f);
    // Starting again from maxBlurSize every frame keeps the doubling for high resolution from
    // piling up.
    internalBlurWidth = std::max(maxBlurSize, 0.0f);
    Camera* camera = OwnCamera();
    // A live target overrides focalLength. Here the depth is divided by the far plane alone: a
    // target 10 units ahead with far at 1000 gives 0.01.
    if (Exists(focalTransform) && camera != nullptr)
        focalDistance01 = camera->WorldToViewportPoint(focalTransform->position()).z / camera->farClipPlane();
    else
        focalDistance01 = FocalDistance01(focalLength);
    // Must be set before the first WriteCoc, whichever path follows.
    SetVector(m, kCurveParams, Vector4(1.0f, focalSize, aperture / 10.0f, focalDistance01));
    if (visualizeFocus)
    {
        WriteCoc(source, true);
        Graphics::Blit(source, destination, m, 16);
        return;
    }
    if (blurType == BlurType::DX11 && Exists(dx11bokehMaterial))
    {
        if (highResolution)
            BokehFullResolution(source, destination);
        else
            BokehHalfResolution(source, destination);
        return;
    }
    source->set_filterMode(FilterMode::Bilinear);
    // Done before WriteCoc, so the foreground dilation in there is widened as well.
    if (highResolution)
        internalBlurWidth *= 2.0f;
    WriteCoc(source, true);
    const int32_t w = source->width() >> 1;
    const int32_t h = source->height() >> 1;
    const RenderTextureFormat format = source->format();
    RenderTexture* l1 = Temporary(w, h, format);
    RenderTexture* l2 = Temporary(w, h, format);
    // Medium and High share pass 17; they part only in the final composite of the half-size
    // branch, where High takes pass 18.
    const int32_t blurPass = blurSampleCount == BlurSampleCount::Low ? 11 : 17;
    if (highResolution)
    {
        SetVector(m, kOffsets, Vector4(0.0f, internalBlurWidth, 0.025f, internalBlurWidth));
        Graphics::Blit(source, destination, m, blurPass);
    }
    else
    {
        SetVector(m, kOffsets, Vector4(0.0f, internalBlurWidth, 0.1f, internalBlurWidth));
        Graphics::Blit(source, l1, m, 6);
        Graphics::Blit(l1, l2, m, blurPass);
        SetTexture(m, kLowRez, l2);
        // WriteCoc may have left its dilated foreground bound here, and that temporary has already
        // been released.
        SetTexture(m, kFgOverlap, nullptr);
        // Converts the blur width from half-size texels to source texels: 1920 / 960 * 2 = 4.
        // Taking the real widths also covers odd sizes, where the ratio is slightly above 2.
        const float spread = static_cast<float>(source->width()) / static_cast<float>(l2->width()) * internalBlurWidth;
        SetVector(m, kOffsets, Vector4(spread, spread, spread, spread));
        Graphics::Blit(source, destination, m, blurSampleCount == BlurSampleCount::High ? 18 : 12);
    }
    RenderTexture::ReleaseTemporary(l1);
    RenderTexture::ReleaseTemporary(l2);
}

// Has to run before AppendBokehPoints, whose pass uses this material. The threshold is clamped
// only for the shader, leaving the field as set. A null mask unbinds the one from an earlier
// frame.
void DepthOfFieldScatter::SetBokehParams(RenderTexture* blurredColor, RenderTexture* fgCocMask)
{
    Material* b = dx11bokehMaterial;
    SetTexture(b, kBlurredColor, blurredColor);
    SetFloat(b, kSpawnHeuristic, dx11SpawnHeuristic);
    SetVector(b, kBokehParams, Vector4(dx11BokehScale, dx11BokehIntensity, std::clamp(dx11BokehThreshhold, 0.005f, 4.0f), internalBlurWidth));
    SetTexture(b, kFgCocMask, fgCocMask);
}

void DepthOfFieldScatter::AppendBokehPoints(RenderTexture* from, RenderTexture* to)
{
    // Slot 1, because in Direct3D 11 writable buffers share their slots with render targets and
    // the blit's colour target takes slot 0. The blit then both writes the image and appends
    // points.
    Graphics::SetRandomWriteTarget(1, cbPoints);
    Graphics::Blit(from, to, dx11bokehMaterial, 0);
    // The buffer must be unbound for writing before DrawBokehSprites can bind it for reading.
    Graphics::ClearRandomWriteTargets();
}

void DepthOfFieldScatter::DrawBokehSprites(RenderTexture* target, int32_t pass)
{
    Graphics::SetRenderTarget(target);
    // Writes the number of appended points over the first argument, at byte offset 0: 1200 points
    // turn {0, 1, 0, 0} into {1200, 1, 0, 0}. The count stays on the GPU, so the CPU never waits
    // for it.
    ComputeBuffer::CopyCount(cbPoints, cbDrawArgs, 0);
    Material* b = dx11bokehMaterial;
    b->SetBuffer(Text("pointBuffer"), cbPoints);
    SetTexture(b, kBokehMainTex, dx11BokehTexture);
    SetVector(b, kScreen, Vector4(1.0f / float(target->width()), 1.0f / float(target->height()), internalBlurWidth, 0.0f));
    // Comes after the property setters, since the draw uses the material state as applied here.
    b->SetPass(pass);
    Graphics::DrawProceduralIndirect(MeshTopology::Points, cbDrawArgs, 0);
}

// Works on full-size d and s, with half-size t1 and t2 for the blurred colour and the foreground.
// The source serves as a scratch target towards the end, so its image is lost to the caller.
void DepthOfFieldScatter::BokehFullResolution(RenderTexture* source, RenderTexture* destination)
{
    Material* m = dofHdrMaterial;
    if (internalBlurWidth < 0.1f)
        internalBlurWidth = 0.1f;
    const float f = internalBlurWidth * foregroundOverlap;
    const int32_t width = source->width(), height = source->height();
    const RenderTextureFormat format = source->format();
    RenderTexture* d = Temporary(width, height, format);
    RenderTexture* s = Temporary(width, height, format);
    WriteCoc(source, false);
    RenderTexture* t1 = Temporary(width >> 1, height >> 1, format);
    RenderTexture* t2 = Temporary(width >> 1, height >> 1, format);
    Graphics::Blit(source, t1, m, 15);
    SetVector(m, kOffsets, Vector4(0.0f, 1.5f, 0.0f, 1.5f));
    Graphics::Blit(t1, t2, m, 19);
    SetVector(m, kOffsets, Vector4(1.5f, 0.0f, 0.0f, 1.5f));
    Graphics::Blit(t2, t1, m, 19);
    if (nearBlur)
        Graphics::Blit(source, t2, m, 4);
    SetBokehParams(t1, nearBlur ? t2 : nullptr);
    AppendBokehPoints(source, d);
    if (nearBlur)
    {
        SetVector(m, kOffsets, Vector4(0.0f, f, 0.0f, f));
        // t1 is free as scratch space from here on: its blurred colour was needed only while the
        // points were appended.
        Graphics::Blit(t2, t1, m, 2);
        SetVector(m, kOffsets, Vector4(f, 0.0f, 0.0f, f));
        Graphics::Blit(t1, t2, m, 2);
        Graphics::Blit(t2, d, m, 3);
    }
    Graphics::Blit(d, s, m, 20);
    SetVector(m, kOffsets, Vector4(internalBlurWidth, 0.0f, 0.0f, internalBlurWidth));
    // Overwrites the source. Any step that reads the original image has to come before this line.
    Graphics::Blit(d, source, m, 5);
    SetVector(m, kOffsets, Vector4(0.0f, internalBlurWidth, 0.0f, internalBlurWidth));
    Graphics::Blit(source, s, m, 21);
    DrawBokehSprites(s, 2);
    Graphics::Blit(s, destination);
    for (RenderTexture* texture : {s, t1, t2, d})
        RenderTexture::ReleaseTemporary(texture);
}

// Blurs and draws sprites at half size, then composites over the full-size source, which therefore
// must not be reused as scratch after WriteCoc. For a 1920 wide source l1, l2 and fg are 960 wide,
// b1 and b2 480.
void DepthOfFieldScatter::BokehHalfResolution(RenderTexture* source, RenderTexture* destination)
{
    Material* m = dofHdrMaterial;
    const int32_t width = source->width(), height = source->height();
    const RenderTextureFormat format = source->format();
    RenderTexture* l1 = Temporary(width >> 1, height >> 1, format);
    RenderTexture* l2 = Temporary(width >> 1, height >> 1, format);
    const float f = internalBlurWidth * foregroundOverlap;
    WriteCoc(source, false);
    source->set_filterMode(FilterMode::Bilinear);
    Graphics::Blit(source, l1, m, 6);
    RenderTexture* b1 = Temporary(l1->width() >> 1, l1->height() >> 1, format);
    RenderTexture* b2 = Temporary(l1->width() >> 1, l1->height() >> 1, format);
    Graphics::Blit(l1, b1, m, 15);
    SetVector(m, kOffsets, Vector4(0.0f, 1.5f, 0.0f, 1.5f));
    Graphics::Blit(b1, b2, m, 19);
    SetVector(m, kOffsets, Vector4(1.5f, 0.0f, 0.0f, 1.5f));
    Graphics::Blit(b2, b1, m, 19);
    RenderTexture* fg = nullptr;
    if (nearBlur)
    {
        fg = Temporary(width >> 1, height >> 1, format);
        Graphics::Blit(source, fg, m, 4);
    }
    SetBokehParams(b1, fg);
    AppendBokehPoints(l1, l2);
    // Only the append pass reads the blurred colour, so both can go back to the pool before the
    // remaining blurs.
    RenderTexture::ReleaseTemporary(b1);
    RenderTexture::ReleaseTemporary(b2);
    if (nearBlur)
    {
        SetVector(m, kOffsets, Vector4(0.0f, f, 0.0f, f));
        // l1 can be overwritten because its image has already been copied to l2. fg needs a
        // texture of its own, as the final composite still reads it.
        Graphics::Blit(fg, l1, m, 2);
        SetVector(m, kOffsets, Vector4(f, 0.0f, 0.0f, f));
        Graphics::Blit(l1, fg, m, 2);
        Graphics::Blit(fg, l2, m, 3);
    }
    SetVector(m, kOffsets, Vector4(internalBlurWidth, 0.0f, 0.0f, internalBlurWidth));
    Graphics::Blit(l2, l1, m, 5);
    SetVector(m, kOffsets, Vector4(0.0f, internalBlurWidth, 0.0f, internalBlurWidth));
    Graphics::Blit(l1, l2, m, 5);
    DrawBokehSprites(l2, 1);
    SetTexture(m, kLowRez, l2);
    // With nearBlur off fg is null, which also clears any foreground left from a frame that had it
    // on.
    SetTexture(m, kFgOverlap, fg);
    const float spread = float(width) / float(l2->width()) * internalBlurWidth;
    SetVector(m, kOffsets, Vector4(spread, spread, spread, spread));
    Graphics::Blit(source, destination, m, 9);
    if (fg != nullptr)
        RenderTexture::ReleaseTemporary(fg);
    RenderTexture::ReleaseTemporary(l1);
    RenderTexture::ReleaseTemporary(l2);
}

namespace
{
// The slash marks a type nested in the script class. The strings are the names under which the
// values are registered, independent of the C++ identifiers.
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
// Only settings are registered; derived values such as internalBlurWidth and focalDistance01, and
// the materials and buffers, are left out because they are rebuilt at run time. Renaming a string
// changes the name scripts see, even if the member stays the same.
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
