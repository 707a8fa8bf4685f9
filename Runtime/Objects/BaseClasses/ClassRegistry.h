#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Runtime/Objects/BaseClasses/ClassIDs.h"
#include "Core/Allocator/MemoryLabels.h"
#include "Core/Allocator/STLAllocator.h"
#include "Core/Misc/StaticInitialize.h"

class Object;

// How Object::Produce registers the object it creates.
enum ObjectCreationMode
{
    // Registered in the instance-ID table under the object lock.
    kCreateObjectDefault = 0,
    // Returned unregistered when given an instance ID; its loader registers it.
    kCreateObjectUnregistered = 1,
    // Registered without taking the object lock: the caller holds it.
    kCreateObjectDefaultNoLock = 2,
};

typedef Object* ObjectFactoryFunction(MemLabelIdentifier label, ObjectCreationMode mode);
typedef void ClassCallback();

// One registered class. Owned by the registry; never removed before shutdown.
struct ClassRTTI
{
    const ClassRTTI* base = nullptr;
    ObjectFactoryFunction* factory = nullptr;
    int32_t classID = 0;
    std::string className;
    int32_t size = 0;
    bool isAbstract = false;
};

// Class IDs to class records and back, the per-class start-up callbacks and
// the derivation matrix. The process has one (Object's static functions use
// it); tests may build their own.
class ClassRegistry
{
public:
    ClassRegistry();
    ~ClassRegistry();
    ClassRegistry(const ClassRegistry&) = delete;
    ClassRegistry& operator=(const ClassRegistry&) = delete;

    // Stores a class's four callbacks in the start-up list; reports an error
    // when the ID already has any (the later ones win).
    void RegisterClassCallbacks(int32_t classID, ClassCallback* registerClass, ClassCallback* initialize, ClassCallback* postInitialize,
                                ClassCallback* cleanup);
    // Adds a class record. An ID already registered stays as it is; an ID
    // outside 0..302 is refused with an error. Returns whether it was added.
    bool RegisterClass(int32_t classID, int32_t baseClassID, const char* name, int32_t size, ObjectFactoryFunction* factory,
                       bool isAbstract);

    // Runs every register callback in class-ID order, then builds the
    // existence set and the derivation matrix.
    void InitializeAllClasses();
    void CallInitializeClassCallbacks();
    void CallPostInitializeClassCallbacks();
    // Runs every cleanup callback in class-ID order, then frees the list.
    void CallCleanupClassCallbacks();

    // Every Object::Produce asks this: one load from a table by class ID.
    const ClassRTTI* ClassIDToRTTI(int32_t classID) const
    {
        if (static_cast<uint32_t>(classID) >= static_cast<uint32_t>(kClassIDBound))
            return nullptr;
        return m_Classes[classID];
    }
    // The class name; an empty string for an unregistered ID.
    const std::string& ClassIDToString(int32_t classID) const;
    // The class ID of a name, or -1.
    int32_t StringToClassID(const char* name) const;
    // The base class's ID; 0 when the class has no base.
    int32_t GetSuperClassID(int32_t classID) const;

    // Whether class `classID` is class `baseClassID` or derives from it: one
    // bit of the matrix. False for IDs outside the matrix.
    // Every script call on an engine object asks this: the matrix is part of
    // the registry, so the answer is one load past the registry's address.
    bool IsDerivedFrom(int32_t classID, int32_t baseClassID) const
    {
        if (static_cast<uint32_t>(classID) >= static_cast<uint32_t>(kClassIDBound) ||
            static_cast<uint32_t>(baseClassID) >= static_cast<uint32_t>(kClassIDBound))
            return false;
        const uint32_t bit = static_cast<uint32_t>(classID) * kClassIDBound + static_cast<uint32_t>(baseClassID);
        return (m_DerivationMatrix[bit >> 5] >> (bit & 31)) & 1u;
    }
    bool IsClassRegistered(int32_t classID) const;

    // Appends, in ascending ID order, every registered class that is
    // `classID` or derives from it; abstract ones are skipped when asked.
    void FindAllDerivedClasses(int32_t classID, std::vector<int32_t>& outClassIDs, bool onlyNonAbstract) const;

    // The start-up list's size (0 when it does not exist).
    size_t GetClassCallbackCount() const;

private:
    struct ClassCallbacks
    {
        ClassCallback* registerClass = nullptr;
        ClassCallback* initialize = nullptr;
        ClassCallback* postInitialize = nullptr;
        ClassCallback* cleanup = nullptr;
    };
    struct CStringLess
    {
        bool operator()(const char* a, const char* b) const;
    };

    typedef std::map<const char*, int32_t, CStringLess, stl_allocator<std::pair<const char* const, int32_t>, kMemBaseObject>> NameMap;
    typedef std::vector<ClassCallbacks, stl_allocator<ClassCallbacks, kMemBaseObject>> CallbackList;
    static constexpr size_t kDerivationWords = (size_t(kClassIDBound) * kClassIDBound + 31) / 32;
    static constexpr size_t kExistenceWords = (size_t(kClassIDBound) + 31) / 32;

    // Null where no class is registered.
    ClassRTTI* m_Classes[kClassIDBound] = {};
    NameMap m_Names;
    CallbackList* m_Callbacks = nullptr;
    // All clear until InitializeAllClasses: no class derives from any.
    uint32_t m_DerivationMatrix[kDerivationWords] = {};
    uint32_t m_ExistenceSet[kExistenceWords] = {};
};

// The process's registry: exists from the static initialisation to the
// static clean-up. Read in place, without a call.
extern StaticGlobal<ClassRegistry> g_ClassRegistry;
inline ClassRegistry& GetClassRegistry()
{
    return *g_ClassRegistry;
}
