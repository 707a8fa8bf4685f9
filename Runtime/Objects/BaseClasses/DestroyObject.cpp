#include "Runtime/Objects/BaseClasses/DestroyObject.h"

#include <sched.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/BaseObject.h"
#include "Runtime/Objects/BaseClasses/DelayedCallManager.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/ManagerContext.h"
#include "Runtime/Objects/BaseClasses/ObjectLifetimeScriptingHooks.h"
#include "Runtime/Objects/BaseClasses/PersistentManager.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Core/Jobs/ProcessorCount.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Misc/PrefetchBytes.h"
#include "Core/Strings/StringUtilities.h"
#include "Core/Threads/Thread.h"
#include "Core/Threads/ThreadedCommandStream.h"

namespace
{
const uint32_t kBatchDeleteStreamSize = 1048576;
// The deleter thread pays only for large batches on a machine with many
// processors: below that, waking it, its spinning for the next batch and
// its contention for the allocator with the main thread cost more than the
// deletions it takes over (measured with hierarchies of 100 game objects:
// slower on 2 and 4 processors, even on 8). Other batches are deleted on
// the main thread as they are flushed.
const uint32_t kThreadedDeleteMinObjects = 128;
const int kThreadedDeleteMinProcessors = 8;

const char kDestroyedMultipleTimes[] =
    "Destroying object multiple times. Don't use DestroyImmediate on the same object in OnDisable or OnDestroy.";
const char kGameObjectActivating[] = "Cannot destroy GameObject while it is being activated or deactivated.";

// --- The deleter thread ---

struct BatchDeleter
{
    Thread thread;
    ThreadedCommandStream stream;
    // Whether batches go to the thread at all on this machine.
    bool pays = false;
};

// The processors this process may run on.
int UsableProcessorCount()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0)
        return CPU_COUNT(&set);
    return GetProcessorCount();
}

// Started and stopped on the main thread, which alone writes the stream.
BatchDeleter* s_Deleter = nullptr;
DeleteBatchObserver* s_Observer = nullptr;

// Each batch: a 32-bit count, then (8-byte aligned) that many object
// pointers, some null. A count of 0 ends the thread.
void* BatchDeleteObjectsThread(void* userData)
{
    ThreadedCommandStream& stream = *static_cast<ThreadedCommandStream*>(userData);
    for (;;)
    {
        const uint32_t count = stream.ReadValueType<uint32_t>();
        if (count == 0)
        {
            stream.ReadReleaseData();
            break;
        }
        Object* const* objects = static_cast<Object* const*>(stream.GetReadDataPointer(count * sizeof(Object*), alignof(Object*)));
        if (objects != nullptr)
        {
            for (uint32_t i = 0; i < count; ++i)
                Object::DeleteObject(objects[i]);
        }
        stream.ReadReleaseData();
    }
    return nullptr;
}

// Objects collected for deletion, at most 256 at a time. The entries are
// written into the deleter's stream only when the batch is flushed, after
// every object has left the table: callbacks that run meanwhile may destroy
// (and flush) other objects without publishing a half-made batch.
class DeleteBatch
{
public:
    DeleteBatch() = default;
    DeleteBatch(const DeleteBatch&) = delete;
    DeleteBatch& operator=(const DeleteBatch&) = delete;

    void Open(uint32_t capacity)
    {
        m_Capacity = std::min<uint32_t>(capacity, kMaxDeleteBatchSize);
        m_Used = 0;
    }

    // A null object takes an entry too.
    void Add(Object* object)
    {
        if (m_Used == m_Capacity)
        {
            Flush();
            Open(kMaxDeleteBatchSize);
        }
        m_Entries[m_Used++] = object;
    }

