// Shader text, as any serialized shader carries it: parsed and built into a
// runtime shader for the null renderer (no device needed), and parsed again
// for OpenGL ES 3, whose program lists differ. The seeds are the built-in
// shaders the content builder stores.
#include <string>

#include "Runtime/Device/GfxDevice/GfxDeviceCaps.h"
#include "Runtime/Device/Shaders/ParsedShader.h"
#include "Runtime/Device/Shaders/RuntimeShader.h"
#include "Runtime/Device/Shaders/ShaderErrors.h"
#include "Runtime/Device/Shaders/ShaderSystem.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    StartFuzzRuntime();
    InitializeShaderSystem();
    WriteSeedsIfAsked(*argc, *argv);
    return 0;
}

FuzzSeeds VelkoFuzzSeeds()
{
    FuzzSeeds seeds;
    for (const std::string& path : ContentFilesOf("shaders", ".shader"))
        seeds.push_back(ReadFuzzFile(path));
    return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* text = reinterpret_cast<const char*>(data);
    {
        ShaderErrors errors;
        Tintwork::CreateShaderFromText(text, size, nullptr, nullptr, errors, kGfxRendererNull);
    }
    {
        ShaderErrors errors;
        Tintwork::ParseShaderText(text, size, kGfxRendererOpenGLES3x, errors);
    }
    return 0;
}
