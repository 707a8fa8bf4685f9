/*
 * Turns a loaded compute asset into the running device's programs and constant buffers, and
 * separately wraps single device buffers. AwakeAfterLoad picks a variant, checks its lists against
 * the fixed tables, has the device make and resolve the programs, then records each kernel's bind
 * points and packs the constant buffers into one block. The kernel states and that block are CPU
 * memory freed by DestroyKernelStates. Device objects go through ReleaseGpuResources, which has to
 * run first because it reads those states and counts. ComputeBuffer shares none of this state and
 * works from its own id.
 */
#include "Runtime/Device/Shaders/ComputeShader.h"

#include <algorithm>
#include <cstring>

#include "Core/Logging/LogAssert.h"
#include "Core/Serialize/TransferFlags.h"
#include "Core/Serialize/TransferKinds.h"
#include "Core/Strings/StringUtilities.h"
#include "Runtime/Device/GfxDevice/GfxDevice.h"

// The names and their order shape the stored data, so a change here affects assets already saved.
// The closing Align follows a one-byte flag, so that the next variant in the list does not start
// off a boundary.
template <class TransferFunction> void ComputeShaderVariant::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(targetRenderer, "targetRenderer");
    transfer.Transfer(targetLevel, "targetLevel");
    transfer.Transfer(kernels, "kernels");
    transfer.Transfer(constantBuffers, "constantBuffers");
    transfer.Transfer(resourcesResolved, "resourcesResolved");
    transfer.Align();
}

// Fills the arrays that have no initialiser in the class. A constant buffer bind point of -1 means
// the kernel does not use that buffer, which zero could not express.
ComputeKernelState::ComputeKernelState()
{
    for (int i = 0; i < kMaxComputeConstantBuffers; ++i)
        cbBindPoints[i] = -1;
    for (int i = 0; i < kMaxComputeKernelResources; ++i)
        textureDimensions[i] = outTextureDimensions[i] = kTexDim2D;
}

ComputeShader::ComputeShader(MemLabelIdentifier label, ObjectCreationMode mode) : NamedObject(label, mode) {}

ComputeShader::~ComputeShader()
{
    // Frees CPU memory only; the device's programs and buffers are released earlier, in
    // CleanupBeforeDestroy.
    DestroyKernelStates();
}

VELKO_IMPLEMENT_CLASS(ComputeShader)

template <class TransferFunction> void ComputeShader::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(variants, "variants");
}

VELKO_IMPLEMENT_OBJECT_SERIALIZE(ComputeShader)

void ComputeShader::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    // A repeated load rebuilds everything, in this order: release needs the program pointers and
    // counts that the destroy step clears, and creation overwrites the pointers without freeing
    // them. On a first load the counts are zero and no device object is destroyed.
    ReleaseGpuResources();
    DestroyKernelStates();
    CreateGpuResources();
}

void ComputeShader::CleanupBeforeDestroy()
{
    ReleaseGpuResources();
    Super::CleanupBeforeDestroy();
}

namespace
{
bool IsLevelledRenderer(int renderer)
{
    return renderer == kGfxRendererOpenGLES20 || renderer == kGfxRendererOpenGLES3x || renderer == kGfxRendererOpenGLCore;
}

// The ranges are 1 to 5 for ES and 7 to 15 otherwise; 6 belongs to neither.
bool InLevelFamily(int level, bool es)
{
    return es ? (level >= 1 && level <= 5) : (level >= 7 && level <= 15);
}

// The first list of a kernel longer than the tables: its name, or null.
const char* OverfullKernelList(const ComputeShaderKernel& kernel)
{
    // Exactly 16 entries still fit; the 17th is the first that would index past a table.
    if (kernel.cbs.size() > size_t(kMaxComputeConstantBuffers))
        return "cbs";
    if (kernel.textures.size() > size_t(kMaxComputeKernelResources))
        return "textures";
    if (kernel.builtinSamplers.size() > size_t(kMaxComputeKernelResources))
        return "builtinSamplers";
    if (kernel.inBuffers.size() > size_t(kMaxComputeKernelResources))
        return "inBuffers";
    if (kernel.outBuffers.size() > size_t(kMaxComputeKernelResources))
        return "outBuffers";
    return nullptr;
}

// Whether the buffer's size, or the room one of its values takes, is beyond
// what a kernel binds.
bool IsOversized(const ComputeShaderCB& cb)
{
    if (cb.byteSize < 0 || cb.byteSize > kMaxComputeConstantBufferSize)
        return true;
    for (const ComputeShaderParam& param : cb.params)
    {
        // Negative fields are turned away before the multiplication, because they could make the
        // end of the value look smaller than it is.
        const bool shaped = param.offset >= 0 && param.arraySize >= 0 && param.rowCount >= 0 && param.rowCount <= 4 && param.colCount >= 0 &&
                            param.colCount <= 4;
        // The sum is taken in 64 bits so that a huge array size cannot wrap. A 4 by 4 value with 4
        // elements at offset 16 ends at 16 + 4 * 4 * 4 * 4 = 272, so a buffer of 256 bytes is
        // oversized. An array size of 0 takes no room, and only the offset counts.
        if (!shaped || int64_t(param.offset) + int64_t(param.arraySize) * param.rowCount * param.colCount * 4 > cb.byteSize)
            return true;
    }
    return false;
}

// The first oversized constant buffer's index, or -1.
int OversizedConstantBuffer(const std::vector<ComputeShaderCB>& constantBuffers)
{
    const auto found = std::find_if(constantBuffers.begin(), constantBuffers.end(), IsOversized);
    return found != constantBuffers.end() ? int(found - constantBuffers.begin()) : -1;
}
} // namespace

