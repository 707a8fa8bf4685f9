#include "Runtime/Objects/BaseClasses/BaseObject.h"

#include <algorithm>
#include <atomic>

#include "Runtime/Objects/BaseClasses/InstanceIDTable.h"
#include "Runtime/Objects/BaseClasses/PersistentManager.h"
#include "Runtime/Objects/BaseClasses/RunTimeIDSlots.h"
#include "Core/Allocator/MemoryPool.h"
#include "Core/Containers/dynamic_array.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Misc/StaticInitialize.h"
#include "Core/Serialize/GenerateTypeTreeTransfer.h"
#include "Core/Strings/StringUtilities.h"
#include "Core/Threads/Mutex.h"

struct Object::EventEntry
{
    void* userData;
    EventEntry* next;
    ObjectEventCallback callback;
};

namespace
{
enum : int32_t
{
    // Never an object's ID (the marker keys of an earlier table, kept reserved).
    kReservedInstanceIDA = -1,
    kReservedInstanceIDB = -2,
    kInitialInstanceIDCounter = -10,
    // The table never shrinks below this (256 KB): scenes that instantiate
    // and destroy hierarchies would otherwise resize it on every wave.
    kMinInstanceIDTableEntries = 16384,
};

static_assert(int32_t(kInitialInstanceIDCounter) == int32_t(RunTimeIDSlots::kFirstID), "the slots index the counter's IDs");

// The tables, the run-time ID counter and the lock that guards them. IDs of
// the counter's form live in slots indexed by the ID, every other (the
// persistent ones, IDs registered by hand) in the hash table.
struct ObjectTable
{
    Mutex lock;
    RunTimeIDSlots runTime;
    InstanceIDTable table{kMinInstanceIDTableEntries};
    int32_t counter = kInitialInstanceIDCounter;

    Object* Find(int32_t instanceID) const
    {
        return RunTimeIDSlots::Holds(instanceID) ? runTime.Find(instanceID) : table.Find(instanceID);
    }
    bool Insert(int32_t instanceID, Object* object, Object*& existing)
    {
        return RunTimeIDSlots::Holds(instanceID) ? runTime.Insert(instanceID, object, existing) : table.Insert(instanceID, object, existing);
    }
    bool EraseIf(int32_t instanceID, const Object* object)
    {
        return RunTimeIDSlots::Holds(instanceID) ? runTime.EraseIf(instanceID, object) : table.EraseIf(instanceID, object);
    }
    template <class Visit> void ForEach(Visit visit) const
    {
        runTime.ForEach(visit);
        table.ForEach(visit);
    }
};

constinit StaticGlobal<ObjectTable> s_ObjectTable("InstanceIDTable", kMemBaseObject);
int s_ObjectTableRegistered = s_ObjectTable.Register(kStaticGlobalCreateOnInitialize);

// Event nodes come from their own pool, never from the general heap. Main
// thread only; no lock.
enum
{
    kEventNodeSize = 24,
};

struct EventNodePool
{
    MemoryPool pool{"EventManager", kEventNodeSize, 4096, kMemPoolAlloc, 16};

    void* Allocate() { return pool.Allocate(); }
    void Deallocate(void* block) { pool.Deallocate(block); }
};

constinit StaticGlobal<EventNodePool> s_EventPool("EventManager", kMemBaseObject);
int s_EventPoolRegistered = s_EventPool.Register(kStaticGlobalCreateOnInitialize);

bool s_DisableImmediateDestruction = false;

bool IsReservedInstanceID(int32_t instanceID)
{
    return instanceID == 0 || instanceID == kReservedInstanceIDA || instanceID == kReservedInstanceIDB;
}

// Inlined: every pointer dereference by instance ID ends here.
__attribute__((always_inline)) inline Object* FindInTable(int32_t instanceID)
{
    if (IsReservedInstanceID(instanceID))
        return nullptr;
    return s_ObjectTable->Find(instanceID);
}

// Steps the run-time counter; the caller holds the lock. Skips IDs that an
// object registered by hand has already taken.
int32_t NextRunTimeInstanceID()
{
    ObjectTable& state = *s_ObjectTable;
    do
        state.counter -= 2;
    while (FindInTable(state.counter) != nullptr);
    return state.counter;
}

int32_t InstanceIDOf(Object* object)
{
    return object->GetInstanceID();
}
int32_t InstanceIDOf(int32_t instanceID)
{
    return instanceID;
}

template <class Output, class Convert> int CollectObjectsOfType(int32_t classID, std::vector<Output>* output, bool sorted, Convert convert)
{
    ObjectTable& state = *s_ObjectTable;
    MutexAutoLock lock(state.lock);
    const ClassRegistry& registry = GetClassRegistry();
    const size_t firstAppended = output ? output->size() : 0;
    int count = 0;
    state.ForEach([&](int32_t, Object* object) {
        if (object == nullptr || !registry.IsDerivedFrom(object->GetCachedClassID(), classID))
            return;
        ++count;
        if (output)
            output->push_back(convert(object));
    });
    if (output && sorted)
    {
        std::sort(output->begin() + ptrdiff_t(firstAppended), output->end(),
                  [&](const Output& a, const Output& b) { return InstanceIDOf(a) < InstanceIDOf(b); });
    }
    return count;
}
} // namespace

