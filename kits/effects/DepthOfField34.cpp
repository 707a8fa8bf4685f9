/*
 * Blurs what lies outside the focal range and can add bokeh splats on bright spots. OnRenderImage
 * normalises the focus settings, writes blur amounts into the source's alpha, builds medium and
 * low resolution blurred copies and composites the background, then repeats the blur for the
 * foreground if wanted. AllocateTextures and ReleaseTextures bracket that work, and the blur
 * helpers rely on the aspect and base size that OnRenderImage stores first. AddBokeh draws grids
 * of tiny meshes from Quads, whose static cache is shared by all instances of the effect;
 * Triangles offers the same with one triangle per cell.
 */
#include "kits/effects/DepthOfField34.h"

#include <algorithm>
#include <cmath>

#include "scripting-api/Math/Mathf.h"
#include "scripting-api/Rendering/Camera.h"
#include "scripting-api/Rendering/GraphicsScriptClasses.h"
#include "scripting-api/Transform/Transform.h"

using namespace VelkoEngine;
using namespace Effects;

namespace
{
const EffectProperty kDof34ForegroundBlurExtrude("_ForegroundBlurExtrude");
const EffectProperty kDof34CurveParams("_CurveParams");
const EffectProperty kDof34InvRenderTargetSize("_InvRenderTargetSize");
const EffectProperty kDof34Threshhold("_Threshhold");
const EffectProperty kDof34TapLow("_TapLow");
const EffectProperty kDof34TapMedium("_TapMedium");
const EffectProperty kDof34TapHigh("_TapHigh");
const EffectProperty kDof34TapLowBackground("_TapLowBackground");
const EffectProperty kDof34TapLowForeground("_TapLowForeground");
const EffectProperty kDof34Offsets("offsets");
const EffectProperty kDof34Source("_Source");
const EffectProperty kDof34MainTex("_MainTex");
const EffectProperty kDof34ArScale("_ArScale");
const EffectProperty kDof34Intensity("_Intensity");

// Both limits give the same index count per mesh: 10833 quads of 6 indices and 21666 triangles of
// 3 each come to 64998.
constexpr int32_t kQuadsPerMesh = 10833;
constexpr int32_t kTrianglesPerMesh = 21666;

using MeshArray = Trellis::ScriptArrayOf<Mesh*>;

// A factory's cached array, rooted by a pinned handle while it is set.
struct SplatMeshCache
{
    // Zero means that nothing is cached.
    uint32_t handle = 0;

