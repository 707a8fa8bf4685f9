#include "Platform/Trellis/TrellisRuntime.h"

#include <algorithm>
#include <atomic>
#include <clocale>
#include <cstring>
#include <mutex>
#include <pthread.h>

#include <gc/gc_mark.h>

#include "Platform/Trellis/TrellisInternal.h"
#include "Platform/Trellis/TrellisLeakRoots.h"

// The address sanitizer's leak checker runs at exit in its builds. gcc
// announces the sanitizer through __SANITIZE_ADDRESS__, clang only through
// __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define TRELLIS_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TRELLIS_LEAK_CHECKED 1
#endif
#endif
#ifdef TRELLIS_LEAK_CHECKED
#include <cstdlib>
#include <sanitizer/lsan_interface.h>
#endif

namespace Trellis
{
class ScriptDomain
{
public:
    std::string m_Name;
};

class ScriptThread
{
public:
    pthread_t m_ID = 0;
    ScriptDomain* m_Domain = nullptr;
    // False when the collector knew the thread already (the starting thread).
    bool m_RegisteredHere = false;
};

namespace
{
const char* const kRuntimeVersion = "v2.0.50727";

std::mutex s_InitMutex;
std::atomic<ScriptDomain*> s_RootDomain{nullptr};
std::atomic<int> s_DebugLevel{0};

std::mutex s_CommandLineMutex;
std::vector<std::string> s_CommandLineArgs;
std::string s_BaseFolder;

thread_local ScriptThread* t_CurrentThread = nullptr;
// The record itself lives with the thread, not on the heap: the main
// thread's outlives the runtime's memory manager, which would never free it.
thread_local ScriptThread t_ThreadRecord;

void DetachRecord(ScriptThread* thread)
{
    if (thread->m_RegisteredHere)
        GC_unregister_my_thread();
    *thread = ScriptThread();
}

// Detaches a thread that ends while still attached, so the collector never
// tries to stop a thread that is gone.
struct ThreadExitGuard
{
    ~ThreadExitGuard()
    {
        if (t_CurrentThread != nullptr)
        {
            DetachRecord(t_CurrentThread);
            t_CurrentThread = nullptr;
        }
    }
    bool armed = false;
};
thread_local ThreadExitGuard t_ExitGuard;
} // namespace

// ---- Start ---------------------------------------------------------------

constexpr size_t kInitialHeapBytes = size_t(16) << 20;

#ifdef TRELLIS_LEAK_CHECKED
namespace
{
// The leak checker scans neither the collector's heap nor anything the
// collector keeps there, so a block a live script object's member allocated
// (a std::vector's storage, a model behind a std::unique_ptr) would read as
// leaked. At exit, after a last collection has run the finalizers of every
// unreachable object, the pages of the objects still reachable become roots
// of the check, which runs after this.
void RegisterReachableHeapAsLeakRoots()
{
    for (const std::pair<const void*, size_t>& range : ReachableHeapRanges())
        __lsan_register_root_region(range.first, range.second);
}
} // namespace
#endif

ScriptDomain* Initialize(const char* rootDomainName)
{
    std::lock_guard<std::mutex> lock(s_InitMutex);
    if (ScriptDomain* domain = s_RootDomain.load())
        return domain;

    std::setlocale(LC_ALL, "");
    // Numbers keep the "C" form: text formats must read the same everywhere.
    std::setlocale(LC_NUMERIC, "C");

    GC_INIT();
    GC_allow_register_threads();
    // Scripts make much short-lived garbage: a heap of a few megabytes to
    // start with spares the many small collections (each scanning every
    // root) that a heap grown from its minimal size would run.
    GC_expand_hp(kInitialHeapBytes);

    ScriptDomain* domain = new ScriptDomain();
    domain->m_Name = rootDomainName != nullptr ? rootDomainName : "";

    PrepareCoreLibrary();
    Registry::Get().BuildPending();
    FinishCoreLibrary();

    s_RootDomain.store(domain);
    AttachCurrentThread(domain);
#ifdef TRELLIS_LEAK_CHECKED
    // Registered after the checker's own handler, so it runs before it.
    std::atexit(&RegisterReachableHeapAsLeakRoots);
#endif
    return domain;
}

bool IsInitialized()
{
    return s_RootDomain.load() != nullptr;
}

const char* GetRuntimeVersion()
{
    return kRuntimeVersion;
}

const char* GetDomainName(const ScriptDomain* domain)
{
    return domain != nullptr ? domain->m_Name.c_str() : "";
}

ScriptDomain* GetCurrentDomain()
{
    return s_RootDomain.load();
}

void SetDebugLevel(int level)
{
    s_DebugLevel.store(level);
}

int GetDebugLevel()
{
    return s_DebugLevel.load();
}

void SetCommandLine(int argc, const char* const* argv, const char* baseFolder)
{
    std::lock_guard<std::mutex> lock(s_CommandLineMutex);
    s_CommandLineArgs.clear();
    for (int i = 0; i < argc && argv != nullptr; ++i)
        s_CommandLineArgs.push_back(argv[i] != nullptr ? argv[i] : "");
    s_BaseFolder = baseFolder != nullptr ? baseFolder : "";
}

const std::vector<std::string>& GetCommandLineArgs()
{
    return s_CommandLineArgs;
}

const std::string& GetBaseFolder()
{
    return s_BaseFolder;
}

// ---- Threads -------------------------------------------------------------

ScriptThread* GetCurrentThread()
{
    return t_CurrentThread;
}

ScriptThread* AttachCurrentThread(ScriptDomain* domain)
{
    if (t_CurrentThread != nullptr)
        return t_CurrentThread;
    ScriptThread* thread = &t_ThreadRecord;
    *thread = ScriptThread();
    thread->m_ID = pthread_self();
    thread->m_Domain = domain != nullptr ? domain : GetCurrentDomain();
    if (!GC_thread_is_registered())
    {
        GC_stack_base stackBase;
        if (GC_get_stack_base(&stackBase) == GC_SUCCESS && GC_register_my_thread(&stackBase) == GC_SUCCESS)
            thread->m_RegisteredHere = true;
    }
    t_CurrentThread = thread;
    t_ExitGuard.armed = true;
    return thread;
}

void AttachAllocatingThread()
{
    if (t_CurrentThread == nullptr && s_RootDomain.load() != nullptr)
        AttachCurrentThread(nullptr);
}

void DetachThread(ScriptThread* thread)
{
    if (thread == nullptr || thread != t_CurrentThread)
        return;
    t_CurrentThread = nullptr;
    DetachRecord(thread);
}

// ---- Collector -----------------------------------------------------------

void CollectGarbage()
{
    GC_gcollect();
}

namespace
{
// The collector's pages are this size or a multiple of it.
constexpr uintptr_t kHeapPageBytes = 4096;

struct ReachableRangeWalk
{
    std::vector<std::pair<const void*, size_t>>& ranges;
    uintptr_t begin = 0;
    uintptr_t end = 0;

