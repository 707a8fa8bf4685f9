#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Device/GfxDevice/GLES/ApiLayerGLES.h"
#include "Runtime/Device/GfxDevice/GLES/UniformValueCacheGLES.h"
#include "Core/Math/Vector4.h"

class ConstantBufferCacheGLES;

// The fixed-function state a device keeps for draws without a GPU program:
// what the pass set (lighting, colour material, texture stages) and what
// the draw brings (lights, the vertex-colour channel, alpha test).
struct FixedFunctionDeviceState
{
    enum
    {
        kMaxStages = 16,
        kMaxLights = 8,
        // No colour-material mode known: the next lit pass sets one.
        kColorMaterialUnknown = 255
    };
    struct Stage
    {
        uint32_t colorCombiner = 0;
        uint32_t alphaCombiner = 0;
        int32_t dimension = 2;
    };
    bool lighting = false;
    bool separateSpecular = false;
    int32_t colorMaterial = 0;
    int32_t lightTypes[kMaxLights] = {1, 1, 1, 1, 1, 1, 1, 1};
    int32_t lightCount = 0;
    bool noVertexColor = true;
    int32_t alphaTest = 0; // the blend state's compare function
    int32_t stageCount = 0;
    Stage stages[kMaxStages];
    // Stages (of the first four) that take the lightmap's scale/offset as
    // their texture transform instead of their own.
    uint32_t lightmapTransformMask = 0;
};

// The condensed state the generated shaders depend on.
struct FixedFunctionStateKey
{
    enum Flags
    {
        kLighting = 1 << 0,
        kSeparateSpecular = 1 << 1,
        kAllLightsDirectional = 1 << 2,
        kNoVertexColor = 1 << 3,
        kColorMaterialAmbientDiffuse = 1 << 4,
        kColorMaterialEmission = 1 << 5,
    };
    uint32_t colorCombiners[4];
    uint32_t alphaCombiners[4];
    uint32_t lightTypes;
    uint8_t stageCount;
    uint8_t lightCount;
    uint8_t cubeStageMask;
    int8_t fogMode;
    uint8_t alphaTest;
    uint8_t flags;

    FixedFunctionStateKey();
    bool IsCubeStage(int stage) const { return (cubeStageMask & (1u << stage)) != 0; }
};

// Fills the key from the device state and the draw's fog mode; with
// `alphaTestInHardware` the alpha test is left to the context.
void BuildFixedFunctionStateKey(const FixedFunctionDeviceState& state, int fogMode, bool alphaTestInHardware, FixedFunctionStateKey& key);

// GLSL for exactly one state; from `glslVersion` 300 on in GLSL ES 3.00.
// `uniformBuffers` puts the transform matrices in a uniform block.
std::string GenerateFixedFunctionVertexShader(const FixedFunctionStateKey& key, int glslVersion, bool uniformBuffers = false);
std::string GenerateFixedFunctionFragmentShader(const FixedFunctionStateKey& key, int glslVersion);

// Where the generated program takes each built-in value from.
struct FixedFunctionUniform
{
    GLint location = -1;
    int16_t builtin = 0; // index into the device's built-in vectors
    int16_t size = 4;    // 1 for a float, 4 for a vector
};

// A linked fixed-function program with the locations of its built-in
// values; program 0 when linking failed.
struct FixedFunctionProgramGLES
{
    GLuint program = 0;
    GLuint vertexShader = 0;
    GLuint fragmentShader = 0;
    GLint mvpLocation = -1;
    GLint modelViewLocation = -1;
    GLint normalMatrixLocation = -1;
    // With the transform in the "_ffTransform" block: the block's size and
    // the byte offsets of the two matrices in it (-1: loose uniforms).
    int transformBlockSize = 0;
    int mvpOffset = -1;
    int modelViewOffset = -1;
    std::vector<FixedFunctionUniform> uniforms;
    UniformValueCacheGLES values;
};

// Links the two shaders (attribute locations bound first); the record's
// program is 0 when linking failed.
FixedFunctionProgramGLES* CreateFixedFunctionProgram(ApiLayerGLES& api, GLuint vertexShader, GLuint fragmentShader,
                                                     ConstantBufferCacheGLES* constantBuffers = nullptr);
// Makes the program current and sets the built-in values that changed.
// `matrices` holds the model-view-projection, the model-view and the
// normal matrix (3x3, column-major) one after another.
// A transform block's matrices go into the constant buffers, which the
// draw uploads and binds.
void ApplyFixedFunctionProgram(ApiLayerGLES& api, FixedFunctionProgramGLES& record, const Vector4f* builtins, const float* mvp,
                               const float* modelView, const float* normalMatrix, ConstantBufferCacheGLES* constantBuffers = nullptr);
void DestroyFixedFunctionProgram(ApiLayerGLES& api, FixedFunctionProgramGLES* record);

// The program for a key, generated, compiled and linked on first use and
// cached for the process; null when a shader of the state failed to
// compile (the state is not tried again). With constant buffers the
// transform matrices are a uniform block where the caps use blocks for
// skinning.
FixedFunctionProgramGLES* GetFixedFunctionProgram(ApiLayerGLES& api, const FixedFunctionStateKey& key, int glslVersion,
                                                  ConstantBufferCacheGLES* constantBuffers = nullptr);
// Deletes every cached program and shader (the device's destructor).
void ClearFixedFunctionCaches(ApiLayerGLES& api);
// Sizes of the three caches: programs, vertex shaders, fragment shaders.
void GetFixedFunctionCacheSizes(int& programs, int& vertexShaders, int& fragmentShaders);
