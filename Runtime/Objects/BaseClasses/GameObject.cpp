/*
 * Implements the scene node: a list of class ID and component pairs, with a name, layer, tag and
 * active switch, plus the two linked lists that hold active game objects. Switching activity walks
 * the transform hierarchy, refreshes each cached state, tells components that go inactive at once
 * and queues the others to be woken after the walk. Changes to the component list go on to update
 * back references, the message mask or a removal counter that outside caches compare. After
 * loading, CheckConsistency repairs the list and hands over to EnsureUniqueTransform, which leaves
 * one transform at the front.
 */
#include "Runtime/Objects/BaseClasses/GameObject.h"

#include <cstring>
#include <string>

#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/ComponentRequirements.h"
#include "Runtime/Objects/BaseClasses/ObjectLoadQueue.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Misc/StaticInitialize.h"
#include "Core/Serialize/TransferKinds.h"
#include "Core/Strings/StringUtilities.h"

// --- The lists of active game objects ---

void GameObjectListNode::RemoveFromList()
{
    // A null prev means "not linked", so unlinking twice is harmless. Both links are cleared at
    // the end to restore that state; IsInList relies on it too.
    if (prev == nullptr)
        return;
    prev->next = next;
    next->prev = prev;
    prev = nullptr;
    next = nullptr;
}

GameObjectList::GameObjectList()
{
    // An empty list is a head linked to itself, so linking and unlinking need no special case for
    // the first or last node.
    m_Head.prev = &m_Head;
    m_Head.next = &m_Head;
}

GameObjectList::~GameObjectList()
{
    // Leave no game object pointing at a head that is gone.
    while (!empty())
        m_Head.next->RemoveFromList();
}

void GameObjectList::push_back(GameObjectListNode& node)
{
    // A node can be in one list at a time, so it leaves its present list first. Pushing a node
    // that is already in this list moves it to the end.
    node.RemoveFromList();
    node.prev = m_Head.prev;
    node.next = &m_Head;
    // The old last node is reached through m_Head.prev, so this must run before the next line
    // overwrites it. In an empty list m_Head.prev is the head itself, and this sets m_Head.next to
    // the new node.
    m_Head.prev->next = &node;
    m_Head.prev = &node;
}

// Counts by walking the whole list, so the cost grows with its length; use empty() to test for
// emptiness.
size_t GameObjectList::size() const
{
    size_t count = 0;
    for (const GameObjectListNode* node = m_Head.next; node != &m_Head; node = node->next)
        ++count;
    return count;
}

namespace
{
// Active game objects with a tag other than 0 are linked here, those with tag 0 in the list below.
// Each game object has a single node, so it is never in both.
constinit StaticGlobal<GameObjectList> s_TaggedGameObjects("ActiveTaggedGameObjects", kMemBaseObject);
int s_TaggedGameObjectsRegistered = s_TaggedGameObjects.Register(kStaticGlobalCreateOnInitialize);
constinit StaticGlobal<GameObjectList> s_UntaggedGameObjects("ActiveUntaggedGameObjects", kMemBaseObject);
int s_UntaggedGameObjectsRegistered = s_UntaggedGameObjects.Register(kStaticGlobalCreateOnInitialize);

bool IsTransformClass(int32_t classID)
{
    return classID == ClassID::Transform || classID == ClassID::RectTransform;
}

// Null when the game object has no transform, the transform has no parent, or the parent has no
// game object. Walks up the hierarchy end on that null.
GameObject* ParentGameObjectOf(const GameObject& gameObject)
{
    Transform* transform = GetTransformOf(gameObject);
    Transform* parent = transform ? transform->GetParent() : nullptr;
    return parent ? parent->GetGameObjectPtr() : nullptr;
}

// Both entries are transforms by class ID; only real transforms carry links.
void MergeTransformComponents(Component& source, Component& destination, bool copyLocalValues)
{
    Transform* sourceTransform = dynamic_cast<Transform*>(&source);
    Transform* destinationTransform = dynamic_cast<Transform*>(&destination);
    if (sourceTransform != nullptr && destinationTransform != nullptr)
        Transform::MergeTransforms(*sourceTransform, *destinationTransform, copyLocalValues);
}

const char kEmptyName[] = "";
} // namespace

