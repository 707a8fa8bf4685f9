#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Objects/BaseClasses/BaseObject.h"
#include "Core/Containers/dynamic_array.h"
#include "Core/Misc/Hook.h"

// The script execution order of a script behaviour; the scripting module
// fills it. Empty, every behaviour has order 0.
extern Hook<int(Object& behaviour)> g_ScriptExecutionOrder;

// Objects waiting to be woken, in nine groups by class. Waking goes group by
// group, so that for example rigid bodies are awake before the colliders
// that attach to them, and script behaviours come last. Objects are kept by
// instance ID: one destroyed by an earlier wake-up is skipped.
class ObjectLoadQueue
{
public:
    enum Group
    {
        kGameManagerGroup = 0,
        kOtherObjectGroup = 1,
        kRigidbodyGroup = 2,
        kCollider2DGroup = 3,
        kCanvasGroup = 4,
        kGameObjectAndComponentGroup = 5,
        kAnimatorGroup = 6,
        kTerrainDataGroup = 7,
        kScriptBehaviourGroup = 8,
        kGroupCount = 9,
    };

    explicit ObjectLoadQueue(MemLabelIdentifier label = kMemTempAlloc);
    ObjectLoadQueue(const ObjectLoadQueue&) = delete;
    ObjectLoadQueue& operator=(const ObjectLoadQueue&) = delete;

    // Room for `count` objects in every group but the managers'.
    void Reserve(size_t count);
    void Add(Object& object);
    // Enters every queued object in the object table under its instance ID
    // (one pass under the object lock): objects read on the loading thread
    // become findable here. An object the table refuses (a reserved ID, one
    // already taken) is reported, leaves the queue and is deleted; answers
    // how many were.
    int RegisterAll();
    // Every group in order; each object that still exists is optionally
    // checked for consistency, then woken with the mode. Empties the queue.
    void AwakeAll(AwakeFromLoadMode mode, bool checkConsistency);
    // Every group in order, each sorted by instance ID, woken as loaded from a
    // file. Every object is checked for consistency first (CheckAllSortedByID).
    void AwakeAllSortedByID();
    // The load-time repair of every queued object that still exists, group
    // by group in instance-ID order, before any of them wakes: references
    // read from a file may name anything, and an object woken or activated
    // while its neighbours are still inconsistent would follow them.
    void CheckAllSortedByID();
    // The file the queued objects come from, for the checks' errors.
    void SetSourceName(const std::string& name) { m_SourceName = name; }
    // One group sorted by instance ID, woken with the mode.
    void AwakeQueue(Group group, AwakeFromLoadMode mode);
    void AwakeGroup(Group group, AwakeFromLoadMode mode, bool checkConsistency);
    void ClearGroup(Group group) { m_Queues[group].clear_dealloc(); }
    void ClearQueue(Group group) { ClearGroup(group); }
    void Clear();
    // Deletes every queued object and empties the queue: for objects that
    // never joined the object table.
    void DeleteAll();
    size_t GetGroupSize(Group group) const { return m_Queues[group].size(); }
    // The group's instance IDs in queue order, appended.
    void GetGroupInstanceIDs(Group group, std::vector<int32_t>& outInstanceIDs) const
    {
        for (const Entry& entry : m_Queues[group])
            outInstanceIDs.push_back(entry.instanceID);
    }

    static Group GetGroupForClass(int32_t classID);

private:
    struct Entry
    {
        Object* object;
        int32_t instanceID;
        int32_t classID;
    };

    void SortGroupByInstanceID(Group group);

    dynamic_array<Entry> m_Queues[kGroupCount];
    std::string m_SourceName;
};
