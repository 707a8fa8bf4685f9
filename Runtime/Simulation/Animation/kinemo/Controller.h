/*
 * Lays out an animator controller as plain records in allocator memory and streams them through
 * templated Transfer methods. From ControllerConstant downwards, a layer picks a state machine by
 * index, the machine holds states and transitions, and a state holds its blend trees plus, per
 * motion set, the index of the tree to use. BlobArray joins these levels: Allocate makes the
 * elements and TransferBlobArray streams them, in place or through a table of links as the element
 * type decides. Reading and writing share the Transfer templates, so the order of calls in them is
 * the order of the fields in the stream.
 */
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <type_traits>

#include "Runtime/Simulation/Animation/kinemo/ValueArray.h"

// The compiled form of an animator controller, read only during
// evaluation: layers, state machines, states, transitions, conditions and
// blend trees, linked by self-relative offsets.
namespace kinemo
{
// Declared ahead because the list below has to name these types before any of them is defined.
struct LayerConstant;
struct StateMachineConstant;
struct StateConstant;
struct TransitionConstant;
struct SelectorStateConstant;
struct SelectorTransitionConstant;
struct ConditionConstant;
struct BlendTreeConstant;
struct BlendTreeNodeConstant;

// The records every array of which holds a link per element, each to a
// record of its own; other arrays hold their elements in place.
template <class T, class... Linked> constexpr bool kIsOneOf = (std::is_same_v<T, Linked> || ...);
// Chooses the layout of BlobArray<T>. std::is_same_v needs no more than a declaration, so the
// answer is the same before and after T is defined. BlobArray<float> gets the array in place,
// BlobArray<StateConstant> the array of links. Adding a type to this list or taking one out
// changes the memory layout of every record that holds an array of it.
template <class T>
constexpr bool kLinkedBlobElement = kIsOneOf<T, LayerConstant, StateMachineConstant, StateConstant, TransitionConstant, SelectorStateConstant,
                                             SelectorTransitionConstant, ConditionConstant, BlendTreeConstant, BlendTreeNodeConstant>;

// The in-place form: a count and one link to count consecutive elements. The link is an offset
// from its own address, so copying the bytes of this struct elsewhere without its elements leaves
// the copy pointing at the wrong place; records are filled where they stand instead.
template <class T, bool Linked = kLinkedBlobElement<T>> struct BlobArray
{
    uint32_t m_Count = 0;
    OffsetPtr<T> m_Data;

    uint32_t size() const { return m_Count; }
    // No range check: index must be below m_Count, and an empty array has no element to refer to.
    T& operator[](uint32_t index) const { return m_Data.Get()[index]; }
    T* begin() const { return m_Data.Get(); }
    T* end() const { return m_Data.Get() + m_Count; }
    // count default elements from the allocator (none for 0).
    T* Allocate(uint32_t count, memory::Allocator& allocator)
    {
        // Count and link are replaced together, so size() matches the new block. A second call
        // drops the link to the earlier block without freeing it; that memory stays with the
        // allocator.
        m_Count = count;
        m_Data.Set(allocator.Construct<T>(count));
        return m_Data.Get();
    }
};

// The count and a link to count links. Readers see the elements, as in an
// array by value; the links cost one step more per element.
template <class T> struct BlobArray<T, true>
{
    uint32_t m_Count = 0;
    OffsetPtr<OffsetPtr<T>> m_Data;

    // Walks the link table and follows a link on each dereference. It relies on the links alone,
    // not on the elements lying side by side, though Allocate does place them so. The end iterator
    // stands one past the last link and must not be dereferenced.
    class iterator
    {
    public:
        explicit iterator(OffsetPtr<T>* link) : m_Link(link) {}
        T& operator*() const { return *m_Link->Get(); }
        T* operator->() const { return m_Link->Get(); }
        iterator& operator++()
        {
            ++m_Link;
            return *this;
        }
        iterator operator++(int)
        {
            iterator before = *this;
            ++m_Link;
            return before;
        }
        // Compares positions in the table, not elements: two iterators are equal when they stand
        // on the same link.
        bool operator==(const iterator& other) const { return m_Link == other.m_Link; }
        bool operator!=(const iterator& other) const { return m_Link != other.m_Link; }

    private:
        OffsetPtr<T>* m_Link;
    };

    uint32_t size() const { return m_Count; }
    // Two steps: the table link gives the array of links, and link number index gives the element.
    // As with the in-place form, index has to be below m_Count.
    T& operator[](uint32_t index) const { return *m_Data.Get()[index].Get(); }
    iterator begin() const { return iterator(m_Data.Get()); }
    iterator end() const { return iterator(m_Data.Get() + m_Count); }
    // count default elements from the allocator in one block, each linked;
    // the first of them (none for 0).
    T* Allocate(uint32_t count, memory::Allocator& allocator)
    {
        m_Count = count;
        OffsetPtr<T>* links = allocator.Construct<OffsetPtr<T>>(count);
        T* elements = allocator.Construct<T>(count);
        // Each link is set at its final place in the table, since its offset counts from its own
        // address. With count 3, links[2] ends up pointing at elements + 2. The caller can then
        // fill the elements through the plain pointer returned, as one ordinary array.
        for (uint32_t i = 0; i < count; ++i)
            links[i].Set(elements + i);
        m_Data.Set(links);
        return elements;
    }
};

// An array of links seen as a container of its elements by the transfers,
// which stream each element where its link stands.
template <class T> struct BlobLinkArrayRef
{
    typedef T value_type;
    BlobArray<T, true>& array;

    size_t size() const { return array.size(); }
    typename BlobArray<T, true>::iterator begin() const { return array.begin(); }
    typename BlobArray<T, true>::iterator end() const { return array.end(); }
    // The cast loses nothing for a valid index, because the count it must stay below is itself 32
    // bits wide.
    T& operator[](size_t index) const { return array[uint32_t(index)]; }
    // Read again or not, fresh storage: a blob read never frees.
    void resize(size_t n) { array.Allocate(uint32_t(n), *GetBlobTransferAllocator()); }
};

// The in-place case hands the data link and the count on separately, to the overload that takes a
// link with its count. StateConstant calls that overload directly for its two arrays that share
// one count.
template <class TransferFunction, class T> void TransferBlobArray(TransferFunction& transfer, BlobArray<T, false>& array, const char* name)
{
    TransferBlobArray(transfer, array.m_Data, array.m_Count, name);
}

// The linked case streams elements, not links: the wrapper goes to the transfer as a container,
// and the SerializeTraits specialization at the end of the header turns that into an array
// transfer. The links themselves are rebuilt by resize on a read.
template <class TransferFunction, class T> void TransferBlobArray(TransferFunction& transfer, BlobArray<T, true>& array, const char* name)
{
    BlobLinkArrayRef<T> ref{array};
    transfer.Transfer(ref, name);
}

// These numbers are stored in the data through m_ConditionMode, so a mode keeps its value once
// used. That field is a plain uint32_t and can hold numbers with no name here, such as 0 or 5;
// code that switches on it has to allow for them.
enum ConditionMode
{
    kConditionIf = 1,
    kConditionIfNot = 2,
    kConditionGreater = 3,
    kConditionLess = 4,
    kConditionEquals = 6,
    kConditionNotEqual = 7,
};

// One test on a parameter. The builder copies the described parameter into m_EventID and the value
// to compare with into m_EventThreshold.
struct ConditionConstant
{
    uint32_t m_ConditionMode = kConditionIf;
    uint32_t m_EventID = 0;
    float m_EventThreshold = 0.0f;
    float m_ExitTime = 0.0f;
    static const char* GetTypeString() { return "ConditionConstant"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_ConditionMode);
        TRANSFER(m_EventID);
        TRANSFER(m_EventThreshold);
        TRANSFER(m_ExitTime);
    }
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
// The mark for "none" in index and ID fields. A node whose m_ClipID has this value plays no clip,
// and the builder uses that to tell leaves from the other nodes.
const uint32_t kNoIndex = 0xFFFFFFFFu;

// A way out of a state, or out of any state when it stands in the machine's own array. The builder
// leaves m_FullPathID, m_ID and m_UserID at 0.
struct TransitionConstant
{
    BlobArray<ConditionConstant> m_ConditionConstantArray;
    // Either a state or, from kSelectorStateEncoding upwards, a selector state. The builder copies
    // it as given, so a description must already carry the encoded number.
    uint32_t m_DestinationState = 0;
    uint32_t m_FullPathID = 0;
    uint32_t m_ID = 0;
    uint32_t m_UserID = 0;
    float m_TransitionDuration = 0.0f;
    float m_TransitionOffset = 0.0f;
    float m_ExitTime = 0.9f;
    bool m_HasExitTime = false;
    bool m_HasFixedDuration = false;
    uint32_t m_InterruptionSource = kInterruptNone;
    bool m_OrderedInterruption = true;
    bool m_CanTransitionToSelf = false;
    static const char* GetTypeString() { return "TransitionConstant"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TransferBlobArray(transfer, m_ConditionConstantArray, "m_ConditionConstantArray");
        TRANSFER(m_DestinationState);
        TRANSFER(m_FullPathID);
        TRANSFER(m_ID);
        TRANSFER(m_UserID);
        TRANSFER(m_TransitionDuration);
        TRANSFER(m_TransitionOffset);
        TRANSFER(m_ExitTime);
        TRANSFER(m_HasExitTime);
        TRANSFER(m_HasFixedDuration);
        // Pads the stream after the two bools so that the next field starts aligned. Writer and
        // reader run this same template, so a bool added before this call is covered on both
        // sides, while one added after it is not.
        transfer.Align();
        // Streams the enum as a signed int although the member is unsigned. The cast reinterprets
        // the same 32 bits, so the value in memory is unchanged; what differs is the type the
        // transfer sees.
        transfer.Transfer(reinterpret_cast<int32_t&>(m_InterruptionSource), "m_InterruptionSource");
        TRANSFER(m_OrderedInterruption);
        TRANSFER(m_CanTransitionToSelf);
        transfer.Align();
    }
};

// Carries no timing: a selector transition is a destination with its conditions.
struct SelectorTransitionConstant
{
    uint32_t m_Destination = 0;
    BlobArray<ConditionConstant> m_ConditionConstantArray;
    static const char* GetTypeString() { return "SelectorTransitionConstant"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_Destination);
        TransferBlobArray(transfer, m_ConditionConstantArray, "m_ConditionConstantArray");
    }
};

