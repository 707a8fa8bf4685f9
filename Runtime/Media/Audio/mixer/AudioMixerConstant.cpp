/*
 * Builds, searches, checks, copies and frees the mixer constant, a record whose lists all come
 * from a kinemo allocator. Build turns authoring vectors into a constant, ToAuthoring goes back,
 * and CreateCopy is the two in a row. Some lists share one count, so when their lengths differ the
 * earlier list is fitted to the later one and the first difference is noted in the constant.
 * Validate reports that note, or the first missing list or bad index. Lists must go back with the
 * count and allocator they were made with, which Free relies on.
 */
#include "Runtime/Media/Audio/mixer/AudioMixerConstant.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "Core/Utilities/Checksum.h"

namespace
{
// The `index`th NUL-terminated string of a name buffer; "" past its end.
std::string MixerNameAt(const MixerSpan<char>& buffer, uint32_t index)
{
    // Skips one terminated string per index. In the five chars "A", NUL, "BC", NUL, index 1 starts
    // at 2 and ends at 4, giving "BC"; index 2 starts at 5, the end, and gives "". A last string
    // without a NUL runs to the end of the buffer.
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
    while (end < buffer.size() && buffer[end] != 0)
        ++end;
    return start < buffer.size() ? std::string(buffer.begin() + start, end - start) : std::string();
}

// The first shared count of the constant being read that differed.
struct MixerSharedCountNote
{
    // Null means nothing is noted yet. Just the pointer is kept, so the text must outlive the
    // note, as a string literal does.
    const char* list = nullptr;
    uint32_t before = 0, after = 0;
};
// One note per thread, so constants read on different threads at the same time do not mix their
// notes.
thread_local MixerSharedCountNote t_MixerSharedCountNote;

template <class T> T* MixerNewList(kinemo::memory::Allocator& allocator, size_t count)
{
    return allocator.Construct<T>(count);
}

// A list of `count` elements copied from `source` into `list`, `count` the
// record's count; nothing for an empty list.
template <class T, class Source> void MixerCopyList(kinemo::memory::Allocator& allocator, MixerListPtr<T>& list, uint32_t& count, const Source* source, size_t n)
{
    // The count is written even for an empty list, whose pointer is left as it was. The list
    // should hold nothing beforehand, since an older one would be replaced without being given
    // back.
    count = uint32_t(n);
    if (n == 0)
        return;
    T* first = MixerNewList<T>(allocator, n);
    for (size_t i = 0; i < n; ++i)
        first[i] = source[i];
    list.Set(first);
}

// The count must be the one the list was made with. It is taken by value and stays unchanged, so a
// second list sharing it can be freed with it too.
template <class T> void MixerFreeList(kinemo::memory::Allocator& allocator, MixerListPtr<T>& list, uint32_t count)
{
    if (list.IsNull())
        return;
    allocator.Destroy(list.Get(), count);
    list.Set(nullptr);
}

// An effect record with its own parameter list, from authoring data.
void MixerCopyEffect(kinemo::memory::Allocator& allocator, EffectConstant& to, const MixerAuthoring::Effect& from)
{
    // Assigns only the fields both types share. The index list is a vector on one side and an
    // allocator list on the other, so it is copied separately.
    static_cast<MixerEffectFields&>(to) = from;
    MixerCopyList(allocator, to.parameterIndices, to.numParameterIndices, from.parameterIndices.data(), from.parameterIndices.size());
}

// Drops const from the element type because a vector cannot hold const elements, while the spans
// of a const constant may have them.
template <class T> std::vector<std::remove_const_t<T>> MixerVector(const MixerSpan<T>& span)
{
    return std::vector<std::remove_const_t<T>>(span.begin(), span.end());
}

// Gives, for example, "effect 2 names value or item 17, which does not exist".
std::string MixerIndexError(const char* what, size_t item, uint32_t index)
{
    return std::string(what) + " " + std::to_string(item) + " names value or item " + std::to_string(index) + ", which does not exist";
}
} // namespace

// Hashes the bytes before the NUL, so case matters. The name must not be null.
uint32_t MixerNameHash(const char* name)
{
    return StandardCRC32(name, std::strlen(name));
}

bool MixerEffectTypeOwnsSideChain(int32_t type)
{
    return type == -5 || type == -4;
}

