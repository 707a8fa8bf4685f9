/*
 * Checks baked clips and samples them at a given time. A clip's curves form one index space:
 * streamed cubic segments, then dense frames, then constants, and both whole-clip and single-curve
 * sampling follow that order. Streamed sampling goes through a ClipMemory that remembers the
 * current segment of each curve and how far the key stream has been read, so SeekStreamedClip must
 * run before segments are evaluated. The samplers do few range checks of their own and depend on
 * ValidateClipMuscleConstant having accepted the data.
 */
#include "Runtime/Simulation/Animation/kinemo/ClipMuscle.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "Runtime/Simulation/Animation/kinemo/Math.h"

namespace kinemo
{
ClipMuscleConstant::ClipMuscleConstant()
{
    // -1 marks a slot without a curve; a default of 0 would point every slot at the clip's first
    // curve.
    for (int32_t& index : m_IndexArray)
        index = -1;
}

uint32_t ClipTotalCurveCount(const ClipMuscleConstant& constant)
{
    const Clip* clip = constant.m_Clip.Get();
    if (clip == nullptr)
        return 0;
    // A constant curve is one float, so the data size doubles as its curve count. The validator's
    // limit on the total keeps this sum from wrapping.
    return clip->m_StreamedClip.curveCount + clip->m_DenseClip.m_CurveCount + clip->m_ConstantClip.m_DataSize;
}

uint32_t ClipChannelCurveCount(const ClipMuscleConstant& constant, uint32_t first, int builtin, uint32_t width)
{
    const Clip* clip = constant.m_Clip.Get();
    const ValueArrayConstant* binding = clip != nullptr ? clip->m_Binding.Get() : nullptr;
    if (binding == nullptr)
        return 0;
    // Bindings and curves can differ in number; an index counts only if both have it.
    const uint32_t held = std::min(binding->m_Count, ClipTotalCurveCount(constant));
    if (first >= held)
        return 0;
    const uint32_t path = binding->m_ValueArray[first].m_ID;
    uint32_t count = 0;
    // Stops at the first mismatch. With width 3, a run of x and y followed by another path's curve
    // returns 2, and a wrong type on the first curve returns 0.
    while (count < width && first + count < held && binding->m_ValueArray[first + count].m_ID == path &&
           binding->m_ValueArray[first + count].m_TypeID == GetBuiltinValueID(builtin + int(count)))
        ++count;
    return count;
}

namespace
{
float WordAsFloat(uint32_t word)
{
    // Copies the bits rather than converting the number, matching FloatWord in the builder.
    float value;
    std::memcpy(&value, &word, sizeof(value));
    return value;
}

std::string Describe(const char* what, uint64_t a, uint64_t b)
{
    return std::string(what) + " (" + std::to_string(a) + ", " + std::to_string(b) + ")";
}
} // namespace

bool ValidateClipMuscleConstant(const ClipMuscleConstant& constant, std::string& error)
{
    const Clip* clip = constant.m_Clip.Get();
    // Stays 0 without a clip, so the slot check at the end then accepts only -1.
    uint64_t total = 0;
    if (constant.m_ValueArrayDeltaCount > 0 && constant.m_ValueArrayDelta.IsNull())
    {
        error = "the value deltas are counted but not held";
        return false;
    }
    if (clip != nullptr)
    {
        if ((clip->m_StreamedClip.m_DataSize > 0 && clip->m_StreamedClip.data.IsNull()) ||
            (clip->m_DenseClip.m_SampleArraySize > 0 && clip->m_DenseClip.m_SampleArray.IsNull()) ||
            (clip->m_ConstantClip.m_DataSize > 0 && clip->m_ConstantClip.data.IsNull()))
        {
            error = "a curve array is counted but not held";
            return false;
        }
        const ValueArrayConstant* binding = clip->m_Binding.Get();
        if (binding != nullptr && binding->m_Count > 0 && binding->m_ValueArray.IsNull())
        {
            error = "the curve bindings are counted but not held";
            return false;
        }
        const StreamedClip& streamed = clip->m_StreamedClip;
        const uint32_t* words = streamed.data.Get();
        // 64-bit positions keep 2 + 5 * keys from wrapping, even when a damaged key count is near
        // the 32-bit maximum.
        uint64_t position = 0;
        uint64_t keysHeld = 0;
        while (position < streamed.m_DataSize)
        {
            // Both header words must lie inside the stream before the key count is read.
            if (position + 2 > streamed.m_DataSize)
            {
                error = Describe("a key block header runs past the key stream", position, streamed.m_DataSize);
                return false;
            }
            const uint64_t keys = words[position + 1];
            if (position + 2 + 5 * keys > streamed.m_DataSize)
            {
                error = Describe("a key block runs past the key stream", position, keys);
                return false;
            }
            for (uint64_t k = 0; k < keys; ++k)
            {
                // The curve number later indexes the segment array without a check, so an excess
                // one would write past its end.
                const uint32_t curve = words[position + 2 + 5 * k];
                if (curve >= streamed.curveCount)
                {
                    error = Describe("a key names a curve the stream does not hold", curve, streamed.curveCount);
                    return false;
                }
            }
            // A block with 2 keys takes 2 + 10 = 12 words, so the next header starts 12 words on.
            position += 2 + 5 * keys;
            keysHeld += keys;
        }
        // Every curve of a stream starts with a key: a count beyond the keys
        // held would only cost memory and time at every sample.
        if (streamed.curveCount > keysHeld)
        {
            error = Describe("the stream counts more curves than it holds keys", streamed.curveCount, keysHeld);
            return false;
        }
        const DenseClip& dense = clip->m_DenseClip;
        // 30 frames of 4 curves must hold exactly 120 samples. Curves without frames are refused
        // because SampleDenseCurve needs a last frame to clamp to.
        if (dense.m_FrameCount < 0 || uint64_t(uint32_t(dense.m_FrameCount)) * dense.m_CurveCount != dense.m_SampleArraySize ||
            (dense.m_CurveCount > 0 && dense.m_FrameCount == 0))
        {
            error = Describe("the dense frames do not match their sample count", uint64_t(int64_t(dense.m_FrameCount)) * dense.m_CurveCount,
                             dense.m_SampleArraySize);
            return false;
        }
        total = uint64_t(streamed.curveCount) + dense.m_CurveCount + clip->m_ConstantClip.m_DataSize;
        // Summed in 64 bits and capped well below the 32-bit maximum, so later 32-bit curve sums
        // cannot wrap.
        if (total > std::numeric_limits<uint32_t>::max() / 8)
        {
            error = Describe("the curve count is out of range", total, 0);
            return false;
        }
    }
    for (int slot = 0; slot < kMuscleCurveSlotCount; ++slot)
    {
        const int32_t index = constant.m_IndexArray[slot];
        if (index < -1 || (index >= 0 && uint64_t(index) >= total))
        {
            error = Describe("a channel names a curve the clip does not hold", uint64_t(int64_t(index)), total);
            return false;
        }
    }
    return true;
}

// Builds the sampling state for one clip; `curveCount` is the number of curves the caller wants
// sampled, which only limits the constants.
ClipMemory* CreateClipMemory(const Clip& clip, uint32_t curveCount, memory::Allocator& allocator)
{
    ClipMemory* memory = allocator.Construct<ClipMemory>();
    memory->m_StreamedCount = clip.m_StreamedClip.curveCount;
    if (memory->m_StreamedCount > 0)
    {
        memory->m_Segments =
            static_cast<StreamedSegment*>(allocator.Allocate(sizeof(StreamedSegment) * memory->m_StreamedCount, alignof(StreamedSegment)));
        // The allocation is raw, and a key of 0 must mark each curve as not yet read.
        std::fill_n(memory->m_Segments, memory->m_StreamedCount, StreamedSegment());
    }
    // Any finite time lies after this, so the first seek walks forward from the stream's
    // beginning.
    memory->m_CachedTime = -std::numeric_limits<float>::infinity();
    memory->m_ReadPosition = 0;
    const uint32_t used = clip.m_StreamedClip.curveCount + clip.m_DenseClip.m_CurveCount;
    // With 10 curves wanted and 8 streamed or dense, 2 constants are sampled; the comparison keeps
    // a smaller request from wrapping around.
    memory->m_ConstantCount = curveCount > used ? curveCount - used : 0;
    return memory;
}

void DestroyClipMemory(ClipMemory* memory, memory::Allocator& allocator)
{
    if (memory == nullptr)
        return;
    // The record holds the pointer to the segments, so they are released before it.
    allocator.Deallocate(memory->m_Segments);
    allocator.Destroy(memory);
}

// Zero-filled, 16-byte aligned values, or null when there are none to hold.
float* CreateClipOutput(uint32_t valueCount, memory::Allocator& allocator)
{
    if (valueCount == 0)
        return nullptr;
    float* output = static_cast<float*>(allocator.Allocate(sizeof(float) * valueCount, 16));
    std::fill_n(output, valueCount, 0.0f);
    return output;
}

void DestroyClipOutput(float* output, memory::Allocator& allocator)
{
    allocator.Deallocate(output);
}

// Brings each curve's segment to the last key at or before `time`. Moving forward reads only the
// blocks passed since the previous call, so steady playback is cheap; moving back replays the
// stream from its start.
void SeekStreamedClip(const Clip& clip, ClipMemory& memory, float time)
{
    if (time == memory.m_CachedTime)
        return;
    if (time < memory.m_CachedTime)
    {
        memory.m_CachedTime = -std::numeric_limits<float>::infinity();
        memory.m_ReadPosition = 0;
    }
    const StreamedClip& streamed = clip.m_StreamedClip;
    const uint32_t* words = streamed.data.Get();
    uint32_t position = memory.m_ReadPosition;
    // The stream holds whole blocks (checked on load); the end bounds the walk.
    while (position + 2 <= streamed.m_DataSize && WordAsFloat(words[position]) <= time)
    {
        // A block exactly at the requested time is included. Later blocks overwrite a curve's
        // segment, so the latest key wins.
        const float blockTime = WordAsFloat(words[position]);
        const uint32_t keys = words[position + 1];
        uint32_t key = position + 2;
        // Skips the curve number to point at c0. The first key of the stream is stored as 3, after
        // two header words and the curve, so a real key never yields the 0 that means none.
        for (uint32_t k = 0; k < keys; ++k, key += 5)
            memory.m_Segments[words[key]] = StreamedSegment{blockTime, key + 1};
        position += 2 + 5 * keys;
    }
    // A key once read stays (a restart keeps the segments), so the check
    // runs only until every curve has one.
    if (!memory.m_EveryCurveKeyed && position != memory.m_ReadPosition)
        memory.m_EveryCurveKeyed = std::all_of(memory.m_Segments, memory.m_Segments + memory.m_StreamedCount,
                                               [](const StreamedSegment& segment) { return segment.m_Key != 0; });
    memory.m_CachedTime = time;
    memory.m_ReadPosition = position;
}

namespace
{
// A curve before its first key evaluates a segment of zeros at time 0.
const uint32_t kNoKeyWords[4] = {0, 0, 0, 0};

// The cubic of a key's coefficients c0..c3 at d past its segment's start.
inline float KeyValue(const uint32_t* c, float d)
{
    // Nested form of c3 + c2 d + c1 d² + c0 d³. For c0..c3 = -2, 3, 0, 5 at d = 0.5 the steps give
    // 2, 1 and 5.5.
    return WordAsFloat(c[3]) + d * (WordAsFloat(c[2]) + d * (WordAsFloat(c[1]) + d * WordAsFloat(c[0])));
}

inline float StreamedValue(const uint32_t* words, const StreamedSegment& segment, float time)
{
    // Offset 0 would otherwise read the stream's first header as coefficients; the zero words make
    // the curve 0 instead.
    return KeyValue(segment.m_Key != 0 ? words + segment.m_Key : kNoKeyWords, time - segment.m_Time);
}
} // namespace

void SampleStreamedClip(const Clip& clip, float time, ClipMemory& memory, float* output)
{
    const uint32_t streamedCount = clip.m_StreamedClip.curveCount;
    // Without streamed curves the segment array was never allocated.
    if (streamedCount == 0)
        return;
    SeekStreamedClip(clip, memory, time);
    const uint32_t* words = clip.m_StreamedClip.data.Get();
    const StreamedSegment* segments = memory.m_Segments;
    if (!memory.m_EveryCurveKeyed)
    {
        for (uint32_t i = 0; i < streamedCount; ++i)
            output[i] = StreamedValue(words, segments[i], time);
        return;
    }
    // Each segment has a key by now, so the per-curve test for offset 0 is left out.
    for (uint32_t i = 0; i < streamedCount; ++i)
        output[i] = KeyValue(words + segments[i].m_Key, time - segments[i].m_Time);
}

// The seek moves the segments of all streamed curves, not just this one. `curve` must be below the
// streamed count.
float SampleStreamedCurve(const Clip& clip, float time, ClipMemory& memory, uint32_t curve)
{
    SeekStreamedClip(clip, memory, time);
    return StreamedValue(clip.m_StreamedClip.data.Get(), memory.m_Segments[curve], time);
}

float SampleDenseCurve(const DenseClip& dense, float time, uint32_t curve)
{
    // Time in frames: at 30 frames a second, 0.075 s after the begin time gives 2.25, which blends
    // frames 2 and 3 with weight 0.25.
    const float u = (time - dense.m_BeginTime) * dense.m_SampleRate;
    float whole;
    const float fraction = Modf(u, &whole);
    const int32_t last = dense.m_FrameCount - 1;
    const int64_t k = int64_t(whole);
    // Past the end both frames become the last one, so the fraction has no effect and the final
    // sample holds. 64 bits leave room for k + 1.
    const int32_t a = int32_t(std::clamp<int64_t>(k, 0, last));
    const int32_t b = k < 0 ? 0 : int32_t(std::min<int64_t>(k + 1, last));
    const float* samples = dense.m_SampleArray.Get();
    // Samples are stored frame by frame, with all curves of a frame side by side: with 4 curves,
    // curve 1 of frame 2 is sample 9.
    const float va = samples[uint32_t(a) * dense.m_CurveCount + curve];
    const float vb = samples[uint32_t(b) * dense.m_CurveCount + curve];
    return va + fraction * (vb - va);
}

void SampleDenseClip(const DenseClip& dense, float time, float* output)
{
    for (uint32_t i = 0; i < dense.m_CurveCount; ++i)
        output[i] = SampleDenseCurve(dense, time, i);
}

float SampleConstantCurve(const ConstantClip& constant, uint32_t curve)
{
    // An index past the constants reads as 0, unlike the streamed and dense lookups, which do not
    // check.
    return curve < constant.m_DataSize ? constant.data[curve] : 0.0f;
}

void SampleConstantClip(const Clip& clip, const ClipMemory& memory, float* output)
{
    // Limited by both the count asked for at creation and the values held, so the copy neither
    // overruns the output nor the source.
    const uint32_t constants = std::min(memory.m_ConstantCount, clip.m_ConstantClip.m_DataSize);
    if (constants > 0)
        std::copy_n(clip.m_ConstantClip.data.Get(), constants, output);
}

// `output` needs room for the streamed and dense curves plus the constants counted in the memory.
void SampleClip(const Clip& clip, float time, ClipMemory& memory, float* output)
{
    const uint32_t streamedCount = clip.m_StreamedClip.curveCount;
    SampleStreamedClip(clip, time, memory, output);
    SampleDenseClip(clip.m_DenseClip, time, output + streamedCount);
    SampleConstantClip(clip, memory, output + streamedCount + clip.m_DenseClip.m_CurveCount);
}

float SampleClipCurve(const Clip& clip, float time, ClipMemory& memory, uint32_t curveIndex)
{
    if (curveIndex < clip.m_StreamedClip.curveCount)
        return SampleStreamedCurve(clip, time, memory, curveIndex);
    // Each subtraction makes the index local to the next group. With 4 streamed and 3 dense
    // curves, index 8 becomes 4, then 1, the second constant.
    curveIndex -= clip.m_StreamedClip.curveCount;
    if (curveIndex < clip.m_DenseClip.m_CurveCount)
        return SampleDenseCurve(clip.m_DenseClip, time, curveIndex);
    curveIndex -= clip.m_DenseClip.m_CurveCount;
    return SampleConstantCurve(clip.m_ConstantClip, curveIndex);
}
} // namespace kinemo
