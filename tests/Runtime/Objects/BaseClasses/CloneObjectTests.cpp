/*
 * Clones small game object hierarchies and single assets, then compares each clone with its
 * source: names, parents, transforms, links, hide flags and wake calls. The fixture rebuilds the
 * same source tree for every test, with links that point down, up and out of the cloned set, so
 * that a reference handled wrongly shows up as a wrong instance ID. CloneObject and
 * InstantiateObject do the whole job, while CloneObjectImpl fills a table of source and clone IDs
 * and leaves renaming and waking to later steps. Each test passes what it cloned to Own, for which
 * OwnHierarchy walks the transforms.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Objects/BaseClasses/CloneObject.h"
#include "tests/Runtime/Objects/BaseClasses/LifetimeTestSupport.h"

namespace
{
// A source hierarchy root > child > grandchild under an outer parent, each
// with a Transform and a LinkComponent; the links point into and out of it.
class CloneTest : public LifetimeTest
{
protected:
    // All nodes and the material are made before any link is set, because the links refer to each
    // other's objects in both directions.
    void SetUp() override
    {
        LifetimeTest::SetUp();
        m_Outer = &MakeNode("outer");
        m_Root = &MakeNode("root", m_Outer);
        m_Child = &MakeNode("child", m_Root);
        m_Grandchild = &MakeNode("grandchild", m_Child);
        m_Material = &MakeObject<TestMaterial>("material");

        // The parent above the cloned part is moved far away, so an offset taken over from it
        // would be plain to see in a clone's position.
        TransformOf(*m_Outer).SetLocalPosition(Vector3f(100, 0, 0));
        TransformOf(*m_Child).SetLocalPosition(Vector3f(1, 2, 3));
        TransformOf(*m_Child).SetLocalScale(Vector3f(2, 2, 2));
        LinkOf(*m_Root).m_Value = 1;
        // The three links cover the different cases: root to a component inside the set, child to
        // an asset outside it, and grandchild back up to the root game object, which is cloned
        // before its descendants are reached.
        LinkOf(*m_Root).m_Target = PPtr<Object>(&LinkOf(*m_Child));
        LinkOf(*m_Child).m_Value = 2;
        LinkOf(*m_Child).m_Target = PPtr<Object>(m_Material);
        LinkOf(*m_Grandchild).m_Value = 3;
        LinkOf(*m_Grandchild).m_Target = PPtr<Object>(m_Root);
        // The counter is static and so outlives a single test. Resetting it last means that a test
        // counts only the reads its own clone causes.
        LinkComponent::s_ReadCount = 0;
    }

    // Owns every game object of the clone's hierarchy.
    void OwnHierarchy(GameObject& gameObject)
    {
        // A clone call returns just one object, so the other game objects have to be found through
        // the transforms. The parent is handed over first, then each child's subtree by recursion;
        // a leaf has no children and ends it.
        Own(&gameObject);
        Transform& transform = TransformOf(gameObject);
        for (int i = 0; i < transform.GetChildrenCount(); ++i)
            OwnHierarchy(transform.GetChild(i).GetGameObject());
    }

    GameObject* m_Outer = nullptr;
    GameObject* m_Root = nullptr;
    GameObject* m_Child = nullptr;
    GameObject* m_Grandchild = nullptr;
    TestMaterial* m_Material = nullptr;
};

TEST_F(CloneTest, ComponentClonesItsHierarchyWithInternalReferencesRemapped)
{
    // Cloning a component clones its game object and everything below it, yet the result is the
    // matching component of the clone, not the game object. The cast checks this before the test
    // goes on to the clone's root.
    Object* result = CloneObject(LinkOf(*m_Root));
    ASSERT_NE(result, nullptr);
    LinkComponent* rootLink = dynamic_cast<LinkComponent*>(result);
    ASSERT_NE(rootLink, nullptr);
    GameObject& root = rootLink->GetGameObject();
    // Done before the remaining checks, since a failing ASSERT leaves the test at once and would
    // skip it.
    OwnHierarchy(root);

    // Only the object asked for is renamed (a component's name is its game object's).
    EXPECT_STREQ(root.GetName(), "root(Clone)");
    EXPECT_STREQ(m_Root->GetName(), "root");
    EXPECT_NE(&root, m_Root);

    Transform& rootTransform = TransformOf(root);
    // The source root sits under "outer", but its clone gets no parent.
    EXPECT_EQ(rootTransform.GetParent(), nullptr);
    ASSERT_EQ(rootTransform.GetChildrenCount(), 1);
    GameObject& child = rootTransform.GetChild(0).GetGameObject();
    ASSERT_EQ(TransformOf(child).GetChildrenCount(), 1);
    GameObject& grandchild = TransformOf(child).GetChild(0).GetGameObject();
    EXPECT_STREQ(child.GetName(), "child");
    EXPECT_STREQ(grandchild.GetName(), "grandchild");
    EXPECT_NE(&child, m_Child);
    EXPECT_EQ(TransformOf(child).GetLocalPosition(), Vector3f(1, 2, 3));
    EXPECT_EQ(TransformOf(child).GetLocalScale(), Vector3f(2, 2, 2));
    EXPECT_TRUE(root.IsActiveInHierarchy());
    EXPECT_TRUE(grandchild.IsActiveInHierarchy());

    // Values copied; references into the hierarchy moved onto the clones,
    // references out of it kept.
    EXPECT_EQ(LinkOf(root).m_Value, 1);
    EXPECT_EQ(LinkOf(child).m_Value, 2);
    EXPECT_EQ(LinkOf(grandchild).m_Value, 3);
    // Instance IDs are compared, so a link still aimed at the source child fails here even though
    // both children hold the same values.
    EXPECT_EQ(LinkOf(root).m_Target.GetInstanceID(), LinkOf(child).GetInstanceID());
    EXPECT_EQ(LinkOf(child).m_Target.GetInstanceID(), m_Material->GetInstanceID());
    EXPECT_EQ(LinkOf(grandchild).m_Target.GetInstanceID(), root.GetInstanceID());
    // The sources are untouched.
    EXPECT_EQ(LinkOf(*m_Root).m_Target.GetInstanceID(), LinkOf(*m_Child).GetInstanceID());

    // Woken as created from code.
    EXPECT_EQ(LinkOf(grandchild).m_AwakeModes, (std::vector<int>{int(kAwakeCreatedFromCode)}));
    EXPECT_EQ(&LinkOf(grandchild).GetGameObject(), &grandchild);
}

TEST_F(CloneTest, RemapTableHoldsEveryPairButOnlyTheOtherComponentsAreSerialized)
{
    // The table maps source IDs to clone IDs. Working with it directly shows the state between
    // copying and waking, which CloneObject does not expose.
    TempRemapTable table;
    Object* clone = CloneObjectImpl(*m_Root, table);
    ASSERT_NE(clone, nullptr);
    GameObject& root = static_cast<GameObject&>(*clone);
    OwnHierarchy(root);

    // Three game objects, each with itself, a Transform and a LinkComponent: 3 * 3 = 9 pairs.
    ASSERT_EQ(table.size(), 9u);
    // Strictly rising source IDs mean that the table is sorted and that no source was entered
    // twice.
    for (size_t i = 1; i < table.size(); ++i)
        EXPECT_LT(table[i - 1].first, table[i].first);
    EXPECT_EQ(FindClonedInstanceID(table, m_Root->GetInstanceID()), root.GetInstanceID());
    // "outer" is the parent of the cloned root, not part of the set, and an ID without a pair is
    // answered with 0.
    EXPECT_EQ(FindClonedInstanceID(table, m_Outer->GetInstanceID()), 0);
    // One read for each of the three LinkComponents; a second pass over any of them would raise
    // the count.
    EXPECT_EQ(LinkComponent::s_ReadCount, 3);
    // Not named, not woken yet.
    EXPECT_STREQ(root.GetName(), "root");
    EXPECT_TRUE(LinkOf(root).m_AwakeModes.empty());

    // Waking is a separate step driven by the table, so it can wait until all clones exist and
    // their links are remapped.
    AwakeClonedObjects(table);
    EXPECT_EQ(LinkOf(root).m_AwakeModes, (std::vector<int>{int(kAwakeCreatedFromCode)}));
}

// A source made long after the rest of its hierarchy: its ID lies far from
// theirs, and the table still comes out in source order, each clone beside
// its source.
TEST_F(CloneTest, RemapTableIsInSourceOrderWhenTheSourcesWereMadeFarApart)
{
    // A hundred unrelated objects use up instance IDs between the fixture's nodes and "late".
    for (int i = 0; i < 100; ++i)
        MakeObject<TestMaterial>();
    GameObject& late = MakeNode("late", m_Child);

    TempRemapTable table;
    Object* clone = CloneObjectImpl(*m_Root, table);
    ASSERT_NE(clone, nullptr);
    OwnHierarchy(static_cast<GameObject&>(*clone));

    // "late" adds a fourth node to the set: 4 * 3 = 12 pairs. The hundred materials are not part
    // of the hierarchy and add none.
    ASSERT_EQ(table.size(), 12u);
    for (size_t i = 1; i < table.size(); ++i)
        EXPECT_LT(table[i - 1].first, table[i].first);
    // Both IDs of a pair must lead to living, distinct objects of the same class. A table sorted
    // by source without moving the clone IDs along would pair, say, a Transform with a
    // LinkComponent and fail the class check.
    for (const std::pair<int32_t, int32_t>& pair : table)
    {
        Object* source = Object::IDToPointer(pair.first);
        Object* cloned = Object::IDToPointer(pair.second);
        ASSERT_NE(source, nullptr);
        ASSERT_NE(cloned, nullptr);
        EXPECT_NE(source, cloned);
        EXPECT_EQ(source->GetClassID(), cloned->GetClassID());
        EXPECT_EQ(FindClonedInstanceID(table, pair.first), pair.second);
    }
    EXPECT_NE(FindClonedInstanceID(table, LinkOf(late).GetInstanceID()), 0);
    // The material is only referred to by the child's link. A reference does not pull its target
    // into the cloned set.
    EXPECT_EQ(FindClonedInstanceID(table, m_Material->GetInstanceID()), 0);
    AwakeClonedObjects(table);
}

TEST_F(CloneTest, AssetIsClonedAloneWithItsNameSuffixed)
{
    TestTexture& texture = MakeObject<TestTexture>("texture");
    m_Material->m_Value = 7;
    m_Material->m_Texture = PPtr<Object>(&texture);
    m_Material->SetHideFlags(Object::kHideInHierarchy);
    // Counted after the texture is made, so the later difference of exactly one shows that the
    // texture was shared and not cloned with the material.
    const int objectsBefore = Object::FindObjectsOfTypeCount(ClassID::Object, nullptr, false);

    Object* result = CloneObject(*m_Material);
    Own(result);
    TestMaterial* clone = dynamic_cast<TestMaterial*>(result);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(Object::FindObjectsOfTypeCount(ClassID::Object, nullptr, false), objectsBefore + 1);
    EXPECT_STREQ(clone->GetName(), "material(Clone)");
    EXPECT_EQ(clone->m_Value, 7);
    EXPECT_EQ(clone->m_Texture.GetInstanceID(), texture.GetInstanceID());
    // The source was given a hide flag above; the clone starts without it, although the other
    // values are copied.
    EXPECT_EQ(clone->GetHideFlags(), 0);
}

TEST_F(CloneTest, InstantiatePlacesTheCloneRootInTheWorld)
{
    // A quarter turn about the y axis: the y and w parts are the sine and cosine of 45 degrees,
    // half the angle.
    const Quaternionf rotation(0.0f, 0.70710677f, 0.0f, 0.70710677f);
    // The child has a parent and a local position of (1, 2, 3). The given position and rotation
    // replace its own, and the clone stands without a parent.
    Object* result = InstantiateObject(*m_Child, Vector3f(5, 6, 7), rotation);
    ASSERT_NE(result, nullptr);
    GameObject& clone = static_cast<GameObject&>(*result);
    OwnHierarchy(clone);

    EXPECT_STREQ(clone.GetName(), "child(Clone)");
    Transform& transform = TransformOf(clone);
    EXPECT_EQ(transform.GetParent(), nullptr);
    const Vector3f position = transform.GetPosition();
    EXPECT_NEAR(position.x, 5.0f, 1e-5f);
    EXPECT_NEAR(position.y, 6.0f, 1e-5f);
    EXPECT_NEAR(position.z, 7.0f, 1e-5f);
    const Quaternionf actual = transform.GetRotation();
    // A quaternion and its negation describe the same rotation, so the absolute value of the dot
    // product is compared with 1.
    EXPECT_NEAR(std::fabs(Dot(actual, rotation)), 1.0f, 1e-5f);
    // Only position and rotation are given by the caller; the scale still comes from the source.
    EXPECT_EQ(transform.GetLocalScale(), Vector3f(2, 2, 2));
    // The child's reference out of the cloned set stays on the material.
    EXPECT_EQ(LinkOf(clone).m_Target.GetInstanceID(), m_Material->GetInstanceID());
}
} // namespace
