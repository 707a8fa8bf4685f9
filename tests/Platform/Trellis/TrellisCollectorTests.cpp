#include <gtest/gtest.h>

#define GC_THREADS 1
#define GC_NO_THREAD_REDIRECTS 1
#include <gc/gc.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Trellis/TrellisGCAllocator.h"
#include "Platform/Trellis/TrellisLeakRoots.h"
#include "Platform/Trellis/TrellisRegistration.h"
#include "Platform/Trellis/TrellisRuntime.h"
#include "tests/Platform/Trellis/TrellisTestClasses.h"

using namespace Trellis;
using TrellisTests::Base;
using TrellisTests::Derived;

namespace
{
// Counts the watched objects of one run that were freed. The tests repeat
// and shuffle, and the collector may run a finalizer of an earlier run late:
// it must neither write into a frame that has gone nor count for a later run,
// so each run counts in a static slot of its own.
constexpr uintptr_t kTallySlots = 4096;
std::atomic<int> s_Tallies[kTallySlots];
std::atomic<uintptr_t> s_NextTally{0};

class Tally
{
public:
    Tally() : m_Slot(s_NextTally.fetch_add(1) % kTallySlots) { s_Tallies[m_Slot] = 0; }
    int Count() const { return s_Tallies[m_Slot].load(); }
    std::atomic<int>* Counter() const { return &s_Tallies[m_Slot]; }
    void* Tag() const { return reinterpret_cast<void*>(m_Slot); }

private:
    uintptr_t m_Slot;
};

void CountFinalized(void*, void* slot)
{
    s_Tallies[reinterpret_cast<uintptr_t>(slot)].fetch_add(1);
}

// Made in a frame of its own so that no pointer to the object is left in the
// caller's frame.
__attribute__((noinline)) ScriptObject* NewWatchedObject(const Tally& finalized)
{
    ScriptObject* object = NewObject(ClassOf<Base>());
    GC_register_finalizer(object, &CountFinalized, finalized.Tag(), nullptr, nullptr);
    return object;
}

__attribute__((noinline)) void NewPinnedAndUnpinnedObjects(int count, const Tally& pinnedFinalized,
                                                           const Tally& unpinnedFinalized,
                                                           std::vector<uint32_t>& handles)
{
    for (int i = 0; i < count; ++i)
    {
        handles.push_back(NewPinnedHandle(NewWatchedObject(pinnedFinalized)));
        NewWatchedObject(unpinnedFinalized);
    }
}

// Overwrites dead stack so that stale copies of pointers do not keep objects
// alive in a conservative scan.
__attribute__((noinline)) void ClearStack()
{
    volatile char buffer[32768];
    std::memset(const_cast<char*>(buffer), 0, sizeof(buffer));
}

// A conservative scan may still find a stale copy in a register or another
// thread's stack for a few collections when the machine is busy; the loop
// ends as soon as the object goes, so more attempts only cost a failing run.
constexpr int kCollectAttempts = 64;

void CollectUntil(const Tally& finalized, int atLeast = 1)
{
    for (int attempt = 0; attempt < kCollectAttempts && finalized.Count() < atLeast; ++attempt)
    {
        ClearStack();
        CollectGarbage();
        GC_invoke_finalizers();
    }
}

__attribute__((noinline)) bool HandleHoldsABase(uint32_t handle)
{
    ScriptObject* target = GetHandleTarget(handle);
    return target != nullptr && target->m_Class == ClassOf<Base>();
}
} // namespace

