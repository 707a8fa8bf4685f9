/*
 * Turns editable keyed curves into the packed clip that the runtime samples. Keys become cubic
 * segments grouped by start time in one word stream, while constant curves shrink to one float
 * each. The result is then sampled through the runtime's own SampleClip to record each curve's
 * start and stop values, so the stream and constants must be in place before that step. Streamed
 * curves come before constants in bindings, samples and deltas alike.
 */
#include "Runtime/Simulation/Animation/kinemo/ClipBuilder.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <map>

namespace kinemo
{
namespace
{
uint32_t FloatWord(float value)
{
    uint32_t word;
    std::memcpy(&word, &value, sizeof(word));
    return word;
}

// Allocations pass through while their sizes are counted.
class CountingAllocator : public memory::Allocator
{
public:
    explicit CountingAllocator(memory::Allocator& inner) : m_Inner(inner) {}
    void* Allocate(size_t size, size_t alignment) override
    {
        // Rounds the running total up to the alignment before adding the size: 10 bytes held, then
        // 8 more at alignment 8, gives 16 + 8 = 24. Deallocate takes nothing off.
        m_Bytes = (m_Bytes + alignment - 1) / alignment * alignment + size;
        return m_Inner.Allocate(size, alignment);
    }
    void Deallocate(void* pointer) override { m_Inner.Deallocate(pointer); }
    size_t GetBytes() const { return m_Bytes; }

private:
    memory::Allocator& m_Inner;
    size_t m_Bytes = 0;
};

template <class T> T* CopyArray(memory::Allocator& allocator, const std::vector<T>& values)
{
    // An empty array stays null, which the validator accepts as long as its count is 0.
    if (values.empty())
        return nullptr;
    T* out = static_cast<T*>(allocator.Allocate(sizeof(T) * values.size(), alignof(T)));
    std::copy(values.begin(), values.end(), out);
    return out;
}
} // namespace

std::vector<uint32_t> BuildKeyStream(const std::vector<BakeCurve>& curves)
{
    struct Segment
    {
        uint32_t curve;
        float c[4];
    };
    // The map sorts blocks by time, which the forward walk in SeekStreamedClip relies on, and keys
    // at an equal time share one block.
    std::map<float, std::vector<Segment>> blocks;
    for (uint32_t i = 0; i < curves.size(); ++i)
    {
        const std::vector<BakeKey>& keys = curves[i].keys;
        for (size_t k = 0; k < keys.size(); ++k)
        {
            // The last key keeps this form: zero slopes and its own value, so the curve holds that
            // value from there on.
            Segment segment{i, {0.0f, 0.0f, 0.0f, keys[k].value}};
            if (k + 1 < keys.size())
            {
                const BakeKey& a = keys[k];
                const BakeKey& b = keys[k + 1];
                // The floor keeps two keys at the same time from dividing by zero. Keys are paired
                // in list order, so they must already ascend in time.
                const float dx = std::max(b.time - a.time, 0.0001f);
                const float dy = b.value - a.value;
                // Hermite form as powers of the time since the key. With dx 1, dy 1 and flat
                // slopes this gives c0 = -2 and c1 = 3, so halfway adds -0.25 + 0.75 = 0.5.
                segment.c[0] = (dx * a.outSlope + dx * b.inSlope - 2.0f * dy) / (dx * dx * dx);
                segment.c[1] = (3.0f * dy - 2.0f * dx * a.outSlope - dx * b.inSlope) / (dx * dx);
                segment.c[2] = a.outSlope;
            }
            blocks[keys[k].time].push_back(segment);
        }
    }
    std::vector<uint32_t> stream;
    for (const auto& [time, segments] : blocks)
    {
        stream.push_back(FloatWord(time));
        stream.push_back(uint32_t(segments.size()));
        for (const Segment& segment : segments)
        {
            stream.push_back(segment.curve);
            for (float c : segment.c)
                stream.push_back(FloatWord(c));
        }
    }
    // No finite time reaches this block, so a walk stops here; even a stream without curves holds
    // these two words.
    stream.push_back(FloatWord(std::numeric_limits<float>::infinity()));
    stream.push_back(0);
    return stream;
}

ClipMuscleConstant* BakeMuscleClip(const std::vector<BakeCurve>& streamed, const std::vector<BakeCurve>& constants,
                                   const BakeClipSettings& settings, memory::Allocator& allocator, uint32_t* storedSize)
{
    CountingAllocator counting(allocator);
    ClipMuscleConstant* constant = counting.Construct<ClipMuscleConstant>();
    constant->m_StartTime = settings.startTime;
    constant->m_StopTime = settings.stopTime;
    constant->m_LoopTime = settings.loopTime;
    constant->m_CycleOffset = settings.cycleOffset;

    Clip* clip = counting.Construct<Clip>();
    constant->m_Clip.Set(clip);
    const std::vector<uint32_t> stream = BuildKeyStream(streamed);
    clip->m_StreamedClip.m_DataSize = uint32_t(stream.size());
    clip->m_StreamedClip.data.Set(CopyArray(counting, stream));
    clip->m_StreamedClip.curveCount = uint32_t(streamed.size());

    std::vector<float> values;
    // Only the first key counts, and a curve without keys becomes 0.
    for (const BakeCurve& curve : constants)
        values.push_back(curve.keys.empty() ? 0.0f : curve.keys.front().value);
    clip->m_ConstantClip.m_DataSize = uint32_t(values.size());
    clip->m_ConstantClip.data.Set(CopyArray(counting, values));

    std::vector<ValueConstant> bindings;
    uint32_t indices[16] = {};
    auto bind = [&](const BakeCurve& curve) {
        ValueConstant entry;
        entry.m_ID = curve.id;
        entry.m_TypeID = curve.typeID;
        entry.m_Type = curve.type;
        // Numbers each curve within its value type, not within the clip: types A, B, A get 0, 0,
        // 1. The mask keeps the counter inside the 16 slots.
        entry.m_Index = indices[curve.type & 15]++;
        bindings.push_back(entry);
    };
    for (const BakeCurve& curve : streamed)
        bind(curve);
    for (const BakeCurve& curve : constants)
        bind(curve);
    ValueArrayConstant* binding = counting.Construct<ValueArrayConstant>();
    binding->m_Count = uint32_t(bindings.size());
    binding->m_ValueArray.Set(CopyArray(counting, bindings));
    clip->m_Binding.Set(binding);

    // Each curve's values at the clip's start and stop.
    const uint32_t total = uint32_t(streamed.size() + constants.size());
    std::vector<ValueDelta> deltas(total);
    // Scratch memory comes from the plain allocator, so it stays out of the stored size.
    ClipMemory* memory = CreateClipMemory(*clip, total, allocator);
    std::vector<float> sample(total + 1);
    SampleClip(*clip, settings.startTime, *memory, sample.data());
    for (uint32_t i = 0; i < total; ++i)
        deltas[i].m_Start = sample[i];
    // Reuses the same memory, so a later stop time continues the key walk from the start time.
    SampleClip(*clip, settings.stopTime, *memory, sample.data());
    for (uint32_t i = 0; i < total; ++i)
        deltas[i].m_Stop = sample[i];
    DestroyClipMemory(memory, allocator);
    constant->m_ValueArrayDeltaCount = total;
    constant->m_ValueArrayDelta.Set(CopyArray(counting, deltas));

    if (storedSize != nullptr)
        *storedSize = uint32_t(counting.GetBytes());
    return constant;
}
} // namespace kinemo
