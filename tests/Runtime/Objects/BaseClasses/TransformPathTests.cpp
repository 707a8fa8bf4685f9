#include <gtest/gtest.h>

#include <string>

#include "Runtime/Objects/BaseClasses/Transform.h"
#include "tests/Runtime/Objects/BaseClasses/TransformTestSupport.h"

namespace
{
// Root
//   Arm       (first of two; has no Hand)
//     Finger
//   Arm       (second; has the Hand)
//     Hand
//   ..x       (a name that only looks like the parent step)
//   Sleeve    (inactive)
//     Hand
class TransformPathTest : public TransformTest
{
protected:
    void SetUp() override
    {
        TransformTest::SetUp();
        root = &MakeNode("Root");
        firstArm = &MakeNode("Arm", root);
        finger = &MakeNode("Finger", firstArm);
        secondArm = &MakeNode("Arm", root);
        hand = &MakeNode("Hand", secondArm);
        dots = &MakeNode("..x", root);
        sleeve = &MakeNode("Sleeve", root, false);
        sleeveHand = &MakeNode("Hand", sleeve);
    }

public:
    Transform* root = nullptr;
    Transform* firstArm = nullptr;
    Transform* finger = nullptr;
    Transform* secondArm = nullptr;
    Transform* hand = nullptr;
    Transform* dots = nullptr;
    Transform* sleeve = nullptr;
    Transform* sleeveHand = nullptr;
};

TEST_F(TransformPathTest, RelativeSearch)
{
    struct Case
    {
        Transform* TransformPathTest::*from;
        const char* path;
        bool onlyActive;
        Transform* TransformPathTest::*expected; // null member: no match
    };
    const Case cases[] = {
        {&TransformPathTest::root, "", true, &TransformPathTest::root},
        {&TransformPathTest::root, "Arm", true, &TransformPathTest::firstArm},
        // The first Arm has no Hand: the later sibling of the same name is tried.
        {&TransformPathTest::root, "Arm/Hand", true, &TransformPathTest::hand},
        {&TransformPathTest::root, "Arm/Finger", true, &TransformPathTest::finger},
        {&TransformPathTest::root, "Arm/", true, &TransformPathTest::firstArm},
        {&TransformPathTest::root, "Arm/Missing", true, nullptr},
        {&TransformPathTest::root, "Missing/Hand", true, nullptr},
        {&TransformPathTest::root, "arm", true, nullptr},
        {&TransformPathTest::root, "Ar", true, nullptr},
        {&TransformPathTest::root, "Arms", true, nullptr},
        // Only the first level skips inactive game objects.
        {&TransformPathTest::root, "Sleeve", true, nullptr},
        {&TransformPathTest::root, "Sleeve", false, &TransformPathTest::sleeve},
        {&TransformPathTest::root, "Sleeve/Hand", false, &TransformPathTest::sleeveHand},
        {&TransformPathTest::root, "..", true, nullptr},
        {&TransformPathTest::root, "../Arm", true, nullptr},
        {&TransformPathTest::root, "..x", true, &TransformPathTest::dots},
        {&TransformPathTest::firstArm, "..", true, &TransformPathTest::root},
        {&TransformPathTest::firstArm, "../", true, &TransformPathTest::root},
        {&TransformPathTest::finger, "../../Arm/Hand", true, &TransformPathTest::hand},
        // "../" searches on with inactive game objects allowed.
        {&TransformPathTest::firstArm, "../Sleeve/Hand", true, &TransformPathTest::sleeveHand},
        // A leading "/" starts over from the root game objects.
        {&TransformPathTest::finger, "/Root/Arm/Hand", true, &TransformPathTest::hand},
        {&TransformPathTest::finger, "/Arm", true, nullptr},
    };
    for (const Case& c : cases)
    {
        Transform* expected = c.expected ? this->*c.expected : nullptr;
        EXPECT_EQ((this->*c.from)->FindRelativeTransformWithPath(c.path, c.onlyActive), expected)
            << (this->*c.from)->GetName() << " \"" << c.path << "\" onlyActive " << c.onlyActive;
    }
}

TEST_F(TransformPathTest, GlobalSearchStartsAtActiveGameObjects)
{
    Transform& camera = MakeNode("Camera");
    Transform& x = MakeNode("x", &camera);

    struct Case
    {
        const char* path;
        Transform* expected;
    };
    const Case cases[] = {
        {"", nullptr},
        {"/", nullptr},
        {"Root", root},
        {"/Root", root},
        {"Root/Arm/Hand", hand},
        {"/Root/Arm/Hand", hand},
        // Not absolute: any active game object of that name starts the search.
        {"Arm/Hand", hand},
        {"Hand", hand},
        // Absolute: game objects with a parent are ignored.
        {"/Arm", nullptr},
        {"/Hand", nullptr},
        // Inactive game objects are not in the active lists.
        {"Sleeve", nullptr},
        // The first segment is compared whole.
        {"Cam/x", nullptr},
        {"Camera/x", &x},
        {"Camera/x/", &x},
        {"Camera/y", nullptr},
        {"Camer", nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Transform::FindTransformWithPath(c.path), c.expected) << "\"" << c.path << "\"";
}

TEST_F(TransformPathTest, TaggedGameObjectsAreSearchedFirst)
{
    Transform& untagged = MakeNode("Twin");
    Transform& tagged = MakeNode("Twin");
    tagged.GetGameObject().SetTag(6);
    EXPECT_EQ(Transform::FindTransformWithPath("Twin"), &tagged);
    tagged.GetGameObject().SetTag(0);
    EXPECT_EQ(Transform::FindTransformWithPath("Twin"), &untagged);
}

TEST_F(TransformPathTest, PathOfNamesUpToTheStop)
{
    EXPECT_EQ(hand->GetTransformPath(), "Root/Arm/Hand");
    EXPECT_EQ(hand->GetTransformPath(root), "Arm/Hand");
    EXPECT_EQ(hand->GetTransformPath(secondArm), "Hand");
    EXPECT_EQ(hand->GetTransformPath(hand), "");
    EXPECT_EQ(root->GetTransformPath(), "Root");
    // A stop that is not an ancestor: up to the root.
    EXPECT_EQ(hand->GetTransformPath(finger), "Root/Arm/Hand");
}

TEST_F(TransformTest, PathSearchGivesUpBeyondTwoThousandLevels)
{
    const int kLevels = 2001;
    Transform* top = &MakeNode("a");
    Transform* node = top;
    for (int i = 0; i < kLevels; ++i)
        node = &MakeNode("a", node);

    std::string path = "a";
    for (int i = 1; i < 2000; ++i)
        path += "/a";
    Transform* found = top->FindRelativeTransformWithPath(path, true);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->GetDepth(), 2000);
    // Each search is counted: the next level is one too many.
    EXPECT_EQ(top->FindRelativeTransformWithPath(path + "/a", true), nullptr);
    // The count unwinds: a short search works again.
    EXPECT_EQ(top->FindRelativeTransformWithPath("a", true), &top->GetChild(0));
}
} // namespace
