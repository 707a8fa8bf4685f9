// The text of an OpenGL ES program as a stored shader carries it: split into
// its stages, its attribute names bound to locations and channels, its
// samplers read for where they sample and what alpha they discard below,
// and its fragment stage given its precision line and cube-level names, all
// without a driver. The seeds are the programs of the built-in shaders.
#include <string>
#include <vector>

#include "Runtime/Device/GfxDevice/GLES/GlslProgramSourcesGLES.h"
#include "Runtime/Device/GfxDevice/GfxDeviceTypes.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    StartFuzzRuntime();
    WriteSeedsIfAsked(*argc, *argv);
    return 0;
}

FuzzSeeds VelkoFuzzSeeds()
{
    // Each program stands in a shader file between "!!GLES3 and the next quote.
    FuzzSeeds seeds;
    for (const std::string& path : ContentFilesOf("shaders", ".shader"))
    {
        const std::vector<uint8_t> bytes = ReadFuzzFile(path);
        const std::string text(bytes.begin(), bytes.end());
        for (size_t at = text.find("\"!!GLES3"); at != std::string::npos; at = text.find("\"!!GLES3", at + 1))
        {
            const size_t end = text.find('"', at + 1);
            if (end == std::string::npos)
                break;
            seeds.emplace_back(text.begin() + long(at) + 1, text.begin() + long(end));
        }
    }
    return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const GlslStageSources sources = SplitGlslStages(text);
    ChannelAssigns channels;
    std::vector<AttributeBinding> bindings;
    CollectAttributeBindings(sources.vertex, &channels, 16, bindings);
    FindAlphaCutoff(sources, FindMeshMappedSamplers(sources));
    std::string fragment = PatchFragmentPrecision(sources.fragment, true);
    PatchTextureCubeLod(fragment);
    PatchStagePrecision(sources.geometry, false);
    return 0;
}