namespace
{
// The records of a list moved into one of `after` records: plain records by
// value; a record with lists of its own takes them over (their offsets are
// set again from the new place), and the records cut off give theirs back.
void MixerMoveRecord(GroupConstant& to, GroupConstant& from)
{
    to = from;
}

void MixerMoveRecord(uint32_t& to, uint32_t& from)
{
    to = from;
}

// The list pointer is set anew from its address instead of being copied with the record. Both
// records lead to the same list until the old array is destroyed, and MixerFitList does not free
// it for a kept record.
void MixerMoveRecord(EffectConstant& to, EffectConstant& from)
{
    static_cast<MixerEffectFields&>(to) = from;
    to.numParameterIndices = from.numParameterIndices;
    to.parameterIndices.Set(from.parameterIndices.Get());
}

void MixerMoveRecord(SnapshotConstant& to, SnapshotConstant& from)
{
    to.nameHash = from.nameHash;
    to.numValues = from.numValues;
    to.values.Set(from.values.Get());
    to.numTransitions = from.numTransitions;
    to.transitionTypes.Set(from.transitionTypes.Get());
    to.transitionIndices.Set(from.transitionIndices.Get());
}

// Plain records own no lists; these empty overloads let MixerFitList treat all record types alike.
void MixerFreeRecordLists(kinemo::memory::Allocator&, GroupConstant&) {}
void MixerFreeRecordLists(kinemo::memory::Allocator&, uint32_t&) {}
void MixerFreeRecordLists(kinemo::memory::Allocator& allocator, EffectConstant& effect);
void MixerFreeRecordLists(kinemo::memory::Allocator& allocator, SnapshotConstant& snapshot);

// Replaces the list by one of exactly `after` records. From 5 to 3, records 0 to 2 are moved and 3
// and 4 give their lists back; from 2 to 4, two are moved and two stay as constructed. A null list
// yields only fresh records.
template <class T> void MixerFitList(MixerListPtr<T>& list, uint32_t before, uint32_t after)
{
    // The old list is destroyed through this allocator too, so it must be the one the list came
    // from.
    kinemo::memory::Allocator& allocator = *kinemo::GetBlobTransferAllocator();
    T* old = list.Get();
    T* fitted = allocator.Construct<T>(after);
    const uint32_t kept = old == nullptr ? 0 : std::min(before, after);
    for (uint32_t i = 0; i < kept; ++i)
        MixerMoveRecord(fitted[i], old[i]);
    for (uint32_t i = kept; old != nullptr && i < before; ++i)
        MixerFreeRecordLists(allocator, old[i]);
    // Only now, since the loops above still read the old records.
    if (old != nullptr)
        allocator.Destroy(old, before);
    list.Set(fitted);
}
} // namespace

// This and the overloads below change the list alone; both counts come by value, so storing the
// new count is up to the caller.
void FitMixerSharedList(MixerListPtr<GroupConstant>& list, uint32_t before, uint32_t after)
{
    MixerFitList(list, before, after);
}

void FitMixerSharedList(MixerListPtr<EffectConstant>& list, uint32_t before, uint32_t after)
{
    MixerFitList(list, before, after);
}

void FitMixerSharedList(MixerListPtr<SnapshotConstant>& list, uint32_t before, uint32_t after)
{
    MixerFitList(list, before, after);
}

void FitMixerSharedList(MixerListPtr<uint32_t>& list, uint32_t before, uint32_t after)
{
    MixerFitList(list, before, after);
}

// Equal counts are ignored, and the first difference wins until the note is begun anew or taken.
void NoteMixerSharedCount(const char* list, uint32_t before, uint32_t after)
{
    if (before != after && t_MixerSharedCountNote.list == nullptr)
        t_MixerSharedCountNote = MixerSharedCountNote{list, before, after};
}

// Call it before a constant is read, so a note left by an earlier read on this thread is not
// blamed on this one.
void BeginMixerSharedCountNotes()
{
    t_MixerSharedCountNote = MixerSharedCountNote();
}

// A note the constant already has is kept. The thread's note is cleared in either case, so it
// cannot pass to the next constant.
void TakeMixerSharedCountNote(AudioMixerConstant& constant)
{
    if (constant.m_SharedCountList == nullptr && t_MixerSharedCountNote.list != nullptr)
    {
        constant.m_SharedCountList = t_MixerSharedCountNote.list;
        constant.m_SharedCountBefore = t_MixerSharedCountNote.before;
        constant.m_SharedCountAfter = t_MixerSharedCountNote.after;
    }
    t_MixerSharedCountNote = MixerSharedCountNote();
}

