#include "Runtime/Objects/BaseClasses/ObjectLoadQueue.h"

#include <algorithm>

#include "Runtime/Objects/BaseClasses/LoadedObjectNames.h"

namespace
{
int ExecutionOrderOf(int32_t instanceID)
{
    if (!g_ScriptExecutionOrder)
        return 0;
    Object* object = Object::IDToPointer(instanceID);
    return object ? g_ScriptExecutionOrder(*object) : 0;
}
} // namespace

Hook<int(Object& behaviour)> g_ScriptExecutionOrder("ScriptExecutionOrder");

ObjectLoadQueue::ObjectLoadQueue(MemLabelIdentifier label)
{
    for (dynamic_array<Entry>& queue : m_Queues)
        queue.set_memory_label(label);
}

void ObjectLoadQueue::Reserve(size_t count)
{
    // The managers' group grows on demand: few objects are managers.
    for (int group = kOtherObjectGroup; group < kGroupCount; ++group)
        m_Queues[group].reserve(count);
}

ObjectLoadQueue::Group ObjectLoadQueue::GetGroupForClass(int32_t classID)
{
    // Decided in this order: the exact classes first, then by derivation.
    if (classID == ClassID::Animator)
        return kAnimatorGroup;
    if (classID == ClassID::TrellisBehaviour)
        return kScriptBehaviourGroup;
    if (classID == ClassID::TerrainData)
        return kTerrainDataGroup;
    if (classID == ClassID::Rigidbody2D || classID == ClassID::Rigidbody)
        return kRigidbodyGroup;
    if (Object::IsDerivedFrom(classID, ClassID::Collider2D))
        return kCollider2DGroup;
    if (classID == ClassID::GameObject)
        return kGameObjectAndComponentGroup;
    if (classID == ClassID::Canvas)
        return kCanvasGroup;
    if (Object::IsDerivedFrom(classID, ClassID::Component))
        return kGameObjectAndComponentGroup;
    if (Object::IsDerivedFrom(classID, ClassID::GameManager))
        return kGameManagerGroup;
    return kOtherObjectGroup;
}

void ObjectLoadQueue::Add(Object& object)
{
    const int32_t classID = object.GetCachedClassID();
    m_Queues[GetGroupForClass(classID)].push_back(Entry{&object, object.GetInstanceID(), classID});
}

int ObjectLoadQueue::RegisterAll()
{
    ObjectCreationAutoLock lock;
    int refused = 0;
    for (dynamic_array<Entry>& queue : m_Queues)
    {
        size_t kept = 0;
        for (size_t i = 0; i < queue.size(); ++i)
        {
            if (Object::RegisterInstanceIDNoLock(queue[i].object))
            {
                queue[kept++] = queue[i];
                continue;
            }
            // Refused (reported by the table): its ID may name another object,
            // which must not wake in its place, and nothing else holds it.
            Object::DeleteObject(queue[i].object);
            ++refused;
        }
        queue.resize_uninitialized(kept);
    }
    return refused;
}

void ObjectLoadQueue::SortGroupByInstanceID(Group group)
{
    std::stable_sort(m_Queues[group].begin(), m_Queues[group].end(),
                     [](const Entry& a, const Entry& b) { return a.instanceID < b.instanceID; });
}

void ObjectLoadQueue::AwakeGroup(Group group, AwakeFromLoadMode mode, bool checkConsistency)
{
    dynamic_array<Entry>& queue = m_Queues[group];
    if (group == kScriptBehaviourGroup)
    {
        // By execution order; equal orders by descending instance ID.
        std::stable_sort(queue.begin(), queue.end(),
                         [](const Entry& a, const Entry& b)
                         {
                             const int orderA = ExecutionOrderOf(a.instanceID);
                             const int orderB = ExecutionOrderOf(b.instanceID);
                             if (orderA != orderB)
                                 return orderA < orderB;
                             return a.instanceID > b.instanceID;
                         });
    }
    // All checks of the group before its wake-ups. Objects are fetched
    // again by ID: an earlier call may have destroyed one, which is skipped.
    if (checkConsistency)
    {
        for (size_t i = 0; i < queue.size(); ++i)
        {
            if (Object* object = Object::IDToPointer(queue[i].instanceID))
                object->CheckConsistency();
        }
    }
    for (size_t i = 0; i < queue.size(); ++i)
    {
        if (Object* object = Object::IDToPointer(queue[i].instanceID))
            object->AwakeAfterLoad(mode);
    }
    queue.clear();
}

void ObjectLoadQueue::AwakeQueue(Group group, AwakeFromLoadMode mode)
{
    SortGroupByInstanceID(group);
    dynamic_array<Entry>& queue = m_Queues[group];
    for (size_t i = 0; i < queue.size(); ++i)
    {
        if (Object* object = Object::IDToPointer(queue[i].instanceID))
            object->AwakeAfterLoad(mode);
    }
    queue.clear();
}

void ObjectLoadQueue::AwakeAll(AwakeFromLoadMode mode, bool checkConsistency)
{
    for (int group = 0; group < kGroupCount; ++group)
        AwakeGroup(Group(group), mode, checkConsistency);
}

void ObjectLoadQueue::CheckAllSortedByID()
{
    LoadSourceScope source(m_SourceName);
    for (int group = 0; group < kGroupCount; ++group)
    {
        SortGroupByInstanceID(Group(group));
        const dynamic_array<Entry>& queue = m_Queues[group];
        for (size_t i = 0; i < queue.size(); ++i)
        {
            if (Object* object = Object::IDToPointer(queue[i].instanceID))
                object->CheckConsistency();
        }
    }
    // A later check may take a transform's game object away (a game object
    // dropping an entry it cannot use): the transforms are checked once more,
    // so that none stays in a hierarchy without one.
    const dynamic_array<Entry>& components = m_Queues[kGameObjectAndComponentGroup];
    for (size_t i = 0; i < components.size(); ++i)
    {
        if (!Object::IsDerivedFrom(components[i].classID, ClassID::Transform))
            continue;
        if (Object* object = Object::IDToPointer(components[i].instanceID))
            object->CheckConsistency();
    }
}

void ObjectLoadQueue::AwakeAllSortedByID()
{
    CheckAllSortedByID();
    for (int group = 0; group < kGroupCount; ++group)
        AwakeQueue(Group(group), kAwakeLoadedFromFile);
}

void ObjectLoadQueue::Clear()
{
    for (int group = 0; group < kGroupCount; ++group)
        ClearGroup(Group(group));
}

void ObjectLoadQueue::DeleteAll()
{
    for (dynamic_array<Entry>& queue : m_Queues)
    {
        for (const Entry& entry : queue)
            Object::DeleteObject(entry.object);
        queue.clear_dealloc();
    }
}
