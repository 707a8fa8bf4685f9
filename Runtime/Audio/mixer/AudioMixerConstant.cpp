/*
 * Looks up, checks and allocates the constant that describes a mixer. Snapshots and exposed
 * parameters are found by name hash, groups by GUID, and group and plug-in names by their position
 * in packed character buffers. Validate checks list sizes first and then the indices that link the
 * lists, so its later loops can index without further checks. CreateEmpty and CreateCopy build
 * under an allocator scope, and Free must get the same allocator back.
 */
#include "Runtime/Audio/mixer/AudioMixerConstant.h"

#include <cmath>
#include <cstring>

#include "Runtime/Core/Utilities/Checksum.h"

namespace
{
// The `index`th NUL-terminated string of a name buffer; "" past its end.
std::string MixerNameAt(const MixerList<char>& buffer, uint32_t index)
{
    // Each pass skips one name and its terminator. With the buffer "A\0B\0", index 1 moves start
    // to 2 and yields "B"; index 2 moves it to 4, the buffer's end, and yields "".
    size_t start = 0;
    for (uint32_t i = 0; i < index; ++i)
    {
        while (start < buffer.size() && buffer[start] != 0)
            ++start;
        if (start >= buffer.size())
            return std::string();
        ++start;
    }
    size_t end = start;
    // The size check also ends a last name that has no terminator.
    while (end < buffer.size() && buffer[end] != 0)
        ++end;
    return start < buffer.size() ? std::string(buffer.data() + start, end - start) : std::string();
}

std::string MixerIndexError(const char* what, size_t item, uint32_t index)
{
    return std::string(what) + " " + std::to_string(item) + " names value or item " + std::to_string(index) + ", which does not exist";
}
} // namespace

uint32_t MixerNameHash(const char* name)
{
    return StandardCRC32(name, std::strlen(name));
}

bool MixerEffectTypeOwnsSideChain(int32_t type)
{
    return type == -5 || type == -4;
}

uint32_t AudioMixerConstant::FindSnapshot(const char* name) const
{
    const uint32_t hash = MixerNameHash(name);
    // Only hashes are compared and the first match wins, so two names with the same hash cannot be
    // told apart.
    for (size_t i = 0; i < snapshots.size(); ++i)
        if (snapshots[i].nameHash == hash)
            return uint32_t(i);
    return kMixerNoIndex;
}

uint32_t AudioMixerConstant::FindExposedParameter(const char* name) const
{
    const uint32_t hash = MixerNameHash(name);
    for (size_t i = 0; i < exposedParameterNames.size(); ++i)
        if (exposedParameterNames[i] == hash)
            return uint32_t(i);
    return kMixerNoIndex;
}

uint32_t AudioMixerConstant::FindGroup(const MixerGUID& id) const
{
    // Bounded by both lists, so the returned index is valid in groups even when the two sizes
    // differ.
    for (size_t i = 0; i < groupGUIDs.size() && i < groups.size(); ++i)
        if (groupGUIDs[i] == id)
            return uint32_t(i);
    return kMixerNoIndex;
}

std::string AudioMixerConstant::GetPluginEffectName(int32_t type) const
{
    // Types below 1000 have no entry in the name buffer; type 1002 reads the name at index 2.
    return type < 1000 ? std::string() : MixerNameAt(pluginEffectNameBuffer, uint32_t(type - 1000));
}

std::string AudioMixerConstant::GetGroupName(uint32_t group) const
{
    return MixerNameAt(groupNameBuffer, group);
}

