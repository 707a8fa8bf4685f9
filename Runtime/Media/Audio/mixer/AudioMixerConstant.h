#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Core/Allocator/KinemoAllocator.h"
#include "Core/Serialize/Blob.h"
#include "Core/Serialize/SerializeTraits.h"

constexpr uint32_t kMixerNoIndex = 0xFFFFFFFFu;

// A list of the constant is an array of its own from the owning mixer's
// allocator, reached through an offset pointer; its count is a field of the
// record, which several lists may share.
template <class T> using MixerListPtr = kinemo::OffsetPtr<T>;

// A read view of one list.
template <class T> struct MixerSpan
{
    T* first = nullptr;
    uint32_t count = 0;
    size_t size() const { return count; }
    bool empty() const { return count == 0; }
    T* begin() const { return first; }
    T* end() const { return first + count; }
    T& operator[](size_t index) const { return first[index]; }
};
template <class T> MixerSpan<T> MakeMixerSpan(const MixerListPtr<T>& list, uint32_t count)
{
    return MixerSpan<T>{list.Get(), list.IsNull() ? 0u : count};
}

// Four words; a mixer group's and a snapshot's identity.
struct MixerGUID
{
    uint32_t data[4] = {};

    DECLARE_SERIALIZE(GUID)
    friend bool operator==(const MixerGUID& a, const MixerGUID& b)
    {
        return a.data[0] == b.data[0] && a.data[1] == b.data[1] && a.data[2] == b.data[2] && a.data[3] == b.data[3];
    }
};

template <class TransferFunction> void MixerGUID::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(data[0], "data[0]");
    transfer.Transfer(data[1], "data[1]");
    transfer.Transfer(data[2], "data[2]");
    transfer.Transfer(data[3], "data[3]");
}

struct GroupConstant
{
    int32_t parentConstantIndex = -1;
    uint32_t volumeIndex = 0;
    uint32_t pitchIndex = 0;
    bool mute = false;
    bool solo = false;
    bool bypassEffects = false;

    DECLARE_SERIALIZE(GroupConstant)
};

template <class TransferFunction> void GroupConstant::Transfer(TransferFunction& transfer)
{
    TRANSFER(parentConstantIndex);
    TRANSFER(volumeIndex);
    TRANSFER(pitchIndex);
    TRANSFER(mute);
    TRANSFER(solo);
    TRANSFER(bypassEffects);
    transfer.Align();
}

// An effect's own fields, in their stored order; its parameter list follows.
struct MixerEffectFields
{
    int32_t type = 0;
    uint32_t groupConstantIndex = 0;
    uint32_t sendTargetEffectIndex = kMixerNoIndex;
    uint32_t wetMixLevelIndex = kMixerNoIndex;
    uint32_t prevEffectIndex = kMixerNoIndex;
    bool bypass = false;
};

struct EffectConstant : MixerEffectFields
{
    uint32_t numParameterIndices = 0;
    MixerListPtr<uint32_t> parameterIndices;

    MixerSpan<uint32_t> ParameterIndices() const { return MakeMixerSpan(parameterIndices, numParameterIndices); }

    DECLARE_SERIALIZE(EffectConstant)
};

template <class TransferFunction> void EffectConstant::Transfer(TransferFunction& transfer)
{
    TRANSFER(type);
    TRANSFER(groupConstantIndex);
    TRANSFER(sendTargetEffectIndex);
    TRANSFER(wetMixLevelIndex);
    TRANSFER(prevEffectIndex);
    TRANSFER(bypass);
    transfer.Align();
    kinemo::TransferBlobArray(transfer, parameterIndices, numParameterIndices, "parameterIndices");
}

struct SnapshotConstant
{
    uint32_t nameHash = 0;
    uint32_t numValues = 0;
    MixerListPtr<float> values;
    // Shared by the transition types and indices.
    uint32_t numTransitions = 0;
    MixerListPtr<uint32_t> transitionTypes;
    MixerListPtr<uint32_t> transitionIndices;

    MixerSpan<float> Values() const { return MakeMixerSpan(values, numValues); }
    MixerSpan<uint32_t> TransitionTypes() const { return MakeMixerSpan(transitionTypes, numTransitions); }
    MixerSpan<uint32_t> TransitionIndices() const { return MakeMixerSpan(transitionIndices, numTransitions); }

    DECLARE_SERIALIZE(SnapshotConstant)
};

