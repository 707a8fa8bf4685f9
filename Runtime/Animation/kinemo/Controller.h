/*
 * Defines the plain records an animator controller is made of. ControllerConstant is the root: a
 * layer picks a state machine by index, a machine holds its states, any-state transitions and
 * selector states, and a state holds its transitions and blend trees, whose nodes carry clip IDs.
 * Child records hang off BlobArray members, filled through Allocate from an allocator that the
 * caller supplies. The member defaults make a fresh record neutral, with empty arrays and no clip
 * or state machine chosen.
 */
#pragma once

#include <cstdint>

#include "Runtime/Animation/kinemo/ValueArray.h"

// The compiled form of an animator controller, read only during
// evaluation: layers, state machines, states, transitions, conditions and
// blend trees, linked by self-relative offsets.
namespace kinemo
{
// A counted array whose elements lie elsewhere in the blob. As the link is relative to its own
// address, moving a record's raw bytes without its elements breaks it. There is no destructor: the
// elements belong to the allocator's owner.
template <class T> struct BlobArray
{
    uint32_t m_Count = 0;
    OffsetPtr<T> m_Data;

    uint32_t size() const { return m_Count; }
    // Not bounds checked: index must be below m_Count. A const array still gives writable
    // elements.
    T& operator[](uint32_t index) const { return m_Data.Get()[index]; }
    T* begin() const { return m_Data.Get(); }
    T* end() const { return m_Data.Get() + m_Count; }
    // count default elements from the allocator (none for 0).
    T* Allocate(uint32_t count, memory::Allocator& allocator)
    {
        // Replaces the count and link without releasing elements from an earlier call.
        m_Count = count;
        m_Data.Set(allocator.Construct<T>(count));
        return m_Data.Get();
    }
};

// These numbers are what m_ConditionMode stores, so renumbering changes the meaning of built data.
// 5 is unassigned, and the field's default of 0 is none of the modes.
enum ConditionMode
{
    kConditionIf = 1,
    kConditionIfNot = 2,
    kConditionGreater = 3,
    kConditionLess = 4,
    kConditionEquals = 6,
    kConditionNotEqual = 7,
};

struct ConditionConstant
{
    uint32_t m_ConditionMode = 0;
    uint32_t m_EventID = 0;
    float m_EventThreshold = 0.0f;
    float m_ExitTime = 0.0f;
};

enum InterruptionSource
{
    kInterruptNone = 0,
    kInterruptSource = 1,
    kInterruptDestination = 2,
    kInterruptSourceThenDestination = 3,
    kInterruptDestinationThenSource = 4,
};

// A destination of 30000 or more names a selector state.
const uint32_t kSelectorStateEncoding = 30000;
// Marks an unset index, since 0 is a valid one; the default of m_ClipID and m_StateMachineIndex.
const uint32_t kNoIndex = 0xFFFFFFFFu;

struct TransitionConstant
{
    BlobArray<ConditionConstant> m_ConditionConstantArray;
    uint32_t m_DestinationState = 0;
    float m_TransitionDuration = 0.0f;
    float m_TransitionOffset = 0.0f;
    float m_ExitTime = 0.0f;
    bool m_HasExitTime = false;
    bool m_HasFixedDuration = false;
    uint32_t m_InterruptionSource = kInterruptNone;
    bool m_OrderedInterruption = false;
    bool m_CanTransitionToSelf = false;
};

// Unlike TransitionConstant it has no duration, offset or exit time, just conditions and a
// destination.
struct SelectorTransitionConstant
{
    uint32_t m_Destination = 0;
    BlobArray<ConditionConstant> m_ConditionConstantArray;
};

struct SelectorStateConstant
{
    BlobArray<SelectorTransitionConstant> m_TransitionConstantArray;
    uint32_t m_FullPathID = 0;
    bool m_IsEntry = false;
};

enum BlendType
{
    kBlend1D = 0,
    kBlend2DAngle = 1,
    kBlend2DPolarBand = 2,
    kBlend2DCartesianBand = 3,
    kBlendDirect = 4,
};

struct float2
{
    float x = 0.0f;
    float y = 0.0f;
};

// Wrapped in a struct so that each child can have a neighbor list of its own length.
struct MotionNeighborList
{
    BlobArray<uint32_t> m_NeighborArray;
};

struct Blend1dDataConstant
{
    BlobArray<float> m_ChildThresholdArray;
};

// The pair arrays are indexed by i + j x n for children i and j of n.
struct Blend2dDataConstant
{
    BlobArray<float2> m_ChildPositionArray;
    BlobArray<float> m_ChildMagnitudeArray;
    // For 3 children a full pair array has 9 entries, and the pair i = 1, j = 2 is at 1 + 2 x 3 =
    // 7.
    BlobArray<float2> m_ChildPairVectorArray;
    BlobArray<float> m_ChildPairAvgMagInvArray;
    BlobArray<MotionNeighborList> m_ChildNeighborListArray;
};

struct BlendDirectDataConstant
{
    BlobArray<uint32_t> m_ChildBlendEventIDArray;
    bool m_NormalizedBlendValues = false;
};

// Has room for the data of every blend type side by side, with m_BlendType telling which applies;
// blocks left unfilled stay empty arrays.
struct BlendTreeNodeConstant
{
    uint32_t m_BlendType = kBlend1D;
    uint32_t m_BlendEventID = 0;
    uint32_t m_BlendEventYID = 0;
    BlobArray<uint32_t> m_ChildIndices;
    Blend1dDataConstant m_Blend1dData;
    Blend2dDataConstant m_Blend2dData;
    BlendDirectDataConstant m_BlendDirectData;
    uint32_t m_ClipID = kNoIndex;
    float m_Duration = 0.0f;
    float m_CycleOffset = 0.0f;
    bool m_Mirror = false;
};

struct BlendTreeConstant
{
    BlobArray<BlendTreeNodeConstant> m_NodeArray;
};

struct LeafInfoConstant
{
    BlobArray<uint32_t> m_IDArray;
    uint32_t m_IndexOffset = 0;
};

struct StateConstant
{
    BlobArray<TransitionConstant> m_TransitionConstantArray;
    BlobArray<int32_t> m_BlendTreeConstantIndexArray;
    BlobArray<LeafInfoConstant> m_LeafInfoArray;
    BlobArray<BlendTreeConstant> m_BlendTreeConstantArray;
    uint32_t m_NameID = 0;
    uint32_t m_PathID = 0;
    uint32_t m_FullPathID = 0;
    uint32_t m_TagID = 0;
    uint32_t m_SpeedParamID = 0;
    uint32_t m_MirrorParamID = 0;
    uint32_t m_CycleOffsetParamID = 0;
    float m_Speed = 1.0f;
    float m_CycleOffset = 0.0f;
    bool m_IKOnFeet = false;
    bool m_WriteDefaultValues = true;
    bool m_Loop = false;
    bool m_Mirror = false;
};

struct StateMachineConstant
{
    BlobArray<StateConstant> m_StateConstantArray;
    BlobArray<TransitionConstant> m_AnyStateTransitionConstantArray;
    BlobArray<SelectorStateConstant> m_SelectorStateConstantArray;
    uint32_t m_DefaultState = 0;
    uint32_t m_MotionSetCount = 1;
};

// Bit 0 the root, bits 53 and 54 the foot goals; the rest bones and fingers.
struct HumanPoseMask
{
    uint32_t word0 = 0xFFFFFFFFu;
    uint32_t word1 = 0xFFFFFFFFu;
    // Bits 32 to 63 live in word1, so bit 53 is its bit 21. The bit must be within 0 to 63, as a
    // shift outside the word's width is undefined.
    bool Test(int bit) const { return ((bit < 32 ? word0 >> bit : word1 >> (bit - 32)) & 1u) != 0; }
};

// One transform of a layer's skeleton mask: its path hash and weight.
struct SkeletonMaskElement
{
    uint32_t m_PathHash = 0;
    float m_Weight = 0.0f;
};

struct LayerConstant
{
    uint32_t m_StateMachineIndex = kNoIndex;
    uint32_t m_StateMachineMotionSetIndex = 0;
    HumanPoseMask m_BodyMask;
    // Empty: the layer drives every transform.
    BlobArray<SkeletonMaskElement> m_SkeletonMask;
    float m_DefaultWeight = 0.0f;
    bool m_SyncedLayerAffectsTiming = false;
    bool m_IKPass = false;
    uint32_t m_LayerBlendingMode = 0; // 0 override, 1 additive
};

// m_Values maps a value's ID to its type and index, and m_DefaultValues holds the data at those
// indices, so both must come from the same layout.
struct ControllerConstant
{
    BlobArray<LayerConstant> m_LayerArray;
    BlobArray<StateMachineConstant> m_StateMachineArray;
    OffsetPtr<ValueArrayConstant> m_Values;
    OffsetPtr<ValueArray> m_DefaultValues;
};
} // namespace kinemo
