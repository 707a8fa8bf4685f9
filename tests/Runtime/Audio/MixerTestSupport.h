/*
 * Builds an AudioMixerConstant in code for the mixer tests. Group and Effect return the index of
 * what they add, which later calls take as parent, group or send target, so things are added
 * before they are referred to. Each of them, like Snapshot, also appends a matching GUID, which
 * keeps the parallel arrays in step.
 */
#pragma once

#include <cstring>
#include <vector>

#include "Runtime/Audio/mixer/AudioMixerConstant.h"

namespace MixerTests
{
inline MixerGUID Guid(uint32_t n)
{
    MixerGUID id;
    id.data[0] = n;
    id.data[3] = 0xA0D10000u + n;
    return id;
}

// The + 1 copies the terminator too, so names lie back to back: "A" then "Bc" takes five chars.
inline void AppendName(MixerList<char>& buffer, const char* name)
{
    buffer.insert(buffer.end(), name, name + std::strlen(name) + 1);
}

// A constant built in code: groups first, then effects, then snapshots.
struct ConstantBuilder
{
    AudioMixerConstant c;

    uint32_t Group(const char* name, int32_t parent, uint32_t volumeIndex, uint32_t pitchIndex)
    {
        GroupConstant group;
        group.parentConstantIndex = parent;
        group.volumeIndex = volumeIndex;
        group.pitchIndex = pitchIndex;
        c.groups.push_back(group);
        // Numbered from 1, with effects from 101 and snapshots from 201, so GUIDs stay distinct up
        // to 100 groups and 100 effects.
        c.groupGUIDs.push_back(Guid(uint32_t(c.groups.size())));
        AppendName(c.groupNameBuffer, name);
        return uint32_t(c.groups.size() - 1);
    }
    uint32_t Effect(int32_t type, uint32_t group, uint32_t wetIndex = kMixerNoIndex, uint32_t sendTarget = kMixerNoIndex,
                    std::vector<uint32_t> parameters = {})
    {
        EffectConstant effect;
        effect.type = type;
        effect.groupConstantIndex = group;
        effect.wetMixLevelIndex = wetIndex;
        effect.sendTargetEffectIndex = sendTarget;
        // Searches backwards for the latest effect in the same group, before this one is added.
        // With effects in groups 0, 1 and 0, the third links to index 0; the first in a group
        // keeps the default.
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
        SnapshotConstant snapshot;
        snapshot.nameHash = MixerNameHash(name);
        snapshot.values.assign(values.begin(), values.end());
        snapshot.transitionTypes.assign(types.begin(), types.end());
        snapshot.transitionIndices.assign(indices.begin(), indices.end());
        c.snapshots.push_back(snapshot);
        c.snapshotGUIDs.push_back(Guid(200 + uint32_t(c.snapshots.size())));
        AppendName(c.snapshotNameBuffer, name);
    }
    void Expose(const char* name, uint32_t valueIndex)
    {
        c.exposedParameterNames.push_back(MixerNameHash(name));
        // Pairs with the name hash at the same position.
        c.exposedParameterIndices.push_back(valueIndex);
    }
};

} // namespace MixerTests
