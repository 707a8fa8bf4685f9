// The Metal stand-in's reading of program text (shader assets carry it):
// the entry signatures and the struct layouts behind them. Hostile text is
// refused with a message or read into functions whose every argument is one
// of the kinds reflection gives, with sizes that are not negative. The
// compiler check itself is not run here (it starts the host compiler).
#include <cstdlib>
#include <string>

#include "Platform/Metal/MetalShadingCheck.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<MetalStandin::Function*> functions;
    std::string error;
    const bool read = MetalStandin::ReflectEntryFunctions(text, functions, error);
    if (!read && error.empty())
        std::abort();
    for (MetalStandin::Function* function : functions)
    {
        for (const MetalStandin::FunctionArgument& argument : function->arguments)
            if (argument.size < 0 || argument.kind < MetalStandin::FunctionArgument::kAttribute ||
                argument.kind > MetalStandin::FunctionArgument::kSampler)
                std::abort();
        MetalStandin::Release(function);
    }
    int64_t bytes = 0, alignment = 0;
    if (MetalStandin::ShadingTypeLayout(text, "Uniforms", bytes, alignment) && (bytes < 0 || alignment < 1))
        std::abort();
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
    const char* const texts[] = {
        "#include <metal_stdlib>\nusing namespace metal;\nstruct In { float4 pos [[attribute(0)]]; half2 uv [[attribute(1)]]; };\n"
        "struct Uniforms { float4x4 mvp; float3 tint; float s; float4 lights[8]; };\n"
        "vertex float4 vmain(In i [[stage_in]], constant Uniforms& u [[buffer(0)]]) { return u.mvp * i.pos; }\n"
        "fragment half4 fmain(float4 p [[position]], texture2d<half> t [[texture(0)]], sampler s [[sampler(0)]],\n"
        "                     texturecube<float> c [[texture(1)]], device float4* out [[buffer(1)]]) { return t.sample(s, p.xy); }\n",
        "vertex V broken(In i [[stage_in]]",
        "struct Uniforms { Uniforms inner; };\nvertex float4 v(constant Uniforms& u [[buffer(0)]]) { return 0; }\n",
    };
    FuzzSeeds seeds;
    for (const char* text : texts)
        seeds.emplace_back(text, text + std::strlen(text));
    return seeds;
}