    // Unregisters every entry under the object lock, then hands the batch to
    // the deleter thread (or deletes it here).
    void Flush()
    {
        if (m_Capacity == 0)
            return;
        uint32_t objectCount = 0;
        {
            ObjectCreationAutoLock lock;
            for (uint32_t i = 0; i < m_Used; ++i)
            {
                if (m_Entries[i] == nullptr)
                    continue;
                PrepareObjectForDeletion(m_Entries[i]);
                ++objectCount;
            }
        }
        for (uint32_t i = m_Used; i < m_Capacity; ++i)
            m_Entries[i] = nullptr;
        if (s_Observer != nullptr)
            s_Observer(m_Capacity, objectCount);

        Object** streamed = nullptr;
        if (s_Deleter != nullptr && s_Deleter->pays && objectCount >= kThreadedDeleteMinObjects)
        {
            ThreadedCommandStream& stream = s_Deleter->stream;
            stream.WriteValueType<uint32_t>(m_Capacity);
            streamed = static_cast<Object**>(stream.GetWriteDataPointer(m_Capacity * sizeof(Object*), alignof(Object*)));
            // Null only for a block larger than the stream; the reader skips
            // it the same way and the objects are deleted here.
            if (streamed != nullptr)
                std::memcpy(streamed, m_Entries, m_Capacity * sizeof(Object*));
            stream.WriteSubmitData();
        }
        if (streamed == nullptr)
        {
            for (uint32_t i = 0; i < m_Used; ++i)
                Object::DeleteObject(m_Entries[i]);
        }
        m_Used = 0;
        m_Capacity = 0;
    }

private:
    uint32_t m_Capacity = 0;
    uint32_t m_Used = 0;
    Object* m_Entries[kMaxDeleteBatchSize] = {};
};

// --- Refusals ---

// Errors without a source file, with the context object's instance ID.
void ReportRefusal(const char* message, int32_t contextInstanceID)
{
    ReportMessage(message, 0, "", 0, kErrorMode, contextInstanceID);
}

bool StillExists(int32_t instanceID, const Object* object)
{
    return Object::IDToPointer(instanceID) == object;
}

GameObject* ParentGameObject(const GameObject& gameObject)
{
    Transform* transform = GetTransformOf(gameObject);
    Transform* parent = transform ? transform->GetParent() : nullptr;
    return parent ? parent->GetGameObjectPtr() : nullptr;
}

// Visits the game objects of the transform's children, in child order, as
// they were before the first visit. The hierarchy walks below keep one list
// for the whole walk: each level lists its children at the end and drops
// them after.
template <class Visit> void VisitChildGameObjects(const GameObject& gameObject, std::vector<GameObject*>& children, Visit visit)
{
    Transform* transform = GetTransformOf(gameObject);
    if (transform == nullptr)
        return;
    const size_t first = children.size();
    for (Transform* child : transform->GetChildren())
    {
        if (GameObject* childGameObject = child ? child->GetGameObjectPtr() : nullptr)
            children.push_back(childGameObject);
    }
    const size_t end = children.size();
    for (size_t i = first; i < end; ++i)
        visit(*children[i]);
    children.resize(first);
}

void DetachFromParent(GameObject& gameObject)
{
    if (Transform* transform = dynamic_cast<Transform*>(gameObject.GetTransform()))
        transform->RemoveFromParent(true);
}

// --- Hierarchy destruction ---

// Out of the caches, each walk below reaches a game object only through its
// parent's transform: one miss after another. Asked for a level at a time,
// the misses of a level overlap. A transform's lines on that path only: the
// whole of every transform would push the walk's own lines out of the
// first-level cache.
void PrefetchHierarchy(const GameObject& root)
{
    Transform* transform = GetTransformOf(root);
    if (transform == nullptr || transform->GetChildrenCount() == 0)
        return;
    std::vector<Transform*> level{transform};
    std::vector<Transform*> next;
    while (!level.empty())
    {
        for (Transform* parent : level)
            PrefetchBytes(parent->GetChildren().data(), parent->GetChildren().size() * sizeof(Transform*));
        next.clear();
        for (Transform* parent : level)
        {
            for (Transform* child : parent->GetChildren())
            {
                if (child == nullptr)
                    continue;
                __builtin_prefetch(child);
                __builtin_prefetch(&child->GetChildren());
                next.push_back(child);
            }
        }
        for (Transform* child : next)
        {
            if (const GameObject* gameObject = child->GetGameObjectPtr())
                PrefetchBytes(gameObject, sizeof(GameObject));
        }
        for (Transform* child : next)
        {
            if (const GameObject* gameObject = child->GetGameObjectPtr())
            {
                const GameObject::Container& components = gameObject->GetComponentContainer();
                PrefetchBytes(components.data(), components.size() * sizeof(GameObject::ComponentPair));
            }
        }
        for (Transform* child : next)
        {
            if (const GameObject* gameObject = child->GetGameObjectPtr())
            {
                for (const GameObject::ComponentPair& pair : gameObject->GetComponentContainer())
                    __builtin_prefetch(pair.component);
            }
        }
        level.swap(next);
    }
}

