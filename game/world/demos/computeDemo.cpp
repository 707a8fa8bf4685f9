// The compute demonstration: a kernel of the scene's compute-shader asset
// paints a 64 x 64 pattern that moves with the time into a device buffer
// every frame; the frame reads it back into the screen's texture.
#include <cmath>
#include <cstdio>
#include <vector>

#include "Runtime/Device/GfxDevice/GfxDevice.h"
#include "Runtime/Device/Shaders/ComputeShader.h"
#include "game/GameScripts.h"
#include "scripting-api/Application/Debug.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Rendering/RenderingBindingSupport.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"

namespace
{
using VelkoEngine::Debug;

// Start resolves the script-side kernels field to the native shader, makes the texture and a
// device buffer with one 32-bit word for each pixel, and logs what it found. Update then sends the
// time to the first kernel, binds the buffer, dispatches, copies the words back and writes them to
// the texture pixel by pixel. Buffer, texture, group count and readback all follow from size, so
// it must not change after Start. OnDestroy frees the buffer, which this script owns.
struct computeDemo : VelkoEngine::TrellisBehaviour
{
    VelkoEngine::Material* screenMaterial = nullptr;
    // The scene's compute-shader asset (the reference keeps it loaded).
    VelkoEngine::ComputeShader* kernels = nullptr;
    int32_t size = 64;
    VelkoEngine::Texture2D* texture = nullptr;
    // Native objects, never script objects: the collector need not see them.
    ::ComputeShader* shader = nullptr;
    ::ComputeBuffer* pixels = nullptr;
    // Kept between frames so that the readback reuses its storage instead of allocating size *
    // size words each time.
    std::vector<uint32_t> read;

    void Start()
    {
        shader = RenderingBindings::LiveObjectOf<::ComputeShader>(kernels);
        if (shader == nullptr)
            Debug::Log(Trellis::NewString(kernels == nullptr ? "computeDemo: the kernels field is null"
                                                             : "computeDemo: the kernels field is no compute shader"));
        // Sizes out of range fall back to 64 before anything is made from them; 512 is still
        // accepted, 513 is not.
        if (size <= 0 || size > 512)
            size = 64;
        texture = VelkoEngine::Texture2D::New(size, size, VelkoEngine::TextureFormat::RGBA32, false, false);
        if (screenMaterial != nullptr)
            screenMaterial->set_mainTexture(texture);
        pixels = new ::ComputeBuffer(uint64_t(size) * uint64_t(size), 4, kComputeBufferDefault);
        // This local count hides the kernels field for the rest of Start.
        const int kernels = shader != nullptr ? shader->GetKernelStateCount() : 0;
        const bool program = kernels > 0 && shader->GetKernelStates()[0].program != nullptr;
        char line[96];
        std::snprintf(line, sizeof(line), "computeDemo: %s, %d kernel%s, %s",
                      shader != nullptr ? "the kernels' asset found" : "no kernels' asset", kernels, kernels == 1 ? "" : "s",
                      program ? "its program made" : "no program");
        Debug::Log(Trellis::NewString(line));
    }

    void Update()
    {
        if (shader == nullptr || shader->GetKernelStateCount() == 0 || pixels == nullptr || pixels->handle == 0 || texture == nullptr)
            return;
        ComputeKernelState& kernel = shader->GetKernelStates()[0];
        if (kernel.program == nullptr)
            return;
        GfxDevice& device = GetGfxDevice();
        const float time = VelkoEngine::Time::time();
        static const ShaderPropertyID s_TimeName("_Time");
        // The time is sent if the kernel lists _Time among its loose parameters; otherwise the
        // loop sets nothing.
        for (const ComputeShaderParam& param : kernel.looseParams)
            if (param.name == s_TimeName)
                device.SetComputeUniform(kernel.program, param, sizeof(time), &time);
        ComputeBufferBinding out;
        out.resource = pixels->handle;
        out.bindPoint = 0;
        // Binds the buffer as the one output, at point 0, before the dispatch that writes to it.
        device.UpdateComputeResources(0, nullptr, 0, nullptr, 0, nullptr, 1, &out);
        // Rounds up to groups of 8 pixels a side: size 64 gives (64 + 7) / 8 = 8 groups and size
        // 65 gives 9, so a partial last group is still dispatched.
        device.DispatchComputeProgram(kernel.program, (size + 7) / 8, (size + 7) / 8, 1);
        read.resize(size_t(size) * size_t(size));
        device.GetComputeBufferData(pixels->handle, read.data(), read.size() * 4);
        for (int32_t y = 0; y < size; ++y)
            for (int32_t x = 0; x < size; ++x)
            {
                // Red is the low byte, then green, then blue; the top byte is ignored. 0x00FF8000
                // gives red 0, green 128 / 255 = 0.5 and blue 1.
                const uint32_t c = read[size_t(y) * size_t(size) + size_t(x)];
                texture->SetPixel(
                    x, y,
                    VelkoEngine::Color(float(c & 255u) / 255.0f, float((c >> 8) & 255u) / 255.0f, float((c >> 16) & 255u) / 255.0f, 1.0f));
            }
        texture->Apply(false, false);
    }

    void OnDestroy()
    {
        delete pixels;
        pixels = nullptr;
    }
};

const GameScript<computeDemo> s_ComputeDemo("computeDemo",
                                            [](auto& c)
                                            {
                                                c.Field("screenMaterial", &computeDemo::screenMaterial);
                                                c.Field("kernels", &computeDemo::kernels);
                                                c.Field("size", &computeDemo::size);
                                            });
} // namespace