// An exact renderer and level match wins at once. Only a request for the running device may fall
// back to a lower level; a caller that names a levelled renderer gets its exact level or a new
// empty variant. Renderers without levels match on the renderer alone, first in list order.
ComputeShaderVariant* ComputeShader::FindVariantForDevice(int renderer, int level)
{
    bool fallback = false;
    bool esFamily = false;
    if (renderer == kComputeRendererRunningDevice)
    {
        renderer = IsGfxDevice() ? GetGfxDevice().GetRenderer() : kGfxRendererNull;
        if (IsLevelledRenderer(renderer))
        {
            // The caller's level is replaced here, so the 0 that CreateGpuResources passes has no
            // effect on a levelled device.
            level = gGraphicsCaps.gles.level;
            fallback = true;
            esFamily = level >= 1 && level <= 5;
        }
    }
    if (IsLevelledRenderer(renderer))
    {
        ComputeShaderVariant* best = nullptr;
        for (ComputeShaderVariant& variant : variants)
        {
            if (variant.targetRenderer != renderer)
                continue;
            if (variant.targetLevel == level)
                return &variant;
            // Keeps the highest level below the device's own within the same family: at level 10,
            // with variants at 7, 9 and 12, the one at 9 is chosen.
            if (fallback && InLevelFamily(variant.targetLevel, esFamily) && variant.targetLevel < level &&
                (best == nullptr || variant.targetLevel > best->targetLevel))
                best = &variant;
        }
        if (best != nullptr)
            return best;
    }
    else
    {
        for (ComputeShaderVariant& variant : variants)
            if (variant.targetRenderer == renderer)
                return &variant;
    }
    ComputeShaderVariant added;
    added.targetRenderer = renderer;
    added.targetLevel = level;
    // Growing the vector can move the variants, so pointers from earlier calls must not be kept
    // across this one. The next identical request finds the added entry.
    variants.push_back(added);
    return &variants.back();
}

