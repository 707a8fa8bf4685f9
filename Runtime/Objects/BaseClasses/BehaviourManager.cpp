#include "Runtime/Objects/BaseClasses/BehaviourManager.h"

#include "Runtime/Objects/BaseClasses/Behaviour.h"

void BehaviourListNode::RemoveFromList()
{
    if (next == nullptr)
        return;
    previous->next = next;
    next->previous = previous;
    previous = nullptr;
    next = nullptr;
}

void BaseBehaviourManager::ListHead::PushBack(BehaviourListNode& node)
{
    node.previous = head.previous;
    node.next = &head;
    head.previous->next = &node;
    head.previous = &node;
}

void BaseBehaviourManager::ListHead::SpliceBack(ListHead& other)
{
    if (other.Empty())
        return;
    BehaviourListNode* first = other.head.next;
    BehaviourListNode* last = other.head.previous;
    first->previous = head.previous;
    head.previous->next = first;
    last->next = &head;
    head.previous = last;
    other.head.previous = other.head.next = &other.head;
}

void BaseBehaviourManager::ListHead::Clear()
{
    while (!Empty())
        head.next->RemoveFromList();
}

BaseBehaviourManager::~BaseBehaviourManager() = default;

void BaseBehaviourManager::AddBehaviour(BehaviourListNode& node, int32_t executionOrder)
{
    Lists& lists = m_Lists[executionOrder];
    node.RemoveFromList();
    lists.pending.PushBack(node);
}

void BaseBehaviourManager::RemoveBehaviour(BehaviourListNode& node)
{
    node.RemoveFromList();
}

void BaseBehaviourManager::IntegrateLists()
{
    for (auto& entry : m_Lists)
        entry.second.active.SpliceBack(entry.second.pending);
}

bool BaseBehaviourManager::IsEmpty() const
{
    for (const auto& entry : m_Lists)
    {
        if (!entry.second.active.Empty() || !entry.second.pending.Empty())
            return false;
    }
    return true;
}

void BaseBehaviourManager::CommonUpdate(void (Behaviour::*call)())
{
    IntegrateLists();
    // Map iterators survive insertions; a key added during the walk has only
    // a pending list, so visiting it calls nobody.
    for (auto& entry : m_Lists)
    {
        // Each member moves back to the active list before its call, so a
        // member leaving during the walk just unlinks itself from either list.
        ListHead walking;
        walking.SpliceBack(entry.second.active);
        while (!walking.Empty())
        {
            BehaviourListNode& node = *walking.head.next;
            node.RemoveFromList();
            entry.second.active.PushBack(node);
            (node.owner->*call)();
        }
    }
}

void BehaviourManager::Update()
{
    CommonUpdate(&Behaviour::Update);
}

void FixedBehaviourManager::Update()
{
    CommonUpdate(&Behaviour::FixedUpdate);
}

void LateBehaviourManager::Update()
{
    CommonUpdate(&Behaviour::LateUpdate);
}

void UpdateManager::Update()
{
    CommonUpdate(&Behaviour::Update);
}
