/*
 * Checks the rules for whom an enemy notices, whom it hurts and how often, without a game world.
 * Sight turns what enters it into targets by flag, tag and name; bites and projectiles then decide
 * whether a touch does damage. Waits written as coroutines are stepped by a frame clock or simply
 * run to their end, while freezes and projectile gaps move on through Update. A last check
 * compares a deer's stage with an enemy's strength.
 */
#include <gtest/gtest.h>

#include "game/enemies/EnemyRules.h"
#include "tests/game/bosses/BossFloorBody.h"

namespace
{
// A sight whose blind start is over.
AggroSight OpenSight(const AggroFlags& flags)
{
    AggroSight sight(flags);
    BossRoutine start = sight.Start();
    // Resuming without a clock skips the waits, so no time has to be played. The coroutine must
    // reach its end here because it works on the local sight, which is about to be returned.
    while (start.Resume())
    {
    }
    return sight;
}

// The coroutines of a sight or a bite in frames of 0.05 s.
struct FrameClock
{
    // Ends every frame up to and including the one at `time`.
    void Through(double time)
    {
        // The tolerance absorbs the rounding from adding 0.05 again and again. Through(3.9) ends
        // the frames at 0, 0.05 and so on up to 3.9, and a following Through(4.0) ends those at
        // 3.95 and 4.0.
        while (now <= time + 1e-4)
        {
            routines.EndFrame(0.05f);
            now += 0.05;
        }
    }
    BossRoutineClock routines;
    double now = 0.0;
};
} // namespace

TEST(AggroSightTest, BlindForItsFirstFourSeconds)
{
    AggroFlags flags;
    flags.player = true;
    // Declared before the clock, so it outlives the coroutine that the clock runs on it.
    AggroSight sight(flags);
    FrameClock clock;
    clock.routines.Start(sight.Start());
    clock.Through(3.9);
    EXPECT_EQ(0, sight.Enter("Player", "Player").newTargets);
    EXPECT_FALSE(sight.Enter("Player", "Player").passThrough);
    clock.Through(4.0);
    EXPECT_EQ(1, sight.Enter("Player", "Player").newTargets);
}

// Who becomes a target, by the flag set and what enters.
TEST(AggroSightTest, TargetTable)
{
    struct Case
    {
        bool AggroFlags::*flag;
        const char* tag;
        const char* name;
        int32_t newTargets;
    };
    // Tag and name both count. The fox flag takes an arctic fox but not a wolf, though both are
    // tagged "Enemy", and the deer flag leaves out the female that the friendly flag accepts. A
    // deer tagged "invisible" is still noticed.
    const Case cases[] = {
        {&AggroFlags::player, "Player", "Player", 1},
        {&AggroFlags::player, "invisible", "Player", 1},
        {&AggroFlags::player, "Friendly", "Cow2(Clone)", 0},
        {&AggroFlags::fox, "Enemy", "ArcticFox(Clone)", 1},
        {&AggroFlags::fox, "Enemy", "Wolf(Clone)", 0},
        {&AggroFlags::deer, "Friendly", "DeerFriendly(Clone)", 1},
        {&AggroFlags::deer, "Friendly", "DeerFriendlyFemale(Clone)", 0},
        {&AggroFlags::friendly, "Friendly", "DeerFriendlyFemale(Clone)", 1},
        {&AggroFlags::hunter, "Enemy", "HunterCowboy2(Clone)", 1},
        {&AggroFlags::ghost, "Enemy", "Skeleton(Clone)", 1},
        {&AggroFlags::bear, "Enemy", "PolarBear(Clone)", 1},
        {&AggroFlags::mountainLion, "Enemy", "mountainlion(Clone)", 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.tag) + " " + c.name);
        AggroFlags flags;
        // Sets the one flag the row points to and leaves the others at their defaults.
        flags.*c.flag = true;
        EXPECT_EQ(c.newTargets, OpenSight(flags).Enter(c.tag, c.name).newTargets);
    }
}

TEST(AggroSightTest, SeveralMatchingFlagsSendSeveralMessages)
{
    AggroFlags flags;
    flags.deer = true;
    flags.friendly = true;
    // One deer matches both flags, so the result is a number of messages and not a yes or no.
    EXPECT_EQ(2, OpenSight(flags).Enter("Friendly", "DeerFriendly(Clone)").newTargets);
}

TEST(AggroSightTest, PassThroughAndInstantAttack)
{
    AggroFlags flags;
    flags.attackInstantly = true;
    const AggroSight sight = OpenSight(flags);
    EXPECT_TRUE(sight.Enter("Enemy", "Wolf(Clone)").passThrough);
    EXPECT_TRUE(sight.Enter("Enemy", "Wolf(Clone)").instantAttack);
    EXPECT_TRUE(sight.Enter("Player", "Player").instantAttack);
    EXPECT_FALSE(sight.Enter("Friendly", "Cow2(Clone)").instantAttack);
    EXPECT_FALSE(sight.Enter("terrain", "ground").passThrough);
    // Turns pass-through off for enemies alone: the wolf is now solid, while the cow still passes.
    flags.ignoreEnemyPhysics = false;
    EXPECT_FALSE(OpenSight(flags).Enter("Enemy", "Wolf(Clone)").passThrough);
    EXPECT_TRUE(OpenSight(flags).Enter("Friendly", "Cow2(Clone)").passThrough);
}

