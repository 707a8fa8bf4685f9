// Streamed write and read of an object holding 4 million floats and of one
// holding 100,000 small structures, against memcpy of the same bytes; and the
// safe read of the same data through its stored type tree, with one field
// renamed since it was stored, against the streamed read.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "Core/Containers/dynamic_array.h"
#include "Core/Serialize/GenerateTypeTreeTransfer.h"
#include "Core/Serialize/MemoryCacheReader.h"
#include "Core/Serialize/MemoryCacheWriter.h"
#include "Core/Serialize/SafeBinaryRead.h"
#include "Core/Serialize/StreamedBinaryRead.h"
#include "Core/Serialize/StreamedBinaryWrite.h"
#include "Core/Serialize/TypeTreeConversion.h"

namespace
{
// Measures how fast large arrays are stored and loaded, in bytes per second, with plain memory
// copies as the baseline. The Make functions build the data, the templates in the middle hold the
// timed loops, and the thin BM_ functions at the end pair the two. StoredSize links the copies to
// the serializer: it writes the object once and returns the byte count, so memcpy moves as much as
// the streamed write does. The Old types differ from the current ones in one field name, which
// makes the safe read match fields through the type tree. 4u << 20 is 4,194,304 floats, or 16 MiB
// of values.
const size_t kStreamFloatCount = 4u << 20;
const size_t kStreamStructCount = 100000;

struct FloatArrayObject
{
    int32_t m_Header = 1;
    dynamic_array<float> m_Values;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_Header);
        TRANSFER(m_Values);
    }
};

// The same object as it was stored before "m_Values" was renamed.
struct OldFloatArrayObject
{
    int32_t m_Header = 1;
    // Same type and position as m_Values, so the values are laid out alike and the name is what
    // the reader has to reconcile.
    dynamic_array<float> m_Samples;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_Header);
        TRANSFER(m_Samples);
    }
};

// The members take 4 + 4 + 2 + 1 + 1 = 12 bytes with no gap between them, and Transfer visits them
// in memory order. Twelve is already a multiple of four, so the closing Align matters once a field
// is added or resized.
struct SmallStruct
{
    int32_t m_ID = 0;
    float m_Weight = 0;
    int16_t m_Layer = 0;
    uint8_t m_Flags = 0;
    bool m_Enabled = false;
    DECLARE_SERIALIZE(SmallStruct)
};
template <class TransferFunction> void SmallStruct::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_ID);
    TRANSFER(m_Weight);
    TRANSFER(m_Layer);
    TRANSFER(m_Flags);
    TRANSFER(m_Enabled);
    transfer.Align();
}

struct StructArrayObject
{
    int32_t m_Header = 1;
    std::vector<SmallStruct> m_Items;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_Header);
        TRANSFER(m_Items);
    }
};

struct OldStructArrayObject
{
    int32_t m_Header = 1;
    // Counterpart of m_Items under its earlier name; the element type is unchanged.
    std::vector<SmallStruct> m_Entries;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_Header);
        TRANSFER(m_Entries);
    }
};

FloatArrayObject MakeFloats()
{
    FloatArrayObject o;
    // The elements start out unset, so the loop must write every one. Indices stay below 2^24, so
    // float(i) is exact; the last value is 2097151.5.
    o.m_Values.resize_uninitialized(kStreamFloatCount);
    for (size_t i = 0; i < kStreamFloatCount; ++i)
        o.m_Values[i] = float(i) * 0.5f;
    return o;
}

StructArrayObject MakeStructs()
{
    StructArrayObject o;
    o.m_Items.resize(kStreamStructCount);
    // For i = 300 this gives weight 75, layer 300 & 7 = 4, flags 300 - 256 = 44 after narrowing to
    // 8 bits, and enabled false.
    for (size_t i = 0; i < kStreamStructCount; ++i)
        o.m_Items[i] = SmallStruct{int32_t(i), float(i) * 0.25f, int16_t(i & 7), uint8_t(i), (i & 1) != 0};
    return o;
}

// Costs a complete write, so callers run it before their timed loop. The size covers the header
// and whatever the format adds, not just the array's elements.
template <class T> size_t StoredSize(T& object)
{
    dynamic_array<uint8_t> bytes;
    WriteObjectToBuffer(object, bytes, 0);
    return bytes.size();
}

template <class T> void StreamedWrite(benchmark::State& state, T object)
{
    const size_t size = StoredSize(object);
    dynamic_array<uint8_t> bytes;
    for (auto _ : state)
    {
        WriteObjectToBuffer(object, bytes, 0);
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(size));
}

// The same write into a block writer kept from one run to the next, so the
// output memory is already there: the writer's own cost without the fresh
// pages of a new array.
template <class T> void StreamedWriteReusedBlocks(benchmark::State& state, T object)
{
    const size_t size = StoredSize(object);
    BlockMemoryCacheWriter blocks(kMemTempAlloc);
    for (auto _ : state)
    {
        // The transfer object is new for each pass while the blocks stay. InitWrite attaches it to
        // them, and CompleteWriting has to run before the blocks are looked at.
        StreamedBinaryWrite transfer(0);
        transfer.GetCachedWriter().InitWrite(blocks);
        transfer.TransferRoot(object, nullptr);
        transfer.GetCachedWriter().CompleteWriting();
        benchmark::DoNotOptimize(blocks.GetBlocks());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(size));
}

