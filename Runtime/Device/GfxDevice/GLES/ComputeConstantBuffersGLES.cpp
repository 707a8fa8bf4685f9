/*
 * Acquires, refreshes and releases the uniform buffers that carry a compute kernel's constant
 * blocks, with a null entry standing for a block without a buffer. An update uploads just the
 * dirty blocks but binds clean ones as well, because the binding points are shared with draw
 * programs.
 */
#include "Runtime/Device/GfxDevice/GLES/BuffersGLES.h"
#include "Runtime/Device/GfxDevice/GLES/ConstantBufferCacheGLES.h"
#include "Runtime/Device/GfxDevice/GLES/GfxDeviceGLES.h"

// A compute constant buffer is a uniform data buffer of the buffer manager.

void GfxDeviceGLES::CreateComputeConstantBuffers(unsigned count, const uint32_t* sizes, void** buffers)
{
    for (unsigned i = 0; i < count; ++i)
        buffers[i] = gGraphicsCaps.hasComputeShaders && sizes[i] > 0
                         ? GetBufferManager().Acquire(static_cast<int>(sizes[i]), kDataBufferUniform)
                         : nullptr;
}

void GfxDeviceGLES::DestroyComputeConstantBuffers(unsigned count, void** buffers)
{
    for (unsigned i = 0; i < count; ++i)
    {
        if (buffers[i] != nullptr)
            static_cast<DataBufferGLES*>(buffers[i])->Release();
        // Clearing the entry makes a second call, or a later update, skip it.
        buffers[i] = nullptr;
    }
}

void GfxDeviceGLES::UpdateComputeConstantBuffers(unsigned count, void** buffers, uint32_t dirtyMask, const uint8_t* data,
                                                 const uint32_t* sizes, const uint32_t* offsets, const int32_t* bindPoints)
{
    for (unsigned i = 0; i < count; ++i)
    {
        DataBufferGLES* buffer = static_cast<DataBufferGLES*>(buffers[i]);
        if (buffer == nullptr || bindPoints[i] < 0)
            continue;
        const int size = static_cast<int>(sizes[i]);
        // The index test comes first because shifting a 32-bit value by 32 or more is undefined.
        // Block 3 is uploaded when the mask contains 0x8.
        if (i < 32 && (dirtyMask & (1u << i)) != 0)
        {
            // The GPU may still be reading the old contents, so the new data goes to another
            // buffer and the caller's array is pointed at it.
            if (buffer->IsInFlight())
            {
                buffer->Release();
                buffer = GetBufferManager().Acquire(size, kDataBufferUniform);
                buffers[i] = buffer;
            }
            buffer->Upload(0, size, data + offsets[i]);
        }
        buffer->MarkUsed();
        // Through the layer's cache: the programs' constant buffers bind
        // theirs again when it differs.
        m_Api.BindUniformBuffer(bindPoints[i], buffer->GetName());
    }
}