// A branching point between states: transitions lead into it by an encoded destination and its own
// transitions lead on.
struct SelectorStateConstant
{
    BlobArray<SelectorTransitionConstant> m_TransitionConstantArray;
    uint32_t m_FullPathID = 0;
    bool m_IsEntry = false;
    static const char* GetTypeString() { return "SelectorStateConstant"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TransferBlobArray(transfer, m_TransitionConstantArray, "m_TransitionConstantArray");
        TRANSFER(m_FullPathID);
        TRANSFER(m_IsEntry);
        transfer.Align();
    }
};

enum BlendType
{
    kBlend1D = 0,
    kBlend2DAngle = 1,
    kBlend2DPolarBand = 2,
    kBlend2DCartesianBand = 3,
    kBlendDirect = 4,
};

// Streams under the type name Vector2f, which differs from the name of the struct, with x before
// y.
struct float2
{
    float x = 0.0f;
    float y = 0.0f;
    static const char* GetTypeString() { return "Vector2f"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TRANSFER(x);
        TRANSFER(y);
    }
};

// Not one of the linked types, so an array of these holds them side by side, and each has its own
// link to a list of indices that may differ in length.
struct MotionNeighborList
{
    BlobArray<uint32_t> m_NeighborArray;
    static const char* GetTypeString() { return "MotionNeighborList"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TransferBlobArray(transfer, m_NeighborArray, "m_NeighborArray");
    }
};