// --- GameObject ---

GameObject::GameObject(MemLabelIdentifier label, ObjectCreationMode mode)
    : EditorExtension(label, mode), m_Component(label), m_Layer(0), m_Tag(0), m_IsActive(false), m_IsActiveCached(255),
      m_IsDestroying(false), m_IsActivating(false), m_SupportedMessages(0), m_Name(nullptr)
{
    // The list iterator reaches the game object through this pointer. A list head has no owner,
    // which is why end() must not be dereferenced.
    m_ActiveGONode.owner = this;
}

GameObject::~GameObject()
{
    // The node is embedded in this object, so its neighbours would point into freed memory if it
    // stayed linked.
    m_ActiveGONode.RemoveFromList();
    FreeName();
}

VELKO_IMPLEMENT_CLASS(GameObject)
VELKO_IMPLEMENT_OBJECT_SERIALIZE(GameObject)

// --- Name ---

const char* GameObject::GetName() const
{
    // The empty name is kept as a null pointer, so callers get a valid string either way. The
    // pointer returned for another name lasts only until the name is changed.
    return m_Name ? m_Name : kEmptyName;
}

void GameObject::SetName(const char* name)
{
    SetNameWithLabel(name);
}

void GameObject::SetNameWithLabel(const char* name)
{
    if (name == nullptr)
        name = kEmptyName;
    // An unchanged name keeps its allocation, so pointers from GetName stay valid. This also
    // covers setting an empty name on an unnamed object.
    if (std::strcmp(name, GetName()) == 0)
        return;
    char* copy = nullptr;
    const size_t length = std::strlen(name);
    if (length != 0)
    {
        // The copy is made before the old name is freed because the argument may point into the
        // old name. The extra byte holds the terminator: "Cube" takes 5 bytes.
        copy = static_cast<char*>(VELKO_MALLOC(GetMemoryLabel(), length + 1));
        std::memcpy(copy, name, length + 1);
    }
    FreeName();
    m_Name = copy;
}

void GameObject::FreeName()
{
    if (m_Name != nullptr)
        VELKO_FREE(GetMemoryLabel(), m_Name);
    m_Name = nullptr;
}

void GameObject::SetHideFlags(int flags)
{
    Super::SetHideFlags(flags);
    for (const ComponentPair& entry : m_Component)
    {
        if (entry.component != nullptr)
            entry.component->SetHideFlags(flags);
    }
}

void GameObject::Reset()
{
    Super::Reset();
    m_Layer = 0;
    m_Tag = 0;
}

void GameObject::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    UpdateSupportedMessages();
    UpdateActiveGONode();
}

// The cast tests the object's real type, so an ID that names something other than a component
// gives null. The entry then stays in the list with a null component until CheckConsistency
// removes it.
Component* GameObject::ResolveComponentReference(int32_t instanceID, bool threaded)
{
    return dynamic_cast<Component*>(InstanceIDToObjectThreadSafe(instanceID, threaded));
}

// --- Queries ---

Component* GameObject::QueryComponentExact(int32_t classID) const
{
    for (const ComponentPair& entry : m_Component)
    {
        // Compares the class ID stored in the entry and does not ask the component, so a subclass
        // does not match. A matching entry ends the search even if its component is null.
        if (entry.classID == classID)
            return entry.component;
    }
    return nullptr;
}

Component* GameObject::QueryComponentDerived(int32_t classID) const
{
    const ClassRegistry& registry = GetClassRegistry();
    for (const ComponentPair& entry : m_Component)
    {
        if (registry.IsDerivedFrom(entry.classID, classID))
            return entry.component;
    }
    return nullptr;
}

int GameObject::CountDerivedComponents(int32_t classID) const
{
    const ClassRegistry& registry = GetClassRegistry();
    int count = 0;
    for (const ComponentPair& entry : m_Component)
    {
        if (registry.IsDerivedFrom(entry.classID, classID))
            ++count;
    }
    return count;
}