// Compares hashes only, since a snapshot record holds no text: of two snapshots with an equal hash
// the first is found.
uint32_t AudioMixerConstant::FindSnapshot(const char* name) const
{
    const uint32_t hash = MixerNameHash(name);
    const MixerSpan<SnapshotConstant> list = Snapshots();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].nameHash == hash)
            return uint32_t(i);
    return kMixerNoIndex;
}

uint32_t AudioMixerConstant::FindExposedParameter(const char* name) const
{
    const uint32_t hash = MixerNameHash(name);
    const MixerSpan<uint32_t> names = ExposedParameterNames();
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == hash)
            return uint32_t(i);
    return kMixerNoIndex;
}

uint32_t AudioMixerConstant::FindGroup(const MixerGUID& id) const
{
    const MixerSpan<MixerGUID> ids = GroupGUIDs();
    // The ids are a list of their own, so without the group records no index is given that a
    // caller could not use.
    for (size_t i = 0; i < ids.size() && !groups.IsNull(); ++i)
        if (ids[i] == id)
            return uint32_t(i);
    return kMixerNoIndex;
}

std::string AudioMixerConstant::GetPluginEffectName(int32_t type) const
{
    // Types from 1000 up count into the plug-in name buffer: 1000 is its first string, 1002 its
    // third. Lower types, and numbers past the last name, give "".
    return type < 1000 ? std::string() : MixerNameAt(PluginEffectNameBuffer(), uint32_t(type - 1000));
}

std::string AudioMixerConstant::GetGroupName(uint32_t group) const
{
    return MixerNameAt(GroupNameBuffer(), group);
}

