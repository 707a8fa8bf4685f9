/*
 * Builds the light list of each visible renderer as jobs, and holds the waiting and clearing code
 * of the cull record those jobs write into. ScheduleObjectLightCulling puts one set of shared data
 * on the heap and splits the items into ranges. Each ObjectLightCullingJob fills only its own
 * range's results, and ObjectLightCullingCombine joins them in range order and frees the data. For
 * the deferred paths, ComputeObjectNeedsLights has to run beforehand, as its flags tell the jobs
 * which items to skip.
 */
#include <algorithm>

#include "Runtime/Rendering/Culling/CullResults.h"
#include "Runtime/Rendering/Culling/OcclusionKitModule.h"
#include "Core/Jobs/BlockRange.h"
#include "Core/Jobs/JobQueue.h"
#include "Runtime/Device/Lighting/ForwardLights.h"
#include "Runtime/Device/Lighting/Light.h"
#include "Runtime/Device/Shaders/Material.h"
#include "Runtime/Device/Shaders/RuntimeShader.h"
#include "Runtime/Device/Shaders/Shader.h"

// The body runs before the members are destroyed, so the jobs finish while the arrays they write
// still exist.
CullResults::~CullResults()
{
    SyncJobs();
}

void OwnedJobFence::Sync()
{
    SyncFence(fence);
}

void CullResults::SyncJobs()
{
    sceneCullingFence.Sync();
    nodeGatherFence.Sync();
    lightJobFence.Sync();
    // Entries are dereferenced without a test, so the list must hold no null pointers.
    for (std::unique_ptr<ShadowedLightCull>& entry : shadowedLights)
        SyncFence(entry->fence);
}

void OcclusionVisibilityRelease::operator()(OcclusionKitVisibility* visibility) const
{
    // Passing false deletes the query but leaves the vector its `objects` points at, which the
    // cull record owns.
    if (OcclusionKitModule* kit = GetOcclusionKitModulePtr())
        kit->DestroyVisibility(visibility, false, kMemCulling);
}

void CullResults::Reset()
{
    // Must come first: a running job could still write into the arrays cleared below.
    SyncJobs();
    // The shadowed lights go before the occlusion query, because their maps were built from it.
    shadowedLights.clear();
    occlusionVisibility.reset();
    sceneCullParameters = SceneCullingParameters();
    lodDataArrays.clear();
    for (std::vector<int32_t>& visible : cullingOutput.visible)
        visible.clear();
    visibleNodes.clear();
    willRenderObjects.clear();
    // The light array is moved out and back, so assigning a fresh ActiveLights resets the counts
    // without giving up the array's memory.
    std::vector<ActiveLight> lights = std::move(activeLights.lights);
    lights.clear();
    activeLights = ActiveLights();
    activeLights.lights = std::move(lights);
    lightIndices.clear();
    lightOffsets.clear();
    replacementShaderID = 0;
    replacementTag = -1;
    hasStereoCulling = false;
    renderPath = kRenderPathForward;
    cullLights = false;
    isValid = false;
}

namespace
{
constexpr int kLightObjectTestsPerJob = 500;

// One schedule's inputs, ranges and per-range results; freed by the combine step.
struct ObjectLightCullingData
{
    int renderingPath = kRenderPathForward;
    // These four pointers are borrowed from the caller and must stay valid until the combine step
    // has run.
    std::vector<VisibleItem>* items = nullptr;
    const ActiveLights* lights = nullptr;
    std::vector<ObjectLightIndex>* lightIndices = nullptr;
    std::vector<int32_t>* lightOffsets = nullptr;
    // A copy, because the caller's flags may be the temporary of the default argument, gone once
    // the scheduling call returns.
    ObjectLightCullingFlags flags;
    BlockRange ranges[kMaxJobBatchCount];
    int rangeCount = 0;
    // One slot per range, so the jobs append without locking; the offsets count from the start of
    // their own range.
    std::vector<ObjectLightIndex> jobPairs[kMaxJobBatchCount];
    std::vector<int32_t> jobOffsets[kMaxJobBatchCount];
};

// The light's sphere against the item's box under its matrix: the closest
// point of the box along each (possibly scaled) axis.
bool SphereTouchesOrientedBox(const Vector3f& center, float radius, const VisibleItem& item)
{
    const Matrix4x4f& m = item.worldMatrix;
    const Vector3f boxCenter = m.MultiplyPoint3(item.localAABB.m_Center);
    const Vector3f d = center - boxCenter;
    Vector3f closest = boxCenter;
    for (int axis = 0; axis < 3; ++axis)
    {
        const Vector3f column(m.Get(0, axis), m.Get(1, axis), m.Get(2, axis));
        const float length = Magnitude(column);
        // An axis scaled to nothing has no direction to divide by; the box is flat along it, so
        // the closest point stays at the centre there.
        if (length <= 1e-12f)
            continue;
        const Vector3f u = column / length;
        const float half = item.localAABB.m_Extent[axis] * length;
        // An extent of 1 under a column of length 2 gives a half size of 2, so a centre 3 away
        // along this axis is clamped to 2. The remaining distance is 1, and a radius of exactly 1
        // still touches. Adding up the steps relies on perpendicular axes.
        closest += u * std::clamp(Dot(d, u), -half, half);
    }
    return SqrMagnitude(center - closest) <= radius * radius;
}

// The item's own box against the six planes of the spot's frustum, both in
// the item's space.
bool SpotFrustumTouchesItem(const ActiveLight& light, const VisibleItem& item)
{
    // With no light to build a frustum from, the item is kept.
    if (light.light == nullptr)
        return true;
    Matrix4x4f projection;
    // The near plane follows the range but stays above zero: range 100 gives 0.001, while range 1
    // would give 0.00001 and is raised to 0.0001.
    projection.SetPerspectiveCotan(light.light->GetSpotCotangent(), std::max(light.range * 0.00001f, 0.0001f), light.range);
    Matrix4x4f flip;
    flip.SetScale(Vector3f(1, 1, -1));
    Matrix4x4f lightClip, worldClip, itemClip;
    MultiplyMatrices4x4(projection, flip, lightClip);
    MultiplyMatrices4x4(lightClip, light.light->GetWorldToLocalMatrix(), worldClip);
    // Taking the matrix all the way from item space to clip space gives planes in item space, so
    // the local box is tested without transforming its corners.
    MultiplyMatrices4x4(worldClip, item.worldMatrix, itemClip);
    CullingPlane planes[kPlaneCount];
    ExtractProjectionPlanes(itemClip, planes);
    return IntersectAABBPlanes(item.localAABB, planes, kPlaneCount);
}

// Expects one 16-bit half of the packed indices; 0xFFFE and 0xFFFF both count as no lightmap,
// 0xFFFD is still an index.
bool IsNoLightmap(uint32_t index)
{
    return index >= 0xFFFEu;
}
} // namespace