TEST(TrellisCollector, PinnedHandleKeepsItsObjectWhileAnUnpinnedOneIsCollected)
{
    // Many objects, not one: the scan is conservative, and a stale word that
    // an earlier test left in memory may keep any single object alive. A
    // handle table that still rooted freed objects would keep all of them.
    constexpr int kObjects = 16;
    constexpr int kStaleAllowance = 2;
    const Tally pinnedFinalized;
    const Tally unpinnedFinalized;
    std::vector<uint32_t> handles;
    NewPinnedAndUnpinnedObjects(kObjects, pinnedFinalized, unpinnedFinalized, handles);
    ASSERT_EQ(std::count(handles.begin(), handles.end(), 0u), 0);

    CollectUntil(unpinnedFinalized, kObjects - kStaleAllowance);
    EXPECT_GE(unpinnedFinalized.Count(), kObjects - kStaleAllowance);
    EXPECT_EQ(pinnedFinalized.Count(), 0) << "a pinned object was collected";
    for (uint32_t handle : handles)
        EXPECT_TRUE(HandleHoldsABase(handle));

    for (uint32_t handle : handles)
    {
        FreeHandle(handle);
        EXPECT_FALSE(HandleHoldsABase(handle));
    }
    CollectUntil(pinnedFinalized, kObjects - kStaleAllowance);
    EXPECT_GE(pinnedFinalized.Count(), kObjects - kStaleAllowance);
}

// The leak checker's roots at exit: every reachable object, small or
// spanning pages, lies wholly inside one range of whole pages.
TEST(TrellisCollector, ReachableHeapRangesHoldEveryReachableObject)
{
    const Tally finalized;
    std::vector<uint32_t> handles;
    for (int i = 0; i < 16; ++i)
        handles.push_back(NewPinnedHandle(NewWatchedObject(finalized)));
    handles.push_back(NewPinnedHandle(reinterpret_cast<ScriptObject*>(NewArray(ClassOf<uint8_t>(), 3 * 4096 + 7))));

    const std::vector<std::pair<const void*, size_t>> ranges = ReachableHeapRanges();
    ASSERT_FALSE(ranges.empty());
    for (size_t i = 0; i < ranges.size(); ++i)
    {
        const uintptr_t begin = reinterpret_cast<uintptr_t>(ranges[i].first);
        EXPECT_EQ(begin % 4096, 0u);
        EXPECT_EQ(ranges[i].second % 4096, 0u);
        EXPECT_GT(ranges[i].second, 0u);
        if (i > 0)
        {
            EXPECT_LT(reinterpret_cast<uintptr_t>(ranges[i - 1].first) + ranges[i - 1].second, begin)
                << "ranges overlap, touch or are out of order";
        }
    }
    for (uint32_t handle : handles)
    {
        const char* object = reinterpret_cast<const char*>(GetHandleTarget(handle));
        const size_t bytes = GC_size(const_cast<char*>(object));
        const bool inside = std::any_of(ranges.begin(), ranges.end(), [&](const auto& range) {
            const char* begin = static_cast<const char*>(range.first);
            return object >= begin && object + bytes <= begin + range.second;
        });
        EXPECT_TRUE(inside) << "an object of " << bytes << " bytes lies outside every range";
        FreeHandle(handle);
    }
}

TEST(TrellisCollector, HandlesAreReusedAndBadHandlesAreHarmless)
{
    ScriptObject* object = NewString("kept");
    uint32_t first = NewPinnedHandle(object);
    EXPECT_EQ(GetHandleTarget(first), object);
    FreeHandle(first);
    FreeHandle(first);
    FreeHandle(0);
    EXPECT_EQ(GetHandleTarget(0), nullptr);
    EXPECT_EQ(GetHandleTarget(0xFFFFFFFFu), nullptr);
    uint32_t second = NewPinnedHandle(object);
    EXPECT_EQ(second, first);
    FreeHandle(second);
}