// Tells every game object below (and its components) that it is going away;
// counts what will be deleted.
void WillDestroyHierarchy(GameObject& gameObject, uint32_t& count, std::vector<GameObject*>& children)
{
    if (gameObject.IsActivating())
    {
        ReportRefusal(kGameObjectActivating, gameObject.GetInstanceID());
        return;
    }
    gameObject.WillDestroyGameObject();
    count += 1 + uint32_t(gameObject.GetComponentCount());

    VisitChildGameObjects(gameObject, children, [&](GameObject& child) { WillDestroyHierarchy(child, count, children); });
}

void AddToBatch(Object* object, DeleteBatch& batch)
{
    if (object->IsPersistent())
    {
        if (PersistentManager* manager = GetPersistentManagerPtr())
            manager->MakeObjectUnpersistent(object->GetInstanceID(), kRemoveFromFileObjectList);
    }
    batch.Add(object);
}

// Children first, then the components in order, then the game object. A game
// object that is being activated stays, detached, with everything below it.
void CollectHierarchy(GameObject& gameObject, DeleteBatch& batch, std::vector<GameObject*>& children)
{
    if (gameObject.IsActivating())
    {
        DetachFromParent(gameObject);
        ReportRefusal(kGameObjectActivating, gameObject.GetInstanceID());
        return;
    }
    VisitChildGameObjects(gameObject, children, [&](GameObject& child) { CollectHierarchy(child, batch, children); });
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        if (Component* component = gameObject.GetComponentPtrAtIndex(i))
            AddToBatch(component, batch);
    }
    AddToBatch(&gameObject, batch);
}

void DestroyComponentWithChecks(Component& component, bool force)
{
    const int32_t instanceID = component.GetInstanceID();
    const int32_t classID = component.GetClassID();

    const ObjectLifetimeScriptingHooks& hooks = GetObjectLifetimeScriptingHooks();
    if (Object::IsDerivedFrom(classID, ClassID::TrellisBehaviour) && hooks.isBeingDestroyed != nullptr && hooks.isBeingDestroyed(component))
    {
        ReportRefusal(kDestroyedMultipleTimes, 0);
        return;
    }

    GameObject* gameObject = component.GetGameObjectPtr();
    if (gameObject == nullptr)
    {
        component.WillDestroyComponent();
        if (StillExists(instanceID, &component))
            ObjectDestroyAndUnregister(&component);
        return;
    }
    if (GetDisableImmediateDestruction())
    {
        ReportRefusal("Destroying components immediately is not permitted during physics trigger/contact, animation event callbacks or "
                      "OnValidate. You must use Destroy instead.",
                      instanceID);
        return;
    }
    if (gameObject->IsDestroying())
    {
        ReportRefusal(kDestroyedMultipleTimes, 0);
        return;
    }
    if (gameObject->IsActivating())
    {
        ReportRefusal("Cannot destroy Component while GameObject is being activated or deactivated.", gameObject->GetInstanceID());
        return;
    }
    if (!force)
    {
        // A refusal without a message is a component its game object does not
        // list: the removal below reports that and destroys it anyway.
        std::string error;
        if (!CanRemoveComponent(component, &error) && !error.empty())
        {
            ReportRefusal(error.c_str(), instanceID);
            return;
        }
    }
    if (Object::IsDerivedFrom(classID, ClassID::RectTransform))
    {
        const std::string message =
            FormatString("Can't destroy RectTransform component of '%s'. If you want to destroy the game object, please call 'Destroy' on "
                         "the game object instead. Destroying the RectTransform component is not allowed.",
                         gameObject->GetName());
        ReportRefusal(message.c_str(), instanceID);
        return;
    }

    // The component's own callbacks may destroy it: then the work is done.
    if (gameObject->IsActiveInHierarchy())
    {
        component.Deactivate(kWillDestroySingleComponentDeactivate);
        if (!StillExists(instanceID, &component))
            return;
    }
    component.WillDestroyComponent();
    if (!StillExists(instanceID, &component))
        return;

    GameObject* owner = component.GetGameObjectPtr();
    const int index = owner ? owner->GetComponentIndex(&component) : -1;
    if (index < 0)
        ReportRefusal("Component Removing internal failure", 0);
    else
        owner->RemoveComponentAtIndex(index);
    ObjectDestroyAndUnregister(&component);
}