void ObjectLightCullingJob(void* userData, unsigned rangeIndex)
{
    ObjectLightCullingData& data = *static_cast<ObjectLightCullingData*>(userData);
    const BlockRange& range = data.ranges[rangeIndex];
    std::vector<ObjectLightIndex>& pairs = data.jobPairs[rangeIndex];
    std::vector<int32_t>& offsets = data.jobOffsets[rangeIndex];
    pairs.reserve(range.rangeSize * 5);
    offsets.resize(range.rangeSize);
    const ActiveLights& lights = *data.lights;
    // The lights must be stored in this order. With 1 directional light, 2 spots and 3 points on
    // screen, and 1 spot and 1 point off screen, the starts are 1, 3, 6 and 7 and the end is 8.
    const uint32_t spotStart = lights.directionalCount;
    const uint32_t pointStart = spotStart + lights.onScreenSpotCount;
    const uint32_t offSpotStart = pointStart + lights.onScreenPointCount;
    const uint32_t offPointStart = offSpotStart + lights.offScreenSpotCount;
    const uint32_t end = offPointStart + lights.offScreenPointCount;
    for (size_t k = 0; k < range.rangeSize; ++k)
    {
        VisibleItem& item = (*data.items)[range.startIndex + k];
        // Stored before the skip below, so a skipped item gets an empty list: the next item starts
        // at the same offset.
        offsets[k] = int32_t(pairs.size());
        item.hasOffscreenLights = 0;
        // Deferred paths: the items their own passes light get no list.
        if (!data.flags.needsLights.empty() && !data.flags.needsLights[range.startIndex + k])
            continue;
        const BaseRenderer& renderer = *item.renderer;
        const uint32_t layerBit = 1u << (renderer.GetLayer() & 31);
        const uint32_t lightmaps = renderer.GetLightmapIndices();
        const bool noBaked = IsNoLightmap(lightmaps & 0xFFFFu);
        const bool probeLit = ((renderer.GetLightProbeUsage() == 1 && data.flags.lightProbesPresent) ||
                               (renderer.GetLightProbeUsage() == 2 && data.flags.secondProbeSourcePresent)) &&
                              noBaked && IsNoLightmap(lightmaps >> 16);
        // When false, lights whose lightmappingState is 1 are left out. That happens with an index
        // in the low half, or for a probe-lit item on a path other than vertex-lit.
        const bool unrestricted = noBaked && !(probeLit && data.renderingPath != kRenderPathVertexLit);
        const size_t first = pairs.size();
        for (uint32_t l = 0; l < end; ++l)
        {
            const ActiveLight& light = lights.lights[l];
            if (!(unrestricted || light.lightmappingState != 1) || (light.cullingMask & layerBit) == 0)
                continue;
            // Directional lights have no bounds to test and reach each item their culling mask
            // allows.
            if (l >= spotStart)
            {
                const bool point = (l >= pointStart && l < offSpotStart) || l >= offPointStart;
                // The cheap world-box test comes first and spares most misses the test against the
                // oriented box or frustum.
                const bool touches = point ? IntersectSphereAABB(light.position, light.range, item.worldAABB) &&
                                                 SphereTouchesOrientedBox(light.position, light.range, item)
                                           : IntersectAABBAABBStrict(item.worldAABB, light.bounds) && SpotFrustumTouchesItem(light, item);
                if (!touches)
                    continue;
                if (l >= offSpotStart)
                    item.hasOffscreenLights = 1;
            }
            pairs.push_back({int32_t(l), ComputeLightImportance(light, item.worldAABB.m_Center)});
        }
        // Sorts only this item's part of the array; the order of equally important lights is not
        // fixed.
        std::sort(pairs.begin() + std::ptrdiff_t(first), pairs.end(),
                  [](const ObjectLightIndex& a, const ObjectLightIndex& b) { return a.importance > b.importance; });
    }
}