// Returns the first problem as a phrase to follow the mixer's name, or an empty string when the
// constant is valid. The order matters: lists are proved present before they are walked, and
// parents in range before the chains are followed.
std::string AudioMixerConstant::Validate() const
{
    // Once the lists are fitted their lengths agree, so this note is the only trace that entries
    // were cut or filled in.
    if (m_SharedCountList != nullptr)
        return std::string("it lists ") + std::to_string(m_SharedCountBefore) + " " + m_SharedCountList + " entries in one list and " +
               std::to_string(m_SharedCountAfter) + " in the list that shares its count";
    // A count read without its list (a short or damaged file).
    const struct
    {
        bool missing;
        const char* what;
    } lists[] = {{numGroups != 0 && (groups.IsNull() || groupGUIDs.IsNull()), "groups"},
                 {numEffects != 0 && (effects.IsNull() || effectGUIDs.IsNull()), "effects"},
                 {numSnapshots != 0 && (snapshots.IsNull() || snapshotGUIDs.IsNull()), "snapshots"},
                 {numExposedParameters != 0 && (exposedParameterNames.IsNull() || exposedParameterIndices.IsNull()), "exposed parameters"},
                 {groupNameBufferSize != 0 && groupNameBuffer.IsNull(), "group names"},
                 {snapshotNameBufferSize != 0 && snapshotNameBuffer.IsNull(), "snapshot names"},
                 {pluginEffectNameBufferSize != 0 && pluginEffectNameBuffer.IsNull(), "plug-in effect names"}};
    for (const auto& list : lists)
        if (list.missing)
            return std::string("its ") + list.what + " are counted but missing";
    if (numGroups == 0)
        return "it has no groups";
    if (numSnapshots == 0)
        return "it has no snapshots";
    // The bound for the value indices below. As each snapshot must hold exactly this many values,
    // an index that passes fits all of them.
    const uint32_t valueCount = GetValueCount();
    const MixerSpan<SnapshotConstant> snapshotList = Snapshots();
    for (size_t i = 0; i < snapshotList.size(); ++i)
    {
        const SnapshotConstant& snapshot = snapshotList[i];
        // Checked before the loops below walk these lists.
        if ((snapshot.numValues != 0 && snapshot.values.IsNull()) ||
            (snapshot.numTransitions != 0 && (snapshot.transitionTypes.IsNull() || snapshot.transitionIndices.IsNull())))
            return "snapshot " + std::to_string(i) + " has lists counted but missing";
        if (snapshot.numValues != valueCount)
            return "snapshot " + std::to_string(i) + " holds " + std::to_string(snapshot.numValues) + " values, snapshot 0 " +
                   std::to_string(valueCount);
        // Rejects NaN and both infinities.
        for (float value : snapshot.Values())
            if (!std::isfinite(value))
                return "snapshot " + std::to_string(i) + " holds a value that is not a finite number";
        for (uint32_t index : snapshot.TransitionIndices())
            if (index >= valueCount)
                return MixerIndexError("snapshot", i, index);
    }
    const MixerSpan<GroupConstant> groupList = Groups();
    const size_t groupCount = groupList.size();
    if (groupList[0].parentConstantIndex >= 0)
        return "group 0, the master, has a parent";
    for (size_t i = 0; i < groupCount; ++i)
    {
        // Volume and pitch are required for each group, the master included; the message names the
        // volume index if both are out of range.
        const GroupConstant& group = groupList[i];
        if (group.volumeIndex >= valueCount || group.pitchIndex >= valueCount)
            return MixerIndexError("group", i, group.volumeIndex >= valueCount ? group.volumeIndex : group.pitchIndex);
        if (i == 0)
            continue;
        // Only the master may have a negative parent. The sign is tested first because the cast
        // would turn a negative index into a huge one.
        if (group.parentConstantIndex < 0 || size_t(group.parentConstantIndex) >= groupCount)
            return "group " + std::to_string(i) + " has no valid parent";
    }
    // With every parent in range: each chain must end at the master; a loop never would.
    for (size_t i = 1; i < groupCount; ++i)
    {
        // A proper chain passes fewer groups than there are, so a longer walk must be repeating
        // itself. With three groups where 1 and 2 are each other's parent, the walk from 1 goes 2,
        // 1, 2, 1 and stops at the fourth step, as 4 > 3.
        size_t walked = 0;
        for (int32_t parent = groupList[i].parentConstantIndex; parent > 0; parent = groupList[size_t(parent)].parentConstantIndex)
            if (++walked > groupCount)
                return "the parents of group " + std::to_string(i) + " form a cycle";
    }
    const MixerSpan<EffectConstant> effectList = Effects();
    for (size_t i = 0; i < effectList.size(); ++i)
    {
        const EffectConstant& effect = effectList[i];
        if (effect.numParameterIndices != 0 && effect.parameterIndices.IsNull())
            return "effect " + std::to_string(i) + " has parameters counted but missing";
        // Each effect needs an existing group; the wet mix level, send target and previous effect
        // may be kMixerNoIndex instead.
        if (effect.groupConstantIndex >= groupCount)
            return MixerIndexError("effect", i, effect.groupConstantIndex);
        if (effect.wetMixLevelIndex != kMixerNoIndex && effect.wetMixLevelIndex >= valueCount)
            return MixerIndexError("effect", i, effect.wetMixLevelIndex);
        if (effect.sendTargetEffectIndex != kMixerNoIndex && effect.sendTargetEffectIndex >= effectList.size())
            return MixerIndexError("effect", i, effect.sendTargetEffectIndex);
        // The previous effect must also sit in the same group, so a chain of effects cannot cross
        // into another one.
        if (effect.prevEffectIndex != kMixerNoIndex &&
            (effect.prevEffectIndex >= effectList.size() || effectList[effect.prevEffectIndex].groupConstantIndex != effect.groupConstantIndex))
            return MixerIndexError("effect", i, effect.prevEffectIndex);
        for (uint32_t index : effect.ParameterIndices())
            if (index >= valueCount)
                return MixerIndexError("effect", i, index);
    }
    const MixerSpan<uint32_t> exposed = ExposedParameterIndices();
    for (size_t i = 0; i < exposed.size(); ++i)
        if (exposed[i] >= valueCount)
            return MixerIndexError("exposed parameter", i, exposed[i]);
    return std::string();
}

AudioMixerConstant* AudioMixerConstant::CreateEmpty(kinemo::memory::Allocator& allocator)
{
    return allocator.Construct<AudioMixerConstant>();
}

