// The reflection probes each drawn renderer blends: 1,000, 10,000 and
// 100,000 renderers over a room of 16 overlapping probe boxes (4 x 4, each
// 6 units wide on a 5-unit grid), against a plain loop that finds each
// renderer's two largest overlaps among the same boxes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Runtime/Rendering/Renderers/BaseRenderer.h"
#include "Runtime/Rendering/Probes/ReflectionProbe.h"
#include "Runtime/Rendering/Probes/ReflectionProbeManager.h"
#include "Runtime/Rendering/Renderers/RendererLighting.h"

namespace
{
// What the selection reads of a renderer: its usage and no anchor.
class ReflectionBenchRenderer final : public BaseRenderer
{
public:
    ReflectionBenchRenderer() : BaseRenderer(kRendererMesh) { m_ReflectionProbeUsage = kReflectionProbesBlend; }
    uint32_t GetLayer() const override { return 0; }
    int GetMaterialCount() const override { return 0; }
    int32_t GetMaterialInstanceID(int) const override { return 0; }
    int GetSubsetIndex(int) const override { return 0; }
    void UpdateTransformInfo() override {}
};

struct ReflectionBenchScene
{
    std::vector<GameObject*> probes;
    std::vector<ReflectionBenchRenderer> renderers;
    std::vector<AABB> bounds;

    explicit ReflectionBenchScene(int count) : renderers(size_t(count))
    {
        for (int i = 0; i < 16; ++i)
        {
            GameObject* holder = CreateGameObjectWithComponents("probe", "Transform", "ReflectionProbe", nullptr);
            static_cast<Transform*>(holder->GetTransform())->SetPosition(Vector3f(float(i % 4) * 5.0f, 1.0f, float(i / 4) * 5.0f));
            ReflectionProbe* probe = holder->QueryComponent<ReflectionProbe>();
            probe->SetBoxSize(Vector3f(6, 4, 6));
            probe->SetImportance(1 + i % 2);
            probes.push_back(holder);
        }
        GetReflectionProbeManager().RebuildProbeArrays();
        bounds.reserve(size_t(count));
        for (int i = 0; i < count; ++i)
        {
            const float x = float((i * 37) % 200) * 0.1f - 1.0f;
            const float z = float((i * 91) % 200) * 0.1f - 1.0f;
            bounds.push_back(AABB(Vector3f(x, 0.5f + float(i % 3) * 0.5f, z), Vector3f(0.5f, 0.5f, 0.5f)));
        }
    }
    ~ReflectionBenchScene()
    {
        for (GameObject* holder : probes)
            DestroyGameObjectHierarchy(*holder);
        GetReflectionProbeManager().RebuildProbeArrays();
    }
    ReflectionBenchScene(const ReflectionBenchScene&) = delete;
    ReflectionBenchScene& operator=(const ReflectionBenchScene&) = delete;
};

void BM_SelectReflectionProbes(benchmark::State& state)
{
    ReflectionBenchScene scene(int(state.range(0)));
    std::vector<ReflectionProbeBlendData> out(scene.renderers.size());
    const ReflectionProbeBlendData fallback = GetReflectionProbeManager().GetDefaultBlendData();
    for (auto _ : state)
    {
        for (size_t i = 0; i < scene.renderers.size(); ++i)
            GetRendererReflectionProbes(scene.renderers[i], scene.bounds[i], fallback, out[i]);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_SelectReflectionProbes)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// The same boxes as minimum and maximum corners, each renderer's two
// largest overlap volumes and their indices.
void BM_SelectReflectionProbesPlainLoop(benchmark::State& state)
{
    ReflectionBenchScene scene(int(state.range(0)));
    const dynamic_array<AABB>& boxes = GetReflectionProbeManager().GetCubeBounds();
    std::vector<Vector3f> mins, maxs;
    for (const AABB& box : boxes)
    {
        mins.push_back(box.GetMin());
        maxs.push_back(box.GetMax());
    }
    struct Best
    {
        int first = -1, second = -1;
        float weight = 0.0f;
    };
    std::vector<Best> out(scene.renderers.size());
    for (auto _ : state)
    {
        for (size_t i = 0; i < scene.bounds.size(); ++i)
        {
            const Vector3f lo = scene.bounds[i].GetMin(), hi = scene.bounds[i].GetMax();
            float v0 = 0.0f, v1 = 0.0f;
            Best best;
            for (size_t b = 0; b < mins.size(); ++b)
            {
                const float x = std::min(hi.x, maxs[b].x) - std::max(lo.x, mins[b].x);
                const float y = std::min(hi.y, maxs[b].y) - std::max(lo.y, mins[b].y);
                const float z = std::min(hi.z, maxs[b].z) - std::max(lo.z, mins[b].z);
                if (x < 0.0f || y < 0.0f || z < 0.0f)
                    continue;
                const float v = x * y * z;
                if (v > v0)
                {
                    v1 = v0;
                    best.second = best.first;
                    v0 = v;
                    best.first = int(b);
                }
                else if (v > v1)
                {
                    v1 = v;
                    best.second = int(b);
                }
            }
            best.weight = v0 + v1 > 0.0f ? v0 / (v0 + v1) : 1.0f;
            out[i] = best;
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_SelectReflectionProbesPlainLoop)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
} // namespace