// --- Object ---

Object::Object(MemLabelIdentifier label)
    : m_InstanceID(0), m_Flags(static_cast<uint32_t>(label) & kLabelMask), m_EventIndex(nullptr), m_ScriptingObjectHandle(0),
      m_CachedScriptingObject(nullptr)
{
}

Object::~Object() = default;

void Object::SetHideFlags(int flags)
{
    m_Flags = (m_Flags & ~(kHideFlagsMask << kHideFlagsShift)) | ((static_cast<uint32_t>(flags) & kHideFlagsMask) << kHideFlagsShift);
}

void Object::SetIsPersistent(bool persistent)
{
    if (persistent)
        m_Flags |= kPersistentBit;
    else
        m_Flags &= ~kPersistentBit;
}

const char* Object::GetClassName() const
{
    return ClassIDToString(GetCachedClassID()).c_str();
}

void Object::SetCachedScriptingObject(ScriptingObjectPtr wrapper)
{
    const ObjectScriptingHooks& hooks = GetObjectScriptingHooks();
    if (wrapper != nullptr)
    {
        m_ScriptingObjectHandle = hooks.gcHandleNewPinned(wrapper);
        m_CachedScriptingObject.store(wrapper, std::memory_order_release);
        return;
    }
    ScriptingObjectPtr cached = m_CachedScriptingObject.load(std::memory_order_relaxed);
    if (cached != nullptr)
    {
        m_CachedScriptingObject.store(nullptr, std::memory_order_release);
        hooks.setCachedPtr(cached, nullptr);
        hooks.gcHandleFree(m_ScriptingObjectHandle);
        m_ScriptingObjectHandle = 0;
    }
}

void Object::VirtualRedirectTransfer(StreamedBinaryWrite&) {}
void Object::VirtualRedirectTransfer(StreamedBinaryRead<false>&) {}
void Object::VirtualRedirectTransfer(RemapPPtrTransfer&) {}
void Object::VirtualRedirectTransfer(StreamedBinaryRead<true>&) {}
void Object::VirtualRedirectTransfer(SafeBinaryRead&) {}

void Object::VirtualRedirectTransfer(GenerateTypeTreeTransfer& transfer)
{
    transfer.TransferRoot(*this, ClassIDToString(GetClassID()).c_str());
}

// --- Event callbacks ---

void Object::AddEvent(ObjectEventCallback callback, void* userData)
{
    static_assert(sizeof(void*) != 8 || sizeof(EventEntry) == kEventNodeSize, "event nodes fill the pool's blocks");
    EventEntry* entry = static_cast<EventEntry*>(s_EventPool->Allocate());
    if (entry == nullptr)
        return;
    entry->userData = userData;
    entry->callback = callback;
    entry->next = m_EventIndex;
    m_EventIndex = entry;
}

bool Object::RemoveEvent(ObjectEventCallback callback, void* userData)
{
    for (EventEntry** link = &m_EventIndex; *link != nullptr; link = &(*link)->next)
    {
        EventEntry* entry = *link;
        if (entry->callback == callback && entry->userData == userData)
        {
            *link = entry->next;
            s_EventPool->Deallocate(entry);
            return true;
        }
    }
    return false;
}