namespace
{
// Two lists that share a count, from authoring lists of other lengths: as a
// read does, the later list's length is the count, the earlier list is cut
// or filled with empty records to it, and the difference noted.
template <class T, class U, class V, class W, class CopyFirst>
void MixerBuildPair(kinemo::memory::Allocator& allocator, AudioMixerConstant& c, const char* what, MixerListPtr<T>& first,
                    const std::vector<U>& authoredFirst, MixerListPtr<V>& second, const std::vector<W>& authoredSecond, uint32_t& count,
                    CopyFirst copyFirst)
{
    // The second list decides. Three groups with two GUIDs give a count of 2: the third group is
    // dropped and 3 and 2 are noted. One group with two GUIDs leaves record 1 as constructed.
    count = uint32_t(authoredSecond.size());
    if (authoredFirst.size() != authoredSecond.size() && c.m_SharedCountList == nullptr)
    {
        c.m_SharedCountList = what;
        c.m_SharedCountBefore = uint32_t(authoredFirst.size());
        c.m_SharedCountAfter = count;
    }
    // Both lists stay null when the second is empty, even if the first had entries; the note above
    // still records that.
    if (count == 0)
        return;
    T* firstRecords = MixerNewList<T>(allocator, count);
    for (size_t i = 0; i < std::min<size_t>(count, authoredFirst.size()); ++i)
        copyFirst(firstRecords[i], authoredFirst[i]);
    first.Set(firstRecords);
    // MixerCopyList has to write a count somewhere; the shared one is already set to the same
    // number.
    uint32_t secondCount = 0;
    MixerCopyList(allocator, second, secondCount, authoredSecond.data(), authoredSecond.size());
}
} // namespace

// Checks nothing itself: bad indices are copied as they are and left to Validate. The result goes
// back through Free with the same allocator.
AudioMixerConstant* AudioMixerConstant::Build(const MixerAuthoring& authoring, kinemo::memory::Allocator& allocator)
{
    AudioMixerConstant* c = CreateEmpty(allocator);
    auto copyValue = [](auto& to, const auto& from) { to = from; };
    // The order of these calls decides which difference is noted when several pairs disagree:
    // groups come first, exposed parameters last.
    MixerBuildPair(allocator, *c, "group", c->groups, authoring.groups, c->groupGUIDs, authoring.groupGUIDs, c->numGroups, copyValue);
    MixerBuildPair(allocator, *c, "effect", c->effects, authoring.effects, c->effectGUIDs, authoring.effectGUIDs, c->numEffects,
                   [&](EffectConstant& to, const MixerAuthoring::Effect& from) { MixerCopyEffect(allocator, to, from); });
    c->numSideChainBuffers = authoring.numSideChainBuffers;
    MixerBuildPair(allocator, *c, "snapshot", c->snapshots, authoring.snapshots, c->snapshotGUIDs, authoring.snapshotGUIDs, c->numSnapshots,
                   [&](SnapshotConstant& to, const MixerAuthoring::Snapshot& from)
                   {
                       to.nameHash = from.nameHash;
                       MixerCopyList(allocator, to.values, to.numValues, from.values.data(), from.values.size());
                       // Passes the whole constant along, so a difference inside one snapshot's
                       // transitions is noted there and fails Validate like any other.
                       MixerBuildPair(allocator, *c, "transition", to.transitionTypes, from.transitionTypes, to.transitionIndices,
                                      from.transitionIndices, to.numTransitions, copyValue);
                   });
    MixerCopyList(allocator, c->groupNameBuffer, c->groupNameBufferSize, authoring.groupNameBuffer.data(), authoring.groupNameBuffer.size());
    MixerCopyList(allocator, c->snapshotNameBuffer, c->snapshotNameBufferSize, authoring.snapshotNameBuffer.data(),
                  authoring.snapshotNameBuffer.size());
    MixerCopyList(allocator, c->pluginEffectNameBuffer, c->pluginEffectNameBufferSize, authoring.pluginEffectNameBuffer.data(),
                  authoring.pluginEffectNameBuffer.size());
    MixerBuildPair(allocator, *c, "exposed parameter", c->exposedParameterNames, authoring.exposedParameterNames, c->exposedParameterIndices,
                   authoring.exposedParameterIndices, c->numExposedParameters, copyValue);
    return c;
}

