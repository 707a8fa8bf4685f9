#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Core/Allocator/KinemoAllocator.h"
#include "Runtime/Core/Serialize/SerializeTraits.h"

constexpr uint32_t kMixerNoIndex = 0xFFFFFFFFu;

// A list of the constant: from the owning mixer's allocator when it is made
// (or read, or copied) while the mixer's transfer scope is in place.
template <class T> using MixerList = std::vector<T, kinemo::memory::ContainerAllocator<T>>;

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

struct EffectConstant
{
    int32_t type = 0;
    uint32_t groupConstantIndex = 0;
    uint32_t sendTargetEffectIndex = kMixerNoIndex;
    uint32_t wetMixLevelIndex = kMixerNoIndex;
    uint32_t prevEffectIndex = kMixerNoIndex;
    bool bypass = false;
    MixerList<uint32_t> parameterIndices;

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
    TRANSFER(parameterIndices);
}

struct SnapshotConstant
{
    uint32_t nameHash = 0;
    MixerList<float> values;
    MixerList<uint32_t> transitionTypes;
    MixerList<uint32_t> transitionIndices;

    DECLARE_SERIALIZE(SnapshotConstant)
};

template <class TransferFunction> void SnapshotConstant::Transfer(TransferFunction& transfer)
{
    TRANSFER(nameHash);
    TRANSFER(values);
    TRANSFER(transitionTypes);
    TRANSFER(transitionIndices);
}

// The compiled description of one mixer: its groups and their tree, each
// group's effects in processing order, one full value vector per snapshot and
// the exposed parameters, each naming a position of that vector. Read-only
// once loaded; a stored one is validated before a runtime is built from it.
struct AudioMixerConstant
{
    MixerList<GroupConstant> groups;
    MixerList<MixerGUID> groupGUIDs;
    MixerList<EffectConstant> effects;
    MixerList<MixerGUID> effectGUIDs;
    uint32_t numSideChainBuffers = 0;
    MixerList<SnapshotConstant> snapshots;
    MixerList<MixerGUID> snapshotGUIDs;
    MixerList<char> groupNameBuffer;
    MixerList<char> snapshotNameBuffer;
    MixerList<char> pluginEffectNameBuffer;
    MixerList<uint32_t> exposedParameterNames;
    MixerList<uint32_t> exposedParameterIndices;

    DECLARE_SERIALIZE(AudioMixerConstant)

    uint32_t FindSnapshot(const char* name) const;
    uint32_t FindExposedParameter(const char* name) const;
    uint32_t FindGroup(const MixerGUID& id) const;
    // The (type - 1000)th name of the plug-in name list; "" when missing.
    std::string GetPluginEffectName(int32_t type) const;
    std::string GetGroupName(uint32_t group) const;
    // Values per snapshot (snapshot 0's count).
    uint32_t GetValueCount() const { return snapshots.empty() ? 0 : uint32_t(snapshots[0].values.size()); }
    // Empty when a runtime can be built from the constant, else what is wrong:
    // counts that differ between lists that share them, indices out of range,
    // a group tree that does not lead every group to the master.
    std::string Validate() const;

    // An empty constant whose block and lists come from the allocator.
    static AudioMixerConstant* CreateEmpty(kinemo::memory::Allocator& allocator);
    // A copy of `source` made the same way.
    static AudioMixerConstant* CreateCopy(const AudioMixerConstant& source, kinemo::memory::Allocator& allocator);
    // Every list, then the block, back to the allocator (null: nothing).
    static void Free(AudioMixerConstant* constant, kinemo::memory::Allocator& allocator);
};

// The name hash of snapshots and exposed parameters (the standard CRC-32).
uint32_t MixerNameHash(const char* name);
// Whether the effect type owns a side-chain buffer without a plug-in lookup.
bool MixerEffectTypeOwnsSideChain(int32_t type);

template <class TransferFunction> void AudioMixerConstant::Transfer(TransferFunction& transfer)
{
    TRANSFER(groups);
    TRANSFER(groupGUIDs);
    TRANSFER(effects);
    TRANSFER(effectGUIDs);
    TRANSFER(numSideChainBuffers);
    TRANSFER(snapshots);
    TRANSFER(snapshotGUIDs);
    TRANSFER(groupNameBuffer);
    transfer.Align();
    TRANSFER(snapshotNameBuffer);
    transfer.Align();
    TRANSFER(pluginEffectNameBuffer);
    transfer.Align();
    TRANSFER(exposedParameterNames);
    TRANSFER(exposedParameterIndices);
}
