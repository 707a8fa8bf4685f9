/*
 * Exercises object destruction: which objects go, who is told and in what order, how the objects
 * are grouped into batches, and which requests are refused with a report. Most tests build nodes
 * with MakeNode, each node being three objects (game object, Transform, one link component), note
 * the instance IDs, destroy something and then ask Exists about those IDs, because the pointers no
 * longer serve. Tests of the deleter thread call StartBatchDelete before destroying and
 * StopBatchDelete before reading the destructor counter. The callback tests start a second
 * destruction from inside a running destruction or deactivation, and the delayed tests move time
 * by hand.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Runtime/Objects/BaseClasses/DelayedCallManager.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/EngineStartup.h"
#include "Runtime/Objects/BaseClasses/InMemoryPersistentManager.h"
#include "Runtime/Objects/BaseClasses/TimeManager.h"
#include "tests/Runtime/Objects/BaseClasses/LifetimeTestSupport.h"
#include "tests/Runtime/Objects/BaseClasses/ObjectTestSupport.h"

namespace
{
typedef std::vector<std::string> Lines;

const char kMultipleTimes[] = "Destroying object multiple times. Don't use DestroyImmediate on the same object in OnDisable or OnDestroy.";
const char kGameObjectActivating[] = "Cannot destroy GameObject while it is being activated or deactivated.";

class DestroyTest : public LifetimeTest
{
protected:
    // Every instance ID of the game object's hierarchy: game objects and components.
    static std::vector<int32_t> HierarchyIDs(GameObject& gameObject)
    {
        // The walk is depth first: the game object, its components by index, then the whole
        // hierarchy of each child in turn. It has to run before the destruction, since it follows
        // live pointers. A node without children yields 3 IDs, a node with one such child 6.
        std::vector<int32_t> ids{gameObject.GetInstanceID()};
        for (int i = 0; i < gameObject.GetComponentCount(); ++i)
            ids.push_back(gameObject.GetComponentPtrAtIndex(i)->GetInstanceID());
        Transform& transform = TransformOf(gameObject);
        for (int i = 0; i < transform.GetChildrenCount(); ++i)
        {
            std::vector<int32_t> child = HierarchyIDs(transform.GetChild(i).GetGameObject());
            ids.insert(ids.end(), child.begin(), child.end());
        }
        return ids;
    }

    // Joins text and instance ID into one string, so that a single list comparison checks wording,
    // order and reported object together. A report "x" for instance 5 becomes "x @5".
    static std::vector<std::string> Messages(const std::vector<ReportCapture::Report>& reports)
    {
        std::vector<std::string> messages;
        for (const ReportCapture::Report& report : reports)
            messages.push_back(report.message + " @" + std::to_string(report.instanceID));
        return messages;
    }
};

TEST_F(DestroyTest, GameObjectTakesItsWholeHierarchyAndLeavesItsParent)
{
    // The tree is keep > root > (child > grandchild, second). Only the four nodes from root down
    // are listed, which gives 4 * 3 = 12 IDs; keep stays outside the list and must end up with no
    // children.
    GameObject& keep = MakeNode("keep");
    GameObject& root = MakeNode("root", &keep);
    GameObject& child = MakeNode("child", &root);
    MakeNode("grandchild", &child);
    MakeNode("second", &root);
    const std::vector<int32_t> ids = HierarchyIDs(root);
    ASSERT_EQ(ids.size(), 12u);
    SceneLog().clear();

    ReportCapture capture;
    DestroyObjectWithChecks(&root, false);

    EXPECT_TRUE(capture.Take().empty());
    for (int32_t id : ids)
        EXPECT_FALSE(Exists(id)) << id;
    EXPECT_EQ(TransformOf(keep).GetChildrenCount(), 0);
    // Every component heard it first: the game object first, then its children in order.
    EXPECT_EQ(LogWith(" destroy"), (Lines{"root", "child", "grandchild", "second"}));
    // One batch: 4 game objects and 8 components.
    EXPECT_EQ(s_Batches, (std::vector<Batch>{{12, 12}}));
}

TEST_F(DestroyTest, PersistentObjectsOfADestroyedHierarchyLeaveTheirFile)
{
    InMemoryPersistentManager manager;
    PersistentManager* saved = GetPersistentManagerPtr();
    // The manager has to be installed before the lookup below, because InstanceIDToObject finds
    // the stored component through it. It is a local of this test, so the one saved above goes
    // back at the end.
    SetPersistentManager(&manager);
    const int32_t id = manager.AddStoredObject("level0", 7, LinkComponent::GetClassIDStatic());
    Component* stored = dynamic_cast<Component*>(InstanceIDToObject(id));
    ASSERT_NE(stored, nullptr);
    GameObject& node = MakeNode("node");
    // From here on the loaded component belongs to a hierarchy made at run time, so destroying the
    // node must reach an object that also has an entry in a file.
    node.AddComponentInternal(stored);

    DestroyObjectWithChecks(&node, false);

    EXPECT_FALSE(Exists(id));
    // Destroying the object in memory is not enough: its entry, path ID 7 of "level0", has to go
    // as well.
    EXPECT_FALSE(manager.IsInFileObjectList("level0", 7));
    SetPersistentManager(saved);
}

struct BatchCase
{
    // Counts the root too, so a case of 100 is one root with 99 children.
    int gameObjects;
    std::vector<std::pair<uint32_t, uint32_t>> batches;
};

class DestroyBatchTest : public DestroyTest, public testing::WithParamInterface<BatchCase>
{
};

// A flat hierarchy of game objects each holding a Transform and one other
// component, destroyed through the deleter thread.
TEST_P(DestroyBatchTest, HierarchyTravelsInBatchesOfAtMost256)
{
    const BatchCase& c = GetParam();
    GameObject& root = MakeNode("root");
    // Starts at 1 because the root is already the first game object.
    for (int i = 1; i < c.gameObjects; ++i)
        MakeNode("child", &root);
    const std::vector<int32_t> ids = HierarchyIDs(root);
    ASSERT_EQ(ids.size(), size_t(c.gameObjects) * 3);

    // The counter is static and keeps the destructions of earlier tests, so only the difference
    // across this destruction is compared.
    const int destructedBefore = LinkComponent::s_Destructed.load();
    StartBatchDelete();
    ASSERT_TRUE(IsBatchDeleteRunning());
    DestroyObjectWithChecks(&root, false);
    // Unregistered at once on this thread; deleted on the deleter thread.
    for (int32_t id : ids)
        EXPECT_FALSE(Exists(id)) << id;
    // The deleting happens on another thread, so the destructor count below is only final once
    // that thread has been stopped. The Exists checks above need no such wait.
    StopBatchDelete();
    EXPECT_FALSE(IsBatchDeleteRunning());
    EXPECT_EQ(LinkComponent::s_Destructed.load() - destructedBefore, c.gameObjects);

    std::vector<Batch> expected;
    for (const auto& batch : c.batches)
        expected.push_back({batch.first, batch.second});
    EXPECT_EQ(s_Batches, expected);
}

// The second number of each pair adds up to the objects destroyed, three per game object. 100 game
// objects are 300 objects, 256 + 44; 128 are 384, 256 + 128; 200 are 600, 256 + 256 + 88. A case
// of 1 stays far below the limit and gives a single batch of 3.
INSTANTIATE_TEST_SUITE_P(Sizes, DestroyBatchTest,
                         testing::Values(BatchCase{1, {{3, 3}}}, BatchCase{100, {{256, 256}, {256, 44}}},
                                         BatchCase{128, {{256, 256}, {256, 128}}}, BatchCase{200, {{256, 256}, {256, 256}, {256, 88}}}),
                         [](const testing::TestParamInfo<BatchCase>& info)
                         { return std::to_string(info.param.gameObjects) + "GameObjects"; });

// Event callback that destroys the game object passed as user data. Other event codes are ignored,
// so the nested destruction starts only when the object it is registered on is about to go.
void DestroyOtherOnDestroyed(void* userData, Object*, int eventCode)
{
    if (eventCode == kObjectWillBeDestroyed)
        DestroyObjectWithChecks(static_cast<GameObject*>(userData), false);
}

// A destruction that starts while a batch is being flushed sends its own
// batch first; the deleter thread never sees a batch before it is complete.
TEST_F(DestroyTest, DestructionStartedWhileABatchIsFlushedTravelsSafely)
{
    // The first hierarchy has two nodes and the second one node, so 9 IDs are collected and 3 link
    // components must be destructed. The callback sits on the outer destruction's root and
    // therefore fires while that destruction is still under way.
    GameObject& first = MakeNode("first");
    MakeNode("first child", &first);
    GameObject& second = MakeNode("second");
    LinkOf(first).AddEvent(&DestroyOtherOnDestroyed, &second);
    std::vector<int32_t> ids = HierarchyIDs(first);
    const std::vector<int32_t> secondIDs = HierarchyIDs(second);
    ids.insert(ids.end(), secondIDs.begin(), secondIDs.end());

    const int destructedBefore = LinkComponent::s_Destructed.load();
    StartBatchDelete();
    DestroyObjectWithChecks(&first, false);
    // Stopping comes before the counter is read, so that both batches have been worked off by
    // then.
    StopBatchDelete();

    for (int32_t id : ids)
        EXPECT_FALSE(Exists(id)) << id;
    EXPECT_EQ(LinkComponent::s_Destructed.load() - destructedBefore, 3);
    // The nested destruction of the single node arrives first with its 3 objects, although it was
    // started second; the outer one follows with its 6 objects still in one batch.
    EXPECT_EQ(s_Batches, (std::vector<Batch>{{3, 3}, {6, 6}}));
}

// The engine's stop, in a process of its own (a test binary stops its
// engine once): what the deleter thread was given is deleted before the
// modules clean up, and every object still alive goes with it: a
// hierarchy, told as a scene change tells it, one kept across scene loads
// after it although made first, and a loose asset.
TEST_F(DestroyTest, TheEngineStopDeletesEveryObjectBeforeTheModulesCleanUp)
{
    // The flag is global to the test process, so its value is kept and put back after the check.
    // With "threadsafe" googletest starts the test binary again for the child and runs only this
    // test there, instead of carrying on from a plain fork.
    const std::string savedStyle = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The destructor count must be 104: 100 nodes handed to the deleter, 2 in the hierarchy
    // "alive" and 2 in "kept". The destroy lines number 104 as well, and their last four come from
    // the stop itself, with "alive" before "kept" although "kept" was made first. The size is
    // tested before the last four lines are taken, so end() - 4 is valid. The results are printed
    // before the exit code is formed, so a failing run shows which condition broke. std::_Exit
    // then ends the child without running static destructors.
    EXPECT_EXIT(
        {
            GameObject& handedOver = MakeNode("handed over");
            for (int i = 1; i < 100; ++i)
                MakeNode("child", &handedOver);
            GameObject& kept = MakeNode("kept");
            GameObject& keptChild = MakeNode("kept child", &kept);
            kept.SetHideFlags(Object::kDontSaveInEditor);
            keptChild.SetHideFlags(Object::kDontSaveInEditor);
            GameObject& alive = MakeNode("alive");
            MakeNode("alive child", &alive);
            const int32_t asset = MakeObject<TestTexture>("asset").GetInstanceID();
            const int destructedBefore = LinkComponent::s_Destructed.load();
            SceneLog().clear();
            StartBatchDelete();
            DestroyObjectWithChecks(&handedOver, false);

            StopEngine();
            const bool deleterStopped = !IsBatchDeleteRunning();
            const int destructed = LinkComponent::s_Destructed.load() - destructedBefore;
            const int left = Object::FindAllObjectsOfTypeIDs(ClassID::Object, nullptr, false);
            // The hierarchy the stop found heard it as a scene change tells it.
            const Lines heard = LogWith(" destroy");
            const bool told =
                heard.size() == 104 && Lines(heard.end() - 4, heard.end()) == Lines({"alive", "alive child", "kept", "kept child"});
            std::fprintf(stderr, "deleter stopped %d, destructed %d, left %d, asset left %d, told %d\n", deleterStopped, destructed, left,
                         Exists(asset), told);
            std::fflush(stderr);
            std::_Exit(deleterStopped && destructed == 104 && left == 0 && !Exists(asset) && told ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, savedStyle);
}

TEST_F(DestroyTest, InstanceIDsAreDeletedInBatchesWithNullEntriesForMissingObjects)
{
    // The list holds 300 live textures followed by two IDs that belong to no object, 302 entries
    // in all.
    std::vector<int32_t> ids;
    for (int i = 0; i < 300; ++i)
        ids.push_back(MakeObject<TestTexture>().GetInstanceID());
    ids.push_back(0);
    ids.push_back(-999999);

    StartBatchDelete();
    DeleteObjectsByInstanceID(ids.data(), ids.size());
    StopBatchDelete();

    for (int32_t id : ids)
        EXPECT_FALSE(Exists(id));
    // 256 entries fill the first batch and 46 remain. Two of those have no object, so the second
    // batch counts 44 objects rather than 46.
    EXPECT_EQ(s_Batches, (std::vector<Batch>{{256, 256}, {256, 44}}));
}

// Used as a deactivation callback, it destroys the component while the outer call that deactivated
// it is still running, so that outer call must not touch the component again.
void DestroySelf(RecordingComponent& self)
{
    DestroyObjectWithChecks(&self, false);
}

// The component is deactivated and told, then leaves its game object; one
// that destroys itself while deactivated ends the outer destruction silently.
TEST_F(DestroyTest, ComponentLeavesItsGameObjectAfterItIsDeactivatedAndTold)
{
    struct Case
    {
        bool destroysItself;
        Lines log;
    };
    // With the self-destroying callback the outer call logs its deactivation, then the nested call
    // logs its own deactivation and the destroy line. The outer call adds nothing more, so "extra
    // destroy" appears once in both cases.
    const Case cases[] = {
        {false, {"extra deactivate 1", "extra destroy"}},
        {true, {"extra deactivate 1", "extra deactivate 1", "extra destroy"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.destroysItself);
        GameObject& node = MakeNode("node");
        RecordingComponent& extra = Attach(node, kRecordingComponentClassID, "extra");
        if (c.destroysItself)
            extra.m_OnDeactivate = &DestroySelf;
        // Read in advance, because `extra` refers to a deleted object after the call.
        const int32_t id = extra.GetInstanceID();
        SceneLog().clear();

        ReportCapture capture;
        DestroyObjectWithChecks(&extra, false);

        EXPECT_TRUE(capture.Take().empty());
        EXPECT_FALSE(Exists(id));
        // The Transform and the link component remain, so the count is back to the two a fresh
        // node has.
        EXPECT_EQ(node.GetComponentCount(), 2);
        EXPECT_EQ(SceneLog(), c.log);
    }
}

TEST_F(DestroyTest, ComponentWithoutGameObjectAndAssetsAreDestroyedDirectly)
{
    RecordingComponent& loose = MakeObject<RecordingComponent>();
    TestMaterial& material = MakeObject<TestMaterial>("material");
    const int32_t looseID = loose.GetInstanceID();
    const int32_t materialID = material.GetInstanceID();
    SceneLog().clear();

    // A null pointer is accepted and does nothing: the log compared below holds a single line,
    // from the loose component.
    DestroyObjectWithChecks(nullptr, false);
    DestroyObjectWithChecks(&loose, false);
    DestroyObjectWithChecks(&material, false);

    EXPECT_FALSE(Exists(looseID));
    EXPECT_FALSE(Exists(materialID));
    // Only the component is told of its destruction. It was given no label, and its line carries
    // the class name.
    EXPECT_EQ(SceneLog(), (Lines{"RecordingComponent destroy"}));
}

TEST_F(DestroyTest, ComponentItsGameObjectDoesNotListIsReportedAndDestroyedAnyway)
{
    GameObject& node = MakeNode("node");
    RecordingComponent& stray = MakeObject<RecordingComponent>();
    stray.SetLabel("stray");
    // Sets the link in one direction only: the component points at the node, while the node's
    // component list does not contain it. Removing it from that list during the destruction
    // therefore fails.
    ReadStoredGameObjectReference(stray, node.GetInstanceID());
    ASSERT_EQ(stray.GetGameObjectPtr(), &node);
    const int32_t id = stray.GetInstanceID();

    ReportCapture capture;
    DestroyObjectWithChecks(&stray, false);

    // The failed removal is reported under instance ID 0, not the component's own ID, and does not
    // stop the destruction.
    EXPECT_EQ(Messages(capture.Take()), (Lines{"Component Removing internal failure @0"}));
    EXPECT_FALSE(Exists(id));
    EXPECT_EQ(node.GetComponentCount(), 2);
}

// --- Refusals ---

struct RefusalCase
{
    const char* name;
    int32_t classID;
    bool force;
    // With "%s" for the game object's name.
    const char* message;
};

class DestroyRefusalTest : public DestroyTest, public testing::WithParamInterface<RefusalCase>
{
};

TEST_P(DestroyRefusalTest, ComponentIsKeptAndTheMessageNamesIt)
{
    const RefusalCase& c = GetParam();
    GameObject& node = MakeNode("node");
    // A node already has its Transform, so that case takes the existing one; other classes are
    // attached to the node first.
    Component* component = c.classID == ClassID::Transform ? node.GetTransform() : &AttachComponent(node, c.classID, nullptr);
    const int32_t id = component->GetInstanceID();

    ReportCapture capture;
    DestroyObjectWithChecks(component, c.force);

    const std::vector<ReportCapture::Report> reports = capture.Take();
    // An ASSERT rather than an EXPECT, because reports[0] is read below and must exist.
    ASSERT_EQ(reports.size(), 1u);
    char expected[512];
    std::snprintf(expected, sizeof(expected), c.message, "node");
    EXPECT_EQ(reports[0].message, expected);
    EXPECT_EQ(reports[0].mode, int(kErrorMode));
    EXPECT_EQ(reports[0].instanceID, id);
    EXPECT_TRUE(Exists(id));
    // The refusal must leave both sides intact: the object still exists and the game object still
    // lists it.
    EXPECT_GE(node.GetComponentIndex(component), 0);
}

const char kTransformMessage[] =
    "Can't destroy Transform component of '%s'. If you want to destroy the game object, please call 'Destroy' on "
    "the game object instead. Destroying the transform component is not allowed.";
const char kRectTransformMessage[] = "Can't destroy RectTransform component of '%s'. If you want to destroy the game object, please call "
                                     "'Destroy' on the game object instead. Destroying the RectTransform component is not allowed.";

// Force makes no difference for a RectTransform, which is refused either way. A plain Transform
// appears here only without force, because the forced call succeeds, as the next test shows.
INSTANTIATE_TEST_SUITE_P(Cases, DestroyRefusalTest,
                         testing::Values(RefusalCase{"Transform", ClassID::Transform, false, kTransformMessage},
                                         RefusalCase{"RectTransform", ClassID::RectTransform, false, kRectTransformMessage},
                                         RefusalCase{"ForcedRectTransform", ClassID::RectTransform, true, kRectTransformMessage}),
                         [](const testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

TEST_F(DestroyTest, ForceRemovesATransform)
{
    GameObject& node = MakeNode("node");
    const int32_t id = node.GetTransform()->GetInstanceID();
    DestroyObjectWithChecks(node.GetTransform(), true);
    EXPECT_FALSE(Exists(id));
    // The game object outlives its Transform, and its lookup gives null instead of the old
    // pointer.
    EXPECT_EQ(node.GetTransform(), nullptr);
}

TEST_F(DestroyTest, DisabledImmediateDestructionRefusesComponentsAndGameObjects)
{
    GameObject& node = MakeNode("node");
    LinkComponent& link = LinkOf(node);
    ReportCapture capture;
    // The switch applies to every caller, so it is turned on only around the two calls and turned
    // off again before the results are checked.
    SetDisableImmediateDestruction(true);
    DestroyObjectWithChecks(&link, false);
    DestroyObjectWithChecks(&node, false);
    SetDisableImmediateDestruction(false);

    const std::vector<ReportCapture::Report> reports = capture.Take();
    // Components and game objects have separate texts, and each report carries the ID of the
    // object that was refused.
    EXPECT_EQ(Messages(reports),
              (Lines{"Destroying components immediately is not permitted during physics trigger/contact, animation event callbacks or "
                     "OnValidate. You must use Destroy instead. @" +
                         std::to_string(link.GetInstanceID()),
                     "Destroying GameObjects immediately is not permitted during physics trigger/contact, animation event callbacks or "
                     "OnValidate. You must use Destroy instead. @" +
                         std::to_string(node.GetInstanceID())}));
    EXPECT_TRUE(Exists(link.GetInstanceID()));
    EXPECT_TRUE(Exists(node.GetInstanceID()));
}

TEST_F(DestroyTest, AssetBundleIsRefused)
{
    TestAssetBundle& bundle = MakeObject<TestAssetBundle>();
    ReportCapture capture;
    DestroyObjectWithChecks(&bundle, false);
    EXPECT_EQ(Messages(capture.Take()),
              (Lines{"Destroying AssetBundle directly is not permitted.\nUse AssetBundle.UnloadBundle to destroy an AssetBundle. @" +
                     std::to_string(bundle.GetInstanceID())}));
    EXPECT_TRUE(Exists(bundle.GetInstanceID()));
}

// --- Destruction requested while another runs ---

GameObject* s_Target = nullptr;
// The component callbacks receive only the component they run on, so the tests hand over what else
// to destroy through these two pointers. They must be set before the call that triggers the
// callback.
Component* s_TargetComponent = nullptr;

void DestroyTargetGameObject(LinkComponent&)
{
    DestroyObjectWithChecks(s_Target, false);
}

TEST_F(DestroyTest, DestroyingTheSameGameObjectFromItsComponentsCallbackIsReportedAndChangesNothing)
{
    GameObject& root = MakeNode("root");
    GameObject& child = MakeNode("child", &root);
    s_Target = &root;
    // The callback sits on the child but asks for the root, so the second request concerns a game
    // object whose destruction is already running further up the call stack.
    LinkOf(child).m_OnWillDestroy = &DestroyTargetGameObject;
    const std::vector<int32_t> ids = HierarchyIDs(root);

    ReportCapture capture;
    DestroyObjectWithChecks(&root, false);

    // The repeated request is reported under instance ID 0, even though it was made for the root.
    EXPECT_EQ(Messages(capture.Take()), (Lines{std::string(kMultipleTimes) + " @0"}));
    for (int32_t id : ids)
        EXPECT_FALSE(Exists(id));
    // The rejected request adds no batch of its own: the two nodes still leave together as 2 * 3 =
    // 6 objects.
    EXPECT_EQ(s_Batches, (std::vector<Batch>{{6, 6}}));
}

// Asks for a component first and a game object second; the two reports are expected in that order.
void DestroyWhileActivating(RecordingComponent&)
{
    DestroyObjectWithChecks(s_TargetComponent, false);
    DestroyObjectWithChecks(s_Target, false);
}

TEST_F(DestroyTest, NothingIsDestroyedWhileTheGameObjectIsBeingDeactivated)
{
    GameObject& node = MakeNode("node");
    GameObject& child = MakeNode("child", &node);
    RecordingComponent& extra = Attach(node, kRecordingComponentClassID, "extra");
    extra.m_OnDeactivate = &DestroyWhileActivating;
    // The targets are a child of the node being deactivated and another component of that node, so
    // the refusal has to cover more than the object the callback runs on.
    s_Target = &child;
    s_TargetComponent = &LinkOf(node);

    ReportCapture capture;
    node.Deactivate(kNormalDeactivate);

    // The refused component is reported under the ID of its game object, the refused child under
    // its own ID.
    EXPECT_EQ(Messages(capture.Take()), (Lines{"Cannot destroy Component while GameObject is being activated or deactivated. @" +
                                                   std::to_string(node.GetInstanceID()),
                                               std::string(kGameObjectActivating) + " @" + std::to_string(child.GetInstanceID())}));
    EXPECT_TRUE(Exists(s_TargetComponent->GetInstanceID()));
    EXPECT_TRUE(Exists(child.GetInstanceID()));
}

// --- Delayed destruction ---

class DelayedDestroyTest : public DestroyTest
{
protected:
    // Both slots are saved before the test's own managers go in. The delayed calls and the clock
    // they are measured against then belong to the test, and no pending call from elsewhere can
    // affect the counts.
    void SetUp() override
    {
        DestroyTest::SetUp();
        ManagerContext& context = GetManagerContext();
        m_SavedTime = context.GetManager(ManagerContext::kTimeManager);
        m_SavedCalls = context.GetManager(ManagerContext::kDelayedCallManager);
        m_Time = static_cast<TimeManager*>(Object::Produce(ClassID::TimeManager));
        m_Calls = static_cast<DelayedCallManager*>(Object::Produce(ClassID::DelayedCallManager));
        Own(m_Time);
        Own(m_Calls);
        context.SetManager(ManagerContext::kTimeManager, m_Time);
        context.SetManager(ManagerContext::kDelayedCallManager, m_Calls);
    }

    // The earlier managers return to their slots before the base class tears down.
    void TearDown() override
    {
        ManagerContext& context = GetManagerContext();
        context.SetManager(ManagerContext::kTimeManager, m_SavedTime);
        context.SetManager(ManagerContext::kDelayedCallManager, m_SavedCalls);
        DestroyTest::TearDown();
    }

    // Moves frame time and fixed time together, so the outcome of a test does not depend on which
    // of the two clocks a pass reads.
    void SetTime(double time)
    {
        m_Time->SetCurFrameTime(time);
        m_Time->SetCurFixedTime(time);
    }

    TimeManager* m_Time = nullptr;
    DelayedCallManager* m_Calls = nullptr;
    Object* m_SavedTime = nullptr;
    Object* m_SavedCalls = nullptr;
};

TEST_F(DelayedDestroyTest, RunsInTheFirstFixedOrAfterUpdatePassOnceTheDelayHasPassed)
{
    GameObject& node = MakeNode("node");
    const int32_t id = node.GetInstanceID();
    SetTime(10.0);
    ScheduleDelayedDestroy(&node, 2.0f);

    // Scheduled at 10.0 with a delay of 2.0, the call is due at 12.0. At 11.9 neither of the two
    // passes that could run it may do so.
    SetTime(11.9);
    m_Calls->Update(DelayedCallManager::kRunDynamicFrameRate);
    m_Calls->Update(DelayedCallManager::kRunFixedFrameRate);
    EXPECT_TRUE(Exists(id));
    // Exactly the due time: the call counts as due when the time reaches 12.0, not only once it is
    // past it.
    SetTime(12.0);
    // Neither the start-of-frame nor the end-of-frame pass runs it.
    m_Calls->Update(DelayedCallManager::kRunStartupFrame);
    m_Calls->Update(DelayedCallManager::kEndOfFrame);
    EXPECT_TRUE(Exists(id));
    m_Calls->Update(DelayedCallManager::kRunFixedFrameRate);
    EXPECT_FALSE(Exists(id));
    // A call that has run is also removed, so a later pass cannot run it again.
    EXPECT_EQ(m_Calls->GetPendingCallCount(), 0u);
}

TEST_F(DelayedDestroyTest, ObjectDestroyedMeanwhileIsLeftAlone)
{
    GameObject& node = MakeNode("node");
    TestMaterial& material = MakeObject<TestMaterial>("material");
    ScheduleDelayedDestroy(&material, 0.0f);
    // The material goes before the pass, so the pending call is left with an object that no longer
    // exists.
    DestroyObjectWithChecks(&material, false);

    ReportCapture capture;
    m_Calls->Update(DelayedCallManager::kRunDynamicFrameRate);
    // A vanished target is no error: nothing is reported, the call is dropped from the list, and
    // the unrelated node stays alive.
    EXPECT_TRUE(capture.Take().empty());
    EXPECT_EQ(m_Calls->GetPendingCallCount(), 0u);
    EXPECT_TRUE(Exists(node.GetInstanceID()));
}

TEST_F(DelayedDestroyTest, PendingDestructionsRunWhenTheManagerIsCleanedUp)
{
    GameObject& node = MakeNode("node");
    const int32_t id = node.GetInstanceID();
    // The clock is never moved in this test, so the delay of 100 cannot pass and only the
    // manager's own destruction can run the call.
    ScheduleDelayedDestroy(&node, 100.0f);
    ObjectDestroyAndUnregister(m_Calls);
    // The manager is deleted by now, so its slot must not go on pointing to it. TearDown later
    // puts the saved manager there.
    GetManagerContext().SetManager(ManagerContext::kDelayedCallManager, nullptr);
    EXPECT_FALSE(Exists(id));
}
} // namespace