    MeshArray* Get() const { return handle != 0 ? static_cast<MeshArray*>(Trellis::GetHandleTarget(handle)) : nullptr; }
    void Set(MeshArray* array)
    {
        // The old handle is freed before it is overwritten; otherwise its array would stay pinned
        // for good.
        if (handle != 0)
            Trellis::FreeHandle(handle);
        handle = array != nullptr ? Trellis::NewPinnedHandle(array) : 0;
    }
    bool Complete() const
    {
        MeshArray* array = Get();
        if (array == nullptr)
            return false;
        // One destroyed mesh makes the whole cache count as incomplete, so it is rebuilt rather
        // than drawn with gaps. An array of length 0 counts as complete.
        for (int32_t i = 0; i < int32_t(array->Length()); ++i)
            if (!Exists(array->Data()[i]))
                return false;
        return true;
    }
    void Destroy()
    {
        // The meshes are destroyed one by one because dropping the handle only lets go of the
        // array that lists them.
        if (MeshArray* array = Get())
            for (int32_t i = 0; i < int32_t(array->Length()); ++i)
                if (Exists(array->Data()[i]))
                    Object::DestroyImmediate(array->Data()[i]);
        Set(nullptr);
    }
};

SplatMeshCache s_QuadMeshes;
SplatMeshCache s_TriangleMeshes;

// The cached array when it holds `total` cells, else a new one of meshes
// of at most `perMesh` cells each.
template <class MakeMesh>
MeshArray* SplatMeshes(SplatMeshCache& cache, int32_t& current, int32_t totalWidth, int32_t totalHeight, int32_t perMesh, MakeMesh make)
{
    const int32_t total = totalWidth * totalHeight;
    if (cache.Complete() && current == total)
        return cache.Get();
    cache.Destroy();
    current = total;
    // Division rounded up: a 240x135 grid has 32400 cells, which needs 3 quad meshes. A grid
    // without cells gives an empty array.
    const int32_t count = total > 0 ? (total + perMesh - 1) / perMesh : 0;
    auto* array = static_cast<MeshArray*>(Trellis::NewArray(Trellis::ClassOf<Mesh>(), uint32_t(count)));
    // Rooted before it is filled, since making the meshes allocates more script memory while the
    // array is still in use.
    cache.Set(array);
    // Full meshes come first and the last takes the rest: for 32400 quads that is 10833, 10833 and
    // 10734. The second argument is the first cell of the mesh within the grid.
    for (int32_t i = 0; i < count; ++i)
        array->Data()[i] = make(std::clamp(total - i * perMesh, 0, perMesh), i * perMesh, totalWidth, totalHeight);
    return array;
}

template <class T> Trellis::ScriptArrayOf<T>* NewValues(uint32_t count)
{
    // Elements are written through Data() by the caller, who must stay below count.
    return static_cast<Trellis::ScriptArrayOf<T>*>(Trellis::NewArray(Trellis::ClassOf<T>(), count));
}

// One splat mesh of `cells` cells from `offset` on, `corners` vertices each
// at the cell's clip-space position.
Mesh* SplatMesh(int32_t cells, int32_t offset, int32_t totalWidth, int32_t totalHeight, int32_t corners)
{
    // A grid without cells (or a negative count) gives an empty mesh.
    if (totalWidth <= 0 || totalHeight <= 0 || cells < 0)
        cells = 0;
    // Corner number to texture coordinate; the index lists below refer to this order.
    static const Vector2 kCorners[4] = {Vector2(0.0f, 0.0f), Vector2(1.0f, 0.0f), Vector2(0.0f, 1.0f), Vector2(1.0f, 1.0f)};
    // Two triangles sharing the edge between corners 1 and 2. They wind in opposite directions, so
    // the shader must draw both faces for the quad to appear whole.
    static const int32_t kQuadIndices[6] = {0, 1, 2, 1, 2, 3};
    static const int32_t kTriangleIndices[3] = {0, 1, 2};
    // Anything but 4 corners is treated as a triangle, so callers pass 4 or 3.
    const int32_t* order = corners == 4 ? kQuadIndices : kTriangleIndices;
    const int32_t indicesPerCell = corners == 4 ? 6 : 3;
    Mesh* mesh = Mesh::New();
    mesh->set_hideFlags(HideFlags::DontSave);
    const uint32_t vertexCount = uint32_t(corners * cells);
    auto* positions = NewValues<Vector3>(vertexCount);
    auto* uvs = NewValues<Vector2>(vertexCount);
    auto* cellsUv = NewValues<Vector2>(vertexCount);
    auto* indices = NewValues<int32_t>(uint32_t(indicesPerCell * cells));
    for (int32_t i = 0; i < cells; ++i)
    {
        // The position comes from the cell's number in the whole grid, so consecutive meshes
        // continue where the last one stopped. In a 4x2 grid, cell 5 is column 1, row 1, giving x
        // = 0.25 and y = 0.5.
        const int32_t cell = offset + i;
        const float x = float(cell % totalWidth) / float(totalWidth);
        const float y = float(cell / totalWidth) / float(totalHeight);
        for (int32_t c = 0; c < corners; ++c)
        {
            // Maps 0..1 to -1..1, so x = 0.25, y = 0.5 lands at (-0.5, 0). All corners of a cell
            // share this point and the mesh has no area by itself; the shader has to spread them,
            // using the corner in uv and the cell's place in uv2.
            positions->Data()[i * corners + c] = Vector3(2.0f * x - 1.0f, 2.0f * y - 1.0f, 1.0f);
            uvs->Data()[i * corners + c] = kCorners[c];
            cellsUv->Data()[i * corners + c] = Vector2(x, y);
        }
        // Indices count from the mesh's own first vertex, not from the grid's, so offset plays no
        // part here.
        for (int32_t k = 0; k < indicesPerCell; ++k)
            indices->Data()[i * indicesPerCell + k] = corners * i + order[k];
    }
    // The vertices go in before the triangles that refer to them.
    mesh->set_vertices(positions);
    mesh->set_triangles(indices);
    mesh->set_uv(uvs);
    mesh->set_uv2(cellsUv);
    return mesh;
}
} // namespace