struct AudioMixerConstant;
// A list that shares its count and read another count than the list before
// it: the later count is kept, as stored, and the earlier list is made that
// long (records cut off or added empty, from the transfer's allocator), so
// every list holds as many elements as its count says. The constant read
// around it takes a note of the first such list and is refused before use.
void NoteMixerSharedCount(const char* list, uint32_t before, uint32_t after);
void FitMixerSharedList(MixerListPtr<GroupConstant>& list, uint32_t before, uint32_t after);
void FitMixerSharedList(MixerListPtr<EffectConstant>& list, uint32_t before, uint32_t after);
void FitMixerSharedList(MixerListPtr<SnapshotConstant>& list, uint32_t before, uint32_t after);
void FitMixerSharedList(MixerListPtr<uint32_t>& list, uint32_t before, uint32_t after);
void BeginMixerSharedCountNotes();
void TakeMixerSharedCountNote(AudioMixerConstant& constant);
// Reads a list that shares `count` with `first`, read just before it.
template <class TransferFunction, class First, class T>
void TransferMixerSharedList(TransferFunction& transfer, MixerListPtr<First>& first, MixerListPtr<T>& list, uint32_t& count, const char* name,
                             const char* what)
{
    const uint32_t before = count;
    kinemo::TransferBlobArray(transfer, list, count, name);
    if constexpr (TransferFunction::IsReading())
    {
        if (before != count)
        {
            NoteMixerSharedCount(what, before, count);
            FitMixerSharedList(first, before, count);
        }
    }
}

template <class TransferFunction> void SnapshotConstant::Transfer(TransferFunction& transfer)
{
    TRANSFER(nameHash);
    kinemo::TransferBlobArray(transfer, values, numValues, "values");
    kinemo::TransferBlobArray(transfer, transitionTypes, numTransitions, "transitionTypes");
    TransferMixerSharedList(transfer, transitionTypes, transitionIndices, numTransitions, "transitionIndices", "transition");
}

// The authoring form of a mixing description, in plain containers: what a
// constant is built from in code (the content builder's and the tests'
// mixers).
struct MixerAuthoring
{
    struct Effect : MixerEffectFields
    {
        std::vector<uint32_t> parameterIndices;
    };
    struct Snapshot
    {
        uint32_t nameHash = 0;
        std::vector<float> values;
        std::vector<uint32_t> transitionTypes;
        std::vector<uint32_t> transitionIndices;
    };
    std::vector<GroupConstant> groups;
    std::vector<MixerGUID> groupGUIDs;
    std::vector<Effect> effects;
    std::vector<MixerGUID> effectGUIDs;
    uint32_t numSideChainBuffers = 0;
    std::vector<Snapshot> snapshots;
    std::vector<MixerGUID> snapshotGUIDs;
    std::vector<char> groupNameBuffer;
    std::vector<char> snapshotNameBuffer;
    std::vector<char> pluginEffectNameBuffer;
    std::vector<uint32_t> exposedParameterNames;
    std::vector<uint32_t> exposedParameterIndices;
};

// The compiled description of one mixer: its groups and their tree, each
// group's effects in processing order, one full value vector per snapshot and
// the exposed parameters, each naming a position of that vector. One block
// and an array per list, all from the mixer's allocator; read-only once
// loaded; a stored one is validated before a runtime is built from it.
struct AudioMixerConstant
{
    uint32_t numGroups = 0;
    MixerListPtr<GroupConstant> groups;
    MixerListPtr<MixerGUID> groupGUIDs;
    uint32_t numEffects = 0;
    MixerListPtr<EffectConstant> effects;
    MixerListPtr<MixerGUID> effectGUIDs;
    uint32_t numSideChainBuffers = 0;
    uint32_t numSnapshots = 0;
    MixerListPtr<SnapshotConstant> snapshots;
    MixerListPtr<MixerGUID> snapshotGUIDs;
    uint32_t groupNameBufferSize = 0;
    MixerListPtr<char> groupNameBuffer;
    uint32_t snapshotNameBufferSize = 0;
    MixerListPtr<char> snapshotNameBuffer;
    uint32_t pluginEffectNameBufferSize = 0;
    MixerListPtr<char> pluginEffectNameBuffer;
    uint32_t numExposedParameters = 0;
    MixerListPtr<uint32_t> exposedParameterNames;
    MixerListPtr<uint32_t> exposedParameterIndices;

    AudioMixerConstant() = default;
    AudioMixerConstant(const AudioMixerConstant&) = delete;
    AudioMixerConstant& operator=(const AudioMixerConstant&) = delete;

    DECLARE_SERIALIZE(AudioMixerConstant)