bool Object::HasEvent(ObjectEventCallback callback, void* userData) const
{
    for (const EventEntry* entry = m_EventIndex; entry != nullptr; entry = entry->next)
    {
        if (entry->callback == callback && entry->userData == userData)
            return true;
    }
    return false;
}

void Object::InvokeEvent(int eventCode)
{
    EventEntry* entry = m_EventIndex;
    while (entry != nullptr)
    {
        EventEntry* next = entry->next;
        entry->callback(entry->userData, this, eventCode);
        entry = next;
    }
}

void Object::FreeAllEvents()
{
    EventEntry* entry = m_EventIndex;
    m_EventIndex = nullptr;
    while (entry != nullptr)
    {
        EventEntry* next = entry->next;
        s_EventPool->Deallocate(entry);
        entry = next;
    }
}

// --- Creation and registration ---

Object* Object::Produce(int32_t classID, int32_t instanceID, MemLabelIdentifier label, ObjectCreationMode mode)
{
    const RTTI* rtti = ClassIDToRTTI(classID);
    if (rtti == nullptr || rtti->factory == nullptr || rtti->isAbstract)
        return nullptr;
    Object* object = rtti->factory(label, mode);
    if (object == nullptr)
        return nullptr;

    if (instanceID != 0)
    {
        object->m_InstanceID = instanceID;
        SetClassIDFromType(object);
        bool registered = true;
        if (mode == kCreateObjectDefault)
            registered = RegisterInstanceID(object);
        else if (mode == kCreateObjectDefaultNoLock)
            registered = RegisterInstanceIDNoLock(object);
        if (!registered)
        {
            // The ID belongs to another object: this one never enters the
            // table and must not take that object's entry with it later.
            object->m_InstanceID = 0;
            DeleteObject(object);
            return nullptr;
        }
        return object;
    }

    if (mode == kCreateObjectDefaultNoLock)
    {
        object->m_InstanceID = NextRunTimeInstanceID();
        SetClassIDAndRegister(object);
    }
    else
    {
        AllocateInstanceID(object);
    }
    return object;
}

void Object::AllocateInstanceID(Object* object)
{
    MutexAutoLock lock(s_ObjectTable->lock);
    // A second ID would leave the first entry behind, pointing at the object
    // after it is deleted.
    if (object->m_InstanceID != 0 && FindInTable(object->m_InstanceID) == object)
        return;
    object->m_InstanceID = NextRunTimeInstanceID();
    SetClassIDAndRegister(object);
}

bool Object::RegisterInstanceID(Object* object)
{
    MutexAutoLock lock(s_ObjectTable->lock);
    return RegisterInstanceIDNoLock(object);
}

bool Object::RegisterInstanceIDNoLock(Object* object)
{
    const int32_t instanceID = object->m_InstanceID;
    if (IsReservedInstanceID(instanceID))
    {
        const std::string message = FormatString("Cannot register object of class '%s' with the reserved instance ID %d",
                                                 ClassIDToString(object->GetClassID()).c_str(), instanceID);
        ErrorString(message.c_str());
        return false;
    }
    Object* existing = nullptr;
    if (!s_ObjectTable->Insert(instanceID, object, existing))
    {
        const std::string message = FormatString("Out of memory: the object of class '%s' with instance ID %d is not registered",
                                                 ClassIDToString(object->GetClassID()).c_str(), instanceID);
        ErrorString(message.c_str());
        return false;
    }
    if (existing == nullptr || existing == object)
        return true;
    const std::string message =
        FormatString("Instance ID %d is already registered to an object of class '%s'; the object of class '%s' is not registered",
                     instanceID, existing->GetClassName(), ClassIDToString(object->GetClassID()).c_str());
    ErrorStringObject(message.c_str(), instanceID);
    return false;
}

bool Object::SetClassIDAndRegister(Object* object)
{
    SetClassIDFromType(object);
    return RegisterInstanceIDNoLock(object);
}

void Object::SetClassIDFromType(Object* object)
{
    const uint32_t classID = static_cast<uint32_t>(object->GetClassID()) & ((1u << kMaxClassIDBits) - 1);
    object->m_Flags = (object->m_Flags & ((1u << kClassIDShift) - 1)) | (classID << kClassIDShift);
}