// Whom a bite or a fire hurts.
TEST(AttackWindowTest, VictimTable)
{
    struct Case
    {
        bool enemy;
        bool requiresTarget;
        bool aggro;
        bool isTarget;
        const char* name;
        const char* tag;
        bool hurt;
    };
    // An enemy's bite needs aggro, and its target too where one is required; without that demand
    // it hurts the player but still not a cow. The other kind needs neither and hurts animals of
    // both tags, but not terrain, rain or untagged things. The last row fits in every respect
    // except its name, which rules it out.
    const Case cases[] = {
        {true, true, true, true, "Player", "Player", true},
        {true, true, true, false, "Player", "Player", false},
        {true, false, true, false, "Player", "Player", true},
        {true, false, true, false, "Cow2(Clone)", "Friendly", false},
        {true, true, false, true, "Player", "Player", false},
        {false, true, false, false, "Cow2(Clone)", "Friendly", true},
        {false, true, false, false, "Wolf(Clone)", "Enemy", true},
        {false, true, false, false, "ground", "terrain", false},
        {false, true, false, false, "drops", "rain", false},
        {false, true, false, false, "rock", "Untagged", false},
        {true, true, true, true, "aggroCollider", "Player", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.name) + " " + c.tag);
        AttackWindow bite(c.enemy, c.requiresTarget);
        if (c.aggro)
            bite.StartAggro();
        EXPECT_EQ(c.hurt, bite.Touch(c.isTarget, c.name, c.tag));
    }
}

TEST(AttackWindowTest, HalfASecondBetweenBites)
{
    struct Case
    {
        float gap;
        bool second;
    };
    for (const Case& c : {Case{0.4f, false}, Case{0.6f, true}})
    {
        SCOPED_TRACE(c.gap);
        AttackWindow bite(true, true);
        bite.StartAggro();
        ASSERT_TRUE(bite.Touch(true, "Player", "Player"));
        FrameClock clock;
        // The bite above closed the window, and this coroutine reopens it after half a second. The
        // test has to start it itself: at 0.4 s it is still waiting, at 0.6 s it is done.
        clock.routines.Start(bite.ResetDamage());
        clock.Through(c.gap);
        EXPECT_EQ(c.second, bite.Touch(true, "Player", "Player"));
    }
}

TEST(AttackWindowTest, FrozenBitesHurtNothing)
{
    AttackWindow bite(true, true);
    bite.StartAggro();
    bite.GotFrozen(1.0f);
    EXPECT_FALSE(bite.Touch(true, "Player", "Player"));
    bite.Update(1.0f);
    EXPECT_TRUE(bite.Touch(true, "Player", "Player"));
    // Time counted during the freeze as well, so exactly 1 s has passed, and that is not yet
    // enough. The next 0.1 s crosses the limit.
    EXPECT_FALSE(bite.ChecksTerrain());
    bite.Update(0.1f);
    EXPECT_TRUE(bite.ChecksTerrain()) << "the ground check starts after its first second";
}

TEST(ProjectileDamageTest, CarrierKindIsSpared)
{
    ProjectileDamage spit(true);
    // A touch counts only once some time has passed, so each projectile gets a short update first.
    spit.Update(0.01f);
    const ProjectileDamage::Result own = spit.Touch({"Wolf(Clone)", "Enemy"}, "Wolf(Clone)");
    EXPECT_TRUE(own.counted);
    EXPECT_FALSE(own.damage);
    EXPECT_TRUE(own.destroy) << "it still breaks on its own kind";

    ProjectileDamage bullet(true);
    bullet.Update(0.01f);
    EXPECT_TRUE(bullet.Touch({"Wolf(Clone)", "Enemy"}, "").damage);
    // The constructor's flag decides whether a projectile breaks when it hits: the spit made with
    // true is destroyed, this one does its damage and stays.
    ProjectileDamage other(false);
    other.Update(0.01f);
    EXPECT_FALSE(other.Touch({"Cow2(Clone)", "Friendly"}, "").counted) << "friendly animals are never hit";
    const ProjectileDamage::Result deer = other.Touch({"Player", "Player"}, "");
    EXPECT_TRUE(deer.damage);
    EXPECT_FALSE(deer.destroy);
}

TEST(ProjectileDamageTest, OneHitEveryQuarterSecondOnSolidColliders)
{
    ProjectileDamage rock(false);
    EXPECT_FALSE(rock.Touch({"Player", "Player"}, "").counted) << "no time has passed yet";
    rock.Update(0.01f);
    ProjectileDamage::Touched trigger{"aggro", "Player"};
    trigger.isTrigger = true;
    // A refused trigger does not use up the hit, so the solid touch right after it still counts.
    EXPECT_FALSE(rock.Touch(trigger, "").counted);
    EXPECT_TRUE(rock.Touch({"Player", "Player"}, "").counted);
    rock.Update(0.2f);
    EXPECT_FALSE(rock.Touch({"Player", "Player"}, "").counted);
    // 0.2 s was too short, and 0.2 + 0.1 = 0.3 s is past the quarter second. The touch refused in
    // between must not restart the wait, or this one would fail too.
    rock.Update(0.1f);
    EXPECT_TRUE(rock.Touch({"Player", "Player"}, "").counted);
}

TEST(EnemyLimiterTest, YoungDeerNeverMeetStrongEnemies)
{
    for (int32_t stage = 0; stage <= 5; ++stage)
        EXPECT_EQ(stage < 3, EnemyTooStrongFor(stage, 3)) << stage;
}