void ObjectLightCullingCombine(void* userData)
{
    ObjectLightCullingData* data = static_cast<ObjectLightCullingData*>(userData);
    size_t total = 0;
    for (int j = 0; j < data->rangeCount; ++j)
        total += data->jobPairs[j].size();
    std::vector<ObjectLightIndex>& lightIndices = *data->lightIndices;
    std::vector<int32_t>& lightOffsets = *data->lightOffsets;
    lightIndices.clear();
    lightIndices.reserve(total);
    // Has one entry more than there are items, so the last item's end can be read like the others.
    lightOffsets.assign(data->items->size() + 1, 0);
    for (int j = 0; j < data->rangeCount; ++j)
    {
        // Turns range offsets into global ones: if the first range made 7 pairs, offsets 0 and 3
        // of the second become 7 and 10.
        const int32_t base = int32_t(lightIndices.size());
        const std::vector<int32_t>& offsets = data->jobOffsets[j];
        for (size_t k = 0; k < offsets.size(); ++k)
            lightOffsets[data->ranges[j].startIndex + k] = base + offsets[k];
        lightIndices.insert(lightIndices.end(), data->jobPairs[j].begin(), data->jobPairs[j].end());
    }
    lightOffsets[data->items->size()] = int32_t(lightIndices.size());
    delete data;
}

namespace
{
bool MaterialNeedsLights(const Velko::Material* material, int renderingPath)
{
    if (material == nullptr)
        return true;
    // Queue 2500 itself still counts as opaque.
    if (material->GetRenderQueue() > 2500)
        return true;
    const Shader* shader = material->GetShaderOrError();
    const Tintwork::RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    // Path slots of the runtime shader: 3 the light pre-pass, 4 deferred shading.
    const int slot = renderingPath == kRenderPathDeferredLighting ? 3 : 4;
    return runtime == nullptr || runtime->m_SubShaderForPath[slot] < 0;
}
} // namespace

void ComputeObjectNeedsLights(int renderingPath, const std::vector<VisibleItem>& items, std::vector<uint8_t>& out)
{
    out.clear();
    if (renderingPath != kRenderPathDeferredLighting && renderingPath != kRenderPathDeferredShading)
        return;
    out.resize(items.size(), 0);
    for (size_t i = 0; i < items.size(); ++i)
    {
        const BaseRenderer& renderer = *items[i].renderer;
        const int count = renderer.GetMaterialCount();
        bool needs = false;
        // Stops at the first material that needs lights; a renderer with no material slots keeps 0
        // and gets no list.
        for (int slot = 0; slot < count && !needs; ++slot)
        {
            const int32_t id = renderer.GetMaterialInstanceID(slot);
            Object* object = id != 0 ? Object::IDToPointer(id) : nullptr;
            const Velko::Material* material =
                object != nullptr && object->IsDerivedFrom<Velko::Material>() ? static_cast<Velko::Material*>(object) : nullptr;
            needs = MaterialNeedsLights(material != nullptr ? material : Velko::Material::GetDefaultMaterial(), renderingPath);
        }
        out[i] = needs ? 1 : 0;
    }
}

void ScheduleObjectLightCulling(JobFence& fence, int renderingPath, std::vector<VisibleItem>& items, const ActiveLights& lights,
                                std::vector<ObjectLightIndex>& lightIndices, std::vector<int32_t>& lightOffsets,
                                const ObjectLightCullingFlags& flags)
{
    if (items.empty() || lights.lights.empty())
        return;
    ObjectLightCullingData* data = new ObjectLightCullingData();
    data->renderingPath = renderingPath;
    data->items = &items;
    data->lights = &lights;
    data->lightIndices = &lightIndices;
    data->lightOffsets = &lightOffsets;
    data->flags = flags;
    // About 500 light-object tests per job.
    const size_t tests = lights.lights.size() * items.size();
    // Rounds up: 40 lights and 100 items make 4000 tests, so 8 jobs of at least 12 items. With 2
    // items and 2000 lights the division gives 0, and the minimum of 1 applies.
    const int jobs = int((tests + kLightObjectTestsPerJob - 1) / kLightObjectTestsPerJob);
    const int perJob = std::max(1, int(items.size()) / std::max(1, jobs));
    data->rangeCount = ConfigureBlockRangesWithMinIndices(data->ranges, int(items.size()), perJob);
    // The combine step deletes the data and may have run by the time this returns, so nothing may
    // read `data` afterwards.
    ScheduleJobForEach(fence, &ObjectLightCullingJob, data, data->rangeCount, &ObjectLightCullingCombine);
}