    MixerSpan<GroupConstant> Groups() const { return MakeMixerSpan(groups, numGroups); }
    MixerSpan<MixerGUID> GroupGUIDs() const { return MakeMixerSpan(groupGUIDs, numGroups); }
    MixerSpan<EffectConstant> Effects() const { return MakeMixerSpan(effects, numEffects); }
    MixerSpan<MixerGUID> EffectGUIDs() const { return MakeMixerSpan(effectGUIDs, numEffects); }
    MixerSpan<SnapshotConstant> Snapshots() const { return MakeMixerSpan(snapshots, numSnapshots); }
    MixerSpan<MixerGUID> SnapshotGUIDs() const { return MakeMixerSpan(snapshotGUIDs, numSnapshots); }
    MixerSpan<char> GroupNameBuffer() const { return MakeMixerSpan(groupNameBuffer, groupNameBufferSize); }
    MixerSpan<char> SnapshotNameBuffer() const { return MakeMixerSpan(snapshotNameBuffer, snapshotNameBufferSize); }
    MixerSpan<char> PluginEffectNameBuffer() const { return MakeMixerSpan(pluginEffectNameBuffer, pluginEffectNameBufferSize); }
    MixerSpan<uint32_t> ExposedParameterNames() const { return MakeMixerSpan(exposedParameterNames, numExposedParameters); }
    MixerSpan<uint32_t> ExposedParameterIndices() const { return MakeMixerSpan(exposedParameterIndices, numExposedParameters); }

    uint32_t FindSnapshot(const char* name) const;
    uint32_t FindExposedParameter(const char* name) const;
    uint32_t FindGroup(const MixerGUID& id) const;
    // The (type - 1000)th name of the plug-in name list; "" when missing.
    std::string GetPluginEffectName(int32_t type) const;
    std::string GetGroupName(uint32_t group) const;
    // Values per snapshot (snapshot 0's count).
    uint32_t GetValueCount() const { return numSnapshots == 0 || snapshots.IsNull() ? 0 : snapshots[0].numValues; }
    // Empty when a runtime can be built from the constant, else what is wrong:
    // counts that differ between lists that share them, a list missing
    // behind its count, indices out of range, a group tree that does not
    // lead every group to the master.
    std::string Validate() const;

    // An empty constant whose block comes from the allocator.
    static AudioMixerConstant* CreateEmpty(kinemo::memory::Allocator& allocator);
    // A constant built from authoring data, block and lists from the allocator.
    static AudioMixerConstant* Build(const MixerAuthoring& authoring, kinemo::memory::Allocator& allocator);
    // The authoring data that builds this constant again.
    MixerAuthoring ToAuthoring() const;
    // A copy of `source` made the same way.
    static AudioMixerConstant* CreateCopy(const AudioMixerConstant& source, kinemo::memory::Allocator& allocator);
    // Every list, then the block, back to the allocator (null: nothing).
    static void Free(AudioMixerConstant* constant, kinemo::memory::Allocator& allocator);

    // The first shared count that read differently (a stored constant's
    // fault), kept for Validate; not part of the stored form.
    const char* m_SharedCountList = nullptr;
    uint32_t m_SharedCountBefore = 0, m_SharedCountAfter = 0;
};

// The name hash of snapshots and exposed parameters (the standard CRC-32).
uint32_t MixerNameHash(const char* name);
// Whether the effect type owns a side-chain buffer without a plug-in lookup.
bool MixerEffectTypeOwnsSideChain(int32_t type);

template <class TransferFunction> void AudioMixerConstant::Transfer(TransferFunction& transfer)
{
    using kinemo::TransferBlobArray;
    if constexpr (TransferFunction::IsReading())
        BeginMixerSharedCountNotes();
    TransferBlobArray(transfer, groups, numGroups, "groups");
    TransferMixerSharedList(transfer, groups, groupGUIDs, numGroups, "groupGUIDs", "group");
    TransferBlobArray(transfer, effects, numEffects, "effects");
    TransferMixerSharedList(transfer, effects, effectGUIDs, numEffects, "effectGUIDs", "effect");
    TRANSFER(numSideChainBuffers);
    TransferBlobArray(transfer, snapshots, numSnapshots, "snapshots");
    TransferMixerSharedList(transfer, snapshots, snapshotGUIDs, numSnapshots, "snapshotGUIDs", "snapshot");
    TransferBlobArray(transfer, groupNameBuffer, groupNameBufferSize, "groupNameBuffer");
    transfer.Align();
    TransferBlobArray(transfer, snapshotNameBuffer, snapshotNameBufferSize, "snapshotNameBuffer");
    transfer.Align();
    TransferBlobArray(transfer, pluginEffectNameBuffer, pluginEffectNameBufferSize, "pluginEffectNameBuffer");
    transfer.Align();
    TransferBlobArray(transfer, exposedParameterNames, numExposedParameters, "exposedParameterNames");
    TransferMixerSharedList(transfer, exposedParameterNames, exposedParameterIndices, numExposedParameters, "exposedParameterIndices",
                            "exposed parameter");
    if constexpr (TransferFunction::IsReading())
        TakeMixerSharedCountNote(*this);
}
