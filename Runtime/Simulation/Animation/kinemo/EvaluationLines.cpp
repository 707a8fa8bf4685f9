/*
 * Keeps, for each animator, a bitmap of the cache lines its evaluation reads, and reads those
 * lines ahead while another animator is being evaluated. After an evaluation, a key built from the
 * clips played and the transitions tells whether the bitmap still holds; if not, the set's records
 * are walked again and each covered line inside a window around the data set record gets a bit.
 * Before a later evaluation the window is worked out again from the same set's address and each
 * set bit becomes one read. Marking and reading must therefore agree on the window start and the
 * line size. The bitmap only affects timing: a line left out or noted in excess changes no
 * evaluated value.
 */
#include <algorithm>
#include <cstddef>
#include <cstring>

#include "Runtime/Simulation/Animation/kinemo/Evaluation.h"

namespace kinemo
{
namespace
{
// Addresses are divided by this to get line numbers, and multiplied by it again when the lines are
// read, so both directions have to use the same constant.
constexpr uintptr_t kLineBytes = 64;
// One bit per line: 8 words of 64 bits make 512 lines, or 32 KiB. With 128 of them before the set
// record's line, 384 lines (24 KiB) are left from that line onwards.
constexpr uint32_t kWindowLines = EvaluationLines::kWords * 64;

uintptr_t WindowStart(const ControllerDataSet& set)
{
    const uintptr_t line = reinterpret_cast<uintptr_t>(&set) / kLineBytes;
    return line > EvaluationLines::kLinesBefore ? line - EvaluationLines::kLinesBefore : 0;
}

// Marks the lines a record covers in the window.
class LineMarks
{
public:
    // The window start is taken once, from the address of the set itself, so the reference must be
    // to the animator's own record and not to a copy of it.
    explicit LineMarks(const ControllerDataSet& set) : m_Start(WindowStart(set)) {}

    void AddBytes(const void* record, size_t bytes)
    {
        // Null and empty records end here, which lets callers pass optional pointers unchecked. It
        // also keeps the `bytes - 1` below from wrapping.
        if (record == nullptr || bytes == 0)
            return;
        const uintptr_t first = reinterpret_cast<uintptr_t>(record) / kLineBytes;
        const uintptr_t last = (reinterpret_cast<uintptr_t>(record) + bytes - 1) / kLineBytes;
        // Starting at the later of the two lines clips a record that begins before the window and
        // keeps `line - m_Start` from going negative. A record wholly before the window has `last`
        // below the start, so the loop does not run.
        for (uintptr_t line = std::max(first, m_Start); line <= last && line - m_Start < kWindowLines; ++line)
            m_Bits[(line - m_Start) / 64] |= uint64_t(1) << ((line - m_Start) % 64);
    }
    // Marks only the array's own bytes. For an array of pointers that is the pointer slots; what
    // they point at has to be added separately.
    template <class T> void Add(const T* records, size_t count = 1) { AddBytes(records, sizeof(T) * count); }

    // Chosen over the template for a single value array, to follow its links to the per-type
    // arrays.
    void Add(const ValueArray* values)
    {
        if (values == nullptr)
            return;
        // The explicit count selects the template, which marks the record alone; without it this
        // overload would call itself.
        Add(values, 1);
        Add(values->m_BoolValues.Get(), values->m_BoolCount);
        Add(values->m_IntValues.Get(), values->m_IntCount);
        Add(values->m_FloatValues.Get(), values->m_FloatCount);
        Add(values->m_PositionValues.Get(), values->m_PositionCount);
        Add(values->m_QuaternionValues.Get(), values->m_QuaternionCount);
        Add(values->m_ScaleValues.Get(), values->m_ScaleCount);
    }
    void Add(const ValueArrayMask* mask)
    {
        if (mask == nullptr)
            return;
        Add(mask, 1);
        Add(mask->m_IntValues.Get(), mask->m_IntCount);
        Add(mask->m_FloatValues.Get(), mask->m_FloatCount);
        Add(mask->m_PositionValues.Get(), mask->m_PositionCount);
        Add(mask->m_QuaternionValues.Get(), mask->m_QuaternionCount);
        Add(mask->m_ScaleValues.Get(), mask->m_ScaleCount);
    }
    // A generic frame reads a motion record's time, velocities, current
    // motion and weights, a human one all of it.
    void AddMotion(const RootMotionRecord* record, bool human)
    {
        if (record == nullptr || human)
        {
            Add(record);
            return;
        }
        // The two ranges rest on the field order of RootMotionRecord: everything up to and
        // including `m_MotionX`, then `m_GravityWeight` through `m_PivotXZWeight`. Moving a field
        // across these bounds changes which lines are noted.
        AddBytes(record, offsetof(RootMotionRecord, m_MotionX) + sizeof(xform));
        const size_t weights = offsetof(RootMotionRecord, m_GravityWeight);
        AddBytes(&record->m_GravityWeight, offsetof(RootMotionRecord, m_PivotXZWeight) + sizeof(float) - weights);
    }