// The cell count the cache was built for, maintained by SplatMeshes. At 0 with nothing cached, the
// first request still builds because the cache is incomplete.
int32_t Quads::currentQuads = 0;
int32_t Triangles::currentTris = 0;

MeshArray* Quads::meshes()
{
    // Null until GetMeshes has run and again after Cleanup.
    return s_QuadMeshes.Get();
}

bool Quads::HasMeshes()
{
    return s_QuadMeshes.Complete();
}

void Quads::Cleanup()
{
    // currentQuads keeps its old value, but the emptied cache is incomplete, so the next GetMeshes
    // builds anew.
    s_QuadMeshes.Destroy();
}

MeshArray* Quads::GetMeshes(int32_t totalWidth, int32_t totalHeight)
{
    return SplatMeshes(s_QuadMeshes, currentQuads, totalWidth, totalHeight, kQuadsPerMesh, &Quads::GetMesh);
}

Mesh* Quads::GetMesh(int32_t triCount, int32_t triOffset, int32_t totalWidth, int32_t totalHeight)
{
    // Despite their names, triCount and triOffset count quads here: each one gives 4 vertices and
    // 6 indices.
    return SplatMesh(triCount, triOffset, totalWidth, totalHeight, 4);
}

MeshArray* Triangles::meshes()
{
    return s_TriangleMeshes.Get();
}

bool Triangles::HasMeshes()
{
    return s_TriangleMeshes.Complete();
}

void Triangles::Cleanup()
{
    s_TriangleMeshes.Destroy();
}

MeshArray* Triangles::GetMeshes(int32_t totalWidth, int32_t totalHeight)
{
    // A separate cache and counter, so quad and triangle grids of different sizes can exist side
    // by side.
    return SplatMeshes(s_TriangleMeshes, currentTris, totalWidth, totalHeight, kTrianglesPerMesh, &Triangles::GetMesh);
}

Mesh* Triangles::GetMesh(int32_t triCount, int32_t triOffset, int32_t totalWidth, int32_t totalHeight)
{
    // Here a cell is one triangle, with 3 vertices and 3 indices.
    return SplatMesh(triCount, triOffset, totalWidth, totalHeight, 3);
}

void DepthOfField34::CreateMaterials()
{
    dofBlurMaterial = CheckShaderAndCreateMaterial(dofBlurShader, dofBlurMaterial);
    dofMaterial = CheckShaderAndCreateMaterial(dofShader, dofMaterial);
    // Tested apart from the two main shaders, so that an unusable bokeh shader is not passed on
    // below and costs only the splats.
    bokehSupport = Exists(bokehShader) && bokehShader->isSupported();
    if (bokeh && bokehSupport)
        bokehMaterial = CheckShaderAndCreateMaterial(bokehShader, bokehMaterial);
}

bool DepthOfField34::CheckResources()
{
    CheckSupport(true);
    CreateMaterials();
    if (!isSupported)
        ReportAutoDisable();
    return isSupported;
}

void DepthOfField34::OnEnable()
{
    // The effect works from the camera's depth texture, so it is requested as soon as the effect
    // is enabled.
    if (Camera* camera = OwnCamera())
        AddDepthFlag(*camera);
}

void DepthOfField34::OnDisable()
{
    // The cache is static, so this also drops the meshes other instances were using; they get new
    // ones on their next GetMeshes.
    Quads::Cleanup();
}

float DepthOfField34::FocalDistance01(float worldDist)
{
    Camera* camera = OwnCamera();
    if (camera == nullptr)
        return 0.0f;
    Transform* eye = camera->transform();
    // Starts from a point on the view axis, moved back by the near distance so that the near plane
    // maps to 0. With z as the distance ahead of the camera, near 0.3 and far 1000.3, a worldDist
    // of 10.3 gives 10 / 1000 = 0.01.
    const Vector3 point = eye->position() + eye->forward() * (worldDist - camera->nearClipPlane());
    return camera->WorldToViewportPoint(point).z / (camera->farClipPlane() - camera->nearClipPlane());
}

int32_t DepthOfField34::GetDividerBasedOnQuality()
{
    // Only High keeps the medium work texture at full size.
    return resolution == DofResolution::Medium || resolution == DofResolution::Low ? 2 : 1;
}

