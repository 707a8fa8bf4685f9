#include <benchmark/benchmark.h>

#include <vector>

#include "Runtime/Rendering/Renderers/RendererScene.h"
#include "Core/Math/Matrix4x4.h"

namespace
{
// 10,000 unit boxes spread over a 200 x 200 field in front of a camera that
// sees about a third of them: the three node tests against one camera,
// against a plain loop testing the same boxes against the six planes.
struct CullingScene
{
    std::vector<RendererNode> nodes;
    std::vector<AABB> bounds;
    SceneCullingParameters params;

    CullingScene()
    {
        const int count = 10000;
        nodes.resize(count);
        bounds.resize(count);
        for (int i = 0; i < count; ++i)
        {
            nodes[size_t(i)].renderer = reinterpret_cast<BaseRenderer*>(this);
            nodes[size_t(i)].layer = uint32_t(i % 8);
            bounds[size_t(i)] = AABB(Vector3f(float(i % 100) * 2.0f - 100.0f, 0.0f, -float(i / 100) * 2.0f), Vector3f(0.5f, 0.5f, 0.5f));
        }
        Matrix4x4f clip;
        clip.SetPerspective(60.0f, 16.0f / 9.0f, 0.3f, 1000.0f);
        ExtractProjectionPlanes(clip, params.cullingPlanes);
        params.layerCullMode = kLayerCullPlanar;
        params.layerCullPlaneNormal = params.cullingPlanes[kPlaneFar].normal;
        for (float& d : params.layerCullDistances)
            d = params.cullingPlanes[kPlaneFar].distance;
        params.lists[kDynamicNodeList] = CullingNodeList{bounds.data(), nodes.data(), count};
    }
};

void BM_CullTenThousandRenderers(benchmark::State& state)
{
    CullingScene scene;
    CullingOutput output;
    for (auto _ : state)
    {
        CullSceneNodeLists(scene.params, output);
        benchmark::DoNotOptimize(output.visible[kDynamicNodeList].data());
    }
    state.counters["visible"] = double(output.visible[kDynamicNodeList].size());
}
BENCHMARK(BM_CullTenThousandRenderers)->Unit(benchmark::kMicrosecond);

void BM_CullTenThousandBoxesFlatLoop(benchmark::State& state)
{
    CullingScene scene;
    std::vector<int32_t> visible;
    visible.reserve(scene.bounds.size());
    for (auto _ : state)
    {
        visible.clear();
        for (size_t i = 0; i < scene.bounds.size(); ++i)
            if (IntersectAABBPlanes(scene.bounds[i], scene.params.cullingPlanes, kPlaneCount))
                visible.push_back(int32_t(i));
        benchmark::DoNotOptimize(visible.data());
    }
}
BENCHMARK(BM_CullTenThousandBoxesFlatLoop)->Unit(benchmark::kMicrosecond);
} // namespace
