/*
 * Picks the reflection probes and lightmaps that light one renderer. Probe selection gathers the
 * overlapping cube probes as candidates, sorts them, copies the best two into the blend record and
 * derives the first one's weight from the overlap volumes; gaps are filled from the manager's
 * default. Lightmap binding turns the packed indices into one enabled keyword per group and the
 * matching built-in textures, while the decode values go straight to the device.
 */
#include "Runtime/Rendering/Renderers/RendererLighting.h"

#include <algorithm>

#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Runtime/Rendering/Renderers/BaseRenderer.h"
#include "Runtime/Rendering/Lightmaps/LightmapSettings.h"
#include "Runtime/Rendering/Probes/ReflectionProbe.h"
#include "Runtime/Rendering/Probes/ReflectionProbeManager.h"
#include "Runtime/Device/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/Device/GfxDevice/FastPropertyName.h"
#include "Runtime/Device/GfxDevice/GfxDevice.h"
#include "Runtime/Device/Lighting/BuiltinVectorByName.h"
#include "Runtime/Device/Hooks/ITerrainManager.h"
#include "Runtime/Device/Hooks/ModuleInterfaces.h"
#include "Runtime/Device/Shaders/ShaderKeywords.h"
#include "Runtime/Device/Shaders/TexEnv.h"

