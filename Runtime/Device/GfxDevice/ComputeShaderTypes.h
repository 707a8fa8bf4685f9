#pragma once

#include <cstdint>
#include <vector>

#include "Core/Serialize/TransferFlags.h"
#include "Runtime/Device/GfxDevice/FastPropertyName.h"
#include "Runtime/Device/GfxDevice/GfxDeviceTypes.h"

// What a compute kernel reads and writes, as the compute-shader asset hands
// it to the device. Names are shader property name ids (-1 unset), stored
// as their text.

template <class TransferFunction> void TransferComputeName(TransferFunction& transfer, int32_t& id, const char* fieldName)
{
    FastPropertyName name;
    name.index = id;
    transfer.Transfer(name, fieldName);
    id = name.index;
}

// A constant buffer, texture or buffer a kernel uses. For buffers the
// secondary bind point is the binding of the buffer's counter.
struct ComputeShaderResource
{
    int32_t name = -1;
    int32_t generatedName = -1;
    int32_t bindPoint = 0;
    int32_t secondaryBindPoint = 0;

    static const char* GetTypeString() { return "ComputeShaderResource"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TransferComputeName(transfer, name, "name");
        TransferComputeName(transfer, generatedName, "generatedName");
        transfer.Transfer(bindPoint, "bindPoint");
        transfer.Transfer(secondaryBindPoint, "secondaryBindPoint");
    }
};

// A sampler with fixed state: its state code and where it binds.
struct ComputeShaderBuiltinSampler
{
    int32_t sampler = 0;
    int32_t bindPoint = 0;

    static const char* GetTypeString() { return "ComputeShaderBuiltinSampler"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(sampler, "sampler");
        transfer.Transfer(bindPoint, "bindPoint");
    }
};

// Value kinds of a compute parameter.
enum ComputeParamType
{
    kComputeParamFloat = 0,
    kComputeParamInt = 1,
    kComputeParamUInt = 2,
};

// A value a kernel reads: inside a constant buffer `offset` is its byte
// offset; a loose one keeps its program location there. Vectors have one
// column and a row per component.
struct ComputeShaderParam
{
    int32_t name = -1;
    int32_t type = 0;
    int32_t offset = 0;
    int32_t arraySize = 0;
    int32_t rowCount = 0;
    int32_t colCount = 0;

    static const char* GetTypeString() { return "ComputeShaderParam"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TransferComputeName(transfer, name, "name");
        transfer.Transfer(type, "type");
        transfer.Transfer(offset, "offset");
        transfer.Transfer(arraySize, "arraySize");
        transfer.Transfer(rowCount, "rowCount");
        transfer.Transfer(colCount, "colCount");
    }
};

struct ComputeShaderCB
{
    int32_t name = -1;
    int32_t byteSize = 0;
    std::vector<ComputeShaderParam> params;

    static const char* GetTypeString() { return "ComputeShaderCB"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TransferComputeName(transfer, name, "name");
        transfer.Transfer(byteSize, "byteSize");
        transfer.Transfer(params, "params");
    }
};

// One kernel of a variant: its resources and its compiled code.
struct ComputeShaderKernel
{
    int32_t name = -1;
    std::vector<ComputeShaderResource> cbs;
    std::vector<ComputeShaderResource> textures;
    std::vector<ComputeShaderBuiltinSampler> builtinSamplers;
    std::vector<ComputeShaderResource> inBuffers;
    // Buffers and images it writes; an image's bind point has
    // kComputeImageBindFlag set over its unit.
    std::vector<ComputeShaderResource> outBuffers;
    std::vector<uint8_t> code;

    static const char* GetTypeString() { return "ComputeShaderKernel"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TransferComputeName(transfer, name, "name");
        transfer.Transfer(cbs, "cbs");
        transfer.Transfer(textures, "textures");
        transfer.Transfer(builtinSamplers, "builtinSamplers");
        transfer.Transfer(inBuffers, "inBuffers");
        transfer.Transfer(outBuffers, "outBuffers");
        transfer.Transfer(code, "code");
        transfer.Align();
    }
};

constexpr uint32_t kComputeImageBindFlag = 0x80000000u;

// The resources of one dispatch (UpdateComputeResources).
struct ComputeTextureBinding
{
    TextureID texture = 0;
    int32_t dimension = kTexDim2D;
    int32_t bindPoint = 0;
};
struct ComputeBufferBinding
{
    // A compute buffer, or a texture when the bind point has kComputeImageBindFlag.
    int64_t resource = 0;
    int32_t bindPoint = 0;
    int32_t counterBindPoint = -1;
};

// The devices find property name ids through the shader system, which sits
// above them; without an interner installed every name is -1.
typedef int32_t (*ShaderPropertyNameInterner)(const char* name);
void SetShaderPropertyNameInterner(ShaderPropertyNameInterner interner);
int32_t InternShaderPropertyName(const char* name);
