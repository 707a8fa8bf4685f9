#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Objects/BaseClasses/ClassIDs.h"
#include "Runtime/Objects/BaseClasses/ClassRegistry.h"
#include "Runtime/Objects/BaseClasses/ObjectScriptingHooks.h"
#include "Core/Allocator/MemoryLabels.h"
#include "Core/Allocator/MemoryManager.h"
#include "Core/Serialize/SerializeFwd.h"

// Modes passed to Object::AwakeAfterLoad. A bit set owned by the loading
// code; these are the values the object model itself passes.
enum AwakeFromLoadMode
{
    kAwakeDefault = 0,
    kAwakeLoadedFromFile = 3,
    kAwakeCreatedFromCode = 4,
    kAwakeActivate = 8,
};

// Codes passed to event callbacks.
enum ObjectEventCode
{
    kObjectBecameVisible = 0,
    kObjectBecameInvisible = 1,
    kObjectWillBeDestroyed = 2,
    kObjectAnimatorBindingsCleared = 3,
};

class Object;
typedef void (*ObjectEventCallback)(void* userData, Object* sender, int eventCode);

// The root of every engine object: its instance ID, flags word, event
// callbacks and cached script wrapper. Objects are created by class ID
// (Produce), found through the instance-ID table and leave memory through
// one deletion path (DeleteObjectInternal), never by a plain delete.
class Object
{
public:
    typedef ClassRTTI RTTI;
    typedef ObjectFactoryFunction FactoryFunction;

    // Values of the scripting API's HideFlags.
    enum HideFlags
    {
        kHideFlagsNone = 0,
        kHideInHierarchy = 1,
        kHideInInspector = 2,
        kDontSaveInEditor = 4,
        kNotEditable = 8,
        kDontUnloadUnusedAsset = 16,
        kDontSaveInBuild = 32,
        kDontSave = 52,
        kHideAndDontSave = 61,
    };

    explicit Object(MemLabelIdentifier label);
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // --- Operations every class answers (defaults do nothing) ---

    // Runs after the object left the instance-ID table, before destruction.
    virtual void CleanupBeforeDestroy() {}
    virtual void AwakeAfterLoad(AwakeFromLoadMode mode) { (void)mode; }
    // On the loading thread, before the object is handed to the main thread.
    virtual void AwakeAfterLoadThreaded() {}
    virtual void CheckConsistency() {}
    virtual void Reset() {}
    virtual void PostReset() {}
    virtual const char* GetName() const { return ""; }
    virtual void SetName(const char* name) { (void)name; }
    virtual void SetHideFlags(int flags);
    // Bytes held beyond the class's own size.
    virtual size_t GetRuntimeMemorySize() const { return 0; }
    virtual int32_t GetClassID() const { return ClassID::Object; }
    // Non-null pins the wrapper and caches it; null detaches the cached one.
    virtual void SetCachedScriptingObject(ScriptingObjectPtr wrapper);
    virtual bool HasPerInstanceTypeTree() const { return false; }

    // Transfer slots: each class runs its one Transfer template with the
    // given kind (VELKO_IMPLEMENT_OBJECT_SERIALIZE). Object transfers no
    // fields; its type-tree slot still opens the "Base" node.
    virtual void VirtualRedirectTransfer(StreamedBinaryWrite& transfer);
    virtual void VirtualRedirectTransfer(StreamedBinaryRead<false>& transfer);
    virtual void VirtualRedirectTransfer(RemapPPtrTransfer& transfer);
    virtual void VirtualRedirectTransfer(GenerateTypeTreeTransfer& transfer);
    virtual void VirtualRedirectTransfer(StreamedBinaryRead<true>& transfer);
    virtual void VirtualRedirectTransfer(SafeBinaryRead& transfer);

    // Object's template: the root of every class's template, no fields.
    template <class TransferFunction> void Transfer(TransferFunction& transfer) { (void)transfer; }

    // --- Identity and flags ---

    int32_t GetInstanceID() const { return m_InstanceID; }
    // For loaders that assign the ID before registering (SetClassIDAndRegister).
    void SetInstanceID(int32_t instanceID) { m_InstanceID = instanceID; }
    // The class ID written into the flags word at registration (0 before).
    int32_t GetCachedClassID() const { return int32_t(m_Flags >> kClassIDShift); }
    MemLabelIdentifier GetMemoryLabel() const { return MemLabelIdentifier(m_Flags & kLabelMask); }
    int GetHideFlags() const { return int((m_Flags >> kHideFlagsShift) & kHideFlagsMask); }
    bool IsPersistent() const { return (m_Flags & kPersistentBit) != 0; }
    // Set and cleared by the persistent manager.
    void SetIsPersistent(bool persistent);
    // The registered name of the class in the flags word.
    const char* GetClassName() const;
    // Whether the object's class is T or derives from it: one bit of the
    // registry's matrix, read in place (every reference dereference asks).
    template <class T> bool IsDerivedFrom() const
    {
        return GetClassRegistry().IsDerivedFrom(GetCachedClassID(), T::GetClassIDStatic());
    }

