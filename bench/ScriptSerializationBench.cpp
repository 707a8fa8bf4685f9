// Write and read of a script object holding 1,000 floats, 100 strings and 100
// nested structures through its compiled command lists (cached, as a script
// component runs them), against the same data in a native class through the
// engine's own transfer templates. Objects per second.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Platform/Trellis/TrellisRegistration.h"
#include "Core/Containers/dynamic_array.h"
#include "Core/Serialize/MemoryCacheReader.h"
#include "Core/Serialize/MemoryCacheWriter.h"
#include "Core/Serialize/StreamedBinaryRead.h"
#include "Core/Serialize/StreamedBinaryWrite.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "Runtime/Simulation/Scripting/ScriptingRuntime.h"
#include "Runtime/Simulation/Scripting/Serialization/ScriptSerialization.h"

namespace
{
// Two benchmarks build the same values, one as a garbage-collected script object and one as a
// native struct, and time a write into a byte buffer followed by a read of it into a separate
// target. The script side drives the writer and reader by hand around TransferScriptInstance and
// hands both directions one cache; the native side uses WriteObjectToBuffer and
// ReadObjectFromBuffer. The two are comparable only while the builders, field orders and counts
// agree, and the "bytes" counter each one reports makes a difference in stored size visible.
constexpr int kFloatCount = 1000;
constexpr int kStringCount = 100;
constexpr int kStructCount = 100;

struct BenchPart
{
    int32_t m_ID;
    float m_Weight;
    int16_t m_Layer;
    bool m_Enabled;
};

struct BenchScript : Trellis::ScriptObject
{
    Trellis::ScriptArrayOf<float>* m_Values;
    Trellis::ScriptListOf<Trellis::ScriptString*>* m_Names;
    Trellis::ScriptArrayOf<BenchPart>* m_Parts;
};

// Runs during static initialization, before either benchmark asks for the class. BenchPart is
// marked Serializable because it is stored by value inside BenchScript's array; BenchScript is the
// root and carries no such mark.
const Trellis::ClassRegistrationOf<BenchPart> s_BenchPart("BenchScripts", "Bench", "BenchPart",
                                                          [](auto& c)
                                                          {
                                                              c.Serializable();
                                                              c.Field("m_ID", &BenchPart::m_ID);
                                                              c.Field("m_Weight", &BenchPart::m_Weight);
                                                              c.Field("m_Layer", &BenchPart::m_Layer);
                                                              c.Field("m_Enabled", &BenchPart::m_Enabled);
                                                          });
const Trellis::ClassRegistrationOf<BenchScript> s_BenchScript("BenchScripts", "Bench", "BenchScript",
                                                              [](auto& c)
                                                              {
                                                                  c.Field("m_Values", &BenchScript::m_Values);
                                                                  c.Field("m_Names", &BenchScript::m_Names);
                                                                  c.Field("m_Parts", &BenchScript::m_Parts);
                                                              });

// The native twin, with the stored layout of the script object.
struct NativePart
{
    int32_t m_ID = 0;
    float m_Weight = 0;
    int16_t m_Layer = 0;
    bool m_Enabled = false;
    DECLARE_SERIALIZE(NativePart)
};
// One template serves both directions, so the order here is the stored order. The Align after the
// 16-bit m_Layer pads before the bool, and the last one pads the end so that the next array
// element starts aligned.
template <class TransferFunction> void NativePart::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_ID);
    TRANSFER(m_Weight);
    TRANSFER(m_Layer);
    transfer.Align();
    TRANSFER(m_Enabled);
    transfer.Align();
}

struct NativeObject
{
    std::vector<float> m_Values;
    std::vector<std::string> m_Names;
    std::vector<NativePart> m_Parts;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_Values);
        TRANSFER(m_Names);
        TRANSFER(m_Parts);
    }
};

std::string NameOf(int i)
{
    char text[32];
    std::snprintf(text, sizeof(text), "name %d", i);
    return text;
}