// A component conflicts when its class is, or derives from, one of the listed classes. The
// component list is the outer loop, so with several conflicts the earliest component is returned,
// whatever the order of the conflict list.
Component* GameObject::FindConflictingComponent(int32_t classID) const
{
    const ComponentClassList& conflicts = GetConflictingComponentClasses(classID);
    if (conflicts.empty())
        return nullptr;
    const ClassRegistry& registry = GetClassRegistry();
    for (const ComponentPair& entry : m_Component)
    {
        for (int32_t conflicting : conflicts)
        {
            if (registry.IsDerivedFrom(entry.classID, conflicting))
                return entry.component;
        }
    }
    return nullptr;
}

int GameObject::GetComponentIndex(const Component* component) const
{
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        if (m_Component[i].component == component)
            return int(i);
    }
    return -1;
}

Component* GameObject::FindTransformInList() const
{
    for (const ComponentPair& entry : m_Component)
    {
        if (IsTransformClass(entry.classID))
            return entry.component;
    }
    return nullptr;
}

// --- Changing the component list ---

void GameObject::AddComponentInternal(Component* component)
{
    AttachComponent(component, true);
}

// The back reference is set before the wake so that the component can already reach its game
// object and see whether it is active. The message goes out once the component is in the list, so
// the new component can receive it as well.
void GameObject::AttachComponent(Component* component, bool wake)
{
    m_Component.push_back(ComponentPair{component->GetClassID(), component});
    component->SetHideFlags(GetHideFlags());
    component->SetGameObjectInternal(this);
    if (wake)
        component->AwakeAfterLoad(IsActiveInHierarchy() ? kAwakeActivate : kAwakeDefault);

    MessageData data;
    data.SetPointer(component, ClassID::Component);
    SendMessageAny(kOnDidAddComponent, data);
    UpdateSupportedMessages();
}

// The message mask is not recomputed here, so it lacks the new component's bits until
// UpdateSupportedMessages next runs, for example from AwakeAfterLoad.
void GameObject::AddComponentEntry(Component* component)
{
    m_Component.push_back(ComponentPair{component->GetClassID(), component});
    component->SetGameObjectInternal(this);
}

// An index out of range is ignored. The component is detached but not destroyed, so its lifetime
// remains the caller's concern. It has left the list before the message is sent and therefore does
// not receive it.
void GameObject::RemoveComponentAtIndex(int index)
{
    if (index < 0 || size_t(index) >= m_Component.size())
        return;
    ++s_ComponentRemovalCount;
    Component* component = m_Component[size_t(index)].component;
    m_Component.erase(m_Component.begin() + index);
    // An empty entry has nothing to detach or announce, so only the mask is refreshed.
    if (component == nullptr)
    {
        UpdateSupportedMessages();
        return;
    }
    component->SetGameObjectInternal(nullptr);

    MessageData data;
    data.SetPointer(component, ClassID::Component);
    SendMessageAny(kOnDidRemoveComponent, data);
    UpdateSupportedMessages();
}

// --- Layer and tag ---

void GameObject::SetLayer(uint32_t layer)
{
    // The layer is used as a shift count in GetLayerMask, where 32 or more would be undefined for
    // a 32-bit value. Layer 31 is accepted; 32 is refused and the current layer stays.
    if (layer >= 32)
    {
        ErrorString("A game object can only be in one layer. The layer needs to be in the range [0...31]");
        return;
    }
    m_Layer = layer;
    SendMessage(kOnLayersChanged);
}

void GameObject::RefuseStoredLayer()
{
    // Layers are bit positions and indices of 32-entry tables.
    ErrorStringObject(("GameObject '" + std::string(GetName()) + "': stored layer " + std::to_string(m_Layer) +
                       " is past the 32 layers; read as layer 0")
                          .c_str(),
                      GetInstanceID());
    m_Layer = 0;
}

void GameObject::SetTag(uint16_t tag)
{
    m_Tag = tag;
    // Whether the tag is 0 decides which active list the game object belongs to, so it is
    // relinked. This also moves it to the end of its list when the tag changes from one nonzero
    // value to another.
    UpdateActiveGONode();
    SendMessage(kOnLayersChanged);
}

// --- Activation ---