// Expects the previous states to have been released and destroyed. A refusal returns before
// anything is allocated, leaving no kernel states and a constant buffer count of zero.
void ComputeShader::CreateGpuResources()
{
    m_Refused = false;
    m_ActiveConstantBufferCount = 0;
    ComputeShaderVariant& variant = *FindVariantForDevice(kComputeRendererRunningDevice, 0);
    // The tables hold 16 of each: a variant that declares more would index
    // past them, so it gets no kernels at all. The kernel states themselves
    // are allocated per variant, so any number of kernels fits.
    if (variant.constantBuffers.size() > size_t(kMaxComputeConstantBuffers))
    {
        ErrorString(FormatString("Compute shader '%s': the variant declares %zu constant buffers, more than %d; its kernels are not made",
                                 GetName(), variant.constantBuffers.size(), kMaxComputeConstantBuffers)
                        .c_str());
        m_Refused = true;
        return;
    }
    for (const ComputeShaderKernel& kernel : variant.kernels)
        if (const char* list = OverfullKernelList(kernel))
        {
            ErrorString(FormatString("Compute shader '%s': a kernel's %s list has more than %d entries; its kernels are not made",
                                     GetName(), list, kMaxComputeKernelResources)
                            .c_str());
            m_Refused = true;
            return;
        }
    // A device that cannot make a kernel's program keeps the stored lists,
    // and the sizes in them are what memory is taken by.
    if (const int cb = OversizedConstantBuffer(variant.constantBuffers); cb >= 0)
    {
        ErrorString(FormatString("Compute shader '%s': constant buffer %d is %d bytes or has values past its end, and a kernel binds at "
                                 "most %d; its kernels are not made",
                                 GetName(), cb, variant.constantBuffers[size_t(cb)].byteSize, kMaxComputeConstantBufferSize)
                        .c_str());
        m_Refused = true;
        return;
    }
    // Without a device the states and tables are still built from the stored lists, with null
    // programs.
    GfxDevice* device = IsGfxDevice() ? &GetGfxDevice() : nullptr;
    m_KernelStateCount = int32_t(variant.kernels.size());
    m_KernelStates = m_KernelStateCount > 0 ? new ComputeKernelState[size_t(m_KernelStateCount)] : nullptr;
    for (int i = 0; i < m_KernelStateCount; ++i)
    {
        ComputeShaderKernel& kernel = variant.kernels[size_t(i)];
        ComputeKernelState& state = m_KernelStates[i];
        if (device != nullptr)
        {
            state.program = device->CreateComputeProgram(kernel.code.data(), kernel.code.size());
            device->ResolveComputeProgramResources(state.program, kernel, variant.constantBuffers, state.looseParams,
                                                   variant.resourcesResolved);
        }
        // The device may have rebuilt the lists from the program: they must
        // still fit.
        if (OverfullKernelList(kernel) != nullptr || variant.constantBuffers.size() > size_t(kMaxComputeConstantBuffers) ||
            OversizedConstantBuffer(variant.constantBuffers) >= 0)
        {
            ErrorString(FormatString("Compute shader '%s': a kernel's program uses more resources than %d of a kind or a constant buffer "
                                     "of more than %d bytes; it is left out",
                                     GetName(), kMaxComputeKernelResources, kMaxComputeConstantBufferSize)
                            .c_str());
            // Emptying the lists keeps the kernel's place in the array, so later kernels keep
            // their indices, and the loops below then have nothing to write for it.
            kernel.cbs.clear();
            kernel.textures.clear();
            kernel.builtinSamplers.clear();
            kernel.inBuffers.clear();
            kernel.outBuffers.clear();
            if (variant.constantBuffers.size() > size_t(kMaxComputeConstantBuffers))
                variant.constantBuffers.resize(size_t(kMaxComputeConstantBuffers));
            std::erase_if(variant.constantBuffers, IsOversized);
        }
        for (int j = 0; j < kMaxComputeConstantBuffers; ++j)
            state.cbBindPoints[j] = -1;
        // The table is indexed by the buffer's position in the variant, not in the kernel's own
        // list. If the kernel names only the variant's third buffer, at bind point 0, entry 2
        // becomes 0 and the rest stay -1.
        for (const ComputeShaderResource& cb : kernel.cbs)
            for (size_t j = 0; j < variant.constantBuffers.size(); ++j)
                if (variant.constantBuffers[j].name == cb.name)
                {
                    state.cbBindPoints[j] = cb.bindPoint;
                    break;
                }
        for (size_t k = 0; k < kernel.textures.size(); ++k)
        {
            state.textureBindPoints[k] = kernel.textures[k].bindPoint;
            state.textureIDs[k] = 0;
            state.textureDimensions[k] = kTexDim2D;
        }
        // Packs the sampler into the high 16 bits and the bind point into the low 16: sampler 2 at
        // bind point 3 becomes 0x20003. The bind point has to fit in 16 bits or it would run into
        // the sampler.
        for (size_t k = 0; k < kernel.builtinSamplers.size(); ++k)
            state.builtinSamplerBindings[k] =
                (uint32_t(kernel.builtinSamplers[k].sampler) << 16) | uint32_t(kernel.builtinSamplers[k].bindPoint);
        for (size_t k = 0; k < kernel.inBuffers.size(); ++k)
        {
            state.inBufferBindPoints[k] = kernel.inBuffers[k].bindPoint;
            state.inBufferCounterBindPoints[k] = kernel.inBuffers[k].secondaryBindPoint;
            state.inBufferHandles[k] = 0;
        }
        for (size_t k = 0; k < kernel.outBuffers.size(); ++k)
        {
            state.outBindPoints[k] = kernel.outBuffers[k].bindPoint;
            state.outCounterBindPoints[k] = kernel.outBuffers[k].secondaryBindPoint;
            state.outBufferHandles[k] = 0;
            state.outTextureIDs[k] = 0;
            state.outTextureDimensions[k] = kTexDim2D;
        }
    }
    // Counted only after the kernel loop, since resolving programs can change the variant's buffer
    // list.
    m_ActiveConstantBufferCount = int32_t(variant.constantBuffers.size());
    m_ConstantBufferDataSize = 0;
    for (int j = 0; j < m_ActiveConstantBufferCount; ++j)
    {
        // Buffers are packed with no padding: sizes 64, 256 and 32 get offsets 0, 64 and 320, 352
        // bytes in all. With at most 16 buffers of 64 KiB, the total stays within 1 MiB and cannot
        // overflow.
        const int32_t size = variant.constantBuffers[size_t(j)].byteSize;
        m_ConstantBufferSizes[j] = size;
        m_ConstantBufferOffsets[j] = m_ConstantBufferDataSize;
        m_ConstantBufferDataSize += size;
    }
    // The extra byte means there is zeroed storage behind the pointer even when the variant has no
    // constant buffers.
    m_ConstantBufferData = new uint8_t[size_t(m_ConstantBufferDataSize) + 1];
    std::memset(m_ConstantBufferData, 0, size_t(m_ConstantBufferDataSize) + 1);
    if (device != nullptr)
    {
        uint32_t sizes[kMaxComputeConstantBuffers];
        for (int j = 0; j < m_ActiveConstantBufferCount; ++j)
            sizes[j] = uint32_t(m_ConstantBufferSizes[j]);
        device->CreateComputeConstantBuffers(unsigned(m_ActiveConstantBufferCount), sizes, m_ConstantBufferHandles);
    }
}

