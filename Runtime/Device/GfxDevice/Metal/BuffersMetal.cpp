/*
 * Implements vertex and index buffers, vertex declarations and the per-draw shader constant
 * storage of the Metal device. Updates and direct writes replace a buffer's storage when the GPU
 * may still be reading it, so frames in flight keep their data. Constants live in a ring of large
 * buffers cut into blocks, one block per draw. A block goes through BeginBlock, ReserveStage for
 * each stage, AlignBlock, the value writes, BindStage and CommitBlock, in that order.
 */
#include <cmath>
#include <cstring>

#include "Core/Allocator/MemoryManager.h"
#include "Core/Strings/StringUtilities.h"
#include "Runtime/Device/GfxDevice/Metal/GfxDeviceMetal.h"
#include "Runtime/Objects/Images/Bitmap.h"

// Null data asks for storage of the given length without initial contents. Gives null when there
// is no device, so callers have to cope with a missing buffer.
MetalStandin::Buffer* MetalNewBuffer(const void* data, size_t length)
{
    MetalStandin::Device* device = GetMetalState().device;
    if (device == nullptr)
        return nullptr;
    return data != nullptr ? device->newBufferWithBytes(data, length) : device->newBufferWithLength(length);
}

void* MetalBufferContents(MetalStandin::Buffer* buffer, size_t offset)
{
    return buffer != nullptr ? static_cast<uint8_t*>(buffer->contents()) + offset : nullptr;
}

// Consumes the caller's reference: the old buffer may be released here, so the returned pointer
// must replace the one passed in. Storage is reused only at an exactly equal length without
// forceNew, and null data then leaves the contents as they are. outLength is the real length, 0 if
// no buffer could be made.
MetalStandin::Buffer* MetalUpdateBuffer(MetalStandin::Buffer* buffer, bool forceNew, const void* data, size_t length, size_t& outLength)
{
    if (buffer != nullptr && buffer->length() == length && !forceNew)
    {
        if (data != nullptr)
            std::memcpy(buffer->contents(), data, length);
    }
    else
    {
        MetalStandin::Buffer* fresh = MetalNewBuffer(data, length);
        MetalStandin::Release(buffer);
        buffer = fresh;
    }
    outLength = buffer != nullptr ? buffer->length() : 0;
    return buffer;
}

// The previous contents are not carried over, so the caller has to write again whatever the next
// draws read.
template <class Base>
void BufferMetalImpl<Base>::RecreateStorage()
{
    MetalStandin::Release(metalBuffer);
    metalBuffer = MetalNewBuffer(nullptr, size_t(this->size));
}
// The template body is visible in this file only, so both variants are instantiated here for users
// elsewhere to link against.
template struct BufferMetalImpl<VertexBuffer>;
template struct BufferMetalImpl<IndexBuffer>;

VertexDeclaration* VertexDeclarationCacheMetal::CreateVertexDeclaration(const VertexChannelLayout& layout)
{
    VertexDeclarationMetal* declaration = VELKO_NEW_ALIGNED(VertexDeclarationMetal, kMemGfxDevice, 16)();
    declaration->layout = layout;
    return declaration;
}

void VertexDeclarationCacheMetal::DestroyVertexDeclaration(VertexDeclaration* declaration)
{
    VELKO_DELETE(declaration, kMemGfxDevice);
}

namespace
{
// A buffer's update: in place only for dynamic usages that stay, at the same
// size. An in-place write into a buffer the GPU still reads would change a
// frame in flight, so such a buffer gets fresh storage instead (the command
// buffer keeps the old one alive).
template <class Buffer>
void UpdateBufferMetal(Buffer* buffer, int usage, int value, int size, const void* data)
{
    // Usage 1 written again as usage 1 may stay in place; a change from 1 to 2, or any other usage
    // such as 0, gets new storage even at the same size.
    bool forceNew = usage != buffer->usageMode || (usage != 1 && usage != 2);
    if (!forceNew && buffer->metalBuffer != nullptr && buffer->metalBuffer->IsInFlight())
        forceNew = true;
    size_t length = 0;
    buffer->metalBuffer = MetalUpdateBuffer(buffer->metalBuffer, forceNew, data, size_t(size > 0 ? size : 0), length);
    buffer->usageMode = usage;
    buffer->updateValue = value;
    // Stores the length really obtained, so a failed allocation or a size of zero or less leaves
    // the buffer with size 0.
    buffer->size = int32_t(length);
}
} // namespace

IndexBuffer* GfxDeviceMetal::CreateIndexBuffer()
{
    IndexBufferMetal* buffer = VELKO_NEW_ALIGNED(IndexBufferMetal, kMemGfxDevice, 16)();
    LinkBuffer(buffer, true);
    return buffer;
}

VertexBuffer* GfxDeviceMetal::CreateVertexBuffer()
{
    VertexBufferMetal* buffer = VELKO_NEW_ALIGNED(VertexBufferMetal, kMemGfxDevice, 16)();
    LinkBuffer(buffer, false);
    return buffer;
}