namespace
{
// Does two jobs: it is the floor for overlap and renderer volumes, which keeps the weight
// divisions off zero, and the bound on the squared volume difference. As a squared bound it makes
// overlaps within about 0.0032 of one another count as equal.
constexpr float kMinimumProbeVolume = 0.00001f;

bool BoxesIntersect(const Vector3f& minA, const Vector3f& maxA, const Vector3f& minB, const Vector3f& maxB)
{
    return minA.x <= maxB.x && maxA.x >= minB.x && minA.y <= maxB.y && maxA.y >= minB.y && minA.z <= maxB.z && maxA.z >= minB.z;
}

bool BoxInside(const AABB& inner, const AABB& outer)
{
    const Vector3f innerMin = inner.GetMin(), innerMax = inner.GetMax();
    const Vector3f outerMin = outer.GetMin(), outerMax = outer.GetMax();
    // Shared faces count as inside, so two identical boxes each lie in the other.
    return innerMin.x >= outerMin.x && innerMin.y >= outerMin.y && innerMin.z >= outerMin.z && innerMax.x <= outerMax.x &&
           innerMax.y <= outerMax.y && innerMax.z <= outerMax.z;
}

float SquaredDistance(const Vector3f& a, const Vector3f& b)
{
    const Vector3f d = a - b;
    return d.x * d.x + d.y * d.y + d.z * d.z;
}

// Whether candidate a goes before b: more important, else (beyond a small
// tolerance) more overlap, else a nearer box centre.
bool ProbeCandidateBefore(const ProbeCandidate& a, const ProbeCandidate& b, const dynamic_array<AABB>& boxes, const Vector3f& center)
{
    if (a.importance != b.importance)
        return a.importance > b.importance;
    const float difference = a.volume - b.volume;
    // With overlaps 2.000 and 2.002 the squared difference is 0.000004, under the tolerance, and
    // the nearer centre decides.
    if (difference * difference > kMinimumProbeVolume)
        return a.volume > b.volume;
    return SquaredDistance(boxes[size_t(a.index)].m_Center, center) < SquaredDistance(boxes[size_t(b.index)].m_Center, center);
}

// In place; the order above is not transitive across its tolerance, which an
// insertion sort takes as it comes (the standard sorts need a strict weak
// order and may run off the array without one).
void SortProbeCandidates(dynamic_array<ProbeCandidate>& candidates, const dynamic_array<AABB>& boxes, const Vector3f& center)
{
    for (size_t i = 1; i < candidates.size(); ++i)
    {
        const ProbeCandidate moving = candidates[i];
        size_t j = i;
        // A candidate moves only past those it strictly precedes, so equal ones keep the order of
        // the manager's slots. The test on j stops it at the front whatever the comparison says.
        while (j > 0 && ProbeCandidateBefore(moving, candidates[j - 1], boxes, center))
        {
            candidates[j] = candidates[j - 1];
            --j;
        }
        candidates[j] = moving;
    }
}

void FillProbeRecord(const ReflectionProbeManager& manager, int64_t index, ReflectionProbeBlendData::Probe& record)
{
    const AABB& box = manager.GetCubeBounds()[size_t(index)];
    const ReflectionProbeData& data = manager.GetCubeData()[size_t(index)];
    record.center = box.m_Center;
    record.extents = box.m_Extent;
    record.texture = data.texture;
    record.hdr = data.hdr;
    record.position = data.position;
    record.boxProjection = data.boxProjection;
}

void GrowToContain(ReflectionProbeBlendData::Probe& record, const Vector3f& point)
{
    // Goes through the corners because centre and extents both change: a box from -1 to 1 grown to
    // x = 3 spans -1 to 3, so its centre becomes 1 and its extent 2.
    Vector3f lo = record.center - record.extents;
    Vector3f hi = record.center + record.extents;
    lo = Vector3f(std::min(lo.x, point.x), std::min(lo.y, point.y), std::min(lo.z, point.z));
    hi = Vector3f(std::max(hi.x, point.x), std::max(hi.y, point.y), std::max(hi.z, point.z));
    record.center = (lo + hi) * 0.5f;
    record.extents = (hi - lo) * 0.5f;
}

const Transform* ProbeAnchorOf(const BaseRenderer& renderer)
{
    const int32_t anchorID = renderer.GetProbeAnchorInstanceID();
    Object* anchor = anchorID != 0 ? Object::IDToPointer(anchorID) : nullptr;
    return anchor != nullptr && anchor->IsDerivedFrom<Transform>() ? static_cast<Transform*>(anchor) : nullptr;
}

enum LightmapTextureSlot
{
    kLightmapSlot,
    kLightmapIndSlot,
    kDynamicLightmapSlot,
    kDynamicDirectionalitySlot,
    kDynamicNormalSlot,
};

// Built-in names: their ids are the same in every property table.
void BindLightmapTexture(LightmapTextureSlot slot, TextureID texture)
{
    // Looked up once, on the first call. The names must stay in the order of LightmapTextureSlot,
    // which indexes them.
    static const uint32_t ids[] = {
        uint32_t(FastPropertyName::FindOrCreate("velko_Lightmap")),
        uint32_t(FastPropertyName::FindOrCreate("velko_LightmapInd")),
        uint32_t(FastPropertyName::FindOrCreate("velko_DynamicLightmap")),
        uint32_t(FastPropertyName::FindOrCreate("velko_DynamicDirectionality")),
        uint32_t(FastPropertyName::FindOrCreate("velko_DynamicNormal")),
    };
    const uint32_t id = ids[slot];
    if ((id & kBuiltinTextureIdBits) == kBuiltinTextureIdBits)
        GetBuiltinTexEnv(int(id & kBuiltinIndexMask)).SetTexture(texture, kTexDim2D, nullptr, nullptr);
}

// One group of keywords: the chosen one on, the others off.
void SelectLightmapKeyword(GlobalShaderState& keywords, int first, int last, int chosen)
{
    // Walks the whole range so that exactly one keyword stays on; a group's bits must be
    // consecutive and include the chosen one.
    for (int bit = first; bit <= last; ++bit)
        if (bit == chosen)
            keywords.m_GlobalKeywords.Enable(bit);
        else
            keywords.m_GlobalKeywords.Disable(bit);
}

// The candidate list keeps its room between renderers.
dynamic_array<ProbeCandidate>& ProbeCandidateScratch()
{
    // One list per thread, so selections on different threads do not share it. The next selection
    // on the same thread overwrites its contents.
    static thread_local dynamic_array<ProbeCandidate> s_Candidates(kMemRenderer);
    return s_Candidates;
}
} // namespace

void GetRendererReflectionProbes(const BaseRenderer& renderer, const AABB& worldBounds, const ReflectionProbeBlendData& defaultData,
                                 ReflectionProbeBlendData& out)
{
    const ReflectionProbeManager* manager = GetReflectionProbeManagerPtr();
    if (renderer.GetReflectionProbeUsage() < kReflectionProbesBlend || manager == nullptr)
    {
        out = defaultData;
        return;
    }
    SelectReflectionProbes(*manager, renderer, worldBounds, renderer.GetReflectionProbeUsage(), out);
}