void Object::ResetInstanceIDCounter()
{
    ObjectTable& state = *s_ObjectTable;
    MutexAutoLock lock(state.lock);
    if (state.counter >= -9999)
        state.counter = -10000;
}

void Object::DeleteObject(Object* object)
{
    if (object == nullptr)
        return;
    const MemLabelIdentifier label = object->GetMemoryLabel();
    object->~Object();
    FreeWithLabel(object, label);
}

// --- Lookup ---

Object* Object::IDToPointer(int32_t instanceID)
{
    return FindInTable(instanceID);
}

Object* Object::IDToPointerLocked(int32_t instanceID, int flags)
{
    if ((flags & 1) == 0)
        return InstanceIDToObject(instanceID);
    if (instanceID == 0)
        return nullptr;
    {
        MutexAutoLock lock(s_ObjectTable->lock);
        if (Object* object = FindInTable(instanceID))
            return object;
    }
    // Asked after the object lock is released: the persistent manager takes
    // the object lock under its own lock when it registers what it loads.
    PersistentManager* manager = GetPersistentManagerPtr();
    return manager ? manager->FindProducedObject(instanceID) : nullptr;
}

bool Object::IsInstanceIDAvailable(int32_t instanceID)
{
    if (instanceID == 0)
        return false;
    {
        MutexAutoLock lock(s_ObjectTable->lock);
        if (FindInTable(instanceID) != nullptr)
            return true;
    }
    PersistentManager* manager = GetPersistentManagerPtr();
    return manager != nullptr && manager->IsObjectLoadable(instanceID);
}

int Object::FindObjectsOfTypeCount(int32_t classID, std::vector<Object*>* outObjects, bool sorted)
{
    return CollectObjectsOfType(classID, outObjects, sorted, [](Object* object) { return object; });
}

int Object::FindAllObjectsOfType(int32_t classID, std::vector<Object*>* outObjects, bool sorted)
{
    return FindObjectsOfTypeCount(classID, outObjects, sorted);
}

int Object::FindAllObjectsOfTypeIDs(int32_t classID, std::vector<int32_t>* outInstanceIDs, bool sorted)
{
    return CollectObjectsOfType(classID, outInstanceIDs, sorted, [](Object* object) { return object->GetInstanceID(); });
}

void Object::ClearRegisteredInstanceIDs(int32_t* instanceIDs, size_t count)
{
    MutexAutoLock lock(s_ObjectTable->lock);
    for (size_t i = 0; i < count; ++i)
    {
        if (FindInTable(instanceIDs[i]) != nullptr)
            instanceIDs[i] = 0;
    }
}

// --- Class registry ---

void Object::RegisterClassCallbacks(int32_t classID, ClassCallback* registerClass, ClassCallback* initialize, ClassCallback* postInitialize,
                                    ClassCallback* cleanup)
{
    GetClassRegistry().RegisterClassCallbacks(classID, registerClass, initialize, postInitialize, cleanup);
}

bool Object::RegisterClass(int32_t classID, int32_t baseClassID, const char* name, int32_t size, FactoryFunction* factory, bool isAbstract)
{
    return GetClassRegistry().RegisterClass(classID, baseClassID, name, size, factory, isAbstract);
}

void Object::InitializeAllClasses()
{
    GetClassRegistry().InitializeAllClasses();
}

void Object::CallInitializeClassCallbacks()
{
    GetClassRegistry().CallInitializeClassCallbacks();
}

void Object::CallPostInitializeClassCallbacks()
{
    GetClassRegistry().CallPostInitializeClassCallbacks();
}

void Object::CallCleanupClassCallbacks()
{
    GetClassRegistry().CallCleanupClassCallbacks();
}

const Object::RTTI* Object::ClassIDToRTTI(int32_t classID)
{
    return GetClassRegistry().ClassIDToRTTI(classID);
}

const std::string& Object::ClassIDToString(int32_t classID)
{
    return GetClassRegistry().ClassIDToString(classID);
}

int32_t Object::StringToClassID(const char* name)
{
    return GetClassRegistry().StringToClassID(name);
}

int32_t Object::GetSuperClassID(int32_t classID)
{
    return GetClassRegistry().GetSuperClassID(classID);
}

