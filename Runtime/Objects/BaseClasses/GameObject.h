#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Objects/BaseClasses/Component.h"
#include "Runtime/Objects/BaseClasses/EditorExtension.h"
#include "Runtime/Objects/BaseClasses/MessageHandler.h"
#include "Core/Containers/dynamic_array.h"

class GameObject;
class GenerateIDFunctor;
class ObjectLoadQueue;

// Bits of Component::GetSupportedMessages.
enum SupportedMessagesBits : uint32_t
{
    // The game object has a component that handles "OnTransformChanged".
    kSupportsTransformChanged = 8,
};

// A link of one of the two lists of active game objects.
struct GameObjectListNode
{
    GameObjectListNode* prev = nullptr;
    GameObjectListNode* next = nullptr;
    GameObject* owner = nullptr;

    bool IsInList() const { return prev != nullptr; }
    void RemoveFromList();
};

// A circular doubly linked list of game objects around a head node. Game
// objects join at the end, so a walk visits them in joining order.
class GameObjectList
{
public:
    GameObjectList();
    ~GameObjectList();
    GameObjectList(const GameObjectList&) = delete;
    GameObjectList& operator=(const GameObjectList&) = delete;

    void push_back(GameObjectListNode& node);
    bool empty() const { return m_Head.next == &m_Head; }
    size_t size() const;

    class const_iterator
    {
    public:
        explicit const_iterator(const GameObjectListNode* node) : m_Node(node) {}
        GameObject& operator*() const { return *m_Node->owner; }
        GameObject* operator->() const { return m_Node->owner; }
        const_iterator& operator++()
        {
            m_Node = m_Node->next;
            return *this;
        }
        bool operator==(const const_iterator& other) const { return m_Node == other.m_Node; }
        bool operator!=(const const_iterator& other) const { return m_Node != other.m_Node; }

    private:
        const GameObjectListNode* m_Node;
    };

    const_iterator begin() const { return const_iterator(m_Head.next); }
    const_iterator end() const { return const_iterator(&m_Head); }

private:
    GameObjectListNode m_Head;
};

// The node of a scene: a named container of components with a layer, a tag
// and an active switch. Main thread only.
class GameObject : public EditorExtension
{
    VELKO_DECLARE_OBJECT_CLASS(GameObject, EditorExtension)
    VELKO_DECLARE_OBJECT_SERIALIZE(GameObject)

public:
    struct ComponentPair
    {
        int32_t classID;
        Component* component;
    };
    typedef dynamic_array<ComponentPair> Container;

    GameObject(MemLabelIdentifier label, ObjectCreationMode mode);
    ~GameObject() override;

    // --- Object operations ---

    // Any mode: recomputes the message mask and the active-list membership.
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    // The load-time repair of the component list.
    void CheckConsistency() override;
    // Layer 0, tag 0.
    void Reset() override;
    const char* GetName() const override;
    void SetName(const char* name) override;
    // Also gives every component the same flags.
    void SetHideFlags(int flags) override;

    // --- The component list (no locks) ---

    int GetComponentCount() const { return int(m_Component.size()); }
    // Room for that many component entries (clones know their count).
    void ReserveComponents(int count) { m_Component.reserve(size_t(count)); }
    Component& GetComponentAtIndex(int index) const { return *m_Component[size_t(index)].component; }
    Component* GetComponentPtrAtIndex(int index) const { return m_Component[size_t(index)].component; }
    int32_t GetComponentClassIDAtIndex(int index) const { return m_Component[size_t(index)].classID; }
    const Container& GetComponentContainer() const { return m_Component; }

    // The first component whose entry's class ID equals the class, or null.
    Component* QueryComponentExact(int32_t classID) const;
    // The first component whose entry's class derives from the class, or null.
    Component* QueryComponentDerived(int32_t classID) const;
    template <class T> T* QueryComponent() const { return static_cast<T*>(QueryComponentDerived(T::GetClassIDStatic())); }
    int CountDerivedComponents(int32_t classID) const;
    // The first component that the class conflicts with, or null.
    Component* FindConflictingComponent(int32_t classID) const;
    // Index in the list, or -1.
    int GetComponentIndex(const Component* component) const;
    // The first component of class Transform or RectTransform, or null.
    // Asked for every frame by kits and scripts: the transform is first in
    // the list unless a load or script put another there, so look there first.
    Component* GetTransform() const
    {
        if (!m_Component.empty() && (m_Component[0].classID == ClassID::Transform || m_Component[0].classID == ClassID::RectTransform))
            return m_Component[0].component;
        return FindTransformInList();
    }