void SelectReflectionProbes(const ReflectionProbeManager& manager, const BaseRenderer& renderer, const AABB& worldBounds, int usage,
                            ReflectionProbeBlendData& out)
{
    const dynamic_array<AABB>& boxes = manager.GetCubeBounds();
    dynamic_array<ProbeCandidate>& candidates = ProbeCandidateScratch();
    candidates.clear();
    candidates.reserve(boxes.size());
    AABB bounds = worldBounds;

    // An anchor with a probe of its own takes that probe; a terrain anchor
    // the terrain's bounds; any other its position.
    const Transform* anchor = ProbeAnchorOf(renderer);
    if (anchor != nullptr)
    {
        const GameObject* holder = anchor->GetGameObjectPtr();
        Component* probeComponent = holder != nullptr ? holder->QueryComponentExact(ClassID::ReflectionProbe) : nullptr;
        const ReflectionProbe* probe = static_cast<const ReflectionProbe*>(probeComponent);
        Component* terrain = holder != nullptr ? holder->QueryComponentExact(ClassID::Terrain) : nullptr;
        ITerrainManager* terrains = terrain != nullptr ? g_TerrainManagerInterface.Get() : nullptr;
        // A probe without a valid slot in the manager falls through to the terrain and position
        // cases.
        if (probe != nullptr && probe->GetType() == kReflectionProbeCube && probe->GetManagerIndex() >= 0 &&
            size_t(probe->GetManagerIndex()) < boxes.size())
        {
            ProbeCandidate only;
            only.index = probe->GetManagerIndex();
            // This volume does not reach the result: the usage becomes simple below, which fixes
            // the weight at 1, and a single candidate needs no comparison.
            only.volume = 1.0f;
            only.importance = probe->GetImportance();
            candidates.push_back(only);
            usage = kReflectionProbesSimple;
        }
        else if (terrains != nullptr)
            bounds = terrains->GetTerrainBoundsForReflectionProbes(reinterpret_cast<Terrain*>(terrain));
        else
            bounds.m_Center = anchor->GetPosition();
    }

    // Read after the anchor is applied. An ordinary anchor moves the centre and keeps the extents,
    // so the renderer is tested as if it stood there.
    const Vector3f boundsMin = bounds.GetMin(), boundsMax = bounds.GetMax();
    if (candidates.empty())
    {
        const dynamic_array<ReflectionProbeData>& data = manager.GetCubeData();
        const dynamic_array<MinMaxAABB>& corners = manager.GetCubeCorners();
        for (size_t i = 0; i < boxes.size(); ++i)
        {
            const Vector3f& boxMin = corners[i].m_Min;
            const Vector3f& boxMax = corners[i].m_Max;
            if (!BoxesIntersect(boundsMin, boundsMax, boxMin, boxMax))
                continue;
            // Edge lengths of the overlap: a renderer from 0 to 2 and a probe from 1 to 5 give 2 -
            // 1 = 1. None is negative, since the boxes passed the intersection test.
            const float x = std::min(boundsMax.x, boxMax.x) - std::max(boundsMin.x, boxMin.x);
            const float y = std::min(boundsMax.y, boxMax.y) - std::max(boundsMin.y, boxMin.y);
            const float z = std::min(boundsMax.z, boxMax.z) - std::max(boundsMin.z, boxMin.z);
            ProbeCandidate candidate;
            candidate.index = int64_t(i);
            candidate.volume = std::max(x * y * z, kMinimumProbeVolume);
            candidate.importance = data[i].importance;
            candidates.push_back(candidate);
        }
    }
    SortProbeCandidates(candidates, boxes, bounds.m_Center);

    const ReflectionProbeBlendData& fallback = manager.GetDefaultBlendDataRef();
    if (candidates.empty())
    {
        // Returns before the box-projection step, so the default probes keep the boxes they are
        // stored with.
        out.probes[0] = fallback.probes[0];
        out.probes[1] = fallback.probes[1];
        out.weight = 1.0f;
        return;
    }
    FillProbeRecord(manager, candidates[0].index, out.probes[0]);
    if (candidates.size() > 1)
        FillProbeRecord(manager, candidates[1].index, out.probes[1]);
    else
        out.probes[1] = fallback.probes[1];

    if (usage == kReflectionProbesSimple)
        out.weight = 1.0f;
    else
    {
        const Vector3f& e = bounds.m_Extent;
        // Extents are half sizes, hence the factor 8: extents (1, 1, 1) give a volume of 8, used
        // in the examples below.
        const float volume = std::max(8.0f * e.x * e.y * e.z, kMinimumProbeVolume);
        const float o0 = candidates[0].volume;
        // A lone probe overlapping 2 of 8 weighs 0.25 with the skybox usage, which leaves the rest
        // to the default in the second record; plain blending gives it 1.
        if (candidates.size() == 1)
            out.weight = usage == kReflectionProbesBlendWithSkybox ? std::clamp(o0 / volume, 0.0f, 1.0f) : 1.0f;
        else
        {
            // For equal importance: a first box inside the second weighs its own share, o0 /
            // volume. A second box inside the first takes its share instead, so o1 = 2 of 8 leaves
            // 1 - 0.25 = 0.75. Boxes that are not nested split by overlap: 6 and 2 give 6 / 8 =
            // 0.75.
            const float o1 = candidates[1].volume;
            const AABB& box0 = boxes[size_t(candidates[0].index)];
            const AABB& box1 = boxes[size_t(candidates[1].index)];
            // The sort puts higher importance first, so the second probe gets just what the first
            // leaves uncovered: an overlap of 6 in 8 weighs 0.75, whatever the second one's
            // overlap.
            if (candidates[1].importance < candidates[0].importance)
                out.weight = o0 / volume;
            else if (BoxInside(box0, box1))
                out.weight = o0 / volume;
            else if (!BoxInside(box1, box0))
                out.weight = o0 / (o0 + o1);
            else
                out.weight = 1.0f - o1 / volume;
        }
    }

    // Adding two opposite corners is enough to contain the whole renderer box. The records are
    // copies, so the manager's own boxes do not grow.
    for (ReflectionProbeBlendData::Probe& record : out.probes)
        if (record.boxProjection > 0.0f)
        {
            GrowToContain(record, boundsMin);
            GrowToContain(record, boundsMax);
        }
}

