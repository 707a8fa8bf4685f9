/*
 * Draws shadow casters into the bound shadow map for one cascade, and sets the keywords and
 * constants that casters and receivers read. RenderShadowCasters picks the cascade's casters,
 * sorts their parts by a 64-bit key and batches neighbours whose upper key half, static batch and
 * fade agree. The target, view and projection have to be set by the caller beforehand.
 * SetShadowKeywords and SetupShadowReceiverConstants share the keyword state: the first leaves
 * SHADOWS_SINGLE_CASCADE alone and the second decides it.
 */
#include <algorithm>
#include <cmath>

#include "Runtime/Rendering/Renderers/BaseRenderer.h"
#include "Runtime/Rendering/RenderLoop/DrawBatcher.h"
#include "Runtime/Rendering/RenderLoop/MaterialRenderLoop.h"
#include "Runtime/Rendering/Renderers/MeshRenderer.h"
#include "Runtime/Rendering/RenderLoop/RenderLoop.h"
#include "Runtime/Rendering/RenderLoop/ReplacementRendering.h"
#include "Runtime/Rendering/RenderLoop/Shadows.h"
#include "Runtime/Device/GfxDevice/GfxDevice.h"
#include "Runtime/Device/GfxDevice/GfxDeviceCaps.h"
#include "Runtime/Device/GfxDevice/GpuProgram.h"
#include "Runtime/Device/Lighting/BuiltinVectorByName.h"
#include "Runtime/Device/Lighting/Light.h"
#include "Runtime/Device/Settings/QualitySettings.h"
#include "Runtime/Device/Shaders/Material.h"
#include "Runtime/Device/Shaders/PassApply.h"
#include "Runtime/Device/Shaders/RuntimeShader.h"
#include "Runtime/Device/Shaders/ShaderKeywords.h"

using Velko::Material;

namespace
{
// DisableShadowKeywords clears exactly this list, so a shadow keyword missing from it would stay
// on after shadows are turned off.
const char* const kShadowKeywordNames[8] = {"SHADOWS_OFF",  "SHADOWS_DEPTH",         "SHADOWS_SCREEN", "SHADOWS_CUBE",
                                            "SHADOWS_SOFT", "SHADOWS_SPLIT_SPHERES", "SHADOWS_NATIVE", "SHADOWS_SINGLE_CASCADE"};

// Holds indices into the caster and part vectors of the call, which must not change while records
// exist; the sort then moves 16 bytes a record.
struct ShadowSortRecord
{
    uint64_t key;
    uint32_t caster;
    uint32_t part;
};

uint32_t ShadowMeshKey(const BaseRenderer& renderer)
{
    if (renderer.GetRendererType() != kRendererMesh)
        return 0;
    return static_cast<const MeshRenderer&>(renderer).GetMeshHandle() & 0xFFFFu;
}

bool IsParticleLikeRenderer(const BaseRenderer& renderer)
{
    const int type = renderer.GetRendererType();
    return type == kRendererLegacyParticles || type == kRendererTrail || type == kRendererLine || type == kRendererParticleSystem;
}

float ShadowDepthOf(const Matrix4x4f& worldToClip, const Vector3f& center)
{
    Vector3f clip;
    if (!ShadowProjectPoint(worldToClip, center, clip))
        return 0.0f;
    return clip.z;
}

} // namespace

uint64_t ShadowCasterSortKey(bool twoSided, uint32_t materialStateKey, uint32_t meshKey, float depth)
{
    uint64_t depthKey = 16383;
    if (!(depth > 1.0f))
        depthKey = uint64_t(std::max(depth, 0.0f) * 16383.0f);
    return (uint64_t(twoSided ? 1 : 0) << 63) | (uint64_t(materialStateKey & 0x7FFFFFFFu) << 32) | (uint64_t(meshKey & 0xFFFFu) << 16) |
           (depthKey & 0x3FFFu);
}