uint64_t GameObject::s_ActivationChangeCount = 0;
// Meant to be compared with an earlier reading, not taken as an exact number of removals: the
// repair methods raise it even when they remove nothing.
uint64_t GameObject::s_ComponentRemovalCount = 0;

bool GameObject::IsActiveInHierarchy() const
{
    // Any value but 0 and 1 means "not computed"; 255 is the one used for that. A cached answer is
    // only as fresh as the last walk, so a change to the switch must be followed by
    // GameObjectActivate or a reset to 255.
    if (m_IsActiveCached == 0 || m_IsActiveCached == 1)
        return m_IsActiveCached != 0;

    // The parent is asked only when this game object would be active by itself. With its own
    // switch on and the parent's off, the cache is first set to 1, then the parent answers false
    // and it becomes 0. The parent's cache is filled on the way.
    bool active = m_IsActive && !IsPersistent();
    m_IsActiveCached = active ? 1 : 0;
    if (GameObject* parent = ParentGameObjectOf(*this))
    {
        if (active)
        {
            active = parent->IsActiveInHierarchy();
            m_IsActiveCached = active ? 1 : 0;
        }
    }
    return m_IsActiveCached != 0;
}

// Unlike IsActiveInHierarchy, this ignores the persistent bit: a persistent game object with all
// switches on gives true here and false there.
bool GameObject::IsSelfAndAncestorsActive() const
{
    for (const GameObject* gameObject = this; gameObject != nullptr; gameObject = ParentGameObjectOf(*gameObject))
    {
        if (!gameObject->m_IsActive)
            return false;
    }
    return true;
}

void GameObject::Activate()
{
    if (IsActiveInHierarchy())
        return;
    // Under an inactive parent this only records the switch: the walk below still finds the state
    // inactive. The game object becomes active later, when the parent's own walk reaches it.
    m_IsActive = true;
    ActivateAwakeRecursively(kNormalDeactivate);
}

void GameObject::Deactivate(DeactivateOperation operation)
{
    // Nothing below an inactive game object can be active, so no component has to be told and the
    // cached 0 remains right. Only the switch is recorded.
    if (!IsActiveInHierarchy())
    {
        m_IsActive = false;
        return;
    }
    m_IsActive = false;
    ActivateAwakeRecursively(operation);
}

void GameObject::SetActive(bool active)
{
    if (active)
        Activate();
    else
        Deactivate(kNormalDeactivate);
}

// Waking waits until the whole hierarchy has been walked, so a component that looks at other game
// objects in it while waking sees their new state and not a half-updated one.
void GameObject::ActivateAwakeRecursively(DeactivateOperation operation)
{
    ObjectLoadQueue queue(kMemTempAlloc);
    GameObjectActivate(*this, operation, queue);
    queue.AwakeAll(kAwakeActivate, false);
}

void GameObject::GameObjectActivate(GameObject& gameObject, DeactivateOperation operation, ObjectLoadQueue& queue)
{
    // Component callbacks run during the walk and may switch this same game object again. The flag
    // stops such a nested walk, which would otherwise work on a half-finished state.
    if (gameObject.m_IsActivating)
    {
        ErrorStringObject("GameObject is already being activated or deactivated.", gameObject.GetInstanceID());
        return;
    }
    gameObject.m_IsActivating = true;
    ++s_ActivationChangeCount;

    bool state;
    bool changed;
    // With no known earlier state there is nothing to compare, so it counts as changed and the
    // components are queued or deactivated whatever the result is.
    if (gameObject.m_IsActiveCached == 255)
    {
        state = gameObject.IsActiveInHierarchy();
        changed = true;
    }
    else
    {
        const bool wasActive = gameObject.m_IsActiveCached != 0;
        // Without this reset the next call would return the old cached value. The parent was
        // handled before its children, so its cache already holds the new state. Example: the
        // parent goes from 1 to 0; a child with cache 1 now computes 0 and is changed, while a
        // child whose own switch is off goes from 0 to 0 and its components are left alone.
        gameObject.m_IsActiveCached = 255;
        state = gameObject.IsActiveInHierarchy();
        changed = wasActive != state;
    }

    // Children first: deactivation reaches the deepest game objects first.
    if (Transform* transform = GetTransformOf(gameObject))
    {
        const int childCount = transform->GetChildrenCount();
        // Deactivation callbacks may shrink the child list, so the current count is checked as
        // well. The count taken at the start keeps children added during the walk from extending
        // it.
        for (int i = 0; i < childCount && i < transform->GetChildrenCount(); ++i)
        {
            Transform* child = transform->GetChildren()[size_t(i)];
            GameObject* childGameObject = child ? child->GetGameObjectPtr() : nullptr;
            if (childGameObject != nullptr)
                GameObjectActivate(*childGameObject, operation, queue);
        }
    }

    if (changed)
    {
        // Indexed and re-read: a deactivated component may change the list.
        for (size_t i = 0; i < gameObject.m_Component.size(); ++i)
        {
            Component* component = gameObject.m_Component[i].component;
            if (component == nullptr)
                continue;
            if (state)
            {
                // The back reference is set again before queueing, so the component names this
                // game object when it is woken.
                component->SetGameObjectInternal(&gameObject);
                queue.Add(*component);
            }
            else
            {
                component->Deactivate(operation);
            }
        }
        // On deactivation the game object leaves its active list only after its components have
        // been told; on activation it joins before they are woken.
        if (state)
            gameObject.UpdateActiveGONode();
        else
            gameObject.m_ActiveGONode.RemoveFromList();
    }

    gameObject.m_IsActivating = false;
}