// Copies everything into vectors, so the result does not depend on the constant's memory. The note
// on differing counts has no place in the authoring form and is not carried over.
MixerAuthoring AudioMixerConstant::ToAuthoring() const
{
    MixerAuthoring a;
    a.groups = MixerVector(Groups());
    a.groupGUIDs = MixerVector(GroupGUIDs());
    for (const EffectConstant& effect : Effects())
    {
        a.effects.emplace_back();
        static_cast<MixerEffectFields&>(a.effects.back()) = effect;
        a.effects.back().parameterIndices = MixerVector(effect.ParameterIndices());
    }
    a.effectGUIDs = MixerVector(EffectGUIDs());
    a.numSideChainBuffers = numSideChainBuffers;
    for (const SnapshotConstant& snapshot : Snapshots())
        a.snapshots.push_back(
            {snapshot.nameHash, MixerVector(snapshot.Values()), MixerVector(snapshot.TransitionTypes()), MixerVector(snapshot.TransitionIndices())});
    a.snapshotGUIDs = MixerVector(SnapshotGUIDs());
    a.groupNameBuffer = MixerVector(GroupNameBuffer());
    a.snapshotNameBuffer = MixerVector(SnapshotNameBuffer());
    a.pluginEffectNameBuffer = MixerVector(PluginEffectNameBuffer());
    a.exposedParameterNames = MixerVector(ExposedParameterNames());
    a.exposedParameterIndices = MixerVector(ExposedParameterIndices());
    return a;
}

AudioMixerConstant* AudioMixerConstant::CreateCopy(const AudioMixerConstant& source, kinemo::memory::Allocator& allocator)
{
    // Every list of a constant holds its count: its authoring form is whole.
    AudioMixerConstant* copy = Build(source.ToAuthoring(), allocator);
    // The rebuilt pairs have equal lengths, so Build would not note the difference again. Carrying
    // it over lets Validate reject the copy for the same reason as the source.
    copy->m_SharedCountList = source.m_SharedCountList;
    copy->m_SharedCountBefore = source.m_SharedCountBefore;
    copy->m_SharedCountAfter = source.m_SharedCountAfter;
    return copy;
}

namespace
{
void MixerFreeRecordLists(kinemo::memory::Allocator& allocator, EffectConstant& effect)
{
    MixerFreeList(allocator, effect.parameterIndices, effect.numParameterIndices);
}

void MixerFreeRecordLists(kinemo::memory::Allocator& allocator, SnapshotConstant& snapshot)
{
    // Types and indices were made with one shared count, so both go back with it.
    MixerFreeList(allocator, snapshot.values, snapshot.numValues);
    MixerFreeList(allocator, snapshot.transitionTypes, snapshot.numTransitions);
    MixerFreeList(allocator, snapshot.transitionIndices, snapshot.numTransitions);
}
} // namespace

// Accepts null. The allocator must be the one the constant was built with.
void AudioMixerConstant::Free(AudioMixerConstant* constant, kinemo::memory::Allocator& allocator)
{
    if (constant == nullptr)
        return;
    AudioMixerConstant& c = *constant;
    // The lists inside effects and snapshots go first: they can be reached only through the
    // records, which are destroyed below.
    for (EffectConstant& effect : c.Effects())
        MixerFreeRecordLists(allocator, effect);
    for (SnapshotConstant& snapshot : c.Snapshots())
        MixerFreeRecordLists(allocator, snapshot);
    MixerFreeList(allocator, c.groups, c.numGroups);
    MixerFreeList(allocator, c.effects, c.numEffects);
    MixerFreeList(allocator, c.groupGUIDs, c.numGroups);
    MixerFreeList(allocator, c.effectGUIDs, c.numEffects);
    MixerFreeList(allocator, c.snapshotGUIDs, c.numSnapshots);
    MixerFreeList(allocator, c.snapshots, c.numSnapshots);
    MixerFreeList(allocator, c.groupNameBuffer, c.groupNameBufferSize);
    MixerFreeList(allocator, c.snapshotNameBuffer, c.snapshotNameBufferSize);
    MixerFreeList(allocator, c.pluginEffectNameBuffer, c.pluginEffectNameBufferSize);
    MixerFreeList(allocator, c.exposedParameterNames, c.numExposedParameters);
    MixerFreeList(allocator, c.exposedParameterIndices, c.numExposedParameters);
    // Last, because the list pointers and counts used above are stored in the constant itself.
    allocator.Destroy(constant);
}
