/*
 * Builds mixer constants in code and turns them into stored bytes and back. Data goes from a
 * ConstantBuilder's authoring lists through AudioMixerConstant::Build into a compiled constant,
 * then through WriteConstant into bytes, and through ReadConstant into another constant.
 * WithGroupGUIDCount can edit such bytes in between, so that one list's length no longer agrees
 * with the others. The builder owns both the compiled constant and its allocator, so a reference
 * from Constant() lasts only as long as the builder.
 */
#pragma once

#include <algorithm>
#include <cstring>
#include <vector>

#include "Runtime/Media/Audio/mixer/AudioMixerConstant.h"
#include "Core/Containers/dynamic_array.h"
#include "Core/Serialize/MemoryCacheReader.h"
#include "Core/Serialize/MemoryCacheWriter.h"
#include "Core/Serialize/StreamedBinaryRead.h"
#include "Core/Serialize/StreamedBinaryWrite.h"
#include "Core/Serialize/TransferKinds.h"
#include "tests/Support/CountingAllocator.h"

namespace MixerTests
{
// Different numbers give GUIDs that differ in words 0 and 3. The builder numbers groups from 1,
// effects from 101 and snapshots from 201, so these stay distinct up to 100 groups and 100
// effects.
inline MixerGUID Guid(uint32_t n)
{
    MixerGUID id;
    id.data[0] = n;
    id.data[3] = 0xA0D10000u + n;
    return id;
}

// A runtime or a constant gives back all it took from its mixer's allocator.
using ::CountingAllocator;

inline void AppendName(std::vector<char>& buffer, const char* name)
{
    // The + 1 copies the ending zero too, so names lie back to back: "A" then "BC" makes five
    // bytes.
    buffer.insert(buffer.end(), name, name + std::strlen(name) + 1);
}

// A mixer's authoring data built in code: groups first, then effects, then
// snapshots; Constant() compiles it once (later changes are not seen).
struct ConstantBuilder
{
    MixerAuthoring c;
    CountingAllocator allocator;
    AudioMixerConstant* built = nullptr;

    ConstantBuilder() = default;
    // A copy would hold the same `built` pointer and free it a second time.
    ConstantBuilder(const ConstantBuilder&) = delete;
    ConstantBuilder& operator=(const ConstantBuilder&) = delete;
    ~ConstantBuilder() { AudioMixerConstant::Free(built, allocator); }
    const AudioMixerConstant& Constant()
    {
        if (built == nullptr)
            built = AudioMixerConstant::Build(c, allocator);
        return *built;
    }