void DestroyGameObjectWithChecks(GameObject& gameObject)
{
    const int32_t instanceID = gameObject.GetInstanceID();
    if (GetDisableImmediateDestruction())
    {
        ReportRefusal("Destroying GameObjects immediately is not permitted during physics trigger/contact, animation event callbacks or "
                      "OnValidate. You must use Destroy instead.",
                      instanceID);
        return;
    }
    if (gameObject.IsDestroying())
    {
        ReportRefusal(kDestroyedMultipleTimes, 0);
        return;
    }
    GameObject* parent = ParentGameObject(gameObject);
    if (gameObject.IsActivating() || (parent != nullptr && parent->IsActivating()))
    {
        ReportRefusal(kGameObjectActivating, instanceID);
        return;
    }
    DestroyGameObjectHierarchy(gameObject);
}
} // namespace

void DestroyObjectWithChecks(Object* object, bool force)
{
    if (object == nullptr)
        return;
    if (Component* component = dynamic_cast<Component*>(object))
    {
        DestroyComponentWithChecks(*component, force);
        return;
    }
    if (GameObject* gameObject = dynamic_cast<GameObject*>(object))
    {
        DestroyGameObjectWithChecks(*gameObject);
        return;
    }
    if (Object::IsDerivedFrom(object->GetClassID(), ClassID::AssetBundle))
    {
        ReportRefusal("Destroying AssetBundle directly is not permitted.\nUse AssetBundle.UnloadBundle to destroy an AssetBundle.",
                      object->GetInstanceID());
        return;
    }
    ObjectDestroyAndUnregister(object);
}

void DestroyGameObjectHierarchy(GameObject& gameObject)
{
    // Every walk below goes down the whole hierarchy.
    PrefetchHierarchy(gameObject);
    gameObject.Deactivate(kWillDestroyGameObjectDeactivate);

    uint32_t count = 0;
    std::vector<GameObject*> children;
    children.reserve(32);
    WillDestroyHierarchy(gameObject, count, children);
    DetachFromParent(gameObject);
    if (count == 0)
        return;

    DeleteBatch batch;
    batch.Open(count);
    CollectHierarchy(gameObject, batch, children);
    batch.Flush();
}

void DestroyDelayedCallback(Object* object, void*)
{
    DestroyObjectWithChecks(object, false);
}

void ScheduleDelayedDestroy(Object* object, float delay)
{
    if (DelayedCallManager* manager = GetDelayedCallManagerPtr())
        manager->CallDelayed(&DestroyDelayedCallback, object != nullptr ? object->GetInstanceID() : 0, nullptr, nullptr,
                             kDestroyDelayedCallMode, delay, 0.0f);
}

void DeleteObjectsByInstanceID(const int32_t* instanceIDs, size_t count)
{
    if (count == 0)
        return;
    DeleteBatch batch;
    batch.Open(uint32_t(std::min<size_t>(count, kMaxDeleteBatchSize)));
    for (size_t i = 0; i < count; ++i)
        batch.Add(Object::IDToPointer(instanceIDs[i]));
    batch.Flush();
}

