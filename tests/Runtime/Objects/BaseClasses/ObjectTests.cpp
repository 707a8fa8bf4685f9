/*
 * Tests the object model from creation to deletion: instance IDs, Produce and its modes,
 * registration conflicts, searches by type, the flags word, events and the detaching of script
 * wrappers. Most tests produce objects of the test classes and then ask the process-wide instance
 * ID table what it holds. That table and the ID counter are shared by all tests, so objects are
 * deleted again by the test or its fixture, and ID checks compare neighbours or use fixed IDs far
 * from the counter's start. Reports and wrapper calls are recorded through hooks that are removed
 * again afterwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Objects/BaseClasses/BaseObject.h"
#include "Runtime/Objects/BaseClasses/ObjectScriptingHooks.h"
#include "tests/Runtime/Objects/BaseClasses/ObjectTestSupport.h"

namespace
{
// Deletes whatever a test leaves behind.
class ObjectTest : public testing::Test
{
protected:
    // Remembers the ID and not the pointer, so a test may delete the object itself without
    // TearDown touching freed memory.
    template <class T> T* Make(int32_t instanceID = 0, ObjectCreationMode mode = kCreateObjectDefault)
    {
        T* object = ProduceTest<T>(instanceID, mode);
        if (object != nullptr)
            m_Owned.push_back(object->GetInstanceID());
        return object;
    }

    void TearDown() override
    {
        // An ID whose object is already deleted resolves to null, which DeleteObjectUnderLock
        // ignores.
        for (int32_t id : m_Owned)
            DeleteObjectUnderLock(Object::IDToPointerLocked(id, 1));
    }

    std::vector<int32_t> m_Owned;
};

// ---------------------------------------------------------------------------
// Instance IDs

TEST(InstanceIDs, FirstRunTimeObjectsOfTheProcessAreMinus12AndMinus14)
{
    // The world's start step produced both objects, so these values do not depend on which tests
    // run or in what order.
    EXPECT_EQ(GetObjectTestStartup().firstInstanceID, -12);
    EXPECT_EQ(GetObjectTestStartup().secondInstanceID, -14);
}

TEST_F(ObjectTest, RunTimeIDsAreNegativeEvenAndStepByMinusTwo)
{
    TestAsset* a = Make<TestAsset>();
    // The second object is of another class, which shows that the classes share one counter.
    TestAsset* b = Make<TestDerivedAsset>();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_LT(a->GetInstanceID(), 0);
    EXPECT_EQ(a->GetInstanceID() % 2, 0);
    EXPECT_EQ(b->GetInstanceID(), a->GetInstanceID() - 2);
}

// Waves of objects come and go while a few stay: the table grows, fills with
// deleted entries and shrinks again, and every lookup still answers right.
TEST_F(ObjectTest, LookupsStayRightThroughWavesOfCreationAndDeletion)
{
    std::vector<std::pair<int32_t, Object*>> kept;
    std::vector<int32_t> deleted;
    for (int wave = 0; wave < 4; ++wave)
    {
        std::vector<Object*> made;
        // All 40000 objects of a wave are alive together before the first deletion, which is what
        // makes the table grow.
        for (int i = 0; i < 40000; ++i)
            made.push_back(ProduceTest<TestAsset>());
        for (size_t i = 0; i < made.size(); ++i)
        {
            ASSERT_NE(made[i], nullptr);
            // Indices 0, 997 and so on up to 39880 stay alive, 41 in each wave and 164 by the end.
            if (i % 997 == 0)
            {
                kept.emplace_back(made[i]->GetInstanceID(), made[i]);
                m_Owned.push_back(made[i]->GetInstanceID());
                continue;
            }
            // Eight deleted IDs per wave, from indices 1, 5001 up to 35001, are remembered. None
            // of these indices is a multiple of 997, so no kept object is among them.
            if (i % 5000 == 1)
                deleted.push_back(made[i]->GetInstanceID());
            DeleteObjectUnderLock(made[i]);
        }
        // Both lists carry over from earlier waves, so an old object must survive later resizing,
        // and an old ID must not be handed out again.
        for (const auto& entry : kept)
            ASSERT_EQ(Object::IDToPointer(entry.first), entry.second) << "wave " << wave << " id " << entry.first;
        for (int32_t id : deleted)
            ASSERT_EQ(Object::IDToPointer(id), nullptr) << "wave " << wave << " id " << id;
    }
    // New objects still get fresh, registered IDs.
    TestAsset* next = Make<TestAsset>();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(Object::IDToPointer(next->GetInstanceID()), next);
    EXPECT_EQ(next->GetInstanceID() % 2, 0);
}

TEST_F(ObjectTest, ResetCounterJumpsToMinus10000OnlyOnce)
{
    Object::ResetInstanceIDCounter();
    TestAsset* first = Make<TestAsset>();
    ASSERT_NE(first, nullptr);
    // From -10000 the next step gives -10002. The check allows lower values because earlier tests
    // may have driven the counter further down, as the wave test does with its 160000 objects.
    EXPECT_LE(first->GetInstanceID(), -10002);

    // Already beyond -10000: the counter stays where it is.
    Object::ResetInstanceIDCounter();
    TestAsset* second = Make<TestAsset>();
    EXPECT_EQ(second->GetInstanceID(), first->GetInstanceID() - 2);
}

// ---------------------------------------------------------------------------
// Produce

TEST_F(ObjectTest, ProduceByClassIDGivesARegisteredObjectOfThatClass)
{
    // The label differs from the one ProduceTest passes, so the label check below proves that the
    // argument reaches the object.
    Object* object = Object::Produce(kTestDerivedAssetClassID, 0, kMemTexture);
    ASSERT_NE(object, nullptr);
    m_Owned.push_back(object->GetInstanceID());

    EXPECT_NE(dynamic_cast<TestDerivedAsset*>(object), nullptr);
    EXPECT_EQ(object->GetClassID(), kTestDerivedAssetClassID);
    EXPECT_EQ(object->GetCachedClassID(), kTestDerivedAssetClassID);
    EXPECT_STREQ(object->GetClassName(), "TestDerivedAsset");
    EXPECT_EQ(object->GetMemoryLabel(), kMemTexture);
    EXPECT_EQ(object->GetHideFlags(), 0);
    EXPECT_FALSE(object->IsPersistent());
    EXPECT_EQ(Object::IDToPointer(object->GetInstanceID()), object);
    EXPECT_TRUE(object->IsDerivedFrom<TestAsset>());
    EXPECT_FALSE(object->IsDerivedFrom<TestSiblingAsset>());
}

// A produced object already has its ID: asking for one again keeps it, so
// no second table entry outlives the object (a sweep over all objects would
// meet a deleted one).
TEST_F(ObjectTest, AllocatingAnIDForAProducedObjectKeepsItsOneEntry)
{
    Object* object = Object::Produce(kTestDerivedAssetClassID);
    ASSERT_NE(object, nullptr);
    const int32_t id = object->GetInstanceID();
    // A null list asks for the count alone.
    const int loaded = Object::FindObjectsOfTypeCount(ClassID::Object, nullptr, false);
    Object::AllocateInstanceID(object);
    EXPECT_EQ(object->GetInstanceID(), id);
    EXPECT_EQ(Object::FindObjectsOfTypeCount(ClassID::Object, nullptr, false), loaded);
    DeleteObjectUnderLock(object);
    EXPECT_EQ(Object::IDToPointer(id), nullptr);
    // The count falls by exactly one; a second entry for the same object would still be counted
    // here.
    EXPECT_EQ(Object::FindObjectsOfTypeCount(ClassID::Object, nullptr, false), loaded - 1);
}

TEST(Produce, RefusesUnregisteredAndAbstractClasses)
{
    // Besides real class IDs the list holds a negative one and a large one, so the class lookup
    // has to cope with values outside its range.
    const int32_t refused[] = {ClassID::Object, ClassID::GameManager, 7, kTestAbstractAssetClassID, -1, 5000};
    for (int32_t classID : refused)
        EXPECT_EQ(Object::Produce(classID), nullptr) << classID;
}

TEST_F(ObjectTest, ProduceWithAnInstanceIDInEachMode)
{
    // Mode 0: registered under the lock.
    TestAsset* registered = Make<TestAsset>(-900002, kCreateObjectDefault);
    ASSERT_NE(registered, nullptr);
    EXPECT_EQ(registered->GetInstanceID(), -900002);
    EXPECT_EQ(Object::IDToPointer(-900002), registered);

    // Mode 1: the loader registers it later.
    TestAsset* loaded = ProduceTest<TestAsset>(-900004, kCreateObjectUnregistered);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetInstanceID(), -900004);
    EXPECT_EQ(loaded->GetCachedClassID(), kTestAssetClassID);
    EXPECT_EQ(Object::IDToPointer(-900004), nullptr);
    EXPECT_TRUE(Object::RegisterInstanceID(loaded));
    // ProduceTest does not add to m_Owned as Make does, so the ID is noted by hand for TearDown.
    m_Owned.push_back(-900004);
    EXPECT_EQ(Object::IDToPointer(-900004), loaded);

    // Mode 2: the caller holds the lock; with ID 0 the counter is stepped.
    LockObjectCreation();
    TestAsset* cloned = ProduceTest<TestAsset>(0, kCreateObjectDefaultNoLock);
    // Both objects are produced within one hold of the lock, and the second must take the very
    // next ID, two below the first.
    TestAsset* next = ProduceTest<TestAsset>(0, kCreateObjectDefault);
    UnlockObjectCreation();
    ASSERT_NE(cloned, nullptr);
    ASSERT_NE(next, nullptr);
    m_Owned.push_back(cloned->GetInstanceID());
    m_Owned.push_back(next->GetInstanceID());
    EXPECT_EQ(Object::IDToPointer(cloned->GetInstanceID()), cloned);
    EXPECT_EQ(next->GetInstanceID(), cloned->GetInstanceID() - 2);
}

// ---------------------------------------------------------------------------
// Registering an instance ID that is already taken

TEST_F(ObjectTest, ProduceWithATakenInstanceIDIsRefused)
{
    TestAsset* first = Make<TestAsset>(-800002);
    ASSERT_NE(first, nullptr);
    // Counted after the first object exists, so a rise of one can only come from the refused
    // object.
    const int destroyedBefore = TestAsset::s_DestructorCount;

    ReportCapture capture;
    // The duplicate is of the derived class, whose destructor still adds to TestAsset's count.
    EXPECT_EQ(ProduceTest<TestDerivedAsset>(-800002), nullptr);
    const std::vector<ReportCapture::Report> reports = capture.Take();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].message.find("-800002"), std::string::npos);
    // Only the lowest bit of the mode is compared; the other bits may vary.
    EXPECT_EQ(reports[0].mode & 1, 1);
    EXPECT_EQ(reports[0].instanceID, -800002);

    // The refused object was freed; the table still holds the first one.
    EXPECT_EQ(TestAsset::s_DestructorCount, destroyedBefore + 1);
    EXPECT_EQ(Object::IDToPointer(-800002), first);
}

TEST_F(ObjectTest, DeletingARefusedDuplicateLeavesTheFirstRegistered)
{
    TestAsset* first = Make<TestAsset>(-800004);
    // Unregistered mode does not consult the table, so two live objects now carry the same ID.
    TestAsset* second = ProduceTest<TestAsset>(-800004, kCreateObjectUnregistered);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);

    {
        ReportCapture capture;
        EXPECT_FALSE(Object::RegisterInstanceID(second));
        EXPECT_EQ(capture.Take().size(), 1u);
    }
    EXPECT_EQ(Object::IDToPointer(-800004), first);

    // Deletion has to check that the table entry belongs to this very object. Erasing by ID alone
    // would drop the first object, which is still alive.
    DeleteObjectUnderLock(second);
    EXPECT_EQ(Object::IDToPointer(-800004), first);

    // Registering the same object again is no conflict.
    EXPECT_TRUE(Object::RegisterInstanceID(first));
}

TEST(RegisterInstanceID, ReservedIDsAreRefused)
{
    ReportCapture capture;
    for (int32_t id : {0, -1, -2})
    {
        // The starting ID never enters the table in this mode, so each round can use it again
        // before the reserved ID replaces it.
        TestAsset* object = ProduceTest<TestAsset>(-700002, kCreateObjectUnregistered);
        ASSERT_NE(object, nullptr);
        object->SetInstanceID(id);
        EXPECT_FALSE(Object::RegisterInstanceID(object)) << id;
        EXPECT_EQ(Object::IDToPointer(id), nullptr);
        // The reserved ID is taken off again, so the object is deleted with ID 0 and no table
        // entry.
        object->SetInstanceID(0);
        Object::DeleteObject(object);
    }
    // One report for each of the three refused IDs.
    EXPECT_EQ(capture.Take().size(), 3u);
}

// ---------------------------------------------------------------------------
// Searches by type

TEST_F(ObjectTest, FindObjectsOfTypeFollowsTheDerivationMatrix)
{
    // The objects are made in the order -600006, -600002, -600004, so a result in order of
    // creation would differ from the sorted one expected below.
    TestAsset* base = Make<TestAsset>(-600006);
    TestAsset* derived = Make<TestDerivedAsset>(-600002);
    TestSiblingAsset* sibling = Make<TestSiblingAsset>(-600004);
    ASSERT_TRUE(base && derived && sibling);

    EXPECT_EQ(Object::FindObjectsOfTypeCount(kTestDerivedAssetClassID, nullptr, false), 1);
    EXPECT_EQ(Object::FindObjectsOfTypeCount(kTestSiblingAssetClassID, nullptr, false), 1);

    // The list starts with an entry to show that results are appended. The return value counts the
    // two objects found, not the three in the list, and the sorting leaves the earlier entry in
    // front.
    std::vector<Object*> objects{sibling};
    EXPECT_EQ(Object::FindObjectsOfTypeCount(kTestAssetClassID, &objects, true), 2);
    EXPECT_EQ(objects, (std::vector<Object*>{sibling, base, derived}));

    std::vector<int32_t> ids;
    EXPECT_EQ(Object::FindAllObjectsOfTypeIDs(ClassID::EditorExtension, &ids, true), 3);
    EXPECT_EQ(ids, (std::vector<int32_t>{-600006, -600004, -600002}));

    std::vector<Object*> all;
    // This holds only while no other object is loaded, so it also depends on every earlier test
    // having deleted its own.
    EXPECT_EQ(Object::FindAllObjectsOfType(ClassID::Object, &all, true), 3);
}

TEST_F(ObjectTest, ClearRegisteredInstanceIDsZeroesTheLoadedOnes)
{
    TestAsset* object = Make<TestAsset>();
    // Only the first entry belongs to a loaded object. The IDs -500002 and 42 have none and must
    // keep their values.
    int32_t ids[] = {object->GetInstanceID(), -500002, 42, 0};
    Object::ClearRegisteredInstanceIDs(ids, 4);
    EXPECT_EQ(ids[0], 0);
    EXPECT_EQ(ids[1], -500002);
    EXPECT_EQ(ids[2], 42);
}

// ---------------------------------------------------------------------------
// Flags word

TEST_F(ObjectTest, HideFlagsKeepSixBitsAndLeaveTheRestAlone)
{
    Object* object = Object::Produce(kTestAssetClassID, 0, kMemAudio);
    m_Owned.push_back(object->GetInstanceID());
    // The neighbouring values are set before the hide flags, so a write that spills over its six
    // bits would show in the checks below.
    object->SetIsPersistent(true);
    object->SetHideFlags(Object::kHideAndDontSave);
    EXPECT_EQ(object->GetHideFlags(), 61);
    object->SetHideFlags(0xFFFF);
    // Of 0xFFFF only the low six bits are kept, which gives 63.
    EXPECT_EQ(object->GetHideFlags(), 63);
    EXPECT_EQ(object->GetMemoryLabel(), kMemAudio);
    EXPECT_TRUE(object->IsPersistent());
    EXPECT_EQ(object->GetCachedClassID(), kTestAssetClassID);
    object->SetIsPersistent(false);
    EXPECT_EQ(object->GetHideFlags(), 63);
}

// ---------------------------------------------------------------------------
// Event callbacks

struct EventLog
{
    // Callbacks that share one log append to the same list, so it also shows their order relative
    // to each other.
    std::vector<std::string> calls;
    Object* removeOnCall = nullptr;
};

void RecordA(void* userData, Object* sender, int code)
{
    EventLog* log = static_cast<EventLog*>(userData);
    // Looking the sender up during the call tells whether events run before or after the object
    // leaves the table.
    log->calls.push_back("A" + std::to_string(code) + (Object::IDToPointer(sender->GetInstanceID()) ? " registered" : " gone"));
}

void RecordB(void* userData, Object*, int code)
{
    static_cast<EventLog*>(userData)->calls.push_back("B" + std::to_string(code));
}

void RemoveSelf(void* userData, Object* sender, int code)
{
    EventLog* log = static_cast<EventLog*>(userData);
    log->calls.push_back("self" + std::to_string(code));
    // The removal must succeed, so the node has to be still attached while its own callback runs,
    // during destruction as well.
    EXPECT_TRUE(sender->RemoveEvent(&RemoveSelf, userData));
}

TEST_F(ObjectTest, EventsAreCalledFrontToBackAndRemovedByCallbackAndData)
{
    TestAsset* object = Make<TestAsset>();
    EventLog first;
    EventLog second;
    // The same callback and data may be added twice. Each AddEvent puts its node at the front, so
    // the list ends up as first, second, first.
    object->AddEvent(&RecordB, &first);
    object->AddEvent(&RecordB, &second);
    object->AddEvent(&RecordB, &first);
    EXPECT_TRUE(object->HasEvent(&RecordB, &second));
    // Matching needs both parts: the data alone, with another callback, finds nothing.
    EXPECT_FALSE(object->HasEvent(&RecordA, &second));

    object->InvokeEvent(kObjectBecameVisible);
    EXPECT_EQ(first.calls, (std::vector<std::string>{"B0", "B0"}));
    EXPECT_EQ(second.calls, (std::vector<std::string>{"B0"}));

    // Only the first match (the most recently added) goes.
    EXPECT_TRUE(object->RemoveEvent(&RecordB, &first));
    EXPECT_TRUE(object->HasEvent(&RecordB, &first));
    EXPECT_TRUE(object->RemoveEvent(&RecordB, &second));
    EXPECT_FALSE(object->RemoveEvent(&RecordB, &second));
    first.calls.clear();
    object->InvokeEvent(kObjectBecameInvisible);
    EXPECT_EQ(first.calls, (std::vector<std::string>{"B1"}));

    // Destruction reaches the remaining node with code 2.
    DeleteObjectUnderLock(object);
    EXPECT_EQ(first.calls, (std::vector<std::string>{"B1", "B2"}));
    EXPECT_EQ(second.calls, (std::vector<std::string>{"B0"}));
}

TEST_F(ObjectTest, CallbackRemovingItsOwnNodeDoesNotDisturbTheWalk)
{
    TestAsset* object = Make<TestAsset>();
    EventLog log;
    object->AddEvent(&RecordB, &log);
    object->AddEvent(&RemoveSelf, &log);
    // The removing node sits between two others. The last entry of the expected log is reached
    // only if the walk does not depend on the removed node.
    object->AddEvent(&RecordB, &log);
    object->InvokeEvent(kObjectAnimatorBindingsCleared);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"B3", "self3", "B3"}));
    EXPECT_FALSE(object->HasEvent(&RemoveSelf, &log));
    EXPECT_TRUE(object->HasEvent(&RecordB, &log));
    // Two nodes with the same callback and data remain, so two removals are needed. They must go
    // before the test ends: TearDown deletes the object after the local log is gone, and a
    // leftover node would write into it.
    object->RemoveEvent(&RecordB, &log);
    object->RemoveEvent(&RecordB, &log);
    EXPECT_FALSE(object->HasEvent(&RecordB, &log));
}

// ---------------------------------------------------------------------------
// The deletion path

struct FakeWrapper
{
    // A test passes the address of this struct as the ScriptingObjectPtr, and the fake hooks cast
    // it back to record what was written.
    int32_t instanceID = 0;
    Object* cachedPtr = nullptr;
};

// Global because the hooks are plain functions; SetUp clears it so each test sees only its own
// calls.
std::vector<std::string> g_WrapperCalls;

uint32_t FakeNewPinned(ScriptingObjectPtr)
{
    g_WrapperCalls.push_back("pin");
    // A fixed handle lets the test see that the one freed later is the one handed out here.
    return 77;
}
void FakeFree(uint32_t handle)
{
    g_WrapperCalls.push_back("free " + std::to_string(handle));
}
void FakeSetCachedPtr(ScriptingObjectPtr wrapper, Object* object)
{
    reinterpret_cast<FakeWrapper*>(wrapper)->cachedPtr = object;
    g_WrapperCalls.push_back(object ? "ptr" : "ptr null");
}
void FakeSetInstanceID(ScriptingObjectPtr wrapper, int32_t instanceID)
{
    reinterpret_cast<FakeWrapper*>(wrapper)->instanceID = instanceID;
    g_WrapperCalls.push_back("id " + std::to_string(instanceID));
}

class DeletionTest : public testing::Test
{
protected:
    void SetUp() override
    {
        g_WrapperCalls.clear();
        const ObjectScriptingHooks hooks = {&FakeNewPinned, &FakeFree, &FakeSetCachedPtr, &FakeSetInstanceID};
        SetObjectScriptingHooks(&hooks);
    }
    // The hooks are process-wide, so they are taken out again before tests that do not expect
    // them.
    void TearDown() override { SetObjectScriptingHooks(nullptr); }
};

TEST_F(DeletionTest, DestroyRunsEventsLeavesTheTableAndDetachesTheWrapper)
{
    TestAsset* object = ProduceTest<TestAsset>();
    ASSERT_NE(object, nullptr);
    const int32_t id = object->GetInstanceID();

    // The wrapper starts with the real ID and pointer, so the zero and null checked at the end
    // must have been written by the deletion.
    FakeWrapper wrapper{id, object};
    object->SetCachedScriptingObject(reinterpret_cast<ScriptingObjectPtr>(&wrapper));
    EXPECT_EQ(object->GetCachedScriptingObjectHandle(), 77u);

    EventLog log;
    object->AddEvent(&RecordA, &log);
    // Added last and so called first. It removes itself during the destruction event, and RecordA
    // must still be reached.
    object->AddEvent(&RemoveSelf, &log);
    const int destroyedBefore = TestAsset::s_DestructorCount;

    DeleteObjectUnderLock(object);

    // Events saw the object still registered, with code 2.
    EXPECT_EQ(log.calls, (std::vector<std::string>{"self2", "A2 registered"}));
    // Cleanup ran after the object left the table, before its ID was cleared.
    EXPECT_EQ(TestAsset::s_LastCleanupInstanceID, id);
    EXPECT_FALSE(TestAsset::s_LastCleanupStillInTable);
    EXPECT_EQ(Object::IDToPointer(id), nullptr);
    EXPECT_EQ(TestAsset::s_DestructorCount, destroyedBefore + 1);
    // The wrapper no longer refers to native memory.
    EXPECT_EQ(wrapper.instanceID, 0);
    EXPECT_EQ(wrapper.cachedPtr, nullptr);
    // The wrapper's ID and pointer are cleared first and its handle is freed last.
    EXPECT_EQ(g_WrapperCalls, (std::vector<std::string>{"pin", "id 0", "ptr null", "free 77"}));
}

TEST_F(DeletionTest, NullIsIgnoredAndUnknownIDsUnloadNothing)
{
    DeleteObjectUnderLock(nullptr);
    ObjectDestroyAndUnregister(nullptr);
    // No object has this ID, so the call must return without reaching the hooks.
    UnloadObjectByInstanceID(-400002);
    EXPECT_TRUE(g_WrapperCalls.empty());
}

TEST_F(DeletionTest, UnloadByInstanceIDDeletesTheLoadedObject)
{
    TestAsset* object = ProduceTest<TestAsset>();
    // The ID is read before the unload, since the object may not be touched afterwards.
    const int32_t id = object->GetInstanceID();
    UnloadObjectByInstanceID(id);
    EXPECT_EQ(Object::IDToPointer(id), nullptr);
    EXPECT_EQ(TestAsset::s_LastCleanupInstanceID, id);
}

TEST(GlobalFlags, ImmediateDestructionSwitchAndWorldPlaying)
{
    EXPECT_FALSE(GetDisableImmediateDestruction());
    SetDisableImmediateDestruction(true);
    EXPECT_TRUE(GetDisableImmediateDestruction());
    // The switch is global to the process, so it is put back for the tests that follow.
    SetDisableImmediateDestruction(false);
    EXPECT_TRUE(IsWorldPlaying());
}
} // namespace