struct Blend1dDataConstant
{
    BlobArray<float> m_ChildThresholdArray;
    static const char* GetTypeString() { return "Blend1dDataConstant"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TransferBlobArray(transfer, m_ChildThresholdArray, "m_ChildThresholdArray");
    }
};

// The pair arrays are indexed by i + j x n for children i and j of n.
struct Blend2dDataConstant
{
    BlobArray<float2> m_ChildPositionArray;
    BlobArray<float> m_ChildMagnitudeArray;
    BlobArray<float2> m_ChildPairVectorArray;
    BlobArray<float> m_ChildPairAvgMagInvArray;
    BlobArray<MotionNeighborList> m_ChildNeighborListArray;
    static const char* GetTypeString() { return "Blend2dDataConstant"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TransferBlobArray(transfer, m_ChildPositionArray, "m_ChildPositionArray");
        TransferBlobArray(transfer, m_ChildMagnitudeArray, "m_ChildMagnitudeArray");
        TransferBlobArray(transfer, m_ChildPairVectorArray, "m_ChildPairVectorArray");
        TransferBlobArray(transfer, m_ChildPairAvgMagInvArray, "m_ChildPairAvgMagInvArray");
        TransferBlobArray(transfer, m_ChildNeighborListArray, "m_ChildNeighborListArray");
    }
};

