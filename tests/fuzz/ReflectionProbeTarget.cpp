// Reflection probes as a scene stores them, read by the streamed reader
// (first byte: 1 = the other byte order) and made consistent: the clip
// planes, shadow distance, intensity and resolution must then be in their
// ranges whatever was stored (numbers or not), and the probe's texture,
// slot and the choice of probes for a renderer in and around its box must
// answer without reading past the manager's arrays.
#include <cstdlib>

#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/EngineStartup.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/ObjectsModule.h"
#include "Runtime/Rendering/Renderers/BaseRenderer.h"
#include "Runtime/Rendering/Camera/CameraModule.h"
#include "Runtime/Rendering/RenderLoop/RenderLoopModule.h"
#include "Runtime/Rendering/Probes/ReflectionProbe.h"
#include "Runtime/Rendering/Probes/ReflectionProbeManager.h"
#include "Runtime/Rendering/Renderers/RendererLighting.h"
#include "Runtime/Device/Meshes/MeshesModule.h"
#include "Runtime/Device/Shaders/ShadersModule.h"
#include "Runtime/Device/Textures/TexturesModule.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/fuzz/StreamedObjectFuzz.h"

// Gives each input a new game object with a probe, overwrites the probe's fields from the bytes,
// has them made consistent and aborts if a range or index rule is broken. The probe manager
// outlives the inputs, so its arrays are rebuilt once the fields are final and the object is
// destroyed at the end. A minimal renderer then supplies the anchor and usage for the choice of
// probes. The engine modules start first because seeds and inputs both create objects.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    StartFuzzRuntime();
    static const EngineModule* const kModules[] = {&kObjectsModule, &kShadersModule, &kTexturesModule,
                                                   &kMeshesModule,  &kCameraModule,  &kRenderLoopModule};
    StartEngine(kModules);
    WriteSeedsIfAsked(*argc, *argv);
    return 0;
}

namespace
{
// A renderer anchored to the probe, so the choice takes the probe's own path.
class FuzzProbeRenderer final : public BaseRenderer
{
public:
    explicit FuzzProbeRenderer(int32_t anchor) : BaseRenderer(kRendererMesh), m_Anchor(anchor) {}
    uint32_t GetLayer() const override { return 0; }
    int GetMaterialCount() const override { return 0; }
    int32_t GetMaterialInstanceID(int) const override { return 0; }
    int GetSubsetIndex(int) const override { return 0; }
    void UpdateTransformInfo() override {}
    // The only answer that varies between instances; the bounds are passed to the choice
    // separately, so the renderer needs no geometry.
    int32_t GetProbeAnchorInstanceID() const override { return m_Anchor; }

private:
    int32_t m_Anchor;
};
} // namespace

FuzzSeeds VelkoFuzzSeeds()
{
    FuzzSeeds seeds;
    ReflectionProbe* probe = MakeFuzzObject<ReflectionProbe>();
    probe->Reset();
    seeds.push_back(StreamedFuzzSeed(*probe, false));
    seeds.push_back(StreamedFuzzSeed(*probe, true));
    probe->SetMode(kReflectionProbeRealtime);
    probe->SetType(kReflectionProbePlanar);
    // From here the seed asks for values outside the usual ranges, such as a resolution of 1048576
    // and a far plane of -5 behind a near plane of -1, to start the fuzzer close to the repairs.
    probe->SetResolution(1 << 20);
    probe->SetBoxSize(Vector3f(-4, 0, 1e30f));
    probe->SetNearClip(-1.0f);
    probe->SetFarClip(-5.0f);
    probe->SetIntensityMultiplier(-2.0f);
    probe->SetBoxProjection(true);
    seeds.push_back(StreamedFuzzSeed(*probe, false));
    DestroyObjectWithChecks(probe, true);
    return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The first byte is the byte order flag, so an empty input has nothing to read.
    if (size < 1)
        return 0;
    GameObject* holder = CreateGameObjectWithComponents("probe", "Transform", "ReflectionProbe", nullptr);
    ReflectionProbe& probe = *holder->QueryComponent<ReflectionProbe>();
    ReadStreamedFuzzInput(probe, data, size);
    probe.CheckConsistency();
    // The negated comparisons also catch NaN: NaN >= 0.01 is false and aborts, while NaN < 0.01
    // would let it pass.
    if (probe.GetResolution() < 2 || !(probe.GetNearClip() >= 0.01f) || !(probe.GetFarClip() >= probe.GetNearClip()) ||
        !(probe.GetShadowDistance() >= 0.0f) || !(probe.GetIntensityMultiplier() >= 0.0f))
        std::abort();
    probe.GetTexture();
    ReflectionProbeManager& manager = GetReflectionProbeManager();
    manager.RebuildProbeArrays();
    // Cube and planar probes have separate arrays, so the index is checked against the one for the
    // probe's type. Index 0 with an empty array aborts, since 0 >= 0.
    if (probe.GetManagerIndex() < 0 || (probe.GetType() == kReflectionProbeCube && size_t(probe.GetManagerIndex()) >= manager.GetCubeBounds().size()) ||
        (probe.GetType() == kReflectionProbePlanar && size_t(probe.GetManagerIndex()) >= manager.GetPlanarData().size()))
        std::abort();
    manager.SetProbeSlotTexture(probe, nullptr);
    const ReflectionProbeBlendData fallback = manager.GetDefaultBlendData();
    // Two anchors, three usages and two boxes make twelve queries. The second box lies at 1e20 and
    // has no height, which tries the distance and overlap arithmetic at an extreme.
    for (int32_t anchor : {0, holder->GetTransform()->GetInstanceID()})
        for (int usage = 1; usage <= 3; ++usage)
        {
            FuzzProbeRenderer renderer(anchor);
            renderer.SetReflectionProbeUsage(usage);
            ReflectionProbeBlendData out;
            for (const AABB& bounds : {AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)), AABB(Vector3f(1e20f, 0, -3), Vector3f(0.5f, 0, 2))})
                GetRendererReflectionProbes(renderer, bounds, fallback, out);
        }
    DestroyGameObjectHierarchy(*holder);
    return 0;
}