std::string AudioMixerConstant::Validate() const
{
    // Group 0 and snapshot 0 are read below, so both lists must have at least one entry.
    if (groups.empty())
        return "it has no groups";
    if (groupGUIDs.size() != groups.size())
        return "it lists " + std::to_string(groups.size()) + " groups but " + std::to_string(groupGUIDs.size()) + " group GUIDs";
    if (effectGUIDs.size() != effects.size())
        return "it lists " + std::to_string(effects.size()) + " effects but " + std::to_string(effectGUIDs.size()) + " effect GUIDs";
    if (snapshots.empty())
        return "it has no snapshots";
    if (snapshotGUIDs.size() != snapshots.size())
        return "it lists " + std::to_string(snapshots.size()) + " snapshots but " + std::to_string(snapshotGUIDs.size()) + " snapshot GUIDs";
    if (exposedParameterIndices.size() != exposedParameterNames.size())
        return "it lists " + std::to_string(exposedParameterNames.size()) + " exposed names but " +
               std::to_string(exposedParameterIndices.size()) + " exposed indices";
    // Snapshot 0 sets the count. The other snapshots must match it, because groups, effects and
    // exposed parameters use one index into whichever snapshot's values.
    const uint32_t valueCount = GetValueCount();
    for (size_t i = 0; i < snapshots.size(); ++i)
    {
        const SnapshotConstant& snapshot = snapshots[i];
        if (snapshot.values.size() != valueCount)
            return "snapshot " + std::to_string(i) + " holds " + std::to_string(snapshot.values.size()) + " values, snapshot 0 " +
                   std::to_string(valueCount);
        for (float value : snapshot.values)
            if (!std::isfinite(value))
                return "snapshot " + std::to_string(i) + " holds a value that is not a finite number";
        if (snapshot.transitionIndices.size() != snapshot.transitionTypes.size())
            return "snapshot " + std::to_string(i) + " lists a different number of transition types and indices";
        for (uint32_t index : snapshot.transitionIndices)
            if (index >= valueCount)
                return MixerIndexError("snapshot", i, index);
    }
    const size_t groupCount = groups.size();
    // Group 0 is the root of the tree: a negative parent marks it, and only it may have one.
    if (groups[0].parentConstantIndex >= 0)
        return "group 0, the master, has a parent";
    for (size_t i = 0; i < groupCount; ++i)
    {
        const GroupConstant& group = groups[i];
        // When both indices are out of range, the message names the volume index.
        if (group.volumeIndex >= valueCount || group.pitchIndex >= valueCount)
            return MixerIndexError("group", i, group.volumeIndex >= valueCount ? group.volumeIndex : group.pitchIndex);
        if (i == 0)
            continue;
        if (group.parentConstantIndex < 0 || size_t(group.parentConstantIndex) >= groupCount)
            return "group " + std::to_string(i) + " has no valid parent";
    }
    // With every parent in range: each chain must end at the master; a loop never would.
    for (size_t i = 1; i < groupCount; ++i)
    {
        size_t walked = 0;
        // The walk stops at parent 0, the master. With three groups where 1 and 2 are each other's
        // parent, walked reaches 4, exceeds 3 and the cycle is reported. The group named may only
        // lead into the loop, not be part of it.
        for (int32_t parent = groups[i].parentConstantIndex; parent > 0; parent = groups[size_t(parent)].parentConstantIndex)
            if (++walked > groupCount)
                return "the parents of group " + std::to_string(i) + " form a cycle";
    }
    for (size_t i = 0; i < effects.size(); ++i)
    {
        const EffectConstant& effect = effects[i];
        if (effect.groupConstantIndex >= groupCount)
            return MixerIndexError("effect", i, effect.groupConstantIndex);
        // kMixerNoIndex means "none" for this and the next two links, so it passes even though it
        // is out of range.
        if (effect.wetMixLevelIndex != kMixerNoIndex && effect.wetMixLevelIndex >= valueCount)
            return MixerIndexError("effect", i, effect.wetMixLevelIndex);
        if (effect.sendTargetEffectIndex != kMixerNoIndex && effect.sendTargetEffectIndex >= effects.size())
            return MixerIndexError("effect", i, effect.sendTargetEffectIndex);
        // The previous effect must belong to the same group, so a chain of effects never crosses
        // groups. The range test comes first because the group test indexes with the same value.
        if (effect.prevEffectIndex != kMixerNoIndex &&
            (effect.prevEffectIndex >= effects.size() || effects[effect.prevEffectIndex].groupConstantIndex != effect.groupConstantIndex))
            return MixerIndexError("effect", i, effect.prevEffectIndex);
        for (uint32_t index : effect.parameterIndices)
            if (index >= valueCount)
                return MixerIndexError("effect", i, index);
    }
    for (size_t i = 0; i < exposedParameterIndices.size(); ++i)
        if (exposedParameterIndices[i] >= valueCount)
            return MixerIndexError("exposed parameter", i, exposedParameterIndices[i]);
    return std::string();
}

AudioMixerConstant* AudioMixerConstant::CreateEmpty(kinemo::memory::Allocator& allocator)
{
    // Must be in place before Construct, because the lists pick up their allocator as they are
    // made.
    kinemo::BlobTransferAllocatorScope scope(&allocator);
    return allocator.Construct<AudioMixerConstant>();
}

AudioMixerConstant* AudioMixerConstant::CreateCopy(const AudioMixerConstant& source, kinemo::memory::Allocator& allocator)
{
    // The lists keep the block's allocator; the nested lists of the copied
    // elements take the scope's.
    kinemo::BlobTransferAllocatorScope scope(&allocator);
    AudioMixerConstant* copy = allocator.Construct<AudioMixerConstant>();
    *copy = source;
    return copy;
}

void AudioMixerConstant::Free(AudioMixerConstant* constant, kinemo::memory::Allocator& allocator)
{
    allocator.Destroy(constant);
}
