/*
 * Checks Transform against values worked out by hand or by a second route: links and messages
 * after reparenting, change masks, scale kinds, cached world matrices, look-at, stored bytes and
 * repair. The tests build small hierarchies, mostly with MakeNode, whose nodes log their messages,
 * then change them and compare the log, the links or the world values. MakeNode empties the log
 * before it returns, so later assertions see what was logged after the last such node was built.
 * World-value tests compare GetPosition, TransformPoint and GetLocalToWorldMatrix with one
 * another. Several tests change one hierarchy step by step, so the order of their steps matters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Objects/BaseClasses/ClassIDs.h"
#include "Runtime/Objects/BaseClasses/RectTransform.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Core/Serialize/TransferKinds.h"
#include "Core/Math/Rotation.h"
#include "tests/Runtime/Objects/BaseClasses/SceneTestSupport.h"
#include "tests/Runtime/Objects/BaseClasses/TransformTestSupport.h"

namespace
{
TEST_F(TransformTest, ResetGivesIdentityLocalValuesAndTheClassIsATransform)
{
    Transform& node = MakeNode("a");
    EXPECT_EQ(node.GetClassID(), ClassID::Transform);
    EXPECT_EQ(node.GetGameObject().GetTransform(), &node);
    EXPECT_EQ(node.GetLocalPosition(), Vector3f::zero);
    EXPECT_EQ(node.GetLocalScale(), Vector3f::one);
    EXPECT_EQ(node.GetLocalScaleKind(), kNoScale);
    EXPECT_EQ(node.GetSupportedMessages(), uint32_t(kSupportsTransformChanged));
}

// --- Reparenting ---

struct ReparentCase
{
    const char* name;
    int options;
    // Mask the moved node receives; its child receives the same bits plus 1, so 32 becomes 33 and
    // 43 stays 43.
    int expectedMask;
    bool keepsWorldPose;
};

// TransformTest already is a testing::Test, so the parameter comes in through WithParamInterface;
// deriving from TestWithParam as well would bring in a second testing::Test base.
class TransformReparentTest : public TransformTest, public testing::WithParamInterface<ReparentCase>
{
};

TEST_P(TransformReparentTest, MasksMessagesAndPose)
{
    const ReparentCase& c = GetParam();
    Transform& oldParent = MakeNode("old");
    Transform& newParent = MakeNode("new");
    Transform& node = MakeNode("node", &oldParent);
    Transform& child = MakeNode("child", &node);
    // Both parents are scaled uniformly, so the world pose can be kept under either: the node's
    // world scale is 2 under the old parent, and a local scale of 4 gives 2 again under the new
    // one's 0.5.
    oldParent.SetLocalTRS(Vector3f(1, 2, 3), AxisAngle(Vector3f(0, 1, 0), 0.7f), Vector3f(2, 2, 2));
    newParent.SetLocalTRS(Vector3f(-4, 0, 5), AxisAngle(Vector3f(1, 0, 1), -1.1f), Vector3f(0.5f, 0.5f, 0.5f));
    node.SetLocalTRS(Vector3f(0.5f, -1, 2), AxisAngle(Vector3f(0, 0, 1), 0.3f), Vector3f(1, 1, 1));
    const Vector3f worldPosition = node.GetPosition();
    const Quaternionf worldRotation = node.GetRotation();
    const Vector3f worldScale = node.GetWorldScaleLossy();
    const Vector3f localPosition = node.GetLocalPosition();
    SceneLog().clear();

    ASSERT_TRUE(node.SetParent(&newParent, c.options));

    EXPECT_EQ(node.GetParent(), &newParent);
    EXPECT_EQ(ChildNames(oldParent), Lines{});
    EXPECT_EQ(ChildNames(newParent), Lines{"node"});
    const std::string mask = std::to_string(c.expectedMask);
    const std::string childMask = std::to_string(c.expectedMask | 1);
    // The whole list is compared, so both the masks and the order, node before child, are fixed.
    EXPECT_EQ(FilterContaining("OnTransformChanged"),
              (Lines{"node OnTransformChanged int " + mask, "child OnTransformChanged int " + childMask}));
    EXPECT_EQ(FilterContaining("OnBeforeTransformParentChanged"),
              (Lines{"node script OnBeforeTransformParentChanged -", "child script OnBeforeTransformParentChanged -"}));
    EXPECT_EQ(FilterContaining("OnTransformParentChanged"),
              (Lines{"node script OnTransformParentChanged -", "child script OnTransformParentChanged -"}));
    EXPECT_EQ(FilterContaining("OnTransformChildrenChanged"),
              (Lines{"old script OnTransformChildrenChanged -", "new script OnTransformChildrenChanged -"}));
    if (c.keepsWorldPose)
    {
        ExpectNear(node.GetPosition(), worldPosition);
        ExpectSameRotation(node.GetRotation(), worldRotation);
        ExpectNear(node.GetWorldScaleLossy(), worldScale);
    }
    else
    {
        EXPECT_EQ(node.GetLocalPosition(), localPosition);
    }
    EXPECT_FALSE(child.IsCacheValid());
}

// With local values kept, position, rotation and scale all change in the world, so the mask is 32
// plus 11. The generator's names become part of the test names, so they must be unique and hold
// just letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Options, TransformReparentTest,
                         testing::Values(ReparentCase{"WorldPositionStays", kWorldPositionStays, 32, true},
                                         ReparentCase{"LocalValuesStay", 0, 43, false}),
                         [](const testing::TestParamInfo<ReparentCase>& info) { return std::string(info.param.name); });

TEST_F(TransformTest, LinksOnlyOptionSendsNothing)
{
    Transform& parent = MakeNode("parent");
    Transform& node = MakeNode("node");
    // With the local position kept at (1, 1, 1), the link moves the node to (6, 1, 1) in the
    // world, yet nothing is logged.
    node.SetLocalPosition(Vector3f(1, 1, 1));
    parent.SetLocalPosition(Vector3f(5, 0, 0));
    SceneLog().clear();
    EXPECT_TRUE(node.SetParent(&parent, kDisableTransformMessage));
    EXPECT_EQ(node.GetParent(), &parent);
    EXPECT_EQ(node.GetLocalPosition(), Vector3f(1, 1, 1));
    EXPECT_EQ(SceneLog(), Lines{});
}

// A game object left with two transforms keeps one; the other's parent link
// and children move to it, and its local values too when the classes differ.
TEST_F(TransformTest, KeptTransformTakesOverTheMergedOnesLinks)
{
    struct Case
    {
        bool firstIsRect;
        bool secondIsRect;
        bool preferLater;
        int survivor; // index of the survivor among the two
        bool copiesLocalValues;
    };
    // Without preferLater a RectTransform wins over a Transform wherever it stands, and the first
    // wins between two of the plain class; with preferLater the second wins. Local values are
    // copied in the four cases where the classes differ.
    const Case cases[] = {
        {false, false, false, 0, false}, {true, false, false, 0, true}, {false, true, false, 1, true},
        {true, false, true, 1, true},    {false, true, true, 1, true},
    };
    for (const Case& c : cases)
    {
        const std::string label = std::to_string(c.firstIsRect) + std::to_string(c.secondIsRect) + std::to_string(c.preferLater);
        Transform& parent = MakeNode("parent");
        Transform& child = MakeNode("child");
        Transform* pair[2];
        const bool isRect[2] = {c.firstIsRect, c.secondIsRect};
        for (int i = 0; i < 2; ++i)
        {
            pair[i] = static_cast<Transform*>(isRect[i] ? ProduceObjectHelper<RectTransform>(kMemBaseObject, kCreateObjectDefault)
                                                        : ProduceObjectHelper<Transform>(kMemBaseObject, kCreateObjectDefault));
            Object::AllocateInstanceID(pair[i]);
            Own(pair[i]);
            pair[i]->Reset();
            pair[i]->SetLocalPosition(Vector3f(float(i + 1), 2, 3));
        }
        Transform* survivor = pair[c.survivor];
        Transform* merged = pair[1 - c.survivor];
        // The links go to the transform that will be merged away; if they were on the survivor,
        // the takeover could not be seen.
        ASSERT_TRUE(merged->SetParent(&parent, kDisableTransformMessage));
        ASSERT_TRUE(child.SetParent(merged, kDisableTransformMessage));
        // Read now, because the merged transform is gone after the call. In the second case the
        // survivor is pair[0] at (1, 2, 3) and must end at the merged one's (2, 2, 3).
        const Vector3f expectedLocal = (c.copiesLocalValues ? merged : survivor)->GetLocalPosition();
        const int32_t mergedID = merged->GetInstanceID();

        GameObject& gameObject = MakeGameObject("Mixed", false);
        gameObject.AddComponentEntry(pair[0]);
        gameObject.AddComponentEntry(pair[1]);
        EXPECT_EQ(gameObject.EnsureUniqueTransform(c.preferLater, false), false) << label;

        ASSERT_EQ(gameObject.GetComponentCount(), 1) << label;
        EXPECT_EQ(gameObject.GetComponentPtrAtIndex(0), survivor) << label;
        // The merged transform must be destroyed, not just dropped from the list: its ID no longer
        // resolves.
        EXPECT_EQ(Object::IDToPointer(mergedID), nullptr) << label;
        EXPECT_EQ(survivor->GetParent(), &parent) << label;
        ASSERT_EQ(parent.GetChildrenCount(), 1) << label;
        EXPECT_EQ(&parent.GetChild(0), survivor) << label;
        EXPECT_EQ(child.GetParent(), survivor) << label;
        ASSERT_EQ(survivor->GetChildrenCount(), 1) << label;
        EXPECT_EQ(survivor->GetLocalPosition(), expectedLocal) << label;
    }
}

// Tries in turn a parent the node already has, two descendants and the node itself. A false return
// marks the refusals, while the repeated parent returns true; in both cases the links and the log
// stay as they were.
TEST_F(TransformTest, RefusalsChangeNothing)
{
    Transform& root = MakeNode("root");
    Transform& child = MakeNode("child", &root);
    Transform& grandchild = MakeNode("grandchild", &child);

    struct Case
    {
        Transform* node;
        Transform* newParent;
        bool result;
    };
    const Case cases[] = {
        {&child, &root, true},       // already the parent: nothing happens
        {&root, &grandchild, false}, // a descendant: would make a cycle
        {&root, &child, false},
        {&child, &child, false}, // itself
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.node->SetParent(c.newParent, kWorldPositionStays), c.result) << c.node->GetName();
        EXPECT_EQ(SceneLog(), Lines{}) << c.node->GetName();
        EXPECT_EQ(root.GetParent(), nullptr);
        EXPECT_EQ(child.GetParent(), &root);
        EXPECT_EQ(grandchild.GetParent(), &child);
        EXPECT_EQ(ChildNames(root), Lines{"child"});
        EXPECT_EQ(ChildNames(child), Lines{"grandchild"});
    }
}

TEST_F(TransformTest, ReparentingWhileTheParentDeactivatesIsRefusedWithOneError)
{
    Transform& parent = MakeNode("parent");
    Transform& node = MakeNode("node");
    GameObject& parentObject = parent.GetGameObject();
    // While the parent's game object deactivates, a component tries to move.
    static Transform* s_Node;
    static Transform* s_Parent;
    static bool s_Result;
    // The callback captures nothing and reaches the nodes through statics, so they are set afresh
    // on each run.
    s_Node = &node;
    s_Parent = &parent;
    // Starts as true, so the test also fails when the callback does not run.
    s_Result = true;
    // MakeNode adds the transform first and the recording component second, hence index 1; the
    // cast relies on that order.
    RecordingComponent* listener = static_cast<RecordingComponent*>(parentObject.GetComponentPtrAtIndex(1));
    listener->m_OnDeactivate = [](RecordingComponent&) { s_Result = s_Node->SetParent(s_Parent, kWorldPositionStays); };
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    parentObject.Deactivate(kNormalDeactivate);
    const std::string output = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    EXPECT_FALSE(s_Result);
    EXPECT_EQ(node.GetParent(), nullptr);
    EXPECT_EQ(parent.GetChildrenCount(), 0);
    const std::string error = "Cannot change GameObject hierarchy while activating or deactivating the parent.";
    EXPECT_NE(output.find(error), std::string::npos);
    // The first and last match coincide, so the message appears exactly once.
    EXPECT_EQ(output.find(error), output.rfind(error));
}

TEST_F(TransformTest, ChildrenKeepTheirOrder)
{
    Transform& root = MakeNode("root");
    Transform& a = MakeNode("a", &root);
    MakeNode("b", &root);
    MakeNode("c", &root);
    EXPECT_EQ(ChildNames(root), (Lines{"a", "b", "c"}));

    Transform& other = MakeNode("other");
    // Moving a away and back puts it at the end: a, b, c becomes b, c and then b, c, a. The old
    // place is not remembered.
    ASSERT_TRUE(a.SetParent(&other, kWorldPositionStays));
    ASSERT_TRUE(a.SetParent(&root, kWorldPositionStays));
    EXPECT_EQ(ChildNames(root), (Lines{"b", "c", "a"}));

    root.RemoveChild(&root.GetChild(1));
    EXPECT_EQ(ChildNames(root), (Lines{"b", "a"}));
    // A transform that is not a child yields the number of children, here 2, not a negative index;
    // callers must compare with the count.
    EXPECT_EQ(root.FindChild(&other), 2);
    EXPECT_EQ(a.GetDepth(), 1);
    EXPECT_EQ(&a.GetRoot(), &root);
}

TEST_F(TransformTest, RemoveFromParentNotifiesAndKeepsThePointer)
{
    Transform& root = MakeNode("root");
    Transform& node = MakeNode("node", &root);
    node.RemoveFromParent(true);
    EXPECT_EQ(root.GetChildrenCount(), 0);
    // The link is now one-sided: the old parent no longer lists the node, while the node still
    // points to it. GetParent alone does not show that the node was unlinked.
    EXPECT_EQ(node.GetParent(), &root);
    EXPECT_EQ(FilterContaining("OnTransformChanged"), Lines{"node OnTransformChanged int 32"});
    EXPECT_EQ(FilterContaining("OnTransformChildrenChanged"), Lines{"root script OnTransformChildrenChanged -"});
}

// --- Change masks ---

TEST_F(TransformTest, NotificationGivesEveryDescendantThePositionBit)
{
    Transform& root = MakeNode("root");
    Transform& child = MakeNode("child", &root);
    MakeNode("grandchild", &child);

    // A turn of the root moves everything below it, so the root gets the rotation bit 2 and each
    // descendant 2 plus the position bit 1, which is 3.
    root.SetLocalRotation(AxisAngle(Vector3f(0, 1, 0), 1.0f));
    EXPECT_EQ(FilterContaining("OnTransformChanged"),
              (Lines{"root OnTransformChanged int 2", "child OnTransformChanged int 3", "grandchild OnTransformChanged int 3"}));
}

TEST_F(TransformTest, SettersSendTheirMaskOnlyOnAChange)
{
    Transform& node = MakeNode("node");
    // Nine setter calls give seven messages: the repeated position and the repeated scale are
    // dropped. A new scale sends 11, also from SetLocalTRS where nothing else changes. Negating
    // the quaternion counts as a change here, and the last call sends 3 although it passes the
    // rotation the node already has.
    node.SetLocalPosition(Vector3f(1, 2, 3));
    node.SetLocalPosition(Vector3f(1, 2, 3));
    node.SetLocalScale(Vector3f(2, 2, 2));
    node.SetLocalScale(Vector3f(2, 2, 2));
    const Quaternionf q = AxisAngle(Vector3f(1, 0, 0), 0.5f);
    node.SetLocalRotation(q);
    node.SetLocalRotation(q * -1.0f); // the same rotation, but not the same value
    node.SetLocalTRS(Vector3f(0, 0, 0), q, Vector3f(2, 2, 2));
    node.SetLocalTRS(Vector3f(0, 0, 0), q, Vector3f(3, 3, 3));
    node.SetPositionAndRotation(Vector3f(1, 1, 1), q);
    EXPECT_EQ(FilterContaining("OnTransformChanged"),
              (Lines{"node OnTransformChanged int 1", "node OnTransformChanged int 11", "node OnTransformChanged int 2",
                     "node OnTransformChanged int 2", "node OnTransformChanged int 3", "node OnTransformChanged int 11",
                     "node OnTransformChanged int 3"}));
}

TEST_F(TransformTest, SilentSettersDeliverOnFlush)
{
    Transform& root = MakeNode("root");
    Transform& child = MakeNode("child", &root);
    const Quaternionf q = AxisAngle(Vector3f(0, 0, 1), 0.4f);
    child.SetLocalRotation(q);
    SceneLog().clear();

    // Unlike SetLocalRotation, the silent setter treats q and its negative as equal, so no bit
    // stays pending.
    child.SetLocalRotationWithoutNotification(q * -1.0f); // same rotation: no bit
    EXPECT_EQ(child.GetPendingChangeMask(), 0);
    child.SetLocalPositionWithoutNotification(Vector3f(0, 0, 1e-6f)); // below the threshold
    EXPECT_EQ(child.GetPendingChangeMask(), 0);
    // The scale leaves bit 8 and the position bit 1, and they add up in the pending mask to 9
    // until the flush.
    child.SetLocalScaleWithoutNotification(Vector3f(2, 1, 1));
    child.SetLocalPositionWithoutNotification(Vector3f(1, 0, 0));
    EXPECT_EQ(SceneLog(), Lines{});

    // Flushing from the root reaches the child. The root has nothing pending and sends nothing, so
    // one merged message comes out.
    root.FlushPendingChanges();
    EXPECT_EQ(FilterContaining("OnTransformChanged"), Lines{"child OnTransformChanged int 9"});
    EXPECT_EQ(child.GetPendingChangeMask(), 0);
}

// Moves of a subtree where nobody listens skip the walk; what the walk did
// (caches, changed flags, messages of listeners added later, pending bits)
// must still reach every node.
class TransformQuietTreeTest : public TransformTest
{
protected:
    // A transform on a game object with no other component: it wants no messages.
    Transform& MakeQuietNode(const char* name, Transform* parent = nullptr)
    {
        GameObject& gameObject = MakeGameObject(name);
        Transform* transform = static_cast<Transform*>(ProduceObjectHelper<Transform>(kMemBaseObject, kCreateObjectDefault));
        Object::AllocateInstanceID(transform);
        Own(transform);
        transform->Reset();
        gameObject.AddComponentInternal(transform);
        if (parent != nullptr)
        {
            EXPECT_TRUE(transform->SetParent(parent, kWorldPositionStays));
        }
        return *transform;
    }
    // Builds root, n0, n1, n2, n3 as one line, with side as a second child of n1. The turned and
    // unevenly scaled nodes make a stale ancestor value show up in the positions below.
    void SetUp() override
    {
        TransformTest::SetUp();
        root = &MakeQuietNode("root");
        Transform* parent = root;
        for (int i = 0; i < 4; ++i)
        {
            chain.push_back(&MakeQuietNode(("n" + std::to_string(i)).c_str(), parent));
            chain.back()->SetLocalTRS(Vector3f(1, float(i), 0), AxisAngle(Vector3f(0, 1, 1), 0.3f * float(i + 1)), Vector3f(1, 2, 1));
            parent = chain.back();
        }
        side = &MakeQuietNode("side", chain[1]);
        side->SetLocalPosition(Vector3f(0, 0, 2));
        // One walk marks the subtree quiet.
        root->SetLocalPosition(Vector3f(0, 0, 0.5f));
        SceneLog().clear();
    }
    // Checks the position and the matrix against a walk over local values, from the upper nodes
    // down. It stops at the first mismatch and names the step and node, because HasFailure stays
    // set for the rest of the test.
    void ExpectEveryNodeMatchesItsLocals(const char* step)
    {
        std::vector<Transform*> nodes = chain;
        nodes.push_back(side);
        for (Transform* node : nodes)
        {
            // TransformPoint walks the local values, no cache.
            const Vector3f walked = node->TransformPoint(Vector3f::zero);
            ExpectNear(node->GetPosition(), walked, 1e-3f);
            ExpectNear(node->GetLocalToWorldMatrix().GetPosition(), walked, 1e-3f);
            if (HasFailure())
            {
                ADD_FAILURE() << step << ": " << node->GetName();
                return;
            }
        }
    }

public:
    // Public because the step functions reach these through a reference to the fixture class; a
    // test derived from it may not use protected members that way.
    Transform* root = nullptr;
    std::vector<Transform*> chain;
    Transform* side = nullptr;
};

TEST_F(TransformQuietTreeTest, CachedWorldValuesFollowEveryKindOfChange)
{
    struct Step
    {
        const char* name;
        void (*apply)(TransformQuietTreeTest& t);
    };
    // The steps build on one another, so their order is part of the test: side first moves below
    // n3 and later below n0, and n2 leaves n1 for the root in between.
    const Step steps[] = {
        {"root moved", [](TransformQuietTreeTest& t) { t.root->SetLocalPosition(Vector3f(3, 0, 0)); }},
        {"root moved again", [](TransformQuietTreeTest& t) { t.root->SetLocalRotation(AxisAngle(Vector3f(1, 0, 0), 0.8f)); }},
        {"middle scaled", [](TransformQuietTreeTest& t) { t.chain[1]->SetLocalScale(Vector3f(2, 1, 3)); }},
        {"root moved silently", [](TransformQuietTreeTest& t) { t.root->SetLocalPositionWithoutNotification(Vector3f(-2, 1, 0)); }},
        // A node keeps its own rotation and scale columns across its
        // parent's moves; its own changes must drop them.
        {"middle turned silently",
         [](TransformQuietTreeTest& t) { t.chain[1]->SetLocalRotationWithoutNotification(AxisAngle(Vector3f(0, 1, 0), 1.3f)); }},
        {"middle scaled silently", [](TransformQuietTreeTest& t) { t.chain[1]->SetLocalScaleWithoutNotification(Vector3f(0.5f, 2, 1)); }},
        {"leaf parent given the root's locals", [](TransformQuietTreeTest& t) { t.chain[2]->CopyLocalTransform(*t.root); }},
        {"middle moved silently by world",
         [](TransformQuietTreeTest& t) { t.chain[2]->SetPositionWithoutNotification(Vector3f(4, 4, 4)); }},
        {"side relinked only", [](TransformQuietTreeTest& t) { EXPECT_TRUE(t.side->SetParent(t.chain[3], kDisableTransformMessage)); }},
        {"middle reparented keeping its pose", [](TransformQuietTreeTest& t) { EXPECT_TRUE(t.chain[2]->SetParent(t.root)); }},
        {"side reparented keeping locals", [](TransformQuietTreeTest& t) { EXPECT_TRUE(t.side->SetParent(t.chain[0], 0)); }},
        {"root moved after all", [](TransformQuietTreeTest& t) { t.root->SetLocalPosition(Vector3f(1, 1, 1)); }},
    };
    for (const Step& step : steps)
    {
        // Fill every cache, change, read again; then change the root and read
        // leaf first, so no read builds on a parent read just before.
        ExpectEveryNodeMatchesItsLocals("before");
        step.apply(*this);
        ExpectEveryNodeMatchesItsLocals(step.name);
        // A further move of the root makes the values below it stale once more before the
        // leaf-first reads, which must equal the walked values exactly, as the tolerance is zero.
        root->SetLocalPosition(root->GetLocalPosition() + Vector3f(0.5f, 0, 0));
        for (auto it = chain.rbegin(); it != chain.rend(); ++it)
            ExpectNear((*it)->GetPosition(), (*it)->TransformPoint(Vector3f::zero), 0.0f);
        if (HasFailure())
        {
            ADD_FAILURE() << step.name;
            return;
        }
    }
}

TEST_F(TransformQuietTreeTest, ChangedFlagsFollowNotifiedMovesOfAncestorsOnly)
{
    Transform& leaf = *chain[3];
    leaf.SetHasChanged(false);
    side->SetHasChanged(false);
    EXPECT_FALSE(leaf.GetHasChanged());

    // Silent changes leave the flags alone.
    root->SetLocalPositionWithoutNotification(Vector3f(7, 0, 0));
    EXPECT_FALSE(leaf.GetHasChanged());

    // n3 lies below n2, but side hangs from n1, so of the two just the leaf may have its flag
    // raised by this move.
    chain[2]->SetLocalPosition(Vector3f(0, 9, 0));
    EXPECT_TRUE(leaf.GetHasChanged());
    EXPECT_FALSE(side->GetHasChanged()) << "not below the moved node";

    leaf.SetHasChanged(false);
    EXPECT_FALSE(leaf.GetHasChanged());
    root->SetLocalPosition(Vector3f(0, 0, 0));
    EXPECT_TRUE(leaf.GetHasChanged());
    EXPECT_TRUE(side->GetHasChanged());
    leaf.SetHasChanged(true);
    EXPECT_TRUE(leaf.GetHasChanged());
}

TEST_F(TransformQuietTreeTest, ListenersAndPendingBitsBelowAQuietNodeAreReached)
{
    // A listener added deep down hears the next move of the root.
    Attach(chain[3]->GetGameObject(), kRecordingComponentClassID, "n3");
    // The subtree was marked quiet in SetUp; if adding the component did not end that, this move
    // would skip n3.
    root->SetLocalPosition(Vector3f(2, 0, 0));
    EXPECT_EQ(FilterContaining("OnTransformChanged"), Lines{"n3 OnTransformChanged int 1"});
    SceneLog().clear();

    // A listening subtree put below a quiet node is reached too.
    Transform& heard = MakeNode("heard");
    Transform& other = MakeQuietNode("other");
    other.SetLocalPosition(Vector3f(1, 0, 0));
    // A link made without messages must also end the quiet state, or the next move would pass
    // heard by.
    EXPECT_TRUE(heard.SetParent(&other, kDisableTransformMessage));
    SceneLog().clear();
    other.SetLocalPosition(Vector3f(2, 0, 0));
    EXPECT_EQ(FilterContaining("OnTransformChanged"), Lines{"heard OnTransformChanged int 1"});
    SceneLog().clear();

    // Bits a silent setter left below a quiet node go out with the next move
    // of an ancestor, as the walk always merged them.
    chain[1]->SetLocalScaleWithoutNotification(Vector3f(1, 1, 5));
    // n1 has no listener, but its scale bit 8 joins the root's position bit 1 on the way down, so
    // n3 receives 9.
    root->SetLocalPosition(Vector3f(3, 0, 0));
    EXPECT_EQ(chain[1]->GetPendingChangeMask(), 0);
    EXPECT_EQ(FilterContaining("OnTransformChanged"), Lines{"n3 OnTransformChanged int 9"});
}

// --- Scale kinds ---

TEST(TransformScaleKind, LocalKinds)
{
    struct Case
    {
        Vector3f scale;
        uint8_t kind;
    };
    // Kinds are made of bits: 1 for uniform, 2 for non-uniform, 4 for an odd number of negative
    // axes. Mirroring on three axes gives 2 plus 4, and on two axes just 2; an equal negative
    // scale such as (-2, -2, -2) still counts as non-uniform.
    const Case cases[] = {
        {Vector3f(1, 1, 1), 0},    {Vector3f(1.00005f, 1.00005f, 1.00005f), 0},
        {Vector3f(2, 2, 2), 1},    {Vector3f(1, 2, 1), 2},
        {Vector3f(-1, -1, -1), 6}, {Vector3f(-1, 1, 1), 6},
        {Vector3f(-1, -1, 1), 2},  {Vector3f(-2, -2, -2), 6},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ComputeScaleKind(c.scale), c.kind) << c.scale.x << " " << c.scale.y << " " << c.scale.z;
    // Two mirrors cancel; non-uniform wins over uniform.
    EXPECT_EQ(CombineScaleKind(6, 6), 2);
    // Mixing uniform 1 with 6 keeps 6: the uniform bit gives way to the non-uniform one, while the
    // mirror bit, present on one side, stays.
    EXPECT_EQ(CombineScaleKind(1, 6), 6);
    EXPECT_EQ(CombineScaleKind(1, 0), 1);
}

TEST_F(TransformTest, NearUnitScaleIsIgnoredByMatricesButNotByPoints)
{
    Transform& node = MakeNode("node");
    // A scale this close to one has kind none, so the matrix and the inverse point skip it, but
    // TransformPoint multiplies by it. A point taken there and back can therefore be off by
    // 0.00005 per unit, and callers may not assume bitwise agreement.
    node.SetLocalScale(Vector3f(1.00005f, 1.00005f, 1.00005f));
    EXPECT_EQ(node.GetLocalScaleKind(), kNoScale);
    EXPECT_EQ(node.GetLocalToWorldMatrix()[0], 1.0f);
    EXPECT_EQ(node.TransformPoint(Vector3f(1, 0, 0)).x, 1.00005f);
    EXPECT_EQ(node.InverseTransformPoint(Vector3f(1, 0, 0)).x, 1.0f);
    Transform& child = MakeNode("child", &node);
    child.SetLocalPosition(Vector3f(1, 0, 0));
    // The child's position goes the way of points, so it includes the factor that the parent's
    // matrix leaves out.
    EXPECT_EQ(child.GetPosition().x, 1.00005f);
}

// --- World values ---

class TransformWorldTest : public TransformTest
{
protected:
    // Three levels with different scales: uniform 2, then (1, 3, -1), which is non-uniform and
    // mirrored, then uniform 0.5. With the rotations between them, the world values depend on the
    // order of multiplication.
    void SetUp() override
    {
        TransformTest::SetUp();
        root = &MakeNode("root");
        middle = &MakeNode("middle", root);
        leaf = &MakeNode("leaf", middle);
        root->SetLocalTRS(Vector3f(1, 2, 3), AxisAngle(Vector3f(0, 1, 0), 0.7f), Vector3f(2, 2, 2));
        middle->SetLocalTRS(Vector3f(-1, 0.5f, 4), AxisAngle(Vector3f(1, 1, 0), 1.3f), Vector3f(1, 3, -1));
        leaf->SetLocalTRS(Vector3f(0.25f, -2, 1), AxisAngle(Vector3f(0, 0, 1), -0.4f), Vector3f(0.5f, 0.5f, 0.5f));
    }

    static Matrix4x4f LocalTRS(const Transform& t)
    {
        Matrix4x4f m;
        m.SetTRS(t.GetLocalPosition(), t.GetLocalRotation(), t.GetLocalScale());
        return m;
    }
    static Matrix4x4f Product(const Matrix4x4f& a, const Matrix4x4f& b)
    {
        Matrix4x4f out;
        MultiplyMatrices4x4(a, b, out);
        return out;
    }

    Transform* root = nullptr;
    Transform* middle = nullptr;
    Transform* leaf = nullptr;
};

TEST_F(TransformWorldTest, WorldMatrixIsParentTimesTRS)
{
    // The parent stands on the left in each product, so a point passes through the leaf's values
    // first and the root's last.
    const Matrix4x4f expected = Product(Product(LocalTRS(*root), LocalTRS(*middle)), LocalTRS(*leaf));
    ExpectNear(leaf->GetLocalToWorldMatrix(), expected);
    EXPECT_TRUE(leaf->IsCacheValid());
    // Reading the leaf's matrix has also filled the cache of the node above it.
    EXPECT_TRUE(middle->IsCacheValid());
    ExpectNear(leaf->GetLocalToWorldMatrix().GetPosition(), leaf->GetPosition());
    ExpectNear(Product(leaf->GetWorldToLocalMatrix(), expected), Matrix4x4f());

    Matrix4x4f world;
    // Combined from kinds 1, 6 and 1: the middle node's single negative axis makes the whole chain
    // mirrored.
    EXPECT_EQ(leaf->CalculateTransformMatrix(world), kNonUniformScale | kOddNegativeScale);

    // A change reaches the cache of every descendant.
    root->SetLocalPosition(Vector3f(9, 9, 9));
    EXPECT_FALSE(leaf->IsCacheValid());
    ExpectNear(leaf->GetLocalToWorldMatrix(), Product(Product(LocalTRS(*root), LocalTRS(*middle)), LocalTRS(*leaf)));
}

TEST_F(TransformWorldTest, PointsDirectionsAndSettersRoundTrip)
{
    const Vector3f points[] = {Vector3f(0, 0, 0), Vector3f(1, -2, 3), Vector3f(-10, 5, 0.5f)};
    for (const Vector3f& p : points)
    {
        ExpectNear(leaf->InverseTransformPoint(leaf->TransformPoint(p)), p);
        ExpectNear(leaf->TransformPoint(p), leaf->GetLocalToWorldMatrix().MultiplyPoint3(p), 1e-3f);
        ExpectNear(leaf->InverseTransformDirection(leaf->TransformDirection(p)), p);
    }

    const Vector3f target(3, -1, 7);
    leaf->SetPosition(target);
    ExpectNear(leaf->GetPosition(), target, 1e-3f);
    const Quaternionf rotation = AxisAngle(Vector3f(1, 2, 3), 0.9f);
    leaf->SetRotation(rotation);
    ExpectSameRotation(leaf->GetRotation(), rotation);
    leaf->SetPositionAndRotation(Vector3f(0, 0, 0), Quaternionf::identity);
    ExpectNear(leaf->GetPosition(), Vector3f(0, 0, 0), 1e-3f);
    ExpectSameRotation(leaf->GetRotation(), Quaternionf::identity);

    // Moves the node, not the point: its local (1, 0, 0) lands on the target, so the node's own
    // origin ends elsewhere.
    leaf->MovePointTo(target, Vector3f(1, 0, 0));
    ExpectNear(leaf->TransformPoint(Vector3f(1, 0, 0)), target, 1e-3f);
}

// The position walk and the cached world matrix agree on every node after
// each change, including those that reach a node through its ancestors.
TEST_F(TransformWorldTest, PositionMatchesTheWorldMatrixAfterMovesAndReparenting)
{
    Transform& other = MakeNode("other");
    other.SetLocalTRS(Vector3f(-3, 1, 2), AxisAngle(Vector3f(0, 1, 1), 2.1f), Vector3f(1, 1, 1));
    struct Step
    {
        const char* name;
        void (*apply)(Transform& root, Transform& middle, Transform& leaf, Transform& other);
    };
    // Each step starts from the state the last one left. The fifth hangs middle from other, so the
    // sixth, which moves other, must reach both middle and leaf.
    const Step steps[] = {
        {"as built", [](Transform&, Transform&, Transform&, Transform&) {}},
        {"root moved", [](Transform& r, Transform&, Transform&, Transform&) { r.SetLocalPosition(Vector3f(7, -2, 0.5f)); }},
        {"root rotated", [](Transform& r, Transform&, Transform&, Transform&) { r.SetLocalRotation(AxisAngle(Vector3f(1, 0, 0), -0.6f)); }},
        {"middle scaled", [](Transform&, Transform& m, Transform&, Transform&) { m.SetLocalScale(Vector3f(-2, 1, 0.25f)); }},
        {"middle under other, world pose kept",
         [](Transform&, Transform& m, Transform&, Transform& o) { EXPECT_TRUE(m.SetParent(&o, kWorldPositionStays)); }},
        {"other moved", [](Transform&, Transform&, Transform&, Transform& o) { o.SetLocalPosition(Vector3f(0, 4, -4)); }},
        {"leaf under root, local values kept", [](Transform& r, Transform&, Transform& l, Transform&) { EXPECT_TRUE(l.SetParent(&r, 0)); }},
        {"leaf set in world space", [](Transform&, Transform&, Transform& l, Transform&) { l.SetPosition(Vector3f(1, 1, 1)); }},
        {"middle to the roots", [](Transform&, Transform& m, Transform&, Transform&) { EXPECT_TRUE(m.SetParent(nullptr)); }},
    };
    for (const Step& step : steps)
    {
        step.apply(*root, *middle, *leaf, other);
        for (Transform* node : {root, middle, leaf, &other})
        {
            ExpectNear(node->GetPosition(), node->GetLocalToWorldMatrix().GetPosition(), 1e-3f);
            // Tighter than the check above, because a position and a point both come from walking
            // the local values, while the matrix rounds differently.
            ExpectNear(node->GetPosition(), node->TransformPoint(Vector3f::zero), 1e-4f);
            if (HasFailure())
            {
                ADD_FAILURE() << step.name << ": " << node->GetName();
                return;
            }
        }
    }
}

// A chain's world matrices are its local matrices multiplied parent first,
// each leaving out a scale of kind none, however the reads go: parent first
// or leaf first, positions before matrices or after, after a move of the
// root. A scale of kind none that is not exactly one is left out of the
// matrices but not out of the positions.
TEST_F(TransformTest, WorldMatricesLeaveOutScalesOfKindNoneWhateverTheReadOrder)
{
    struct Case
    {
        const char* name;
        int nearUnitScaled; // the node whose scale is of kind none but not one; -1 for none
    };
    // No case puts the near-unit scale on node 2, since that node has (2, 1, 0.5) in all of them.
    const Case cases[] = {{"every scale exact", -1}, {"near-unit root", 0}, {"near-unit middle", 1}, {"near-unit leaf", 3}};
    enum Order
    {
        kParentFirst,
        kLeafFirst,
        kPositionsThenMatrices,
    };
    for (const Case& c : cases)
    {
        for (Order order : {kParentFirst, kLeafFirst, kPositionsThenMatrices})
        {
            // A new chain for each order starts with empty caches, so one order cannot profit from
            // another's reads.
            std::vector<Transform*> chain;
            for (int i = 0; i < 4; ++i)
            {
                chain.push_back(&MakeNode(("n" + std::to_string(i)).c_str(), chain.empty() ? nullptr : chain.back()));
                // Node 2 has a scale of its own: the matrix applies it.
                const Vector3f scale = i == c.nearUnitScaled ? Vector3f(1.00009f, 1.00009f, 1.00009f) : i == 2 ? Vector3f(2, 1, 0.5f) : Vector3f::one;
                chain.back()->SetLocalTRS(Vector3f(1.5f, float(i), -2), AxisAngle(Vector3f(1, 2, float(i)), 0.4f + float(i)), scale);
            }
            for (int move = 0; move < 2; ++move)
            {
                if (move == 1)
                    chain[0]->SetLocalPosition(Vector3f(-3, 8, 1));
                std::vector<Transform*> reads = chain;
                if (order == kLeafFirst)
                    std::reverse(reads.begin(), reads.end());
                if (order == kPositionsThenMatrices)
                    for (Transform* node : reads)
                        (void)node->GetPosition();
                // Starts as the identity and takes on one node after another, so each entry is the
                // product from the root down to that node.
                Matrix4x4f expected;
                uint8_t expectedKind = 0;
                std::vector<Matrix4x4f> expectedWorlds;
                std::vector<uint8_t> expectedKinds;
                for (Transform* node : chain)
                {
                    Matrix4x4f local;
                    // Leaves the scale out when its kind is none, as the tested matrix does; with
                    // SetTRS throughout, the near-unit cases would not match.
                    if (node->GetLocalScaleKind() != kNoScale)
                        local.SetTRS(node->GetLocalPosition(), node->GetLocalRotation(), node->GetLocalScale());
                    else
                        local.SetTR(node->GetLocalPosition(), node->GetLocalRotation());
                    Matrix4x4f world;
                    MultiplyMatrices4x4(expected, local, world);
                    expected = world;
                    expectedKind = CombineScaleKind(expectedKind, node->GetLocalScaleKind());
                    expectedWorlds.push_back(world);
                    expectedKinds.push_back(expectedKind);
                }
                for (Transform* node : reads)
                {
                    const size_t i = size_t(std::find(chain.begin(), chain.end(), node) - chain.begin());
                    Matrix4x4f world;
                    EXPECT_EQ(node->CalculateTransformMatrix(world), expectedKinds[i]);
                    // The tolerance is small enough to tell the two apart: applying 1.00009 would
                    // lengthen a unit matrix axis by 0.00009, more than four times the 0.00002
                    // allowed.
                    ExpectNear(world, expectedWorlds[i], 2e-5f);
                    // Positions are compared with the point walk, not with the matrix, because
                    // they include the near-unit scale.
                    ExpectNear(node->GetPosition(), node->TransformPoint(Vector3f::zero), 2e-5f);
                    if (HasFailure())
                    {
                        ADD_FAILURE() << c.name << ", order " << order << ", move " << move << ", node " << i;
                        return;
                    }
                }
            }
        }
    }
}

// World matrices are cached; every way of changing a local value, the silent
// ones included, reaches the descendants' caches before the next read (on
// purpose, not only at the flush: a matrix and a position read between a
// silent set and the flush agree).
TEST_F(TransformWorldTest, SilentChangesReachTheCachedWorldValuesOfTheSubtree)
{
    struct Step
    {
        const char* name;
        void (*apply)(Transform& root, Transform& middle);
    };
    // Every change is made to root or middle and read at the leaf, so it has to travel down. The
    // relinking comes last because it takes middle and leaf away from the root.
    const Step steps[] = {
        {"local position", [](Transform& r, Transform&) { r.SetLocalPositionWithoutNotification(Vector3f(5, 0, 0)); }},
        {"local rotation", [](Transform& r, Transform&) { r.SetLocalRotationWithoutNotification(AxisAngle(Vector3f(0, 0, 1), 1.0f)); }},
        {"local scale", [](Transform&, Transform& m) { m.SetLocalScaleWithoutNotification(Vector3f(3, 1, 2)); }},
        {"world position", [](Transform&, Transform& m) { m.SetPositionWithoutNotification(Vector3f(-4, 2, 8)); }},
        {"world rotation", [](Transform&, Transform& m) { m.SetRotationWithoutNotification(AxisAngle(Vector3f(1, 0, 0), 0.3f)); }},
        {"world pose", [](Transform& r, Transform&) { r.SetPositionAndRotationWithoutNotification(Vector3f(1, 1, 1), Quaternionf::identity); }},
        {"copied locals", [](Transform& r, Transform& m) { m.CopyLocalTransform(r); }},
        {"relinked only", [](Transform& r, Transform& m) { EXPECT_TRUE(m.SetParent(nullptr, kDisableTransformMessage)); (void)r; }},
    };
    for (const Step& step : steps)
    {
        // Fill the caches, change silently, then read again.
        (void)leaf->GetPosition();
        (void)leaf->GetLocalToWorldMatrix();
        // No flush follows: the world values must be up to date while the silent changes are still
        // waiting to be announced.
        step.apply(*root, *middle);
        EXPECT_FALSE(leaf->IsCacheValid()) << step.name;
        // A position walks the chain as a point does: the same value to the
        // bit, whatever the cache holds.
        const Vector3f walked = leaf->TransformPoint(Vector3f::zero);
        const Vector3f position = leaf->GetPosition();
        // Components are compared with ==, since a tolerance would hide a position taken from the
        // matrix, which rounds differently.
        EXPECT_TRUE(position.x == walked.x && position.y == walked.y && position.z == walked.z) << step.name;
        // Reading the position must not mark the matrix as valid; the matrix is recomputed by the
        // read that follows.
        EXPECT_FALSE(leaf->IsCacheValid()) << step.name;
        ExpectNear(leaf->GetLocalToWorldMatrix().GetPosition(), walked, 1e-3f);
        if (HasFailure())
        {
            ADD_FAILURE() << step.name;
            return;
        }
    }
}

TEST_F(TransformWorldTest, EulerAnglesRoundTripInDegrees)
{
    leaf->SetLocalEulerAngles(Vector3f(30, 45, 60));
    ExpectNear(leaf->GetLocalEulerAngles(), Vector3f(30, 45, 60), 1e-3f);
}

TEST_F(TransformTest, ZeroScaleAxisGivesZeroInTheInverse)
{
    Transform& node = MakeNode("node");
    node.SetLocalScale(Vector3f(2, 0, 2));
    // 4 / 2 is 2 and 6 / 2 is 3; on the axis with scale zero the result is 0 and not the infinity
    // of 5 / 0.
    ExpectNear(node.InverseTransformPoint(Vector3f(4, 5, 6)), Vector3f(2, 0, 3));
}

TEST_F(TransformTest, UnscaledWorldScaleMatrixIsIdentity)
{
    Transform& root = MakeNode("root");
    Transform& node = MakeNode("node", &root);
    root.SetLocalTRS(Vector3f(4, 5, 6), AxisAngle(Vector3f(0, 1, 0), 1.0f), Vector3f(1, 1, 1));
    node.SetLocalTRS(Vector3f(1, 0, 0), AxisAngle(Vector3f(1, 0, 0), 0.5f), Vector3f(1, 1, 1));
    Matrix4x4f scale;
    EXPECT_EQ(node.GetWorldScaleMatrix(scale), kNoScale);
    ExpectNear(scale, Matrix4x4f(), 0.0f);

    root.SetLocalScale(Vector3f(2, 3, 4));
    // Root and node both lie away from the origin, so a translation left in the matrix would show
    // in column 3.
    node.GetWorldScaleMatrix(scale);
    // The scale shows up in the world matrix's frame, without translation.
    EXPECT_NEAR(scale.Get(0, 3), 0.0f, 1e-4f);
    EXPECT_NEAR(scale.Get(1, 3), 0.0f, 1e-4f);
    EXPECT_NEAR(scale.Get(2, 3), 0.0f, 1e-4f);
}

TEST_F(TransformTest, DeepChainCachesTheLeafThirtyAncestorsAndTheTopNode)
{
    std::vector<Transform*> chain;
    chain.push_back(&MakeNode("n0"));
    for (int i = 1; i < 40; ++i)
    {
        chain.push_back(&MakeNode(("n" + std::to_string(i)).c_str(), chain.back()));
        chain.back()->SetLocalPosition(Vector3f(1, 0, 0));
    }
    // Nodes 1 to 39 each add 1 in x, so the leaf lies at 39. This one read fills the caches that
    // the loop below inspects.
    Matrix4x4f world = chain[39]->GetLocalToWorldMatrix();
    EXPECT_NEAR(world.GetPosition().x, 39.0f, 1e-4f);
    for (int i = 0; i < 40; ++i)
    {
        // Leaf (39) plus 30 above it (9..38) and the next one up (8).
        const bool expected = i >= 8;
        // Nodes 8 to 39 are 32 in all; the eight above them are used for the result but stay
        // uncached.
        EXPECT_EQ(chain[size_t(i)]->IsCacheValid(), expected) << i;
    }
    EXPECT_NEAR(chain[5]->GetLocalToWorldMatrix().GetPosition().x, 5.0f, 1e-4f);

    // Positions build on their parents' past the 32 a pass takes.
    chain[0]->SetLocalPosition(Vector3f(0, 2, 0));
    // Node 20 lies at x = 20, and the 19 nodes below it now count double: 20 + 38 = 58. Node 19 is
    // above the scaled one and stays at 19. The y factor of 1.00005 has no effect, since the
    // offsets below have y = 0.
    chain[20]->SetLocalScale(Vector3f(2, 1.00005f, 1));
    ExpectNear(chain[39]->GetPosition(), Vector3f(58, 2, 0), 1e-4f);
    ExpectNear(chain[19]->GetPosition(), Vector3f(19, 2, 0), 1e-4f);
}

TEST_F(TransformTest, LookAtItsOwnPositionChangesNothing)
{
    Transform& node = MakeNode("node");
    node.SetLocalPosition(Vector3f(1, 2, 3));
    SceneLog().clear();
    // Target and position coincide, so there is no direction to look in; the rotation is kept and
    // no message goes out.
    node.LookAt(Vector3f(1, 2, 3), Vector3f(0, 1, 0));
    EXPECT_EQ(SceneLog(), Lines{});
    // The target minus the position is (0, 0, 7) here and (4, 0, 0) in the next call, so the local
    // z axis must point along z and then along x.
    node.LookAt(Vector3f(1, 2, 10), Vector3f(0, 1, 0));
    ExpectNear(node.TransformDirection(Vector3f(0, 0, 1)), Vector3f(0, 0, 1));
    node.LookAt(Vector3f(5, 2, 3), Vector3f(0, 1, 0));
    ExpectNear(node.TransformDirection(Vector3f(0, 0, 1)), Vector3f(1, 0, 0));
}

// --- Stored form and repair ---

TEST_F(TransformTest, StoredFormRoundTripsLocalValuesAndLinks)
{
    Transform& root = MakeNode("root");
    Transform& child = MakeNode("child", &root);
    root.SetLocalTRS(Vector3f(1, 2, 3), AxisAngle(Vector3f(0, 1, 0), 0.5f), Vector3f(1, 2, 3));

    dynamic_array<uint8_t> bytes;
    ASSERT_TRUE(WriteObjectToBuffer(static_cast<Object&>(root), bytes, 0));
    // Ten floats after the game object reference, then one child and the father.
    EXPECT_EQ(bytes.size(), size_t(12 + 40 + 4 + 12 + 12));

    Transform& copy = MakeNode("copy");
    ASSERT_TRUE(ReadObjectFromBuffer(static_cast<Object&>(copy), bytes, 0));
    EXPECT_EQ(copy.GetLocalPosition(), root.GetLocalPosition());
    EXPECT_EQ(copy.GetLocalScale(), root.GetLocalScale());
    // The kind is not among the stored values, so it has to be worked out again from the scale (1,
    // 2, 3).
    EXPECT_EQ(copy.GetLocalScaleKind(), kNonUniformScale);
    ASSERT_EQ(copy.GetChildrenCount(), 1);
    EXPECT_EQ(&copy.GetChild(0), &child);
    EXPECT_EQ(copy.GetParent(), nullptr);
    // Put the copy back as it was so that tear-down sees consistent links.
    copy.SetParent(nullptr, kDisableTransformMessage);
    copy.RemoveChild(&child);

    dynamic_array<uint8_t> withoutOwners;
    // This flag leaves out the game object, the children and the father: of the 80 bytes above
    // just the 40 of the ten floats remain.
    ASSERT_TRUE(WriteObjectToBuffer(static_cast<Object&>(root), withoutOwners, 0x4000));
    EXPECT_EQ(withoutOwners.size(), size_t(40));
}

TEST_F(TransformTest, CheckConsistencyRepairsChildrenAndValues)
{
    Transform& root = MakeNode("root");
    Transform& child = MakeNode("child", &root);
    Transform& other = MakeNode("other");
    Transform& stranger = MakeNode("stranger", &other);

    // Stored data listing the child three times and a child of another
    // transform, with a position that is not a number.
    dynamic_array<uint8_t> rootBytes, otherBytes;
    ASSERT_TRUE(WriteObjectToBuffer(static_cast<Object&>(root), rootBytes, 0));
    ASSERT_TRUE(WriteObjectToBuffer(static_cast<Object&>(other), otherBytes, 0));
    // Layout of the stored bytes: the count starts at 52, the first child at 56, and in data with
    // one child the father at 68.
    const size_t kCountOffset = 12 + 40;
    const size_t kReferenceSize = 12;
    dynamic_array<uint8_t> bytes;
    auto append = [&bytes](const dynamic_array<uint8_t>& from, size_t offset, size_t size)
    {
        for (size_t i = 0; i < size; ++i)
            bytes.push_back(from[offset + i]);
    };
    append(rootBytes, 0, kCountOffset);
    // Must match the number of references appended below, three of child and one of stranger, or
    // the reader would lose its place before the father.
    const int32_t count = 4;
    for (size_t i = 0; i < 4; ++i)
        bytes.push_back(uint8_t(count >> (8 * i)));
    for (int i = 0; i < 3; ++i)
        append(rootBytes, kCountOffset + 4, kReferenceSize);
    append(otherBytes, kCountOffset + 4, kReferenceSize);
    append(rootBytes, kCountOffset + 4 + kReferenceSize, kReferenceSize);
    const float notANumber = NAN;
    // The rotation's four floats come before the position, so its x lies 16 bytes behind the game
    // object reference.
    std::memcpy(&bytes[12 + 16], &notANumber, sizeof(float));

    ASSERT_TRUE(ReadObjectFromBuffer(static_cast<Object&>(root), bytes, 0));
    // Reading takes the bad list as it is; the repair waits for CheckConsistency.
    EXPECT_EQ(root.GetChildrenCount(), 4);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    root.CheckConsistency();
    const std::string output = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();

    // One of the three entries of child stays, and stranger is dropped because its parent is
    // other, whose own list is left alone.
    EXPECT_EQ(ChildNames(root), Lines{"child"});
    EXPECT_EQ(ChildNames(other), Lines{"stranger"});
    EXPECT_EQ(root.GetLocalPosition().x, 0.0f);
    const std::string duplicate = "Transform child is linked multiple times to parent";
    EXPECT_NE(output.find(duplicate), std::string::npos);
    // Two entries are surplus, but the warning appears once.
    EXPECT_EQ(output.find(duplicate), output.rfind(duplicate));
    EXPECT_NE(output.find("CheckConsistency: Transform child has another parent"), std::string::npos);
    (void)child;
    (void)stranger;
}
} // namespace