int32_t DepthOfField34::GetLowResolutionDividerBasedOnQuality(int32_t baseDivider)
{
    // Medium adds nothing to the base divider. With the divider from GetDividerBasedOnQuality the
    // results are 2 for High, 2 for Medium and 4 for Low.
    int32_t divider = baseDivider;
    if (resolution == DofResolution::High)
        divider *= 2;
    if (resolution == DofResolution::Low)
        divider *= 2;
    return divider;
}

void DepthOfField34::OnRenderImage(RenderTexture* source, RenderTexture* destination)
{
    if (!CheckResources() || !Exists(dofMaterial) || !Exists(dofBlurMaterial))
    {
        Graphics::Blit(source, destination);
        return;
    }
    // Smoothness scales the curve whose reciprocal is sent in simple mode, so 0 would divide by
    // zero. The raised value is stored in the setting itself.
    if (smoothness < 0.1f)
        smoothness = 0.1f;
    // Also written back: once the shader is found unsupported, bokeh stays off until it is set
    // again.
    bokeh = bokeh && bokehSupport;
    const float bokehBlurAmplifier = bokeh ? BOKEH_EXTRA_BLUR : 1.0f;
    Camera* camera = OwnCamera();
    // Without a camera the range is taken as 0 to 1, which keeps the division below defined.
    const float nearPlane = camera != nullptr ? camera->nearClipPlane() : 0.0f;
    const float farPlane = camera != nullptr ? camera->farClipPlane() : 1.0f;
    const float focal01Size = focalSize / (farPlane - nearPlane);
    const bool hasObject = Exists(objectFocus) && camera != nullptr;
    // Simple mode derives both curves from the focal distance and one smoothness; otherwise the
    // start and end are set separately. In both modes an existing objectFocus replaces the typed
    // distance.
    if (simpleTweakMode)
    {
        focalDistance01 = hasObject ? camera->WorldToViewportPoint(objectFocus->position()).z / farPlane : FocalDistance01(focalPoint);
        focalStartCurve = focalDistance01 * smoothness;
        focalEndCurve = focalStartCurve;
    }
    else
    {
        focalDistance01 = hasObject ? camera->WorldToViewportPoint(objectFocus->position()).z / farPlane : FocalDistance01(focalZDistance);
        focalStartCurve = focalZStartCurve;
        focalEndCurve = focalZEndCurve;
    }
    // With the focal point at the near plane nothing lies in front of it, so the foreground work
    // is skipped even if the quality asks for it.
    const bool blurForeground = quality == Dof34QualitySetting::BackgroundAndForeground && focalPoint > nearPlane + Mathf::Epsilon;
    // Blur, BlurHex and AddBokeh read these two members, so they must be set before the first of
    // those calls.
    widthOverHeight = float(source->width()) / float(source->height());
    oneOverBaseSize = 1.0f / 512.0f;

    SetFloat(dofMaterial, kDof34ForegroundBlurExtrude, foregroundBlurExtrude);
    // Start and end curve, half the focal size and the focal distance. Simple mode sends the
    // curves as reciprocals: a focal distance of 0.1 with smoothness 0.5 gives 0.05, sent as 20.
    SetVector(dofMaterial, kDof34CurveParams,
              Vector4(simpleTweakMode ? 1.0f / focalStartCurve : focalStartCurve, simpleTweakMode ? 1.0f / focalEndCurve : focalEndCurve,
                      focal01Size * 0.5f, focalDistance01));
    SetVector(dofMaterial, kDof34InvRenderTargetSize, Vector4(1.0f / float(source->width()), 1.0f / float(source->height()), 0.0f, 0.0f));

    const int32_t divider = GetDividerBasedOnQuality();
    const int32_t lowTexDivider = GetLowResolutionDividerBasedOnQuality(divider);
    AllocateTextures(blurForeground, source, divider, lowTexDivider);

    // The background's circle of confusion into the picture's alpha.
    Graphics::Blit(source, source, dofMaterial, 3);
    Downsample(source, mediumRezWorkTexture);
    // Passing one texture as both input and output works because Blur goes through a temporary in
    // between.
    Blur(mediumRezWorkTexture, mediumRezWorkTexture, DofBlurriness::Low, 4, maxBlurSpread);

    // The destination is a set of bits, so background and foreground are tested separately and
    // both can be on.
    const bool backgroundBokeh = bokeh && (int32_t(bokehDestination) & int32_t(BokehDestination::Background)) != 0;
    const bool foregroundBokeh = bokeh && (int32_t(bokehDestination) & int32_t(BokehDestination::Foreground)) != 0;
    if (backgroundBokeh)
    {
        SetVector(dofMaterial, kDof34Threshhold, Vector4(bokehThreshholdContrast, bokehThreshholdLuminance, 0.95f, 0.0f));
        // Keeps the bright spots for AddBokeh, taken now because the later blur would spread them
        // out.
        Graphics::Blit(mediumRezWorkTexture, bokehSource2, dofMaterial, 11);
        Graphics::Blit(mediumRezWorkTexture, lowRezWorkTexture);
        Blur(lowRezWorkTexture, lowRezWorkTexture, bluriness, 0, maxBlurSpread * bokehBlurAmplifier);
    }
    else
    {
        Downsample(mediumRezWorkTexture, lowRezWorkTexture);
        Blur(lowRezWorkTexture, lowRezWorkTexture, bluriness, 0, maxBlurSpread);
    }

    SetTexture(dofBlurMaterial, kDof34TapLow, lowRezWorkTexture);
    SetTexture(dofBlurMaterial, kDof34TapMedium, mediumRezWorkTexture);
    // No source is given: the pass reads the low and medium textures bound by name just above.
    Graphics::Blit(nullptr, finalDefocus, dofBlurMaterial, 3);
    // Splatted before the composite, so the background's bokeh is covered wherever the picture is
    // in focus.
    if (backgroundBokeh)
        AddBokeh(bokehSource2, bokehSource, finalDefocus);

    SetTexture(dofMaterial, kDof34TapLowBackground, finalDefocus);
    SetTexture(dofMaterial, kDof34TapMedium, mediumRezWorkTexture);
    // When a foreground follows, the result goes to foregroundTexture, since the destination is
    // written by the last composite instead.
    Graphics::Blit(source, blurForeground ? foregroundTexture : destination, dofMaterial, visualize ? 2 : 0);

    if (blurForeground)
    {
        // Overwrites the source, which is possible only because the background composite has
        // already read it. From here on source holds the output of pass 5.
        Graphics::Blit(foregroundTexture, source, dofMaterial, 5);
        Downsample(source, mediumRezWorkTexture);
        BlurFg(mediumRezWorkTexture, mediumRezWorkTexture, DofBlurriness::Low, 2, maxBlurSpread);
        if (foregroundBokeh)
        {
            // The foreground uses half the contrast threshold of the background.
            SetVector(dofMaterial, kDof34Threshhold, Vector4(bokehThreshholdContrast * 0.5f, bokehThreshholdLuminance, 0.0f, 0.0f));
            Graphics::Blit(mediumRezWorkTexture, bokehSource2, dofMaterial, 11);
            Graphics::Blit(mediumRezWorkTexture, lowRezWorkTexture);
            BlurFg(lowRezWorkTexture, lowRezWorkTexture, bluriness, 1, maxBlurSpread * bokehBlurAmplifier);
        }
        else
            BlurFg(mediumRezWorkTexture, lowRezWorkTexture, bluriness, 1, maxBlurSpread);
        // finalDefocus can be reused, as the background it held is already part of the composite.
        Graphics::Blit(lowRezWorkTexture, finalDefocus);
        SetTexture(dofMaterial, kDof34TapLowForeground, finalDefocus);
        Graphics::Blit(source, destination, dofMaterial, visualize ? 1 : 4);
        // Splatted onto the finished picture, after the composite, so that the foreground's bokeh
        // lies on top.
        if (foregroundBokeh)
            AddBokeh(bokehSource2, bokehSource, destination);
    }
    ReleaseTextures();
}

