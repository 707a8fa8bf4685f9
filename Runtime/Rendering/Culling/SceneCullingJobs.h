#pragma once

#include "Runtime/Rendering/Renderers/RendererScene.h"
#include "Core/Jobs/JobQueue.h"

// The renderer lists that hold at least one renderer.
int CountNonEmptyRendererLists(const CullingNodeList lists[kCullingNodeListCount]);

// The scene's renderers tested on the job queue: with occlusion culling the
// visibility queries first (6 jobs with 3 workers or more, else 1; they
// complete `occlusionFence`), then per non-empty list ranges of at least 256
// renderers (list 0 under occlusion in one) and a combine step that packs
// the visible indices of `output` in range order. `cullFence` completes
// when every list is done; a failing query turns occlusion off in
// `params` for the rest of the cull. `params` and the lists must stay as
// they are until `cullFence` is synced. With `keptVisibility` the camera's
// query result is handed over there when occlusion stayed on (the caller
// destroys it, without its index buffer, which is `output`'s static list).
void ScheduleSceneCullingJobs(JobFence& occlusionFence, JobFence& cullFence, SceneCullingParameters& params, CullingOutput& output,
                              OcclusionKitVisibility** keptVisibility = nullptr);

// Light culling's occlusion test: of the lights in [0, count) of `indices`,
// keeps those whose spheres (x, y, z, radius) reach what the camera's query
// (`visibility`) found; the new count.
int32_t CullLightsWithOcclusion(const void* visibility, const float* spheres, int32_t* indices, int32_t count);
