#pragma once

#include <cstdint>
#include <map>

class Behaviour;

// An intrusive link a behaviour embeds once per update list it joins. Both
// links are null while the node is in no list; a node is in at most one list.
struct BehaviourListNode
{
    explicit BehaviourListNode(Behaviour* owner = nullptr) : owner(owner) {}
    BehaviourListNode(const BehaviourListNode&) = delete;
    BehaviourListNode& operator=(const BehaviourListNode&) = delete;
    // A node never outlives its place in a list.
    ~BehaviourListNode() { RemoveFromList(); }

    bool IsInList() const { return next != nullptr; }
    // Unlinks from whatever list holds the node; nothing when in none.
    void RemoveFromList();

    BehaviourListNode* previous = nullptr;
    BehaviourListNode* next = nullptr;
    Behaviour* owner;
};

// The base of the update lists: per execution order (ascending signed key),
// an active list that the walk calls and a pending list that collects joins
// until the next walk. Keys never leave the map, so list heads stay put.
class BaseBehaviourManager
{
public:
    BaseBehaviourManager() = default;
    BaseBehaviourManager(const BaseBehaviourManager&) = delete;
    BaseBehaviourManager& operator=(const BaseBehaviourManager&) = delete;
    virtual ~BaseBehaviourManager();
    virtual void Update() = 0;

    // Joins the pending list of the key; runs from the next walk on.
    void AddBehaviour(BehaviourListNode& node, int32_t executionOrder);
    // Leaves at once, also from a walk in progress.
    void RemoveBehaviour(BehaviourListNode& node);
    // Moves every pending list, in order, to the end of its active list.
    void IntegrateLists();

    bool IsEmpty() const;

protected:
    // Integrates, then calls the operation on every active member, key by key.
    void CommonUpdate(void (Behaviour::*call)());

private:
    // A circular list with a head node; empty when the head links to itself.
    struct ListHead
    {
        ListHead() { head.previous = head.next = &head; }
        ListHead(const ListHead&) = delete;
        ListHead& operator=(const ListHead&) = delete;
        ~ListHead() { Clear(); }
        bool Empty() const { return head.next == &head; }
        void PushBack(BehaviourListNode& node);
        // Appends every node of the other list, leaving it empty.
        void SpliceBack(ListHead& other);
        // Unlinks every node, clearing its links.
        void Clear();
        BehaviourListNode head;
    };
    struct Lists
    {
        ListHead active;
        ListHead pending;
    };
    std::map<int32_t, Lists> m_Lists;
};

// Calls Behaviour::Update on script behaviours that define it.
class BehaviourManager : public BaseBehaviourManager
{
public:
    void Update() override;
};

// Calls Behaviour::FixedUpdate once per fixed step.
class FixedBehaviourManager : public BaseBehaviourManager
{
public:
    void Update() override;
};

// Calls Behaviour::LateUpdate after the update walk.
class LateBehaviourManager : public BaseBehaviourManager
{
public:
    void Update() override;
};

// Walked every frame; nothing joins it in this system.
class UpdateManager : public BaseBehaviourManager
{
public:
    void Update() override;
};

// The singletons, created by Behaviour's class start-up and deleted at its
// clean-up.
BehaviourManager& GetBehaviourManager();
FixedBehaviourManager& GetFixedBehaviourManager();
LateBehaviourManager& GetLateBehaviourManager();
UpdateManager& GetUpdateManager();