    void Flush()
    {
        if (end > begin)
            ranges.emplace_back(reinterpret_cast<const void*>(begin), size_t(end - begin));
        begin = end = 0;
    }
};

void GC_CALLBACK AddReachableObject(void* object, size_t bytes, void* data)
{
    ReachableRangeWalk& walk = *static_cast<ReachableRangeWalk*>(data);
    const uintptr_t first = reinterpret_cast<uintptr_t>(object) & ~(kHeapPageBytes - 1);
    const uintptr_t last = (reinterpret_cast<uintptr_t>(object) + bytes + kHeapPageBytes - 1) & ~(kHeapPageBytes - 1);
    if (first >= walk.begin && first <= walk.end)
    {
        walk.end = std::max(walk.end, last);
        return;
    }
    walk.Flush();
    walk.begin = first;
    walk.end = last;
}

void* GC_CALLBACK WalkReachableObjects(void* data)
{
    GC_enumerate_reachable_objects_inner(&AddReachableObject, data);
    return nullptr;
}
} // namespace

std::vector<std::pair<const void*, size_t>> ReachableHeapRanges()
{
    GC_gcollect();
    // Reserved ahead: the walk runs under the collector's lock.
    std::vector<std::pair<const void*, size_t>> ranges;
    ranges.reserve(GC_get_heap_size() / kHeapPageBytes + 1);
    ReachableRangeWalk walk{ranges};
    GC_call_with_alloc_lock(&WalkReachableObjects, &walk);
    walk.Flush();
    // The walk goes block by block, not in address order.
    std::sort(ranges.begin(), ranges.end());
    size_t kept = 0;
    for (size_t i = 0; i < ranges.size(); ++i)
    {
        const char* begin = static_cast<const char*>(ranges[i].first);
        if (kept > 0)
        {
            std::pair<const void*, size_t>& previous = ranges[kept - 1];
            const char* previousEnd = static_cast<const char*>(previous.first) + previous.second;
            if (begin <= previousEnd)
            {
                previous.second = size_t(std::max(previousEnd, begin + ranges[i].second) -
                                         static_cast<const char*>(previous.first));
                continue;
            }
        }
        ranges[kept++] = ranges[i];
    }
    ranges.resize(kept);
    return ranges;
}

namespace
{
void RunDestroy(void* object, void* destroy)
{
    reinterpret_cast<void (*)(ScriptObject*)>(destroy)(static_cast<ScriptObject*>(object));
}
} // namespace

void DestroyWhenCollected(ScriptObject* object, void (*destroy)(ScriptObject*))
{
    if (object != nullptr)
        GC_register_finalizer_no_order(object, &RunDestroy, reinterpret_cast<void*>(destroy), nullptr, nullptr);
}

size_t GetHeapSize()
{
    return GC_get_heap_size();
}

void* AllocateTraced(size_t bytes)
{
    return GC_MALLOC_UNCOLLECTABLE(bytes);
}

void FreeTraced(void* memory)
{
    if (memory != nullptr)
        GC_FREE(memory);
}

// ---- Objects -------------------------------------------------------------

namespace
{
bool IsPointerFree(const ScriptClass* klass)
{
    switch (klass->GetType()->GetTypeCode())
    {
    case kTypeBoolean:
    case kTypeChar:
    case kTypeI1:
    case kTypeU1:
    case kTypeI2:
    case kTypeU2:
    case kTypeI4:
    case kTypeU4:
    case kTypeI8:
    case kTypeU8:
    case kTypeR4:
    case kTypeR8:
    case kTypeVoid:
        return true;
    default:
        return klass->IsEnum();
    }
}
} // namespace

ScriptObject* NewObject(ScriptClass* klass)
{
    if (klass == nullptr)
        return nullptr;
    AttachAllocatingThread();
    size_t size = static_cast<size_t>(klass->GetInstanceSize());
    if (size < kObjectHeaderSize)
        size = kObjectHeaderSize;
    ScriptObject* object;
    if (klass->IsValueType() && IsPointerFree(klass))
    {
        object = static_cast<ScriptObject*>(GC_MALLOC_ATOMIC(size));
        std::memset(object, 0, size);
    }
    else
    {
        object = static_cast<ScriptObject*>(GC_MALLOC(size));
    }
    object->m_Class = klass;
    object->m_Reserved = 0;
    return object;
}

bool IsInstanceOf(const ScriptObject* object, const ScriptClass* klass)
{
    return object != nullptr && object->m_Class->IsSubclassOf(klass);
}

// Kept out of line: inlined into a thunk boxing an int, the compiler cannot
// see that the reference branch never runs for a value class and warns.
[[gnu::noinline]] ScriptObject* Box(ScriptClass* valueClass, const void* value)
{
    if (valueClass == nullptr)
        return nullptr;
    if (!valueClass->IsValueType())
        return *static_cast<ScriptObject* const*>(value);
    ScriptObject* boxed = NewObject(valueClass);
    std::memcpy(Unbox(boxed), value, static_cast<size_t>(valueClass->GetValueSize()));
    return boxed;
}
} // namespace Trellis