// Gives back device objects but leaves the kernel state array and the constant data block
// allocated. Program pointers and handles are nulled even when the device is already gone, so no
// stale ones remain.
void ComputeShader::ReleaseGpuResources()
{
    GfxDevice* device = IsGfxDevice() ? &GetGfxDevice() : nullptr;
    for (int i = 0; i < m_KernelStateCount; ++i)
    {
        if (device != nullptr)
            device->DestroyComputeProgram(m_KernelStates[i].program);
        m_KernelStates[i].program = nullptr;
        m_KernelStates[i].looseParams.clear();
    }
    if (device != nullptr && m_ActiveConstantBufferCount > 0)
        device->DestroyComputeConstantBuffers(unsigned(m_ActiveConstantBufferCount), m_ConstantBufferHandles);
    for (void*& handle : m_ConstantBufferHandles)
        handle = nullptr;
}

// Makes no device calls. Resetting the pointers and counts lets it run again harmlessly, as when
// the destructor follows an earlier call.
void ComputeShader::DestroyKernelStates()
{
    delete[] m_KernelStates;
    m_KernelStates = nullptr;
    m_KernelStateCount = 0;
    delete[] m_ConstantBufferData;
    m_ConstantBufferData = nullptr;
    m_ConstantBufferDataSize = 0;
    m_ActiveConstantBufferCount = 0;
}

// --- Compute buffers ----------------------------------------------------------------

ComputeBuffer::ComputeBuffer(uint64_t elementCount, uint64_t elementStride, uint32_t bufferType)
    : count(elementCount), stride(elementStride), type(bufferType)
{
    // With no device the handle stays 0, which turns the other operations into no-ops.
    if (!IsGfxDevice())
        return;
    // The id is taken from the real device, while the buffer is created through the current one;
    // release has to use the same pair.
    handle = GetRealGfxDevice().CreateComputeBufferID();
    GetGfxDevice().CreateComputeBuffer(handle, int(count), int(stride), type);
}

ComputeBuffer::~ComputeBuffer()
{
    ReleaseDeviceBuffer();
}

void ComputeBuffer::ReleaseDeviceBuffer()
{
    if (handle == 0 || !IsGfxDevice())
    {
        handle = 0;
        return;
    }
    // The buffer is destroyed before its id is freed, so the id cannot be handed out again while
    // the buffer still holds it. Zeroing the handle makes the destructor harmless after an
    // explicit release.
    GetGfxDevice().DestroyComputeBuffer(handle);
    GetRealGfxDevice().FreeComputeBufferID(handle);
    handle = 0;
}

void ComputeBuffer::SetData(const void* data, uint64_t byteCount)
{
    if (data == nullptr || byteCount == 0 || handle == 0 || !IsGfxDevice())
        return;
    // Limits the upload to the buffer, then rounds down to whole elements. With 10 elements of 12
    // bytes, 200 bytes become 120, and 100 become 96. A stride of 0 uploads nothing and avoids
    // dividing by zero.
    uint64_t bytes = count * stride < byteCount ? count * stride : byteCount;
    bytes = stride != 0 ? bytes / stride * stride : 0;
    if (bytes != 0)
        GetGfxDevice().SetComputeBufferData(handle, data, size_t(bytes));
}

void ComputeBuffer::CopyCount(ComputeBuffer* source, ComputeBuffer* destination, uint32_t destinationOffset)
{
    if (source == nullptr || destination == nullptr || source->handle == 0 || destination->handle == 0 || !IsGfxDevice())
        return;
    // Only the source needs the append or counter flag; a source with neither is ignored silently
    // and the destination keeps its contents.
    if ((source->type & (kComputeBufferAppend | kComputeBufferCounter)) == 0)
        return;
    GetGfxDevice().CopyComputeBufferCount(source->handle, destination->handle, destinationOffset);
}