    // Lock-free: the field is published after the wrapper is bound, so a
    // non-null answer is a wrapper whose object fields are already set.
    ScriptingObjectPtr GetCachedScriptingObject() const { return m_CachedScriptingObject.load(std::memory_order_acquire); }
    uint32_t GetCachedScriptingObjectHandle() const { return m_ScriptingObjectHandle; }

    // --- Event callbacks (main thread only) ---

    // Pushes a node at the front of the list.
    void AddEvent(ObjectEventCallback callback, void* userData);
    // Unlinks the first node with this callback and user data.
    bool RemoveEvent(ObjectEventCallback callback, void* userData);
    bool HasEvent(ObjectEventCallback callback, void* userData) const;
    // Calls every node front to back; a callback may remove its own node.
    void InvokeEvent(int eventCode);

    // --- Creation and registration ---

    // A new object of the class, or null when the class is not registered,
    // is abstract, or the given instance ID is already taken.
    static Object* Produce(int32_t classID, int32_t instanceID = 0, MemLabelIdentifier label = kMemBaseObject,
                           ObjectCreationMode mode = kCreateObjectDefault);
    // Gives the object the next run-time ID and registers it (object lock).
    static void AllocateInstanceID(Object* object);
    // Inserts (instance ID -> object). An ID that is 0, reserved or already
    // registered to another object is refused with an error; the table keeps
    // its entry. Returns whether the object is registered.
    static bool RegisterInstanceID(Object* object);
    static bool RegisterInstanceIDNoLock(Object* object);
    // For objects whose ID their loader set; the caller holds the lock.
    static bool SetClassIDAndRegister(Object* object);
    static void SetClassIDFromType(Object* object);
    // After the global managers are loaded: -9999 or higher becomes -10000.
    static void ResetInstanceIDCounter();
    // Destructor and free under the object's label, without unregistering:
    // for objects that were never registered.
    static void DeleteObject(Object* object);

    // --- Lookup ---

    // The table's entry without the object lock (main thread), else null.
    static Object* IDToPointer(int32_t instanceID);
    // Flag bit 0 clear: the plain dereference (InstanceIDToObject). Set: the
    // table under the object lock, then the loading thread's produced objects.
    static Object* IDToPointerLocked(int32_t instanceID, int flags);
    static bool IsInstanceIDAvailable(int32_t instanceID);
    // Objects whose class is `classID` or derives from it: counted, appended
    // to the output when given, sorted by instance ID on request.
    static int FindObjectsOfTypeCount(int32_t classID, std::vector<Object*>* outObjects, bool sorted);
    static int FindAllObjectsOfType(int32_t classID, std::vector<Object*>* outObjects, bool sorted);
    static int FindAllObjectsOfTypeIDs(int32_t classID, std::vector<int32_t>* outInstanceIDs, bool sorted);
    // Zeroes every ID of the array that the table already holds.
    static void ClearRegisteredInstanceIDs(int32_t* instanceIDs, size_t count);

    // --- Class registry (the process's ClassRegistry) ---

    static void RegisterClassCallbacks(int32_t classID, ClassCallback* registerClass, ClassCallback* initialize,
                                       ClassCallback* postInitialize, ClassCallback* cleanup);
    static bool RegisterClass(int32_t classID, int32_t baseClassID, const char* name, int32_t size, FactoryFunction* factory,
                              bool isAbstract);
    static void InitializeAllClasses();
    static void CallInitializeClassCallbacks();
    static void CallPostInitializeClassCallbacks();
    static void CallCleanupClassCallbacks();
    static const RTTI* ClassIDToRTTI(int32_t classID);
    static const std::string& ClassIDToString(int32_t classID);
    static int32_t StringToClassID(const char* name);
    static int32_t GetSuperClassID(int32_t classID);
    static bool IsDerivedFrom(int32_t classID, int32_t baseClassID);
    static void FindAllDerivedClasses(int32_t classID, std::vector<int32_t>& outClassIDs, bool onlyNonAbstract);

    // Object's own registration, run through the classes derived from it.
    static constexpr int32_t GetClassIDStatic() { return ClassID::Object; }
    static const char* GetClassStringStatic() { return "Object"; }
    static void RegisterThisClass();

private:
    friend void DeleteObjectInternal(Object* object);
    friend void PrepareObjectForDeletion(Object* object);