struct BlendDirectDataConstant
{
    BlobArray<uint32_t> m_ChildBlendEventIDArray;
    bool m_NormalizedBlendValues = false;
    static const char* GetTypeString() { return "BlendDirectDataConstant"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TransferBlobArray(transfer, m_ChildBlendEventIDArray, "m_ChildBlendEventIDArray");
        TRANSFER(m_NormalizedBlendValues);
        transfer.Align();
    }
};

// Lets readers go without null checks. The empty record is one static per type, shared by every
// missing link and returned as const, so it outlives the caller and cannot be filled by way of
// this function.
template <class T> const T& LinkedOrEmpty(const OffsetPtr<T>& link)
{
    static const T empty{};
    return link.IsNull() ? empty : *link;
}

// One node of a blend tree. m_BlendType says which of the three data records applies, yet the node
// keeps a link for each kind, so its layout is the same for all kinds.
struct BlendTreeNodeConstant
{
    uint32_t m_BlendType = kBlend1D;
    uint32_t m_BlendEventID = kNoIndex;
    uint32_t m_BlendEventYID = kNoIndex;
    BlobArray<uint32_t> m_ChildIndices;
    OffsetPtr<Blend1dDataConstant> m_Blend1dData;
    OffsetPtr<Blend2dDataConstant> m_Blend2dData;
    OffsetPtr<BlendDirectDataConstant> m_BlendDirectData;
    uint32_t m_ClipID = kNoIndex;
    float m_Duration = 0.0f;
    float m_CycleOffset = 0.0f;
    bool m_Mirror = false;
    // The blend data of each kind; a node read or built has all three, an
    // empty record stands in for one that is missing.
    const Blend1dDataConstant& Blend1dData() const { return LinkedOrEmpty(m_Blend1dData); }
    const Blend2dDataConstant& Blend2dData() const { return LinkedOrEmpty(m_Blend2dData); }
    const BlendDirectDataConstant& BlendDirectData() const { return LinkedOrEmpty(m_BlendDirectData); }
    // Makes the missing ones, as a read does.
    void AllocateBlendData(memory::Allocator& allocator)
    {
        // A record that is already there is kept with its contents, so calling this twice does no
        // harm. Code that writes through the links directly, as the builder does, must call this
        // first: the accessors above give const records, and the raw links of a new node are null.
        if (m_Blend1dData.IsNull())
            m_Blend1dData.Set(allocator.Construct<Blend1dDataConstant>());
        if (m_Blend2dData.IsNull())
            m_Blend2dData.Set(allocator.Construct<Blend2dDataConstant>());
        if (m_BlendDirectData.IsNull())
            m_BlendDirectData.Set(allocator.Construct<BlendDirectDataConstant>());
    }
    static const char* GetTypeString() { return "BlendTreeNodeConstant"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // Declared before the fields so that the version test at the end has a number to compare
        // with. Raise it when stored fields change their place or meaning, and add a branch for
        // the older data.
        transfer.SetVersion(2);
        TRANSFER(m_BlendType);
        TRANSFER(m_BlendEventID);
        TRANSFER(m_BlendEventYID);
        TransferBlobArray(transfer, m_ChildIndices, "m_ChildIndices");
        TransferOffsetPtr(transfer, m_Blend1dData, "m_Blend1dData");
        TransferOffsetPtr(transfer, m_Blend2dData, "m_Blend2dData");
        TransferOffsetPtr(transfer, m_BlendDirectData, "m_BlendDirectData");
        TRANSFER(m_ClipID);
        TRANSFER(m_Duration);
        TRANSFER(m_CycleOffset);
        TRANSFER(m_Mirror);
        transfer.Align();
        // Version 1 kept the thresholds in the node itself.
        if constexpr (TransferFunction::IsSafeBinaryRead())
        {
            // Runs after the three links have been transferred, so the old thresholds go into the
            // 1D record the node will keep. EnsureBlobRecord supplies the record to write to, as
            // old data need not have brought one.
            if (transfer.IsOldVersion(1))
                TransferBlobArray(transfer, EnsureBlobRecord(m_Blend1dData)->m_ChildThresholdArray, "m_ChildThresholdArray");
        }
    }
};

