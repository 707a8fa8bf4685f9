/*
 * Checks how references and instance IDs lead to objects, in memory or in stored files. Negative
 * IDs belong to run-time objects and are looked up in the object table alone; positive ones that
 * are not in memory go to the installed persistent manager, which loads the object. One group of
 * tests uses a manager that counts requests, the fixture uses one that keeps stored objects in
 * memory. The later tests follow an object through loading, unloading and destruction, and check
 * how file locations and IDs map to each other.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Runtime/Objects/BaseClasses/InMemoryPersistentManager.h"
#include "Runtime/Objects/BaseClasses/PPtr.h"
#include "tests/Runtime/Objects/BaseClasses/ObjectTestSupport.h"

namespace
{
// A persistent manager that only counts what it is asked.
class CountingPersistentManager : public PersistentManager
{
public:
    void Lock() override {}
    void Unlock() override {}
    PersistentFileLocation InstanceIDToFileLocation(int32_t) override { return {}; }
    int32_t FileLocationToInstanceID(const PersistentFileLocation&) override { return 0; }
    Object* LoadObject(int32_t) override
    {
        // Counted apart from the reads, so a test can tell which way a lookup took. The null
        // result makes the load fail.
        ++loads;
        return nullptr;
    }
    Object* ReadObject(int32_t) override
    {
        ++reads;
        return nullptr;
    }
    Object* FindProducedObject(int32_t) override { return nullptr; }
    bool IsObjectLoadable(int32_t) override { return false; }
    void MakeObjectUnpersistent(int32_t, MakeUnpersistentMode) override {}
    void RaiseInstanceIDCounter() override {}

    int loads = 0;
    int reads = 0;
};

// Installs a stand-in persistent manager with one stored-objects file for the
// test, and removes it (with every object it loaded) afterwards.
class PersistentTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_Manager = std::make_unique<InMemoryPersistentManager>();
        // Sets the file indexes that the tests rely on: 0 is the current file,
        // sharedassets0.assets, and 1 is the first file it references, mainData.
        m_Manager->SetCurrentFile("sharedassets0.assets", {"mainData"});
        m_Manager->SetLoadFunction(
            [](Object& object, int64_t pathID)
            {
                // Keeps the path ID, so a test can tell which stored object was read. Objects of
                // other classes are left as they are.
                if (TestAsset* asset = dynamic_cast<TestAsset*>(&object))
                    asset->m_LoadedPathID = pathID;
            });
        SetPersistentManager(m_Manager.get());
    }

    void TearDown() override
    {
        std::vector<Object*> objects;
        // Collects the objects before deleting them, as deletion changes the table that is
        // searched.
        Object::FindObjectsOfTypeCount(ClassID::Object, &objects, false);
        for (Object* object : objects)
        {
            // Run-time objects are left alone; the test that produced them has to delete them.
            if (object->IsPersistent())
                DeleteObjectUnderLock(object);
        }
        // The manager is uninstalled before it is destroyed, so the global pointer never refers to
        // a dead one.
        SetPersistentManager(nullptr);
        m_Manager.reset();
    }

    std::unique_ptr<InMemoryPersistentManager> m_Manager;
};

// ---------------------------------------------------------------------------
// Dereference

TEST(PPtr, NullAndRunTimeObjects)
{
    PPtr<TestAsset> none;
    EXPECT_EQ(none.GetInstanceID(), 0);
    EXPECT_EQ(none.Get(), nullptr);

    TestAsset* object = ProduceTest<TestAsset>();
    PPtr<TestAsset> reference(object);
    EXPECT_EQ(reference.GetInstanceID(), object->GetInstanceID());
    EXPECT_EQ(reference.Get(), object);
    EXPECT_EQ(&*reference, object);
    EXPECT_TRUE(reference == PPtr<TestAsset>::FromInstanceID(object->GetInstanceID()));
    EXPECT_TRUE(reference != none);

    // A base-class reference to the same object.
    PPtr<Object> asObject(object);
    EXPECT_EQ(asObject.Get(), object);

    DeleteObjectUnderLock(object);
    // The reference holds an instance ID, not a pointer, so after the deletion the lookup finds
    // nothing and gives null.
    EXPECT_EQ(reference.Get(), nullptr);
    EXPECT_EQ(PPtr<Object>::GetTypeString(), "PPtr<Object>");
    EXPECT_EQ(PPtr<EditorExtension>::GetTypeString(), "PPtr<EditorExtension>");
}

TEST(PPtr, AnObjectOfAnotherClassReadsAsNoneWithOneReport)
{
    // A damaged file can store any instance ID in a reference; handing out
    // the object it names as the reference's class would be a wrong cast.
    TestAsset* asset = ProduceTest<TestAsset>();
    TestDerivedAsset* derived = ProduceTest<TestDerivedAsset>();
    TestSiblingAsset* sibling = ProduceTest<TestSiblingAsset>();
    struct Case
    {
        // The object to find and what a reference of each class should give for it; null means
        // refused.
        Object* found;
        Object* asAsset;
        Object* asDerived;
        Object* asEditorExtension;
    };
    // The sibling shares only the EditorExtension base with TestAsset, so it is refused as
    // TestAsset and as TestDerivedAsset.
    const Case cases[] = {
        {asset, asset, nullptr, asset},
        {derived, derived, derived, derived},
        {sibling, nullptr, nullptr, sibling},
    };
    for (const Case& c : cases)
    {
        const int32_t id = c.found->GetInstanceID();
        // A new capture for each case keeps the report counts apart.
        ReportCapture capture;
        EXPECT_EQ(PPtr<TestAsset>::FromInstanceID(id).Get(), c.asAsset) << c.found->GetClassName();
        EXPECT_EQ(PPtr<TestDerivedAsset>::FromInstanceID(id).Get(), c.asDerived) << c.found->GetClassName();
        EXPECT_EQ(PPtr<EditorExtension>::FromInstanceID(id).Get(), c.asEditorExtension) << c.found->GetClassName();
        EXPECT_EQ(PPtr<Object>::FromInstanceID(id).Get(), c.found);
        // The same refusal again is not reported again.
        EXPECT_EQ(PPtr<TestDerivedAsset>::FromInstanceID(id).Get(), c.asDerived);

        // The direct pointer type applies the same class check, and its refusal adds no report of
        // its own here.
        ImmediatePtr<TestDerivedAsset> immediate;
        immediate.SetInstanceID(id, false);
        EXPECT_EQ(immediate.Get(), c.asDerived);

        // Gives 1 for the asset, 0 for the derived object and 2 for the sibling. The derived class
        // is asked for three times with the same ID, yet counts once.
        const int refusals = (c.asAsset == nullptr) + (c.asDerived == nullptr);
        const std::vector<ReportCapture::Report> reports = capture.Take();
        ASSERT_EQ(int(reports.size()), refusals) << c.found->GetClassName();
        for (const ReportCapture::Report& report : reports)
        {
            EXPECT_EQ(report.instanceID, id);
            EXPECT_NE(report.message.find(std::string("an object of class '") + c.found->GetClassName() + "'"), std::string::npos)
                << report.message;
        }
    }
    DeleteObjectUnderLock(asset);
    DeleteObjectUnderLock(derived);
    DeleteObjectUnderLock(sibling);
}

TEST(PPtr, NegativeIDsNeverReachThePersistentManager)
{
    CountingPersistentManager manager;
    SetPersistentManager(&manager);
    // No object has this ID. The miss in the table must end the lookup, as a negative ID is not
    // stored in a file.
    EXPECT_EQ(PPtr<TestAsset>::FromInstanceID(-300002).Get(), nullptr);
    EXPECT_EQ(LoadObjectByInstanceID(-300002), nullptr);
    EXPECT_EQ(LoadObjectByInstanceID(0), nullptr);
    EXPECT_EQ(manager.loads, 0);

    // A positive ID that is not loaded is asked for.
    EXPECT_EQ(PPtr<TestAsset>::FromInstanceID(300002).Get(), nullptr);
    EXPECT_EQ(manager.loads, 1);
    // Threaded lookups go to the manager's read.
    EXPECT_EQ(InstanceIDToObjectThreadSafe(300002, true), nullptr);
    EXPECT_EQ(manager.reads, 1);
    // The manager lives on the stack, so it has to be uninstalled before the test returns.
    SetPersistentManager(nullptr);
}

TEST_F(PersistentTest, DereferenceLoadsAStoredObjectOnce)
{
    // Stored as the derived class but dereferenced through the base class below, so the loaded
    // object must keep its stored class.
    const int32_t id = m_Manager->AddStoredObject("sharedassets0.assets", 5, kTestDerivedAssetClassID);
    EXPECT_GT(id, 0);
    // Available means that it could be loaded: the object is not in memory yet, and IDToPointer
    // does not load it.
    EXPECT_TRUE(Object::IsInstanceIDAvailable(id));
    EXPECT_EQ(Object::IDToPointer(id), nullptr);

    PPtr<TestAsset> reference = PPtr<TestAsset>::FromInstanceID(id);
    // The conversion to a pointer is what triggers the load.
    TestAsset* loaded = reference;
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetInstanceID(), id);
    EXPECT_EQ(loaded->GetClassID(), kTestDerivedAssetClassID);
    EXPECT_TRUE(loaded->IsPersistent());
    EXPECT_EQ(loaded->m_LoadedPathID, 5);
    // Woken once, with the mode for objects read from a file.
    EXPECT_EQ(loaded->m_AwakeModes, (std::vector<int>{kAwakeLoadedFromFile}));
    EXPECT_EQ(Object::IDToPointer(id), loaded);

    EXPECT_EQ(reference.Get(), loaded);
    // The second dereference found the object in the table, so the count stays at 1.
    EXPECT_EQ(m_Manager->GetLoadCount(), 1);
}

TEST_F(PersistentTest, StoredObjectsOfAbstractOrUnknownClassesAreNotAvailable)
{
    // The class is registered but abstract, so no object of it can be produced.
    const int32_t abstractID = m_Manager->AddStoredObject("mainData", 1, kTestAbstractAssetClassID);
    // 7 is no class: engine classes such as Transform are registered by the
    // game object tests in this process.
    const int32_t unknownID = m_Manager->AddStoredObject("mainData", 2, 7);
    EXPECT_FALSE(Object::IsInstanceIDAvailable(abstractID));
    EXPECT_FALSE(Object::IsInstanceIDAvailable(unknownID));
    EXPECT_EQ(LoadObjectByInstanceID(abstractID), nullptr);
    EXPECT_EQ(LoadObjectByInstanceID(unknownID), nullptr);
    EXPECT_FALSE(Object::IsInstanceIDAvailable(0));
}

TEST_F(PersistentTest, ThreadedReadIsFoundByTheLockedLookupUntilIntegrated)
{
    const int32_t id = m_Manager->AddStoredObject("mainData", 9, kTestAssetClassID);
    // The read produces the object and gives it its threaded awake, but the normal awake has to
    // wait for the integration.
    TestAsset* produced = static_cast<TestAsset*>(InstanceIDToObjectThreadSafe(id, true));
    ASSERT_NE(produced, nullptr);
    EXPECT_EQ(produced->m_ThreadedAwakeCount, 1);
    EXPECT_TRUE(produced->m_AwakeModes.empty());

    // The plain lookup does not see the object yet, while the locked one does.
    EXPECT_EQ(Object::IDToPointer(id), nullptr);
    EXPECT_EQ(Object::IDToPointerLocked(id, 1), produced);
    // Asking again returns the object already produced instead of reading a second one.
    EXPECT_EQ(InstanceIDToObjectThreadSafe(id, true), produced);

    // Integration enters the object into the table and wakes it; after that the manager no longer
    // lists it as produced.
    m_Manager->IntegrateProducedObjects();
    EXPECT_EQ(Object::IDToPointer(id), produced);
    EXPECT_EQ(produced->m_AwakeModes, (std::vector<int>{kAwakeLoadedFromFile}));
    EXPECT_EQ(m_Manager->FindProducedObject(id), nullptr);
}

TEST_F(PersistentTest, RecursiveLoadOfTheSameObjectIsRefused)
{
    const int32_t id = m_Manager->AddStoredObject("mainData", 3, kTestAssetClassID);
    // A value that is not null, so the null check below proves that the load function ran and the
    // inner load was refused. It is never dereferenced.
    Object* inner = reinterpret_cast<Object*>(1);
    // Replaces the function set by the fixture. It refers to a local variable, so no load may run
    // once this test body has ended.
    m_Manager->SetLoadFunction([&](Object& object, int64_t) { inner = LoadObjectByInstanceID(object.GetInstanceID()); });

    ReportCapture capture;
    Object* outer = LoadObjectByInstanceID(id);
    EXPECT_NE(outer, nullptr);
    EXPECT_EQ(inner, nullptr);
    // The refused inner load is reported once, and the outer load still succeeds.
    EXPECT_EQ(capture.Take().size(), 1u);
}

// ---------------------------------------------------------------------------
// Destroying and unloading persistent objects

TEST_F(PersistentTest, DestroyingAPersistentObjectRemovesItFromItsFile)
{
    const int32_t id = m_Manager->AddStoredObject("mainData", 11, kTestAssetClassID);
    Object* object = LoadObjectByInstanceID(id);
    ASSERT_NE(object, nullptr);

    // Removes the object from memory, its entry from the file and the link from ID to location, so
    // the ID cannot be loaded any more.
    ObjectDestroyAndUnregister(object);
    EXPECT_EQ(Object::IDToPointer(id), nullptr);
    EXPECT_FALSE(m_Manager->IsInFileObjectList("mainData", 11));
    EXPECT_FALSE(Object::IsInstanceIDAvailable(id));
    // A default location is the (0, 0) that also stands for null.
    EXPECT_EQ(m_Manager->InstanceIDToFileLocation(id), PersistentFileLocation());
}

TEST_F(PersistentTest, UnloadingKeepsTheObjectInItsFile)
{
    const int32_t id = m_Manager->AddStoredObject("mainData", 12, kTestAssetClassID);
    ASSERT_NE(LoadObjectByInstanceID(id), nullptr);

    // Unlike destroying, this removes the object from memory alone; the file keeps its entry.
    UnloadObjectByInstanceID(id);
    EXPECT_EQ(Object::IDToPointer(id), nullptr);
    EXPECT_TRUE(m_Manager->IsInFileObjectList("mainData", 12));

    // The location is known again under a new instance ID.
    const int32_t again = m_Manager->FileLocationToInstanceID(PersistentFileLocation{1, 12});
    EXPECT_GT(again, id);
    TestAsset* reloaded = PPtr<TestAsset>::FromInstanceID(again);
    ASSERT_NE(reloaded, nullptr);
    EXPECT_EQ(reloaded->m_LoadedPathID, 12);
}

TEST_F(PersistentTest, DestroyingARunTimeObjectLeavesTheManagerAlone)
{
    const int32_t storedID = m_Manager->AddStoredObject("mainData", 13, kTestAssetClassID);
    TestAsset* runTime = ProduceTest<TestAsset>();
    ObjectDestroyAndUnregister(runTime);
    // The stored object was never loaded; it must still be loadable after an unrelated run-time
    // object is destroyed.
    EXPECT_TRUE(Object::IsInstanceIDAvailable(storedID));
}

// ---------------------------------------------------------------------------
// File locations and counters

TEST_F(PersistentTest, FileLocationsOfReferences)
{
    const int32_t local = m_Manager->AddStoredObject("sharedassets0.assets", 4, kTestAssetClassID);
    const int32_t external = m_Manager->AddStoredObject("mainData", 6, kTestAssetClassID);
    // Stored in a file that the current one does not reference yet.
    const int32_t other = m_Manager->AddStoredObject("level1", 8, kTestAssetClassID);
    TestAsset* runTime = ProduceTest<TestAsset>();

    EXPECT_EQ(m_Manager->InstanceIDToFileLocation(local), (PersistentFileLocation{0, 4}));
    EXPECT_EQ(m_Manager->InstanceIDToFileLocation(external), (PersistentFileLocation{1, 6}));
    // Writing a reference into a file that did not reference "level1" yet.
    EXPECT_EQ(m_Manager->InstanceIDToFileLocation(other), (PersistentFileLocation{2, 8}));
    // Asking for the location added level1 after mainData, which gives it index 2. The query
    // changes the list, so this check has to follow it.
    EXPECT_EQ(m_Manager->GetReferencedFiles(), (std::vector<std::string>{"mainData", "level1"}));
    // Run-time objects and null are stored as (0, 0).
    EXPECT_EQ(m_Manager->InstanceIDToFileLocation(runTime->GetInstanceID()), PersistentFileLocation());
    EXPECT_EQ(m_Manager->InstanceIDToFileLocation(0), PersistentFileLocation());

    EXPECT_EQ(m_Manager->FileLocationToInstanceID({0, 4}), local);
    EXPECT_EQ(m_Manager->FileLocationToInstanceID({1, 6}), external);
    EXPECT_EQ(m_Manager->FileLocationToInstanceID({0, 0}), 0);
    // Path ID 0 means null whatever the file index is.
    EXPECT_EQ(m_Manager->FileLocationToInstanceID({1, 0}), 0);
    // Only indexes 0 to 2 exist by now, so a location in file 7 gives ID 0.
    EXPECT_EQ(m_Manager->FileLocationToInstanceID({7, 3}), 0);
    // The file is known but has no object 99. The location still gets a new ID, the latest of the
    // counter, though nothing can be loaded through it.
    const int32_t unknown = m_Manager->FileLocationToInstanceID({1, 99});
    EXPECT_EQ(unknown, m_Manager->GetInstanceIDCounter());
    EXPECT_FALSE(Object::IsInstanceIDAvailable(unknown));
    DeleteObjectUnderLock(runTime);
}

TEST_F(PersistentTest, PersistentIDsStepByTwoAndJumpPast10000AfterGlobalManagers)
{
    const int32_t first = m_Manager->AddStoredObject("mainData", 1, kTestAssetClassID);
    const int32_t second = m_Manager->AddStoredObject("mainData", 2, kTestAssetClassID);
    // The fixture makes a new manager for each test, so the IDs start at 2 again and go up by 2.
    EXPECT_EQ(first, 2);
    EXPECT_EQ(second, 4);

    m_Manager->RaiseInstanceIDCounter();
    // The raise puts the counter at 10000, and the next step gives 10002.
    EXPECT_EQ(m_Manager->AddStoredObject("mainData", 3, kTestAssetClassID), 10002);
    TestAsset* runTime = ProduceTest<TestAsset>();
    // The counter for run-time IDs moves too, downwards. Objects of earlier tests in the same
    // process may have taken it further, hence a limit and not an exact value.
    EXPECT_LE(runTime->GetInstanceID(), -10002);
    DeleteObjectUnderLock(runTime);

    // Raised once: a second call changes neither counter.
    m_Manager->RaiseInstanceIDCounter();
    // The step from 10002 is the normal one, so the second raise had no effect.
    EXPECT_EQ(m_Manager->AddStoredObject("mainData", 4, kTestAssetClassID), 10004);
}
} // namespace
