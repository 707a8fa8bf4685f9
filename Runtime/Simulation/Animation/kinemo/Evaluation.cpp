/*
 * Evaluates a controller step by step and makes and frees the records this takes. The state
 * machines run first and choose states, leaves and blend weights; EvaluateLayers then samples the
 * leaves into weighted sources, blends these into each layer's result and merges the results into
 * the output. The avatar's root moves next, and a human avatar goes on through the pose, IK and
 * skeleton passes in that order. Layer 0 writes values and motion straight into the output, so the
 * layers must run in index order. ControllerMemory and AvatarMemory last between steps, scratch
 * records do not, and small value layouts share thread-local storage between the animators of a
 * thread.
 */
#include "Runtime/Simulation/Animation/kinemo/Evaluation.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "Runtime/Simulation/Animation/kinemo/LimbIK.h"
#include "Runtime/Simulation/Animation/kinemo/Math.h"

namespace kinemo
{
namespace
{
// Blended, copied and merged records carry a generic motion's start and stop
// with its motion, so the layer and output records hold no stale ones.
constexpr bool kBlendStartStop = true;

// Human when the avatar has human skeleton nodes; generic with a root-motion
// bone or clips that move the root.
struct AvatarKind
{
    // At most one of human and generic holds, and rootMotion holds when either does.
    bool human;
    bool generic;
    bool rootMotion;
};

// Inlined: returned from a call, its three bytes were stored apart and
// read back as one word, which waits on the stores.
[[gnu::always_inline]] inline AvatarKind KindOf(const ControllerBindings& bindings)
{
    const bool human = bindings.m_Avatar != nullptr && bindings.m_Avatar->IsHuman();
    const bool generic = !human && (bindings.m_RootMotion || (bindings.m_Avatar != nullptr && bindings.m_Avatar->m_RootMotionBoneIndex != -1));
    return {human, generic, human || generic};
}

// Fills the state where it lies: its links are relative to it. The mask is
// read until the state holds a result: from `rarelyRead`.
void InitBlendingState(BlendingState& state, const ValueArrayConstant* values, bool human, bool rootMotion, memory::Allocator& allocator,
                       memory::Allocator& rarelyRead)
{
    state.m_DynamicValuesBlending.Set(CreateValueArray(values, allocator));
    state.m_DynamicValuesBlendingMask.Set(CreateValueArrayMask(values, rarelyRead));
    // An avatar without motion or human pose gets null links; AddBlendStateSource and
    // SnapshotLayerBlend test the links before they copy.
    state.m_MotionBlending.Set(rootMotion ? allocator.Construct<RootMotionRecord>() : nullptr);
    state.m_HumanPoseBlending.Set(human ? allocator.Construct<HumanPose>() : nullptr);
}

// One allocator frees what two may have made: in DestroyControllerData it is a PackedRecords,
// which tells block records from others by their address.
void FreeBlendingState(BlendingState& state, memory::Allocator& allocator)
{
    DestroyValueArray(state.m_DynamicValuesBlending.Get(), allocator);
    DestroyValueArrayMask(state.m_DynamicValuesBlendingMask.Get(), allocator);
    allocator.Destroy(state.m_MotionBlending.Get());
    allocator.Destroy(state.m_HumanPoseBlending.Get());
}

// Triggers are counted with the bools because both take bool slots. This sizes and clears the
// consumed-trigger flags.
uint32_t BoolCount(const ValueArrayConstant* constant)
{
    uint32_t count = 0;
    if (constant != nullptr)
        for (uint32_t i = 0; i < constant->m_Count; ++i)
            if (constant->m_ValueArray[i].m_Type == kBoolType || constant->m_ValueArray[i].m_Type == kTriggerType)
                ++count;
    return count;
}


// `Or` joins the flags to those the mask holds (a layer's, when no step
// after the bind reads the leaf's own flags) instead of replacing them.
template <bool Or, class T, class Read>
void BindPart(const int16_t* binding, const OffsetPtr<T>& defaults, OffsetPtr<T>& destination, OffsetPtr<uint8_t>& mask, uint32_t count,
              uint8_t unboundFlag, Read read)
{
    if (count == 0)
        return;
    // A bound slot takes its value from the clip's samples through read, an unbound one from the
    // defaults passed in, which may also be the layer's last result.
    const T* from = defaults.Get();
    T* out = destination.Get();
    uint8_t* flags = mask.Get();
    if (binding == nullptr)
    {
        // Nothing of the clip bound to this kind: plain copies.
        if (out != from)
            std::copy_n(from, count, out);
        // Flags are 0 or 1, so filling with 1 is the same as joining 1 to each, and joining 0
        // would change nothing and is skipped.
        if (!Or || unboundFlag != 0)
            std::fill_n(flags, count, unboundFlag);
        return;
    }
    // With binding {4, -1}, slot 0 reads curve 4 and gets flag 1, while slot 1 copies its default
    // and gets unboundFlag. With Or, a flag already at 1 stays 1 even if unboundFlag is 0.
    for (uint32_t s = 0; s < count; ++s)
    {
        const int16_t c = binding[s];
        out[s] = c < 0 ? from[s] : read(c);
        const uint8_t flag = c < 0 ? unboundFlag : 1;
        flags[s] = Or ? uint8_t(flags[s] | flag) : flag;
    }
}

// Spreads a clip's curve samples over the value slots, one kind after another. Transform channels
// read 3 or 4 samples in a row from their first curve, which works because BindKind binds only
// channels the clip holds whole. Bools are not bound here, since a binding has no table for them.
template <bool Or = false>
void BindClipValues(const ValueArray& defaults, const float* v, const ClipBinding& binding, ValueArray& destination, ValueArrayMask& leafMask,
                    uint8_t unboundFlag)
{
    BindPart<Or>(binding.m_PositionBindings, defaults.m_PositionValues, destination.m_PositionValues, leafMask.m_PositionValues,
                 destination.m_PositionCount, unboundFlag, [v](int16_t c) { return float4(v[c], v[c + 1], v[c + 2], 0.0f); });
    BindPart<Or>(binding.m_QuaternionBindings, defaults.m_QuaternionValues, destination.m_QuaternionValues, leafMask.m_QuaternionValues,
                 destination.m_QuaternionCount, unboundFlag, [v](int16_t c) { return float4(v[c], v[c + 1], v[c + 2], v[c + 3]); });
    BindPart<Or>(binding.m_ScaleBindings, defaults.m_ScaleValues, destination.m_ScaleValues, leafMask.m_ScaleValues, destination.m_ScaleCount,
                 unboundFlag, [v](int16_t c) { return float4(v[c], v[c + 1], v[c + 2], 1.0f); });
    // A run means that each float slot is bound, so the block needs no per-slot test and all flags
    // become 1 with or without Or. Run 5 with 3 slots copies v[5] to v[7].
    if (binding.m_FloatRun >= 0)
    {
        std::copy_n(v + binding.m_FloatRun, destination.m_FloatCount, destination.m_FloatValues.Get());
        std::fill_n(leafMask.m_FloatValues.Get(), destination.m_FloatCount, uint8_t(1));
    }
    else
        BindPart<Or>(binding.m_FloatBindings, defaults.m_FloatValues, destination.m_FloatValues, leafMask.m_FloatValues, destination.m_FloatCount,
                     unboundFlag, [v](int16_t c) { return v[c]; });
    BindPart<Or>(binding.m_IntBindings, defaults.m_IntValues, destination.m_IntValues, leafMask.m_IntValues, destination.m_IntCount, unboundFlag,
             [v, &binding](int16_t c)
             {
                 // Samples are floats, so the integer is the sample cut towards zero. With a
                 // reference table it is an index, and one outside the table gives 0.
                 const int32_t value = int32_t(v[c]);
                 if (binding.m_ObjectReferences == nullptr)
                     return value;
                 return value >= 0 && uint32_t(value) < binding.m_ObjectReferenceCount ? binding.m_ObjectReferences[value] : 0;
             });
}

// The flags of a blending state's mask stay set from one frame to the
// next: set once, then neither read nor written.
void SetEveryFlag(BlendingState& state)
{
    if (state.m_EveryFlagSet)
        return;
    ValueArrayMaskFill(*state.m_DynamicValuesBlendingMask, 1);
    state.m_EveryFlagSet = true;
}

// Each thread keeps a layer mask and source value arrays for a few layouts,
// made when a layout comes. Plain data in static thread storage: nothing is
// allocated or freed.
constexpr uint32_t kThreadSources = 16;
constexpr uint32_t kThreadLayouts = 4;
constexpr size_t kThreadLayoutBytes = 4096;

struct ValueLayout
{
    // Bool, int, float, position, quaternion, scale: LayoutOf fills this order, and the size table
    // in ValueArrayBytes and the mask loop rely on it.
    uint32_t counts[6];
};

ValueLayout LayoutOf(const ValueArray& values)
{
    return {{values.m_BoolCount, values.m_IntCount, values.m_FloatCount, values.m_PositionCount, values.m_QuaternionCount, values.m_ScaleCount}};
}

// At most what CreateValueArray takes from a bump allocator for the layout.
size_t ValueArrayBytes(const ValueLayout& layout)
{
    // Every kind in use adds its values plus one alignment of slack. 10 floats and 2 positions add
    // 10 * 4 and 2 * sizeof(float4) bytes and twice alignof(float4) to the record itself.
    const size_t sizes[6] = {sizeof(uint8_t), sizeof(int32_t), sizeof(float), sizeof(float4), sizeof(float4), sizeof(float4)};
    size_t bytes = sizeof(ValueArray) + alignof(ValueArray);
    for (int k = 0; k < 6; ++k)
        bytes += layout.counts[k] == 0 ? 0 : size_t(layout.counts[k]) * sizes[k] + alignof(float4);
    return bytes;
}

size_t ValueArrayMaskBytes(const ValueLayout& layout)
{
    size_t bytes = sizeof(ValueArrayMask) + alignof(ValueArrayMask);
    // Starts at 1 because a mask has no flags for bools.
    for (int k = 1; k < 6; ++k)
        bytes += layout.counts[k];
    return bytes;
}

// Asks for room for one layer mask and `count` value arrays in a thread layout's buffer.
// ThreadLayoutFor makes the arrays without testing for null and relies on this bound.
bool SourcesFitOnThread(uint32_t count, const ValueLayout& layout)
{
    return count > 0 && count <= kThreadSources && ValueArrayMaskBytes(layout) + size_t(count) * ValueArrayBytes(layout) <= kThreadLayoutBytes;
}

// Hands out a fixed buffer from front to back and returns null when a request does not fit. It
// frees nothing, and starting at a given `used` lets a later call go on where an earlier one
// stopped.
class BufferAllocator : public memory::Allocator
{
public:
    BufferAllocator(uint8_t* buffer, size_t capacity, size_t used) : m_Buffer(buffer), m_Capacity(capacity), m_Used(used) {}
    void* Allocate(size_t size, size_t alignment) override
    {
        // Rounds the offset up: 13 bytes used and an alignment of 8 start the next record at 16.
        const size_t start = (m_Used + alignment - 1) / alignment * alignment;
        if (start + size > m_Capacity)
            return nullptr;
        m_Used = start + size;
        return m_Buffer + start;
    }
    void Deallocate(void*) override {}
    size_t Used() const { return m_Used; }

private:
    uint8_t* m_Buffer;
    size_t m_Capacity;
    size_t m_Used;
};

// The mask and value arrays of one layout, all placed inside `bytes`. A null layerMask marks an
// entry that has not been made yet.
struct ThreadLayout
{
    ValueLayout layout;
    ValueArrayMask* layerMask;
    // Controllers of one layout blend different numbers of sources: as many
    // as the largest that came so far, `used` bytes of `bytes` taken.
    uint32_t built;
    size_t used;
    ValueArray* values[kThreadSources];
    // BufferAllocator aligns offsets and not addresses, so the buffer itself has to start on a
    // boundary at least as strict as any record asks for.
    alignas(64) uint8_t bytes[kThreadLayoutBytes];
};

struct ThreadSources
{
    ThreadLayout layouts[kThreadLayouts];
    uint32_t next;
    // The layout taken last, looked at first.
    ThreadLayout* last;
};

// Thread storage starts out zeroed, and the search counts on it: null mask pointers mean free
// entries and a null `last` means no layout was taken yet.
thread_local ThreadSources t_Sources;

bool SameLayout(const ValueLayout& a, const ValueLayout& b)
{
    return std::equal(a.counts, a.counts + 6, b.counts);
}

// Looks at the layout taken last, then at the other entries, and makes a new entry when none fits.
// Only the counts are compared, so controllers with different values but equal counts share an
// entry.
ThreadLayout* FindThreadLayout(ThreadSources& sources, const ValueLayout& layout, const ValueArrayConstant* constant)
{
    if (sources.last != nullptr && SameLayout(sources.last->layout, layout))
        return sources.last;
    for (ThreadLayout& kept : sources.layouts)
        if (kept.layerMask != nullptr && SameLayout(kept.layout, layout))
            return &kept;
    // Entries are reused in the order they were made, so a fifth layout takes entry 0 and writes
    // over its buffer. That is why nothing may keep pointers into an entry beyond one
    // EvaluateLayers call.
    ThreadLayout& fresh = sources.layouts[sources.next];
    sources.next = (sources.next + 1) % kThreadLayouts;
    fresh.layout = layout;
    BufferAllocator allocator(fresh.bytes, kThreadLayoutBytes, 0);
    fresh.layerMask = CreateValueArrayMask(constant, allocator);
    fresh.built = 0;
    fresh.used = allocator.Used();
    return &fresh;
}

// The layout is the output values' (both of the bindings' constant, and
// read by every evaluation anyway), not that of the set's own sources.
ThreadLayout* ThreadLayoutFor(const ControllerDataSet& set)
{
    // Null tells the caller to use the set's own sources, either because the layout did not fit
    // when the scratch was made or because there are no output values.
    const ControllerScratch& scratch = *set.m_Scratch;
    const ValueArray* output = set.m_Output->m_DynamicValues;
    if (!LayerValuesOnThread(scratch) || output == nullptr)
        return nullptr;
    const ValueArrayConstant* constant = set.m_Bindings->m_Values;
    ThreadSources& sources = t_Sources;
    ThreadLayout& kept = *FindThreadLayout(sources, LayoutOf(*output), constant);
    // Arrays are added behind those already there: after an animator with 4 sources, one with 6
    // makes only 2 more, starting at the byte where the first 4 ended.
    if (kept.built < scratch.m_Sources.m_Count)
    {
        BufferAllocator allocator(kept.bytes, kThreadLayoutBytes, kept.used);
        for (; kept.built < scratch.m_Sources.m_Count; ++kept.built)
            kept.values[kept.built] = CreateValueArray(constant, allocator);
        kept.used = allocator.Used();
    }
    // Remembers the entry for the next animator on this thread, which often has the same layout,
    // and returns it.
    return sources.last = &kept;
}

// A generic animator's source motion records, likewise, in records of the
// thread's own, made on its first evaluation. Raw bytes so the thread's
// storage needs no constructor run for it.
struct ThreadMotion
{
    bool made;
    alignas(RootMotionRecord) unsigned char bytes[kThreadSources * sizeof(RootMotionRecord)];
};

thread_local ThreadMotion t_Motion;

// Constructs all 16 records on the thread's first call and returns the same ones afterwards. They
// keep what the last animator left in them, so each leaf has to write what is read from its
// record.
RootMotionRecord* ThreadMotionRecords()
{
    ThreadMotion& motion = t_Motion;
    if (!motion.made)
    {
        for (uint32_t i = 0; i < kThreadSources; ++i)
            new (motion.bytes + i * sizeof(RootMotionRecord)) RootMotionRecord();
        motion.made = true;
    }
    // The records were made by placement new inside a byte array, and std::launder gives a pointer
    // that may be used to reach them.
    return std::launder(reinterpret_cast<RootMotionRecord*>(motion.bytes));
}

// Rebasing a root-motion bone reads a leaf's motion start and stop, which
// a leaf without motion curves leaves as they were.
bool RebasesRootMotion(const ControllerDataSet& set)
{
    return set.m_AvatarScratch->m_RootMotionLocal != nullptr && set.m_Bindings->m_NodeBindings != nullptr;
}

// What the steps of one layer's evaluation share. EvaluateLayer fills it by position, so the order
// of the first members must match the list there.
struct LayerContext
{
    ControllerDataSet& set;
    uint32_t layerIndex;
    bool layer0;
    AvatarKind kind;
    HumanPoseMask mask;
    bool additive = false;
    // The number of source slots filled, which is also the next free slot. It goes up only after a
    // slot's values, motion, pose and weight are all written.
    uint32_t sources = 0;
    // The clip records written so far this evaluation, stored once at its
    // end so the same count leaves the scratch record clean.
    uint32_t* clipPlays = nullptr;
    // The thread's source values for the layout, or null for the set's own.
    ThreadLayout* threadSources = nullptr;
    // The flags of the values the layer drives.
    ValueArrayMask* layerMask = nullptr;
    // The sources' motion records: the thread's or the set's own.
    RootMotionRecord* motion = nullptr;
    bool motionOnThread = false;
};

// Source n's values: layer 0's first go straight to the output.
ValueArray& SourceValues(const LayerContext& context, uint32_t n)
{
    // With a single source of full weight the output then holds layer 0's values already, and no
    // copy is needed.
    if (context.layer0 && n == 0)
        return *context.set.m_Output->m_DynamicValues;
    if (context.threadSources != nullptr)
        return *context.threadSources->values[n];
    return *context.set.m_Scratch->m_Sources.m_Values[n];
}

// Adds a stored result, the layer's last one or an interruption's snapshot, as one more weighted
// source beside the clips. When the slots are used up it adds nothing.
void AddBlendStateSource(LayerContext& context, const BlendingState& state, float weight)
{
    ControllerScratch& scratch = *context.set.m_Scratch;
    if (context.sources >= scratch.m_Sources.m_Count)
        return;
    const uint32_t n = context.sources;
    ValueArray& destination = SourceValues(context, n);
    ValueArrayCopy(*state.m_DynamicValuesBlending, destination);
    // A state with every flag set marks the whole layer as driven without reading its own mask.
    if (state.m_EveryFlagSet)
        ValueArrayMaskFill(*context.layerMask, 1);
    else
        ValueArrayMaskOr(*context.layerMask, *state.m_DynamicValuesBlendingMask);
    if (!state.m_MotionBlending.IsNull())
        CopyRootMotionRecord(context.motion[n], *state.m_MotionBlending, context.kind.generic, context.kind.human, context.mask,
                             kBlendStartStop);
    if (!state.m_HumanPoseBlending.IsNull())
        CopyHumanPose(scratch.m_Sources.m_Poses[n], *state.m_HumanPoseBlending, false);
    scratch.m_Sources.m_Weights[n] = weight;
    context.sources = n + 1;
}

// The clip's values at its start and stop, bound like its samples.
void FillClipStartStopValues(const ClipMuscleConstant& clip, const ClipBinding& binding, const ControllerBindings& bindings, ControllerScratch& scratch)
{
    // Takes no more deltas than the clip has curves, holds in its delta array or fits in the
    // scratch arrays.
    const uint32_t count = std::min(ClipTotalCurveCount(clip), clip.m_ValueArrayDeltaCount);
    const ValueDelta* deltas = clip.m_ValueArrayDelta.Get();
    for (uint32_t i = 0; i < count && i < scratch.m_DeltaCapacity; ++i)
    {
        scratch.m_DeltaStart[i] = deltas[i].m_Start;
        scratch.m_DeltaStop[i] = deltas[i].m_Stop;
    }
    // Both calls use the same binding and so leave the same flags in the delta mask. A slot the
    // clip does not drive gets the default in both results, which makes its start and stop equal.
    BindClipValues(*bindings.m_DefaultValues, scratch.m_DeltaStart, binding, *scratch.m_StartValues, *scratch.m_DeltaMask, 0);
    BindClipValues(*bindings.m_DefaultValues, scratch.m_DeltaStop, binding, *scratch.m_StopValues, *scratch.m_DeltaMask, 0);
}

// An additive layer's humanoid leaf: its pose (root moved by the leaf's
// motion) as the difference from the clip's first frame, no goals and no
// root motion of its own.
void MakeAdditiveHumanLeaf(const ClipMuscleConstant& clip, RootMotionRecord& motion, HumanPose& pose)
{
    // The reference is a separate pose because HumanPoseDelta needs it beside the leaf's pose.
    HumanPose reference;
    AdditiveReferencePose(clip, clip.m_ValueArrayDelta.Get(), reference);
    // The reference has to be mirrored like the clip it comes from, or the difference would mix
    // left and right.
    if (clip.m_Mirror)
        MirrorHumanPose(reference);
    // Applies the leaf's motion to the pose's root: the root's position is scaled and rotated by
    // the motion before the motion's own position is added. This must happen before the difference
    // is taken, since the motion record is reset at the end.
    const xform& m = motion.m_MotionX;
    xform root = pose.m_RootX;
    root.t = m.t + QRotate(m.q, pose.m_RootX.t * m.s);
    root.q = QMul(m.q, pose.m_RootX.q);
    root.s = m.s * pose.m_RootX.s;
    pose.m_RootX = root;
    // The pose is both the input and the result here.
    HumanPoseDelta(pose, pose, reference);
    for (int g = 0; g < kGoalCount; ++g)
        pose.m_GoalArray[g].m_X = XIdentity();
    ResetRootMotionRecord(motion);
}

// Turns each leaf of one state's motion set into a source. Its curves are sampled at the clip time
// and its motion is found; its values are then bound, rebased, made additive and loop-blended, in
// this order. With write-defaults off, a state without leaves holds the layer's last result
// instead.
void EvaluateStateClips(LayerContext& context, const StateOutput& part, uint32_t motionSet, float stateWeight)
{
    ControllerDataSet& set = context.set;
    const ControllerBindings& bindings = *set.m_Bindings;
    ControllerScratch& scratch = *set.m_Scratch;
    const LeafList& leaves = part.m_LeafLists[motionSet];
    const BlendingState& blending = set.m_Memory->m_BlendingStateArray[context.layerIndex];
    // Each leaf's samples are read only while the leaf is evaluated: the
    // curves of a small clip set go on the stack, which stays in the cache,
    // instead of the animator's sample buffer.
    constexpr uint32_t kStackCurves = 256;
    float stackSamples[kStackCurves];
    const uint32_t sampleCount = set.m_ClipMemories->m_OutputCount;
    float* samples = set.m_ClipMemories->m_Output;
    // One buffer serves all leaves in turn because it holds the largest clip of the set. Only that
    // many entries are cleared, and none when there are no leaves.
    if (sampleCount <= kStackCurves && leaves.m_Count > 0)
    {
        std::fill_n(stackSamples, sampleCount, 0.0f);
        samples = stackSamples;
    }
    for (uint32_t j = 0; j < leaves.m_Count; ++j)
    {
        const uint32_t clipIndex = leaves.m_ClipIndex[j];
        // A leaf that is skipped does not advance the source count, so the next leaf takes the
        // same slot and the sources stay without gaps.
        if (clipIndex >= bindings.m_Clips->m_ClipCount || context.sources >= scratch.m_Sources.m_Count)
            continue;
        const ClipRecord& record = bindings.m_Clips->m_Clips[clipIndex];
        ClipMemory* memory = set.m_ClipMemories->m_Memories[clipIndex];
        if (record.m_Clip == nullptr || record.m_Clip->m_Clip.IsNull() || memory == nullptr)
            continue;
        const ClipMuscleConstant& clip = *record.m_Clip;
        const uint32_t n = context.sources;
        LeafTiming timing;
        timing.m_Time = part.m_Time;
        timing.m_PreviousTime = part.m_PreviousTime;
        timing.m_Direction = leaves.m_Speed[j];
        timing.m_Mirror = leaves.m_Mirror[j] != 0;
        timing.m_CycleOffset = leaves.m_CycleOffset[j];
        // For a human avatar the motion at the previous time is sampled first, through the same
        // clip memory, into the record that EvaluateHumanClipMotion is given further down.
        if (context.kind.human)
            SamplePreviousHumanMotion(clip, timing, context.motion[n], *memory);
        ValueArray& destination = SourceValues(context, n);
        float fraction, whole;
        // The clip's own cycle offset and the leaf's add up. `fraction` is the place in the cycle
        // and is used again by the loop blend below.
        const float time = ComputeClipTime(clip.m_LoopTime, fraction, whole, part.m_Time < 0.0f, part.m_Time, clip.m_StartTime, clip.m_StopTime,
                                           clip.m_CycleOffset + leaves.m_CycleOffset[j], leaves.m_Speed[j]);
        SampleClip(*clip.m_Clip, time, *memory, samples);
        // The motion curves at the current time are among the values just sampled.
        const AvatarScratch& avatarScratch = *set.m_AvatarScratch;
        const bool rebases = RebasesRootMotion(set);
        if (!context.kind.human && context.kind.generic)
        {
            EvaluateGenericRootMotion(clip, timing, context.motion[n], *memory, samples, time, &record.m_Motion, rebases);
            // A leaf's motion has no gravity weight; a thread's record may
            // hold one copied there for another animator.
            if (context.motionOnThread)
                context.motion[n].m_GravityWeight = 0.0f;
        }
        // Decides what a slot without a curve does. With write-defaults it takes the default and
        // flag 0, so this leaf does not claim it; without, it holds the layer's last value with
        // flag 1, so the layer goes on driving it.
        const bool writeDefaults = part.m_WriteDefaultValues;
        const ValueArray& unbound = writeDefaults ? *bindings.m_DefaultValues : *blending.m_DynamicValuesBlending;
        const bool loopBlend = clip.m_LoopTime && clip.m_LoopBlend;
        // Only the additive and loop-blend steps read the leaf's own flags:
        // otherwise they go straight into the layer's.
        if (context.additive || loopBlend)
        {
            // The leaf mask is replaced for each such leaf and then joined to the layer's, which
            // gathers the flags of all sources.
            BindClipValues(unbound, samples, record.m_Binding, destination, *scratch.m_LeafMask, writeDefaults ? 0 : 1);
            ValueArrayMaskOr(*context.layerMask, *scratch.m_LeafMask);
        }
        else
            BindClipValues<true>(unbound, samples, record.m_Binding, destination, *context.layerMask, writeDefaults ? 0 : 1);
        if (context.additive || loopBlend)
            FillClipStartStopValues(clip, record.m_Binding, bindings, scratch);
        // A generic avatar's root-motion bone keeps only what its motion
        // does not already carry.
        if (rebases)
            RebaseRootMotionValues(*bindings.m_Avatar, bindings.m_NodeBindings, context.motion[n], *scratch.m_StartValues,
                                   *scratch.m_StopValues, destination, *avatarScratch.m_RootMotionLocal, *avatarScratch.m_RootMotionGlobal);
        // The additive step runs on the finished values, after rebasing, and reads the start
        // values filled in above for this same leaf.
        if (context.additive)
            ValueArraySubtractReference(*scratch.m_StartValues, destination, *scratch.m_LeafMask);
        // Weighted by the leaf's place in its cycle, so `fraction` has to come from the time the
        // values were sampled at.
        if (loopBlend)
            ValueArrayAddWeightedDifference(*scratch.m_StartValues, *scratch.m_StopValues, destination, *scratch.m_LeafMask, fraction);
        if (context.kind.human)
        {
            LeafTiming target = timing;
            // The index is limited to 0 to 5 whatever the input holds. The target goes into a copy
            // of the timing, so the leaf's own timing is unchanged.
            target.m_TargetIndex = std::clamp(set.m_Input->m_TargetIndex, 0, 5);
            target.m_TargetTime = set.m_Input->m_TargetNormalizedTime;
            EvaluateHumanClipMotion(clip, target, samples, context.motion[n], scratch.m_Sources.m_Poses[n], *memory);
            if (context.additive)
                MakeAdditiveHumanLeaf(clip, context.motion[n], scratch.m_Sources.m_Poses[n]);
        }
        // The leaf's share within its state times the state's share in the layer: 0.25 in a state
        // at 0.4 gives 0.1.
        scratch.m_Sources.m_Weights[n] = leaves.m_Weight[j] * stateWeight;
        // The layers share one list of clip records; when it is full the clip still blends but is
        // not recorded.
        if (*context.clipPlays < scratch.m_ClipPlayCapacity)
        {
            ClipPlayRecord& play = scratch.m_ClipPlays[(*context.clipPlays)++];
            float previousFraction, previousWhole;
            play.m_ClipID = int32_t(record.m_ClipID);
            play.m_LayerIndex = int32_t(context.layerIndex);
            play.m_Weight = scratch.m_Sources.m_Weights[n];
            play.m_PreviousTime = ComputeClipTime(clip.m_LoopTime, previousFraction, previousWhole, part.m_Time < 0.0f, part.m_PreviousTime,
                                                  clip.m_StartTime, clip.m_StopTime, clip.m_CycleOffset + leaves.m_CycleOffset[j], leaves.m_Speed[j]);
            play.m_Time = time;
            play.m_Speed = leaves.m_Speed[j] * part.m_SpeedMultiplier;
            play.m_StatePathHash = part.m_FullPathID;
            play.m_FirstEval = set.m_Memory->m_FirstEval == 1 ? 1 : 0;
            // For a state entered this frame, a clip at exactly 0 gets a previous time just below
            // 0, and one at exactly 1 a previous time just above 1. The span between the two times
            // is then not empty at the clip's very edge.
            if ((part.m_Flags & kOnStateEnter) != 0 && part.m_Flags != kStateMessageNone)
            {
                if (time == 0.0f)
                    play.m_PreviousTime = -1e-06f;
                else if (time == 1.0f)
                    play.m_PreviousTime = 1.000001f;
            }
            else if ((part.m_Flags & kOnStateExit) != 0 && part.m_Flags != kStateMessageNone && clip.m_LoopTime)
            {
                // A state left this frame plays its clip only up to where the transition left it.
                const LayerConstant& layer = bindings.m_Controller->m_LayerArray[context.layerIndex];
                const StateMachineMemory& machine = *set.m_Memory->m_StateMachineMemory[layer.m_StateMachineIndex];
                float exitFraction, exitWhole;
                const float exitStart = ComputeClipTime(true, exitFraction, exitWhole, machine.m_TransitionStartTime < 0.0f, machine.m_TransitionStartTime,
                                                        clip.m_StartTime, clip.m_StopTime, clip.m_CycleOffset + leaves.m_CycleOffset[j], leaves.m_Speed[j]);
                // A fixed transition's duration is added as it is, any other is a part of the
                // current state's duration. From 0.6, a duration of 0.25 in a state of 2 seconds
                // gives 0.6 + 0.5 = 1.1. With a stop time of 1.5 the record ends at 1.1; with a
                // stop time of 1.0 it keeps its own times.
                const float exit =
                    exitStart + machine.m_TransitionDuration * (machine.m_FixedTransition ? 1.0f : machine.m_CurrentStateDuration);
                if (exit <= clip.m_StopTime)
                {
                    play.m_Time = exit;
                    play.m_PreviousTime = std::min(play.m_PreviousTime, exit);
                }
            }
        }
        // Commits the slot once everything in it has been written.
        context.sources = n + 1;
    }
    // With write-defaults on, an empty state adds no source at all, which EvaluateLayer allows for
    // in the weights it passes.
    if (!part.m_WriteDefaultValues && leaves.m_Count == 0 && stateWeight > 0.0f)
        AddBlendStateSource(context, blending, stateWeight);
}

// The layer's last result frozen as the interruption's outgoing source.
void SnapshotLayerBlend(const BlendingState& blending, BlendingState& snapshot, const AvatarKind& kind, const HumanPoseMask& mask)
{
    // Copies values, motion and human pose where the layer has them. The result being copied is
    // that of the previous step, so this must run before the layer is finished for the current
    // one.
    ValueArrayCopy(*blending.m_DynamicValuesBlending, *snapshot.m_DynamicValuesBlending);
    SetEveryFlag(snapshot);
    if (!blending.m_MotionBlending.IsNull())
        CopyRootMotionRecord(*snapshot.m_MotionBlending, *blending.m_MotionBlending, kind.generic, kind.human, mask, kBlendStartStop);
    if (!blending.m_HumanPoseBlending.IsNull())
        CopyHumanPose(*snapshot.m_HumanPoseBlending, *blending.m_HumanPoseBlending, false);
}

// True for exactly one source whose weight is 1 within a millionth; one source at 0.9 still goes
// through the blend. Values, motion and pose all ask this, so they take the same path in a step.
bool SingleFullSource(const ControllerScratch& scratch, uint32_t n)
{
    return n == 1 && std::fabs(scratch.m_Sources.m_Weights[0] - 1.0f) <= 1e-6f;
}

// The layer's values from its n sources, kept as its last full result.
void FinishLayerValues(const LayerContext& context, const LayerConstant& layer, BlendingState& blending, uint32_t n, bool& copiedDirectly)
{
    // Picks one of three ways by the number of sources, then keeps the result in the blending
    // state, where write-defaults-off states and interruptions read it later.
    ControllerDataSet& set = context.set;
    const ControllerBindings& bindings = *set.m_Bindings;
    ControllerScratch& scratch = *set.m_Scratch;
    ValueArray& layerValues = *scratch.m_BlendedValues;
    ValueArray* output = set.m_Output->m_DynamicValues;
    ValueArray* result0 = context.layer0 ? output : &layerValues;
    // Only sources add flags, so the layer's mask is still all 0 here and no slot counts as
    // driven.
    if (n == 0)
        ValueArrayMaskedCopy(*bindings.m_DefaultValues, *result0, *context.layerMask);
    else if (SingleFullSource(scratch, n))
    {
        // The source was written into the output itself, so layer 0 only has to report that its
        // values are in place.
        if (context.layer0)
            copiedDirectly = true;
        else
            ValueArrayMaskedCopy(SourceValues(context, 0), layerValues, *context.layerMask);
    }
    else
    {
        // The pointer list holds up to 64 sources, and any beyond that take no part. For layer 0
        // the first input is the output itself, the same array the blend writes to.
        const ValueArray* inputs[64];
        const uint32_t count = std::min<uint32_t>(n, 64);
        for (uint32_t i = 0; i < count; ++i)
            inputs[i] = &SourceValues(context, i);
        // Only blending mode 0 gets the defaults to blend with. An additive layer holds
        // differences, for which the defaults are no base.
        ValueArrayBlend(layer.m_LayerBlendingMode == 0 ? bindings.m_DefaultValues : nullptr, *result0, inputs, scratch.m_Sources.m_Weights, count,
                        context.layerMask);
    }
    // The layer's last full result: defaults where it drives nothing.
    ValueArrayCopy(*bindings.m_DefaultValues, *blending.m_DynamicValuesBlending);
    // Kept with the mask the sources gave, before EvaluateLayers cuts it down by the skeleton
    // mask.
    ValueArrayMaskedCopy(*result0, *blending.m_DynamicValuesBlending, *context.layerMask);
    SetEveryFlag(blending);
}

// Copies the motion of a single full source, blends several, or resets the record when there are
// none, then keeps the result for a later hold or interruption. Other layers than 0 leave theirs
// in scratch for MergeLayerMotion.
void FinishLayerMotion(const LayerContext& context, const LayerConstant& layer, BlendingState& blending, uint32_t n)
{
    ControllerDataSet& set = context.set;
    ControllerScratch& scratch = *set.m_Scratch;
    const AvatarKind& kind = context.kind;
    // Layer 0's motion is the output's start, as its values are.
    RootMotionRecord& motion = context.layer0 ? *set.m_Output->m_MotionOutput : *scratch.m_BlendedMotion;
    if (SingleFullSource(scratch, n))
        motion = context.motion[0];
    else if (n > 0)
    {
        const RootMotionRecord* sources[64];
        const uint32_t count = std::min<uint32_t>(n, 64);
        for (uint32_t i = 0; i < count; ++i)
            sources[i] = &context.motion[i];
        BlendRootMotionRecords(motion, sources, scratch.m_Sources.m_Weights, count, kind.generic, kind.human, layer.m_BodyMask, kBlendStartStop);
    }
    else
        ResetRootMotionRecord(motion);
    CopyRootMotionRecord(*blending.m_MotionBlending, motion, kind.generic, kind.human, layer.m_BodyMask, kBlendStartStop);
}

// Unlike values and motion, the pose goes through scratch for layer 0 too; MergeLayerHumanPose
// puts it into the output under the body mask.
void FinishLayerHumanPose(const LayerContext& context, BlendingState& blending, uint32_t n)
{
    ControllerScratch& scratch = *context.set.m_Scratch;
    HumanPose& pose = *scratch.m_BlendedPose;
    if (SingleFullSource(scratch, n))
        CopyHumanPose(pose, scratch.m_Sources.m_Poses[0], false);
    else if (n > 0)
    {
        const HumanPose* sources[64];
        const uint32_t count = std::min<uint32_t>(n, 64);
        for (uint32_t i = 0; i < count; ++i)
            sources[i] = &scratch.m_Sources.m_Poses[i];
        BlendHumanPoses(pose, sources, scratch.m_Sources.m_Weights, count);
    }
    else
        ClearHumanPose(pose);
    CopyHumanPose(*blending.m_HumanPoseBlending, pose, false);
}

// Evaluates one layer into its result and returns how many sources it blended. The state machine
// of the layer must have run this step. The layer mask, the thread records and the source slots
// are shared with the other layers, so the caller has to merge a layer's result before it
// evaluates the next.
uint32_t EvaluateLayer(ControllerDataSet& set, uint32_t layerIndex, bool& copiedDirectly, uint32_t& clipPlays, ThreadLayout* thread,
                       ValueArrayMask& layerMask, RootMotionRecord* motion)
{
    const ControllerBindings& bindings = *set.m_Bindings;
    const LayerConstant& layer = bindings.m_Controller->m_LayerArray[layerIndex];
    ControllerScratch& scratch = *set.m_Scratch;
    ControllerMemory& memory = *set.m_Memory;
    const StateMachineOutput& result = *scratch.m_StateMachineOutput[layer.m_StateMachineIndex];
    const StateMachineMemory& machine = *memory.m_StateMachineMemory[layer.m_StateMachineIndex];
    // A motion set index past the machine's last set falls back to the last one.
    const uint32_t k = std::min(layer.m_StateMachineMotionSetIndex, result.m_MotionSetCount - 1);
    const float t = result.m_BlendFactor;
    // The mask is reused from layer to layer, and the sources only add flags to it, so it must
    // start empty.
    ValueArrayMaskFill(layerMask, 0);
    const AvatarKind kind = KindOf(bindings);
    // The last member tells whether the motion records are the thread's, in which case a generic
    // leaf has to clear what another animator may have left there.
    LayerContext context{set, layerIndex, layerIndex == 0, kind, layer.m_BodyMask, layer.m_LayerBlendingMode == 1, 0, &clipPlays, thread,
                         &layerMask, motion, motion != scratch.m_Sources.m_Motion};
    copiedDirectly = false;

    BlendingState& blending = memory.m_BlendingStateArray[layerIndex];
    BlendingState& snapshot = memory.m_InteruptedTransitionsBlendingStateArray[layerIndex];
    // Runs before anything below overwrites the layer's last result.
    if (result.m_Interrupted)
        SnapshotLayerBlend(blending, snapshot, kind, layer.m_BodyMask);
    // An empty state that writes defaults adds no source, so the other state takes weight 1 in
    // place of its share. At t = 0.3, a state with clips going to such an empty one is evaluated
    // at 1.0 and not at 0.7.
    const bool nextEmpty = result.m_Next.m_LeafLists[k].m_Count == 0;
    const bool currentEmpty = result.m_Current.m_LeafLists[k].m_Count == 0;
    // After an interruption the frozen snapshot stands in for the current state and fades out by
    // the same factor; the current state's clips are not sampled.
    if (machine.m_InInterruptedTransition)
        AddBlendStateSource(context, snapshot, 1.0f - t);
    else
        EvaluateStateClips(context, result.m_Current, k, result.m_Next.m_WriteDefaultValues && nextEmpty && machine.m_InTransition ? 1.0f : 1.0f - t);
    // The next state counts during a transition even at t = 0, where its sources have weight 0
    // unless the current state is empty.
    if (machine.m_InTransition || t > 0.0f)
        EvaluateStateClips(context, result.m_Next, k,
                           result.m_Current.m_WriteDefaultValues && currentEmpty && !machine.m_InInterruptedTransition ? 1.0f : t);

    const uint32_t n = context.sources;
    FinishLayerValues(context, layer, blending, n, copiedDirectly);
    if (kind.rootMotion)
        FinishLayerMotion(context, layer, blending, n);
    if (kind.human)
        FinishLayerHumanPose(context, blending, n);
    // MergeLayerHumanPose uses the count to clear the output pose when layer 0 had nothing to
    // blend.
    return n;
}
} // namespace

bool LayerValuesOnThread(const ControllerScratch& scratch)
{
    return scratch.m_SourcesOnThread != 0;
}

// Human animators keep their own records, because kind.generic is false for them. So do sets that
// rebase a root-motion bone: they read a motion start and stop that a leaf may leave untouched,
// and in a thread's record those could come from another animator.
bool SourceMotionOnThread(const ControllerDataSet& set)
{
    const ControllerScratch& scratch = *set.m_Scratch;
    const AvatarKind kind = KindOf(*set.m_Bindings);
    return kind.generic && scratch.m_Sources.m_Motion != nullptr && scratch.m_Sources.m_Count <= kThreadSources && !RebasesRootMotion(set);
}

// Writes the pose into the bound slots. A node's part with a negative slot or one outside the
// array is skipped, and without node bindings nothing is written.
void ValueArrayFromPose(uint32_t count, const SkeletonPose& pose, const AvatarNodeBindings* nodeIndices, ValueArray& values)
{
    for (uint32_t i = 0; nodeIndices != nullptr && i < count && i < pose.m_Count; ++i)
    {
        const AvatarNodeBindings& slots = nodeIndices[i];
        const xform& x = pose.m_X[i];
        if (slots.m_Position >= 0 && uint32_t(slots.m_Position) < values.m_PositionCount)
            values.m_PositionValues[uint32_t(slots.m_Position)] = x.t;
        if (slots.m_Rotation >= 0 && uint32_t(slots.m_Rotation) < values.m_QuaternionCount)
            values.m_QuaternionValues[uint32_t(slots.m_Rotation)] = x.q;
        if (slots.m_Scale >= 0 && uint32_t(slots.m_Scale) < values.m_ScaleCount)
            values.m_ScaleValues[uint32_t(slots.m_Scale)] = x.s;
    }
}

// The way back from values to nodes: each part of a node comes from its slot or, without a usable
// one, from the default pose. A node whose override is not -1 keeps what the pose already holds.
void PoseFromValueArray(uint32_t count, const SkeletonPose& defaultPose, const ValueArray& values, const AvatarNodeBindings* nodeIndices,
                        SkeletonPose& pose, const int32_t* overrides, uint32_t start)
{
    // Stops at the shortest of the three counts, so neither pose is read or written past its end.
    const uint32_t end = std::min({count, pose.m_Count, defaultPose.m_Count});
    for (uint32_t i = start; i < end; ++i)
    {
        if (overrides != nullptr && overrides[i] != -1)
            continue;
        const AvatarNodeBindings slots = nodeIndices != nullptr ? nodeIndices[i] : AvatarNodeBindings();
        const xform from = defaultPose.m_X[i];
        xform& x = pose.m_X[i];
        const bool position = slots.m_Position >= 0 && uint32_t(slots.m_Position) < values.m_PositionCount;
        const bool rotation = slots.m_Rotation >= 0 && uint32_t(slots.m_Rotation) < values.m_QuaternionCount;
        const bool scale = slots.m_Scale >= 0 && uint32_t(slots.m_Scale) < values.m_ScaleCount;
        x.t = position ? values.m_PositionValues[uint32_t(slots.m_Position)] : from.t;
        // Rotations out of the value array may be a weighted blend and so not of unit length; they
        // are normalized before they reach the pose.
        x.q = rotation ? NormalizeQ(values.m_QuaternionValues[uint32_t(slots.m_Rotation)]) : from.q;
        x.s = scale ? values.m_ScaleValues[uint32_t(slots.m_Scale)] : from.s;
    }
}

// Maps a normalized time to seconds between the clip's start and stop. In a looping clip from 1 to
// 3, time 2.25 gives fraction 0.25 and so 1.5; played backwards it is 0.75 and 2.5. A clip that
// does not loop is held to 0 to 1, so 1.4 gives its stop time, and its cycle offset does not move
// it.
float ComputeClipTime(bool loop, float& outFraction, float& outWhole, bool timeNegative, float normalizedTime, float startTime, float stopTime,
                      float cycleOffset, float direction)
{
    float whole;
    // The cycle offset is part of the split, so outWhole counts whole cycles from the shifted
    // start.
    const float fraction = Modf(normalizedTime + cycleOffset, &whole);
    outWhole = whole;
    float u = std::max(normalizedTime, 0.0f);
    u = loop ? fraction : std::min(u, 1.0f);
    // The fraction of a negative time is negative itself: -0.25 becomes 0.75, a quarter before the
    // end of the cycle.
    if (loop && timeNegative)
        u += 1.0f;
    if (direction < 0.0f)
        u = 1.0f - u;
    outFraction = u;
    return startTime + (stopTime - startTime) * u;
}

// A human avatar gets three poses on its human skeleton and a working pose; a generic one with a
// root-motion bone gets two poses on that bone's skeleton. The rest stays null, and
// RebasesRootMotion takes a null local pose as a sign that there is nothing to rebase.
AvatarScratch* CreateAvatarScratch(const AvatarConstant* avatar, memory::Allocator& allocator)
{
    AvatarScratch* scratch = allocator.Construct<AvatarScratch>();
    if (avatar != nullptr && avatar->IsHuman())
    {
        const Skeleton* skeleton = avatar->m_Human->m_Skeleton.Get();
        scratch->m_HumanLocal = CreateSkeletonPose(skeleton, allocator);
        scratch->m_HumanGlobal = CreateSkeletonPose(skeleton, allocator);
        scratch->m_HumanScratch = CreateSkeletonPose(skeleton, allocator);
        scratch->m_WorkingPose = allocator.Construct<HumanPose>();
    }
    else if (avatar != nullptr && avatar->m_RootMotionBoneIndex != -1 && !avatar->m_RootMotionSkeleton.IsNull())
    {
        scratch->m_RootMotionLocal = CreateSkeletonPose(avatar->m_RootMotionSkeleton.Get(), allocator);
        scratch->m_RootMotionGlobal = CreateSkeletonPose(avatar->m_RootMotionSkeleton.Get(), allocator);
    }
    return scratch;
}

void DestroyAvatarScratch(AvatarScratch* scratch, memory::Allocator& allocator)
{
    if (scratch == nullptr)
        return;
    allocator.Destroy(scratch->m_WorkingPose);
    DestroySkeletonPose(scratch->m_HumanLocal, allocator);
    DestroySkeletonPose(scratch->m_HumanGlobal, allocator);
    DestroySkeletonPose(scratch->m_HumanScratch, allocator);
    DestroySkeletonPose(scratch->m_RootMotionLocal, allocator);
    DestroySkeletonPose(scratch->m_RootMotionGlobal, allocator);
    allocator.Destroy(scratch);
}

AvatarInput* CreateAvatarInput(memory::Allocator& allocator)
{
    return allocator.Construct<AvatarInput>();
}

void DestroyAvatarInput(AvatarInput* input, memory::Allocator& allocator)
{
    allocator.Destroy(input);
}

// Makes only the parts that depend on the avatar. The values and the motion record are added by
// MakeControllerRecords, since they follow from the controller's bindings.
AvatarOutput* CreateAvatarOutput(const AvatarConstant* avatar, bool hasTransformHierarchy, memory::Allocator& allocator)
{
    AvatarOutput* output = allocator.Construct<AvatarOutput>();
    if (output == nullptr)
        return nullptr;
    const bool human = avatar != nullptr && avatar->IsHuman();
    if (human)
    {
        output->m_HumanPoseBase = allocator.Construct<HumanPose>();
        output->m_HumanPose = allocator.Construct<HumanPose>();
    }
    // The human passes write the skeleton pose; without transforms to
    // write, the evaluated pose is kept there too.
    if ((human || !hasTransformHierarchy) && avatar != nullptr && !avatar->m_AvatarSkeleton.IsNull() && avatar->m_AvatarSkeleton->m_Count > 0)
        output->m_SkeletonPose = CreateSkeletonPose(avatar->m_AvatarSkeleton.Get(), allocator);
    return output;
}

void DestroyAvatarOutput(AvatarOutput* output, memory::Allocator& allocator)
{
    if (output == nullptr)
        return;
    allocator.Destroy(output->m_HumanPoseBase);
    allocator.Destroy(output->m_HumanPose);
    DestroySkeletonPose(output->m_SkeletonPose, allocator);
    allocator.Destroy(output);
}

AvatarMemory* CreateAvatarMemory(memory::Allocator& allocator)
{
    return allocator.Construct<AvatarMemory>();
}

// Makes the avatar's half of a data set, which has no controller yet. CreateControllerData adds
// the other half and DestroyControllerData takes it away again, with this half left in place.
ControllerDataSet* CreateAvatarDataSet(const AvatarConstant* avatar, bool hasTransformHierarchy, memory::Allocator& allocator)
{
    ControllerDataSet* set = allocator.Construct<ControllerDataSet>();
    set->m_AvatarMemory = CreateAvatarMemory(allocator);
    set->m_Input = CreateAvatarInput(allocator);
    set->m_AvatarScratch = CreateAvatarScratch(avatar, allocator);
    set->m_Output = CreateAvatarOutput(avatar, hasTransformHierarchy, allocator);
    return set;
}

void DestroyAvatarDataSet(ControllerDataSet* set, memory::Allocator& allocator)
{
    if (set == nullptr)
        return;
    // Must come first: it reads and resets links in the output, input, memory and scratch that are
    // freed after it.
    DestroyControllerData(*set, allocator);
    DestroyAvatarOutput(set->m_Output, allocator);
    DestroyAvatarInput(set->m_Input, allocator);
    allocator.Destroy(set->m_AvatarMemory);
    DestroyAvatarScratch(set->m_AvatarScratch, allocator);
    allocator.Destroy(set);
}

ControllerDataSet* CreateControllerDataSet(const ControllerBindings& bindings, memory::Allocator& allocator)
{
    // Made as for an animator with transforms, so only a human avatar gets a skeleton pose in the
    // output.
    ControllerDataSet* set = CreateAvatarDataSet(bindings.m_Avatar, true, allocator);
    CreateControllerData(*set, bindings, allocator);
    return set;
}

void DestroyControllerDataSet(ControllerDataSet* set, memory::Allocator& allocator)
{
    DestroyAvatarDataSet(set, allocator);
}

// Makes what must last from step to step: machine memories, layer weights, each layer's last
// result and the parameter values. The ControllerMemory itself must stay the first thing requested
// here, because DestroyControllerData takes its address for the start of the packed block.
ControllerMemory* CreateControllerMemory(const ControllerConstant& controller, const AvatarConstant* avatar, const ClipEvaluationSet& clips,
                                         const ValueArrayConstant* values, bool rootMotion, memory::Allocator& allocator,
                                         memory::Allocator& rarelyRead)
{
    (void)clips;
    const bool human = avatar != nullptr && avatar->IsHuman();
    const uint32_t layers = controller.m_LayerArray.size();
    const uint32_t machines = controller.m_StateMachineArray.size();
    ControllerMemory* memory = allocator.Construct<ControllerMemory>();
    memory->m_StateMachineCount = machines;
    memory->m_StateMachineMemory.Set(allocator.Construct<OffsetPtr<StateMachineMemory>>(machines));
    memory->m_LayerCount = layers;
    memory->m_BlendingStateArray.Set(allocator.Construct<BlendingState>(layers));
    memory->m_InteruptedTransitionsBlendingStateArray.Set(allocator.Construct<BlendingState>(layers));
    memory->m_LayerWeights.Set(allocator.Construct<float>(layers));
    for (uint32_t i = 0; i < layers; ++i)
    {
        memory->m_LayerWeights[i] = controller.m_LayerArray[i].m_DefaultWeight;
        InitBlendingState(memory->m_BlendingStateArray[i], values, human, rootMotion, allocator, rarelyRead);
        // The snapshots are touched only around an interrupted transition, so they are kept out of
        // the records read on every step.
        InitBlendingState(memory->m_InteruptedTransitionsBlendingStateArray[i], values, human, rootMotion, rarelyRead, rarelyRead);
    }
    memory->m_Values.Set(CreateValueArray(controller.m_Values.Get(), allocator));
    // Parameters start at the controller's defaults.
    if (!controller.m_DefaultValues.IsNull())
        ValueArrayCopy(*controller.m_DefaultValues, *memory->m_Values);
    for (uint32_t i = 0; i < machines; ++i)
        memory->m_StateMachineMemory[i].Set(CreateStateMachineMemory(controller.m_StateMachineArray[i], allocator));
    return memory;
}

// Goes by the counts stored in the memory and does not need the controller constant. What hangs
// off each array is freed before the array, whose links lead to it.
void DestroyControllerMemory(ControllerMemory* memory, memory::Allocator& allocator)
{
    if (memory == nullptr)
        return;
    for (uint32_t i = 0; i < memory->m_StateMachineCount; ++i)
        DestroyStateMachineMemory(memory->m_StateMachineMemory[i].Get(), allocator);
    allocator.Destroy(memory->m_StateMachineMemory.Get(), memory->m_StateMachineCount);
    for (uint32_t i = 0; i < memory->m_LayerCount; ++i)
    {
        FreeBlendingState(memory->m_BlendingStateArray[i], allocator);
        FreeBlendingState(memory->m_InteruptedTransitionsBlendingStateArray[i], allocator);
    }
    allocator.Destroy(memory->m_BlendingStateArray.Get(), memory->m_LayerCount);
    allocator.Destroy(memory->m_InteruptedTransitionsBlendingStateArray.Get(), memory->m_LayerCount);
    allocator.Deallocate(memory->m_LayerWeights.Get());
    DestroyValueArray(memory->m_Values.Get(), allocator);
    allocator.Destroy(memory);
}

// Makes `count` sources: values for all, motion and poses only where the avatar uses them. `slots`
// holds the source records, and a caller that blends in the thread's records can pass an allocator
// for rarely read memory there.
BlendingArrays CreateBlendingArrays(const ValueArrayConstant* values, uint32_t count, bool human, bool rootMotion, memory::Allocator& allocator,
                                    memory::Allocator& slots)
{
    BlendingArrays arrays;
    arrays.m_Count = count;
    arrays.m_Values = slots.Construct<ValueArray*>(count);
    for (uint32_t i = 0; i < count; ++i)
        arrays.m_Values[i] = CreateValueArray(values, slots);
    if (rootMotion)
        arrays.m_Motion = slots.Construct<RootMotionRecord>(count);
    if (human)
        arrays.m_Poses = slots.Construct<HumanPose>(count);
    // Weights come from the main allocator in either case, since they are written to the set's own
    // array even when the values lie on the thread.
    arrays.m_Weights = allocator.Construct<float>(count);
    return arrays;
}

void DestroyBlendingArrays(BlendingArrays& arrays, memory::Allocator& allocator)
{
    for (uint32_t i = 0; i < arrays.m_Count && arrays.m_Values != nullptr; ++i)
        DestroyValueArray(arrays.m_Values[i], allocator);
    allocator.Deallocate(arrays.m_Values);
    // A null array is passed with a count of 0, as m_Count also covers kinds that were not made.
    allocator.Destroy(arrays.m_Motion, arrays.m_Motion != nullptr ? arrays.m_Count : 0);
    allocator.Destroy(arrays.m_Poses, arrays.m_Poses != nullptr ? arrays.m_Count : 0);
    allocator.Deallocate(arrays.m_Weights);
    arrays = BlendingArrays();
}

// The alignment asked for is raised to the record's own where needed. Zero records and a failed
// allocation both give null.
ClipPlayRecord* CreateLayerClipRecords(uint32_t count, size_t alignment, memory::Allocator& allocator)
{
    if (count == 0)
        return nullptr;
    void* block = allocator.Allocate(sizeof(ClipPlayRecord) * count, std::max(alignment, alignof(ClipPlayRecord)));
    if (block == nullptr)
        return nullptr;
    ClipPlayRecord* records = static_cast<ClipPlayRecord*>(block);
    for (uint32_t i = 0; i < count; ++i)
        new (records + i) ClipPlayRecord();
    return records;
}

void DestroyLayerClipRecords(ClipPlayRecord* records, uint32_t count, memory::Allocator& allocator)
{
    allocator.Destroy(records, count);
}

// Makes the records that are rewritten within a step. What each step reads comes from `allocator`;
// buffers used only for additive, loop-blended or large cases come from `rarelyRead`.
ControllerScratch* CreateControllerScratch(const ControllerConstant& controller, const AvatarConstant* avatar, const ClipEvaluationSet& clips,
                                           const ValueArrayConstant* values, bool rootMotion, memory::Allocator& allocator,
                                           memory::Allocator& rarelyRead)
{
    const bool human = avatar != nullptr && avatar->IsHuman();
    const uint32_t layers = controller.m_LayerArray.size();
    const uint32_t machines = controller.m_StateMachineArray.size();
    const uint32_t maxClips = clips.m_MaxBlendedClipCount;
    ControllerScratch* scratch = allocator.Construct<ControllerScratch>();
    scratch->m_StateMachineCount = machines;
    scratch->m_StateMachineScratch = allocator.Construct<StateMachineScratch*>(machines);
    scratch->m_StateMachineOutput = allocator.Construct<StateMachineOutput*>(machines);
    // The machines run one after another and share one weight array, so it is sized for the
    // machine with the most motion sets.
    uint32_t largestSets = 1;
    for (uint32_t i = 0; i < machines; ++i)
    {
        scratch->m_StateMachineScratch[i] = CreateStateMachineScratch(controller.m_StateMachineArray[i], maxClips, allocator, rarelyRead);
        scratch->m_StateMachineOutput[i] = CreateStateMachineOutput(controller.m_StateMachineArray[i], maxClips, allocator);
        largestSets = std::max(largestSets, controller.m_StateMachineArray[i].m_MotionSetCount);
    }
    scratch->m_MotionSetWeights = allocator.Construct<float>(largestSets);
    // One layer's values and motion go straight to the output.
    memory::Allocator& blended = layers > 1 ? allocator : rarelyRead;
    scratch->m_BlendedValues = CreateValueArray(values, blended);
    if (rootMotion)
        scratch->m_BlendedMotion = blended.Construct<RootMotionRecord>();
    if (human)
        scratch->m_BlendedPose = blended.Construct<HumanPose>();
    // Every blended clip, plus the held or interrupted pose. A small
    // layout's values (and a generic animator's motion) are blended in the
    // evaluating thread's records instead.
    // (The sources have the blended values' layout: the same constant's.)
    const uint32_t sources = maxClips + 2;
    // 4 blended clips make 6 sources. They go on the thread when there are at most 16 and they fit
    // with a layer mask into one layout's 4096 bytes.
    const bool onThread = scratch->m_BlendedValues != nullptr && SourcesFitOnThread(sources, LayoutOf(*scratch->m_BlendedValues));
    const bool ownSources = human || !onThread;
    scratch->m_Sources = CreateBlendingArrays(values, sources, human, rootMotion, allocator, ownSources ? allocator : rarelyRead);
    scratch->m_SourcesOnThread = onThread;
    // Room for the blended clips of every layer at once: 3 layers with 4 clips each give 12.
    scratch->m_ClipPlayCapacity = layers * maxClips;
    scratch->m_ClipPlays = CreateLayerClipRecords(scratch->m_ClipPlayCapacity, 8, allocator);
    scratch->m_StartValues = CreateValueArray(values, rarelyRead);
    scratch->m_StopValues = CreateValueArray(values, rarelyRead);
    scratch->m_LeafMask = CreateValueArrayMask(values, rarelyRead);
    scratch->m_LayerMask = CreateValueArrayMask(values, ownSources ? allocator : rarelyRead);
    // A single layer uses the inverse of its own mask instead, so the untouched flags are read on
    // every step only with more layers.
    scratch->m_UntouchedMask = CreateValueArrayMask(values, layers > 1 ? allocator : rarelyRead);
    scratch->m_DeltaMask = CreateValueArrayMask(values, rarelyRead);
    // At least one byte, so the array is not empty for a controller without bools or triggers.
    scratch->m_TriggerConsumed = allocator.Construct<uint8_t>(std::max(1u, BoolCount(controller.m_Values.Get())));
    // A clip's start and stop values, one per curve of the largest clip.
    uint32_t largestClip = 0;
    for (uint32_t i = 0; i < clips.m_ClipCount; ++i)
        if (clips.m_Clips[i].m_Clip != nullptr)
            largestClip = std::max(largestClip, ClipTotalCurveCount(*clips.m_Clips[i].m_Clip));
    scratch->m_DeltaCapacity = largestClip;
    scratch->m_DeltaStart = CreateClipOutput(largestClip, rarelyRead);
    scratch->m_DeltaStop = CreateClipOutput(largestClip, rarelyRead);
    return scratch;
}

// Frees by the counts stored in the scratch, so the controller and the clip set are not needed any
// more.
void DestroyControllerScratch(ControllerScratch* scratch, memory::Allocator& allocator)
{
    if (scratch == nullptr)
        return;
    for (uint32_t i = 0; i < scratch->m_StateMachineCount; ++i)
    {
        DestroyStateMachineScratch(scratch->m_StateMachineScratch[i], allocator);
        DestroyStateMachineOutput(scratch->m_StateMachineOutput[i], allocator);
    }
    allocator.Deallocate(scratch->m_StateMachineScratch);
    allocator.Deallocate(scratch->m_StateMachineOutput);
    allocator.Deallocate(scratch->m_MotionSetWeights);
    DestroyBlendingArrays(scratch->m_Sources, allocator);
    DestroyValueArray(scratch->m_BlendedValues, allocator);
    allocator.Destroy(scratch->m_BlendedMotion);
    allocator.Destroy(scratch->m_BlendedPose);
    DestroyLayerClipRecords(scratch->m_ClipPlays, scratch->m_ClipPlayCapacity, allocator);
    DestroyValueArray(scratch->m_StartValues, allocator);
    DestroyValueArray(scratch->m_StopValues, allocator);
    DestroyValueArrayMask(scratch->m_LeafMask, allocator);
    DestroyValueArrayMask(scratch->m_LayerMask, allocator);
    DestroyValueArrayMask(scratch->m_UntouchedMask, allocator);
    DestroyValueArrayMask(scratch->m_DeltaMask, allocator);
    allocator.Deallocate(scratch->m_TriggerConsumed);
    DestroyClipOutput(scratch->m_DeltaStart, allocator);
    DestroyClipOutput(scratch->m_DeltaStop, allocator);
    allocator.Destroy(scratch);
}

namespace
{
// Hands out, in turn, the bytes of one block (line-aligned) of the owner's,
// and frees to the owner only what lies outside it: the block's records go
// with the block. Without a block it hands out the owner's memory and counts
// what the block would take for the same requests.
class PackedRecords : public memory::Allocator
{
public:
    // Without a block the capacity is not used, and m_Used only counts.
    PackedRecords(memory::Allocator& owner, uint8_t* block, size_t capacity) : m_Owner(owner), m_Block(block), m_Capacity(capacity) {}
    void* Allocate(size_t size, size_t alignment) override
    {
        // Every record has a byte of its own, so none starts at the block's end.
        const size_t start = (m_Used + alignment - 1) / alignment * alignment;
        // With 10 bytes used, a request of size 0 aligned to 8 starts at 16 and ends at 17.
        // Deallocate tells by address what belongs to the block, so a record must not sit just
        // past its last byte.
        const size_t end = start + std::max<size_t>(size, 1);
        if (m_Block == nullptr)
            m_Used = end;
        // A request that does not fit goes to the owner and takes nothing from the block, so a
        // smaller one after it may still fit.
        if (m_Block == nullptr || end > m_Capacity)
            return m_Owner.Allocate(size, alignment);
        m_Used = end;
        return m_Block + start;
    }
    void Deallocate(void* pointer) override
    {
        // A pointer inside the block is left alone, as the block is freed as a whole in
        // DestroyControllerData. Everything else, and everything when there is no block, goes back
        // to the owner.
        const uint8_t* at = static_cast<const uint8_t*>(pointer);
        if (m_Block == nullptr || at < m_Block || at >= m_Block + m_Capacity)
            m_Owner.Deallocate(pointer);
    }
    size_t Used() const { return m_Used; }

private:
    memory::Allocator& m_Owner;
    uint8_t* m_Block;
    size_t m_Capacity;
    size_t m_Used = 0;
};

// The controller's records of a set: those every evaluation reads from
// `allocator`, about in the order it reads them (machines, then layers).
void MakeControllerRecords(ControllerDataSet& set, const ControllerBindings& bindings, memory::Allocator& allocator, memory::Allocator& rarelyRead)
{
    const ControllerConstant& controller = *bindings.m_Controller;
    const AvatarKind kind = KindOf(bindings);
    // The controller memory is made first so that it lies at the very start of the block.
    set.m_Memory = CreateControllerMemory(controller, bindings.m_Avatar, *bindings.m_Clips, bindings.m_Values, kind.rootMotion, allocator, rarelyRead);
    set.m_Scratch =
        CreateControllerScratch(controller, bindings.m_Avatar, *bindings.m_Clips, bindings.m_Values, kind.rootMotion, allocator, rarelyRead);
    set.m_ClipMemories = CreateClipMemories(*bindings.m_Clips, bindings.m_ReducedCurveCounts, allocator, rarelyRead);
    set.m_Output->m_MotionOutput = kind.rootMotion ? allocator.Construct<RootMotionRecord>() : nullptr;
    set.m_Output->m_DynamicValues = CreateValueArray(bindings.m_Values, allocator);
}

// Does not reset the pointers in the set; the caller does that. It must not run twice for the same
// records.
void FreeControllerRecords(ControllerDataSet& set, memory::Allocator& allocator)
{
    DestroyClipMemories(set.m_ClipMemories, allocator);
    DestroyControllerScratch(set.m_Scratch, allocator);
    DestroyValueArray(set.m_Output->m_DynamicValues, allocator);
    allocator.Destroy(set.m_Output->m_MotionOutput);
    DestroyControllerMemory(set.m_Memory, allocator);
}

// What the block takes: the same records made once into scratch memory.
size_t PackedRecordBytes(const ControllerBindings& bindings)
{
    // Runs the real creation with a counting allocator, so the total includes the padding between
    // records. It is right only as long as the real run makes the same requests in the same order.
    memory::ChainedAllocator scratch(16384);
    PackedRecords counter(scratch, nullptr, 0);
    // A bare set is enough for the count; it needs an output only because MakeControllerRecords
    // stores two of its records there.
    ControllerDataSet set;
    AvatarOutput output;
    set.m_Output = &output;
    MakeControllerRecords(set, bindings, counter, scratch);
    FreeControllerRecords(set, scratch);
    return counter.Used();
}
} // namespace

// Adds the controller's half to a set whose avatar half exists. The bindings are kept by address
// and must outlive this data. Each layer gets one goto-state request in the input.
void CreateControllerData(ControllerDataSet& set, const ControllerBindings& bindings, memory::Allocator& allocator)
{
    const ControllerConstant& controller = *bindings.m_Controller;
    set.m_Bindings = &bindings;
    // Read on every evaluation, and so read ahead in many animators' loops:
    // on adjacent lines of their own, not among the other records.
    const size_t bytes = PackedRecordBytes(bindings);
    // The size is stored in 32 bits. If it does not fit or the allocation gives null, the records
    // are allocated one by one from the owner and m_PackedBytes is not set.
    uint8_t* block = bytes <= UINT32_MAX ? static_cast<uint8_t*>(allocator.Allocate(bytes, 64)) : nullptr;
    PackedRecords packed(allocator, block, block != nullptr ? bytes : 0);
    MakeControllerRecords(set, bindings, packed, allocator);
    if (block != nullptr && set.m_Memory != nullptr)
        set.m_Memory->m_PackedBytes = uint32_t(bytes);
    // The avatar's memory and scratch get links to the new records; DestroyControllerData clears
    // them again.
    set.m_AvatarMemory->m_ControllerMemory.Set(set.m_Memory);
    set.m_AvatarScratch->m_ControllerScratch = set.m_Scratch;
    set.m_Input->m_GotoRequests = allocator.Construct<GotoStateRequest>(controller.m_LayerArray.size());
    // Every value starts at its default, in the output and in each layer's
    // last result.
    if (bindings.m_DefaultValues != nullptr)
    {
        ValueArrayCopy(*bindings.m_DefaultValues, *set.m_Output->m_DynamicValues);
        for (uint32_t i = 0; i < set.m_Memory->m_LayerCount; ++i)
        {
            ValueArrayCopy(*bindings.m_DefaultValues, *set.m_Memory->m_BlendingStateArray[i].m_DynamicValuesBlending);
            ValueArrayCopy(*bindings.m_DefaultValues, *set.m_Memory->m_InteruptedTransitionsBlendingStateArray[i].m_DynamicValuesBlending);
        }
    }
}

void DestroyControllerData(ControllerDataSet& set, memory::Allocator& allocator)
{
    // A null memory means the set has no controller half, so a second call does nothing.
    if (set.m_Memory == nullptr)
        return;
    // Nothing is read from the constant: it may be gone already.
    const uint32_t layers = set.m_Memory->m_LayerCount;
    // The controller memory is the block's first record, so its address is the block's. Both this
    // and the size are read out before the memory is freed.
    uint8_t* block = reinterpret_cast<uint8_t*>(set.m_Memory);
    const size_t bytes = set.m_Memory->m_PackedBytes;
    PackedRecords packed(allocator, bytes > 0 ? block : nullptr, bytes);
    // Frees the records outside the block one by one and passes over those inside, which go with
    // the block right after.
    FreeControllerRecords(set, packed);
    if (bytes > 0)
        allocator.Deallocate(block);
    // With all links cleared the set can take another controller through CreateControllerData.
    set.m_AvatarScratch->m_ControllerScratch = nullptr;
    allocator.Destroy(set.m_Input->m_GotoRequests, layers);
    set.m_AvatarMemory->m_ControllerMemory.Set(nullptr);
    set.m_Output->m_DynamicValues = nullptr;
    set.m_Output->m_MotionOutput = nullptr;
    set.m_Input->m_GotoRequests = nullptr;
    set.m_Bindings = nullptr;
    set.m_Memory = nullptr;
    set.m_Scratch = nullptr;
    set.m_ClipMemories = nullptr;
}

// Runs each state machine once on the parameter values and leaves the results in scratch for
// EvaluateLayers. Returns false when there is no controller or when the message sender was lost on
// the way, and the caller then stops the step.
bool EvaluateStateMachines(ControllerDataSet& set)
{
    const ControllerConstant* controller = set.m_Bindings->m_Controller;
    if (controller == nullptr)
        return false;
    ControllerMemory& memory = *set.m_Memory;
    ControllerScratch& scratch = *set.m_Scratch;
    const uint32_t bools = BoolCount(controller->m_Values.Get());
    std::fill_n(scratch.m_TriggerConsumed, bools, uint8_t(0));
    // The feet are stabilised when a current or next state of any machine asks.
    set.m_AvatarScratch->m_IKOnFeet = false;
    for (uint32_t i = 0; i < memory.m_StateMachineCount; ++i)
    {
        const StateMachineConstant& machine = controller->m_StateMachineArray[i];
        StateMachineInput input;
        // Each motion set's weight from the last layer of the machine on it
        // (0 without one), stored only when it changes.
        for (uint32_t k = 0; k < machine.m_MotionSetCount; ++k)
        {
            // Motion set 0 weighs 1 when a layer plays it. Another set weighs as much as its
            // layer, say 0.6, if that layer affects the timing, and 0 if not. The array is shared,
            // so it is filled anew before each machine runs.
            float weight = 0.0f;
            for (uint32_t j = 0; j < controller->m_LayerArray.size(); ++j)
            {
                const LayerConstant& layer = controller->m_LayerArray[j];
                if (layer.m_StateMachineIndex == i && layer.m_StateMachineMotionSetIndex == k)
                    weight = k == 0 ? 1.0f : layer.m_SyncedLayerAffectsTiming ? memory.m_LayerWeights[j] : 0.0f;
            }
            StoreChanged(scratch.m_MotionSetWeights[k], weight);
        }
        // State change requests come from the layer on the machine's motion set 0; layers on the
        // other sets follow and their requests are not read.
        for (uint32_t j = 0; j < controller->m_LayerArray.size(); ++j)
        {
            const LayerConstant& layer = controller->m_LayerArray[j];
            if (layer.m_StateMachineIndex == i && layer.m_StateMachineMotionSetIndex == 0)
                input.m_GotoRequest = &set.m_Input->m_GotoRequests[j];
        }
        input.m_DeltaTime = set.m_Input->m_DeltaTime;
        input.m_Values = memory.m_Values.Get();
        input.m_MotionSetWeights = scratch.m_MotionSetWeights;
        input.m_FirstEval = int32_t(memory.m_FirstEval);
        input.m_Sender = set.m_Input->m_Sender;
        // The same two links every step: stored only when they differ, so
        // the scratch record is not dirtied each frame.
        StateMachineScratch& machineScratch = *scratch.m_StateMachineScratch[i];
        if (const ValueArrayConstant* values = controller->m_Values.Get(); machineScratch.m_Values != values)
            machineScratch.m_Values = values;
        if (machineScratch.m_TriggerConsumed != scratch.m_TriggerConsumed)
            machineScratch.m_TriggerConsumed = scratch.m_TriggerConsumed;
        EvaluateStateMachine(machine, input, *scratch.m_StateMachineOutput[i], *memory.m_StateMachineMemory[i], machineScratch, set.m_Bindings->m_Clips);
        // The machine may have sent messages through the sender. If it is no longer initialized
        // afterwards, the step ends before further machines run or triggers are cleared.
        if (input.m_Sender != nullptr && !input.m_Sender->IsInitialized())
            return false;
        const StateMachineOutput& output = *scratch.m_StateMachineOutput[i];
        set.m_AvatarScratch->m_IKOnFeet = set.m_AvatarScratch->m_IKOnFeet || output.m_Current.m_IKOnFeet || output.m_Next.m_IKOnFeet;
    }
    // Triggers are cleared only after the last machine, so one trigger can start transitions in
    // several machines in the same step.
    for (uint32_t k = 0; k < bools && k < memory.m_Values->m_BoolCount; ++k)
        if (scratch.m_TriggerConsumed[k])
            memory.m_Values->m_BoolValues[k] = 0;
    return true;
}

namespace
{
// Blends a layer's motion over the output's by its weight. Additive layers leave the root alone,
// and so does a weight that is not above 0.
void MergeLayerMotion(ControllerDataSet& set, const LayerConstant& layer, uint32_t index, float weight, bool additive)
{
    // Layer 0 wrote its motion into the output itself.
    if (index == 0 || additive || !(weight > 0.0f))
        return;
    const ControllerBindings& bindings = *set.m_Bindings;
    const AvatarKind kind = KindOf(bindings);
    // Without a table of layers each one may move a generic root; with it, only those with a
    // nonzero entry. A human root goes by the body mask instead.
    const bool generic = kind.generic && (bindings.m_LayerRootMotion == nullptr || bindings.m_LayerRootMotion[index] != 0);
    MergeRootMotionRecord(*set.m_Output->m_MotionOutput, *set.m_Scratch->m_BlendedMotion, generic, kind.human, layer.m_BodyMask, weight,
                          kBlendStartStop);
}

// Keeps two poses in the output. m_HumanPose takes every layer that weighs above 0, while
// m_HumanPoseBase takes layer 0 and those further layers whose body mask includes the root.
void MergeLayerHumanPose(ControllerDataSet& set, const LayerConstant& layer, uint32_t index, uint32_t sources, float weight, bool additive)
{
    AvatarOutput& output = *set.m_Output;
    const HumanPose& pose = *set.m_Scratch->m_BlendedPose;
    if (index == 0)
    {
        // Layer 0 had nothing to blend, so both poses are cleared and hold nothing of the step
        // before.
        if (sources == 0)
        {
            ClearHumanPose(*output.m_HumanPose);
            ClearHumanPose(*output.m_HumanPoseBase);
            return;
        }
        CopyHumanPoseMasked(*output.m_HumanPose, pose, layer.m_BodyMask);
        CopyHumanPoseMasked(*output.m_HumanPoseBase, pose, layer.m_BodyMask);
        return;
    }
    if (!(weight > 0.0f))
        return;
    const Human& human = *set.m_Bindings->m_Avatar->m_Human;
    HumanPoseMask mask = layer.m_BodyMask;
    // Changes one bit in the local copy of the mask, which spans two words: bit 35 is bit 3 of
    // word1. The layer's own mask is not touched.
    auto setBit = [&mask](int bit, bool on) {
        uint32_t& word = bit < 32 ? mask.word0 : mask.word1;
        const uint32_t flag = 1u << (bit % 32);
        word = on ? (word | flag) : (word & ~flag);
    };
    // Hand bits stay on only if the avatar has that hand.
    setBit(kMaskLeftHandBit, mask.Test(kMaskLeftHandBit) && human.m_HasLeftHand);
    setBit(kMaskRightHandBit, mask.Test(kMaskRightHandBit) && human.m_HasRightHand);
    // The base pose becomes null in this list when the root is masked out, and the loop passes
    // over it.
    for (HumanPose* target : {output.m_HumanPose, mask.Test(kHumanMaskRootBit) ? output.m_HumanPoseBase : nullptr})
    {
        if (target == nullptr)
            continue;
        if (additive)
            AddHumanPoseMasked(*target, pose, mask, weight);
        else
            LerpHumanPoseMasked(*target, pose, mask, weight);
    }
}

// The feet pivot: the frame's motion corrected so the planted foot stays,
// and the avatar's new place.
void PivotAndAvatarPosition(ControllerDataSet& set)
{
    // Needs the step's blended pose and a motion record that already has its delta time. It finds
    // how fast each foot moves, shifts the motion to hold the pivot between the feet, and chooses
    // the next pivot.
    AvatarOutput& output = *set.m_Output;
    AvatarMemory& avatarMemory = *set.m_AvatarMemory;
    RootMotionRecord& motion = *output.m_MotionOutput;
    const Human& human = *set.m_Bindings->m_Avatar->m_Human;
    xform d = MotionDeltaX(motion);
    float leftSpeed = 0.0f, rightSpeed = 0.0f;
    if (motion.m_DeltaTime != 0.0f)
    {
        // Takes the foot's goal after this step's motion, expresses it relative to where the foot
        // was before, and divides the distance by the step's time. This is done only for a nonzero
        // time.
        auto footSpeed = [&](int goal, const xform& previous) {
            const float4 now = d.t + QRotate(d.q, output.m_HumanPose->m_GoalArray[goal].m_X.t * d.s);
            const float4 moved = QRotate(QConj(previous.q), now - previous.t) / previous.s;
            return Length3(moved) / motion.m_DeltaTime;
        };
        leftSpeed = footSpeed(0, motion.m_PrevLeftFootX);
        rightSpeed = footSpeed(1, motion.m_PrevRightFootX);
        // On the first evaluation there is no stored pivot to hold on to, so the motion is left as
        // it is.
        if (!avatarMemory.m_FirstEval)
        {
            // The point between the previous feet at the stored weight, 0 being the left foot and
            // 1 the right. Its distance from the stored pivot is how far the planted point slid.
            const float4 between =
                motion.m_PrevLeftFootX.t + (motion.m_PrevRightFootX.t - motion.m_PrevLeftFootX.t) * avatarMemory.m_PivotWeight;
            float4 offset = avatarMemory.m_Pivot - between;
            const float xz = set.m_Input->m_FeetPivotWeight * motion.m_PivotXZWeight;
            // Corrects sideways and forwards only, so height stays with the animation. Either
            // weight at 0 switches the correction off.
            offset = {offset.x * xz, 0.0f, offset.z * xz, 0.0f};
            d.t = d.t + QRotate(d.q, offset * d.s);
            // Writes the corrected step back as a velocity, so that IntegrateAvatarRoot, which
            // reads the record again, makes the same move.
            SetVelocityFromDelta(motion, d.t);
        }
    }
    // The pivot moves towards the slower foot, the one more likely to be on the ground. Speeds of
    // 1 left and 3 right give 0.25 at full weight, nearer the left foot; at weight 0, or with both
    // feet still, it is 0.5.
    const float sum = leftSpeed + rightSpeed;
    float pivot = 0.5f;
    if (sum > 0.0f)
    {
        const float a = std::max(0.0f, leftSpeed / sum);
        pivot = 0.5f + (a > 1.0f ? 0.5f : a - 0.5f) * motion.m_PivotXZWeight;
    }
    avatarMemory.m_PivotWeight = pivot;
    const float4 left = output.m_HumanPose->m_GoalArray[0].m_X.t;
    const float4 right = output.m_HumanPose->m_GoalArray[1].m_X.t;
    // Kept for the next step, which compares it with that step's previous feet.
    avatarMemory.m_Pivot = left + (right - left) * pivot;
    // Human motion is in units of the avatar's scale and is turned into real distances here, after
    // the pivot was worked out in the same units as the goals.
    d.t = d.t * human.m_Scale;
    const xform& avatar = avatarMemory.m_AvatarX;
    // Writes the new place to scratch only. The lasting m_AvatarX moves in IntegrateAvatarRoot, so
    // the step is not added twice.
    xform& moved = set.m_AvatarScratch->m_AvatarX;
    moved.t = avatar.t + QRotate(avatar.q, d.t * avatar.s);
    moved.q = NormalizeQ(QMul(avatar.q, d.q));
    moved.s = avatar.s * d.s;
}
} // namespace

// Evaluates the layers in index order and merges each into the output, then gives untouched slots
// their defaults and copies curve-driven values into the parameters. The state machines must have
// run before, since their outputs name the leaves and weights.
void EvaluateLayers(ControllerDataSet& set)
{
    const ControllerBindings& bindings = *set.m_Bindings;
    ControllerScratch& scratch = *set.m_Scratch;
    ControllerMemory& memory = *set.m_Memory;
    AvatarOutput& output = *set.m_Output;
    const AvatarKind kind = KindOf(bindings);
    const bool rootMotion = kind.rootMotion;
    uint32_t clipPlays = 0;
    // The thread's entry is chosen once for all layers. The mask comes from the same entry as the
    // sources, or both from the set's own scratch.
    ThreadLayout* thread = ThreadLayoutFor(set);
    ValueArrayMask& layerMask = thread != nullptr ? *thread->layerMask : *scratch.m_LayerMask;
    RootMotionRecord* sourceMotion = SourceMotionOnThread(set) ? ThreadMotionRecords() : scratch.m_Sources.m_Motion;
    const ControllerConstant* controller = bindings.m_Controller;
    // Layer 0 writes the motion record when it runs; otherwise it starts over.
    const bool layer0Runs = controller != nullptr && memory.m_StateMachineCount > 0 && controller->m_LayerArray.size() > 0 &&
                            controller->m_LayerArray[0].m_StateMachineIndex < memory.m_StateMachineCount;
    // Layer 0 sets every untouched flag itself when it runs; alone, it
    // leaves them as the inverse of its own mask, read from there.
    if (!layer0Runs)
        ValueArrayMaskFill(*scratch.m_UntouchedMask, 1);
    bool untouchedIsLayerInverse = false;
    if (rootMotion && !layer0Runs)
        ResetRootMotionRecord(*output.m_MotionOutput);
    if (controller != nullptr && memory.m_StateMachineCount > 0)
    {
        for (uint32_t i = 0; i < controller->m_LayerArray.size(); ++i)
        {
            const LayerConstant& layer = controller->m_LayerArray[i];
            // A layer without a valid machine is passed over and leaves the output as it is.
            if (layer.m_StateMachineIndex == kNoIndex || layer.m_StateMachineIndex >= memory.m_StateMachineCount)
                continue;
            const StateMachineMemory& machine = *memory.m_StateMachineMemory[layer.m_StateMachineIndex];
            // Layer 0 counts in full whatever its stored weight. A layer above it at 0.5 with an
            // automatic weight of 0.8 gets 0.4, and one whose motion set the machine lacks gets 0.
            const float w = i == 0 ? 1.0f
                                   : memory.m_LayerWeights[i] * (layer.m_StateMachineMotionSetIndex < machine.m_MotionSetCount
                                                                      ? machine.m_MotionSetAutoWeightArray[layer.m_StateMachineMotionSetIndex]
                                                                      : 0.0f);
            const bool additive = layer.m_LayerBlendingMode == 1;
            bool copiedDirectly = false;
            const uint32_t n = EvaluateLayer(set, i, copiedDirectly, clipPlays, thread, layerMask, sourceMotion);
            // Applied after the layer is evaluated and before it is merged, so masked values stay
            // out of the output while the layer's own last result keeps them.
            if (bindings.m_LayerSkeletonMasks != nullptr && bindings.m_LayerSkeletonMasks[i] != nullptr)
                ValueArrayMaskAnd(layerMask, *bindings.m_LayerSkeletonMasks[i]);
            // A lone layer's mask stays unchanged until the end of the call, so its inverse can be
            // used directly and no second mask is written.
            if ((copiedDirectly || i == 0) && controller->m_LayerArray.size() == 1)
                untouchedIsLayerInverse = true;
            else if (copiedDirectly || i == 0)
            {
                // Layer 0's result already sits in the output.
                ValueArrayMaskCopy(*scratch.m_UntouchedMask, layerMask);
                ValueArrayMaskInvert(*scratch.m_UntouchedMask);
            }
            else
                ValueArrayBlendLayer(*bindings.m_DefaultValues, *scratch.m_BlendedValues, layerMask, additive, *output.m_DynamicValues,
                                     *scratch.m_UntouchedMask, w);
            if (rootMotion)
                MergeLayerMotion(set, layer, i, w, additive);
            if (kind.human)
                MergeLayerHumanPose(set, layer, i, n, w, additive);
        }
    }
    StoreChanged(scratch.m_ClipPlayCount, clipPlays);
    // Slots no layer wrote take their defaults.
    ValueArray& values = *output.m_DynamicValues;
    const ValueArray& defaults = *bindings.m_DefaultValues;
    // Both ways fill the slots that no layer drove; the inverse form reads the mask of the only
    // layer.
    if (untouchedIsLayerInverse)
        ValueArrayInverseMaskedCopy(defaults, values, layerMask);
    else
        ValueArrayMaskedCopy(defaults, values, *scratch.m_UntouchedMask);
    // A parameter tied to an animated value takes the blended result. The state machines of this
    // step have already run, so their conditions see the new value in the next one.
    if (bindings.m_ParameterToValue != nullptr && controller != nullptr && !controller->m_Values.IsNull())
    {
        const ValueArrayConstant& parameters = *controller->m_Values;
        for (uint32_t p = 0; p < parameters.m_Count; ++p)
        {
            const int32_t v = bindings.m_ParameterToValue[p];
            if (v < 0 || uint32_t(v) >= bindings.m_Values->m_Count)
                continue;
            const ValueConstant& from = bindings.m_Values->m_ValueArray[uint32_t(v)];
            const ValueConstant& to = parameters.m_ValueArray[p];
            // Triggers live with the bools.
            const uint32_t kind = to.m_Type == kTriggerType ? uint32_t(kBoolType) : to.m_Type;
            // A parameter and a value of different kinds are not tied, because an index of one
            // kind means nothing in the arrays of the other.
            if ((from.m_Type == kTriggerType ? uint32_t(kBoolType) : from.m_Type) != kind)
                continue;
            ValueArray& parameterValues = *memory.m_Values;
            switch (kind)
            {
                case kFloatType: parameterValues.m_FloatValues[to.m_Index] = values.m_FloatValues[from.m_Index]; break;
                case kInt32Type: parameterValues.m_IntValues[to.m_Index] = values.m_IntValues[from.m_Index]; break;
                case kBoolType: parameterValues.m_BoolValues[to.m_Index] = values.m_BoolValues[from.m_Index]; break;
                case kPositionType: parameterValues.m_PositionValues[to.m_Index] = values.m_PositionValues[from.m_Index]; break;
                case kQuaternionType: parameterValues.m_QuaternionValues[to.m_Index] = values.m_QuaternionValues[from.m_Index]; break;
                case kScaleType: parameterValues.m_ScaleValues[to.m_Index] = values.m_ScaleValues[from.m_Index]; break;
                default: break;
            }
        }
    }
    // The leaves turned their motion into velocities over their own time
    // already, so the record's velocities stay as blended whichever
    // blending switch the animator has: dividing them by the frame time
    // again would move the root by a velocity per frame.
    if (rootMotion)
        output.m_MotionOutput->m_DeltaTime = set.m_Input->m_DeltaTime;
    // Comes after the delta time is stored, which the foot speeds divide by.
    if (kind.human)
        PivotAndAvatarPosition(set);
}

// Runs a whole step. When the first pass fails the rest is left out, including
// FinishControllerStep, so m_FirstEval does not move on.
void EvaluateController(ControllerDataSet& set, float deltaTime)
{
    if (!EvaluateControllerFirstPass(set, deltaTime))
        return;
    if (KindOf(*set.m_Bindings).human)
    {
        EvaluateHumanPosePass(set);
        SolveHumanPoseIK(set, true);
        WriteHumanSkeletonPose(set);
        FinishHumanPasses(set);
    }
    FinishControllerStep(set);
}

// The avatar stays on its first evaluation through steps of no time; the first step with a nonzero
// time ends it, and pivoting starts with the next.
void FinishHumanPasses(ControllerDataSet& set)
{
    set.m_AvatarMemory->m_FirstEval = set.m_AvatarMemory->m_FirstEval && set.m_Input->m_DeltaTime == 0.0f;
}

// m_FirstEval goes from 0 to 1 at the first step of nonzero time and to 2 when that step finishes.
// Steps of no time before it leave the count at 0.
void BeginControllerStep(ControllerDataSet& set, float deltaTime)
{
    StoreChanged(set.m_Input->m_DeltaTime, deltaTime);
    if (deltaTime != 0.0f && set.m_Memory->m_FirstEval == 0)
        set.m_Memory->m_FirstEval = 1;
}

void FinishControllerStep(ControllerDataSet& set)
{
    // Past its first step: steps of no time that follow enter no state again.
    if (set.m_Memory->m_FirstEval == 1)
        set.m_Memory->m_FirstEval = 2;
}

// With stateMachinesDone the caller has already begun the step and run the machines, and deltaTime
// is not used; the input still holds the time of that step. False means that nothing was blended.
bool EvaluateControllerFirstPass(ControllerDataSet& set, float deltaTime, bool stateMachinesDone)
{
    if (!stateMachinesDone)
    {
        BeginControllerStep(set, deltaTime);
        if (!EvaluateStateMachines(set))
            return false;
    }
    EvaluateLayers(set);
    if (KindOf(*set.m_Bindings).rootMotion)
        IntegrateAvatarRoot(set);
    return true;
}

// Moves the avatar's lasting place by the step's motion and copies it to scratch. With a human
// scale of 1.2 and an avatar scale of 1, a motion of 0.5 moves it by 0.6.
void IntegrateAvatarRoot(ControllerDataSet& set)
{
    const AvatarConstant* avatarConstant = set.m_Bindings->m_Avatar;
    xform d = MotionDeltaX(*set.m_Output->m_MotionOutput);
    if (avatarConstant != nullptr && avatarConstant->IsHuman())
        d.t = d.t * avatarConstant->m_Human->m_Scale;
    xform& avatar = set.m_AvatarMemory->m_AvatarX;
    // The position is moved first, as it needs the rotation and scale from before the step.
    avatar.t = avatar.t + QRotate(avatar.q, d.t * avatar.s);
    avatar.q = NormalizeQ(QMul(avatar.q, d.q));
    avatar.s = avatar.s * d.s;
    set.m_AvatarScratch->m_AvatarX = avatar;
}

// Builds the human skeleton from the blended poses and clears the IK weights for this step. The
// avatar root must have been integrated already, since the pose is built at its new place.
void EvaluateHumanPosePass(ControllerDataSet& set)
{
    const AvatarConstant* avatar = set.m_Bindings->m_Avatar;
    if (avatar == nullptr || !avatar->IsHuman())
        return;
    const Human& human = *avatar->m_Human;
    AvatarScratch& scratch = *set.m_AvatarScratch;
    AvatarOutput& output = *set.m_Output;
    // With one layer both output poses are copies of the same pose, so the second is left out.
    const HumanPose* second = set.m_Bindings->m_Controller->m_LayerArray.size() >= 2 ? output.m_HumanPose : nullptr;
    const xform& avatarX = set.m_AvatarMemory->m_AvatarX;
    BuildHumanSkeletonPose(human, *output.m_HumanPoseBase, second, avatarX, *scratch.m_WorkingPose, *scratch.m_HumanLocal,
                           *scratch.m_HumanGlobal);
    // Starts with no goal active, so that only weights set after this point pull on the limbs.
    for (HumanGoal& goal : output.m_HumanPose->m_GoalArray)
        goal.m_WeightT = goal.m_WeightR = goal.m_HintWeightT = 0.0f;
    output.m_HumanPose->m_LookAtWeight = {0, 0, 0, 0};
    if (scratch.m_IKOnFeet)
    {
        // Runs after the weights are cleared, so what it writes into the goals is still there for
        // SolveHumanPoseIK.
        StabilizeFoot(0, human, avatarX, *output.m_HumanPose);
        StabilizeFoot(1, human, avatarX, *output.m_HumanPose);
    }
}

// Applies the pose's goals and look-at to the skeleton and then uses them up. The first call of a
// step passes firstRetarget to place the hints; a later call without it keeps the hints as they
// were set.
void SolveHumanPoseIK(ControllerDataSet& set, bool firstRetarget)
{
    const AvatarConstant* avatar = set.m_Bindings->m_Avatar;
    if (avatar == nullptr || !avatar->IsHuman())
        return;
    const Human& human = *avatar->m_Human;
    AvatarScratch& scratch = *set.m_AvatarScratch;
    HumanPose& pose = *set.m_Output->m_HumanPose;
    // One weight above 0 is enough to need the solver; with none, the step to global space and the
    // solve are left out.
    bool needed = pose.m_LookAtWeight.x > 0.0f || pose.m_LookAtWeight.y > 0.0f || pose.m_LookAtWeight.z > 0.0f || pose.m_LookAtWeight.w > 0.0f;
    for (const HumanGoal& goal : pose.m_GoalArray)
        needed = needed || goal.m_WeightT > 0.0f || goal.m_WeightR > 0.0f || goal.m_HintWeightT > 0.0f;
    if (scratch.m_HumanLocal->m_Count > 0)
        scratch.m_HumanLocal->m_X[0] = pose.m_RootX;
    if (needed)
    {
        SkeletonPoseLocalToGlobal(*human.m_Skeleton, *scratch.m_HumanLocal, *scratch.m_HumanGlobal);
        SolveHumanIK(human, pose, *scratch.m_HumanLocal, *scratch.m_HumanGlobal, *scratch.m_HumanScratch);
    }
    // The feet are stored whether or not IK ran.
    set.m_AvatarMemory->m_LeftFootX = pose.m_GoalArray[0].m_X;
    set.m_AvatarMemory->m_RightFootX = pose.m_GoalArray[1].m_X;
    if (firstRetarget)
    {
        // The hints start where the knees and elbows are, so that an IK pass
        // that sets a goal alone keeps each limb's bend plane.
        SkeletonPoseLocalToGlobal(*human.m_Skeleton, *scratch.m_HumanLocal, *scratch.m_HumanGlobal);
        for (int g = 0; g < kGoalCount; ++g)
            pose.m_GoalArray[g].m_HintT = GoalMiddlePosition(human, *scratch.m_HumanGlobal, g);
    }
    // A goal counts for one solve only, and the next IK pass has to set its weights again.
    for (HumanGoal& goal : pose.m_GoalArray)
        goal.m_WeightT = goal.m_WeightR = goal.m_HintWeightT = 0.0f;
    pose.m_LookAtWeight = {0, 0, 0, 0};
}

// Maps the solved human skeleton onto the avatar's own. It does nothing without a skeleton pose in
// the output or without a map from human to avatar nodes.
void WriteHumanSkeletonPose(ControllerDataSet& set)
{
    const AvatarConstant* avatar = set.m_Bindings->m_Avatar;
    AvatarOutput& output = *set.m_Output;
    if (avatar == nullptr || !avatar->IsHuman() || output.m_SkeletonPose == nullptr || avatar->m_HumanSkeletonIndexCount == 0)
        return;
    const Human& human = *avatar->m_Human;
    AvatarScratch& scratch = *set.m_AvatarScratch;
    // The twists are spread on a copy, so m_HumanLocal stays as the IK pass left it for another
    // solve.
    SkeletonPose& twisted = *scratch.m_HumanScratch;
    CopySkeletonPose(*scratch.m_HumanLocal, twisted);
    // m_HumanGlobal serves as working room from here on, and the global pose in it is lost.
    SkeletonPose& relative = *scratch.m_HumanGlobal;
    DistributeLimbTwists(human, twisted, relative);
    SkeletonPose& out = *output.m_SkeletonPose;
    // Nodes without a human counterpart keep the avatar's stored pose; the mapped ones are
    // overwritten at the end.
    if (!avatar->m_AvatarSkeletonPose.IsNull())
        CopySkeletonPose(*avatar->m_AvatarSkeletonPose, out);
    if (out.m_Count > 0)
        out.m_X[0] = set.m_AvatarMemory->m_AvatarX;
    // h is the avatar node that human node 0 maps to. When it is negative, the pose stays at the
    // stored one with the root in place.
    const int32_t h = avatar->m_HumanSkeletonIndexArray[0];
    if (h < 0 || twisted.m_Count < 2)
        return;
    // The human root placed under the avatar node it maps to.
    const Skeleton& avatarSkeleton = *avatar->m_AvatarSkeleton;
    const Skeleton& humanSkeleton = *human.m_Skeleton;
    SkeletonPoseLocalToGlobalChain(avatarSkeleton, out, out, h, 0);
    SkeletonPoseLocalToGlobalChain(humanSkeleton, twisted, twisted, 1, 1);
    // Exchanged while both chains are in global space, so that node 1 comes back to local space
    // relative to avatar node h and keeps its global place.
    twisted.m_X[0] = out.m_X[uint32_t(h)];
    SkeletonPoseGlobalToLocalChain(avatarSkeleton, out, out, h, 0);
    SkeletonPoseGlobalToLocalChain(humanSkeleton, twisted, twisted, 1, 1);
    // Node 0 now takes h's local transform, so the scatter writes h back unchanged.
    twisted.m_X[0] = out.m_X[uint32_t(h)];
    // The count is held to the nodes the human pose has, even if the index map is longer.
    ScatterSkeletonPose(twisted, out, std::min(avatar->m_HumanSkeletonIndexCount, twisted.m_Count), avatar->m_HumanSkeletonIndexArray.Get());
}
} // namespace kinemo