    struct EventEntry;

    // Flags word: bits 0-11 memory label, 12-13 zero, 14-19 hide flags,
    // 20 persistent, 21-31 class ID.
    enum : uint32_t
    {
        kLabelMask = 0xFFFu,
        kHideFlagsShift = 14,
        kHideFlagsMask = 0x3Fu,
        kPersistentBit = 1u << 20,
        kClassIDShift = 21,
    };

    void FreeAllEvents();

    int32_t m_InstanceID;
    uint32_t m_Flags;
    EventEntry* m_EventIndex;
    uint32_t m_ScriptingObjectHandle;
    std::atomic<ScriptingObjectPtr> m_CachedScriptingObject;
};

// Allocates and constructs a class's object under the given label.
template <class T> Object* ProduceObjectHelper(MemLabelIdentifier label, ObjectCreationMode mode)
{
    return VELKO_NEW(T, label)(label, mode);
}

// --- The object lock and the deletion path ---

// The object lock: one recursive mutex guarding ID allocation, the table and
// every deletion. For callers that batch registrations.
void LockObjectCreation();
void UnlockObjectCreation();

class ObjectCreationAutoLock
{
public:
    ObjectCreationAutoLock() { LockObjectCreation(); }
    ~ObjectCreationAutoLock() { UnlockObjectCreation(); }
    ObjectCreationAutoLock(const ObjectCreationAutoLock&) = delete;
    ObjectCreationAutoLock& operator=(const ObjectCreationAutoLock&) = delete;
};

// The one way out of memory: event code 2, leave the table, clean up, detach
// the script wrapper, destroy and free. The caller holds the object lock.
void DeleteObjectInternal(Object* object);
// The deletion path up to, not including, the destructor: the object leaves
// the table, is cleaned up and loses its wrapper; Object::DeleteObject
// finishes it (possibly on another thread). The caller holds the object lock.
void PrepareObjectForDeletion(Object* object);
// Takes the lock and runs DeleteObjectInternal; null is ignored.
void DeleteObjectUnderLock(Object* object);
// A persistent object first leaves its file, then DeleteObjectUnderLock.
void ObjectDestroyAndUnregister(Object* object);
// Forgets the ID's file location (keeping the file's object list) and
// deletes the loaded object if there is one.
void UnloadObjectByInstanceID(int32_t instanceID);

// Null for 0 or a negative ID; else the persistent manager's load.
Object* LoadObjectByInstanceID(int32_t instanceID);
// The plain dereference (main thread): the table without the lock, then a
// load from the object's file.
Object* InstanceIDToObject(int32_t instanceID);
// Threaded: the persistent manager's read under its own locks; otherwise the
// plain dereference.
Object* InstanceIDToObjectThreadSafe(int32_t instanceID, bool threaded);
// A stored reference whose ID names an object of another class than the
// reference's (a damaged file): reports it once per object and expected
// class, and returns null, which the reference then yields.
Object* RefuseReferenceOfOtherClass(int32_t instanceID, const Object& found, int32_t expectedClassID);

// Immediate destruction is refused while set (callback runners set it).
void SetDisableImmediateDestruction(bool disable);
bool GetDisableImmediateDestruction();
bool IsWorldPlaying();

// --- Per-class declarations ---

// In the class body: the class's ID, name and registration.
#define VELKO_DECLARE_OBJECT_CLASS_WITH_ID(ClassName, BaseName, ClassIDValue)                                                              \
public:                                                                                                                                    \
    typedef BaseName Super;                                                                                                                \
    static constexpr int32_t GetClassIDStatic()                                                                                            \
    {                                                                                                                                      \
        return (ClassIDValue);                                                                                                             \
    }                                                                                                                                      \
    static const char* GetClassStringStatic()                                                                                              \
    {                                                                                                                                      \
        return #ClassName;                                                                                                                 \
    }                                                                                                                                      \
    int32_t GetClassID() const override                                                                                                    \
    {                                                                                                                                      \
        return (ClassIDValue);                                                                                                             \
    }                                                                                                                                      \
    static void RegisterThisClass();

#define VELKO_DECLARE_OBJECT_CLASS(ClassName, BaseName) VELKO_DECLARE_OBJECT_CLASS_WITH_ID(ClassName, BaseName, ClassID::ClassName)

// After the class: its callback-registration routine, run once at engine
// start before Object::InitializeAllClasses.
#define VELKO_DECLARE_CLASS_CALLBACKS(ClassName) void RegisterClassCallbacks_##ClassName();

