// Texture generator packages: the reader, the linker and one small
// computation of a package that reads. A package that reads must link, and
// its first output must compute at a small size (or be refused by the kit)
// without reading or writing past a buffer.
#include <cstdlib>

#include "Platform/Texgen/ProctexRuntime.h"
#include "Platform/Texgen/TexgenGraph.h"
#include "tests/fuzz/FuzzSupport.h"

namespace
{
void* TexgenFuzzMalloc(size_t size, size_t)
{
    return std::malloc(size);
}

void TexgenFuzzOutput(ProctexHandle* handle, uint32_t index)
{
    ProctexOutputDesc desc{};
    ProctexImageRecord record{};
    if (ProctexRuntime::DescribeOutput(handle, index, &desc) != 0 || ProctexRuntime::FetchOutput(handle, 2, desc.uid, 1, &record) != 0)
        std::abort();
    // Outputs the size inputs do not reach keep the package's own size,
    // which the reader bounds.
    const uint32_t largest = 1u << Texgen::kMaxSizeLog2;
    if (record.width == 0 || record.height == 0 || record.width > largest || record.height > largest)
        std::abort();
    std::free(record.pixels);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Texgen::Package package;
    std::string error;
    if (!Texgen::ReadPackage(data, size, package, error))
    {
        if (error.empty())
            std::abort();
        return 0;
    }
    ProctexLinkerContext* lc = nullptr;
    ProctexLinkerHandle* lh = nullptr;
    ProctexLinker::CreateContext(&lc, 65537, 19);
    ProctexLinker::CreateHandle(&lh, lc);
    // Pushed twice, so every UID of the second copy collides.
    if (proctexLinkerHandlePushAssemblyMemory(lh, data, size) != 0 || proctexLinkerHandlePushAssemblyMemory(lh, data, size) != 0)
        std::abort();
    uint32_t output = 0;
    bool declared = false;
    if (!package.outputs.empty())
    {
        ProctexChannelMapping mapping{};
        for (uint32_t k = 0; k < 4; ++k)
            mapping.entries[k] = {package.outputs[0].uid, k, 0.0f, 1.0f};
        mapping.flag = 1;
        declared = ProctexLinker::DeclareShuffledOutput(lh, &output, 0, 0, 2, &mapping) == 0;
        if (!declared)
            std::abort();
    }
    const uint8_t* bytes = nullptr;
    size_t linkedSize = 0;
    if (proctexLinkerHandleLink(lh, &bytes, &linkedSize) != 0)
        std::abort();
    ProctexContext* context = nullptr;
    ProctexRuntime::InitContext(&context, nullptr, 0x10004, 0);
    ProctexRuntime::SetContextCallback(context, kProctexCallbackMalloc, reinterpret_cast<ProctexCallback>(&TexgenFuzzMalloc));
    ProctexRuntime::SetContextCallback(context, kProctexCallbackOutput, reinterpret_cast<ProctexCallback>(&TexgenFuzzOutput));
    ProctexHandle* handle = nullptr;
    if (proctexHandleInit(&handle, context, bytes, linkedSize, 0) != 0)
        std::abort();
    if (declared)
    {
        // Small outputs only: every output-size input says at most 32 x 32.
        const int32_t small[4] = {5, 5, 0, 0};
        ProctexInputDesc desc{};
        for (uint32_t i = 0; ProctexRuntime::DescribeInput(handle, i, &desc) == 0; ++i)
            for (const Texgen::PackageInput& in : package.inputs)
                if (in.uid == desc.uid && in.role == Texgen::kRoleOutputSize)
                    ProctexRuntime::SetInput(handle, kProctexPushValue, i, desc.type, small, 0);
        bool sized = package.sizeLog2[0] <= 5 && package.sizeLog2[1] <= 5;
        for (const Texgen::PackageInput& in : package.inputs)
            sized = sized || in.role == Texgen::kRoleOutputSize;
        if (sized)
        {
            ProctexRuntime::PushOutputs(handle, kProctexOutputsValue, &output, 1, 0);
            ProctexRuntime::StartComputation(handle, 0);
        }
        ProctexRuntime::EndPushes(handle);
    }
    ProctexRuntime::ReleaseHandle(handle);
    ProctexRuntime::ReleaseContext(context);
    ProctexLinker::ReleaseHandle(lh);
    ProctexLinker::ReleaseContext(lc);
    return 0;
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    StartFuzzRuntime();
    WriteSeedsIfAsked(*argc, *argv);
    return 0;
}

FuzzSeeds VelkoFuzzSeeds()
{
    FuzzSeeds seeds;
    seeds.push_back(Texgen::WritePackage(Texgen::MakeSamplePackage(3)));
    Texgen::Package tiled = Texgen::MakeSamplePackage(4);
    Texgen::Node tile;
    tile.kind = Texgen::kNodeTile;
    tile.sources[0] = 3;
    tile.params[0] = 2;
    tile.params[1] = 3;
    tiled.nodes.push_back(tile);
    tiled.outputs[0].node = 5;
    seeds.push_back(Texgen::WritePackage(tiled));
    seeds.push_back(std::vector<uint8_t>(seeds[0].begin(), seeds[0].begin() + 60));
    return seeds;
}