void RenderShadowCasters(int cascade, const std::vector<ShadowCaster>& casters, const std::vector<ShadowCasterPart>& parts,
                         const ShadowCullData& cullData, GlobalShaderState& keywords)
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return;
    const Matrix4x4f savedView = device->GetViewMatrix();
    const Matrix4x4f savedProjection = device->GetProjectionMatrix();
    const uint32_t bit = 1u << cascade;
    std::vector<ShadowSortRecord> sorted;
    sorted.reserve(parts.size());
    for (uint32_t c = 0; c < casters.size(); ++c)
    {
        const ShadowCaster& caster = casters[c];
        // A mask of 5 puts the caster in cascades 0 and 2. The null tests here are why the drawing
        // loop can dereference node and renderer without its own.
        if ((caster.cascadeMask & bit) == 0 || caster.node == nullptr || caster.node->renderer == nullptr)
            continue;
        const BaseRenderer& renderer = *caster.node->renderer;
        const bool twoSided = renderer.GetCastShadows() == kShadowCastingTwoSided;
        const float depth = ShadowDepthOf(cullData.cullingWorldToClip, caster.worldAABB.m_Center);
        const uint32_t meshKey = ShadowMeshKey(renderer);
        for (uint32_t p = caster.partsBegin; p < caster.partsEnd; ++p)
            sorted.push_back({ShadowCasterSortKey(twoSided, parts[p].material->GetStateKeyHash(), meshKey, depth), c, p});
    }
    std::sort(sorted.begin(), sorted.end(), [](const ShadowSortRecord& a, const ShadowSortRecord& b) { return a.key < b.key; });
    device->GetFrameStats().GetCounters().shadowCasters += uint32_t(sorted.size());
    if (!sorted.empty())
    {
        device->SetGlobalDepthBias(1.0f, 1.0f);
        SetupLODFade(device, 0.0f);
    }

    // Stays -1 when the name is not a built-in vector, and the bias change for particle-like
    // renderers is then left out.
    const int biasIndex = []
    {
        int index = -1;
        IsBuiltinVectorName("velko_LightShadowBias", &index);
        return index;
    }();
    DrawBatcher batcher(device);
    bool haveBatch = false, haveChannels = false;
    uint32_t batchUpperKey = 0;
    int32_t batchStaticKey = 0;
    float batchFade = 0.0f;
    ChannelAssigns channels;
    for (const ShadowSortRecord& record : sorted)
    {
        const ShadowCaster& caster = casters[record.caster];
        const ShadowCasterPart& part = parts[record.part];
        BaseRenderer& renderer = *caster.node->renderer;
        const uint32_t upper = uint32_t(record.key >> 32);
        const int32_t staticKey = renderer.GetStaticBatchIndex();
        // Materials with the same state key share a batch and the pass is set from the first one
        // only, so GetStateKeyHash has to cover all that the shadow pass takes from a material.
        // The mesh and depth bits do not split a batch.
        if (!haveBatch || upper != batchUpperKey || staticKey != batchStaticKey || !SameLODFadeBatch(caster.lodFade, batchFade))
        {
            batcher.Flush();
            haveBatch = true;
            batchUpperKey = upper;
            batchStaticKey = staticKey;
            batchFade = caster.lodFade;
            SetupLODFade(device, caster.lodFade);
            // The two-sided flag is part of the upper key, so one cull mode holds for the whole
            // batch; -1 forces none.
            device->SetForcedCullMode(renderer.GetCastShadows() == kShadowCastingTwoSided ? int(kCullOff) : -1);
            const bool particleLike = IsParticleLikeRenderer(renderer) && biasIndex >= 0;
            Vector4f savedBias;
            if (particleLike)
            {
                savedBias = device->GetBuiltinVector(biasIndex);
                // The z bias is 0 only while the pass is being set for lines, trails and
                // particles; it is put back straight after, so following batches see the caller's
                // value.
                device->GetBuiltinVector(biasIndex).z = 0.0f;
            }
            const Tintwork::ChannelBindings* bindings =
                part.material->SetShadowCasterPassWithShader(part.shader, keywords, part.subShaderIndex);
            if (particleLike)
                device->GetBuiltinVector(biasIndex) = savedBias;
            haveChannels = bindings != nullptr;
            if (haveChannels)
                ChannelAssignsFromBindings(*bindings, channels);
        }
        if (haveChannels)
        {
            const TransformInfo& info = renderer.GetTransformInfo();
            batcher.Add(renderer, info.worldMatrix, info.transformType, part.subsetIndex, channels);
        }
    }
    batcher.Flush();
    if (!sorted.empty())
    {
        device->SetGlobalDepthBias(0.0f, 0.0f);
        SetupLODFade(device, 0.0f);
    }
    device->SetViewMatrix(savedView);
    device->SetProjectionMatrix(savedProjection);
    // Without this a last two-sided batch would leave culling off for later draws.
    device->SetForcedCullMode(-1);
}

