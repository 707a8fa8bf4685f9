/*
 * Checks when behaviours join and leave the update, fixed-update and late-update managers, and in
 * what order a manager calls them. A test behaviour writes its joins, leaves and calls into one
 * shared log, so the tests can compare a single sequence that shows both what happened and when.
 * The fixture creates behaviours through the class factory and awakes them by hand, then walks one
 * manager at a time and returns what that walk logged. The log and the managers outlive a single
 * walk, so tests clear the log, and the table-driven test empties the manager, before going on.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Runtime/Objects/BaseClasses/Behaviour.h"
#include "Core/Serialize/TransferKinds.h"
#include "tests/Runtime/Objects/BaseClasses/SceneTestSupport.h"

namespace
{
enum
{
    kTestBehaviourClassID = 265,
};

// One log serves all behaviours, so entries from different objects keep their relative order. It
// outlives each test, which is why SetUp clears it.
std::vector<std::string>& CallLog()
{
    static std::vector<std::string> log;
    return log;
}

enum WhichManager
{
    kUpdateList,
    kFixedList,
    kLateList,
};

// Joins one manager with a chosen key and logs every call: "+A" on joining,
// "-A" on leaving, "A" when walked.
class TestBehaviour : public Behaviour
{
    VELKO_DECLARE_OBJECT_CLASS_WITH_ID(TestBehaviour, Behaviour, kTestBehaviourClassID)

public:
    // The node is given this behaviour, which ties the entry in a manager's list to the object to
    // call.
    TestBehaviour(MemLabelIdentifier label, ObjectCreationMode mode) : Behaviour(label, mode), m_Node(this) {}
    ~TestBehaviour() override = default;

    // Each override names the list it belongs to, so a manager that calls the wrong method leaves
    // a "wrong list" entry and the expected sequence no longer matches.
    void Update() override { Called(kUpdateList); }
    void FixedUpdate() override { Called(kFixedList); }
    void LateUpdate() override { Called(kLateList); }

    std::string m_Label = "?";
    // Read only on joining: a new key set while the behaviour is in a list has no effect until it
    // leaves and joins again.
    int32_t m_Key = 0;
    // Read on joining and on leaving, so it must not change in between, or the removal would go to
    // a different manager from the one that holds the node.
    WhichManager m_Which = kUpdateList;
    // Runs once, during this behaviour's next call.
    std::function<void()> m_OnCall;

protected:
    void AddToManager() override
    {
        CallLog().push_back("+" + m_Label);
        Manager().AddBehaviour(m_Node, m_Key);
    }
    void RemoveFromManager() override
    {
        CallLog().push_back("-" + m_Label);
        Manager().RemoveBehaviour(m_Node);
    }

private:
    BaseBehaviourManager& Manager()
    {
        switch (m_Which)
        {
        case kFixedList:
            return GetFixedBehaviourManager();
        case kLateList:
            return GetLateBehaviourManager();
        default:
            return GetBehaviourManager();
        }
    }
    void Called(WhichManager which)
    {
        // The label is logged before the action runs, so the action's own joins and leaves come
        // after it, as in "A", "+D".
        CallLog().push_back(which == m_Which ? m_Label : m_Label + " wrong list");
        if (m_OnCall)
        {
            // The action is moved to a local and the member cleared before the call, so a nested
            // call could not run it twice, and the closure stays alive until it returns. The
            // explicit nullptr is needed because a moved-from std::function has an unspecified
            // value.
            std::function<void()> action = std::move(m_OnCall);
            m_OnCall = nullptr;
            action();
        }
    }

    BehaviourListNode m_Node;
};

} // namespace

VELKO_IMPLEMENT_CLASS(TestBehaviour)

namespace
{
class BehaviourTest : public SceneTest
{
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        Behaviour::InitializeClass();
        CallLog().clear();
    }
    void TearDown() override
    {
        // Reverse order of SetUp: the scene goes first, while the behaviour class is still
        // initialised.
        SceneTest::TearDown();
        Behaviour::CleanupClass();
    }

    // Added to the game object like any component created from code.
    TestBehaviour& Add(GameObject& gameObject, const char* label, int32_t key = 0, WhichManager which = kUpdateList)
    {
        TestBehaviour* behaviour = static_cast<TestBehaviour*>(Object::Produce(kTestBehaviourClassID));
        // Label, key and manager must be set before the awake calls, since joining reads them. Set
        // later, the join would be logged as "+?" and use key 0 in the update list.
        behaviour->m_Label = label;
        behaviour->m_Key = key;
        behaviour->m_Which = which;
        behaviour->Reset();
        gameObject.AddComponentInternal(behaviour);
        // On an active object the first awake already carries the activation, and the second
        // follows in either case. Both together must still join only once, which the membership
        // test checks by expecting a single "+A".
        behaviour->AwakeAfterLoad(gameObject.IsActiveInHierarchy() ? kAwakeActivate : kAwakeDefault);
        behaviour->AwakeAfterLoad(kAwakeCreatedFromCode);
        return *behaviour;
    }

    // The behaviours called by one walk.
    std::vector<std::string> Walk(BaseBehaviourManager& manager)
    {
        // Drops what set-up logged, such as "+A", so the result holds this walk alone. Joins and
        // leaves caused during the walk stay in it.
        CallLog().clear();
        manager.Update();
        std::vector<std::string> called = CallLog();
        CallLog().clear();
        return called;
    }
};

using Names = std::vector<std::string>;

TEST_F(BehaviourTest, WalkRunsKeysAscendingThenInsertionOrder)
{
    GameObject& gameObject = MakeGameObject("go");
    TestBehaviour& a = Add(gameObject, "A", 0);
    Add(gameObject, "native", -1);
    Add(gameObject, "C", 0);
    Add(gameObject, "early", -2);
    Add(gameObject, "late", 100);
    // The keys are -2, -1, 0, 0 and 100. A and C share key 0, and A comes first because it was
    // added first.
    EXPECT_EQ(Walk(GetBehaviourManager()), (Names{"early", "native", "A", "C", "late"}));

    // Leaving and joining again goes to the end of the key's list.
    a.SetEnabled(false);
    a.SetEnabled(true);
    EXPECT_EQ(Walk(GetBehaviourManager()), (Names{"early", "native", "C", "A", "late"}));
}

// Changes made by one behaviour's call during a walk of three behaviours
// A, B, C (key 0) and a disabled D.
struct WalkChangeCase
{
    const char* name;
    // Label of the behaviour whose call makes the change.
    const char* actor;
    // A plain function pointer is enough because the lambdas in the table capture nothing; they
    // get the four behaviours as arguments.
    void (*change)(TestBehaviour& a, TestBehaviour& b, TestBehaviour& c, TestBehaviour& d);
    // Holds "+" and "-" entries as well as calls, so it also fixes the moment at which the change
    // took effect.
    Names firstWalk;
    Names secondWalk;
};

const WalkChangeCase kWalkChangeCases[] = {
    {"enabled during the walk runs from the next walk, after the others",
     "A",
     [](TestBehaviour&, TestBehaviour&, TestBehaviour&, TestBehaviour& d) { d.SetEnabled(true); },
     {"A", "+D", "B", "C"},
     {"A", "B", "C", "D"}},
    {"enabled into a key not yet reached waits for the next walk",
     "A",
     [](TestBehaviour&, TestBehaviour&, TestBehaviour&, TestBehaviour& d)
     {
         // The key is set while D is out of the list, so the join uses it. Key 7 lies after the
         // key 0 being walked, so a walk that simply went on through the live lists would reach D
         // too early.
         d.m_Key = 7;
         d.SetEnabled(true);
     },
     {"A", "+D", "B", "C"},
     {"A", "B", "C", "D"}},
    {"disabled by an earlier behaviour is skipped at once",
     "A",
     [](TestBehaviour&, TestBehaviour& b, TestBehaviour&, TestBehaviour&) { b.SetEnabled(false); },
     {"A", "-B", "C"},
     {"A", "C"}},
    {"disabling itself does not stop the walk",
     "B",
     [](TestBehaviour&, TestBehaviour& b, TestBehaviour&, TestBehaviour&) { b.SetEnabled(false); },
     {"A", "B", "-B", "C"},
     {"A", "C"}},
    {"disabling one that already ran leaves the rest",
     "B",
     [](TestBehaviour& a, TestBehaviour&, TestBehaviour&, TestBehaviour&) { a.SetEnabled(false); },
     {"A", "B", "-A", "C"},
     {"B", "C"}},
    {"the last one disabling the first",
     "C",
     [](TestBehaviour& a, TestBehaviour&, TestBehaviour&, TestBehaviour&) { a.SetEnabled(false); },
     {"A", "B", "C", "-A"},
     {"B", "C"}},
    {"removed and added again before its turn waits for the next walk",
     "A",
     [](TestBehaviour&, TestBehaviour&, TestBehaviour& c, TestBehaviour&)
     {
         // C has not been called yet when it leaves. Joining again counts as a new arrival, so the
         // first walk holds "-C" and "+C" but no call of C.
         c.SetEnabled(false);
         c.SetEnabled(true);
     },
     {"A", "-C", "+C", "B"},
     {"A", "B", "C"}},
    {"all others disabled at once",
     "A",
     [](TestBehaviour& a, TestBehaviour& b, TestBehaviour& c, TestBehaviour&)
     {
         // Empties the list from the back while A is still being called, and A itself goes last,
         // so the walk must end with no node left to move on to.
         c.SetEnabled(false);
         b.SetEnabled(false);
         a.SetEnabled(false);
     },
     {"A", "-C", "-B", "-A"},
     {}},
};

TEST_F(BehaviourTest, ChangesDuringAWalk)
{
    for (const WalkChangeCase& testCase : kWalkChangeCases)
    {
        SCOPED_TRACE(testCase.name);
        GameObject& gameObject = MakeGameObject("go");
        TestBehaviour& a = Add(gameObject, "A");
        TestBehaviour& b = Add(gameObject, "B");
        TestBehaviour& c = Add(gameObject, "C");
        TestBehaviour& d = Add(gameObject, "D");
        d.SetEnabled(false);
        // Any actor other than "A" or "B" falls through to C.
        TestBehaviour* actor = std::string(testCase.actor) == "A" ? &a : std::string(testCase.actor) == "B" ? &b : &c;
        // The behaviours are captured by reference and the function pointer by value. The action
        // is used up in the first walk below, so the second walk shows the settled list without
        // further changes.
        actor->m_OnCall = [&, change = testCase.change]() { change(a, b, c, d); };
        EXPECT_EQ(Walk(GetBehaviourManager()), testCase.firstWalk);
        EXPECT_EQ(Walk(GetBehaviourManager()), testCase.secondWalk);

        // Leave the manager empty for the next case.
        for (TestBehaviour* behaviour : {&a, &b, &c, &d})
            behaviour->SetEnabled(false);
        EXPECT_TRUE(GetBehaviourManager().IsEmpty());
    }
}

TEST_F(BehaviourTest, MembershipFollowsEnabledAndActivation)
{
    GameObject& gameObject = MakeGameObject("go");
    TestBehaviour& a = Add(gameObject, "A");
    EXPECT_TRUE(a.GetEnabled());
    EXPECT_TRUE(a.IsAddedToManager());
    EXPECT_EQ(CallLog(), (Names{"+A"}));

    // The current value changes nothing, not even membership.
    CallLog().clear();
    a.SetEnabled(true);
    EXPECT_TRUE(CallLog().empty());

    // Deactivation takes the behaviour out of the manager but leaves its enabled flag, which is
    // what lets a later activation bring it back.
    gameObject.SetActive(false);
    EXPECT_FALSE(a.IsAddedToManager());
    EXPECT_TRUE(a.GetEnabled());
    EXPECT_TRUE(Walk(GetBehaviourManager()).empty());

    // Disabling while inactive changes the flag only.
    a.SetEnabled(false);
    EXPECT_FALSE(a.GetEnabled());
    EXPECT_FALSE(a.IsAddedToManager());

    // Activation of a disabled behaviour does not add it; enabling then does.
    gameObject.SetActive(true);
    EXPECT_FALSE(a.IsAddedToManager());
    // The walk above was the last to clear the log, so this join is the first "+A" in the sequence
    // checked below; the earlier removal is no longer there.
    a.SetEnabled(true);
    EXPECT_TRUE(a.IsAddedToManager());
    gameObject.SetActive(false);
    gameObject.SetActive(true);
    // Additions and removals strictly alternate.
    EXPECT_EQ(CallLog(), (Names{"+A", "-A", "+A"}));
    EXPECT_EQ(Walk(GetBehaviourManager()), (Names{"A"}));
}

TEST_F(BehaviourTest, AddedToInactiveGameObjectJoinsOnActivation)
{
    GameObject& gameObject = MakeGameObject("go", false);
    // The object is inactive, so Add passes kAwakeDefault and neither awake call joins.
    TestBehaviour& a = Add(gameObject, "A");
    EXPECT_FALSE(a.IsAddedToManager());
    EXPECT_TRUE(CallLog().empty());
    gameObject.Activate();
    EXPECT_TRUE(a.IsAddedToManager());
    EXPECT_EQ(CallLog(), (Names{"+A"}));
}

// The enabled flag alone is not enough to join: without a game object, neither the awake nor
// switching the flag off and on reaches AddToManager.
TEST_F(BehaviourTest, WithoutGameObjectNothingJoins)
{
    TestBehaviour* behaviour = static_cast<TestBehaviour*>(Object::Produce(kTestBehaviourClassID));
    Own(behaviour);
    behaviour->m_Label = "lone";
    behaviour->AwakeAfterLoad(kAwakeCreatedFromCode);
    behaviour->SetEnabled(false);
    behaviour->SetEnabled(true);
    EXPECT_FALSE(behaviour->IsAddedToManager());
    EXPECT_TRUE(CallLog().empty());
}

TEST_F(BehaviourTest, EachManagerWalksItsOwnListOnly)
{
    GameObject& gameObject = MakeGameObject("go");
    Add(gameObject, "U");
    Add(gameObject, "F", 0, kFixedList);
    Add(gameObject, "L", 0, kLateList);
    // Added after L but walked before it, since key -1 precedes key 0.
    Add(gameObject, "cloth", -1, kLateList);
    EXPECT_EQ(Walk(GetBehaviourManager()), (Names{"U"}));
    EXPECT_EQ(Walk(GetFixedBehaviourManager()), (Names{"F"}));
    EXPECT_EQ(Walk(GetLateBehaviourManager()), (Names{"cloth", "L"}));
    // None of the test behaviours joins this manager, so it must stay empty while the other three
    // hold entries.
    EXPECT_TRUE(Walk(GetUpdateManager()).empty());
    EXPECT_TRUE(GetUpdateManager().IsEmpty());
}

TEST_F(BehaviourTest, NodeDestroyedWhileLinkedLeavesItsList)
{
    {
        // The node is in no behaviour and nobody removes it by hand, so only its destructor can
        // unlink it. Otherwise the manager would keep a pointer to a dead stack object.
        BehaviourListNode node(nullptr);
        GetBehaviourManager().AddBehaviour(node, 3);
        EXPECT_FALSE(GetBehaviourManager().IsEmpty());
    }
    EXPECT_TRUE(GetBehaviourManager().IsEmpty());
    EXPECT_TRUE(Walk(GetBehaviourManager()).empty());
}

TEST_F(BehaviourTest, EnabledFlagIsStoredAndReadWithoutJoining)
{
    GameObject& gameObject = MakeGameObject("go");
    TestBehaviour& source = Add(gameObject, "A");
    // The bytes are written with the flag off, so reading them into an enabled target makes flag
    // and membership differ.
    source.SetEnabled(false);
    dynamic_array<uint8_t> bytes;
    ASSERT_TRUE(WriteObjectToBuffer(static_cast<Object&>(source), bytes, 0x4000));

    GameObject& other = MakeGameObject("other");
    TestBehaviour& target = Add(other, "B");
    ASSERT_TRUE(target.IsAddedToManager());
    target.SetEnabled(false);
    target.SetEnabled(true);
    CallLog().clear();
    // The read sets the flag only; membership follows at awake.
    ASSERT_TRUE(ReadObjectFromBuffer(static_cast<Object&>(target), bytes, 0x4000));
    EXPECT_FALSE(target.GetEnabled());
    EXPECT_TRUE(target.IsAddedToManager());
    EXPECT_TRUE(CallLog().empty());
    // The awake brings membership in line with the flag. The entry is "-B", not "-A", so the read
    // left the target's label alone.
    target.AwakeAfterLoad(kAwakeLoadedFromFile);
    EXPECT_FALSE(target.IsAddedToManager());
    EXPECT_EQ(CallLog(), (Names{"-B"}));
}
} // namespace

// Stands outside the unnamed namespace so that other source files can call it. It has to run
// before Object::Produce is asked for the test class's ID.
void RegisterBehaviourTestClasses()
{
    TestBehaviour::RegisterThisClass();
}
