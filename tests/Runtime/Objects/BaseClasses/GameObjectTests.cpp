/*
 * Builds game objects out of recording components, drives them, and compares what the components
 * heard, and in which order, with expected log lines. The usual path is to make and attach, clear
 * the shared scene log, do one thing, then read the log and the object's state. The log collects
 * lines from every recording component in a test, so setup noise has to be cleared before the step
 * under test. Later cases push a game object through the transfer classes: type tree, write, read,
 * remap and a tolerant read of older data. The repair cases load component lists with bad entries
 * or back references and check what CheckConsistency removes, fixes or leaves alone.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Objects/BaseClasses/ObjectLoadQueue.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Core/Serialize/MemoryCacheReader.h"
#include "Core/Serialize/TransferKinds.h"
#include "Core/Serialize/TypeTree.h"
#include "tests/Runtime/Objects/BaseClasses/ObjectTestSupport.h"
#include "tests/Runtime/Objects/BaseClasses/SceneTestSupport.h"
#include "tests/Support/ShellTestSupport.h"

namespace
{
// Log lines and report messages are compared as whole vectors, so both content and order count. A
// list with several entries needs parentheses around it inside a macro, as in (Lines{"a", "b"}),
// because the preprocessor splits macro arguments at commas within braces.
typedef std::vector<std::string> Lines;

// Adds what the hierarchy and active-list cases need: nodes with working transforms, and ways to
// look into a GameObjectList.
class GameObjectTest : public SceneTest
{
protected:
    // A game object with a real transform (linked under the parent's, when
    // given) and one recording component labelled "<name>.C".
    GameObject& MakeNode(const char* name, bool active, GameObject* parent = nullptr)
    {
        // The node starts inactive whatever was asked for, so that its components and its parent
        // are in place before the one Activate call below.
        GameObject& gameObject = MakeGameObject(name, false);
        const std::string componentLabel = std::string(name) + ".C";
        // The transform is produced through the typed helper because a real one is needed for
        // SetParent. Producing ClassID::Transform by ID gives a RecordingComponent in these tests,
        // as Make below relies on. The object then needs its instance ID, owner registration and
        // Reset before it is attached.
        Transform* transform = static_cast<Transform*>(ProduceObjectHelper<Transform>(kMemBaseObject, kCreateObjectDefault));
        Object::AllocateInstanceID(transform);
        Own(transform);
        transform->Reset();
        gameObject.AddComponentInternal(transform);
        Attach(gameObject, kRecordingComponentClassID, componentLabel.c_str());
        if (parent != nullptr)
        {
            // Linking comes before activation, so Activate already sees the parent's state: an
            // active child made under an inactive root gets its switch set but is not active in
            // the hierarchy.
            EXPECT_TRUE(transform->SetParent(GetTransformOf(*parent), kDisableTransformMessage));
        }
        if (active)
            gameObject.Activate();
        // Drops the lines of this node and also those of nodes made earlier in the test, so a case
        // that checks the log must build its nodes first.
        SceneLog().clear();
        return gameObject;
    }

    static std::vector<GameObject*> ListContents(const GameObjectList& list)
    {
        // Copies the pointers in list order, which gives the intrusive walk an index and a back().
        std::vector<GameObject*> contents;
        for (GameObject& gameObject : list)
            contents.push_back(&gameObject);
        return contents;
    }

    static bool Contains(const GameObjectList& list, const GameObject& gameObject)
    {
        // Compares addresses, not names or tags, so two game objects that look alike are still
        // told apart.
        for (const GameObject& entry : list)
        {
            if (&entry == &gameObject)
                return true;
        }
        return false;
    }
};

// ---------------------------------------------------------------------------
// A new game object and its component list

TEST_F(GameObjectTest, NewGameObjectIsEmptyInactiveUntaggedAndUnlinked)
{
    // Produced directly instead of through MakeGameObject, so that no helper has set a name or
    // touched the switch before the defaults are read.
    GameObject* gameObject = static_cast<GameObject*>(Object::Produce(ClassID::GameObject));
    Own(gameObject);
    ASSERT_NE(gameObject, nullptr);
    EXPECT_EQ(gameObject->GetClassID(), ClassID::GameObject);
    EXPECT_EQ(gameObject->GetComponentCount(), 0);
    EXPECT_EQ(gameObject->GetLayer(), 0u);
    EXPECT_EQ(gameObject->GetTag(), 0);
    EXPECT_FALSE(gameObject->IsSelfActive());
    // 255 is neither of the two answers the cache can hold once the state is worked out; an
    // inactive child reads 0 there after it has been asked.
    EXPECT_EQ(gameObject->GetActiveInHierarchyCache(), 255);
    EXPECT_FALSE(gameObject->IsDestroying());
    EXPECT_FALSE(gameObject->IsActivating());
    EXPECT_EQ(gameObject->GetSupportedMessages(), 0u);
    EXPECT_STREQ(gameObject->GetName(), "");
    EXPECT_FALSE(gameObject->IsInActiveList());
}

TEST_F(GameObjectTest, ComponentsStayInAttachOrderAndPointBackAtTheGameObject)
{
    GameObject& gameObject = MakeGameObject("Holder");
    Component& first = Attach(gameObject, kRecordingComponentClassID, "first");
    Component& second = Attach(gameObject, ClassID::Rigidbody, "second");
    Component& third = Attach(gameObject, kDerivedRecordingComponentClassID, "third");

    ASSERT_EQ(gameObject.GetComponentCount(), 3);
    // The three classes differ on purpose of the index checks: a list sorted by class or grouped
    // by kind would fail them, one kept in attach order passes.
    const Component* expected[] = {&first, &second, &third};
    const int32_t expectedClasses[] = {kRecordingComponentClassID, ClassID::Rigidbody, kDerivedRecordingComponentClassID};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(&gameObject.GetComponentAtIndex(i), expected[i]) << i;
        // The class ID is stored in the entry next to the component, so it is checked apart from
        // the pointer.
        EXPECT_EQ(gameObject.GetComponentClassIDAtIndex(i), expectedClasses[i]) << i;
        EXPECT_EQ(gameObject.GetComponentAtIndex(i).GetGameObjectPtr(), &gameObject) << i;
        EXPECT_EQ(gameObject.GetComponentIndex(expected[i]), i) << i;
    }
    // This one is produced but not attached, so looking it up must give -1 and not some valid
    // index.
    Component* stranger = static_cast<Component*>(Object::Produce(kRecordingComponentClassID));
    Own(stranger);
    EXPECT_EQ(gameObject.GetComponentIndex(stranger), -1);
}

TEST_F(GameObjectTest, QueriesByClassIDFollowDerivation)
{
    GameObject& gameObject = MakeGameObject("Queried");
    Component& rect = Attach(gameObject, ClassID::RectTransform, "rect");
    Component& box = Attach(gameObject, ClassID::BoxCollider, "box");
    Component& sphere = Attach(gameObject, ClassID::SphereCollider, "sphere");
    Component& derived = Attach(gameObject, kDerivedRecordingComponentClassID, "derived");

    // For one class ID, exact is the component whose own class is that ID, derived is the first in
    // attach order whose class is the ID or derives from it, and count is how many such components
    // there are.
    struct Case
    {
        int32_t classID;
        Component* exact;
        Component* derived;
        int count;
    };
    // Collider shows all three columns: no component is exactly a Collider, so exact is null; the
    // box and the sphere both derive from it, so the count is 2 and the box, attached first, is
    // the derived answer. Component matches all four, so the rectangle transform comes back.
    // Rigidbody matches nothing and gives null, null and 0.
    const Case cases[] = {
        {ClassID::Collider, nullptr, &box, 2},
        {ClassID::SphereCollider, &sphere, &sphere, 1},
        {ClassID::Transform, nullptr, &rect, 1},
        {ClassID::RectTransform, &rect, &rect, 1},
        {kRecordingComponentClassID, nullptr, &derived, 1},
        {kDerivedRecordingComponentClassID, &derived, &derived, 1},
        {ClassID::Component, nullptr, &rect, 4},
        {ClassID::Rigidbody, nullptr, nullptr, 0},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(gameObject.QueryComponentExact(c.classID), c.exact) << c.classID;
        EXPECT_EQ(gameObject.QueryComponentDerived(c.classID), c.derived) << c.classID;
        EXPECT_EQ(gameObject.CountDerivedComponents(c.classID), c.count) << c.classID;
    }
    // A rectangle transform is the game object's transform.
    EXPECT_EQ(gameObject.GetTransform(), &rect);
    // The typed query follows derivation too: it asks for the base class and gets the derived
    // component.
    EXPECT_EQ(gameObject.QueryComponent<RecordingComponent>(), &derived);
    // Asking a component searches its game object's list, so the box can find a sibling.
    EXPECT_EQ(box.QueryComponent<DerivedRecordingComponent>(), &derived);
}

TEST_F(GameObjectTest, FindConflictingComponentNamesTheFirstConflictInComponentOrder)
{
    GameObject& gameObject = MakeGameObject("Conflicts");
    Attach(gameObject, ClassID::Transform);
    Component& circle = Attach(gameObject, ClassID::CircleCollider2D);
    Attach(gameObject, ClassID::Rigidbody2D);
    // Two 2D physics components are present; the circle collider is named because it was attached
    // before the 2D body.
    EXPECT_EQ(gameObject.FindConflictingComponent(ClassID::Rigidbody), &circle);
    // A second body of the same 2D kind is not a conflict here, nor is a class unrelated to
    // physics; both give null.
    EXPECT_EQ(gameObject.FindConflictingComponent(ClassID::Rigidbody2D), nullptr);
    EXPECT_EQ(gameObject.FindConflictingComponent(kRecordingComponentClassID), nullptr);
}

TEST_F(GameObjectTest, AddedComponentWakesWithModeEightWhenActiveAndZeroOtherwise)
{
    GameObject& active = MakeGameObject("Active", true);
    GameObject& inactive = MakeGameObject("Inactive", false);
    RecordingComponent& onActive = Attach(active, kRecordingComponentClassID, "onActive");
    RecordingComponent& onInactive = Attach(inactive, kRecordingComponentClassID, "onInactive");
    (void)onActive;
    (void)onInactive;
    // LogWith picks the lines with this ending and gives back their labels, so "onActive awake 8"
    // becomes "onActive". The number is the awake mode, and each of the two components must show
    // up under its own mode and not under the other.
    EXPECT_EQ(LogWith(" awake 8"), Lines{"onActive"});
    EXPECT_EQ(LogWith(" awake 0"), Lines{"onInactive"});
}

TEST_F(GameObjectTest, HideFlagsReachEveryComponent)
{
    GameObject& gameObject = MakeGameObject("Hidden");
    gameObject.SetHideFlags(Object::kHideInHierarchy);
    // The flags were set before this component existed, so attaching has to hand them over.
    Component& early = Attach(gameObject, kRecordingComponentClassID);
    EXPECT_EQ(early.GetHideFlags(), Object::kHideInHierarchy);

    Component& late = Attach(gameObject, ClassID::Rigidbody);
    // A change made later has to reach components that are already attached, whether or not they
    // took earlier flags on joining.
    gameObject.SetHideFlags(Object::kHideAndDontSave);
    EXPECT_EQ(gameObject.GetHideFlags(), Object::kHideAndDontSave);
    EXPECT_EQ(early.GetHideFlags(), Object::kHideAndDontSave);
    EXPECT_EQ(late.GetHideFlags(), Object::kHideAndDontSave);
}

TEST_F(GameObjectTest, AddComponentEntryAttachesWithoutWakingOrMessages)
{
    GameObject& gameObject = MakeGameObject("Quiet");
    Attach(gameObject, kRecordingComponentClassID, "listener");
    // Attaching the listener the normal way leaves lines of its own, which would hide the silence
    // checked below.
    SceneLog().clear();

    Component* component = static_cast<Component*>(Object::Produce(kRecordingComponentClassID));
    Own(component);
    // Only the list entry and the back reference are made. With the normal Attach the new
    // component would have logged an awake line.
    gameObject.AddComponentEntry(component);
    EXPECT_EQ(component->GetGameObjectPtr(), &gameObject);
    EXPECT_EQ(gameObject.GetComponentCount(), 2);
    EXPECT_TRUE(SceneLog().empty());
}

// Collects what an unused-asset sweep is handed.
class RecordingCollector : public GenerateIDFunctor
{
public:
    // Returning the ID unchanged keeps each reference as it is, so marking can be watched without
    // altering the objects.
    int32_t GenerateID(int32_t instanceID, TransferMetaFlags) override
    {
        marked.push_back(instanceID);
        return instanceID;
    }
    // Kept in call order and with repeats, so a reference handed over twice would show.
    std::vector<int32_t> marked;
};

TEST_F(GameObjectTest, MarkDependenciesLinksGameObjectAndComponentsBothWays)
{
    GameObject& gameObject = MakeGameObject("Marked");
    Component& first = Attach(gameObject, kRecordingComponentClassID, "first");
    Component& second = Attach(gameObject, kRecordingComponentClassID, "second");

    RecordingCollector fromGameObject;
    gameObject.MarkDependencies(fromGameObject);
    // The game object reports its components in list order and does not report itself.
    EXPECT_EQ(fromGameObject.marked, (std::vector<int32_t>{first.GetInstanceID(), second.GetInstanceID()}));

    RecordingCollector fromComponent;
    second.MarkDependencies(fromComponent);
    // A component leads back to its game object alone, not to its siblings; those are reached
    // through the game object.
    EXPECT_EQ(fromComponent.marked, std::vector<int32_t>{gameObject.GetInstanceID()});

    Component* loose = static_cast<Component*>(Object::Produce(kRecordingComponentClassID));
    Own(loose);
    RecordingCollector fromLoose;
    loose->MarkDependencies(fromLoose);
    // Without a game object the functor is still called once, with ID 0 for the empty reference,
    // so a collector must cope with 0.
    EXPECT_EQ(fromLoose.marked, std::vector<int32_t>{0});
}

TEST_F(GameObjectTest, RemoveComponentAtIndexDetachesAndTellsTheOthers)
{
    GameObject& gameObject = MakeGameObject("Remover");
    Attach(gameObject, kRecordingComponentClassID, "stays");
    RecordingComponent& leaving = Attach(gameObject, kRecordingComponentClassID, "leaving");
    // Writing the field tells nobody. The game object's mask changes only when
    // UpdateSupportedMessages gathers the components' masks again.
    leaving.m_SupportedMessages = kSupportsTransformChanged;
    gameObject.UpdateSupportedMessages();
    ASSERT_EQ(gameObject.GetSupportedMessages(), uint32_t(kSupportsTransformChanged));
    SceneLog().clear();

    // Removing index 1 takes away the one component that contributed to the mask. The other is
    // told of the removal first and of the new mask 0 second, so by the time the mask line is
    // logged the list is already down to one.
    gameObject.RemoveComponentAtIndex(1);
    EXPECT_EQ(leaving.GetGameObjectPtr(), nullptr);
    EXPECT_EQ(gameObject.GetComponentCount(), 1);
    EXPECT_EQ(gameObject.GetSupportedMessages(), 0u);
    // The removed one no longer hears anything.
    EXPECT_EQ(SceneLog(), (Lines{"stays OnDidRemoveComponent RecordingComponent 2", "stays mask 0"}));
}

// ---------------------------------------------------------------------------
// Layer, tag and name

TEST_F(GameObjectTest, LayerOutOfRangeIsRefusedAndChangesNothing)
{
    GameObject& gameObject = MakeGameObject("Layered");
    Attach(gameObject, kRecordingComponentClassID, "c");
    gameObject.SetLayer(5);
    EXPECT_EQ(gameObject.GetLayer(), 5u);
    // The mask is one bit at the layer's position: layer 5 gives 1 << 5 = 32.
    EXPECT_EQ(gameObject.GetLayerMask(), 32u);
    EXPECT_EQ(LogWith(" OnLayersChanged -"), Lines{"c"});
    // Without this the accepted change to layer 5 would leave a line, and the refused ones could
    // not be seen to be silent.
    SceneLog().clear();

    ReportCapture capture;
    // 32 is the first value past the range, 33 the next, and 0xFFFFFFFF is what -1 becomes as an
    // unsigned layer.
    for (uint32_t layer : {32u, 33u, 0xFFFFFFFFu})
        gameObject.SetLayer(layer);
    EXPECT_EQ(gameObject.GetLayer(), 5u);
    EXPECT_TRUE(SceneLog().empty());
    const std::vector<ReportCapture::Report> reports = capture.Take();
    // Each refused call reports once. The assertion has to be fatal because the next lines index
    // the vector.
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports[0].message, "A game object can only be in one layer. The layer needs to be in the range [0...31]");
    EXPECT_EQ(reports[0].mode, kErrorMode);
    // The report carries instance ID 0, so it is not tied to the game object it was raised for.
    EXPECT_EQ(reports[0].instanceID, 0);
}

TEST_F(GameObjectTest, SettingATagMovesAnActiveGameObjectToTheTaggedList)
{
    GameObject& first = MakeGameObject("First");
    GameObject& second = MakeGameObject("Second");
    Attach(second, kRecordingComponentClassID, "c");
    SceneLog().clear();
    // These are references to the live lists, not copies, so the checks after each SetTag see the
    // new membership.
    const GameObjectList& tagged = GameObject::GetActiveTaggedGameObjects();
    const GameObjectList& untagged = GameObject::GetActiveUntaggedGameObjects();
    EXPECT_TRUE(Contains(untagged, second));
    EXPECT_FALSE(Contains(tagged, second));

    // The lists are shared between game objects, so the growth is compared and not an absolute
    // size.
    const size_t taggedBefore = tagged.size();
    // First is tagged before Second, which is what the order of the last two entries below rests
    // on.
    first.SetTag(5);
    second.SetTag(5);
    EXPECT_EQ(second.GetTag(), 5);
    EXPECT_FALSE(Contains(untagged, second));
    // Joined at the end, in joining order.
    const std::vector<GameObject*> contents = ListContents(tagged);
    ASSERT_EQ(contents.size(), taggedBefore + 2);
    EXPECT_EQ(contents[contents.size() - 2], &first);
    EXPECT_EQ(contents.back(), &second);
    // A tag change is announced through the same message as a layer change. First has no
    // component, so a single line is expected.
    EXPECT_EQ(LogWith(" OnLayersChanged -"), Lines{"c"});

    // Tag 0 means untagged, so this moves the game object back to the other list and does not
    // merely take it off the tagged one.
    second.SetTag(0);
    EXPECT_TRUE(Contains(untagged, second));
    EXPECT_FALSE(Contains(tagged, second));
}

TEST_F(GameObjectTest, InactiveGameObjectIsInNoActiveList)
{
    GameObject& gameObject = MakeGameObject("Sleeper", false);
    // While inactive the tag is just stored; the list is chosen on activation, which is why the
    // game object then turns up among the tagged ones.
    gameObject.SetTag(3);
    EXPECT_FALSE(gameObject.IsInActiveList());
    gameObject.Activate();
    EXPECT_TRUE(Contains(GameObject::GetActiveTaggedGameObjects(), gameObject));
    gameObject.Deactivate(kNormalDeactivate);
    EXPECT_FALSE(gameObject.IsInActiveList());
}

TEST_F(GameObjectTest, NameIsCopiedAndEmptyByDefault)
{
    GameObject& gameObject = MakeGameObject("");
    EXPECT_STREQ(gameObject.GetName(), "");
    std::string name = "Player";
    gameObject.SetName(name.c_str());
    // Overwrites the caller's string after the call. Had SetName kept the pointer, the name would
    // no longer read "Player".
    name = "changed";
    EXPECT_STREQ(gameObject.GetName(), "Player");
    // A null name is taken as an empty one.
    gameObject.SetName(nullptr);
    EXPECT_STREQ(gameObject.GetName(), "");
}

// ---------------------------------------------------------------------------
// Activation

TEST_F(GameObjectTest, ActivationWakesComponentsGroupByGroupAfterwards)
{
    GameObject& gameObject = MakeGameObject("Waker", false);
    // Attached in the order script, plain, collider, body, which is the reverse of the order in
    // which they must wake, so attach order cannot pass for the right answer.
    Attach(gameObject, ClassID::TrellisBehaviour, "script");
    Attach(gameObject, kRecordingComponentClassID, "plain");
    Attach(gameObject, ClassID::BoxCollider2D, "collider2D");
    Attach(gameObject, ClassID::Rigidbody, "body");
    SceneLog().clear();

    gameObject.SetActive(true);
    EXPECT_TRUE(gameObject.IsSelfActive());
    EXPECT_TRUE(gameObject.IsActiveInHierarchy());
    EXPECT_TRUE(gameObject.IsInActiveList());
    // Awake lines come group by group: the rigid body, then the 2D collider, the plain component,
    // and the script behaviour last.
    EXPECT_EQ(LogWith(" awake 8"), (Lines{"body", "collider2D", "plain", "script"}));

    // Already active: nothing happens.
    SceneLog().clear();
    gameObject.Activate();
    EXPECT_TRUE(SceneLog().empty());
}

TEST_F(GameObjectTest, ScriptBehavioursWakeByExecutionOrderThenDescendingInstanceID)
{
    GameObject& gameObject = MakeGameObject("Scripts", false);
    RecordingComponent& early = Attach(gameObject, ClassID::TrellisBehaviour, "early");
    RecordingComponent& a = Attach(gameObject, ClassID::TrellisBehaviour, "a");
    RecordingComponent& b = Attach(gameObject, ClassID::TrellisBehaviour, "b");
    // States the premise of the expected order: a was attached before b and has the larger
    // instance ID, so on equal execution order a comes first.
    ASSERT_LT(b.GetInstanceID(), a.GetInstanceID());
    (void)early;
    SceneLog().clear();

    // Gives "early" the order -5 and the others 0; lower numbers wake first. The cast holds
    // because each behaviour in this test is a RecordingComponent.
    g_ScriptExecutionOrder.Fill([](Object& behaviour)
                                                     { return static_cast<RecordingComponent&>(behaviour).m_Label == "early" ? -5 : 0; });
    gameObject.Activate();
    // The table is global, so it is emptied before the check; otherwise the callback would still
    // order behaviours in later tests.
    g_ScriptExecutionOrder.Fill(nullptr);
    EXPECT_EQ(LogWith(" awake 8"), (Lines{"early", "a", "b"}));
}

TEST_F(GameObjectTest, DeactivationTellsComponentsAtOnceInOrderWithTheMode)
{
    GameObject& gameObject = MakeGameObject("Leaver");
    Attach(gameObject, kRecordingComponentClassID, "one");
    Attach(gameObject, ClassID::Rigidbody, "two");
    SceneLog().clear();

    // Unlike waking, deactivation follows attach order with no grouping, and the mode is passed on
    // to each component: it shows as the 2 in the lines below.
    gameObject.Deactivate(kWillDestroyGameObjectDeactivate);
    EXPECT_FALSE(gameObject.IsSelfActive());
    EXPECT_FALSE(gameObject.IsActiveInHierarchy());
    EXPECT_FALSE(gameObject.IsInActiveList());
    EXPECT_EQ(SceneLog(), (Lines{"one deactivate 2", "two deactivate 2"}));

    // Already inactive: only the switch.
    SceneLog().clear();
    gameObject.SetActive(false);
    EXPECT_TRUE(SceneLog().empty());
}

TEST_F(GameObjectTest, PersistentGameObjectIsNeverActiveInHierarchy)
{
    GameObject& gameObject = MakeGameObject("Prefab", false);
    // The bit is set before activation, so Activate finds a persistent object: the switch goes on,
    // but no list is joined and no component wakes.
    gameObject.SetIsPersistent(true);
    Attach(gameObject, kRecordingComponentClassID, "c");
    SceneLog().clear();
    gameObject.Activate();
    EXPECT_TRUE(gameObject.IsSelfActive());
    EXPECT_FALSE(gameObject.IsActiveInHierarchy());
    EXPECT_FALSE(gameObject.IsInActiveList());
    EXPECT_TRUE(SceneLog().empty());
    gameObject.SetIsPersistent(false);
}

TEST_F(GameObjectTest, ActivatingAParentWakesTheWholeHierarchyInClassOrder)
{
    GameObject& root = MakeNode("root", false);
    GameObject& child = MakeNode("child", true, &root);
    Attach(child, ClassID::Rigidbody, "child.body");
    SceneLog().clear();
    // The child's own switch is on; the inactive root alone keeps it asleep.
    EXPECT_FALSE(child.IsActiveInHierarchy());

    // Both game objects wake as one batch sorted by group, so the child's rigid body comes before
    // any plain component, whichever game object holds it.
    root.Activate();
    EXPECT_TRUE(child.IsActiveInHierarchy());
    EXPECT_TRUE(child.IsInActiveList());
    // Rigid bodies first, then the other components, children before parents.
    EXPECT_EQ(LogWith(" awake 8"), (Lines{"child.body", "child.C", "root.C"}));
}

TEST_F(GameObjectTest, DeactivationReachesTheDeepestGameObjectsFirst)
{
    GameObject& root = MakeNode("root", true);
    GameObject& child = MakeNode("child", true, &root);
    // Only its log label "grandchild.C" is needed, so the returned reference is dropped.
    MakeNode("grandchild", true, &child);
    SceneLog().clear();

    root.SetActive(false);
    EXPECT_EQ(LogWith(" deactivate 0"), (Lines{"grandchild.C", "child.C", "root.C"}));
    EXPECT_FALSE(child.IsActiveInHierarchy());
    // The child's own switch is left on. That is how it comes back by itself when the root is
    // activated again.
    EXPECT_TRUE(child.IsSelfActive());
    EXPECT_FALSE(child.IsInActiveList());
}

TEST_F(GameObjectTest, DeactivatingAParentSkipsAChildThatWasAlreadyInactive)
{
    GameObject& root = MakeNode("root", true);
    GameObject& child = MakeNode("child", false, &root);
    // This call matters beyond its answer: the next line reads the cache, which must hold 0 for
    // inactive and no longer the initial 255.
    EXPECT_FALSE(child.IsActiveInHierarchy());
    EXPECT_EQ(child.GetActiveInHierarchyCache(), 0);
    SceneLog().clear();

    // The child was not active in the hierarchy before, so nothing changes for it and it must not
    // hear a second deactivation.
    root.SetActive(false);
    EXPECT_EQ(LogWith(" deactivate 0"), (Lines{"root.C"}));
}

// A moved block follows its new parent's state, each game object told once.
TEST_F(GameObjectTest, AMovedBlockFollowsItsNewParentOnce)
{
    GameObject& holder = MakeNode("holder", false);
    GameObject& block = MakeNode("block", true);
    GameObject& child = MakeNode("child", true, &block);
    MakeNode("grandchild", true, &child);
    SceneLog().clear();

    // The whole block goes from active to inactive because its new parent is inactive. Each of the
    // three hears this once, deepest first, with mode 0 as for a plain SetActive(false).
    ASSERT_TRUE(GetTransformOf(block)->SetParent(GetTransformOf(holder)));
    EXPECT_EQ(LogWith(" deactivate 0"), (Lines{"grandchild.C", "child.C", "block.C"}));
    EXPECT_FALSE(child.IsActiveInHierarchy());
    SceneLog().clear();

    // The switches inside the block stayed on during the move, so activating the holder is enough
    // to wake all four, children before parents.
    holder.Activate();
    EXPECT_EQ(LogWith(" awake 8"), (Lines{"grandchild.C", "child.C", "block.C", "holder.C"}));
    SceneLog().clear();
    // Without a parent the block depends on its own switch, which is on. It was active under the
    // holder and stays active, so there is neither a wake nor a deactivation.
    ASSERT_TRUE(GetTransformOf(block)->SetParent(nullptr));
    EXPECT_TRUE(LogWith(" awake 8").empty());
    EXPECT_TRUE(LogWith(" deactivate 0").empty());
    EXPECT_TRUE(child.IsActiveInHierarchy());
}

TEST_F(GameObjectTest, ActivatingUnderAnInactiveParentOnlySetsTheSwitch)
{
    GameObject& root = MakeNode("root", false);
    GameObject& child = MakeNode("child", false, &root);
    SceneLog().clear();

    // With the root inactive this sets the switch and nothing else: no list, no awake line.
    child.SetActive(true);
    EXPECT_TRUE(child.IsSelfActive());
    EXPECT_FALSE(child.IsActiveInHierarchy());
    EXPECT_FALSE(child.IsInActiveList());
    EXPECT_TRUE(SceneLog().empty());
    EXPECT_FALSE(child.IsSelfAndAncestorsActive());
    // Now the switches are on all the way up, so the same question about the child gets the other
    // answer.
    root.SetActive(true);
    EXPECT_TRUE(child.IsSelfAndAncestorsActive());
}

TEST_F(GameObjectTest, SelfAndAncestorsIgnoresThePersistentBit)
{
    GameObject& root = MakeNode("root", true);
    GameObject& child = MakeNode("child", true, &root);
    // A persistent game object does not count as active in the hierarchy, yet this query looks
    // only at the switches of the child and its ancestors, and those are all on.
    root.SetIsPersistent(true);
    EXPECT_TRUE(child.IsSelfAndAncestorsActive());
    root.SetIsPersistent(false);
}

TEST_F(GameObjectTest, ActivatingAGameObjectFromItsOwnDeactivationIsRefused)
{
    GameObject& gameObject = MakeGameObject("Reentrant");
    RecordingComponent& component = Attach(gameObject, kRecordingComponentClassID, "c");
    // Runs while the game object is still going through its deactivation and asks that same object
    // to wake again, which must be refused halfway through.
    component.m_OnDeactivate = [](RecordingComponent& self) { self.GetGameObject().ActivateAwakeRecursively(); };
    SceneLog().clear();

    ReportCapture capture;
    gameObject.SetActive(false);
    const std::vector<ReportCapture::Report> reports = capture.Take();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].message, "GameObject is already being activated or deactivated.");
    // The refusal is reported against the game object itself.
    EXPECT_EQ(reports[0].instanceID, gameObject.GetInstanceID());
    EXPECT_FALSE(gameObject.IsActiveInHierarchy());
    // The guard is released once the outer call has finished, so the refusal does not block later
    // activations.
    EXPECT_FALSE(gameObject.IsActivating());
    // A single line shows that the nested request neither woke the component nor told it a second
    // time.
    EXPECT_EQ(SceneLog(), Lines{"c deactivate 0"});
}

// ---------------------------------------------------------------------------
// Supported messages and destruction

TEST_F(GameObjectTest, SupportedMessagesAreTheOrOfTheComponentsAndTellEveryoneOnChange)
{
    GameObject& gameObject = MakeGameObject("Masks");
    RecordingComponent& a = Attach(gameObject, kRecordingComponentClassID, "a");
    RecordingComponent& b = Attach(gameObject, kRecordingComponentClassID, "b");
    SceneLog().clear();

    a.m_SupportedMessages = 1;
    b.m_SupportedMessages = 8;
    // The masks are combined with a bitwise or: 1 | 8 = 9. Both components are then told the full
    // 9, not just their own part.
    gameObject.UpdateSupportedMessages();
    EXPECT_EQ(gameObject.GetSupportedMessages(), 9u);
    EXPECT_EQ(SceneLog(), (Lines{"a mask 9", "b mask 9"}));

    // Unchanged: nobody is told.
    SceneLog().clear();
    gameObject.UpdateSupportedMessages();
    EXPECT_TRUE(SceneLog().empty());
}

TEST_F(GameObjectTest, GameObjectBeingDestroyedTellsItsComponentsAndKeepsAnEmptyMask)
{
    GameObject& gameObject = MakeGameObject("Doomed");
    RecordingComponent& a = Attach(gameObject, kRecordingComponentClassID, "a");
    Attach(gameObject, ClassID::Rigidbody, "b");
    a.m_SupportedMessages = 8;
    gameObject.UpdateSupportedMessages();
    SceneLog().clear();

    // From here on the game object counts as being destroyed, and each component is told in attach
    // order.
    gameObject.WillDestroyGameObject();
    EXPECT_TRUE(gameObject.IsDestroying());
    EXPECT_EQ(SceneLog(), (Lines{"a destroy", "b destroy"}));

    SceneLog().clear();
    // The component still asks for mask 8, but the game object under destruction keeps 0 and sends
    // no mask line.
    gameObject.UpdateSupportedMessages();
    EXPECT_EQ(gameObject.GetSupportedMessages(), 0u);
    EXPECT_TRUE(SceneLog().empty());
}

TEST_F(GameObjectTest, AwakeAfterLoadComputesMaskAndListMembership)
{
    GameObject* gameObject = static_cast<GameObject*>(Object::Produce(ClassID::GameObject));
    Own(gameObject);
    RecordingComponent* component = static_cast<RecordingComponent*>(Object::Produce(kRecordingComponentClassID));
    Own(component);
    component->m_SupportedMessages = 8;
    // The entry is added without a mask update, so the mask 8 still has to be picked up by
    // AwakeAfterLoad.
    gameObject->AddComponentEntry(component);

    // As if loaded with the switch on.
    dynamic_array<uint8_t> bytes;
    ASSERT_TRUE(WriteObjectToBuffer(static_cast<Object&>(*gameObject), bytes, 0));
    // The switch is the last field in the serialized layout and takes one byte, so the last byte
    // is m_IsActive. A field added after it would make this line change something else.
    bytes[bytes.size() - 1] = 1;
    // Reading restores the switch but has no further effect: the active list is joined in
    // AwakeAfterLoad.
    ASSERT_TRUE(ReadObjectFromBuffer(static_cast<Object&>(*gameObject), bytes, 0));
    EXPECT_TRUE(gameObject->IsSelfActive());
    EXPECT_FALSE(gameObject->IsInActiveList());

    gameObject->AwakeAfterLoad(kAwakeLoadedFromFile);
    EXPECT_EQ(gameObject->GetSupportedMessages(), 8u);
    EXPECT_TRUE(gameObject->IsInActiveList());
}

TEST_F(GameObjectTest, CopyPropertiesForCloneCopiesTheSettingsAndResetsTheCache)
{
    GameObject& source = MakeGameObject("Original", true);
    source.SetLayer(7);
    source.SetTag(4);
    GameObject& clone = MakeGameObject("", false);
    // Also fills the clone's cache with an answer. Without that, the 255 checked at the end could
    // simply be the value it started with.
    ASSERT_FALSE(clone.IsActiveInHierarchy());
    GameObject::CopyPropertiesForClone(source, clone);
    EXPECT_EQ(clone.GetLayer(), 7u);
    EXPECT_EQ(clone.GetTag(), 4);
    // The switch is copied as a plain setting; the source's activation is not replayed on the
    // clone.
    EXPECT_TRUE(clone.IsSelfActive());
    EXPECT_STREQ(clone.GetName(), "Original");
    EXPECT_EQ(clone.GetActiveInHierarchyCache(), 255);
}

// ---------------------------------------------------------------------------
// Serialized form

struct ExpectedNode
{
    const char* type;
    const char* name;
    // 0 is the root and a child is one deeper than its parent. Rows are listed parent first, so
    // order and depth together fix the shape of the tree.
    int depth;
    uint32_t metaFlags;
};

// Owns its strings, because the tree they are read from is local to GenerateNodes and is gone when
// the rows are compared.
struct GeneratedNode
{
    std::string type;
    std::string name;
    int depth;
    uint32_t metaFlags;
};

// Alignment bits left out: where padding goes is the string's business.
std::vector<GeneratedNode> GenerateNodes(Object& object, uint32_t flags)
{
    TypeTree tree;
    GenerateTypeTreeTransfer transfer(tree, flags, &object, int32_t(sizeof(GameObject)));
    // Runs the object's own transfer code against a generator, so the rows describe the same
    // fields that writing and reading go through.
    object.VirtualRedirectTransfer(transfer);
    std::vector<GeneratedNode> nodes;
    for (size_t i = 0; i < tree.GetNodeCount(); ++i)
    {
        const TypeTreeIterator it(&tree, i);
        nodes.push_back({it.Type(), it.Name(), it.GetNode().m_Depth,
                         it.GetNode().m_MetaFlag & ~uint32_t(kAnyChildUsesAlignBytesMetaFlag | kAlignBytesMetaFlag)});
    }
    return nodes;
}

// A wrong row count ends this helper before the loop indexes past either list, but the calling
// test goes on to its next check. The index sent to each expectation names the failing row.
void ExpectNodes(const std::vector<GeneratedNode>& actual, const std::vector<ExpectedNode>& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ(actual[i].type, expected[i].type) << i;
        EXPECT_EQ(actual[i].name, expected[i].name) << i;
        EXPECT_EQ(actual[i].depth, expected[i].depth) << i;
        EXPECT_EQ(actual[i].metaFlags, expected[i].metaFlags) << i;
    }
}

// The rows fix the stored layout, so adding, moving or renaming a field has to show up here. The
// game object has no components, yet the pair and its reference are listed, since the array
// describes one element and not its contents. Leaving out the owner references drops the
// m_Component row with its seven descendants, 16 rows becoming 8, and the rest stays unchanged.
TEST_F(GameObjectTest, TypeTreeListsComponentsLayerNameTagAndSwitch)
{
    GameObject& gameObject = MakeGameObject("Tree");
    TypeTree tree;
    GenerateTypeTreeTransfer transfer(tree, 0, &gameObject, int32_t(sizeof(GameObject)));
    gameObject.VirtualRedirectTransfer(transfer);
    // The version sits on the root node. The read of old data further down depends on it: versions
    // below 4 are treated differently.
    EXPECT_EQ(tree.Root().GetNode().m_Version, 4);

    // clang-format off
    ExpectNodes(GenerateNodes(gameObject, 0), {
        {"GameObject",       "Base",        0, 0},
        {"vector",           "m_Component", 1, 65601},
        {"Array",            "Array",       2, 65601},
        {"int",              "size",        3, 65601},
        {"pair",             "data",        3, 65601},
        {"int",              "first",       4, 65601},
        {"PPtr<Component>",  "second",      4, 65601},
        {"int",              "m_FileID",    5, 65601},
        {"SInt64",           "m_PathID",    5, 65601},
        {"unsigned int",     "m_Layer",     1, 0},
        {"string",           "m_Name",      1, 0},
        {"Array",            "Array",       2, 0},
        {"int",              "size",        3, 0},
        {"char",             "data",        3, 0},
        {"UInt16",           "m_Tag",       1, 0},
        {"bool",             "m_IsActive",  1, 0},
    });
    // Cloning and copying serialized state leave the owner references out.
    ExpectNodes(GenerateNodes(gameObject, kLeaveOutOwnerReferences), {
        {"GameObject",       "Base",        0, 0},
        {"unsigned int",     "m_Layer",     1, 0},
        {"string",           "m_Name",      1, 0},
        {"Array",            "Array",       2, 0},
        {"int",              "size",        3, 0},
        {"char",             "data",        3, 0},
        {"UInt16",           "m_Tag",       1, 0},
        {"bool",             "m_IsActive",  1, 0},
    });
    // clang-format on
}

TEST_F(GameObjectTest, WrittenAndReadBackTheGameObjectKeepsItsComponentsAndSettings)
{
    GameObject& source = MakeGameObject("Saved");
    Component& transform = Attach(source, ClassID::Transform);
    Component& body = Attach(source, ClassID::Rigidbody);
    source.SetLayer(9);
    source.SetTag(2);
    dynamic_array<uint8_t> bytes;
    ASSERT_TRUE(WriteObjectToBuffer(static_cast<Object&>(source), bytes, 0));

    // Starts with another name, layer, tag and switch than the source, so each value checked below
    // must have come from the bytes.
    GameObject& copy = MakeGameObject("", false);
    ASSERT_TRUE(ReadObjectFromBuffer(static_cast<Object&>(copy), bytes, 0));
    ASSERT_EQ(copy.GetComponentCount(), 2);
    // The stored references resolve to the live components of the source, so for a while both game
    // objects list the same two objects.
    EXPECT_EQ(&copy.GetComponentAtIndex(0), &transform);
    EXPECT_EQ(copy.GetComponentClassIDAtIndex(1), ClassID::Rigidbody);
    EXPECT_EQ(&copy.GetComponentAtIndex(1), &body);
    EXPECT_EQ(copy.GetLayer(), 9u);
    EXPECT_EQ(copy.GetTag(), 2);
    EXPECT_STREQ(copy.GetName(), "Saved");
    EXPECT_TRUE(copy.IsSelfActive());
    // Entries only; the repair after loading deals with the back references.
    copy.RemoveComponentAtIndex(1);
    // Going from the last index down keeps the remaining index valid.
    copy.RemoveComponentAtIndex(0);
    // Removal clears the component's back reference, although that reference was still the one set
    // by the source.
    EXPECT_EQ(transform.GetGameObjectPtr(), nullptr);
}

// Maps one instance ID to another and records what it was asked.
class ReplaceID : public GenerateIDFunctor
{
public:
    ReplaceID(int32_t from, int32_t to) : m_From(from), m_To(to) {}
    int32_t GenerateID(int32_t instanceID, TransferMetaFlags metaFlags) override
    {
        // Recorded before the mapping, so the list shows the IDs as they were stored in the
        // object.
        asked.emplace_back(instanceID, uint32_t(metaFlags));
        // Any ID other than m_From is passed through, which leaves unrelated references as they
        // were.
        return instanceID == m_From ? m_To : instanceID;
    }
    std::vector<std::pair<int32_t, uint32_t>> asked;

private:
    int32_t m_From;
    int32_t m_To;
};

TEST_F(GameObjectTest, RemappingReplacesComponentsAndGameObjectReferences)
{
    GameObject& gameObject = MakeGameObject("Remapped");
    Component& kept = Attach(gameObject, ClassID::Transform);
    Component& replaced = Attach(gameObject, kRecordingComponentClassID);
    Component* replacement = static_cast<Component*>(Object::Produce(kRecordingComponentClassID));
    Own(replacement);

    // Maps the second component to the loose one; the transform in front is asked about as well
    // but comes back unchanged.
    ReplaceID functor(replaced.GetInstanceID(), replacement->GetInstanceID());
    RemapPPtrTransfer remap(kNoTransferInstructionFlags, true);
    remap.SetGenerateIDFunctor(&functor);
    static_cast<Object&>(gameObject).VirtualRedirectTransfer(remap);
    // Component references are strong.
    const std::vector<std::pair<int32_t, uint32_t>> asked = {{kept.GetInstanceID(), 65601u}, {replaced.GetInstanceID(), 65601u}};
    // Both entries are asked for in list order, with the same flag value 65601 that the type tree
    // shows on the component references.
    EXPECT_EQ(functor.asked, asked);
    ASSERT_EQ(gameObject.GetComponentCount(), 2);
    EXPECT_EQ(&gameObject.GetComponentAtIndex(0), &kept);
    EXPECT_EQ(&gameObject.GetComponentAtIndex(1), replacement);
    // Put the list back for the clean-up.
    ReplaceID back(replacement->GetInstanceID(), replaced.GetInstanceID());
    RemapPPtrTransfer restore(kNoTransferInstructionFlags, true);
    restore.SetGenerateIDFunctor(&back);
    static_cast<Object&>(gameObject).VirtualRedirectTransfer(restore);
    EXPECT_EQ(&gameObject.GetComponentAtIndex(1), &replaced);

    GameObject& other = MakeGameObject("Other");
    ReplaceID owner(gameObject.GetInstanceID(), other.GetInstanceID());
    RemapPPtrTransfer ownerRemap(kNoTransferInstructionFlags, true);
    ownerRemap.SetGenerateIDFunctor(&owner);
    // The list entry pointed to this component for a while, but that gave it no back reference, so
    // there is no owner here to remap and it stays null.
    static_cast<Object*>(replacement)->VirtualRedirectTransfer(ownerRemap);
    EXPECT_EQ(replacement->GetGameObjectPtr(), nullptr);
    // This component does refer to the game object, so its owner reference moves to the other one.
    // Neither game object's component list is touched by this.
    static_cast<Object&>(replaced).VirtualRedirectTransfer(ownerRemap);
    EXPECT_EQ(replaced.GetGameObjectPtr(), &other);
    ReplaceID ownerBack(other.GetInstanceID(), gameObject.GetInstanceID());
    RemapPPtrTransfer ownerRestore(kNoTransferInstructionFlags, true);
    ownerRestore.SetGenerateIDFunctor(&ownerBack);
    // Turns the owner reference back, so that list entry and back reference agree again when the
    // test ends.
    static_cast<Object&>(replaced).VirtualRedirectTransfer(ownerRestore);
    EXPECT_EQ(replaced.GetGameObjectPtr(), &gameObject);
}

// Layers are bit positions and indices of 32-entry tables: a stored layer
// past them is reported and read as the default layer.
TEST_F(GameObjectTest, AStoredLayerPastTheLayersIsReadAsTheDefaultLayer)
{
    GameObject& source = MakeGameObject("Saved");
    source.SetLayer(9);
    dynamic_array<uint8_t> nine, ten;
    ASSERT_TRUE(WriteObjectToBuffer(static_cast<Object&>(source), nine, 0));
    source.SetLayer(10);
    ASSERT_TRUE(WriteObjectToBuffer(static_cast<Object&>(source), ten, 0));
    ASSERT_EQ(nine.size(), ten.size());
    // Finds the offset of the stored layer without knowing the layout: the two buffers differ in
    // nothing but layer 9 against 10. Those values differ in their lowest byte, so on
    // little-endian data the first difference is the start of the four-byte field.
    size_t at = 0;
    while (at < nine.size() && nine[at] == ten[at])
        ++at;
    // Keeps the memcpy below inside the buffer, and also fails if no difference was found, since
    // at would then equal the size.
    ASSERT_LE(at + 4, nine.size());
    // The last valid layer, the first invalid one, and a value with all bits set.
    for (const uint32_t layer : {31u, 32u, 0xFFFFFFFFu})
    {
        SCOPED_TRACE(layer);
        // Each pass patches a fresh copy, so an earlier layer cannot linger.
        dynamic_array<uint8_t> bytes = nine;
        memcpy(bytes.data() + at, &layer, 4);
        GameObject& copy = MakeGameObject("", false);
        ReportRecorder recorder;
        // A bad layer is not a read error: the read succeeds and goes on with the remaining
        // fields.
        ASSERT_TRUE(ReadObjectFromBuffer(static_cast<Object&>(copy), bytes, 0));
        if (layer < 32)
        {
            EXPECT_EQ(copy.GetLayer(), layer);
            EXPECT_TRUE(recorder.GetMessages().empty());
            continue;
        }
        EXPECT_EQ(copy.GetLayer(), 0u);
        // Layer 0 gives the mask 1 << 0 = 1, so the replaced value is fit for use as a bit
        // position.
        EXPECT_EQ(copy.GetLayerMask(), 1u);
        // The copy was made without a name and the layer is stored ahead of m_Name, so a message
        // that says 'Saved' has to be raised after the name is read.
        EXPECT_EQ(recorder.GetMessages(),
                  std::vector<std::string>{"GameObject 'Saved': stored layer " + std::to_string(layer) + " is past the 32 layers; read as layer 0"});
        EXPECT_STREQ(copy.GetName(), "Saved") << "the rest still reads";
    }
}

TEST_F(GameObjectTest, SafeReadOfOldDataSwitchesPersistentGameObjectsOn)
{
    GameObject& source = MakeGameObject("Old", false);
    TypeTree tree;
    // Builds the description of the current layout once; the loop changes nothing in it but the
    // version number.
    GenerateTypeTreeTransfer generate(tree, 0, nullptr, 0);
    static_cast<Object&>(source).VirtualRedirectTransfer(generate);
    dynamic_array<uint8_t> bytes;
    ASSERT_TRUE(WriteObjectToBuffer(static_cast<Object&>(source), bytes, 0));

    // One read of the same bytes, in which the switch is stored as off. The column active is the
    // switch expected afterwards.
    struct Case
    {
        int storedVersion;
        bool persistent;
        bool active;
    };
    // Persistent objects from versions 3 and 2 are switched on although off was stored. A
    // non-persistent one from version 3 keeps the stored value, and so does a persistent one from
    // version 4, so both conditions are needed.
    const Case cases[] = {{3, true, true}, {2, true, true}, {3, false, false}, {4, true, false}};
    for (const Case& c : cases)
    {
        // SafeBinaryRead goes by the tree it is given, so editing the root's version makes the
        // same bytes pass for older data.
        tree.EditNode(tree.Root()).m_Version = int16_t(c.storedVersion);
        GameObject& copy = MakeGameObject("", false);
        // Has to come before the transfer, because the decision is made while reading.
        copy.SetIsPersistent(c.persistent);
        MemoryCacheReader cacher(bytes);
        SafeBinaryRead read(tree.Root(), 0, bytes.size(), 0, copy.GetMemoryLabel());
        // The cached reader must be set up over the whole buffer before the transfer and ended
        // after it.
        read.GetCachedReader().InitRead(cacher, 0, bytes.size());
        static_cast<Object&>(copy).VirtualRedirectTransfer(read);
        read.GetCachedReader().End();
        copy.SetIsPersistent(false);
        EXPECT_FALSE(read.HasReadError());
        EXPECT_STREQ(copy.GetName(), "Old");
        EXPECT_EQ(copy.IsSelfActive(), c.active) << c.storedVersion << " " << c.persistent;
    }
}

// ---------------------------------------------------------------------------
// Load-time repair

// Stored component lists: (class ID, instance ID) entries read into a fresh
// game object as the loader would.
class GameObjectRepairTest : public GameObjectTest
{
protected:
    // Fills just the list. The components' own references to the game object are a separate part
    // of stored data, so a test sets them afterwards, or leaves them wrong on purpose.
    GameObject& Load(const std::vector<std::pair<int32_t, int32_t>>& entries)
    {
        GameObject& gameObject = MakeGameObject("", false);
        ReadStoredGameObject(gameObject, entries, "Loaded");
        return gameObject;
    }

    // A null game object is stored as instance ID 0, which makes a component without a back
    // reference.
    static void LoadGameObjectReference(Component& component, const Object* gameObject)
    {
        ReadStoredGameObjectReference(component, gameObject ? gameObject->GetInstanceID() : 0);
    }

    // Makes a component that belongs to no game object. The cast relies on the class IDs used here
    // being produced as RecordingComponent, including Transform and Rigidbody.
    RecordingComponent& Make(int32_t classID, const char* label)
    {
        RecordingComponent* component = static_cast<RecordingComponent*>(Object::Produce(classID));
        Own(component);
        component->SetLabel(label);
        return *component;
    }

    // Keeps the message texts in the order they were raised and drops mode and instance ID.
    static std::vector<std::string> Messages(const std::vector<ReportCapture::Report>& reports)
    {
        std::vector<std::string> messages;
        for (const ReportCapture::Report& report : reports)
            messages.push_back(report.message);
        return messages;
    }
};

TEST_F(GameObjectRepairTest, DuplicateAndForeignEntriesAreRemovedAndBrokenReferencesFixed)
{
    GameObject& other = MakeGameObject("Other");
    RecordingComponent& transform = Make(ClassID::Transform, "T");
    RecordingComponent& body = Make(ClassID::Rigidbody, "body");
    RecordingComponent& foreign = Make(kRecordingComponentClassID, "foreign");
    RecordingComponent& orphan = Make(kRecordingComponentClassID, "orphan");
    // Gives the foreign component a proper owner, so its entry in the loaded list contradicts its
    // back reference.
    other.AddComponentEntry(&foreign);

    GameObject& gameObject = Load({
        {ClassID::Transform, transform.GetInstanceID()},
        {ClassID::Rigidbody, body.GetInstanceID()},
        {ClassID::Rigidbody, body.GetInstanceID()},            // duplicate
        {kRecordingComponentClassID, foreign.GetInstanceID()}, // belongs to another game object
        {ClassID::Camera, orphan.GetInstanceID()},             // recorded under the wrong class, no back reference
    });
    // Possible only after Load, since the game object's instance ID has to exist first. The
    // foreign component is left out, so it goes on referring to the other game object.
    LoadGameObjectReference(transform, &gameObject);
    LoadGameObjectReference(body, &gameObject);
    LoadGameObjectReference(orphan, nullptr);

    ReportCapture capture;
    // The entries are handled in list order, hence duplicate, foreign, orphan in the reports. A
    // component claimed by another game object is dropped, while one without any owner is adopted.
    gameObject.CheckConsistency();
    const std::vector<ReportCapture::Report> reports = capture.Take();
    EXPECT_EQ(Messages(reports),
              (Lines{
                  "Object GameObject (named 'Loaded') has multiple entries of the same Rigidbody component. Removing it!",
                  "Failed to load component (RecordingComponent)! Removing it!",
                  "Component (RecordingComponent) has a broken GameObject reference. Fixing!",
              }));
    for (const ReportCapture::Report& report : reports)
    {
        EXPECT_EQ(report.mode, kErrorMode);
        EXPECT_EQ(report.instanceID, gameObject.GetInstanceID());
    }

    // Five entries less the duplicate and the foreign one. The survivors keep their relative
    // order.
    ASSERT_EQ(gameObject.GetComponentCount(), 3);
    EXPECT_EQ(&gameObject.GetComponentAtIndex(0), &transform);
    EXPECT_EQ(&gameObject.GetComponentAtIndex(1), &body);
    EXPECT_EQ(&gameObject.GetComponentAtIndex(2), &orphan);
    // The entry takes the component's actual class.
    EXPECT_EQ(gameObject.GetComponentClassIDAtIndex(2), kRecordingComponentClassID);
    EXPECT_EQ(orphan.GetGameObjectPtr(), &gameObject);
    // Dropping the entry does not take the component away from its real owner.
    EXPECT_EQ(foreign.GetGameObjectPtr(), &other);
    EXPECT_EQ(foreign.GetHideFlags(), Object::kHideAndDontSave);
}

TEST_F(GameObjectRepairTest, EntriesThatCannotBeLoadedAreRemoved)
{
    // A live object with a valid instance ID that is not a component, for the last case below.
    RecordingAsset* asset = static_cast<RecordingAsset*>(Object::Produce(kRecordingAssetClassID));
    Own(asset);
    struct Case
    {
        int32_t recordedClassID;
        int32_t instanceID;
        // Null means that the entry is expected to go without any report.
        const char* message;
    };
    const Case cases[] = {
        {ClassID::BoxCollider, -999998, "Component BoxCollider could not be loaded when loading game object. Cleaning up!"},
        // A class the system does not know: dropped without a word.
        {17, -999996, nullptr},
        // The stored reference names an object that is no component.
        {kRecordingComponentClassID, asset->GetInstanceID(),
         "Component RecordingComponent could not be loaded when loading game object. Cleaning up!"},
    };
    for (const Case& c : cases)
    {
        // A correct transform comes first in each list; without it the repair would also report a
        // missing transform and add one.
        RecordingComponent& transform = Make(ClassID::Transform, "T");
        GameObject& gameObject = Load({{ClassID::Transform, transform.GetInstanceID()}, {c.recordedClassID, c.instanceID}});
        LoadGameObjectReference(transform, &gameObject);
        // Reading keeps the bad entry in place with a null component. It is CheckConsistency that
        // takes it out, so code running in between must expect null from GetComponentPtrAtIndex.
        ASSERT_EQ(gameObject.GetComponentCount(), 2);
        EXPECT_EQ(gameObject.GetComponentPtrAtIndex(1), nullptr);

        ReportCapture capture;
        gameObject.CheckConsistency();
        EXPECT_EQ(Messages(capture.Take()), c.message ? Lines{c.message} : Lines{});
        ASSERT_EQ(gameObject.GetComponentCount(), 1);
        EXPECT_EQ(&gameObject.GetComponentAtIndex(0), &transform);
    }
}

TEST_F(GameObjectRepairTest, TwoTransformsMergeIntoOneThatComesFirst)
{
    RecordingComponent& body = Make(ClassID::Rigidbody, "body");
    RecordingComponent& first = Make(ClassID::Transform, "T1");
    RecordingComponent& second = Make(ClassID::Transform, "T2");
    // Taken now because the merge destroys the second transform, after which the reference must
    // not be used.
    const int32_t secondID = second.GetInstanceID();
    GameObject& gameObject = Load({{ClassID::Rigidbody, body.GetInstanceID()},
                                   {ClassID::Transform, first.GetInstanceID()},
                                   {ClassID::Transform, second.GetInstanceID()}});
    for (RecordingComponent* component : {&body, &first, &second})
        LoadGameObjectReference(*component, &gameObject);

    ReportCapture capture;
    // The first transform wins and moves ahead of the body, which was stored before it, so the
    // list goes from body, T1, T2 to T1, body.
    gameObject.CheckConsistency();
    EXPECT_EQ(Messages(capture.Take()), Lines{"GameObject has multiple Transform components! Merged into single one."});
    ASSERT_EQ(gameObject.GetComponentCount(), 2);
    EXPECT_EQ(&gameObject.GetComponentAtIndex(0), &first);
    EXPECT_EQ(&gameObject.GetComponentAtIndex(1), &body);
    // The losing transform is destroyed, not just unlisted: its ID no longer finds an object.
    EXPECT_EQ(Object::IDToPointer(secondID), nullptr);
}

TEST_F(GameObjectRepairTest, PersistentGameObjectWithTwoTransformsIsLeftAsItIs)
{
    RecordingComponent& first = Make(ClassID::Transform, "T1");
    RecordingComponent& second = Make(ClassID::Transform, "T2");
    GameObject& gameObject = Load({{ClassID::Transform, first.GetInstanceID()}, {ClassID::Transform, second.GetInstanceID()}});
    LoadGameObjectReference(first, &gameObject);
    LoadGameObjectReference(second, &gameObject);
    // Being persistent is the one thing that sets this apart from the merge above: the problem is
    // reported, and both entries stay.
    gameObject.SetIsPersistent(true);

    ReportCapture capture;
    gameObject.CheckConsistency();
    gameObject.SetIsPersistent(false);
    EXPECT_EQ(Messages(capture.Take()), Lines{"Prefab has multiple Transform components! Removing them automatically would not be safe."});
    EXPECT_EQ(gameObject.GetComponentCount(), 2);
    // Neither transform heard anything, so no part of a merge was started.
    EXPECT_TRUE(SceneLog().empty());
}

TEST_F(GameObjectRepairTest, MissingTransformIsAddedInFront)
{
    RecordingComponent& body = Make(ClassID::Rigidbody, "body");
    GameObject& gameObject = Load({{ClassID::Rigidbody, body.GetInstanceID()}});
    LoadGameObjectReference(body, &gameObject);

    ReportCapture capture;
    gameObject.CheckConsistency();
    EXPECT_EQ(Messages(capture.Take()), Lines{"Transform component could not be found on game object. Adding one!"});
    ASSERT_EQ(gameObject.GetComponentCount(), 2);
    // The new transform takes index 0 and pushes the body to 1, which keeps the transform in front
    // as after a merge.
    EXPECT_EQ(gameObject.GetComponentClassIDAtIndex(0), ClassID::Transform);
    EXPECT_EQ(&gameObject.GetComponentAtIndex(1), &body);
}

TEST_F(GameObjectRepairTest, RectangleTransformSurvivesAMergeWithAPlainOne)
{
    struct Case
    {
        // rectFirst sets the order of the two entries; preferLater asks the merge to keep the
        // later one.
        bool rectFirst;
        bool preferLater;
        const char* survivor;
    };
    // What the merge moves is tested on real transforms with the transform tests.
    const Case cases[] = {
        {true, false, "rect"},
        {false, false, "rect"},
        {true, true, "plain"},
        {false, true, "rect"},
    };
    // By default the rectangle transform is kept in either order. With preferLater the later entry
    // is kept: for rect then plain that is the plain one, for plain then rect it is the rectangle
    // again. So the plain transform survives in just one of the four cases.
    for (const Case& c : cases)
    {
        SceneLog().clear();
        RecordingComponent& rect = Make(ClassID::RectTransform, "rect");
        RecordingComponent& plain = Make(ClassID::Transform, "plain");
        RecordingComponent& first = c.rectFirst ? rect : plain;
        RecordingComponent& second = c.rectFirst ? plain : rect;
        GameObject& gameObject = MakeGameObject("Mixed", false);
        gameObject.AddComponentEntry(&first);
        gameObject.AddComponentEntry(&second);

        // The result is false because there was more than one transform, even though the list is
        // correct afterwards.
        EXPECT_FALSE(gameObject.EnsureUniqueTransform(c.preferLater, false));
        ASSERT_EQ(gameObject.GetComponentCount(), 1);
        // Checked by label, as the survivor may be either object and the other must not be touched
        // after the merge.
        EXPECT_EQ(static_cast<RecordingComponent&>(gameObject.GetComponentAtIndex(0)).GetLabel(), c.survivor);
    }
}

TEST_F(GameObjectRepairTest, OneTransformIsMovedToTheFront)
{
    RecordingComponent& body = Make(ClassID::Rigidbody, "body");
    RecordingComponent& transform = Make(ClassID::Transform, "T");
    GameObject& gameObject = MakeGameObject("Order", false);
    gameObject.AddComponentEntry(&body);
    gameObject.AddComponentEntry(&transform);
    // A single transform gives true, although it had to be moved from index 1 to 0: a wrong
    // position is put right without counting as a duplicate.
    EXPECT_TRUE(gameObject.EnsureUniqueTransform(false, false));
    EXPECT_EQ(&gameObject.GetComponentAtIndex(0), &transform);
    EXPECT_EQ(&gameObject.GetComponentAtIndex(1), &body);
}
} // namespace