void GfxDeviceMetal::UpdateIndexBuffer(IndexBuffer* buffer, int usage, int value, int size, const void* data)
{
    if (buffer == nullptr)
        return;
    UpdateBufferMetal(static_cast<IndexBufferMetal*>(buffer), usage, value, size, data);
    if (data != nullptr)
    {
        ++m_Stats.GetCounters().indexBufferUploads;
        m_Stats.GetCounters().indexBufferBytes += uint32_t(size);
    }
}

void GfxDeviceMetal::UpdateVertexBuffer(VertexBuffer* buffer, int usage, int value, int size, const void* data)
{
    if (buffer == nullptr)
        return;
    UpdateBufferMetal(static_cast<VertexBufferMetal*>(buffer), usage, value, size, data);
    if (data != nullptr)
    {
        ++m_Stats.GetCounters().vertexBufferUploads;
        m_Stats.GetCounters().vertexBufferBytes += uint32_t(size);
    }
}

void* GfxDeviceMetal::BeginIndexBufferWrite(IndexBuffer* buffer, int offset, int)
{
    IndexBufferMetal* metal = static_cast<IndexBufferMetal*>(buffer);
    if (metal == nullptr)
        return nullptr;
    // Written straight into shared memory: storage still read by a frame in
    // flight is replaced first (its contents are rewritten by the writer).
    if (metal->metalBuffer != nullptr && metal->metalBuffer->IsInFlight())
        metal->RecreateStorage();
    ++m_Stats.GetCounters().indexBufferUploads;
    // Counts the whole buffer, since the range the writer is going to touch is not taken into
    // account.
    m_Stats.GetCounters().indexBufferBytes += uint32_t(metal->size);
    return MetalBufferContents(metal->metalBuffer, size_t(offset));
}

void* GfxDeviceMetal::BeginVertexBufferWrite(VertexBuffer* buffer, int offset, int)
{
    VertexBufferMetal* metal = static_cast<VertexBufferMetal*>(buffer);
    if (metal == nullptr)
        return nullptr;
    if (metal->metalBuffer != nullptr && metal->metalBuffer->IsInFlight())
        metal->RecreateStorage();
    ++m_Stats.GetCounters().vertexBufferUploads;
    m_Stats.GetCounters().vertexBufferBytes += uint32_t(metal->size);
    return MetalBufferContents(metal->metalBuffer, size_t(offset));
}

void GfxDeviceMetal::DeleteIndexBuffer(IndexBuffer* buffer)
{
    if (buffer == nullptr)
        return;
    UnlinkBuffer(buffer, true);
    IndexBufferMetal* metal = static_cast<IndexBufferMetal*>(buffer);
    VELKO_DELETE(metal, kMemGfxDevice);
}

void GfxDeviceMetal::DeleteVertexBuffer(VertexBuffer* buffer)
{
    if (buffer == nullptr)
        return;
    UnlinkBuffer(buffer, false);
    // DrawBuffers skips a bind when pointer and offset match what is remembered. Without this
    // reset, a later buffer allocated at the same address could be mistaken for the deleted one.
    // The offset -1 keeps even a null stream at offset 0 from matching.
    for (int i = 0; i < 4; ++i)
        if (m_BoundVertexBuffers[i] == static_cast<VertexBufferMetal*>(buffer)->metalBuffer)
        {
            m_BoundVertexBuffers[i] = nullptr;
            m_BoundVertexOffsets[i] = -1;
        }
    VertexBufferMetal* metal = static_cast<VertexBufferMetal*>(buffer);
    VELKO_DELETE(metal, kMemGfxDevice);
}

VertexDeclaration* GfxDeviceMetal::GetVertexDeclaration(const VertexChannelLayout& layout)
{
    return m_Declarations.GetVertexDeclaration(layout);
}

// ---------------------------------------------------------------------------
// The constant ring

void ConstantBufferRingMetal::NextBuffer()
{
    MetalProcessState& state = GetMetalState();
    current = (current + 1) % kBufferCount;
    const int32_t frame = state.frameCounter.load(std::memory_order_relaxed);
    // A buffer is reused only once the frame that last used it has completed. Last used in frame 7
    // with frame 6 completed gives 1, so a new one is made; with frame 7 completed it gives 0 and
    // the old one is taken.
    if (buffers[current] == nullptr || frameUsed[current] - state.completedFrame >= 1)
    {
        MetalStandin::Release(buffers[current]);
        buffers[current] = MetalNewBuffer(nullptr, kBufferSize);
        if (buffers[current] != nullptr)
            buffers[current]->label = FormatString("ConstBuffer_%i", frame);
    }
    frameUsed[current] = frame;
    mapped = buffers[current] != nullptr ? static_cast<uint8_t*>(buffers[current]->contents()) : nullptr;
    blockStart = 0;
}

void ConstantBufferRingMetal::AcquireForFrame()
{
    NextBuffer();
    std::memset(stageOffsets, 0, sizeof(stageOffsets));
    blockSize = 0;
}

// Steps past the block reserved last, whose bytes earlier draws may refer to, and starts an empty
// one right behind it.
void ConstantBufferRingMetal::BeginBlock()
{
    blockStart += blockSize;
    blockSize = 0;
    std::memset(stageOffsets, 0, sizeof(stageOffsets));
}