void DepthOfField34::Blur(RenderTexture* from, RenderTexture* to, DofBlurriness iterations, int32_t blurPass, float spread)
{
    // Sized like the target, because the draws alternate between the two.
    RenderTexture* tmp = Temporary(to->width(), to->height());
    const float along = spread * oneOverBaseSize;
    // Divided by the aspect ratio so that the horizontal step covers as many pixels as the
    // vertical one.
    const float across = spread / widthOverHeight * oneOverBaseSize;
    // An iteration value of 1 gives two draws, 2 gives the four of BlurHex, and anything higher
    // adds two more for six. Each path has an even number of draws, so the result ends in `to`.
    if (int32_t(iterations) > 1)
    {
        BlurHex(from, to, blurPass, spread, tmp);
        if (int32_t(iterations) > 2)
        {
            SetVector(dofBlurMaterial, kDof34Offsets, Vector4(0.0f, along, 0.0f, 0.0f));
            Graphics::Blit(to, tmp, dofBlurMaterial, blurPass);
            SetVector(dofBlurMaterial, kDof34Offsets, Vector4(across, 0.0f, 0.0f, 0.0f));
            Graphics::Blit(tmp, to, dofBlurMaterial, blurPass);
        }
    }
    else
    {
        SetVector(dofBlurMaterial, kDof34Offsets, Vector4(0.0f, along, 0.0f, 0.0f));
        Graphics::Blit(from, tmp, dofBlurMaterial, blurPass);
        SetVector(dofBlurMaterial, kDof34Offsets, Vector4(across, 0.0f, 0.0f, 0.0f));
        Graphics::Blit(tmp, to, dofBlurMaterial, blurPass);
    }
    RenderTexture::ReleaseTemporary(tmp);
}