void GameObject::UpdateActiveGONode()
{
    // Always unlinks first, so an inactive game object ends up in no list and an active one moves
    // to the end of the list its tag selects.
    m_ActiveGONode.RemoveFromList();
    if (!IsActiveInHierarchy())
        return;
    GameObjectList& list = m_Tag != 0 ? *s_TaggedGameObjects : *s_UntaggedGameObjects;
    list.push_back(m_ActiveGONode);
}

GameObjectList& GameObject::GetActiveTaggedGameObjects()
{
    return *s_TaggedGameObjects;
}

GameObjectList& GameObject::GetActiveUntaggedGameObjects()
{
    return *s_UntaggedGameObjects;
}

// --- Messages and destruction ---

void GameObject::UpdateSupportedMessages()
{
    const uint32_t oldMask = m_SupportedMessages;
    m_SupportedMessages = 0;
    // During destruction the mask stays 0 and components are not notified, even if removals call
    // this method again.
    if (m_IsDestroying)
        return;
    uint32_t mask = 0;
    for (const ComponentPair& entry : m_Component)
    {
        if (entry.component != nullptr)
            mask |= entry.component->GetSupportedMessages();
    }
    m_SupportedMessages = mask;
    // Components hear about the mask only when the combined value differs. If two components both
    // support bit 8 and one is removed, the mask is the same and nobody is called.
    if (mask == oldMask)
        return;
    // Indexed, not iterated, because a notified component may change the list.
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        if (Component* component = m_Component[i].component)
            component->SupportedMessagesDidChange(mask);
    }
}

void GameObject::SendMessageAny(const MessageIdentifier& message, MessageData& data)
{
    const MessageHandler* handler = GetMessageHandlerPtr();
    const int messageID = message.messageID;
    if (handler == nullptr || messageID < 0)
        return;
    // The count is re-read after every delivery: a component added by a
    // handler receives the same message later in this send.
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        // The entry is copied because a handler may add or remove components, which can move the
        // array and would leave a reference dangling.
        const ComponentPair entry = m_Component[i];
        if (entry.component != nullptr && handler->HasMessageCallback(entry.classID, messageID))
            handler->HandleMessage(entry.classID, entry.component, messageID, data);
    }
}

bool GameObject::WillHandleMessage(const MessageIdentifier& message) const
{
    const MessageHandler* handler = GetMessageHandlerPtr();
    if (handler == nullptr || message.messageID < 0)
        return false;
    for (const ComponentPair& entry : m_Component)
    {
        // This asks about the particular component, whereas SendMessageAny asks only whether its
        // class has a callback.
        if (entry.component != nullptr && handler->WillHandle(entry.classID, entry.component, message.messageID))
            return true;
    }
    return false;
}

