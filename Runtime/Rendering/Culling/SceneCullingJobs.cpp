/*
 * Culls the scene's renderer lists on the job queue and leaves the visible indices of each list in
 * the output. ScheduleSceneCullingJobs allocates one shared state and chains the steps: occlusion
 * queries, their combine step, range jobs per non-empty list, and a last job that waits for the
 * list fences and deletes the state. With occlusion on, the static list comes straight from the
 * main query and the other lists are tested against that query's buffer. A failed query switches
 * the cull back to frustum tests.
 */
#include "Runtime/Rendering/Culling/SceneCullingJobs.h"

#include <algorithm>
#include <vector>

#include "Runtime/Rendering/Culling/OcclusionKitModule.h"
#include "Core/Jobs/BlockRange.h"

namespace
{
constexpr int kMaxSceneOcclusionJobs = 6;
constexpr int kSceneCullMinRenderersPerRange = 256;

// What every job of one cull shares; the last job frees it.
struct SceneCullState
{
    // Borrowed from the caller, not copied: CombineOcclusionJobs writes useOcclusionCulling back
    // through it.
    SceneCullingParameters* params = nullptr;
    CullingOutput* output = nullptr;
    OcclusionKitModule* kit = nullptr;
    // Read by the range jobs after the occlusion jobs, which may clear it.
    bool useOcclusion = false;
    int occlusionJobCount = 0;
    // Slot 0 is the main query and fills the output's static list. The later slots are created
    // without a caller's list and are destroyed in the combine step.
    OcclusionKitVisibility* queries[kMaxSceneOcclusionJobs] = {};
    // Each query job writes just its own slot, so no lock is needed.
    bool failed[kMaxSceneOcclusionJobs] = {};
    const OcclusionKitBuffer* buffer = nullptr;
    JobFence listFences[kCullingNodeListCount];
    int listFenceCount = 0;
    OcclusionKitVisibility** keptVisibility = nullptr;
};

struct CullRangeJobData
{
    SceneCullState* state = nullptr;
    int list = 0;
    BlockRange ranges[kMaxJobBatchCount] = {};
    int rangeCount = 0;
    // The static list scheduled for occlusion: its one range makes its own
    // room when the queries failed.
    bool occlusionRange = false;
    // Indices kept per range; CombineCullRanges needs them to know how much of each window is
    // filled.
    size_t visibleCounts[kMaxJobBatchCount] = {};
};

void OcclusionVisibilityJob(void* userData, unsigned index)
{
    SceneCullState& state = *static_cast<SceneCullState*>(userData);
    state.failed[index] =
        state.kit->QueryPortalVisibility(int32_t(index), *state.params, 0, state.queries[index], state.occlusionJobCount);
}

// The static list from the main query, or occlusion off when a query failed.
void CombineOcclusionJobs(void* userData)
{
    SceneCullState& state = *static_cast<SceneCullState*>(userData);
    // One failed query is enough to drop occlusion, as the remaining results could miss visible
    // objects. CullRange then tests the static list itself.
    for (int j = 0; j < state.occlusionJobCount; ++j)
        if (state.failed[j])
            state.useOcclusion = false;
    SceneCullingParameters& params = *state.params;
    if (state.useOcclusion)
    {
        state.kit->CombineVisibility(state.queries[0], params.kitTome, state.queries, state.occlusionJobCount);
        const CullingNodeList& list = params.lists[kStaticNodeList];
        std::vector<int32_t>& visible = state.output->visible[kStaticNodeList];
        // The indices come from the baked data and are used below to index nodes and bounds, so
        // those outside the list go first. With a count of 100, the indices 3, 100 and -1 leave
        // just 3.
        visible.erase(std::remove_if(visible.begin(), visible.end(), [&](int32_t i) { return i < 0 || i >= list.count; }), visible.end());
        NodeVisibilityAndDistanceCullIndices(params, list.nodes, list.bounds, visible);
        if (params.customCullCallback != nullptr)
            params.customCullCallback(params.customCullUserData, list, visible);
    }
    else
        params.useOcclusionCulling = false;
    // The helper queries end here whether or not occlusion held, along with their own index
    // buffers. Query 0 must stay, because the range jobs still read its buffer.
    for (int j = 1; j < state.occlusionJobCount; ++j)
    {
        state.kit->DestroyVisibility(state.queries[j], true, kMemCulling);
        state.queries[j] = nullptr;
    }
}

void CullRange(void* userData, unsigned index)
{
    CullRangeJobData& data = *static_cast<CullRangeJobData*>(userData);
    SceneCullState& state = *data.state;
    // CombineOcclusionJobs has already written and filtered this list.
    if (data.list == kStaticNodeList && state.useOcclusion)
        return;
    const SceneCullingParameters& params = *state.params;
    const CullingNodeList& list = params.lists[data.list];
    const BlockRange& range = data.ranges[index];
    std::vector<int32_t> visible;
    visible.reserve(range.rangeSize);
    ProcessNodeVisibility(params, list.nodes, int(range.startIndex), int(range.startIndex + range.rangeSize), visible);
    if (state.useOcclusion && state.buffer != nullptr)
        OcclusionCullIndices(list.bounds, state.buffer, visible);
    else
        FrustumCullIndices(params, list.bounds, visible);
    LayerDistanceCullIndices(params, list.nodes, list.bounds, visible);
    if (params.customCullCallback != nullptr)
        params.customCullCallback(params.customCullUserData, list, visible);
    // The range's window starts at its first index.
    std::vector<int32_t>& output = state.output->visible[data.list];
    // Only the single-range fallback may resize here: with several ranges, a resize could move the
    // storage while other jobs write to it. The other lists got their full size when they were
    // scheduled.
    if (data.occlusionRange)
        output.resize(size_t(list.count));
    // The window has room for rangeSize indices, so a custom callback may drop indices but must
    // not add beyond that.
    std::copy(visible.begin(), visible.end(), output.begin() + std::ptrdiff_t(range.startIndex));
    data.visibleCounts[index] = visible.size();
}

// Range 0's indices stay at the front; the others move down after it.
void CombineCullRanges(void* userData)
{
    CullRangeJobData* data = static_cast<CullRangeJobData*>(userData);
    SceneCullState& state = *data->state;
    // The range job returned early for an occluded static list and left its count at 0, so packing
    // would empty the finished result.
    if (!(data->list == kStaticNodeList && state.useOcclusion))
    {
        std::vector<int32_t>& output = state.output->visible[data->list];
        size_t write = data->visibleCounts[0];
        // With ranges starting at 0 and 300 that kept 120 and 50 indices, entries 300 to 349 move
        // to 120 and the list shrinks to 170. The target never passes the source, since no range
        // keeps more than its size, so the forward copy is valid.
        for (int r = 1; r < data->rangeCount; ++r)
        {
            const auto first = output.begin() + std::ptrdiff_t(data->ranges[r].startIndex);
            std::copy(first, first + std::ptrdiff_t(data->visibleCounts[r]), output.begin() + std::ptrdiff_t(write));
            write += data->visibleCounts[r];
        }
        output.resize(write);
    }
    delete data;
}

void SyncSceneCullFences(void* userData)
{
    SceneCullState* state = static_cast<SceneCullState*>(userData);
    for (int i = 0; i < state->listFenceCount; ++i)
        SyncFence(state->listFences[i]);
    // Slot 0 is set only when occlusion queries were scheduled. It is released after the list
    // fences, since the range jobs read its buffer.
    if (state->queries[0] != nullptr)
    {
        // The visibility changes owner only when the caller asked for it and no query failed.
        // Otherwise it is destroyed without its index buffer, which belongs to the output.
        if (state->keptVisibility != nullptr && state->useOcclusion)
            *state->keptVisibility = state->queries[0];
        else
            state->kit->DestroyVisibility(state->queries[0], false, kMemCulling);
    }
    delete state;
}
} // namespace

