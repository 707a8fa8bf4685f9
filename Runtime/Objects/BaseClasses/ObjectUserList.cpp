#include "Runtime/Objects/BaseClasses/ObjectUserList.h"

#include <algorithm>

#include "Runtime/Objects/BaseClasses/Component.h"
#include "Runtime/Objects/BaseClasses/MessageHandler.h"

void UserListNode::Clear()
{
    if (m_List == nullptr)
        return;
    m_List->RemoveEntry(m_Index);
    m_List = nullptr;
    m_Index = -1;
}

void UserList::AddUser(UserListNode& node)
{
    node.Clear();
    node.m_List = this;
    node.m_Index = int32_t(m_Entries.size());
    m_Entries.push_back(Entry{&node, -1});
}

void UserList::AddUserList(UserList& other)
{
    const int32_t ownIndex = int32_t(m_Entries.size());
    m_Entries.push_back(Entry{&other, int32_t(other.m_Entries.size())});
    other.m_Entries.push_back(Entry{this, ownIndex});
}

void UserList::RemoveEntry(int32_t index)
{
    const int32_t last = int32_t(m_Entries.size()) - 1;
    if (index < 0 || index > last)
        return;
    if (index != last)
    {
        const Entry moved = m_Entries[size_t(last)];
        m_Entries[size_t(index)] = moved;
        if (moved.index == -1)
            static_cast<UserListNode*>(moved.peer)->m_Index = index;
        else
            static_cast<UserList*>(moved.peer)->m_Entries[size_t(moved.index)].index = index;
    }
    m_Entries.pop_back();
}

void UserList::Clear()
{
    for (size_t i = 0; i < m_Entries.size(); ++i)
    {
        const Entry entry = m_Entries[i];
        if (entry.index == -1)
        {
            UserListNode* node = static_cast<UserListNode*>(entry.peer);
            node->m_List = nullptr;
            node->m_Index = -1;
        }
        else
        {
            static_cast<UserList*>(entry.peer)->RemoveEntry(entry.index);
        }
    }
    m_Entries.clear_dealloc();
}

Object* UserList::GetPeerOwner(size_t index) const
{
    const Entry& entry = m_Entries[index];
    if (entry.index == -1)
        return static_cast<UserListNode*>(entry.peer)->GetOwner();
    return static_cast<UserList*>(entry.peer)->GetOwner();
}

void UserList::SendMessage(const MessageIdentifier& message, MessageData& data)
{
    // A receiver that unlinks itself shrinks the list; re-clamp after each
    // delivery so that nobody is skipped or called twice.
    int32_t position = int32_t(m_Entries.size()) - 1;
    while (position >= 0)
    {
        // Message handlers take a component receiver; other owners (the
        // animator controllers' "OnDidModifyMotion" and
        // "OnDidModifyAnimatorController") hear through their list's relay,
        // which stands in for their rows of the handler table.
        const Entry entry = m_Entries[size_t(position)];
        Object* owner = GetPeerOwner(size_t(position));
        if (Component* component = dynamic_cast<Component*>(owner))
            SendMessageToComponent(*component, message, data);
        else if (entry.index != -1 && owner != nullptr && static_cast<UserList*>(entry.peer)->m_Relay != nullptr)
            static_cast<UserList*>(entry.peer)->m_Relay(*owner, message);
        position = std::min(int32_t(m_Entries.size()), position) - 1;
    }
}