    // Appends, wakes (mode 8 when active in hierarchy, else 0), sends
    // "OnDidAddComponent" and updates the message mask.
    void AddComponentInternal(Component* component);
    // The same; without the wake when the caller wakes the component itself
    // once it is set up (the add-component path).
    void AttachComponent(Component* component, bool wake);
    // Appends and attaches without waking or messages (hidden start-up objects).
    void AddComponentEntry(Component* component);
    // Detaches, sends "OnDidRemoveComponent" and updates the message mask.
    void RemoveComponentAtIndex(int index);

    // Keeps one Transform or RectTransform and moves it to the front; adds one
    // when there is none. Returns whether exactly one was found.
    bool EnsureUniqueTransform(bool preferLaterTransform, bool allowMergeOnPersistent);

    // --- Layer, tag ---

    uint32_t GetLayer() const { return m_Layer; }
    uint32_t GetLayerMask() const { return 1u << m_Layer; }
    // 32 and above are refused with an error.
    void SetLayer(uint32_t layer);
    uint16_t GetTag() const { return m_Tag; }
    void SetTag(uint16_t tag);

    // --- Activation ---

    // The game object's own switch.
    bool IsSelfActive() const { return m_IsActive; }
    // Cached; the persistent bit makes a game object inactive.
    bool IsActiveInHierarchy() const;
    // The switch of this game object and every ancestor; no cache.
    bool IsSelfAndAncestorsActive() const;
    void Activate();
    void Deactivate(DeactivateOperation operation);
    void SetActive(bool active);
    // Recomputes the hierarchy's active state; deactivated components are
    // told at once, activated ones are woken afterwards in class order.
    void ActivateAwakeRecursively(DeactivateOperation operation = kNormalDeactivate);
    bool IsActivating() const { return m_IsActivating; }
    bool IsDestroying() const { return m_IsDestroying; }
    // The active-in-hierarchy cache: 0, 1, or 255 when not computed.
    uint8_t GetActiveInHierarchyCache() const { return m_IsActiveCached; }
    // Grows whenever some game object's active-in-hierarchy state is
    // recomputed, so a kit that mirrors activation can skip its walk over
    // its own components on the frames nothing was switched.
    static uint64_t GetActivationChangeCount() { return s_ActivationChangeCount; }
    // Grows whenever a component may have left some game object's list, so a
    // kit may keep a game object's transform until it does.
    static uint64_t GetComponentRemovalCount() { return s_ComponentRemovalCount; }

private:
    Component* FindTransformInList() const;

public:

    // --- Messages and destruction ---

    uint32_t GetSupportedMessages() const { return m_SupportedMessages; }
    void UpdateSupportedMessages();
    // Delivers to every component whose class handles the message, in
    // component order; the count is re-read after every delivery.
    void SendMessageAny(const MessageIdentifier& message, MessageData& data);
    void SendMessage(const MessageIdentifier& message)
    {
        MessageData data;
        SendMessageAny(message, data);
    }
    bool WillHandleMessage(const MessageIdentifier& message) const;
    // Sets the being-destroyed flag and tells every component.
    void WillDestroyGameObject();
    // Keeps every component alive through an unused-asset sweep.
    void MarkDependencies(GenerateIDFunctor& collector) const;
    // Layer, tag, switch and name; the clone's active cache is reset.
    static void CopyPropertiesForClone(const GameObject& source, GameObject& clone);

    // --- The lists of active game objects ---

