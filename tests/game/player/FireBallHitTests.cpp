// A thrown fire ball meeting a wolf inside one process, through the engine's
// message dispatch: the trigger message the physics sends when the wolf's
// collider comes into the flying ball burns the wolf for the ball's damage,
// and the ball bursts on it; while the ball is still charged at the deer it
// goes through.
#include <gtest/gtest.h>

#include "Runtime/BaseClasses/AddRemoveComponent.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Physics/Collider.h"
#include "tests/game/ScriptWorld.h"

namespace FireBallHitTestsFile
{
// What the physics sends the ball's object when `other` comes into its trigger.
void Touch(GameObject& ball, Collider& other)
{
    MessageData withOther;
    withOther.SetPointer(&other, ClassID::Collider);
    ball.SendMessageAny(kOnTriggerEnter, withOther);
}

TEST(FireBallHit, AThrownBallBurnsTheWolfItMeetsForItsDamageAndBursts)
{
    ScriptWorld world;
    GameObject& wolf = world.Make("Wolf(Clone)");
    wolf.SetTag(static_cast<uint16_t>(GetTagManager().StringToTag("Enemy")));
    AddComponentsByName(wolf, "BoxCollider", nullptr);
    TrellisBehaviour* health = world.AddScript(wolf, "enemyHealth");
    ASSERT_NE(health, nullptr);
    ScriptField<bool>(health, "canHurt") = true;
    ScriptField<int32_t>(health, "healthAmount") = 5;

    GameObject& ball = world.Make("fireball(Clone)");
    TrellisBehaviour* fire = world.AddScript(ball, "iceandfireball");
    ASSERT_NE(fire, nullptr);
    world.RunFrame(1.0 / 60.0);
    Collider& wolfBody = *wolf.QueryComponent<Collider>();

    Touch(ball, wolfBody);
    world.RunFrame(1.0 / 60.0);
    EXPECT_EQ(ScriptField<int32_t>(health, "healthAmount"), 5) << "a ball being charged passes through";

    // Thrown at once: speed 12, so it deals 2.
    ASSERT_TRUE(fire->CallMethodByName("setBlast"));
    const int32_t ballId = ball.GetInstanceID();
    Touch(ball, wolfBody);
    world.RunFrame(1.0 / 60.0);
    EXPECT_EQ(ScriptField<int32_t>(health, "healthAmount"), 3) << "burnt for 2";
    EXPECT_EQ(Object::IDToPointer(ballId), nullptr) << "the ball bursts on the wolf's body";
}
} // namespace FireBallHitTestsFile