bool Object::IsDerivedFrom(int32_t classID, int32_t baseClassID)
{
    return GetClassRegistry().IsDerivedFrom(classID, baseClassID);
}

void Object::FindAllDerivedClasses(int32_t classID, std::vector<int32_t>& outClassIDs, bool onlyNonAbstract)
{
    GetClassRegistry().FindAllDerivedClasses(classID, outClassIDs, onlyNonAbstract);
}

void Object::RegisterThisClass()
{
    Object::RegisterClass(ClassID::Object, -1, "Object", int32_t(sizeof(Object)), nullptr, true);
}

// --- Lock and deletion ---

void LockObjectCreation()
{
    s_ObjectTable->lock.Lock();
}

void UnlockObjectCreation()
{
    s_ObjectTable->lock.Unlock();
}

void DeleteObjectInternal(Object* object)
{
    PrepareObjectForDeletion(object);
    Object::DeleteObject(object);
}

void PrepareObjectForDeletion(Object* object)
{
    if (object->m_EventIndex != nullptr)
    {
        object->InvokeEvent(kObjectWillBeDestroyed);
        object->FreeAllEvents();
    }

    // Only the object's own entry leaves the table.
    ObjectTable& state = *s_ObjectTable;
    const int32_t instanceID = object->m_InstanceID;
    if (!IsReservedInstanceID(instanceID))
        state.EraseIf(instanceID, object);

    object->CleanupBeforeDestroy();
    object->m_InstanceID = 0;

    if (ScriptingObjectPtr cached = object->GetCachedScriptingObject())
    {
        GetObjectScriptingHooks().setInstanceID(cached, 0);
        object->SetCachedScriptingObject(nullptr);
    }
}

void DeleteObjectUnderLock(Object* object)
{
    if (object == nullptr)
        return;
    MutexAutoLock lock(s_ObjectTable->lock);
    DeleteObjectInternal(object);
}

void ObjectDestroyAndUnregister(Object* object)
{
    if (object == nullptr)
        return;
    if (object->IsPersistent())
    {
        if (PersistentManager* manager = GetPersistentManagerPtr())
            manager->MakeObjectUnpersistent(object->GetInstanceID(), kRemoveFromFileObjectList);
    }
    DeleteObjectUnderLock(object);
}

void UnloadObjectByInstanceID(int32_t instanceID)
{
    if (PersistentManager* manager = GetPersistentManagerPtr())
        manager->MakeObjectUnpersistent(instanceID, kKeepInFileObjectList);
    MutexAutoLock lock(s_ObjectTable->lock);
    if (Object* object = FindInTable(instanceID))
        DeleteObjectInternal(object);
}

Object* LoadObjectByInstanceID(int32_t instanceID)
{
    if (instanceID <= 0)
        return nullptr;
    PersistentManager* manager = GetPersistentManagerPtr();
    return manager ? manager->LoadObject(instanceID) : nullptr;
}

Object* InstanceIDToObject(int32_t instanceID)
{
    if (instanceID == 0)
        return nullptr;
    if (Object* object = FindInTable(instanceID))
        return object;
    return LoadObjectByInstanceID(instanceID);
}

Object* RefuseReferenceOfOtherClass(int32_t instanceID, const Object& found, int32_t expectedClassID)
{
    ReportMessageOnce(FormatString("A reference to an object of class '%s' names instance ID %d, an object of class '%s'; it reads as none",
                                   Object::ClassIDToString(expectedClassID).c_str(), instanceID, found.GetClassName()),
                      kErrorMode, instanceID);
    return nullptr;
}

Object* InstanceIDToObjectThreadSafe(int32_t instanceID, bool threaded)
{
    if (!threaded)
        return InstanceIDToObject(instanceID);
    if (instanceID == 0)
        return nullptr;
    PersistentManager* manager = GetPersistentManagerPtr();
    return manager ? manager->ReadObject(instanceID) : nullptr;
}

void SetDisableImmediateDestruction(bool disable)
{
    s_DisableImmediateDestruction = disable;
}

bool GetDisableImmediateDestruction()
{
    return s_DisableImmediateDestruction;
}

bool IsWorldPlaying()
{
    return true;
}