namespace
{
// What OnDestroy or a destructor makes meanwhile goes in the next round;
// a script that makes an object for every one it loses does not hold the
// stop up.
constexpr int kStopRounds = 4;

bool IsRootGameObjectAtStop(const GameObject& gameObject)
{
    Transform* transform = GetTransformOf(gameObject);
    return transform == nullptr || transform->GetParent() == nullptr;
}

bool IsGlobalManagerAtStop(const Object* object)
{
    const ManagerContext& managers = GetManagerContext();
    for (int slot = 0; slot < ManagerContext::kGlobalManagerCount; ++slot)
    {
        if (managers.GetManager(slot) == object)
            return true;
    }
    return false;
}

// The mark a scene change leaves on the objects it keeps.
bool IsKeptAcrossLoads(const Object& object)
{
    return (object.GetHideFlags() & Object::kDontSaveInEditor) != 0;
}

// The game objects of the scenes first, then those kept across loads; those
// of assets go with the other assets.
void DestroyGameObjectsAtStop()
{
    for (const bool keptToo : {false, true})
    {
        for (int round = 0; round < kStopRounds; ++round)
        {
            std::vector<int32_t> ids;
            Object::FindAllObjectsOfTypeIDs(ClassID::GameObject, &ids, true);
            std::erase_if(ids,
                          [keptToo](int32_t id)
                          {
                              const Object& object = *Object::IDToPointer(id);
                              return object.IsPersistent() || (!keptToo && IsKeptAcrossLoads(object));
                          });
            if (ids.empty())
                break;
            // Roots first, taking their children with them.
            for (int32_t id : ids)
            {
                GameObject* gameObject = static_cast<GameObject*>(Object::IDToPointer(id));
                if (gameObject != nullptr && IsRootGameObjectAtStop(*gameObject))
                    DestroyObjectWithChecks(gameObject, false);
            }
            for (int32_t id : ids)
                DestroyObjectWithChecks(Object::IDToPointer(id), false);
        }
    }
}

// Deletes the objects as the unused-asset sweep does: scripts hear of
// their unload, then the objects go in instance-ID order.
void DeleteObjectsAtStop(std::vector<int32_t>& ids)
{
    std::sort(ids.begin(), ids.end());
    const ObjectLifetimeScriptingHooks& hooks = GetObjectLifetimeScriptingHooks();
    if (hooks.willUnloadScriptInstance != nullptr)
    {
        for (int32_t id : ids)
        {
            Object* object = Object::IDToPointer(id);
            if (object != nullptr && Object::IsDerivedFrom(object->GetClassID(), ClassID::TrellisBehaviour))
                hooks.willUnloadScriptInstance(*static_cast<Component*>(object));
        }
    }
    DeleteObjectsByInstanceID(ids.data(), ids.size());
}
} // namespace

size_t DestroyEveryObject()
{
    StopBatchDelete();
    const int loadedAtStart = Object::FindAllObjectsOfTypeIDs(ClassID::Object, nullptr, false);
    DestroyGameObjectsAtStop();

    // What is kept across loads goes after the rest, as its game objects did.
    for (const bool keptToo : {false, true})
    {
        for (int round = 0; round < kStopRounds; ++round)
        {
            std::vector<int32_t> all;
            Object::FindAllObjectsOfTypeIDs(ClassID::Object, &all, false);
            std::vector<int32_t> assets;
            for (int32_t id : all)
            {
                const Object* object = Object::IDToPointer(id);
                if (!IsGlobalManagerAtStop(object) && (keptToo || !IsKeptAcrossLoads(*object)))
                    assets.push_back(id);
            }
            if (assets.empty())
                break;
            DeleteObjectsAtStop(assets);
        }
    }

    ManagerContext& managers = GetManagerContext();
    for (int slot = ManagerContext::kGlobalManagerCount - 1; slot >= 0; --slot)
    {
        // Its clean-up empties the slot. A manager the object table does not
        // hold belongs to someone else.
        Object* manager = managers.GetManager(slot);
        int32_t id = manager != nullptr ? manager->GetInstanceID() : 0;
        if (id != 0 && Object::IDToPointer(id) == manager)
            DeleteObjectsByInstanceID(&id, 1);
    }

    // Whatever the managers made as they went.
    std::vector<int32_t> rest;
    Object::FindAllObjectsOfTypeIDs(ClassID::Object, &rest, false);
    DeleteObjectsAtStop(rest);
    return size_t(loadedAtStart);
}

void StartBatchDelete()
{
    if (s_Deleter != nullptr)
        return;
    s_Deleter = VELKO_NEW(BatchDeleter, kMemBaseObject)();
    s_Deleter->pays = UsableProcessorCount() >= kThreadedDeleteMinProcessors;
    s_Deleter->stream.Create(ThreadedCommandStream::kModeThreaded, kBatchDeleteStreamSize);
    s_Deleter->thread.SetName("BatchDeleteObjects");
    s_Deleter->thread.SetPriority(kBelowNormalPriority);
    s_Deleter->thread.Run(&BatchDeleteObjectsThread, &s_Deleter->stream);
}

void StopBatchDelete()
{
    if (s_Deleter == nullptr)
        return;
    s_Deleter->stream.WriteValueType<uint32_t>(0);
    s_Deleter->stream.WriteSubmitData();
    s_Deleter->thread.WaitForExit(false);
    s_Deleter->stream.Destroy();
    VELKO_DELETE(s_Deleter, kMemBaseObject);
}

bool IsBatchDeleteRunning()
{
    return s_Deleter != nullptr;
}

void SetDeleteBatchObserver(DeleteBatchObserver* observer)
{
    s_Observer = observer;
}
