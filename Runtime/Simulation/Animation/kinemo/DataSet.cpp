/*
 * Makes and frees the set of clips a controller plays, binds each clip's curves to the animated
 * value slots and creates the memories the clips are sampled with. A set starts with bare clip
 * records; a clip has to be in its record before BuildClipBinding matches its curves by ID and
 * type ID. CreateClipMemories reads the same records and their used curve counts, so it comes
 * after both are filled in. Layer masks are built here as well, one flag per animated value.
 */
#include "Runtime/Simulation/Animation/kinemo/DataSet.h"

#include <algorithm>

#include "Runtime/Simulation/Animation/kinemo/BlendTree.h"

namespace kinemo
{
ClipEvaluationSet* AllocateClipEvaluationSet(memory::Allocator& allocator)
{
    return allocator.Construct<ClipEvaluationSet>();
}

ClipEvaluationSet* CreateClipEvaluationSet(const ControllerConstant* controller, uint32_t clipCount, memory::Allocator& allocator)
{
    ClipEvaluationSet* set = AllocateClipEvaluationSet(allocator);
    uint32_t largest = 0;
    // Without a controller the set has no layers and no values, and the blended clip count falls
    // back to 2.
    if (controller != nullptr)
    {
        set->m_LayerCount = controller->m_LayerArray.size();
        for (const StateMachineConstant& machine : controller->m_StateMachineArray)
            for (const StateConstant& state : machine.m_StateConstantArray)
                for (const BlendTreeConstant& tree : state.m_BlendTreeConstantArray)
                    largest = std::max(largest, GetMaxBlendedLeafCount(tree));
    }
    // A largest tree of 7 leaves gives 14, room for two such states during a transition; a
    // controller without blend trees gives 2.
    set->m_MaxBlendedClipCount = largest == 0 ? 2 : 2 * largest;
    set->m_ClipCount = clipCount;
    set->m_Clips = allocator.Construct<ClipRecord>(clipCount);
    set->m_ValueCount = controller != nullptr && !controller->m_Values.IsNull() ? controller->m_Values->m_Count : 0;
    set->m_ValueToAnimatedValue = allocator.Construct<int32_t>(set->m_ValueCount);
    // -1 marks a parameter that no animated value drives; 0 would name the first animated value.
    std::fill_n(set->m_ValueToAnimatedValue, set->m_ValueCount, -1);
    set->m_LayerMasks = allocator.Construct<ValueArrayMask*>(set->m_LayerCount);
    return set;
}

void DestroyClipEvaluationSet(ClipEvaluationSet* set, memory::Allocator& allocator)
{
    if (set == nullptr)
        return;
    // The bindings hang off the clip records and go first, then the records themselves. The clip
    // constants the records point to are not freed.
    for (uint32_t i = 0; i < set->m_ClipCount; ++i)
        DestroyClipBinding(set->m_Clips[i], allocator);
    allocator.Destroy(set->m_Clips, set->m_ClipCount);
    allocator.Deallocate(set->m_ValueToAnimatedValue);
    for (uint32_t i = 0; i < set->m_LayerCount && set->m_LayerMasks != nullptr; ++i)
        DestroyValueArrayMask(set->m_LayerMasks[i], allocator);
    allocator.Deallocate(set->m_LayerMasks);
    allocator.Destroy(set);
}

float GetClipLength(const ClipEvaluationSet* set, uint32_t index)
{
    if (set == nullptr || index >= set->m_ClipCount || set->m_Clips[index].m_Clip == nullptr)
        return 0.0f;
    const ClipMuscleConstant& clip = *set->m_Clips[index].m_Clip;
    return clip.m_StopTime - clip.m_StartTime;
}

namespace
{
// Returns a table from slot to curve number, which the caller owns, or null when the animated
// values have no slot of this type. -1 marks a slot the clip does not drive; a clip without a
// binding gives a table of -1 only.
int16_t* BindKind(const ValueArrayConstant& animated, const ClipMuscleConstant* clip, uint32_t type, memory::Allocator& allocator)
{
    const ValueArrayConstant* clipBinding = clip != nullptr && !clip->m_Clip.IsNull() ? clip->m_Clip->m_Binding.Get() : nullptr;
    // Transform channels span several curves and are tested for completeness from their first
    // component. Floats and integers get -1 here and skip that test.
    const int builtin = type == kPositionType ? kBuiltinPositionX : type == kQuaternionType ? kBuiltinQuaternionX : type == kScaleType ? kBuiltinScaleX : -1;
    const uint32_t width = type == kQuaternionType ? 4 : 3;
    uint32_t slots = 0;
    // The table is indexed by slot, so its size is the highest slot plus one and not the number of
    // values: slots 0 and 4 give 5 entries, of which 1 to 3 stay at -1.
    for (uint32_t i = 0; i < animated.m_Count; ++i)
        if (animated.m_ValueArray[i].m_Type == type)
            slots = std::max(slots, animated.m_ValueArray[i].m_Index + 1);
    if (slots == 0)
        return nullptr;
    int16_t* bindings = static_cast<int16_t*>(allocator.Allocate(sizeof(int16_t) * slots, alignof(int16_t)));
    std::fill_n(bindings, slots, int16_t(-1));
    if (clipBinding == nullptr)
        return bindings;
    for (uint32_t i = 0; i < animated.m_Count; ++i)
    {
        const ValueConstant& value = animated.m_ValueArray[i];
        if (value.m_Type != type)
            continue;
        // A clip's curves are numbered in its binding's order; only those
        // it samples bind.
        const uint32_t held = std::min(clipBinding->m_Count, ClipTotalCurveCount(*clip));
        // Curve numbers are stored in 16 signed bits with the negative side kept for unbound
        // slots, so curves from 0x7FFF on are not looked at.
        for (uint32_t c = 0; c < held && c < 0x7FFF; ++c)
        {
            const ValueConstant& curve = clipBinding->m_ValueArray[c];
            if (curve.m_ID == value.m_ID && curve.m_TypeID == value.m_TypeID)
            {
                // A transform channel binds only when the clip holds it whole.
                if (builtin < 0 || ClipChannelCurveCount(*clip, c, builtin, width) == width)
                    bindings[value.m_Index] = int16_t(c);
                // The first curve with both IDs decides, even when its channel is incomplete and
                // the slot stays unbound.
                break;
            }
        }
    }
    return bindings;
}
} // namespace

bool LayerDrivesRootMotion(const LayerConstant& layer, uint32_t rootMotionBoneID)
{
    if (layer.m_SkeletonMask.size() == 0)
        return true;
    for (uint32_t i = 0; i < layer.m_SkeletonMask.size(); ++i)
        if (layer.m_SkeletonMask[i].m_PathHash == rootMotionBoneID)
            return layer.m_SkeletonMask[i].m_Weight > 0.0f;
    return false;
}

// Starts with each flag at 1 and only clears those the skeleton mask does not let through. The
// caller owns the result.
ValueArrayMask* CreateLayerSkeletonMask(const LayerConstant& layer, const ValueArrayConstant& animatedValues, memory::Allocator& allocator)
{
    ValueArrayMask* mask = CreateValueArrayMask(&animatedValues, allocator);
    ValueArrayMaskFill(*mask, 1);
    if (layer.m_SkeletonMask.size() == 0)
        return mask;
    // Floats and the root's own values (ID 0) pass every mask; any other
    // value only by an entry of its ID with a weight above 0.
    for (uint32_t i = 0; i < animatedValues.m_Count; ++i)
    {
        // Floats, bools and triggers end at null here and keep the flag they were filled with.
        const ValueConstant& value = animatedValues.m_ValueArray[i];
        OffsetPtr<uint8_t>* part = value.m_Type == kPositionType     ? &mask->m_PositionValues
                                   : value.m_Type == kQuaternionType ? &mask->m_QuaternionValues
                                   : value.m_Type == kScaleType      ? &mask->m_ScaleValues
                                   : value.m_Type == kInt32Type      ? &mask->m_IntValues
                                                                     : nullptr;
        if (part == nullptr || value.m_ID == 0)
            continue;
        bool driven = false;
        for (const SkeletonMaskElement& element : layer.m_SkeletonMask)
            if (element.m_PathHash == value.m_ID)
            {
                // The first entry with this ID decides; a later duplicate is not read.
                driven = element.m_Weight > 0.0f;
                break;
            }
        (*part)[value.m_Index] = driven ? 1 : 0;
    }
    return mask;
}

// The clip must already be in the record; with a null clip the slots all stay unbound and the
// motion constants take their defaults. New tables replace the old pointers without freeing them,
// so a record bound before goes through DestroyClipBinding first. The object-reference table and
// the used curve count are left alone.
void BuildClipBinding(ClipRecord& record, const ValueArrayConstant& animatedValues, memory::Allocator& allocator)
{
    record.m_Binding.m_PositionBindings = BindKind(animatedValues, record.m_Clip, kPositionType, allocator);
    record.m_Binding.m_QuaternionBindings = BindKind(animatedValues, record.m_Clip, kQuaternionType, allocator);
    record.m_Binding.m_ScaleBindings = BindKind(animatedValues, record.m_Clip, kScaleType, allocator);
    record.m_Binding.m_FloatBindings = BindKind(animatedValues, record.m_Clip, kFloatType, allocator);
    record.m_Binding.m_IntBindings = BindKind(animatedValues, record.m_Clip, kInt32Type, allocator);
    // Sized like the float table in BindKind, so that the run search stays inside it.
    uint32_t floatSlots = 0;
    for (uint32_t i = 0; i < animatedValues.m_Count; ++i)
        if (animatedValues.m_ValueArray[i].m_Type == kFloatType)
            floatSlots = std::max(floatSlots, animatedValues.m_ValueArray[i].m_Index + 1);
    FindClipBindingRuns(record.m_Binding, floatSlots);
    record.m_Motion = record.m_Clip != nullptr ? ComputeClipMotionConstants(*record.m_Clip) : ClipMotionConstants();
}

// Slots {5, 6, 7} give run 5. {5, 7, 8} and {5, -1, 7} give -1, because a single gap or unbound
// slot rules out one block copy.
void FindClipBindingRuns(ClipBinding& binding, uint32_t floatSlots)
{
    binding.m_FloatRun = -1;
    const int16_t* slots = binding.m_FloatBindings;
    if (slots == nullptr || floatSlots == 0 || slots[0] < 0)
        return;
    for (uint32_t s = 1; s < floatSlots; ++s)
        if (int32_t(slots[s]) != int32_t(slots[0]) + int32_t(s))
            return;
    binding.m_FloatRun = slots[0];
}

// Frees the slot tables and resets the binding. The object-reference table is only forgotten, not
// freed, and the clip stays in the record.
void DestroyClipBinding(ClipRecord& record, memory::Allocator& allocator)
{
    allocator.Deallocate(record.m_Binding.m_PositionBindings);
    allocator.Deallocate(record.m_Binding.m_QuaternionBindings);
    allocator.Deallocate(record.m_Binding.m_ScaleBindings);
    allocator.Deallocate(record.m_Binding.m_FloatBindings);
    allocator.Deallocate(record.m_Binding.m_IntBindings);
    record.m_Binding = ClipBinding();
    record.m_Motion = ClipMotionConstants();
}

ClipMemorySet* CreateClipMemories(const ClipEvaluationSet& set, bool useReducedCurveCounts, memory::Allocator& allocator, memory::Allocator& rarelyRead)
{
    ClipMemorySet* memories = allocator.Construct<ClipMemorySet>();
    memories->m_Count = set.m_ClipCount;
    memories->m_Memories = allocator.Construct<ClipMemory*>(set.m_ClipCount);
    uint32_t largest = 0;
    // A record without clip data gets no memory, and EvaluateStateClips passes over such a leaf.
    for (uint32_t i = 0; i < set.m_ClipCount; ++i)
    {
        const ClipMuscleConstant* clip = set.m_Clips[i].m_Clip;
        if (clip == nullptr || clip->m_Clip.IsNull())
            continue;
        const uint32_t total = ClipTotalCurveCount(*clip);
        // Streamed and dense curves are sampled whole; only constants drop.
        const uint32_t sampled = clip->m_Clip->m_StreamedClip.curveCount + clip->m_Clip->m_DenseClip.m_CurveCount;
        // With 100 curves of which 50 are streamed or dense, a used count of 70 samples 70 and a
        // used count of 40 still samples 50. A used count above 100 is cut to 100.
        const uint32_t count = useReducedCurveCounts ? std::max(std::min(set.m_Clips[i].m_UsedCurveCount, total), sampled) : total;
        memories->m_Memories[i] = CreateClipMemory(*clip->m_Clip, count, allocator);
        // Takes the full count and not the reduced one, so the shared buffer fits any clip of the
        // set.
        largest = std::max(largest, total);
    }
    memories->m_OutputCount = largest;
    memories->m_Output = CreateClipOutput(largest, rarelyRead);
    return memories;
}

void DestroyClipMemories(ClipMemorySet* memories, memory::Allocator& allocator)
{
    if (memories == nullptr)
        return;
    for (uint32_t i = 0; i < memories->m_Count; ++i)
        DestroyClipMemory(memories->m_Memories[i], allocator);
    allocator.Deallocate(memories->m_Memories);
    DestroyClipOutput(memories->m_Output, allocator);
    allocator.Destroy(memories);
}
} // namespace kinemo