// Uses the same formulas as MakeNative; change both together. The result is a raw pointer to a
// collected object, which the caller has to keep alive through a handle.
BenchScript* MakeScript()
{
    auto* object = Trellis::New<BenchScript>();
    // 4 is the element size in bytes, that of a float; the 8 used for the names below is that of a
    // 64-bit reference.
    object->m_Values = reinterpret_cast<Trellis::ScriptArrayOf<float>*>(ScriptingArrayNew(Trellis::ClassOf<float>(), 4, kFloatCount));
    for (int i = 0; i < kFloatCount; ++i)
        object->m_Values->Data()[i] = float(i) * 0.5f;
    auto* names = reinterpret_cast<Trellis::ScriptListOf<Trellis::ScriptString*>*>(
        ScriptingObjectNew(Trellis::GetListClass(Trellis::GetStringClass())));
    // The list is filled through its backing array instead of by adding, so _size has to be set by
    // hand. Capacity and size are equal, leaving no spare slots.
    names->_items = ScriptingArrayNew(Trellis::GetStringClass(), 8, kStringCount);
    names->_size = kStringCount;
    for (int i = 0; i < kStringCount; ++i)
        ScriptingArraySetString(names->_items, i, ScriptingStringNew(NameOf(i).c_str()));
    object->m_Names = names;
    object->m_Parts = reinterpret_cast<Trellis::ScriptArrayOf<BenchPart>*>(
        ScriptingArrayNew(Trellis::ClassOf<BenchPart>(), int(sizeof(BenchPart)), kStructCount));
    // For example, i = 9 gives ID 9, weight 2.25, layer 9 & 7 = 1 and enabled true.
    for (int i = 0; i < kStructCount; ++i)
        object->m_Parts->Data()[i] = BenchPart{i, float(i) * 0.25f, int16_t(i & 7), (i & 1) != 0};
    return object;
}

NativeObject MakeNative()
{
    NativeObject object;
    for (int i = 0; i < kFloatCount; ++i)
        object.m_Values.push_back(float(i) * 0.5f);
    for (int i = 0; i < kStringCount; ++i)
        object.m_Names.push_back(NameOf(i));
    for (int i = 0; i < kStructCount; ++i)
        object.m_Parts.push_back(NativePart{i, float(i) * 0.25f, int16_t(i & 7), (i & 1) != 0});
    return object;
}

void ScriptObjectWriteRead(benchmark::State& state)
{
    ScriptingGCHandle keep = 0;
    BenchScript* source = MakeScript();
    // The only other references are locals of this function, so a pinned handle holds each object
    // in place until it is freed at the end.
    keep = ScriptingGCHandleNewPinned(source);
    BenchScript* target = Trellis::New<BenchScript>();
    ScriptingGCHandle keepTarget = ScriptingGCHandleNewPinned(target);
    // Declared outside the loop so that what one pass puts into the cache serves the later ones.
    ScriptSerializationCache cache;
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    for (auto _ : state)
    {
        bytes.clear();
        {
            // The inner scope destroys the writer before the same buffer is read, and
            // CompleteWriting finishes the output before bytes.size() is used below.
            MemoryCacheWriter cacher(bytes);
            StreamedBinaryWrite write(0);
            write.GetCachedWriter().InitWrite(cacher);
            TransferScriptInstance(write, source, source->m_Class, &cache);
            write.GetCachedWriter().CompleteWriting();
        }
        MemoryCacheReader cacher(bytes);
        StreamedBinaryRead<false> read(0);
        read.GetCachedReader().InitRead(cacher, 0, bytes.size());
        TransferScriptInstance(read, target, target->m_Class, &cache);
        read.GetCachedReader().End();
        benchmark::DoNotOptimize(target->m_Parts);
    }
    // One item is a full round trip, a write plus a read, in both benchmarks.
    state.SetItemsProcessed(int64_t(state.iterations()));
    state.counters["bytes"] = double(bytes.size());
    ScriptingGCHandleFree(keepTarget);
    ScriptingGCHandleFree(keep);
}
BENCHMARK(ScriptObjectWriteRead);

void NativeObjectWriteRead(benchmark::State& state)
{
    NativeObject source = MakeNative();
    // Kept across passes, like the script target, so after the first pass each read lands in
    // containers that are already filled.
    NativeObject target;
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    for (auto _ : state)
    {
        WriteObjectToBuffer(source, bytes, 0);
        ReadObjectFromBuffer(target, bytes, 0);
        benchmark::DoNotOptimize(target.m_Parts.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
    state.counters["bytes"] = double(bytes.size());
}
BENCHMARK(NativeObjectWriteRead);
} // namespace