void GameObject::WillDestroyGameObject()
{
    // The flag is set before any component is told, so a mask update set off by their callbacks
    // already yields 0.
    m_IsDestroying = true;
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        if (Component* component = m_Component[i].component)
            component->WillDestroyComponent();
    }
}

void GameObject::MarkDependencies(GenerateIDFunctor& collector) const
{
    for (const ComponentPair& entry : m_Component)
    {
        if (entry.component != nullptr)
            collector.GenerateID(entry.component->GetInstanceID(), kNoTransferMetaFlags);
    }
}

// Components are not copied here, and the clone is not linked into an active list; its
// AwakeAfterLoad does that. The cache is reset because the clone may get another parent than the
// source has.
void GameObject::CopyPropertiesForClone(const GameObject& source, GameObject& clone)
{
    clone.m_Layer = source.m_Layer;
    clone.m_Tag = source.m_Tag;
    clone.m_IsActive = source.m_IsActive;
    clone.SetName(source.GetName());
    clone.m_IsActiveCached = 255;
}

// --- Load-time repair ---

void GameObject::CheckConsistency()
{
    Super::CheckConsistency();
    ++s_ComponentRemovalCount;
    const int32_t instanceID = GetInstanceID();

    // Duplicate entries of the same component.
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        const int32_t id = m_Component[i].component ? m_Component[i].component->GetInstanceID() : 0;
        // The index advances only when nothing is erased, since erasing slides the next entry into
        // place. With IDs 5, 7, 5 the third entry is removed and 5, 7 remain. Null components
        // count as ID 0, so several of them shrink to one.
        for (size_t j = i + 1; j < m_Component.size();)
        {
            const int32_t other = m_Component[j].component ? m_Component[j].component->GetInstanceID() : 0;
            if (other != id)
            {
                ++j;
                continue;
            }
            const std::string message = FormatString("Object %s (named '%s') has multiple entries of the same %s component. Removing it!",
                                                     GetClassName(), GetName(), Object::ClassIDToString(m_Component[j].classID).c_str());
            ErrorStringObject(message.c_str(), instanceID);
            m_Component.erase(m_Component.begin() + ptrdiff_t(j));
        }
    }

    // Components that cannot be loaded.
    for (size_t i = 0; i < m_Component.size();)
    {
        const ComponentPair entry = m_Component[i];
        const int32_t id = entry.component ? entry.component->GetInstanceID() : 0;
        if (Object::IsInstanceIDAvailable(id))
        {
            ++i;
            continue;
        }
        if (entry.classID == 17)
        {
            UnloadObjectByInstanceID(id);
        }
        else
        {
            const std::string message = FormatString("Component %s could not be loaded when loading game object. Cleaning up!",
                                                     Object::ClassIDToString(entry.classID).c_str());
            ErrorStringObject(message.c_str(), instanceID);
            // A component that exists but is not integrated (yet) must not
            // keep pointing at this game object once it is gone.
            if (entry.component != nullptr && entry.component->GetGameObjectPtr() == this)
                entry.component->SetGameObjectInternal(nullptr);
        }
        m_Component.erase(m_Component.begin() + ptrdiff_t(i));
    }

    // The transform count below and EnsureUniqueTransform go by the entry's class ID, so it has to
    // match the component's real class.
    for (ComponentPair& entry : m_Component)
    {
        if (entry.component != nullptr)
            entry.classID = entry.component->GetClassID();
    }

    // Back references.
    for (size_t i = 0; i < m_Component.size();)
    {
        const ComponentPair entry = m_Component[i];
        if (entry.component == nullptr)
        {
            const std::string message =
                FormatString("Failed to load component (%s)! Removing it!", Object::ClassIDToString(entry.classID).c_str());
            ErrorStringObject(message.c_str(), instanceID);
            m_Component.erase(m_Component.begin() + ptrdiff_t(i));
            continue;
        }
        GameObject* owner = entry.component->GetGameObjectPtr();
        // A component without an owner is adopted. One that names another game object is dropped
        // from this list, and its reference to that owner is left as it is.
        if (owner == nullptr)
        {
            entry.component->SetGameObjectInternal(this);
            const std::string message =
                FormatString("Component (%s) has a broken GameObject reference. Fixing!", entry.component->GetClassName());
            ErrorStringObject(message.c_str(), instanceID);
        }
        else if (owner != this)
        {
            const std::string message = FormatString("Failed to load component (%s)! Removing it!", entry.component->GetClassName());
            ErrorStringObject(message.c_str(), instanceID);
            entry.component->SetHideFlags(kHideAndDontSave);
            m_Component.erase(m_Component.begin() + ptrdiff_t(i));
            continue;
        }
        ++i;
    }

    // Exactly one transform, first.
    int transformCount = 0;
    for (const ComponentPair& entry : m_Component)
    {
        if (IsTransformClass(entry.classID))
            ++transformCount;
    }
    // A persistent game object with several transforms is left unmerged. One with none goes on and
    // gets a transform added below.
    if (transformCount > 1 && IsPersistent())
    {
        ErrorStringObject("Prefab has multiple Transform components! Removing them automatically would not be safe.", instanceID);
        return;
    }
    // EnsureUniqueTransform must run in every case, so it stands first in the condition. It also
    // returns false when it found no transform, which it reports itself; the count keeps the merge
    // message out of that case.
    if (!EnsureUniqueTransform(false, false) && transformCount > 1)
        ErrorStringObject("GameObject has multiple Transform components! Merged into single one.", instanceID);
}