void BindRendererLightmaps(const LightmapSettings& settings, uint32_t lightmapIndices, GlobalShaderState& keywords)
{
    // 0xFFFF0002 splits into static index 2 and dynamic 0xFFFF, which means none: the static pair
    // is bound and the function returns before the dynamic textures.
    const uint32_t staticIndex = lightmapIndices & 0xFFFFu;
    const uint32_t dynamicIndex = lightmapIndices >> 16;
    const int mode = settings.GetLightmapsMode();

    // The directional keyword follows the settings' mode when a lightmap is in use and the GI mode
    // is not 2; otherwise the group is set to its off keyword, so nothing carries over from the
    // previous renderer.
    int directional = kKeywordDirLightmapOff;
    if ((staticIndex < 0xFFFEu || dynamicIndex != 0xFFFFu) && settings.GetGIMode() != 2)
        directional = mode == kLightmapsModeCombinedDirectional   ? kKeywordDirLightmapCombined
                      : mode == kLightmapsModeSeparateDirectional ? kKeywordDirLightmapSeparate
                                                                  : kKeywordDirLightmapOff;
    SelectLightmapKeyword(keywords, kKeywordDirLightmapOff, kKeywordDirLightmapSeparate, directional);

    if (staticIndex >= 0xFFFEu)
        SelectLightmapKeyword(keywords, kKeywordLightmapOff, kKeywordLightmapOn, kKeywordLightmapOff);
    else
    {
        SelectLightmapKeyword(keywords, kKeywordLightmapOff, kKeywordLightmapOn, kKeywordLightmapOn);
        const LightmapTextureIDPair& pair = settings.GetLightmapTextureIDs(int(staticIndex));
        BindLightmapTexture(kLightmapSlot, pair.lightmap);
        BindLightmapTexture(kLightmapIndSlot, pair.indirectLightmap);
    }

    if (dynamicIndex == 0xFFFFu)
    {
        SelectLightmapKeyword(keywords, kKeywordDynamicLightmapOff, kKeywordDynamicLightmapOn, kKeywordDynamicLightmapOff);
        return;
    }
    SelectLightmapKeyword(keywords, kKeywordDynamicLightmapOff, kKeywordDynamicLightmapOn, kKeywordDynamicLightmapOn);
    const DynamicLightmapTextureIDs& dynamic = settings.GetDynamicLightmapTextureIDs(int(dynamicIndex));
    BindLightmapTexture(kDynamicLightmapSlot, dynamic.lightmap);
    // Directionality goes with any mode other than non-directional, the normal texture with the
    // separate mode alone.
    if (mode != kLightmapsModeNonDirectional)
        BindLightmapTexture(kDynamicDirectionalitySlot, dynamic.directionality);
    if (mode == kLightmapsModeSeparateDirectional)
        BindLightmapTexture(kDynamicNormalSlot, dynamic.normal);
}

void SetLightmapDecodeValues(const LightmapSettings& settings)
{
    GfxDevice* device = GetGfxDevicePtr();
    // Without a device the values are dropped, not kept for later.
    if (device == nullptr)
        return;
    SetBuiltinVectorByName(*device, "velko_Lightmap_HDR", settings.GetLightmapDecodeValues());
    SetBuiltinVectorByName(*device, "velko_DynamicLightmap_HDR", settings.GetDynamicLightmapDecodeValues());
}
