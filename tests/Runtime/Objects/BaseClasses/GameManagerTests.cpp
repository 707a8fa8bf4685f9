/*
 * Checks the table that maps slots to engine managers and the loading that fills it. The table
 * tests cover class IDs, installing, looking up and clearing. The load tests store one object per
 * registered global class in an in-memory persistent manager, run PreloadGlobalManagers or
 * PlayerLoadGlobalManagers on it, and look at the slots, the returned message and the console. The
 * level tests start from a full set of global managers, load a level's managers as a group of
 * instance IDs and pass it to RegisterLoadedGameManagers. Recorded awake modes tell the two
 * origins apart: 3 for a manager read from a file, 0 for one created from code.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Objects/BaseClasses/GameManager.h"
#include "Runtime/Objects/BaseClasses/InMemoryPersistentManager.h"
#include "Runtime/Objects/BaseClasses/ManagerContext.h"
#include "Runtime/Objects/BaseClasses/TagManager.h"
#include "Core/Logging/LogAssert.h"
#include "tests/Runtime/Objects/BaseClasses/ManagerTestSupport.h"

namespace
{
const char* const kMainData = "mainData";
const char* const kLevel = "level1";

// ---------------------------------------------------------------------------
// The table

class ManagerContextTest : public ManagerTableTest
{
};

TEST_F(ManagerContextTest, ClassIDsComeFromTheRegisteredClassNames)
{
    const ManagerContext& context = GetManagerContext();
    const struct
    {
        int slot;
        const char* name;
        int32_t classID;
    } kSlots[] = {
        {0, "PlayerSettings", 129},
        {1, "InputManager", 13},
        {2, "TagManager", 78},
        {3, "AudioManager", -1},
        {5, "TrellisManager", -1},
        {6, "GraphicsSettings", 30},
        {10, "BuildSettings", 141},
        {11, "QualitySettings", 47},
        {17, "RuntimeInitializeOnLoadManager", 300},
        {18, "CloudWebServicesManager", 301},
        {19, "SceneSettings", 29},
        {20, "RenderSettings", 104},
        {21, "HaloManager", -1},
        {22, "LightmapSettings", -1},
        {23, "NavMeshSettings", -1},
    };
    // A slot whose class is not registered still has its name but gives class ID -1, as
    // AudioManager in slot 3 does. Slot numbers outside the table give -1 too, so callers cannot
    // tell the two cases apart by the ID.
    for (const auto& c : kSlots)
    {
        EXPECT_STREQ(ManagerContext::GetSlotClassName(c.slot), c.name);
        EXPECT_EQ(context.GetClassID(c.slot), c.classID) << c.name;
    }
    EXPECT_STREQ(ManagerContext::GetSlotClassName(24), "");
    EXPECT_EQ(context.GetClassID(24), -1);
    EXPECT_EQ(context.GetClassID(-1), -1);
}

TEST_F(ManagerContextTest, InstallLookUpAndSlotsOutsideTheTable)
{
    Object* manager = Object::Produce(ClassID::TagManager);
    ASSERT_NE(manager, nullptr);
    // Every slot must start out empty; otherwise a manager left by an earlier test could pass for
    // the one installed below.
    for (int slot = 0; slot < ManagerContext::kManagerCount; ++slot)
        EXPECT_EQ(GetManagerFromContext(slot), nullptr) << slot;

    SetManagerPtrInContext(ManagerContext::kTagManager, manager);
    EXPECT_EQ(GetManagerFromContext(ManagerContext::kTagManager), manager);

    OutputCapture capture;
    // One slot past the end and one before the start: each attempt is reported once and stores
    // nothing, and looking up the same two numbers gives null without needing a check by the
    // caller.
    SetManagerPtrInContext(ManagerContext::kManagerCount, manager);
    SetManagerPtrInContext(-1, manager);
    EXPECT_EQ(capture.TakeReports().size(), 2u);
    EXPECT_EQ(GetManagerFromContext(ManagerContext::kManagerCount), nullptr);
    EXPECT_EQ(GetManagerFromContext(-1), nullptr);
}

TEST_F(ManagerContextTest, DestroyingAManagerClearsEverySlotHoldingIt)
{
    Object* manager = Object::Produce(ClassID::TagManager);
    Object* other = Object::Produce(ClassID::InputManager);
    ASSERT_NE(manager, nullptr);
    ASSERT_NE(other, nullptr);
    SetManagerPtrInContext(ManagerContext::kTagManager, manager);
    // Installing does not compare classes: the same TagManager is accepted in the AudioManager
    // slot. That is why destruction has to search the whole table and not just the slot of the
    // object's own class.
    SetManagerPtrInContext(ManagerContext::kAudioManager, manager);
    SetManagerPtrInContext(ManagerContext::kInputManager, other);

    ObjectDestroyAndUnregister(manager);
    EXPECT_EQ(GetManagerFromContext(ManagerContext::kTagManager), nullptr);
    EXPECT_EQ(GetManagerFromContext(ManagerContext::kAudioManager), nullptr);
    // Only slots that hold the destroyed pointer are cleared; the InputManager keeps its place.
    EXPECT_EQ(GetManagerFromContext(ManagerContext::kInputManager), other);
}

TEST_F(ManagerContextTest, ManagersAreNamedAfterTheirClass)
{
    Object* global = Object::Produce(ClassID::InputManager);
    Object* level = Object::Produce(ClassID::RenderSettings);
    ASSERT_NE(global, nullptr);
    ASSERT_NE(level, nullptr);
    EXPECT_STREQ(global->GetName(), "InputManager");
    EXPECT_STREQ(level->GetName(), "RenderSettings");
    global->SetName("Renamed");
    // The name comes from the class, so SetName leaves it as it was.
    EXPECT_STREQ(global->GetName(), "InputManager");
    // The abstract bases cannot be produced.
    EXPECT_EQ(Object::Produce(ClassID::GameManager), nullptr);
    EXPECT_EQ(Object::Produce(ClassID::GlobalGameManager), nullptr);
    EXPECT_EQ(Object::Produce(ClassID::LevelGameManager), nullptr);
    EXPECT_TRUE(Object::IsDerivedFrom(ClassID::TagManager, ClassID::GlobalGameManager));
    EXPECT_TRUE(Object::IsDerivedFrom(ClassID::RenderSettings, ClassID::LevelGameManager));
}

// ---------------------------------------------------------------------------
// Loading the global managers

// A "mainData" of stored objects in an in-memory persistent manager.
class GlobalManagerLoadTest : public ManagerTableTest
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first, and the persistent manager is installed once it is
        // ready. It starts without any file, so each test decides what "mainData" contains.
        ManagerTableTest::SetUp();
        m_Persistent = std::make_unique<InMemoryPersistentManager>();
        SetPersistentManager(m_Persistent.get());
    }

    void TearDown() override
    {
        // The order matters: the base class cleans up while the persistent manager is still
        // installed, then the global pointer is cleared, and only then is the manager freed, so
        // the pointer never refers to freed memory.
        ManagerTableTest::TearDown();
        SetPersistentManager(nullptr);
        m_Persistent.reset();
    }

    // Stores one manager of each registered global class except `skipSlot`,
    // plus one object that is no manager.
    void StoreGlobalManagers(std::initializer_list<int> skipSlots = {})
    {
        int64_t pathID = 1;
        for (int slot : GetRegisteredGlobalSlots())
        {
            if (std::find(skipSlots.begin(), skipSlots.end(), slot) == skipSlots.end())
                m_Persistent->AddStoredObject(kMainData, pathID, GetManagerContext().GetClassID(slot));
            // Advances for skipped slots as well, so every manager keeps the same path ID
            // whichever ones are left out. Skipping the third registered slot stores path IDs 1,
            // 2, 4 and so on.
            ++pathID;
        }
        // The loading has to pass over this object, since its class belongs to no slot.
        m_Persistent->AddStoredObject(kMainData, 100, ClassID::EditorExtension);
    }

    // Gives null both for an empty slot and for a manager of another class, so one null check in a
    // test covers both.
    template <class T> T* Slot(int slot) { return dynamic_cast<T*>(GetManagerFromContext(slot)); }

    std::unique_ptr<InMemoryPersistentManager> m_Persistent;
};

TEST_F(GlobalManagerLoadTest, PreloadFillsTheSevenEarlySlotsFromTheFile)
{
    StoreGlobalManagers();
    EXPECT_EQ(PreloadGlobalManagers(kMainData), "");

    TestPlayerSettings* settings = Slot<TestPlayerSettings>(ManagerContext::kPlayerSettings);
    ASSERT_NE(settings, nullptr);
    EXPECT_TRUE(settings->IsPersistent());
    // The manager was woken exactly once, with the mode used for objects read from a file.
    EXPECT_EQ(settings->m_AwakeModes, std::vector<int>{3});
    // The slots stand in the order in which they are preloaded, which is not ascending. The
    // messages in the next test show it: slot 11 is reported as i=4 and slot 18 as i=6, their
    // positions in this list.
    for (int slot : {0, 1, 10, 6, 11, 17, 18})
        EXPECT_NE(GetManagerFromContext(slot), nullptr) << slot;
    // The others wait for the graphics start-up.
    EXPECT_EQ(GetManagerFromContext(ManagerContext::kTagManager), nullptr);
}

TEST_F(GlobalManagerLoadTest, PreloadStopsAtTheFirstMissingManager)
{
    // The three cases cover the first, a middle and the last position of the preload order. The
    // number after # is the slot, the number after i= the position.
    const struct
    {
        int missingSlot;
        const char* expected;
    } kCases[] = {
        {ManagerContext::kPlayerSettings, "Could..... not preload global game manager #0   i=0"},
        {ManagerContext::kQualitySettings, "Could..... not preload global game manager #11   i=4"},
        {ManagerContext::kCloudWebServicesManager, "Could..... not preload global game manager #18   i=6"},
    };
    for (const auto& c : kCases)
    {
        // Each case needs its own file content, so a fresh persistent manager replaces the one
        // from the case before and is installed before anything is stored in it.
        m_Persistent = std::make_unique<InMemoryPersistentManager>();
        SetPersistentManager(m_Persistent.get());
        StoreGlobalManagers({c.missingSlot});
        std::string missingClass;
        EXPECT_EQ(PreloadGlobalManagers(kMainData, &missingClass), c.expected);
        // The start-up names the class for a new user.
        EXPECT_EQ(missingClass, Object::ClassIDToString(GetManagerContext().GetClassID(c.missingSlot)));
        EXPECT_EQ(GetManagerFromContext(c.missingSlot), nullptr);
        // Empties the table between cases by running only the base fixture's steps. The qualified
        // names matter: the derived TearDown would also remove the persistent manager.
        ManagerTableTest::TearDown();
        ManagerTableTest::SetUp();
    }
    // A file the persistent manager does not know.
    EXPECT_EQ(PreloadGlobalManagers("missing"), "Could..... not preload global game manager #0   i=0");
}

TEST_F(GlobalManagerLoadTest, LoadingFillsEveryGlobalSlotAndLowersTheRunTimeCounter)
{
    StoreGlobalManagers();
    OutputCapture capture;
    ASSERT_EQ(PreloadGlobalManagers(kMainData), "");
    EXPECT_EQ(PlayerLoadGlobalManagers(kMainData), "");
    // All managers are in the file, so none may be created from code, including those already in
    // place from the preload.
    EXPECT_EQ(capture.CountConsole("creating from code"), 0);

    for (int slot : GetRegisteredGlobalSlots())
    {
        Object* manager = GetManagerFromContext(slot);
        ASSERT_NE(manager, nullptr) << slot;
        EXPECT_TRUE(manager->IsPersistent()) << slot;
        // Compares the exact class, so an object of a derived class in the slot would fail here.
        EXPECT_EQ(manager->GetClassID(), GetManagerContext().GetClassID(slot));
    }
    // Slots of classes that are not registered stay empty.
    EXPECT_EQ(GetManagerFromContext(ManagerContext::kAudioManager), nullptr);
    EXPECT_EQ(GetManagerFromContext(ManagerContext::kSceneSettings), nullptr);

    // Loading raises the counter for stored objects to 10000 or more and lowers the one for
    // objects made at run time, which have negative IDs. The object produced next shows the second
    // effect: its ID must be -10002 or below.
    EXPECT_GE(m_Persistent->GetInstanceIDCounter(), 10000);
    Object* next = Object::Produce(ClassID::EditorExtension);
    ASSERT_NE(next, nullptr);
    EXPECT_LE(next->GetInstanceID(), -10002);
    // This object served only to read the counter, so it is deleted here.
    DeleteObjectUnderLock(next);
}

TEST_F(GlobalManagerLoadTest, AMissingTagManagerIsCreatedFromCodeWithOneConsoleLine)
{
    StoreGlobalManagers({ManagerContext::kTagManager});
    OutputCapture capture;
    EXPECT_EQ(PlayerLoadGlobalManagers(kMainData), "");

    TagManager* tags = GetTagManagerPtr();
    ASSERT_NE(tags, nullptr);
    // An object created from code has no file behind it: it is not persistent and gets a negative
    // run-time ID.
    EXPECT_FALSE(tags->IsPersistent());
    EXPECT_LT(tags->GetInstanceID(), 0);
    // The first count makes sure that no other manager was created, the second that the line ends
    // with the class ID of the missing one, 78.
    EXPECT_EQ(capture.CountConsole("Loading manager failed, creating from code"), 1);
    EXPECT_EQ(capture.CountConsole("Loading manager failed, creating from code 78\n"), 1);
}

// A project's data lacking several managers: each is made once, with its own
// line naming its class ID, in slot order.
TEST_F(GlobalManagerLoadTest, EachManagerMissingGetsItsOwnLine)
{
    StoreGlobalManagers({ManagerContext::kInputManager, ManagerContext::kTagManager});
    OutputCapture capture;
    EXPECT_EQ(PlayerLoadGlobalManagers(kMainData), "");
    // Two lines in total and one for each class ID together rule out both a repeated line and a
    // third manager.
    EXPECT_EQ(capture.CountConsole("creating from code"), 2);
    EXPECT_EQ(capture.CountConsole("Loading manager failed, creating from code 13\n"), 1);
    EXPECT_EQ(capture.CountConsole("Loading manager failed, creating from code 78\n"), 1);
}

TEST_F(GlobalManagerLoadTest, AManagerCreatedFromCodeIsResetAndWokenPlainly)
{
    StoreGlobalManagers({ManagerContext::kInputManager});
    OutputCapture capture;
    EXPECT_EQ(PlayerLoadGlobalManagers(kMainData), "");
    TestInputManager* input = Slot<TestInputManager>(ManagerContext::kInputManager);
    ASSERT_NE(input, nullptr);
    // With no stored data to read, the manager gets its defaults from one reset and is then woken
    // with mode 0 instead of 3.
    EXPECT_EQ(input->m_ResetCount, 1);
    EXPECT_EQ(input->m_AwakeModes, std::vector<int>{0});
    EXPECT_EQ(capture.CountConsole("Loading manager failed, creating from code 13\n"), 1);
}

TEST_F(GlobalManagerLoadTest, TwoManagersOfOneClassFailTheStartUp)
{
    StoreGlobalManagers();
    // The file holds a TimeManager already. This second one exists before the load, so two are in
    // memory when the slot is filled.
    Object* extra = Object::Produce(ClassID::TimeManager);
    ASSERT_NE(extra, nullptr);

    OutputCapture capture;
    const std::string result = PlayerLoadGlobalManagers(kMainData);
    EXPECT_EQ(result, "PlayerLoadGlobalManagers:  Too many instances of TimeManager\n");
    // With two candidates neither is chosen, and the slot stays empty.
    EXPECT_EQ(GetManagerFromContext(ManagerContext::kTimeManager), nullptr);
    // The others are in place; the counters were not touched.
    EXPECT_NE(GetManagerFromContext(ManagerContext::kTagManager), nullptr);
    // The error returns before the step that raises this counter to 10000, although the other
    // slots have been filled by then.
    EXPECT_LT(m_Persistent->GetInstanceIDCounter(), 10000);
}

TEST_F(GlobalManagerLoadTest, AManagerThatCannotBeCreatedIsReportedMissing)
{
    // Registered but not producible: the slot's class is the abstract base.
    StoreGlobalManagers({ManagerContext::kTagManager});
    // Changed after the objects are stored, because StoreGlobalManagers reads its class IDs from
    // this same table.
    GetManagerContext().m_ManagerClassIDs[ManagerContext::kTagManager] = ClassID::GlobalGameManager;

    OutputCapture capture;
    const std::string result = PlayerLoadGlobalManagers(kMainData);
    // Every global manager derives from the base: the slot sees many.
    EXPECT_NE(result.find(" Too many instances of GlobalGameManager"), std::string::npos) << result;
    EXPECT_EQ(GetManagerFromContext(ManagerContext::kTagManager), nullptr);

    // A class that no object has is missing.
    ManagerTableTest::TearDown();
    // The second half needs an empty table and a new file, so the base fixture runs again and the
    // persistent manager is replaced.
    ManagerTableTest::SetUp();
    m_Persistent = std::make_unique<InMemoryPersistentManager>();
    SetPersistentManager(m_Persistent.get());
    StoreGlobalManagers();
    // AudioManager normally has class ID -1 and is passed over. Giving the slot a class turns it
    // into one that must be filled, and since no object of that class can be found, the load ends
    // with the message for a missing manager.
    GetManagerContext().m_ManagerClassIDs[ManagerContext::kAudioManager] = ClassID::NamedObject;
    EXPECT_EQ(PlayerLoadGlobalManagers(kMainData), "PlayerLoadGlobalManagers:  Missing NamedObject\n");
}

// ---------------------------------------------------------------------------
// Level managers

class LevelManagerTest : public GlobalManagerLoadTest
{
protected:
    void SetUp() override
    {
        GlobalManagerLoadTest::SetUp();
        // A complete set of global managers is loaded first, so the tests can tell whether
        // handling the level managers disturbs them.
        StoreGlobalManagers();
        OutputCapture capture;
        ASSERT_EQ(PlayerLoadGlobalManagers(kMainData), "");
    }

    // Loads the level's stored managers the way the scene loading does and
    // returns their instance IDs as the load queue's manager group.
    std::vector<int32_t> LoadLevel(const std::vector<int32_t>& classIDs)
    {
        std::vector<int32_t> group;
        // Continues past the path IDs of earlier calls, so two loads in one test never share an
        // ID. The first call starts at 1; after storing two objects it leaves 3 behind, and the
        // next call starts at 4.
        int64_t pathID = 1 + m_NextPathID;
        for (int32_t classID : classIDs)
        {
            const int32_t instanceID = m_Persistent->AddStoredObject(kLevel, pathID++, classID);
            // The lookup is what loads the object from the file and wakes it for the first time.
            // Without it the group would hold IDs of objects not yet in memory.
            EXPECT_NE(InstanceIDToObject(instanceID), nullptr);
            group.push_back(instanceID);
        }
        m_NextPathID = pathID;
        return group;
    }

    int64_t m_NextPathID = 0;
};

TEST_F(LevelManagerTest, RegisteringWakesTheGroupAndCreatesMissingLevelManagers)
{
    // Only SceneSettings is in this level, so RenderSettings has to be supplied by the
    // registration.
    std::vector<int32_t> group = LoadLevel({ClassID::SceneSettings});
    TestSceneSettings* scene = dynamic_cast<TestSceneSettings*>(InstanceIDToObject(group[0]));
    ASSERT_NE(scene, nullptr);
    Object* tags = GetManagerFromContext(ManagerContext::kTagManager);

    OutputCapture capture;
    RegisterLoadedGameManagers(group);
    // The group is passed by reference and emptied, so a caller that still needs the IDs must copy
    // them beforehand.
    EXPECT_TRUE(group.empty());
    // Woken once by the load and once by the registration.
    EXPECT_EQ(scene->m_AwakeModes, (std::vector<int>{3, 3}));
    EXPECT_EQ(GetManagerFromContext(ManagerContext::kSceneSettings), scene);

    TestRenderSettings* render = dynamic_cast<TestRenderSettings*>(GetManagerFromContext(ManagerContext::kRenderSettings));
    ASSERT_NE(render, nullptr);
    EXPECT_EQ(render->m_ResetCount, 1);
    EXPECT_EQ(render->m_AwakeModes, std::vector<int>{0});
    // Unlike a missing global manager, a missing level manager is an ordinary case and is created
    // without a console line.
    EXPECT_EQ(capture.CountConsole("creating from code"), 0);
    EXPECT_TRUE(capture.TakeReports().empty());

    // Global managers stay; unregistered level classes stay empty.
    EXPECT_EQ(GetManagerFromContext(ManagerContext::kTagManager), tags);
    EXPECT_EQ(GetManagerFromContext(ManagerContext::kHaloManager), nullptr);
}

TEST_F(LevelManagerTest, SeveralManagersOfOneClassAreReportedAndTheLowestAddressUsed)
{
    // The two RenderSettings are the conflict; SceneSettings is present once and must cause no
    // report.
    std::vector<int32_t> group = LoadLevel({ClassID::RenderSettings, ClassID::RenderSettings, ClassID::SceneSettings});
    Object* first = InstanceIDToObject(group[0]);
    Object* second = InstanceIDToObject(group[1]);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);

    OutputCapture capture;
    RegisterLoadedGameManagers(group);
    const std::vector<OutputCapture::Report> reports = capture.TakeReports();
    // One report covers the class, not one for each surplus object.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].message, "Multiple managers are loaded of type: RenderSettings");
    EXPECT_EQ(reports[0].mode, kErrorMode);
    // Load order does not decide here. The allocator may place the second object below the first,
    // so the expected one is worked out from the addresses.
    EXPECT_EQ(GetManagerFromContext(ManagerContext::kRenderSettings), first < second ? first : second);
}

TEST_F(LevelManagerTest, AGroupEntryDestroyedBeforeRegistrationIsSkipped)
{
    std::vector<int32_t> group = LoadLevel({ClassID::SceneSettings});
    // The group keeps the ID of the destroyed object, so the registration meets an ID that leads
    // to nothing.
    ObjectDestroyAndUnregister(InstanceIDToObject(group[0]));
    RegisterLoadedGameManagers(group);
    EXPECT_TRUE(group.empty());
    // Created from code instead.
    Object* scene = GetManagerFromContext(ManagerContext::kSceneSettings);
    ASSERT_NE(scene, nullptr);
    EXPECT_FALSE(scene->IsPersistent());
}

TEST_F(LevelManagerTest, DestroyingTheLevelManagersEmptiesOnlyTheLevelSlots)
{
    std::vector<int32_t> group = LoadLevel({ClassID::SceneSettings, ClassID::RenderSettings});
    // Copied because the registration on the next line empties the group.
    const std::vector<int32_t> loaded = group;
    RegisterLoadedGameManagers(group);

    std::vector<int32_t> levelManagers;
    CollectLevelGameManagers(levelManagers);
    // The comparison includes the order: SceneSettings in slot 19 comes before RenderSettings in
    // slot 20, which is also the order in which they were loaded.
    EXPECT_EQ(levelManagers, loaded);

    DestroyLevelGameManagers();
    EXPECT_EQ(GetManagerFromContext(ManagerContext::kSceneSettings), nullptr);
    EXPECT_EQ(GetManagerFromContext(ManagerContext::kRenderSettings), nullptr);
    for (int32_t instanceID : loaded)
        EXPECT_EQ(Object::IDToPointer(instanceID), nullptr);
    // Destroyed assets leave their file.
    EXPECT_FALSE(m_Persistent->IsInFileObjectList(kLevel, 1));
    // The global managers must outlast the change of scene, so each of their slots is checked for
    // still being filled.
    for (int slot : GetRegisteredGlobalSlots())
        EXPECT_NE(GetManagerFromContext(slot), nullptr) << slot;

    // The next scene registers fresh ones.
    std::vector<int32_t> next = LoadLevel({ClassID::RenderSettings});
    // Taken before the registration empties the list, so it can be compared with the manager that
    // ends up in the slot.
    const int32_t nextRender = next[0];
    RegisterLoadedGameManagers(next);
    ASSERT_NE(GetManagerFromContext(ManagerContext::kRenderSettings), nullptr);
    EXPECT_EQ(GetManagerFromContext(ManagerContext::kRenderSettings)->GetInstanceID(), nextRender);
    // This level stored no SceneSettings, so the slot is filled by one created from code.
    EXPECT_NE(GetManagerFromContext(ManagerContext::kSceneSettings), nullptr);
}
} // namespace
