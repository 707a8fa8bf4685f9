/*
 * Steps the pickup flight, the bee swarm and the vine platform by hand with fixed time steps and
 * compares moves and counters with worked values. The flight and the swarm carry their state from
 * call to call, so the order of calls within a test matters; the vine's height is asked for
 * directly from a start height and a fraction of its time. The last test checks a table of script
 * methods by name and argument count.
 */
#include <gtest/gtest.h>

#include "game/world/pickups/Pickups.h"
#include "tests/game/GameScriptChecks.h"

namespace PickupTestsFile
{
// A pickup popped out at (vx, vy), flown at 60 frames a second.
PickupMove Fly(PickupFlight& flight, int frames)
{
    PickupMove total;
    for (int i = 0; i < frames; ++i)
    {
        const PickupMove move = flight.Step(1.0f / 60.0f);
        total.x += move.x;
        total.y += move.y;
    }
    return total;
}

TEST(PickupFlight, SidewaysDriftDiesOutWithinHalfASecondWhileItFalls)
{
    struct Case
    {
        float velX;
        float velY;
    };
    for (const Case& c : {Case{9.0f, 17.0f}, Case{-9.0f, 10.0f}, Case{0.0f, 12.0f}})
    {
        SCOPED_TRACE(c.velX);
        PickupFlight flight{c.velX, c.velY, 0.0f};
        // A drift falling evenly to zero over half a second covers half the distance of a steady
        // one: 9 * 0.5 / 2 = 2.25. The tolerance leaves room for the frame steps, and its constant
        // part keeps the case with no drift from needing an exact match.
        const PickupMove first = Fly(flight, 30);
        // About a quarter of a half second's drift at the start speed.
        EXPECT_NEAR(first.x, c.velX * 0.25f, std::abs(c.velX) * 0.03f + 1e-4f);
        // Half a second has passed, so goTime runs at twice the clock.
        EXPECT_NEAR(flight.goTime, 1.0f, 1e-4f);
        const PickupMove later = Fly(flight, 30);
        EXPECT_NEAR(later.x, 0.0f, 1e-5f) << "no drift after half a second";
        // v(t) = vy - 40 t: after one second it falls at 40 - vy.
        EXPECT_NEAR(flight.velY, c.velY - 40.0f, 1e-3f);
        EXPECT_LT(later.y, 0.0f);
    }
}

TEST(BeeSwarm, IdleFlightFollowsTheDeersHeightAndEndsAfterTenSeconds)
{
    struct Case
    {
        float playerY;
        float rise;
    };
    // Above or below by more than half a unit moves a unit a second; within
    // that band (edges included) the swarm flies level.
    for (const Case& c : {Case{3.0f, 1.0f}, Case{2.5f, 0.0f}, Case{2.0f, 0.0f}, Case{1.5f, 0.0f}, Case{1.4f, -1.0f}})
    {
        SCOPED_TRACE(c.playerY);
        BeeSwarm swarm;
        // Starts true so that the check below proves Idle writes false, not merely leaves it
        // alone.
        bool dies = true;
        const PickupMove move = swarm.Idle(0.5f, 2.0f, c.playerY, dies);
        EXPECT_FLOAT_EQ(move.x, 1.5f);
        EXPECT_FLOAT_EQ(move.y, 0.5f * c.rise);
        EXPECT_FALSE(dies);
    }
    BeeSwarm swarm;
    bool dies = false;
    // Steps of 0.5 add up to 10 with no rounding, which the edge check needs.
    for (int i = 0; i < 20; ++i)
        swarm.Idle(0.5f, 0.0f, 0.0f, dies);
    EXPECT_FALSE(dies) << "exactly 10 s is not over 10";
    swarm.Idle(0.01f, 0.0f, 0.0f, dies);
    EXPECT_TRUE(dies);
}

TEST(BeeSwarm, StingsTwiceASecondAndIsSpentAfterElevenStings)
{
    BeeSwarm swarm;
    // A nonzero count, so that the reset by Aggro shows.
    swarm.deathCounter = 7.0f;
    swarm.Aggro();
    EXPECT_TRUE(swarm.isAggro);
    EXPECT_EQ(swarm.deathCounter, 0.0f);
    EXPECT_TRUE(swarm.Sting()) << "the first sting comes at once";
    EXPECT_FALSE(swarm.Sting());
    swarm.Attack(0.5f, 1.0f, 0.0f);
    EXPECT_FALSE(swarm.Sting()) << "0.5 s is not above 0.5";
    // This reaches 0.51 s only if the refused sting left the timer running.
    swarm.Attack(0.01f, 1.0f, 0.0f);
    EXPECT_TRUE(swarm.Sting());
    for (int i = 0; i < 8; ++i)
    {
        swarm.Attack(0.6f, 1.0f, 0.0f);
        EXPECT_TRUE(swarm.Sting());
    }
    // One sting at once, one after 0.51 s and eight in the loop; the refused tries are not
    // counted.
    EXPECT_EQ(swarm.damageCounter, 10);
    EXPECT_FALSE(swarm.Spent()) << "ten stings are not more than ten";
    swarm.Attack(0.6f, 1.0f, 0.0f);
    EXPECT_TRUE(swarm.Sting());
    EXPECT_TRUE(swarm.Spent());
}

TEST(BeeSwarm, ChasesItsTargetAtFiveUnitsASecond)
{
    BeeSwarm swarm;
    swarm.Aggro();
    // The offset (3, -4) has length 5, so a step of 5 * 0.1 = 0.5 along it gives (0.3, -0.4).
    const PickupMove move = swarm.Attack(0.1f, 3.0f, -4.0f);
    EXPECT_FLOAT_EQ(move.x, 0.3f);
    EXPECT_FLOAT_EQ(move.y, -0.4f);
    // A zero offset has no direction to scale; the swarm must stay put.
    const PickupMove onIt = swarm.Attack(0.1f, 0.0f, 0.0f);
    EXPECT_EQ(onIt.x, 0.0f);
    EXPECT_EQ(onIt.y, 0.0f);
}

TEST(VinePlatform, RisesSixAndAHalfUnitsInFivePointOneSecondsThenStays)
{
    struct Case
    {
        float seconds;
        float rise;
    };
    for (const Case& c : {Case{0.0f, 0.0f}, Case{2.55f, 3.25f}, Case{5.1f, 6.5f}, Case{20.0f, 6.5f}})
    {
        SCOPED_TRACE(c.seconds);
        // The second argument is a fraction of the rise time and may pass 1: 20 s gives about 3.9,
        // and the height still stops at 5.75.
        EXPECT_NEAR(VinePlatformY(-0.75f, c.seconds / 5.1f), -0.75f + c.rise, 1e-5f);
    }
}
// The pickups, props, scene fades and notices, with the messages they answer.
TEST(PickupScripts, PickupsFadesAndNoticesAnswerTheirMessages)
{
    ExpectGameScriptMethods({
        {"pickupBase", "alreadyUsed", 0},
        {"pickupBase", "networkHit", 1},
        {"itemPickup", "pickupItem", 0},
        {"itemPickup", "networkPickup", 1},
        {"itemPickup", "dropVelocity", 0},
        {"itemPickup", "OnTriggerEnter", 1},
        {"essencePickup", "OnTriggerEnter", 1},
        {"friendlyBees", "setupDeath", 0},
        {"friendlyBees", "OnTriggerStay", 1},
        {"skunkcabbage", "OnTriggerEnter", 1},
        {"vineSpawner", "Start", 0},
        {"fadeThenLoad", "fadeToLoad", 1},
        {"cutsceneEnd", "loadLevel", 0},
        {"delayFade", "doCustomFade", 0},
        {"ignoreLayerCollision", "Start", 0},
        {"addItemGUI", "Update", 0},
        {"addPowerGUI", "updateIcon", 1},
        {"addPowerGUI", "setMoveFade", 0},
    });
}
} // namespace PickupTestsFile