namespace
{
// Many objects, not one: a stale word may keep any single one alive.
constexpr int kNativeHeld = 16;
constexpr int kNativeStaleAllowance = 2;

__attribute__((noinline)) void FillNativeVectors(gc_vector<ScriptObject*>* traced, const Tally& tracedFinalized,
                                                 const Tally& plainFinalized, std::vector<ScriptObject*>* plain)
{
    for (int i = 0; i < kNativeHeld; ++i)
    {
        traced->push_back(NewWatchedObject(tracedFinalized));
        plain->push_back(NewWatchedObject(plainFinalized));
    }
}

__attribute__((noinline)) bool AllAreBases(const gc_vector<ScriptObject*>& objects)
{
    return objects.size() == size_t(kNativeHeld) &&
           std::all_of(objects.begin(), objects.end(), [](ScriptObject* o) { return o->m_Class == ClassOf<Base>(); });
}
} // namespace

TEST(TrellisCollector, GcAllocatorKeepsObjectsHeldFromNativeMemory)
{
    const Tally tracedFinalized;
    const Tally plainFinalized;
    // Both containers live in native memory, out of the collector's sight.
    auto* traced = new gc_vector<ScriptObject*>();
    auto* plain = new std::vector<ScriptObject*>();
    FillNativeVectors(traced, tracedFinalized, plainFinalized, plain);

    CollectUntil(plainFinalized, kNativeHeld - kNativeStaleAllowance);
    EXPECT_GE(plainFinalized.Count(), kNativeHeld - kNativeStaleAllowance) << "a plain vector does not keep its objects";
    EXPECT_EQ(tracedFinalized.Count(), 0);
    EXPECT_TRUE(AllAreBases(*traced));

    delete traced;
    delete plain;
    CollectUntil(tracedFinalized, kNativeHeld - kNativeStaleAllowance);
    EXPECT_GE(tracedFinalized.Count(), kNativeHeld - kNativeStaleAllowance);
}

TEST(TrellisCollector, AttachedThreadsAllocateWhileOthersCollect)
{
    ScriptThread* main = GetCurrentThread();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(AttachCurrentThread(GetCurrentDomain()), main);

    const int kThreads = 4;
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back(
            [&failures]
            {
                if (GetCurrentThread() != nullptr)
                    failures.fetch_add(1);
                ScriptThread* thread = AttachCurrentThread(GetCurrentDomain());
                if (thread == nullptr || GetCurrentThread() != thread)
                    failures.fetch_add(1);
                for (int i = 0; i < 2000; ++i)
                {
                    ScriptArrayOf<ScriptString*>* texts = static_cast<ScriptArrayOf<ScriptString*>*>(NewArray(GetStringClass(), 4));
                    for (size_t k = 0; k < 4; ++k)
                        texts->At(k) = NewString("text");
                    if (i % 500 == 0)
                        CollectGarbage();
                    for (size_t k = 0; k < 4; ++k)
                        if (StringToUTF8(texts->At(k)) != "text")
                            failures.fetch_add(1);
                }
                DetachThread(thread);
                if (GetCurrentThread() != nullptr)
                    failures.fetch_add(1);
            });
    }
    for (int i = 0; i < 20; ++i)
        CollectGarbage();
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(GetCurrentThread(), main);
}

// A thread that never attached (the loading thread reading script components)
// makes an object and holds it on its stack alone while the main thread
// collects: the object lives, and the thread is attached from then on.
TEST(TrellisCollector, AnObjectMadeOnAThreadThatNeverAttachedLivesThroughCollections)
{
    const Tally finalized;
    std::atomic<int> step{0};
    bool attachedAfter = false;
    bool stillABase = false;
    std::thread loader(
        [&]
        {
            ScriptObject* volatile held = NewWatchedObject(finalized);
            attachedAfter = GetCurrentThread() != nullptr;
            step.store(1);
            while (step.load() != 2)
                std::this_thread::yield();
            stillABase = held->m_Class == ClassOf<Base>();
        });
    while (step.load() != 1)
        std::this_thread::yield();
    CollectUntil(finalized);
    step.store(2);
    loader.join();
    EXPECT_TRUE(attachedAfter);
    EXPECT_EQ(finalized.Count(), 0) << "collected while its thread held it";
    EXPECT_TRUE(stillABase);
}