// In the class's source file. The register callback registers the base
// first when it is not yet registered. `initialize`, `postInitialize` and
// `cleanup` are functions of no arguments or nullptr.
#define VELKO_IMPLEMENT_CLASS_FULL(ClassName, factory, isAbstract, initialize, postInitialize, cleanup)                                    \
    void ClassName::RegisterThisClass()                                                                                                    \
    {                                                                                                                                      \
        if (Object::ClassIDToRTTI(Super::GetClassIDStatic()) == nullptr)                                                                   \
            Super::RegisterThisClass();                                                                                                    \
        Object::RegisterClass(GetClassIDStatic(), Super::GetClassIDStatic(), #ClassName, int32_t(sizeof(ClassName)), factory, isAbstract); \
    }                                                                                                                                      \
    void RegisterClassCallbacks_##ClassName()                                                                                              \
    {                                                                                                                                      \
        Object::RegisterClassCallbacks(ClassName::GetClassIDStatic(), &ClassName::RegisterThisClass, initialize, postInitialize, cleanup); \
    }

// In the class body of a class with its own Transfer template (defined in a
// header or source file, starting with Super::Transfer): the transfer slots that
// run it.
#define VELKO_DECLARE_OBJECT_SERIALIZE(ClassName)                                                                                          \
public:                                                                                                                                    \
    template <class TransferFunction> void Transfer(TransferFunction& transfer);                                                           \
    using Super::VirtualRedirectTransfer;                                                                                                  \
    void VirtualRedirectTransfer(StreamedBinaryWrite& transfer) override;                                                                  \
    void VirtualRedirectTransfer(StreamedBinaryRead<false>& transfer) override;                                                            \
    void VirtualRedirectTransfer(RemapPPtrTransfer& transfer) override;                                                                    \
    void VirtualRedirectTransfer(GenerateTypeTreeTransfer& transfer) override;                                                             \
    void VirtualRedirectTransfer(StreamedBinaryRead<true>& transfer) override;                                                             \
    void VirtualRedirectTransfer(SafeBinaryRead& transfer) override;

// In the class's source file, after its Transfer template and an include of
// "Core/Serialize/TransferKinds.h": the transfer slots. The type-tree
// and safe-read slots open "Base" named after the object's registered class.
#define VELKO_IMPLEMENT_OBJECT_SERIALIZE(ClassName)                                                                                        \
    void ClassName::VirtualRedirectTransfer(StreamedBinaryWrite& transfer)                                                                 \
    {                                                                                                                                      \
        transfer.TransferRoot(*this, nullptr);                                                                                             \
    }                                                                                                                                      \
    void ClassName::VirtualRedirectTransfer(StreamedBinaryRead<false>& transfer)                                                           \
    {                                                                                                                                      \
        transfer.TransferRoot(*this, nullptr);                                                                                             \
    }                                                                                                                                      \
    void ClassName::VirtualRedirectTransfer(RemapPPtrTransfer& transfer)                                                                   \
    {                                                                                                                                      \
        transfer.TransferRoot(*this, nullptr);                                                                                             \
    }                                                                                                                                      \
    void ClassName::VirtualRedirectTransfer(GenerateTypeTreeTransfer& transfer)                                                            \
    {                                                                                                                                      \
        transfer.TransferRoot(*this, Object::ClassIDToString(GetClassID()).c_str());                                                       \
    }                                                                                                                                      \
    void ClassName::VirtualRedirectTransfer(StreamedBinaryRead<true>& transfer)                                                            \
    {                                                                                                                                      \
        transfer.TransferRoot(*this, nullptr);                                                                                             \
    }                                                                                                                                      \
    void ClassName::VirtualRedirectTransfer(SafeBinaryRead& transfer)                                                                      \
    {                                                                                                                                      \
        transfer.TransferRoot(*this, Object::ClassIDToString(GetClassID()).c_str());                                                       \
    }

#define VELKO_IMPLEMENT_CLASS(ClassName)                                                                                                   \
    VELKO_IMPLEMENT_CLASS_FULL(ClassName, &ProduceObjectHelper<ClassName>, false, nullptr, nullptr, nullptr)
#define VELKO_IMPLEMENT_ABSTRACT_CLASS(ClassName) VELKO_IMPLEMENT_CLASS_FULL(ClassName, nullptr, true, nullptr, nullptr, nullptr)
#define VELKO_IMPLEMENT_CLASS_WITH_CALLBACKS(ClassName, initialize, postInitialize, cleanup)                                               \
    VELKO_IMPLEMENT_CLASS_FULL(ClassName, &ProduceObjectHelper<ClassName>, false, initialize, postInitialize, cleanup)
