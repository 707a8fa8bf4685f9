#pragma once

#include <cstdint>

#include "Core/Containers/dynamic_array.h"

class Object;
class UserList;
struct MessageIdentifier;
struct MessageData;

// The single-link end: its owner uses at most one list through it.
class UserListNode
{
public:
    explicit UserListNode(Object* owner) : m_Owner(owner) {}
    UserListNode(const UserListNode&) = delete;
    UserListNode& operator=(const UserListNode&) = delete;
    ~UserListNode() { Clear(); }

    // Unlinks from its list; nothing when not linked.
    void Clear();

    Object* GetOwner() const { return m_Owner; }
    UserList* GetList() const { return m_List; }
    int32_t GetIndex() const { return m_Index; }
    bool IsLinked() const { return m_List != nullptr; }

private:
    friend class UserList;
    Object* m_Owner;
    UserList* m_List = nullptr;
    int32_t m_Index = -1;
};

// The list end: its owner has users and may itself use other lists. Each
// entry knows where its link sits on the other side, so either side removes
// a link in constant time.
class UserList
{
public:
    explicit UserList(Object* owner) : m_Owner(owner) {}
    UserList(const UserList&) = delete;
    UserList& operator=(const UserList&) = delete;
    ~UserList() { Clear(); }

    // Moves the node here from any list it is linked to.
    void AddUser(UserListNode& node);
    // Links both lists to each other.
    void AddUserList(UserList& other);
    // Removes one entry in constant time; the last entry fills the hole.
    void RemoveEntry(int32_t index);
    // Detaches every peer.
    void Clear();
    void Reserve(size_t count) { m_Entries.reserve(count); }
    // Delivers to every peer's owner that is a component, and to every peer
    // list with a relay, last entry first; a receiver may unlink itself
    // while it runs.
    void SendMessage(const MessageIdentifier& message, MessageData& data);
    // How an owner that is not a component (an asset that uses others)
    // hears the messages sent to this list.
    typedef void (*Relay)(Object& owner, const MessageIdentifier& message);
    void SetRelay(Relay relay) { m_Relay = relay; }

    Object* GetOwner() const { return m_Owner; }
    size_t GetCount() const { return m_Entries.size(); }
    // The peer's owner at an index.
    Object* GetPeerOwner(size_t index) const;

private:
    // A node peer when index is -1; otherwise a list whose entry at index
    // points back here.
    struct Entry
    {
        void* peer;
        int32_t index;
    };

    Object* m_Owner;
    Relay m_Relay = nullptr;
    dynamic_array<Entry> m_Entries;
};
