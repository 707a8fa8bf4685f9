#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Objects/BaseClasses/NamedObject.h"
#include "Runtime/Device/GfxDevice/ComputeShaderTypes.h"

// The fixed tables of a compute shader: a variant declares at most this many
// constant buffers, and a kernel this many entries in each of its lists.
constexpr int kMaxComputeConstantBuffers = 16;
constexpr int kMaxComputeKernelResources = 16;
// The most bytes one constant buffer binds for a kernel on any of the back
// ends (4096 four-component constants).
constexpr int kMaxComputeConstantBufferSize = 64 * 1024;

// A renderer code that stands for the running device in the variant choice.
constexpr int kComputeRendererRunningDevice = 19;

// The precompiled kernels of one graphics back end.
struct ComputeShaderVariant
{
    int32_t targetRenderer = 0;
    int32_t targetLevel = 0;
    std::vector<ComputeShaderKernel> kernels;
    std::vector<ComputeShaderCB> constantBuffers;
    bool resourcesResolved = false;

    static const char* GetTypeString() { return "ComputeShaderVariant"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

// What one kernel of the active variant binds where, and its device program.
struct ComputeKernelState
{
    void* program = nullptr;
    int32_t cbBindPoints[kMaxComputeConstantBuffers];
    int32_t textureBindPoints[kMaxComputeKernelResources] = {};
    TextureID textureIDs[kMaxComputeKernelResources] = {};
    int32_t textureDimensions[kMaxComputeKernelResources];
    uint32_t builtinSamplerBindings[kMaxComputeKernelResources] = {};
    int32_t inBufferBindPoints[kMaxComputeKernelResources] = {};
    int32_t inBufferCounterBindPoints[kMaxComputeKernelResources] = {};
    ComputeBufferID inBufferHandles[kMaxComputeKernelResources] = {};
    int32_t outBindPoints[kMaxComputeKernelResources] = {};
    int32_t outCounterBindPoints[kMaxComputeKernelResources] = {};
    ComputeBufferID outBufferHandles[kMaxComputeKernelResources] = {};
    TextureID outTextureIDs[kMaxComputeKernelResources] = {};
    int32_t outTextureDimensions[kMaxComputeKernelResources];
    std::vector<ComputeShaderParam> looseParams;

    ComputeKernelState();
};

// An asset of compute kernels for several back ends at once; on load it
// makes the running device's programs and constant buffers.
class ComputeShader : public NamedObject
{
    VELKO_DECLARE_OBJECT_CLASS(ComputeShader, NamedObject)
    VELKO_DECLARE_OBJECT_SERIALIZE(ComputeShader)

public:
    ComputeShader(MemLabelIdentifier label, ObjectCreationMode mode);
    ~ComputeShader() override;

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CleanupBeforeDestroy() override;

    // The variant for a renderer code and device level (19: the running
    // device); never null: a missing one is added empty.
    ComputeShaderVariant* FindVariantForDevice(int renderer, int level);
    void CreateGpuResources();
    void ReleaseGpuResources();
    void DestroyKernelStates();

    std::vector<ComputeShaderVariant> variants;

    int GetKernelStateCount() const { return m_KernelStateCount; }
    ComputeKernelState* GetKernelStates() { return m_KernelStates; }
    int GetConstantBufferDataSize() const { return m_ConstantBufferDataSize; }
    const uint8_t* GetConstantBufferData() const { return m_ConstantBufferData; }
    const int32_t* GetConstantBufferOffsets() const { return m_ConstantBufferOffsets; }
    const int32_t* GetConstantBufferSizes() const { return m_ConstantBufferSizes; }
    void* const* GetConstantBufferHandles() const { return m_ConstantBufferHandles; }
    // Whether the running device's variant fits the fixed tables (a variant
    // that does not was refused with an error and has no kernel states).
    bool IsActiveVariantRefused() const { return m_Refused; }

private:
    ComputeKernelState* m_KernelStates = nullptr;
    int32_t m_KernelStateCount = 0;
    uint8_t* m_ConstantBufferData = nullptr;
    int32_t m_ConstantBufferDataSize = 0;
    int32_t m_ConstantBufferOffsets[kMaxComputeConstantBuffers] = {};
    int32_t m_ConstantBufferSizes[kMaxComputeConstantBuffers] = {};
    void* m_ConstantBufferHandles[kMaxComputeConstantBuffers] = {};
    int32_t m_ActiveConstantBufferCount = 0;
    bool m_Refused = false;
};

VELKO_DECLARE_CLASS_CALLBACKS(ComputeShader)

// The native buffer behind a script compute buffer: a device buffer named by
// a device-wide id (0: none).
class ComputeBuffer
{
public:
    ComputeBuffer(uint64_t count, uint64_t stride, uint32_t type);
    ~ComputeBuffer();
    ComputeBuffer(const ComputeBuffer&) = delete;
    ComputeBuffer& operator=(const ComputeBuffer&) = delete;

    void ReleaseDeviceBuffer();
    // Uploads whole elements, at most the buffer's size.
    void SetData(const void* data, uint64_t byteCount);
    // The append or counter buffer's counter into `destination` at an offset.
    static void CopyCount(ComputeBuffer* source, ComputeBuffer* destination, uint32_t destinationOffset);

    uint64_t count = 0;
    uint64_t stride = 0;
    uint32_t type = 0;
    ComputeBufferID handle = 0;
};

// The compute-buffer type flags.
enum ComputeBufferTypeFlags : uint32_t
{
    kComputeBufferDefault = 0,
    kComputeBufferRaw = 1,
    kComputeBufferAppend = 2,
    kComputeBufferCounter = 4,
    kComputeBufferDrawIndirect = 256,
};
