// The realtime GI data files: the first byte picks the kind (system input,
// solver core, albedo workspace, probe set, visibility, normal texture,
// chart image), the rest are the file's bytes. What reads is used the way
// the update uses it: a solver core is stepped once with clusters of its
// count, so every form-factor and texel index it holds is followed.
#include <cstdlib>
#include <cstring>

#include "Platform/GIKit/GIKit.h"
#include "Runtime/Rendering/GI/RadiosityData.h"
#include "tests/fuzz/FuzzSupport.h"

namespace
{
// A system writing into buffers of the core's output size.
struct FuzzSystem : GIKit::CpuSystem
{
    std::vector<uint8_t> buffers[2];
    int32_t pitch = 0;
    void AllocateOutput(int32_t index) override
    {
        pitch = m_Core->header.outputWidth * 4;
        buffers[index].assign(size_t(pitch) * size_t(m_Core->header.outputHeight), 0);
    }
    uint8_t* GetOutputPointer(int32_t index) const override { return const_cast<uint8_t*>(buffers[index].data()); }
    int32_t GetOutputPitch(int32_t) const override { return pitch; }
};

struct FuzzManager : GIKit::MultithreadCpuUpdateManager
{
    FuzzManager() : GIKit::MultithreadCpuUpdateManager(GIKit::UpdateManagerProperties(), nullptr) {}
    GIKit::CpuSystem* CreateSystemObject() override { return new (GIKit::KitAllocate(sizeof(FuzzSystem), 8, "fuzz")) FuzzSystem(); }
};

void StepCore(const GIKit::RadSystemCore& core)
{
    if (core.header.clusterCount > 4096 || core.header.outputWidth * core.header.outputHeight > 256 * 256)
        return;
    GIKit::InputWorkspace input;
    input.header = {core.header.clusterCount, core.header.albedoWidth, core.header.albedoHeight, 0};
    std::vector<GIKit::ClusterRecord> clusters(size_t(core.header.clusterCount));
    for (size_t i = 0; i < clusters.size(); ++i)
        clusters[i] = {{float(i), 0, 0}, {0, 1, 0}, 1, 0};
    input.blocks[0].data = clusters.data();
    input.blocks[0].length = int32_t(clusters.size() * sizeof(GIKit::ClusterRecord));
    FuzzManager manager;
    GIKit::BaseSystem* system = manager.AllocateSystem(&core, &input, nullptr, 1);
    if (system == nullptr)
        std::abort();
    manager.EnqueueAddSystem(system);
    GIKit::InputLight light;
    light.type = 1;
    light.position[1] = 2;
    light.color[0] = light.color[1] = light.color[2] = 1;
    light.range = 10;
    manager.EnqueueUpdateLight({1, 1}, light, 1, 0, 0, 1);
    manager.Update();
    manager.Update();
    manager.ReleaseAllObjects();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    GIKit::MemoryStream stream(data + 1, size - 1);
    switch (data[0] % 7)
    {
    case 0:
        if (GIKit::InputWorkspace* w = GIKit::ReadInputWorkspace(stream, GIKit::kInputWorkspaceReadFlags))
        {
            GIKit::InputDebugPoint point;
            for (int32_t i = 0; i < GIKit::GetNumberOfPointsInInputWorkspace(w); ++i)
                if (!GIKit::GetInputWorkspaceDebugPoint(w, i, point))
                    std::abort();
            GIKit::ReleaseInputWorkspace(w);
        }
        break;
    case 1:
        if (GIKit::RadSystemCore* core = GIKit::ReadRadSystemCore(stream, GIKit::kSystemCoreReadFlags))
        {
            StepCore(*core);
            GIKit::ReleaseRadSystemCore(core);
        }
        break;
    case 2:
        if (GIKit::TextureAlbedoWorkspaceMaterialData* d =
                GIKit::ReadTextureAlbedoWorkspaceMaterialData(stream, GIKit::kAlbedoWorkspaceReadFlags))
        {
            const int32_t bytes = GIKit::CalcMaterialGuidsLookupWorkspaceSize(d);
            std::vector<uint8_t> workspace(size_t(bytes > 0 ? bytes : 0)), emissive(size_t(d->header.width) * size_t(d->header.height) * 4);
            const uint32_t all[4] = {~0u, ~0u, ~0u, ~0u};
            const float v[4] = {1, 1, 1, 1};
            GIKit::UpdateMaterialInAlbedoTextures(d, nullptr, emissive.data(), d->header.width, d->header.height, {0, 0}, all, all, v, v, v,
                                                  v, v, workspace.empty() ? nullptr : workspace.data());
            GIKit::ReleaseTextureAlbedoWorkspaceMaterialData(d);
        }
        break;
    case 3:
        if (GIKit::RadProbeSetCore* p = GIKit::ReadRadProbeSetCore(stream, GIKit::kProbeSetCoreReadFlags))
        {
            const uint32_t* offsets = static_cast<const uint32_t*>(p->blocks[1].data);
            for (int32_t i = 0; i < p->header.probeCount; ++i)
                if (offsets[i + 1] > uint32_t(p->header.entryCount))
                    std::abort();
            GIKit::ReleaseRadProbeSetCore(p);
        }
        break;
    case 4:
        if (GIKit::VisibilityData* v = GIKit::ReadVisibilityData(stream))
        {
            const float origin[3] = {0, 0, 0}, direction[3] = {0, 1, 0};
            GIKit::OccludedSegment(v, origin, direction, 100.0f);
            GIKit::ReleaseVisibilityData(v);
        }
        break;
    case 5:
        if (RadiosityNormalTexture* t = ReadRadiosityNormalTexture(stream))
        {
            volatile uint8_t sum = 0;
            for (size_t i = 0; i < size_t(t->width) * size_t(t->height) * 4; ++i)
                sum = uint8_t(sum + t->texels[i]);
            ReleaseRadiosityNormalTexture(t);
        }
        break;
    default:
        if (ChartImage* c = ReadChartImage(stream))
        {
            volatile uint32_t sum = 0;
            for (size_t i = 0; c->pixels != nullptr && i < size_t(c->width) * size_t(c->height); ++i)
                sum = sum + c->pixels[i];
            ReleaseChartImage(c);
        }
        break;
    }
    return 0;
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    StartFuzzRuntime();
    WriteSeedsIfAsked(*argc, *argv);
    return 0;
}

// A small system's files, each behind its kind's byte.
FuzzSeeds VelkoFuzzSeeds()
{
    GIKit::PrecomputeScene scene;
    scene.raysPerCluster = 16;
    scene.raysPerProbe = 16;
    GIKit::PrecomputeSystem system;
    system.guid = {1, 2};
    system.outputWidth = system.outputHeight = 4;
    system.clusterSize = 1.0f;
    GIKit::PrecomputeTriangle a{{{0, 0, 0}, {0, 0, 2}, {2, 0, 2}}, {{0, 0}, {1, 0}, {1, 1}}, 0, 0};
    GIKit::PrecomputeTriangle b{{{0, 0, 0}, {0, 2, 0}, {0, 2, 2}}, {{0, 0}, {0.5f, 0}, {0.5f, 0.5f}}, 1, 0};
    system.triangles = {a, b};
    system.materials = {{7, 7}};
    scene.systems.push_back(system);
    scene.probeSets.push_back({{3, 4}, {1, 1, 1}});
    GIKit::PrecomputeResult result;
    std::string error;
    GIKit::Precompute(scene, result, error);
    const GIKit::PrecomputedSystem& s = result.systems[0];
    auto tagged = [](uint8_t kind, const std::vector<uint8_t>& bytes)
    {
        std::vector<uint8_t> out(1, kind);
        out.insert(out.end(), bytes.begin(), bytes.end());
        return out;
    };
    FuzzSeeds seeds = {tagged(0, s.inputWorkspace),
                       tagged(1, s.core),
                       tagged(2, s.albedoWorkspace),
                       tagged(3, result.probeSets[0]),
                       tagged(4, s.visibility),
                       tagged(5, WriteRadiosityNormalTexture(s.normalWidth, s.normalHeight, s.normalTexels)),
                       tagged(6, WriteChartImage(s.chartWidth, s.chartHeight, s.charts))};
    seeds.push_back(std::vector<uint8_t>(seeds[1].begin(), seeds[1].begin() + 40));
    return seeds;
}