struct BlendTreeConstant
{
    BlobArray<BlendTreeNodeConstant> m_NodeArray;
    static const char* GetTypeString() { return "BlendTreeConstant"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TransferBlobArray(transfer, m_NodeArray, "m_NodeArray");
    }
};

// The clips at the leaves of one motion set, in node order. m_IndexOffset is where this list
// begins in the controller's whole clip order, so leaf k of the state is clip m_IndexOffset + k
// there.
struct LeafInfoConstant
{
    BlobArray<uint32_t> m_IDArray;
    uint32_t m_IndexOffset = 0;
    static const char* GetTypeString() { return "LeafInfoConstant"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TransferBlobArray(transfer, m_IDArray, "m_IDArray");
        TRANSFER(m_IndexOffset);
    }
};

// Elements counted elsewhere, seen as an array.
template <class T> struct BlobSpan
{
    T* first = nullptr;
    uint32_t count = 0;
    uint32_t size() const { return count; }
    T& operator[](uint32_t index) const { return first[index]; }
    T* begin() const { return first; }
    T* end() const { return first + count; }
};

// A state with its transitions and motions. It may have several blend trees, and each motion set
// picks one of them through an index, where the builder writes -1 for a set without a tree.
struct StateConstant
{
    BlobArray<TransitionConstant> m_TransitionConstantArray;
    // One count for the two arrays after it: the motion sets'.
    uint32_t m_MotionSetArrayCount = 0;
    // A bare link with no length of its own: go through BlendTreeConstantIndices, which joins it
    // with the shared count. The same holds for the leaf infos and LeafInfos.
    OffsetPtr<int32_t> m_BlendTreeConstantIndexArray;
    OffsetPtr<LeafInfoConstant> m_LeafInfoArray;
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
    bool m_IKOnFeet = true;
    bool m_WriteDefaultValues = true;
    bool m_Loop = false;
    bool m_Mirror = false;
    // Per motion set: the index into the blend trees, and the leaf motions.
    BlobSpan<int32_t> BlendTreeConstantIndices() const { return {m_BlendTreeConstantIndexArray.Get(), m_MotionSetArrayCount}; }
    BlobSpan<LeafInfoConstant> LeafInfos() const { return {m_LeafInfoArray.Get(), m_MotionSetArrayCount}; }
    // Both made with `count` default elements.
    void AllocateMotionSetArrays(uint32_t count, memory::Allocator& allocator)
    {
        // Both arrays are replaced in one go because one count serves both. Setting a single one
        // to another length would make the other's span read past its end.
        m_MotionSetArrayCount = count;
        m_BlendTreeConstantIndexArray.Set(allocator.Construct<int32_t>(count));
        m_LeafInfoArray.Set(allocator.Construct<LeafInfoConstant>(count));
    }
    static const char* GetTypeString() { return "StateConstant"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        TransferBlobArray(transfer, m_TransitionConstantArray, "m_TransitionConstantArray");
        // Each array streams the shared count with it.
        uint32_t indices = m_MotionSetArrayCount;
        // Two separate copies, because a read replaces each with the count stored beside its
        // array. Passing the member twice would let the second count overwrite the first and hide
        // a difference. With 3 indices and 2 leaf infos stored, the member becomes 2; when
        // writing, it is left as it was.
        uint32_t leaves = m_MotionSetArrayCount;
        TransferBlobArray(transfer, m_BlendTreeConstantIndexArray, indices, "m_BlendTreeConstantIndexArray");
        TransferBlobArray(transfer, m_LeafInfoArray, leaves, "m_LeafInfoArray");
        // Stored counts that differ, or an array missing, are corrupt data:
        // both arrays are taken to hold what the shorter one does.
        if constexpr (TransferFunction::IsReading() && !TransferFunction::IsRemapPPtrTransfer())
            m_MotionSetArrayCount = std::min(m_BlendTreeConstantIndexArray.IsNull() ? 0u : indices, m_LeafInfoArray.IsNull() ? 0u : leaves);
        TransferBlobArray(transfer, m_BlendTreeConstantArray, "m_BlendTreeConstantArray");
        TRANSFER(m_NameID);
        TRANSFER(m_PathID);
        TRANSFER(m_FullPathID);
        TRANSFER(m_TagID);
        TRANSFER(m_SpeedParamID);
        TRANSFER(m_MirrorParamID);
        TRANSFER(m_CycleOffsetParamID);
        TRANSFER(m_Speed);
        TRANSFER(m_CycleOffset);
        TRANSFER(m_IKOnFeet);
        TRANSFER(m_WriteDefaultValues);
        TRANSFER(m_Loop);
        TRANSFER(m_Mirror);
        transfer.Align();
        // Before version 2 the stored cycle offset meant nothing.
        if constexpr (TransferFunction::IsSafeBinaryRead())
        {
            // Has to follow the transfer of m_CycleOffset: a reset made earlier would be
            // overwritten by the stored value.
            if (transfer.IsVersionSmallerOrEqual(1))
                m_CycleOffset = 0.0f;
        }
    }
};

