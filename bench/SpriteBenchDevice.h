#pragma once

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "Runtime/Device/GfxDevice/GLES/ApiLayerGLES.h"

class GLSurface;
class GfxDevice;
class GfxDeviceGLES;
class Texture2D;
namespace Velko
{
class Material;
}

// The 1920 x 1080 headless device the sprite benchmarks draw on, made once
// for all of them, with the shader system started.
struct SpriteBenchDevice
{
    static constexpr int kWidth = 1920, kHeight = 1080;

    GLSurface* surface = nullptr;
    GfxDeviceGLES* device = nullptr;
    std::string error;

    // A material of the shader text; null (and `error` says why) when it
    // does not build.
    Velko::Material* MakeMaterial(const char* shaderText, const char* what);
    // An RGBA32 texture whose texels `paint` fills (x, y, the texel's 4 bytes).
    Texture2D* MakeAtlas(int width, int height, const std::function<void(int, int, uint8_t*)>& paint);
    // Skips the benchmark when the device or the material is missing.
    bool Ready(benchmark::State& state, const Velko::Material* material) const;
};

SpriteBenchDevice& GetSpriteBenchDevice();

// The device the engine draws through for one benchmark (null: none), and
// the one before it back at the end.
class BenchGfxDeviceScope
{
public:
    explicit BenchGfxDeviceScope(GfxDevice* device);
    ~BenchGfxDeviceScope();
    BenchGfxDeviceScope(const BenchGfxDeviceScope&) = delete;
    BenchGfxDeviceScope& operator=(const BenchGfxDeviceScope&) = delete;

private:
    GfxDevice* m_Saved;
};

// The pass both sides of a sprite benchmark draw with: the material's program
// current, a vertex array with an interleaved stream buffer of `vertexBytes`
// (x y z floats, RGBA8 colour, u v floats: 24 bytes a vertex) and a static
// index buffer, the atlas on unit 0, the frame's viewport, no culling or
// depth test, blending on. Answers the program.
struct SpriteBenchPass
{
    GLuint vao = 0, vbo = 0, ibo = 0, program = 0;
};
SpriteBenchPass BindSpriteBenchPass(SpriteBenchDevice& d, Velko::Material& material, const Texture2D& atlas, size_t vertexBytes,
                                    const void* indices, size_t indexBytes, GLenum sourceBlend);
void UnbindSpriteBenchPass(SpriteBenchDevice& d, SpriteBenchPass& pass);
