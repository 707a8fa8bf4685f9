#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "Core/Allocator/STLAllocator.h"
#include "Runtime/Device/GfxDevice/GLES/ApiLayerGLES.h"
#include "Runtime/Device/GfxDevice/GLES/BuffersGLES.h"
#include "Runtime/Device/GfxDevice/GLES/FixedFunctionGLES.h"
#include "Runtime/Device/GfxDevice/GfxDeviceTypes.h"
#include "Core/Math/Matrix4x4.h"
#include "Core/Math/Rect.h"
#include "Core/Math/Vector4.h"

class ConstantBufferCacheGLES;
class GlslGpuProgramGLES;
struct ComputeStateGLES;
class GpuProgramParameters;

// State objects with the GL values derived once, when interned.
struct DeviceBlendStateGLES : DeviceBlendState
{
    GLenum srcColor, dstColor, srcAlpha, dstAlpha;
    GLenum equationColor, equationAlpha;
    GLenum alphaFunc;
    // Bit 0: an equation is min or max; bit 1: an equation is advanced.
    uint8_t equationClass;
    bool blendingOff;
};
struct DeviceDepthStateGLES : DeviceDepthState
{
    GLenum depthFunc;
};
struct DeviceStencilStateGLES : DeviceStencilState
{
    StencilStateGLES gl;
};
struct DeviceRasterStateGLES : DeviceRasterState
{
};

// One texture unit as the device last set it up.
struct TextureUnitStateGLES
{
    // A fixed-function stage's constant colour and texture scale/offset.
    Vector4f color{-1.0f, -1.0f, -1.0f, -1.0f};
    Vector4f scaleOffset{-1.0f, -1.0f, -1.0f, -1.0f};
    // The mip bias last applied; far out of range until one is.
    float mipBias = 1000000.0f;
    // The GL texture bound and its target; kGLInvalidName until one is.
    GLuint texture = kGLInvalidName;
    // The shared sampler bound (0-3), 4 for the texture's own parameters;
    // -1 when unknown, so the next bind sets it.
    int32_t samplerKind = -1;
    GLenum target = 0;
    // The engine texture a material bound here (0 for other binds).
    TextureID textureID = 0;
};

// What the OpenGL ES device keeps of the GL state it set, so that a setter
// issues GL calls only for what changed. The device holds one; the current
// one is reachable process-wide (there is one device).
struct DeviceStateGLES
{
    static constexpr int kTextureUnitCount = 32;
    static constexpr int kSharedSamplerCount = 4;

    DeviceStateGLES();
    ~DeviceStateGLES();
    DeviceStateGLES(const DeviceStateGLES&) = delete;
    DeviceStateGLES& operator=(const DeviceStateGLES&) = delete;

    ApiLayerGLES* api = nullptr;

    // The device's copies of the world and projection matrices and the
    // world-view product derived from them and the view.
    Matrix4x4f world, projection, worldView;
    // Bit 0 world, bit 1 view (both make the world-view product stale),
    // bit 2 projection.
    uint32_t matrixDirty = 7;

    // The uniform buffers of programs' uniform blocks, made on first need.
    ConstantBufferCacheGLES* constantBuffers = nullptr;

    TextureUnitStateGLES units[kTextureUnitCount];
    // The highest unit bound plus one.
    int32_t unitsInUse = 0;
    // The unit made active last; -1 when unknown.
    int32_t activeUnit = -1;
    // Shared sampler objects (0: not created yet).
    GLuint sharedSamplers[kSharedSamplerCount] = {};

    // The program draws use, the parameter table it was applied with and
    // its constant data, copied when it was set (under the device's label).
    GlslGpuProgramGLES* program = nullptr;
    const GpuProgramParameters* programParameters = nullptr;
    std::vector<uint8_t, stl_allocator<uint8_t, kMemGfxDevice>> programValues;

    // Draws without a program: lights, lighting, colour material, the
    // vertex-colour channel, the stages' combiners and which stages take
    // the global texture transform.
    FixedFunctionDeviceState fixedFunction;
    // The fixed-function material (alpha of ambient, specular and emission
    // 1) and colour; -1 until set.
    Vector4f materialAmbient{-1.0f, -1.0f, -1.0f, -1.0f}, materialDiffuse{-1.0f, -1.0f, -1.0f, -1.0f},
        materialSpecular{-1.0f, -1.0f, -1.0f, -1.0f}, materialEmission{-1.0f, -1.0f, -1.0f, -1.0f};
    float materialShininess = -1.0f;
    Vector4f color{-1.0f, -1.0f, -1.0f, -1.0f};

    // The current state objects (and the raster state asked for, before the
    // global bias and the forced cull mode), every one ever interned by its
    // description, the depth state of a target without depth and the blend
    // state that writes no colour.
    const DeviceDepthStateGLES* currentDepth = nullptr;
    const DeviceStencilStateGLES* currentStencil = nullptr;
    const DeviceBlendStateGLES* currentBlend = nullptr;
    const DeviceRasterStateGLES* currentRaster = nullptr;
    const DeviceRasterStateGLES* requestedRaster = nullptr;
    std::map<GfxDepthDesc, std::unique_ptr<DeviceDepthStateGLES>> depthStates;
    std::map<GfxStencilDesc, std::unique_ptr<DeviceStencilStateGLES>> stencilStates;
    std::map<GfxBlendDesc, std::unique_ptr<DeviceBlendStateGLES>> blendStates;
    std::map<GfxRasterDesc, std::unique_ptr<DeviceRasterStateGLES>> rasterStates;
    const DeviceDepthStateGLES* defaultDepth = nullptr;
    const DeviceBlendStateGLES* noColorWriteBlend = nullptr;

    RectInt viewport, scissor;
    // -1 when unknown.
    float alphaRef = -1.0f;
    int32_t stencilRef = -1;
    bool oddNegativeScale = false;
    bool scissorEnabled = false;

    // Compute buffers, the draws' random-write targets and the memory
    // barriers their writes need; made on first need.
    std::unique_ptr<ComputeStateGLES> compute;
    VertexDeclarationCacheGLES declarations;
};

// The state of the device in use (null without one).
DeviceStateGLES* GetCurrentDeviceStateGLES();
void SetCurrentDeviceStateGLES(DeviceStateGLES* state);