void DepthOfField34::BlurFg(RenderTexture* from, RenderTexture* to, DofBlurriness iterations, int32_t blurPass, float spread)
{
    // Bound before the blur starts, so that its passes can compare with the unblurred input.
    SetTexture(dofBlurMaterial, kDof34TapHigh, from);
    Blur(from, to, iterations, blurPass, spread);
}

void DepthOfField34::BlurHex(RenderTexture* from, RenderTexture* to, int32_t blurPass, float spread, RenderTexture* tmp)
{
    const float s = spread * oneOverBaseSize;
    const float a = spread / widthOverHeight * oneOverBaseSize;
    // Four draws: vertical, horizontal, then the two diagonals (a, s) and (a, -s). The order makes
    // each draw read what the previous one wrote, finishing in `to`.
    SetVector(dofBlurMaterial, kDof34Offsets, Vector4(0.0f, s, 0.0f, 0.0f));
    Graphics::Blit(from, tmp, dofBlurMaterial, blurPass);
    SetVector(dofBlurMaterial, kDof34Offsets, Vector4(a, 0.0f, 0.0f, 0.0f));
    Graphics::Blit(tmp, to, dofBlurMaterial, blurPass);
    SetVector(dofBlurMaterial, kDof34Offsets, Vector4(a, s, 0.0f, 0.0f));
    Graphics::Blit(to, tmp, dofBlurMaterial, blurPass);
    SetVector(dofBlurMaterial, kDof34Offsets, Vector4(a, -s, 0.0f, 0.0f));
    Graphics::Blit(tmp, to, dofBlurMaterial, blurPass);
}

void DepthOfField34::Downsample(RenderTexture* from, RenderTexture* to)
{
    // Replaces the size OnRenderImage sent under the same name, this time from the target: 960x540
    // gives about 0.00104 and 0.00185. Later passes of dofMaterial see this value until the next
    // change.
    SetVector(dofMaterial, kDof34InvRenderTargetSize, Vector4(1.0f / float(to->width()), 1.0f / float(to->height()), 0.0f, 0.0f));
    Graphics::Blit(from, to, dofMaterial, SMOOTH_DOWNSAMPLE_PASS);
}