// States, any-state transitions and selector states of one machine. m_MotionSetCount has to agree
// with the count in its states, since a motion set is an index into their arrays; the builder uses
// 1 for both.
struct StateMachineConstant
{
    BlobArray<StateConstant> m_StateConstantArray;
    BlobArray<TransitionConstant> m_AnyStateTransitionConstantArray;
    BlobArray<SelectorStateConstant> m_SelectorStateConstantArray;
    uint32_t m_DefaultState = 0;
    uint32_t m_MotionSetCount = 0;
    static const char* GetTypeString() { return "StateMachineConstant"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TransferBlobArray(transfer, m_StateConstantArray, "m_StateConstantArray");
        TransferBlobArray(transfer, m_AnyStateTransitionConstantArray, "m_AnyStateTransitionConstantArray");
        TransferBlobArray(transfer, m_SelectorStateConstantArray, "m_SelectorStateConstantArray");
        TRANSFER(m_DefaultState);
        TRANSFER(m_MotionSetCount);
    }
};

// Bit 0 the root, bits 53 and 54 the foot goals; the rest bones and fingers.
struct HumanPoseMask
{
    uint32_t word0 = 0xFFFFFFFFu;
    uint32_t word1 = 0xFFFFFFFFu;
    // Bits 0 to 31 are in word0 and 32 to 63 in word1. Bit 53, a foot goal, is bit 53 - 32 = 21 of
    // word1. The bit must lie in 0 to 63, as a shift by 32 or more is undefined.
    bool Test(int bit) const { return ((bit < 32 ? word0 >> bit : word1 >> (bit - 32)) & 1u) != 0; }
    static const char* GetTypeString() { return "HumanPoseMask"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TRANSFER(word0);
        TRANSFER(word1);
    }
};

// One transform of a layer's skeleton mask: its path hash and weight.
struct SkeletonMaskElement
{
    uint32_t m_PathHash = 0;
    float m_Weight = 0.0f;
    static const char* GetTypeString() { return "SkeletonMaskElement"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_PathHash);
        TRANSFER(m_Weight);
    }
};

// A layer's per-transform weights.
struct SkeletonMask
{
    BlobArray<SkeletonMaskElement> m_Data;
    static const char* GetTypeString() { return "SkeletonMask"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer) { TransferBlobArray(transfer, m_Data, "m_Data"); }
};

// A layer's link to its mask, read as the mask's elements (none without a
// mask).
struct SkeletonMaskLink
{
    OffsetPtr<SkeletonMask> m_Mask;