bool GameObject::EnsureUniqueTransform(bool preferLaterTransform, bool allowMergeOnPersistent)
{
    // Raised up front whether or not anything is removed. A needless increase costs a caller one
    // new lookup, while a missed one would leave it holding a transform that is gone.
    ++s_ComponentRemovalCount;
    Component* kept = nullptr;
    bool merged = false;
    int found = 0;

    for (size_t i = 0; i < m_Component.size();)
    {
        const ComponentPair entry = m_Component[i];
        if (!IsTransformClass(entry.classID) || entry.component == nullptr)
        {
            ++i;
            continue;
        }
        ++found;
        if (kept == nullptr)
        {
            kept = entry.component;
            ++i;
            continue;
        }
        // Reached at the second transform, before anything has been changed, so a refused merge
        // leaves the list as it was.
        if (!allowMergeOnPersistent && IsPersistent())
            return false;

        Component* later = entry.component;
        Component* removed;
        // Transforms of the same class are folded into the earlier one without copying local
        // values. After one merge across classes the survivor is settled, and later transforms are
        // folded into it whatever their class.
        if (later->GetClassID() == kept->GetClassID() || merged)
        {
            MergeTransformComponents(*later, *kept, false);
            removed = later;
        }
        else
        {
            merged = true;
            // A RectTransform wins over a Transform unless the caller prefers the later one. For a
            // Transform followed by a RectTransform, the first is merged into the second and
            // removed. In the reverse order the RectTransform stays, or gives way if
            // preferLaterTransform is set.
            if (kept->GetClassID() == ClassID::RectTransform && !preferLaterTransform)
            {
                MergeTransformComponents(*later, *kept, true);
                removed = later;
            }
            else
            {
                MergeTransformComponents(*kept, *later, true);
                removed = kept;
                kept = later;
            }
        }

        const int removedIndex = GetComponentIndex(removed);
        m_Component.erase(m_Component.begin() + removedIndex);
        // Detached first, so the component no longer names this game object when it is destroyed.
        removed->SetGameObjectInternal(nullptr);
        ObjectDestroyAndUnregister(removed);
        // The walk continues after the surviving entry.
        i = size_t(GetComponentIndex(kept)) + 1;
    }

    if (kept == nullptr)
    {
        ErrorStringObject("Transform component could not be found on game object. Adding one!", GetInstanceID());
        std::string error;
        kept = AddComponent(*this, ClassID::Transform, nullptr, &error);
        if (kept == nullptr)
            return false;
    }

    const int keptIndex = GetComponentIndex(kept);
    // GetTransform looks at entry 0 first, so the transform belongs there. Only two entries trade
    // places: A, B, T becomes T, B, A.
    if (keptIndex > 0)
        std::swap(m_Component[0], m_Component[size_t(keptIndex)]);
    return found == 1;
}