void DepthOfField34::AddBokeh(RenderTexture* bokehInfo, RenderTexture* tempTex, RenderTexture* finalTarget)
{
    // The material exists only if bokeh was wanted and supported; without it the target is left as
    // it is.
    if (!Exists(bokehMaterial))
        return;
    // One quad per texel of tempTex. bokehInfo is allocated at the same size, so each quad stands
    // for one of its texels.
    MeshArray* meshes = Quads::GetMeshes(tempTex->width(), tempTex->height());
    // DrawMeshNow draws into the active target, and the clear removes what a reused temporary may
    // still hold.
    RenderTexture::set_active(tempTex);
    GL::Clear(false, true, Color(0.0f, 0.0f, 0.0f, 0.0f));
    GL::PushMatrix();
    // The mesh positions are already in clip space, so no camera transform may be applied; the
    // matrix is restored after drawing.
    GL::LoadIdentity();
    // Each splat should take the colour of exactly one texel, not a mix with its neighbours.
    // Bilinear filtering is put back at the end.
    bokehInfo->set_filterMode(FilterMode::Point);
    const float aspect = float(bokehInfo->width()) / float(bokehInfo->height());
    // Clip space is 2 wide, so 2 / width is one texel: about 0.0042 for 480. The second term
    // widens the splat along with the blur.
    const float size = 2.0f / float(bokehInfo->width()) + bokehScale * maxBlurSpread * BOKEH_EXTRA_BLUR * oneOverBaseSize;
    SetTexture(bokehMaterial, kDof34Source, bokehInfo);
    SetTexture(bokehMaterial, kDof34MainTex, bokehTexture);
    // Height is multiplied by the aspect ratio so that a splat is as many pixels high as it is
    // wide.
    SetVector(bokehMaterial, kDof34ArScale, Vector4(size, size * aspect, 0.5f, 0.5f * aspect));
    SetFloat(bokehMaterial, kDof34Intensity, bokehIntensity);
    // Must follow the property settings and precede the draws, which use whichever pass was set
    // last.
    bokehMaterial->SetPass(0);
    for (int32_t i = 0; i < int32_t(meshes->Length()); ++i)
        if (Exists(meshes->Data()[i]))
            Graphics::DrawMeshNow(meshes->Data()[i], Matrix4x4::identity());
    GL::PopMatrix();
    // The splats are gathered in tempTex first and then merged into the target in a single pass.
    Graphics::Blit(tempTex, finalTarget, dofMaterial, 8);
    bokehInfo->set_filterMode(FilterMode::Bilinear);
}

void DepthOfField34::ReleaseTextures()
{
    // Goes through the addresses of the members so that each is cleared as well as released.
    // Textures a frame did not need are null and skipped.
    for (RenderTexture** texture : {&foregroundTexture, &mediumRezWorkTexture, &finalDefocus, &lowRezWorkTexture, &bokehSource, &bokehSource2})
    {
        if (*texture != nullptr)
            RenderTexture::ReleaseTemporary(*texture);
        *texture = nullptr;
    }
}

void DepthOfField34::AllocateTextures(bool blurForeground, RenderTexture* source, int32_t divider, int32_t lowTexDivider)
{
    const int32_t width = source->width(), height = source->height();
    // A source smaller than a divider still gets one-pixel work textures.
    auto side = [](int32_t size, int32_t by) { return std::max(size / by, 1); };
    // Null also tells the code below and ReleaseTextures that there is no foreground this frame.
    foregroundTexture = blurForeground ? Temporary(width, height) : nullptr;
    mediumRezWorkTexture = Temporary(side(width, divider), side(height, divider));
    finalDefocus = Temporary(side(width, divider), side(height, divider));
    lowRezWorkTexture = Temporary(side(width, lowTexDivider), side(height, lowTexDivider));
    bokehSource = nullptr;
    bokehSource2 = nullptr;
    if (bokeh)
    {
        // Counts on top of the low resolution divider, with settings below 1 treated as 1. A
        // 1920-wide source at Low has divider 4, so a bokehDownsample of 2 makes these textures
        // 240 wide.
        const int32_t bokehDivider = lowTexDivider * std::max(bokehDownsample, 1);
        bokehSource = Temporary(side(width, bokehDivider), side(height, bokehDivider), RenderTextureFormat::ARGBHalf, true);
        bokehSource2 = Temporary(side(width, bokehDivider), side(height, bokehDivider), RenderTextureFormat::ARGBHalf, true);
        // Cleared here because temporaries can come back with old contents; bokehSource is cleared
        // by AddBokeh just before it is drawn into.
        RenderTexture::set_active(bokehSource2);
        GL::Clear(false, true, Color(0.0f, 0.0f, 0.0f, 0.0f));
    }
    // Temporaries are reused between callers, so the filter is set anew each frame; the scaled
    // copies depend on smooth sampling.
    source->set_filterMode(FilterMode::Bilinear);
    finalDefocus->set_filterMode(FilterMode::Bilinear);
    mediumRezWorkTexture->set_filterMode(FilterMode::Bilinear);
    lowRezWorkTexture->set_filterMode(FilterMode::Bilinear);
    if (foregroundTexture != nullptr)
        foregroundTexture->set_filterMode(FilterMode::Bilinear);
}

