#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "Core/Allocator/BaseAllocator.h"
#include "Core/Allocator/MemoryManager.h"
#include "Core/Allocator/STLAllocator.h"
#include "Core/Serialize/TransferFlags.h"

typedef std::vector<uint8_t, stl_allocator<uint8_t, kMemDynamicArray, 16>> BlobOutput;

enum : int32_t
{
    // The platform the process runs on: 8-byte distances, 16-byte slots.
    kBlobRunningPlatform = -2,
};

// Size of an offset-pointer slot: the signed 64-bit distance from the slot
// to its target (0 = null), then 8 bytes the reader uses to cache the
// resolved address.
const size_t kBlobOffsetPtrSize = 16;

// Lays a graph of plain structures linked by offset pointers out in one
// block. Structures are written field by field; each non-null offset pointer
// places its target after everything written so far, so every link points
// forward and stays valid when the block is copied anywhere.
class DeferredBlobWriter : public NonCopyable
{
public:
    DeferredBlobWriter(BlobOutput& output, uint32_t transferFlags = 0, int32_t targetPlatform = kBlobRunningPlatform);

    // Starts a structure of `size` bytes at the end of the output, aligned.
    void AppendAligned(size_t size, const void* source, size_t alignment);
    // Ends the structure on top.
    void Pop();

    // Moves the top structure's write position to a multiple of `alignment`
    // from the start of the output.
    void Align(size_t alignment);

    // One scalar of 1, 2, 4 or 8 bytes. Right after a non-null offset
    // pointer the value is the pointee and becomes a structure of its own.
    void WriteValue(const void* value, size_t size, size_t alignment);
    template <class T> void Write(const T& value)
    {
        static_assert(std::is_arithmetic_v<T> && (sizeof(T) == 1 || sizeof(T) == 2 || sizeof(T) == 4 || sizeof(T) == 8));
        WriteValue(&value, sizeof(T), alignof(T));
    }

    // One offset-pointer slot at the current position. With a target, the
    // caller writes the pointee next: a structure's blob transfer appends it
    // (GetAppendNext() tells it to), a scalar's first write does so itself,
    // and an array is one appended structure of count x element size.
    void WriteOffsetPtr(bool hasTarget, size_t targetAlignment);

    bool GetAppendNext() const { return m_AppendNext; }
    bool IsRunningPlatform() const { return m_TargetPlatform == kBlobRunningPlatform; }
    uint32_t GetFlags() const { return m_Flags; }
    // The blob write transfer writes the other byte order.
    bool IsSwapping() const { return (m_Flags & kSwapEndianess) != 0; }
    size_t GetDepth() const { return m_Stack.size(); }

    // Step 4 of a copy: the output in a fresh 16-byte aligned block of
    // `label` memory.
    static void* CopyToBlock(const BlobOutput& output, MemLabelIdentifier label, size_t& outSize);

private:
    struct Context
    {
        size_t offset;   // of the structure's first byte in the output
        size_t position; // write position relative to offset
        const void* source;
        size_t size;
    };

    bool PrepareWrite(size_t size, size_t alignment, const char* what);

    uint32_t m_Flags;
    BlobOutput& m_Output;
    int32_t m_TargetPlatform;
    bool m_AppendNext;
    std::vector<Context, stl_allocator<Context, kMemDynamicArray>> m_Stack;
};

// Copies a graph into one block: `writeRoot(writer)` runs the root's blob
// transfer, writing every field in declaration order and popping each
// structure it appends. Returns the block (16-byte aligned, `label` memory).
template <class WriteRoot>
void* WriteBlobCopy(size_t rootSize, const void* root, WriteRoot&& writeRoot, MemLabelIdentifier label, size_t& outSize)
{
    BlobOutput output;
    DeferredBlobWriter writer(output, 0, kBlobRunningPlatform);
    writer.AppendAligned(rootSize, root, 16);
    writer.Align(16);
    writeRoot(writer);
    writer.Pop();
    return DeferredBlobWriter::CopyToBlock(output, label, outSize);
}
