#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

#include "Core/Allocator/MemoryManager.h"

// Process-wide objects register an initialise and a clean-up function with an
// order value while static constructors run; the runtime initialisation runs
// the initialisers in order, the clean-up runs in reverse table order.
typedef void (*StaticInitCallback)(void* userData);

enum
{
    kMaxStaticInitEntries = 350
};

// One table of entries. The process has one global table (the free functions
// below); a local table runs the same algorithm in isolation.
class StaticInitTable
{
public:
    constexpr StaticInitTable() = default;
    StaticInitTable(const StaticInitTable&) = delete;
    StaticInitTable& operator=(const StaticInitTable&) = delete;

    // Appends an entry; a full table terminates the process.
    void Register(StaticInitCallback initialize, StaticInitCallback cleanup, int32_t order, void* userData);
    // Sorts by order, then runs every initialiser not yet run, including
    // entries that initialisers append during the walk.
    void ExecuteInitializers();
    // Runs every clean-up from the last entry to the first.
    void ExecuteCleanup();

    int GetCount() const { return m_Count; }

private:
    struct Entry
    {
        int32_t order = 0;
        void* userData = nullptr;
        StaticInitCallback initialize = nullptr;
        StaticInitCallback cleanup = nullptr;
        bool done = false;
    };

    // Plain static storage: registration runs from static constructors,
    // before any allocator may be used.
    Entry m_Entries[kMaxStaticInitEntries] = {};
    int m_Count = 0;
};

void RegisterInitCleanupEntry(StaticInitCallback initialize, StaticInitCallback cleanup, int32_t order, void* userData);

// Registers and returns `value`, so the registration can initialise a static.
template <class T>
T RegisterStaticInitCallback(T value, StaticInitCallback initialize, StaticInitCallback cleanup, int32_t order, void* userData)
{
    RegisterInitCleanupEntry(initialize, cleanup, order, userData);
    return value;
}

void ExecuteStaticInitializers();
void ExecuteStaticCleanup();

enum StaticGlobalMode
{
    // Created at once, while static constructors run; only the clean-up is
    // registered.
    kStaticGlobalCreateNow = 0,
    // Created by the table's initialisers unless it already exists.
    kStaticGlobalCreateOnInitialize = 1,
};

// A process-wide object living between the static initialisation and the
// static clean-up, allocated under its own label. Constant-initialised, so it
// reads as "not created" even before its registration has run:
//
//   constinit StaticGlobal<Registry> s_Registry("Registry", kMemUtility);
//   static int s_RegistryRegistered = s_Registry.Register(kStaticGlobalCreateOnInitialize);
template <class T> class StaticGlobal
{
public:
    constexpr StaticGlobal(const char* name, MemLabelIdentifier label, size_t alignment = alignof(T))
        : m_Name(name), m_Label(label), m_Alignment(alignment)
    {
    }
    StaticGlobal(const StaticGlobal&) = delete;
    StaticGlobal& operator=(const StaticGlobal&) = delete;

    // Returns 0 so that the registration can initialise a static.
    int Register(StaticGlobalMode mode, int32_t order = 0)
    {
        RegisterInitCleanupEntry(Prepare(mode), &Destroy, order, this);
        return 0;
    }
    // The same with a given table instead of the process's.
    int Register(StaticInitTable& table, StaticGlobalMode mode, int32_t order = 0)
    {
        table.Register(Prepare(mode), &Destroy, order, this);
        return 0;
    }

    // Null before the object is created and after its clean-up.
    T* Get() const { return m_Object; }
    T& operator*() const { return *m_Object; }
    T* operator->() const { return m_Object; }

    const char* GetName() const { return m_Name; }
    MemLabelIdentifier GetLabel() const { return m_Label; }

private:
    // Creates the object now or returns the initialiser that will.
    StaticInitCallback Prepare(StaticGlobalMode mode)
    {
        if (mode == kStaticGlobalCreateOnInitialize)
            return &Create;
        Create(this);
        return nullptr;
    }

    static void Create(void* userData)
    {
        StaticGlobal& self = *static_cast<StaticGlobal*>(userData);
        if (self.m_Object != nullptr)
            return;
        void* memory = AllocateWithLabel(sizeof(T), self.m_Alignment, self.m_Label, kAllocateOptionsNone, __FILE__, __LINE__);
        self.m_Object = new (memory) T();
    }

    static void Destroy(void* userData)
    {
        StaticGlobal& self = *static_cast<StaticGlobal*>(userData);
        T* object = self.m_Object;
        self.m_Object = nullptr;
        DeleteWithLabel(object, self.m_Label);
    }

    T* m_Object = nullptr;
    const char* m_Name;
    MemLabelIdentifier m_Label;
    size_t m_Alignment;
};