    uint32_t size() const { return m_Mask.IsNull() ? 0 : m_Mask->m_Data.size(); }
    SkeletonMaskElement& operator[](uint32_t index) const { return m_Mask->m_Data[index]; }
    SkeletonMaskElement* begin() const { return m_Mask.IsNull() ? nullptr : m_Mask->m_Data.begin(); }
    SkeletonMaskElement* end() const { return m_Mask.IsNull() ? nullptr : m_Mask->m_Data.end(); }
    // The mask (made when missing) with count default elements.
    SkeletonMaskElement* Allocate(uint32_t count, memory::Allocator& allocator)
    {
        // An existing mask record is reused and just its elements are replaced. Allocate(0)
        // therefore still leaves a mask record behind, with no elements in it.
        if (m_Mask.IsNull())
            m_Mask.Set(allocator.Construct<SkeletonMask>());
        return m_Mask->m_Data.Allocate(count, allocator);
    }
};

// Machines stand apart from layers and are chosen by index, so two layers can name the same
// machine and differ in their motion set, mask or weight.
struct LayerConstant
{
    uint32_t m_StateMachineIndex = 0;
    uint32_t m_StateMachineMotionSetIndex = 0;
    // Starts with no bit set, unlike a plain HumanPoseMask, which starts with all 64. A layer made
    // in code moves no body part until its mask is filled in.
    HumanPoseMask m_BodyMask{0u, 0u};
    // Empty: the layer drives every transform.
    SkeletonMaskLink m_SkeletonMask;
    uint32_t m_Binding = 0;
    uint32_t m_LayerBlendingMode = 0; // 0 override, 1 additive
    float m_DefaultWeight = 0.0f;
    bool m_IKPass = true;
    bool m_SyncedLayerAffectsTiming = false;
    static const char* GetTypeString() { return "LayerConstant"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_StateMachineIndex);
        TRANSFER(m_StateMachineMotionSetIndex);
        TRANSFER(m_BodyMask);
        // Streams the inner link directly under the member's name, so the SkeletonMaskLink wrapper
        // does not show in the stream.
        TransferOffsetPtr(transfer, m_SkeletonMask.m_Mask, "m_SkeletonMask");
        TRANSFER(m_Binding);
        // The cast written inside the string is part of the field name given to the transfer.
        // Tidying it up would change the name under which the field is streamed.
        transfer.Transfer(reinterpret_cast<int32_t&>(m_LayerBlendingMode), "(int&)m_LayerBlendingMode");
        TRANSFER(m_DefaultWeight);
        TRANSFER(m_IKPass);
        TRANSFER(m_SyncedLayerAffectsTiming);
        transfer.Align();
    }
};

// The root record. m_Values lists the parameters with their types and indices, and m_DefaultValues
// holds the starting values at those indices, so the two must be made from the same parameter
// list.
struct ControllerConstant
{
    BlobArray<LayerConstant> m_LayerArray;
    BlobArray<StateMachineConstant> m_StateMachineArray;
    OffsetPtr<ValueArrayConstant> m_Values;
    OffsetPtr<ValueArray> m_DefaultValues;
    static const char* GetTypeString() { return "ControllerConstant"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TransferBlobArray(transfer, m_LayerArray, "m_LayerArray");
        TransferBlobArray(transfer, m_StateMachineArray, "m_StateMachineArray");
        TransferOffsetPtr(transfer, m_Values, "m_Values");
        TransferOffsetPtr(transfer, m_DefaultValues, "m_DefaultValues");
    }
};
// Index checks of a constant read from stored data: false, with what is
// wrong, when the evaluation would read outside the constant.
bool ValidateControllerConstant(const ControllerConstant& constant, std::string& error);
} // namespace kinemo

// Tells the serializer to treat the wrapper as a vector. MightContainPPtr is false because the
// linked records hold numbers, flags and offsets but no object references.
template <class T> struct SerializeTraits<kinemo::BlobLinkArrayRef<T>> : SerializeTraitsBase<kinemo::BlobLinkArrayRef<T>>
{
    static constexpr bool MightContainPPtr() { return false; }
    static const char* GetTypeString() { return "vector"; }
    template <class TransferFunction> static void Transfer(kinemo::BlobLinkArrayRef<T>& data, TransferFunction& transfer)
    {
        // Works through the container members of the wrapper; on a read its resize allocates the
        // elements before they are filled.
        transfer.TransferSTLStyleArray(data);
    }
};