int CountNonEmptyRendererLists(const CullingNodeList lists[kCullingNodeListCount])
{
    int count = 0;
    for (int l = 0; l < kCullingNodeListCount; ++l)
        count += lists[l].count > 0 ? 1 : 0;
    return count;
}

void ScheduleSceneCullingJobs(JobFence& occlusionFence, JobFence& cullFence, SceneCullingParameters& params, CullingOutput& output,
                              OcclusionKitVisibility** keptVisibility)
{
    // Cleared up front, so the caller finds null when occlusion is off or fails later.
    if (keptVisibility != nullptr)
        *keptVisibility = nullptr;
    SceneCullState* state = new SceneCullState();
    state->keptVisibility = keptVisibility;
    state->params = &params;
    state->output = &output;
    state->kit = GetOcclusionKitModulePtr();
    state->useOcclusion = params.useOcclusionCulling && params.kitTome != nullptr && state->kit != nullptr;
    if (state->useOcclusion)
    {
        const JobQueue* queue = GetJobQueue();
        state->occlusionJobCount = queue != nullptr && queue->GetWorkerCount() >= 3 ? kMaxSceneOcclusionJobs : 1;
        output.visible[kStaticNodeList].clear();
        state->queries[0] = state->kit->CreateVisibility(params.kitTome, &output.visible[kStaticNodeList], kMemCulling);
        for (int j = 1; j < state->occlusionJobCount; ++j)
            state->queries[j] = state->kit->CreateVisibility(params.kitTome, nullptr, kMemCulling);
        ScheduleJobForEach(occlusionFence, &OcclusionVisibilityJob, state, state->occlusionJobCount, &CombineOcclusionJobs);
        state->buffer = state->kit->GetOcclusionBuffer(state->queries[0]);
    }

    for (int l = 0; l < kCullingNodeListCount; ++l)
    {
        const CullingNodeList& list = params.lists[l];
        if (list.count <= 0)
        {
            output.visible[l].clear();
            continue;
        }
        CullRangeJobData* data = new CullRangeJobData();
        data->state = state;
        data->list = l;
        data->occlusionRange = l == kStaticNodeList && state->useOcclusion;
        if (data->occlusionRange)
            data->rangeCount = ConfigureBlockRanges(data->ranges, list.count, 1);
        else
        {
            data->rangeCount = ConfigureBlockRangesWithMinIndices(data->ranges, list.count, kSceneCullMinRenderersPerRange);
            output.visible[l].resize(size_t(list.count));
        }
        // Fences are packed without gaps for empty lists, so the last job syncs just the first
        // listFenceCount. The dependency makes the range jobs see the final useOcclusion.
        ScheduleJobForEachDepends(state->listFences[state->listFenceCount++], &CullRange, data, data->rangeCount, occlusionFence,
                                  &CombineCullRanges);
    }
    ScheduleJob(cullFence, &SyncSceneCullFences, state);
}

int32_t CullLightsWithOcclusion(const void* visibility, const float* spheres, int32_t* indices, int32_t count)
{
    OcclusionKitModule* kit = GetOcclusionKitModulePtr();
    // Without a module or a camera query nothing can be ruled out, so the indices stay untouched
    // and all lights count.
    if (kit == nullptr || visibility == nullptr)
        return count;
    return kit->CullLights(static_cast<const OcclusionKitVisibility*>(visibility), spheres, indices, count);
}
