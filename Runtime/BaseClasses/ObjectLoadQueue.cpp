/*
 * Collects the instance IDs of loaded objects in one queue per class group, then wakes them group
 * by group. Add sorts an object into its queue by class, and AwakeAll walks the groups in
 * ascending enum value. The queues hold IDs rather than pointers, so an object destroyed before
 * its turn is skipped.
 */
#include "Runtime/BaseClasses/ObjectLoadQueue.h"

#include <algorithm>

namespace
{
ObjectLoadQueue::ScriptExecutionOrderFunction s_ExecutionOrder = nullptr;

int ExecutionOrderOf(int32_t instanceID)
{
    // Without an order function, or for an object that is gone, the order is 0.
    if (s_ExecutionOrder == nullptr)
        return 0;
    Object* object = Object::IDToPointer(instanceID);
    return object ? s_ExecutionOrder(*object) : 0;
}
} // namespace

void ObjectLoadQueue::SetScriptExecutionOrderFunction(ScriptExecutionOrderFunction function)
{
    s_ExecutionOrder = function;
}

ObjectLoadQueue::ObjectLoadQueue(MemLabelIdentifier label)
{
    for (dynamic_array<int32_t>& queue : m_Queues)
        queue.set_memory_label(label);
}

void ObjectLoadQueue::Reserve(size_t count)
{
    m_Queues[kGameObjectAndComponentGroup].reserve(count);
}

ObjectLoadQueue::Group ObjectLoadQueue::GetGroupForClass(int32_t classID)
{
    // The first match wins, so narrow classes are tested before Component; with that test first, a
    // Rigidbody would land in the general group.
    if (Object::IsDerivedFrom(classID, ClassID::GameManager))
        return kGameManagerGroup;
    if (Object::IsDerivedFrom(classID, ClassID::Rigidbody) || Object::IsDerivedFrom(classID, ClassID::Rigidbody2D))
        return kRigidbodyGroup;
    if (Object::IsDerivedFrom(classID, ClassID::Collider2D))
        return kCollider2DGroup;
    if (Object::IsDerivedFrom(classID, ClassID::Canvas))
        return kCanvasGroup;
    if (Object::IsDerivedFrom(classID, ClassID::Animator))
        return kAnimatorGroup;
    if (Object::IsDerivedFrom(classID, ClassID::TerrainData))
        return kTerrainDataGroup;
    if (Object::IsDerivedFrom(classID, ClassID::TrellisBehaviour))
        return kScriptBehaviourGroup;
    if (Object::IsDerivedFrom(classID, ClassID::GameObject) || Object::IsDerivedFrom(classID, ClassID::Component))
        return kGameObjectAndComponentGroup;
    return kOtherObjectGroup;
}

void ObjectLoadQueue::Add(Object& object)
{
    m_Queues[GetGroupForClass(object.GetCachedClassID())].push_back(object.GetInstanceID());
}

void ObjectLoadQueue::AwakeGroup(Group group, AwakeFromLoadMode mode, bool checkConsistency)
{
    dynamic_array<int32_t>& queue = m_Queues[group];
    if (group == kScriptBehaviourGroup)
    {
        // By execution order; equal orders by descending instance ID.
        std::stable_sort(queue.begin(), queue.end(),
                         [](int32_t a, int32_t b)
                         {
                             // Example: IDs 10 and 12 with order 0 and ID 8 with order -5 wake as
                             // 8, 12, 10. An ID queued twice compares equal to itself and keeps
                             // both entries.
                             const int orderA = ExecutionOrderOf(a);
                             const int orderB = ExecutionOrderOf(b);
                             if (orderA != orderB)
                                 return orderA < orderB;
                             return a > b;
                         });
    }
    // Indexed: a wake-up may queue nothing here, but it may destroy objects
    // further down the list, which the lookup then skips.
    for (size_t i = 0; i < queue.size(); ++i)
    {
        Object* object = Object::IDToPointer(queue[i]);
        if (object == nullptr)
            continue;
        if (checkConsistency)
        {
            object->CheckConsistency();
            // The check may destroy the object, so the pointer is looked up again before it is
            // used.
            object = Object::IDToPointer(queue[i]);
            if (object == nullptr)
                continue;
        }
        object->AwakeAfterLoad(mode);
    }
    // Emptied after the pass, so the next AwakeAll does not wake the same entries again.
    queue.clear();
}

void ObjectLoadQueue::AwakeAll(AwakeFromLoadMode mode, bool checkConsistency)
{
    for (int group = 0; group < kGroupCount; ++group)
        AwakeGroup(Group(group), mode, checkConsistency);
}