namespace
{
// The enums are defined before the effect's own entry, which has fields of these types, and
// initialisation follows that order.
const Trellis::ClassRegistrationOf<DepthOfField34::Dof34QualitySetting> s_Dof34QualitySetting(kEffectsAssemblyName, "", "Dof34QualitySetting", [](auto& c) {
    c.EnumValue("OnlyBackground", DepthOfField34::Dof34QualitySetting::OnlyBackground);
    c.EnumValue("BackgroundAndForeground", DepthOfField34::Dof34QualitySetting::BackgroundAndForeground);
});
const Trellis::ClassRegistrationOf<DepthOfField34::DofResolution> s_Dof34Resolution(kEffectsAssemblyName, "", "DofResolution", [](auto& c) {
    c.EnumValue("High", DepthOfField34::DofResolution::High);
    c.EnumValue("Medium", DepthOfField34::DofResolution::Medium);
    c.EnumValue("Low", DepthOfField34::DofResolution::Low);
});
const Trellis::ClassRegistrationOf<DepthOfField34::DofBlurriness> s_Dof34Blurriness(kEffectsAssemblyName, "", "DofBlurriness", [](auto& c) {
    c.EnumValue("Low", DepthOfField34::DofBlurriness::Low);
    c.EnumValue("High", DepthOfField34::DofBlurriness::High);
    c.EnumValue("VeryHigh", DepthOfField34::DofBlurriness::VeryHigh);
});
const Trellis::ClassRegistrationOf<DepthOfField34::BokehDestination> s_Dof34BokehDestination(kEffectsAssemblyName, "", "BokehDestination", [](auto& c) {
    c.EnumValue("Background", DepthOfField34::BokehDestination::Background);
    c.EnumValue("Foreground", DepthOfField34::BokehDestination::Foreground);
    c.EnumValue("BackgroundAndForeground", DepthOfField34::BokehDestination::BackgroundAndForeground);
});

// Settings only: the computed focus values, work textures and materials are rebuilt while running
// and are not listed.
const EffectScript<DepthOfField34> s_DepthOfField34("DepthOfField34", [](auto& c) {
    c.Field("quality", &DepthOfField34::quality);
    c.Field("resolution", &DepthOfField34::resolution);
    c.Field("simpleTweakMode", &DepthOfField34::simpleTweakMode);
    c.Field("focalPoint", &DepthOfField34::focalPoint);
    c.Field("smoothness", &DepthOfField34::smoothness);
    c.Field("focalZDistance", &DepthOfField34::focalZDistance);
    c.Field("focalZStartCurve", &DepthOfField34::focalZStartCurve);
    c.Field("focalZEndCurve", &DepthOfField34::focalZEndCurve);
    c.Field("objectFocus", &DepthOfField34::objectFocus);
    c.Field("focalSize", &DepthOfField34::focalSize);
    c.Field("bluriness", &DepthOfField34::bluriness);
    c.Field("maxBlurSpread", &DepthOfField34::maxBlurSpread);
    c.Field("foregroundBlurExtrude", &DepthOfField34::foregroundBlurExtrude);
    c.Field("dofBlurShader", &DepthOfField34::dofBlurShader);
    c.Field("dofShader", &DepthOfField34::dofShader);
    c.Field("visualize", &DepthOfField34::visualize);
    c.Field("bokehDestination", &DepthOfField34::bokehDestination);
    c.Field("bokeh", &DepthOfField34::bokeh);
    // Listed like a setting, though CreateMaterials overwrites it on each check.
    c.Field("bokehSupport", &DepthOfField34::bokehSupport);
    c.Field("bokehShader", &DepthOfField34::bokehShader);
    c.Field("bokehTexture", &DepthOfField34::bokehTexture);
    c.Field("bokehScale", &DepthOfField34::bokehScale);
    c.Field("bokehIntensity", &DepthOfField34::bokehIntensity);
    c.Field("bokehThreshholdContrast", &DepthOfField34::bokehThreshholdContrast);
    c.Field("bokehThreshholdLuminance", &DepthOfField34::bokehThreshholdLuminance);
    c.Field("bokehDownsample", &DepthOfField34::bokehDownsample);
});
} // namespace