template <class T> void StreamedRead(benchmark::State& state, T object)
{
    dynamic_array<uint8_t> bytes;
    WriteObjectToBuffer(object, bytes, 0);
    // Lives across passes, so the first read fills an empty object and later ones overwrite a
    // filled one.
    T target;
    for (auto _ : state)
    {
        ReadObjectFromBuffer(target, bytes, 0);
        benchmark::DoNotOptimize(&target);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}

// Stored with the old layout's tree, read by the current template.
template <class Old, class Current> void SafeRead(benchmark::State& state, Old old, const char* className)
{
    // The arguments are the class name, the stored field name and the current one. The class name
    // has to equal the className given to TransferRoot below. Both pairs are registered whichever
    // types the template is used with.
    RegisterAllowNameConversion("FloatArrayObject", "m_Samples", "m_Values");
    RegisterAllowNameConversion("StructArrayObject", "m_Entries", "m_Items");
    TypeTree tree;
    // The tree is generated from the old object, so it holds the old field names, yet its root is
    // named after the current class. It must outlive the loop, since each pass starts from
    // tree.Root().
    GenerateTypeTreeTransfer generate(tree, 0, &old, int32_t(sizeof(old)));
    generate.TransferRoot(old, className);
    dynamic_array<uint8_t> bytes;
    WriteObjectToBuffer(old, bytes, 0);
    Current target;
    MemoryCacheReader cacher(bytes);
    for (auto _ : state)
    {
        SafeBinaryRead transfer(tree.Root(), 0, bytes.size(), 0, kMemDefault);
        // The cacher is shared by all passes; each one reads the whole range from offset 0 again
        // and closes it with End.
        transfer.GetCachedReader().InitRead(cacher, 0, bytes.size());
        transfer.TransferRoot(target, className);
        transfer.GetCachedReader().End();
        benchmark::DoNotOptimize(&target);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}

void Memcpy(benchmark::State& state, size_t size)
{
    // Both buffers are filled here, so their memory has been touched before timing starts.
    // ClobberMemory keeps the compiler from dropping copies that nobody reads.
    std::vector<uint8_t> source(size, 1), destination(size);
    for (auto _ : state)
    {
        std::memcpy(destination.data(), source.data(), size);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(size));
}

// memcpy into a fresh allocation each time, as the array writer gets.
void MemcpyFresh(benchmark::State& state, size_t size)
{
    std::vector<uint8_t> source(size, 1);
    for (auto _ : state)
    {
        // Allocation and release are inside the timed loop on purpose, as they are part of the
        // cost compared. The pointer is passed to DoNotOptimize before the free; otherwise the
        // copy could be removed as dead.
        void* destination = std::malloc(size);
        std::memcpy(destination, source.data(), size);
        benchmark::DoNotOptimize(destination);
        std::free(destination);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(size));
}

void BM_FloatArray_Memcpy(benchmark::State& state)
{
    FloatArrayObject o = MakeFloats();
    // Only the stored size of the object is used; the copied bytes are Memcpy's own filler.
    Memcpy(state, StoredSize(o));
}
void BM_FloatArray_MemcpyFresh(benchmark::State& state)
{
    FloatArrayObject o = MakeFloats();
    MemcpyFresh(state, StoredSize(o));
}
void BM_FloatArray_StreamedWriteReusedBlocks(benchmark::State& state)
{
    StreamedWriteReusedBlocks(state, MakeFloats());
}
void BM_FloatArray_StreamedWrite(benchmark::State& state)
{
    StreamedWrite(state, MakeFloats());
}
void BM_FloatArray_StreamedRead(benchmark::State& state)
{
    StreamedRead(state, MakeFloats());
}
void BM_FloatArray_SafeReadRenamed(benchmark::State& state)
{
    FloatArrayObject current = MakeFloats();
    OldFloatArrayObject old;
    // Copies the current values into the old layout, so this reads the same numbers as the
    // streamed benchmark and the two rates can be compared.
    old.m_Samples = current.m_Values;
    SafeRead<OldFloatArrayObject, FloatArrayObject>(state, old, "FloatArrayObject");
}

void BM_StructArray_Memcpy(benchmark::State& state)
{
    StructArrayObject o = MakeStructs();
    Memcpy(state, StoredSize(o));
}
void BM_StructArray_StreamedWrite(benchmark::State& state)
{
    StreamedWrite(state, MakeStructs());
}
void BM_StructArray_StreamedWriteReusedBlocks(benchmark::State& state)
{
    StreamedWriteReusedBlocks(state, MakeStructs());
}
void BM_StructArray_StreamedRead(benchmark::State& state)
{
    StreamedRead(state, MakeStructs());
}
void BM_StructArray_SafeReadRenamed(benchmark::State& state)
{
    StructArrayObject current = MakeStructs();
    OldStructArrayObject old;
    old.m_Entries = current.m_Items;
    SafeRead<OldStructArrayObject, StructArrayObject>(state, old, "StructArrayObject");
}

// Registration order is the order in which results appear, with each memcpy baseline ahead of its
// serializer runs. The unit affects only how times are printed.
BENCHMARK(BM_FloatArray_Memcpy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloatArray_MemcpyFresh)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloatArray_StreamedWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloatArray_StreamedWriteReusedBlocks)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloatArray_StreamedRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloatArray_SafeReadRenamed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StructArray_Memcpy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StructArray_StreamedWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StructArray_StreamedWriteReusedBlocks)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StructArray_StreamedRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StructArray_SafeReadRenamed)->Unit(benchmark::kMillisecond);
} // namespace
