/*
 * Checks that an attach component keeps one child for each named attach point of its sprite and
 * moves the children as the sprite changes. The fixture builds a collection of two definitions,
 * wakes the sprite first and then wakes and enables the component on it. Each test changes the
 * sprite's id or scale and reads the children straight afterwards, so the setters themselves have
 * to bring the children up to date.
 */
#include <gtest/gtest.h>

#include "kits/sprite/vexoSpriteAttachPoint.h"
#include "tests/kits/sprite/SpriteKitTestSupport.h"

namespace AttachPointTestsFile
{
using namespace SpriteKitTestSupport;

struct AttachFixture : testing::Test
{
    vexoSpriteCollectionData collection;
    vexoSprite sprite;
    vexoSpriteAttachPoint attach;
    void SetUp() override
    {
        vexoSpriteDefinition both = MakeQuad(2, 2);
        both.name = "both";
        both.attachPoints = {{"A", Vector3(1, 2, 0), 30.0f}, {"B", Vector3(-1, 0, 0), 0.0f}};
        vexoSpriteDefinition onlyA = MakeQuad(2, 2);
        onlyA.name = "onlyA";
        onlyA.attachPoints = {{"A", Vector3(0, 1, 0), 10.0f}};
        // The order gives the sprite ids the tests use: 0 has points A and B, 1 has only A.
        collection.spriteDefinitions = {both, onlyA};
        sprite.collection = &collection;
        sprite.Awake();
        attach.Awake(&sprite);
        attach.OnEnable();
    }
};

TEST_F(AttachFixture, ChildrenFollowThePointsOfTheSpriteShown)
{
    ASSERT_EQ(attach.attachPoints.size(), 2u);
    EXPECT_EQ(attach.attachPoints[0]->name, "A");
    EXPECT_EQ(attach.attachPoints[1]->name, "B");
    ExpectVec(attach.attachPoints[0]->localPosition, Vector3(1, 2, 0));

    attach.deactivateUnusedAttachPoints = true;
    sprite.set_spriteId(1);
    // Sprite 1 lacks B, so that child is switched off but not removed, and index 1 stays valid.
    EXPECT_TRUE(attach.attachPoints[0]->active);
    EXPECT_FALSE(attach.attachPoints[1]->active);
    ExpectVec(attach.attachPoints[0]->localPosition, Vector3(0, 1, 0));
    sprite.set_spriteId(0);
    EXPECT_TRUE(attach.attachPoints[1]->active);
    EXPECT_EQ(attach.attachPoints.size(), 2u) << "no child is made twice";
}

// Marks of an update without the deactivation pass do not linger: a later
// update with the pass turns off the child its sprite no longer has.
TEST_F(AttachFixture, MarksOfAnUpdateWithoutDeactivationDoNotKeepChildrenOn)
{
    ASSERT_FALSE(attach.deactivateUnusedAttachPoints);
    ASSERT_EQ(attach.attachPoints.size(), 2u);
    ASSERT_TRUE(attach.attachPoints[1]->active);
    attach.deactivateUnusedAttachPoints = true;
    sprite.set_spriteId(1);
    EXPECT_TRUE(attach.attachPoints[0]->active);
    EXPECT_FALSE(attach.attachPoints[1]->active);
}

TEST_F(AttachFixture, MirroringMirrorsPositionsAndNegatesAngles)
{
    sprite.set_scale(Vector3(-1, 1, 1));
    // Point A at (1, 2, 0) times the scale (-1, 1, 1) gives (-1, 2, 0), and its 30 degrees become
    // -30.
    ExpectVec(attach.attachPoints[0]->localPosition, Vector3(-1, 2, 0));
    EXPECT_FLOAT_EQ(attach.attachPoints[0]->localEulerAngles.z, -30.0f);
    ExpectVec(attach.attachPoints[0]->localScale, Vector3(-1, 1, 1));

    // Two children of one name are both placed.
    attach.attachPoints.push_back(std::make_unique<vexoAttachChild>());
    // The name alone ties this hand-made child to point A.
    attach.attachPoints.back()->name = "A";
    sprite.set_scale(Vector3(2, 2, 1));
    ExpectVec(attach.attachPoints[2]->localPosition, Vector3(2, 4, 0));
    attach.OnDisable();
    // A component that still followed would move the child back to (1, 2, 0).
    sprite.set_scale(Vector3(1, 1, 1));
    // A disabled component no longer follows.
    ExpectVec(attach.attachPoints[2]->localPosition, Vector3(2, 4, 0));
}
} // namespace AttachPointTestsFile