    // The returned index serves as `parent` of later groups and as `group` of effects. The group
    // list, GUID list and name buffer grow together, so entry i of each belongs to the same group.
    uint32_t Group(const char* name, int32_t parent, uint32_t volumeIndex, uint32_t pitchIndex)
    {
        GroupConstant group;
        group.parentConstantIndex = parent;
        group.volumeIndex = volumeIndex;
        group.pitchIndex = pitchIndex;
        c.groups.push_back(group);
        c.groupGUIDs.push_back(Guid(uint32_t(c.groups.size())));
        AppendName(c.groupNameBuffer, name);
        return uint32_t(c.groups.size() - 1);
    }
    uint32_t Effect(int32_t type, uint32_t group, uint32_t wetIndex = kMixerNoIndex, uint32_t sendTarget = kMixerNoIndex,
                    std::vector<uint32_t> parameters = {})
    {
        MixerAuthoring::Effect effect;
        effect.type = type;
        effect.groupConstantIndex = group;
        effect.wetMixLevelIndex = wetIndex;
        effect.sendTargetEffectIndex = sendTarget;
        // Finds the nearest earlier effect of the same group, which chains a group's effects in
        // call order. With effects in groups 0, 1, 0 the third gets prevEffectIndex 0; a group's
        // first effect keeps the field's default. The test comes before the decrement, so an empty
        // list runs no pass.
        for (size_t i = c.effects.size(); i-- > 0;)
            if (c.effects[i].groupConstantIndex == group)
            {
                effect.prevEffectIndex = uint32_t(i);
                break;
            }
        effect.parameterIndices.assign(parameters.begin(), parameters.end());
        if (MixerEffectTypeOwnsSideChain(type))
            ++c.numSideChainBuffers;
        c.effects.push_back(effect);
        c.effectGUIDs.push_back(Guid(100 + uint32_t(c.effects.size())));
        return uint32_t(c.effects.size() - 1);
    }
    void Snapshot(const char* name, std::vector<float> values, std::vector<uint32_t> types = {}, std::vector<uint32_t> indices = {})
    {
        MixerAuthoring::Snapshot snapshot;
        snapshot.nameHash = MixerNameHash(name);
        snapshot.values.assign(values.begin(), values.end());
        snapshot.transitionTypes.assign(types.begin(), types.end());
        snapshot.transitionIndices.assign(indices.begin(), indices.end());
        c.snapshots.push_back(snapshot);
        c.snapshotGUIDs.push_back(Guid(200 + uint32_t(c.snapshots.size())));
        AppendName(c.snapshotNameBuffer, name);
    }
    // The two lists are parallel; only the name's hash is kept, not its text.
    void Expose(const char* name, uint32_t valueIndex)
    {
        c.exposedParameterNames.push_back(MixerNameHash(name));
        c.exposedParameterIndices.push_back(valueIndex);
    }
};

// The stored form of a constant alone, in the file's byte order or swapped.
inline dynamic_array<uint8_t> WriteConstant(const AudioMixerConstant& constant, bool swapped)
{
    dynamic_array<uint8_t> bytes;
    MemoryCacheWriter cacher(bytes);
    // `swapped` must match the kSwap that ReadConstant is later called with.
    StreamedBinaryWrite writer(swapped ? uint32_t(kSwapEndianess) : 0u);
    writer.GetCachedWriter().InitWrite(cacher);
    // Writing reads the constant only.
    writer.Transfer(const_cast<AudioMixerConstant&>(constant), "m_MixerConstant");
    writer.GetCachedWriter().CompleteWriting();
    return bytes;
}

// Reads into `constant` (an empty one), its lists from `allocator`.
template <bool kSwap> void ReadConstant(const dynamic_array<uint8_t>& bytes, AudioMixerConstant& constant, kinemo::memory::Allocator& allocator)
{
    kinemo::BlobTransferAllocatorScope scope(&allocator);
    MemoryCacheReader cacher(bytes);
    StreamedBinaryRead<kSwap> transfer(kSwap ? uint32_t(kSwapEndianess) : 0u);
    transfer.GetCachedReader().InitRead(cacher, 0, bytes.size());
    transfer.Transfer(constant, "m_MixerConstant");
    transfer.GetCachedReader().End();
}
// The stored form of a constant with `groups` groups (each stored in 16
// bytes after the list's count), its group GUID list given `guids` entries
// instead: extra ones appended (Guid(100 + i)), or the last ones dropped.
inline dynamic_array<uint8_t> WithGroupGUIDCount(const dynamic_array<uint8_t>& stored, uint32_t groups, uint32_t guids)
{
    // With two groups the GUID count lies at byte 36 and the first GUID at byte 40.
    const size_t countAt = 4 + size_t(groups) * 16, listAt = countAt + 4;
    dynamic_array<uint8_t> bytes;
    bytes.assign(stored.begin(), stored.begin() + std::ptrdiff_t(countAt));
    // The count is copied in the machine's own byte order, so `stored` has to be the unswapped
    // form.
    const uint8_t* count = reinterpret_cast<const uint8_t*>(&guids);
    bytes.insert(bytes.end(), count, count + 4);
    // For three stored groups, guids = 2 keeps two entries and adds none; guids = 5 keeps three
    // and adds Guid(103) and Guid(104).
    const uint32_t kept = std::min(groups, guids);
    bytes.insert(bytes.end(), stored.begin() + std::ptrdiff_t(listAt), stored.begin() + std::ptrdiff_t(listAt + size_t(kept) * 16));
    for (uint32_t i = groups; i < guids; ++i)
    {
        const MixerGUID extra = Guid(100 + i);
        const uint8_t* words = reinterpret_cast<const uint8_t*>(extra.data);
        bytes.insert(bytes.end(), words, words + 16);
    }
    // Resumes after all stored GUIDs, dropped ones included, so the bytes behind the list are
    // moved but unchanged.
    bytes.insert(bytes.end(), stored.begin() + std::ptrdiff_t(listAt + size_t(groups) * 16), stored.end());
    return bytes;
}
} // namespace MixerTests
