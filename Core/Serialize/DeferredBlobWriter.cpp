/*
 * Writes structures into a growing byte buffer, with the open ones on a stack whose top receives
 * the next field. A pointer field stores the distance to where the next structure will start and
 * sets a flag; the following append or scalar write creates that structure. A pointee must be
 * finished and popped before its parent's next field is written.
 */
#include "Core/Serialize/DeferredBlobWriter.h"

#include <cstring>

#include "Core/Logging/LogAssert.h"

namespace
{
inline size_t RoundUp(size_t value, size_t alignment)
{
    return alignment <= 1 ? value : (value + alignment - 1) / alignment * alignment;
}
} // namespace

DeferredBlobWriter::DeferredBlobWriter(BlobOutput& output, uint32_t transferFlags, int32_t targetPlatform)
    : m_Flags(transferFlags), m_Output(output), m_TargetPlatform(targetPlatform), m_AppendNext(true)
{
}

void DeferredBlobWriter::AppendAligned(size_t size, const void* source, size_t alignment)
{
    size_t offset = RoundUp(m_Output.size(), alignment);
    // An offset is kept, not a pointer, because the resize may move the buffer. With 20 bytes
    // written, size 24 and alignment 16, the structure starts at 32 and the output grows to 56.
    m_Stack.push_back(Context{offset, 0, source, size});
    // New bytes, padding included, are zero.
    m_Output.resize(offset + size, 0);
    m_AppendNext = false;
}

void DeferredBlobWriter::Pop()
{
    if (m_Stack.empty())
    {
        ErrorString("DeferredBlobWriter: Pop without a structure");
        return;
    }
    m_Stack.pop_back();
}

void DeferredBlobWriter::Align(size_t alignment)
{
    if (m_Stack.empty())
        return;
    Context& top = m_Stack.back();
    // Alignment counts from the start of the output: offset 4, position 2 and alignment 8 give
    // position 4, which is byte 8.
    top.position = RoundUp(top.offset + top.position, alignment) - top.offset;
}

bool DeferredBlobWriter::PrepareWrite(size_t size, size_t alignment, const char* what)
{
    if (m_Stack.empty())
    {
        ErrorString(what);
        return false;
    }
    Align(alignment);
    const Context& top = m_Stack.back();
    // A write past the structure's end would land in the structures
    // appended after it.
    if (top.position + size > top.size)
    {
        ErrorString(what);
        return false;
    }
    return true;
}

void DeferredBlobWriter::WriteValue(const void* value, size_t size, size_t alignment)
{
    // Copied first because AppendAligned clears the flag, and a structure opened here must be
    // popped below.
    bool ownStructure = m_AppendNext;
    if (ownStructure)
        AppendAligned(size, value, alignment);

    if (PrepareWrite(size, alignment, "DeferredBlobWriter: value written outside its structure"))
    {
        Context& top = m_Stack.back();
        std::memcpy(m_Output.data() + top.offset + top.position, value, size);
        top.position += size;
    }

    if (ownStructure)
        Pop();
}

void DeferredBlobWriter::WriteOffsetPtr(bool hasTarget, size_t targetAlignment)
{
    // Slots hold 8-byte words; the structure templates align before each
    // one, and so does the writer, so the slot never straddles.
    if (!PrepareWrite(kBlobOffsetPtrSize, 8, "DeferredBlobWriter: offset pointer written outside its structure"))
    {
        // The pointee would have nowhere to link from.
        m_AppendNext = false;
        return;
    }

    Context& top = m_Stack.back();
    size_t slot = top.offset + top.position;
    // Predicts where the next append lands, so that append must use the same alignment with
    // nothing appended in between. A slot at 8, 24 bytes of output and alignment 16 give target 32
    // and distance 24.
    size_t target = RoundUp(m_Output.size(), targetAlignment);
    int64_t distance = hasTarget ? static_cast<int64_t>(target) - static_cast<int64_t>(slot) : 0;
    std::memcpy(m_Output.data() + slot, &distance, sizeof(distance));
    std::memset(m_Output.data() + slot + sizeof(distance), 0, kBlobOffsetPtrSize - sizeof(distance));
    top.position += kBlobOffsetPtrSize;
    m_AppendNext = hasTarget;
}

void* DeferredBlobWriter::CopyToBlock(const BlobOutput& output, MemLabelIdentifier label, size_t& outSize)
{
    outSize = output.size();
    // An empty output still requests 16 bytes. If allocation fails the result is null, though
    // outSize is already set.
    void* block = VELKO_MALLOC_ALIGNED(label, outSize == 0 ? 16 : outSize, 16);
    if (block != nullptr && outSize != 0)
        std::memcpy(block, output.data(), outSize);
    return block;
}