// The screen-space case wins over the light type, so a point light gets SHADOWS_CUBE only when
// screenSpace is false. `soft` lets a caller hold back SHADOWS_SOFT for a soft light, as
// CollectShadows does while it reads the map. SHADOWS_OFF ends up disabled even for kShadowsNone.
void SetShadowKeywords(GlobalShaderState& keywords, int lightType, int shadowType, bool screenSpace, bool soft)
{
    keywords.DisableKeyword("SHADOWS_OFF");
    keywords.DisableKeyword("SHADOWS_SOFT");
    keywords.DisableKeyword("SHADOWS_NATIVE");
    if (shadowType == kShadowsSoft && soft)
        keywords.EnableKeyword("SHADOWS_SOFT");
    const QualitySettings* quality = GetQualitySettingsPtr();
    if (quality != nullptr && quality->GetCurrent().shadowProjection == 1 && shadowType != kShadowsNone && lightType == kLightDirectional)
        keywords.EnableKeyword("SHADOWS_SPLIT_SPHERES");
    else
        keywords.DisableKeyword("SHADOWS_SPLIT_SPHERES");
    for (const char* name : {"SHADOWS_OFF", "SHADOWS_DEPTH", "SHADOWS_SCREEN", "SHADOWS_CUBE", "SHADOWS_NATIVE"})
        keywords.DisableKeyword(name);
    if (screenSpace)
    {
        keywords.EnableKeyword("SHADOWS_SCREEN");
        if (gGraphicsCaps.hasNativeShadowMap && !gGraphicsCaps.hasShadowCascades)
            keywords.EnableKeyword("SHADOWS_NATIVE");
    }
    else if (lightType == kLightPoint)
        keywords.EnableKeyword("SHADOWS_CUBE");
    else
    {
        keywords.EnableKeyword("SHADOWS_DEPTH");
        if (gGraphicsCaps.hasNativeShadowMap)
            keywords.EnableKeyword("SHADOWS_NATIVE");
    }
}

void DisableShadowKeywords(GlobalShaderState& keywords)
{
    for (const char* name : kShadowKeywordNames)
        keywords.DisableKeyword(name);
    keywords.EnableKeyword("SHADOWS_OFF");
}

void SetupShadowReceiverConstants(const Matrix4x4f matrices[kMaxShadowCascades], const ShadowCullData& cullData,
                                  GlobalShaderState& keywords)
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device != nullptr)
    {
        // Starts at 1: the first cascade's matrix is not written by this function, and matrices[0]
        // serves only for the scales.
        for (int k = 1; k < kMaxShadowCascades; ++k)
        {
            int index = -1;
            const char* names[4] = {"_World2Shadow", "_World2Shadow1", "_World2Shadow2", "_World2Shadow3"};
            if (IsBuiltinMatrixName(names[k], &index))
                device->GetBuiltinMatrix(index) = matrices[k];
        }
        const float* d = cullData.splitDistances;
        SetBuiltinVectorByName(*device, "_LightSplitsNear", Vector4f(d[0], d[1], d[2], d[3]));
        // Five edges make four ranges: edges 0, 10, 30, 70 and 150 give the second cascade near 10
        // and far 30.
        SetBuiltinVectorByName(*device, "_LightSplitsFar", Vector4f(d[1], d[2], d[3], d[4]));
        const char* sphereNames[4] = {"velko_ShadowSplitSpheres0", "velko_ShadowSplitSpheres1", "velko_ShadowSplitSpheres2",
                                      "velko_ShadowSplitSpheres3"};
        for (int k = 0; k < kMaxShadowCascades; ++k)
            SetBuiltinVectorByName(*device, sphereNames[k], cullData.splitSpheres[k]);
        const Vector4f* s = cullData.splitSpheres;
        SetBuiltinVectorByName(*device, "velko_ShadowSplitSqRadii", Vector4f(s[0].w, s[1].w, s[2].w, s[3].w));
        auto columnLength = [](const Matrix4x4f& m) { return Magnitude(Vector3f(m.Get(0, 0), m.Get(1, 0), m.Get(2, 0))); };
        // The first column's length is how far one unit of world x moves the shadow coordinates.
        // Lengths of 0.1 for cascade 0 and 0.025 for cascade 1 give cascade 1 a factor of about 4;
        // the small addend keeps an all-zero matrix from causing a division by zero.
        const float first = columnLength(matrices[0]) + 0.000001f;
        float scales[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        for (int k = 1; k < kMaxShadowCascades; ++k)
            scales[k] = first / (columnLength(matrices[k]) + 0.000001f);
        SetBuiltinVectorByName(*device, "velko_ShadowCascadeScales", Vector4f(scales[0], scales[1], scales[2], scales[3]));
    }
    if (cullData.cascadeCount < 2)
        keywords.EnableKeyword("SHADOWS_SINGLE_CASCADE");
    else
        keywords.DisableKeyword("SHADOWS_SINGLE_CASCADE");
}

// A shadow distance of 0 rules soft shadows out at any quality level. ShadowCollectionSubShader
// asks here before it looks for its soft filter.
bool SoftShadowsAllowed()
{
    return CurrentQualityShadows() >= 2 && CurrentQualityShadowDistance() > 0.0f && !gGraphicsCaps.isES20;
}
