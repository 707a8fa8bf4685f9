#pragma once

#include <string>
#include <vector>

#include "Runtime/Device/GfxDevice/GLES/ApiLayerGLES.h"

// What a linked GLSL program reads, found by asking GL: loose and block
// uniforms, samplers, images and storage buffers, under the names the engine
// knows them by. The shader library turns it into the variant's parameter list.
struct GlslReflection
{
    enum ValueType
    {
        kFloat = 0,
        kInt = 1,
        kBool = 2,
        kUnsigned = 5
    };
    struct Value
    {
        std::string name;
        int location; // inside a block: the byte offset
        int type;
        int rows; // 1 for vectors
        int cols; // 0: the placeholder of an array
        int block; // -1: a loose uniform
    };
    struct Texture
    {
        std::string name;
        int unit;
        int dimension;
    };
    struct Block
    {
        std::string name;
        int size;
        int binding;
    };
    struct Image
    {
        std::string name;
        int binding;
    };
    struct Buffer
    {
        std::string name;
        int binding;
        int counterBinding;
    };
    std::vector<Value> values;
    std::vector<Texture> textures;
    std::vector<Block> blocks;
    std::vector<Image> images;
    std::vector<Buffer> buffers;
    std::vector<int> counterBindings;
};

// The name a program uniform is registered under: the light and light-model
// uniforms of the fixed-function emulation by their engine names, the
// cross-compiler's "hlslcc_zcmp" prefix removed, anything else unchanged.
std::string RegisteredUniformName(const std::string& uniformName);

// Which kind a GL uniform type is, with its value type and shape; false for
// the types the engine ignores.
struct GlslUniformKind
{
    enum Kind
    {
        kVector,
        kMatrix,
        kTexture,
        kImage,
        kCounter
    };
    Kind kind;
    int type;      // vectors
    int size;      // columns of a vector, rows of a matrix
    int dimension; // textures
};
bool ClassifyGLUniformType(GLenum glType, GlslUniformKind& out);

// Reflects a linked program (which must be current). With
// `assignTextureUnits`, samplers get units in the order they are found and
// the sampler uniforms are set to them; without, samplers are left out.
void ReflectUniforms(ApiLayerGLES& api, GLuint program, GlslReflection& out, bool assignTextureUnits, bool hasUniformBuffers,
                     bool hasCompute);