void ConstantBufferRingMetal::ReserveStage(int shaderType, int bytes)
{
    if (shaderType < 0 || shaderType >= 6)
        return;
    // Stages lie one after another: with 128 bytes for the vertex stage and 80 for the fragment
    // stage, the offsets are 0 and 128 and the block is 208 bytes.
    stageOffsets[shaderType] = blockSize;
    blockSize += bytes;
}

// Rounds up to a multiple of 64, so 208 becomes 256. May move the block to another buffer, so it
// has to come after the last reservation and before the first value is written; the stage offsets
// stay valid because they count from the block start.
void ConstantBufferRingMetal::AlignBlock()
{
    blockSize = (blockSize + 63) / 64 * 64;
    if (blockSize + blockStart > kBufferSize)
        NextBuffer();
}

void ConstantBufferRingMetal::BindStage(int shaderType, MetalStandin::RenderCommandEncoder* encoder)
{
    if (encoder == nullptr || buffers[current] == nullptr)
        return;
    // Constants take buffer index 0 in both stages; DrawBuffers puts the vertex streams at 1 to 4
    // and the default attribute at 5.
    if (shaderType == kShaderVertex)
        encoder->setVertexBuffer(buffers[current], size_t(blockStart + stageOffsets[kShaderVertex]), 0);
    else
        encoder->setFragmentBuffer(buffers[current], size_t(blockStart + stageOffsets[kShaderFragment]), 0);
}

// Freezes the block the draw was bound to and carries its values into the next one. A 256-byte
// block at 0 is copied to 256, so a following draw with the same programs can change a few values
// without touching those of the earlier draw. Has to run after BindStage, which uses the old block
// start.
void ConstantBufferRingMetal::CommitBlock()
{
    if (blockSize < 1 || mapped == nullptr)
        return;
    const uint8_t* source = mapped + blockStart;
    MetalStandin::Buffer* previous = buffers[current];
    blockStart += blockSize;
    if (blockStart + blockSize > kBufferSize)
    {
        // The block just bound stays in the old buffer, which lives on until
        // its copy is made.
        MetalStandin::Retain(previous);
        NextBuffer();
        std::memcpy(mapped + blockStart, source, size_t(blockSize));
        MetalStandin::Release(previous);
        return;
    }
    std::memcpy(mapped + blockStart, source, size_t(blockSize));
}

// Returns the ring to its empty starting state; AcquireForFrame can fill it again.
void ConstantBufferRingMetal::Release()
{
    for (int i = 0; i < kBufferCount; ++i)
    {
        MetalStandin::Release(buffers[i]);
        buffers[i] = nullptr;
        frameUsed[i] = 0;
    }
    current = 0;
    mapped = nullptr;
    blockStart = 0;
    std::memset(stageOffsets, 0, sizeof(stageOffsets));
    blockSize = 0;
}

// Writes exactly the bytes of the given components: three of type 3 take 6 bytes, three of type 0
// take 12. The offset is not checked against the stage's reserved size, so callers must do that
// first.
void WriteVectorConstant(ConstantBufferRingMetal& ring, int stage, int offset, int type, int components, const float* values)
{
    if (ring.mapped == nullptr || components < 1 || components > 4)
        return;
    uint8_t* destination = ring.StageBase(stage) + offset;
    uint8_t scratch[16];
    size_t length = 0;
    switch (type)
    {
    case 0:
        length = size_t(components) * 4;
        std::memcpy(scratch, values, length);
        break;
    case 3:
        for (int i = 0; i < components; ++i)
        {
            const uint16_t half = FloatToHalfValue(values[i]);
            std::memcpy(scratch + i * 2, &half, 2);
        }
        length = size_t(components) * 2;
        break;
    case 4:
        for (int i = 0; i < components; ++i)
        {
            // The fraction is cut off toward zero, so 2.9 gives 2 and -2.9 gives -2; the result is
            // then narrowed to 16 bits.
            const int16_t value = int16_t(int32_t(values[i]));
            std::memcpy(scratch + i * 2, &value, 2);
        }
        length = size_t(components) * 2;
        break;
    default:
        for (int i = 0; i < components; ++i)
        {
            const int32_t value = int32_t(values[i]);
            std::memcpy(scratch + i * 4, &value, 4);
        }
        length = size_t(components) * 4;
        break;
    }
    std::memcpy(destination, scratch, length);
}

// Takes 32 bytes with half set and 64 without; the caller makes sure that many were reserved at
// the offset.
void WriteMatrixConstant(ConstantBufferRingMetal& ring, int stage, int offset, bool half, const float* matrix)
{
    if (ring.mapped == nullptr)
        return;
    uint8_t* destination = ring.StageBase(stage) + offset;
    if (!half)
    {
        std::memcpy(destination, matrix, 64);
        return;
    }
    for (int i = 0; i < 16; ++i)
    {
        const uint16_t value = FloatToHalfValue(matrix[i]);
        std::memcpy(destination + i * 2, &value, 2);
    }
}