    // Relinks into the tagged or untagged list while active in hierarchy.
    void UpdateActiveGONode();
    bool IsInActiveList() const { return m_ActiveGONode.IsInList(); }
    static GameObjectList& GetActiveTaggedGameObjects();
    static GameObjectList& GetActiveUntaggedGameObjects();

private:
    // The component an instance ID names, or null when it names anything else.
    static Component* ResolveComponentReference(int32_t instanceID, bool threaded);
    static void GameObjectActivate(GameObject& gameObject, DeactivateOperation operation, ObjectLoadQueue& queue);
    void SetNameWithLabel(const char* name);
    void FreeName();
    // A stored layer past the 32 layers: reported and read as layer 0.
    void RefuseStoredLayer();

    Container m_Component;
    uint32_t m_Layer;
    uint16_t m_Tag;
    bool m_IsActive;
    mutable uint8_t m_IsActiveCached;
    static uint64_t s_ActivationChangeCount;
    static uint64_t s_ComponentRemovalCount;
    bool m_IsDestroying;
    bool m_IsActivating;
    uint32_t m_SupportedMessages;
    // A heap copy under the object's label; the empty name is not allocated.
    char* m_Name;
    GameObjectListNode m_ActiveGONode;
};

VELKO_DECLARE_CLASS_CALLBACKS(GameObject)

template <class TransferFunction> void GameObject::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(4);

    if (!transfer.IsLeavingOutOwnerReferences())
    {
        // Stored as references; resolved here so that one naming anything but
        // a component reads as a component that could not be loaded.
        std::vector<std::pair<int32_t, PPtr<Component>>> components;
        if constexpr (!TransferFunction::IsReading())
        {
            components.reserve(m_Component.size());
            for (const ComponentPair& entry : m_Component)
                components.emplace_back(entry.classID, PPtr<Component>(entry.component));
        }
        transfer.Transfer(components, "m_Component", TransferMetaFlags(65601));
        if constexpr (TransferFunction::IsReading() || TransferFunction::IsRemapPPtrTransfer())
        {
            m_Component.clear();
            m_Component.reserve(components.size());
            for (const auto& entry : components)
            {
                // The class comes from the object itself: a stored class that
                // says Transform must not turn another component into one.
                Component* component = ResolveComponentReference(entry.second.GetInstanceID(), transfer.IsThreadedReferenceRead());
                m_Component.push_back(ComponentPair{component != nullptr ? component->GetClassID() : entry.first, component});
            }
        }
    }

    transfer.Transfer(m_Layer, "m_Layer");

    std::string name = GetName();
    transfer.Transfer(name, "m_Name");
    if constexpr (TransferFunction::IsReading())
    {
        SetName(name.c_str());
        if (m_Layer >= 32)
            RefuseStoredLayer();
    }

    transfer.Transfer(m_Tag, "m_Tag");
    transfer.Transfer(m_IsActive, "m_IsActive");

    // Older stored data had no switch for persistent game objects.
    if constexpr (TransferFunction::IsSafeBinaryRead())
    {
        if (transfer.IsVersionSmallerOrEqual(3) && IsPersistent())
            m_IsActive = true;
    }
}

// --- Component's templates (here, where both classes are complete) ---

template <class TransferFunction> void Component::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if (transfer.IsLeavingOutOwnerReferences())
        return;
    if constexpr (TransferFunction::IsReading())
    {
        // A stored reference that names anything but a game object reads as none.
        PPtr<GameObject> stored;
        transfer.Transfer(stored, "m_GameObject", TransferMetaFlags(65601));
        m_GameObject.Set(ResolveGameObjectReference(stored.GetInstanceID(), transfer.IsThreadedReferenceRead()));
    }
    else
    {
        transfer.Transfer(m_GameObject, "m_GameObject", TransferMetaFlags(65601));
    }
}

template <class T> T* Component::QueryComponent() const
{
    GameObject* gameObject = GetGameObjectPtr();
    return gameObject ? gameObject->QueryComponent<T>() : nullptr;
}

inline bool Component::IsActive() const
{
    GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr && gameObject->IsActiveInHierarchy();
}

// The object as a game object: itself when it is one, else null.
inline GameObject* CastObjectToGameObject(Object* object)
{
    return object != nullptr && object->IsDerivedFrom<GameObject>() ? static_cast<GameObject*>(object) : nullptr;
}