namespace
{
struct LivenessResult
{
    std::vector<ScriptObject*> objects;
    int batches = 0;
};

void CollectReported(ScriptObject** objects, int count, void* userData)
{
    LivenessResult* result = static_cast<LivenessResult*>(userData);
    result->objects.insert(result->objects.end(), objects, objects + count);
    ++result->batches;
}

bool Contains(const LivenessResult& result, const ScriptObject* object)
{
    return std::find(result.objects.begin(), result.objects.end(), object) != result.objects.end();
}
} // namespace

TEST(TrellisLiveness, FindsReachableObjectsOfAClassAndNotUnreachableOnes)
{
    // Root -> m_Other, m_Children[1], m_Holder.target; static s_Root -> another.
    Derived* root = static_cast<Derived*>(NewObject(ClassOf<Derived>()));
    Base* other = static_cast<Base*>(NewObject(ClassOf<Base>()));
    Base* child = static_cast<Base*>(NewObject(ClassOf<Base>()));
    Base* inValue = static_cast<Base*>(NewObject(ClassOf<Base>()));
    Base* fromStatic = static_cast<Base*>(NewObject(ClassOf<Base>()));
    Base* unreachable = static_cast<Base*>(NewObject(ClassOf<Base>()));
    ScriptString* name = NewString("a string, not a Base");
    root->m_Other = other;
    root->m_Name = name;
    root->m_Children = static_cast<ScriptArrayOf<Base*>*>(NewArray(ClassOf<Base>(), 2));
    root->m_Children->At(1) = child;
    root->m_Holder.target = inValue;
    // A cycle back to the root must not loop.
    other->m_Name = nullptr;
    child->m_Name = nullptr;
    Derived::s_Root = fromStatic;

    LivenessResult result;
    LivenessWalk* walk = LivenessBegin(ClassOf<Base>(), 0, &CollectReported, &result);
    LivenessFromRoot(root, walk);
    LivenessFromRoot(root, walk);
    LivenessFromStatics(walk);
    LivenessEnd(walk);

    EXPECT_TRUE(Contains(result, root));
    EXPECT_TRUE(Contains(result, other));
    EXPECT_TRUE(Contains(result, child));
    EXPECT_TRUE(Contains(result, inValue));
    EXPECT_TRUE(Contains(result, fromStatic));
    EXPECT_FALSE(Contains(result, unreachable));
    EXPECT_FALSE(Contains(result, name));
    EXPECT_FALSE(Contains(result, root->m_Children));
    EXPECT_EQ(std::count(result.objects.begin(), result.objects.end(), root), 1);

    // Without a filter the string and the array are reported too.
    LivenessResult everything;
    walk = LivenessBegin(nullptr, 0, &CollectReported, &everything);
    LivenessFromRoot(root, walk);
    LivenessEnd(walk);
    EXPECT_TRUE(Contains(everything, name));
    EXPECT_TRUE(Contains(everything, root->m_Children));
    EXPECT_FALSE(Contains(everything, fromStatic));
    Derived::s_Root = nullptr;
}

TEST(TrellisLiveness, ReportsInBatches)
{
    const int kCount = 300;
    ScriptArrayOf<Base*>* all = static_cast<ScriptArrayOf<Base*>*>(NewArray(ClassOf<Base>(), kCount));
    for (int i = 0; i < kCount; ++i)
        all->At(static_cast<size_t>(i)) = static_cast<Base*>(NewObject(ClassOf<Base>()));
    LivenessResult result;
    LivenessWalk* walk = LivenessBegin(ClassOf<Base>(), 100, &CollectReported, &result);
    LivenessFromRoot(all, walk);
    LivenessEnd(walk);
    EXPECT_EQ(static_cast<int>(result.objects.size()), kCount);
    EXPECT_EQ(result.batches, 3);
}

