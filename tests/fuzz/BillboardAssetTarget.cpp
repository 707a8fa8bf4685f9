// Billboard assets as a serialized file stores them, read by the streamed
// reader (first byte: 1 = the other byte order), then copied the way the
// billboard batching service copies an asset (only whole triangles over the
// outline kept), hashed, and written as a batch of instances of every slot
// into a chunk of room for them: every index written must name a vertex the
// instance wrote. The seeds are cards the project's writer makes.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/EngineStartup.h"
#include "Runtime/Objects/BaseClasses/ObjectsModule.h"
#include "Runtime/Rendering/Renderers/BillboardAsset.h"
#include "Runtime/Rendering/Renderers/BillboardBatchManager.h"
#include "Runtime/Rendering/Camera/CameraModule.h"
#include "Runtime/Rendering/RenderLoop/RenderLoopModule.h"
#include "Runtime/Device/GfxDevice/DynamicBatching.h"
#include "Runtime/Device/Meshes/MeshesModule.h"
#include "Runtime/Device/Shaders/ShadersModule.h"
#include "Runtime/Device/Textures/TexturesModule.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/fuzz/StreamedObjectFuzz.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    StartFuzzRuntime();
    static const EngineModule* const kModules[] = {&kObjectsModule, &kShadersModule, &kTexturesModule,
                                                   &kMeshesModule,  &kCameraModule,  &kRenderLoopModule};
    StartEngine(kModules);
    WriteSeedsIfAsked(*argc, *argv);
    return 0;
}

FuzzSeeds VelkoFuzzSeeds()
{
    FuzzSeeds seeds;
    BillboardAsset* asset = MakeFuzzObject<BillboardAsset>();
    asset->width = 2.5f;
    asset->height = 4.0f;
    asset->imageTexCoords = {Vector4f(0, 0, 0.25f, 1), Vector4f(0.25f, 0, 0.25f, 1), Vector4f(0.5f, 0, 0.25f, 1)};
    asset->rotated = {0, 1, 0};
    asset->vertices = {{-0.5f, 0}, {0.5f, 0}, {0.5f, 1}, {-0.5f, 1}};
    asset->indices = {0, 1, 2, 0, 2, 3};
    seeds.push_back(StreamedFuzzSeed(*asset, false));
    seeds.push_back(StreamedFuzzSeed(*asset, true));
    // A triangle past the outline, and a bare card.
    asset->indices.insert(asset->indices.end(), {3, 4, 5});
    seeds.push_back(StreamedFuzzSeed(*asset, false));
    asset->vertices.clear();
    asset->imageTexCoords.clear();
    asset->rotated.clear();
    seeds.push_back(StreamedFuzzSeed(*asset, false));
    DestroyObjectWithChecks(asset, true);
    return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    BillboardAsset* asset = MakeFuzzObject<BillboardAsset>();
    ReadStreamedFuzzInput(*asset, data, size);
    BillboardBatchManager::AssetCopy copy;
    CopyBillboardAsset(*asset, copy);
    BillboardImageHash(copy);
    BillboardGeometryHash(copy);
    if (copy.rotated.size() != copy.imageTexCoords.size())
        abort();
    BillboardSlotGeometry slots[kBillboardSlotCount];
    for (int s = 0; s < kBillboardSlotCount; ++s)
        slots[s] = {reinterpret_cast<const float*>(copy.vertices.data()), uint32_t(copy.vertices.size()), copy.indices.data(),
                    uint32_t(copy.indices.size())};
    std::vector<float> instances;
    for (uint32_t s = 0; s < 5; ++s)
    {
        const uint32_t word = s << 24;
        float slot;
        memcpy(&slot, &word, 4);
        instances.insert(instances.end(), {float(s), 0.0f, 1.0f, slot, 1.0f, 1.0f, 0.5f, 0.0f});
    }
    const uint32_t room = 4096;
    std::vector<uint8_t> vertices(size_t(room) * kBillboardVertexStride);
    std::vector<uint16_t> indices(room);
    DynamicBatchChunk chunk;
    chunk.vertices = vertices.data();
    chunk.indices = indices.data();
    chunk.firstVertex = 7;
    chunk.vertexRoom = room;
    chunk.indexRoom = room;
    chunk.stride = kBillboardVertexStride;
    const DynamicBatchWritten written = WriteBillboardInstances(chunk, slots, instances.data(), uint32_t(instances.size()));
    for (uint32_t i = 0; i < written.indices; ++i)
        if (indices[i] < chunk.firstVertex || indices[i] >= chunk.firstVertex + written.vertices)
            abort();
    DestroyObjectWithChecks(asset, true);
    return 0;
}