    const uint64_t* Bits() const { return m_Bits; }

private:
    uintptr_t m_Start;
    uint64_t m_Bits[EvaluationLines::kWords] = {};
};

// The multiplication after the xor makes the result depend on order, so the same values mixed in
// another sequence generally give another key. Overflow wraps, as unsigned arithmetic does.
uint32_t Mix(uint32_t key, uint32_t value)
{
    return (key ^ value) * 16777619u;
}

// What decides the lines an evaluation reads beyond its fixed records: the
// clips each layer played and the machines' transitions.
uint32_t PlayedKey(const ControllerDataSet& set)
{
    const ControllerScratch& scratch = *set.m_Scratch;
    uint32_t key = Mix(2166136261u, scratch.m_ClipPlayCount);
    // The capacity bounds the reads even if the count is larger, while the full count has already
    // gone into the key. Clip weights and times stay out of it, since they change from frame to
    // frame without moving any record.
    for (uint32_t i = 0; i < scratch.m_ClipPlayCount && i < scratch.m_ClipPlayCapacity; ++i)
        key = Mix(Mix(key, uint32_t(scratch.m_ClipPlays[i].m_ClipID)), uint32_t(scratch.m_ClipPlays[i].m_LayerIndex));
    const ControllerMemory& memory = *set.m_Memory;
    for (uint32_t i = 0; i < memory.m_StateMachineCount; ++i)
    {
        const StateMachineMemory& machine = *memory.m_StateMachineMemory[i];
        // Two bits per machine: 0 for none, 1 for a transition, 2 for an interrupted one, 3 for
        // both flags.
        key = Mix(key, (machine.m_InTransition ? 1u : 0u) | (machine.m_InInterruptedTransition ? 2u : 0u));
    }
    // Keeps the key from ever being 0, which stands for lines never noted. The cost is that two
    // hashes differing only in the lowest bit count as equal.
    return key | 1u;
}

void MarkStateMachine(LineMarks& marks, const StateMachineScratch* scratch, const StateMachineOutput* output, const ClipMemorySet* clips)
{
    if (scratch != nullptr)
    {
        marks.Add(scratch);
        marks.Add(scratch->m_BlendTreeInputs, scratch->m_MotionSetCount);
        marks.Add(scratch->m_BlendTreeOutputs, scratch->m_MotionSetCount);
        marks.Add(scratch->m_BlendTreeScratch, scratch->m_MotionSetCount);
        for (uint32_t k = 0; k < scratch->m_MotionSetCount; ++k)
        {
            if (const BlendTreeOutput* tree = scratch->m_BlendTreeOutputs[k])
            {
                marks.Add(tree);
                // The whole capacity is marked, so the lines do not depend on how many leaves are
                // in use.
                marks.Add(tree->m_Leaves, tree->m_Capacity);
            }
            // A small tree's weights are on the stack.
            const BlendTreeScratch* tree = scratch->m_BlendTreeScratch[k];
            if (tree != nullptr && tree->m_Capacity > kBlendTreeStackNodes)
            {
                marks.Add(tree);
                marks.Add(tree->m_NodeWeights, tree->m_Capacity);
                marks.Add(tree->m_ChildWeights, tree->m_Capacity);
                marks.Add(tree->m_CropIndices, tree->m_Capacity);
                marks.Add(tree->m_BlendVectors, tree->m_Capacity);
            }
        }
    }
    if (output == nullptr)
        return;
    marks.Add(output);
    for (const StateOutput* part : {&output->m_Current, &output->m_Next})
    {
        marks.Add(part->m_LeafLists, output->m_MotionSetCount);
        for (uint32_t k = 0; k < output->m_MotionSetCount && part->m_LeafLists != nullptr; ++k)
        {
            const LeafList& leaves = part->m_LeafLists[k];
            marks.Add(leaves.m_ClipIndex, leaves.m_Count);
            marks.Add(leaves.m_Weight, leaves.m_Count);
            marks.Add(leaves.m_Speed, leaves.m_Count);
            marks.Add(leaves.m_Mirror, leaves.m_Count);
            marks.Add(leaves.m_CycleOffset, leaves.m_Count);
            // The clips a leaf plays keep their segment caches here.
            for (uint32_t j = 0; j < leaves.m_Count && clips != nullptr; ++j)
            {
                const uint32_t clip = leaves.m_ClipIndex[j];
                // A clip index outside the memory set gives null and is skipped, like a clip
                // without a memory.
                const ClipMemory* memory = clip < clips->m_Count ? clips->m_Memories[clip] : nullptr;
                if (memory == nullptr)
                    continue;
                marks.Add(memory);
                marks.Add(memory->m_Segments, memory->m_StreamedCount);
            }
        }
    }
}

void MarkBlendingState(LineMarks& marks, const BlendingState& state, bool human)
{
    marks.Add(state.m_DynamicValuesBlending.Get());
    if (!state.m_EveryFlagSet)
        marks.Add(state.m_DynamicValuesBlendingMask.Get());
    marks.AddMotion(state.m_MotionBlending.Get(), human);
    marks.Add(state.m_HumanPoseBlending.Get());
}

// Needs the set's output, controller memory and scratch to be there, as it dereferences them
// unchecked; NoteEvaluationLines tests them first.
void MarkLines(LineMarks& marks, const ControllerDataSet& set)
{
    marks.Add(&set);
    const bool human = set.m_Output->m_HumanPose != nullptr;
    marks.Add(set.m_Input);
    // A generic step reads the avatar's place and flags, a human one its
    // feet as well.
    const AvatarMemory* avatar = set.m_AvatarMemory;
    if (human)
        marks.Add(avatar);
    else if (avatar != nullptr)
    {
        marks.Add(&avatar->m_AvatarX);
        // Skips the two foot placements. The place takes bytes 16 to 63 and the pivot with the
        // flags bytes 160 to 191, so in a record that starts on a line boundary the middle one of
        // its three lines is left out.
        marks.AddBytes(&avatar->m_Pivot, sizeof(AvatarMemory) - offsetof(AvatarMemory, m_Pivot));
    }
    marks.Add(set.m_AvatarScratch);
    marks.Add(set.m_Output);
    marks.Add(set.m_Output->m_DynamicValues);
    marks.AddMotion(set.m_Output->m_MotionOutput, human);
    marks.Add(set.m_Output->m_HumanPoseBase);
    marks.Add(set.m_Output->m_HumanPose);

    const ControllerMemory& memory = *set.m_Memory;
    const uint32_t layers = memory.m_LayerCount;
    marks.Add(&memory);
    marks.Add(memory.m_Values.Get());
    marks.Add(memory.m_LayerWeights.Get(), layers);
    marks.Add(memory.m_BlendingStateArray.Get(), layers);
    marks.Add(memory.m_InteruptedTransitionsBlendingStateArray.Get(), layers);
    bool interrupted = false;
    marks.Add(memory.m_StateMachineMemory.Get(), memory.m_StateMachineCount);
    for (uint32_t i = 0; i < memory.m_StateMachineCount; ++i)
    {
        const StateMachineMemory& machine = *memory.m_StateMachineMemory[i];
        marks.Add(&machine);
        marks.Add(machine.m_MotionSetAutoWeightArray.Get(), machine.m_MotionSetCount);
        // One flag for all machines: a single interrupted one has the interrupted states' values
        // marked for every layer below.
        interrupted = interrupted || machine.m_InInterruptedTransition;
    }
    for (uint32_t i = 0; i < layers; ++i)
    {
        MarkBlendingState(marks, memory.m_BlendingStateArray[i], human);
        if (interrupted)
            MarkBlendingState(marks, memory.m_InteruptedTransitionsBlendingStateArray[i], human);
    }

    const ClipMemorySet* clips = set.m_ClipMemories;
    marks.Add(clips);
    if (clips != nullptr)
        marks.Add(clips->m_Memories, clips->m_Count);

    const ControllerScratch& scratch = *set.m_Scratch;
    marks.Add(&scratch);
    marks.Add(scratch.m_StateMachineScratch, scratch.m_StateMachineCount);
    marks.Add(scratch.m_StateMachineOutput, scratch.m_StateMachineCount);
    for (uint32_t i = 0; i < scratch.m_StateMachineCount; ++i)
        MarkStateMachine(marks, scratch.m_StateMachineScratch[i], scratch.m_StateMachineOutput[i], clips);
    marks.Add(scratch.m_MotionSetWeights);
    const bool ownValues = !LayerValuesOnThread(scratch);
    if (ownValues)
        marks.Add(scratch.m_LayerMask);
    // One layer's untouched values are the inverse of its own mask.
    if (layers > 1)
        marks.Add(scratch.m_UntouchedMask);
    marks.Add(scratch.m_ClipPlays, scratch.m_ClipPlayCount);
    // The sources the clips played filled (a held pose, rare, is left
    // out); layer 0's first values go straight to the output.
    const BlendingArrays& sources = scratch.m_Sources;
    // Slots are taken from the front, one per clip played: 3 clips over 5 slots mark slots 0 to 2.
    const uint32_t used = std::min(sources.m_Count, scratch.m_ClipPlayCount);
    const bool ownMotion = !SourceMotionOnThread(set);
    if (ownValues)
        marks.Add(sources.m_Values, used);
    marks.Add(sources.m_Weights, used);
    for (uint32_t n = 0; n < used; ++n)
    {
        if (ownValues && (n > 0 || layers > 1))
            marks.Add(sources.m_Values[n]);
        if (ownMotion && sources.m_Motion != nullptr)
            marks.AddMotion(&sources.m_Motion[n], human);
        if (sources.m_Poses != nullptr)
            marks.Add(&sources.m_Poses[n]);
    }
    if (layers > 1)
    {
        marks.Add(scratch.m_BlendedValues);
        marks.AddMotion(scratch.m_BlendedMotion, human);
        marks.Add(scratch.m_BlendedPose);
    }
}
} // namespace

void NoteEvaluationLines(const ControllerDataSet& set, EvaluationLines& lines)
{
    if (set.m_Memory == nullptr || set.m_Scratch == nullptr || set.m_Output == nullptr)
        return;
    const uint32_t key = PlayedKey(set);
    // The usual frame ends here, having paid only for the key. The memory is compared too, since a
    // set bound again may play the same clips from other records.
    if (key == lines.m_Key && lines.m_Memory == set.m_Memory)
        return;
    lines.m_Key = key;
    lines.m_Memory = set.m_Memory;
    LineMarks marks(set);
    MarkLines(marks, set);
    // An equal bitmap is not written again, so its cache lines are not dirtied for nothing.
    if (std::memcmp(lines.m_Bits, marks.Bits(), sizeof(lines.m_Bits)) != 0)
        std::memcpy(lines.m_Bits, marks.Bits(), sizeof(lines.m_Bits));
}

// Each read is of a line's first byte, which may lie just before the record
// the line was noted for (in the same page): outside what the address
// sanitizer lets a read touch, harmless here.
__attribute__((no_sanitize("address"))) void TouchEvaluationLines(const ControllerDataSet& set, const EvaluationLines& lines)
{
    if (lines.m_Memory == nullptr || lines.m_Memory != set.m_Memory)
        return;
    // Plain reads, not prefetch hints: on the machines measured the hints
    // changed nothing while reads, independent of each other and of the
    // evaluation beside them, overlap their misses.
    const volatile uint8_t* start = reinterpret_cast<const volatile uint8_t*>(WindowStart(set) * kLineBytes);
    for (uint32_t w = 0; w < EvaluationLines::kWords; ++w)
        for (uint64_t bits = lines.m_Bits[w]; bits != 0; bits &= bits - 1)
            (void)start[(size_t(w) * 64 + size_t(__builtin_ctzll(bits))) * kLineBytes];
}

void EvaluateControllers(ControllerDataSet* const* sets, EvaluationLines* lines, uint32_t count, float deltaTime, uint32_t distance)
{
    // With a distance of 2, turn 0 prefetches the record of set 3, reads the lines of set 2 and
    // evaluates set 0; turn 1 then reads the lines of set 3. The first `distance` sets get no
    // reads ahead, and a distance of 0 turns both steps off.
    for (uint32_t i = 0; i < count; ++i)
    {
        // The reads ahead start from the set record (whether its lines are
        // still its own): it is asked for one turn earlier, so that the next
        // turn's reads do not wait on it. A hint is enough for one line.
        if (distance > 0 && i + distance + 1 < count)
            __builtin_prefetch(sets[i + distance + 1]);
        if (distance > 0 && i + distance < count)
            TouchEvaluationLines(*sets[i + distance], lines[i + distance]);
        EvaluateController(*sets[i], deltaTime);
        // Has to follow the evaluation, because the key and the marks come from the clip plays and
        // transitions it left in the scratch and memory.
        NoteEvaluationLines(*sets[i], lines[i]);
    }
}
} // namespace kinemo