TEST(TrellisLiveness, NativePointerArraysAreFollowedOnlyToScriptObjects)
{
    // A coroutine frame lives in such an array: script pointers among plain
    // words, native pointers and pointers into the middle of objects.
    Base* held = static_cast<Base*>(NewObject(ClassOf<Base>()));
    Base* inner = static_cast<Base*>(NewObject(ClassOf<Base>()));
    ScriptArrayOf<void*>* frame = static_cast<ScriptArrayOf<void*>*>(NewArray(GetIntPtrClass(), 6));
    int32_t local = 5;
    void* traced = AllocateTraced(64);
    frame->At(0) = held;
    frame->At(1) = reinterpret_cast<void*>(uintptr_t(0x1234));
    frame->At(2) = &local;
    frame->At(3) = reinterpret_cast<char*>(inner) + 8;
    frame->At(4) = traced;
    frame->At(5) = nullptr;

    LivenessResult result;
    LivenessWalk* walk = LivenessBegin(ClassOf<Base>(), 0, &CollectReported, &result);
    LivenessFromRoot(frame, walk);
    LivenessEnd(walk);
    EXPECT_EQ(result.objects, std::vector<ScriptObject*>{held});
    FreeTraced(traced);
}

namespace
{
// A script class holding members with destructors: they are destroyed when
// the collector frees the object, not before.
struct Watch
{
    std::atomic<int>* destroyed = nullptr;
    ~Watch()
    {
        if (destroyed != nullptr)
            ++*destroyed;
    }
};
struct OwnsNativeState : ScriptObject
{
    std::unique_ptr<Watch> watch = std::make_unique<Watch>();
    std::string label = "a text longer than the small-string buffer";
};
const ClassRegistrationOf<OwnsNativeState> s_OwnsNativeState("TrellisTests.dll", "Tests", "OwnsNativeState");

constexpr int kOwners = 16;

__attribute__((noinline)) void NewOwners(std::atomic<int>* destroyed, bool byScriptConstructor, std::vector<uint32_t>& handles)
{
    for (int i = 0; i < kOwners; ++i)
    {
        OwnsNativeState* owner = nullptr;
        if (byScriptConstructor)
        {
            ScriptObject* object = NewObject(ClassOf<OwnsNativeState>());
            ScriptObject* exception = nullptr;
            if (!RunDefaultConstructor(object, &exception))
                return;
            owner = static_cast<OwnsNativeState*>(object);
        }
        else
        {
            owner = New<OwnsNativeState>();
        }
        owner->watch->destroyed = destroyed;
        handles.push_back(NewPinnedHandle(owner));
    }
}

__attribute__((noinline)) bool OwnersAreWhole(const std::vector<uint32_t>& handles)
{
    return std::all_of(handles.begin(), handles.end(),
                       [](uint32_t handle)
                       {
                           auto* owner = static_cast<OwnsNativeState*>(GetHandleTarget(handle));
                           return owner != nullptr && owner->watch != nullptr && owner->label.size() > 20;
                       });
}

} // namespace

TEST(TrellisCollector, MembersWithDestructorsAreDestroyedWhenTheObjectIsCollected)
{
    for (bool byScriptConstructor : {false, true})
    {
        SCOPED_TRACE(byScriptConstructor ? "script constructor" : "New");
        // One tally per pass: an object of the first pass may be freed late.
        const Tally destroyed;
        std::vector<uint32_t> handles;
        NewOwners(destroyed.Counter(), byScriptConstructor, handles);
        ASSERT_EQ(static_cast<int>(handles.size()), kOwners);

        ClearStack();
        CollectGarbage();
        GC_invoke_finalizers();
        EXPECT_EQ(destroyed.Count(), 0) << "held objects keep their members";
        EXPECT_TRUE(OwnersAreWhole(handles));

        for (uint32_t handle : handles)
            FreeHandle(handle);
        handles.clear();
        CollectUntil(destroyed);
        // The scan is conservative: a stale word may keep one alive.
        EXPECT_GT(destroyed.Count(), kOwners / 2);
    }
}
