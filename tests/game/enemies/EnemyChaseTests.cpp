// A wolf and a stand-in deer on a flat ground, the wolf's parts joined by
// the messages its object would carry: its sight names the deer, the chase
// arms the bite, the bite hurts the deer, the deer's kicks knock the wolf
// back and kill it.
#include <gtest/gtest.h>

#include <cmath>

#include "game/enemies/EnemyHealthModel.h"
#include "game/enemies/EnemyRules.h"
#include "tests/game/bosses/BossFloorBody.h"
#include "tests/game/enemies/GroundEnemyTestSupport.h"
#include "tests/game/world/WorldTestSupport.h"

namespace
{
constexpr float kChaseFrame = 1.0f / 60.0f;

// The kill, and the health's coroutines run on the wolf's clock.
struct RecordedKill final : EnemyHealthEvents
{
    void Act(const EnemyHealthAction& action) override
    {
        if (action.kind == EnemyHealthAction::kDestroy)
            destroyed = true;
        if (action.kind == EnemyHealthAction::kAddLightKarma)
            lightKarma += action.value;
        if (action.kind == EnemyHealthAction::kResetCanHurt)
            routines->Start(health->ResetCanHurt());
        if (action.kind == EnemyHealthAction::kResetDamage)
            routines->Start(health->ResetDamage());
    }
    bool destroyed = false;
    float lightKarma = 0.0f;
    EnemyHealthModel* health = nullptr;
    BossRoutineClock* routines = nullptr;
};

// The deer as the wolf meets it: it stands, kicks what is within reach
// within 1 unit every 0.6 s and loses health to bites.
struct StandInDeer
{
    float x = 9.0f;
    int32_t health = 10;
    float kickCounter = 0.0f;
};

struct WolfScene
{
    // The wolf's object: the brain's messages go to its other parts.
    struct WolfBody final : FlatGroundBody
    {
        void Signal(Event event) override
        {
            FlatGroundBody::Signal(event);
            if (event == kStartAggro)
            {
                scene->health.StartAggro();
                scene->bite.StartAggro();
            }
            else if (event == kEndAggro)
            {
                scene->health.EndAggro();
                scene->bite.EndAggro();
            }
        }
        WolfScene* scene = nullptr;
    };

    WolfScene() : health(HealthSettings(), prefs, kill), bite(true, true), sight(SightFlags()), brain(GroundEnemySettings(), body, random)
    {
        prefs.ints["saveNum"] = 1;
        kill.health = &health;
        kill.routines = &routines;
        routines.Start(sight.Start());
        body.scene = this;
        body.frameTime = kChaseFrame;
        health.Start();
        brain.Start();
    }

    static EnemyHealthSettings HealthSettings()
    {
        EnemyHealthSettings settings;
        settings.canHurt = true;
        settings.healthAmount = 3;
        settings.reincarnationType = 2;
        return settings;
    }
    static AggroFlags SightFlags()
    {
        AggroFlags flags;
        flags.player = true;
        return flags;
    }

    GroundEnemySight DeerSeen() const
    {
        GroundEnemySight seen;
        seen.hasTarget = hasTarget;
        seen.targetPosition = EnemyVector{deer.x, 0.0f, 0.5f};
        seen.targetTag = "Player";
        return seen;
    }

    // One frame: sight, behaviour, bite, the deer's kick, then the timers.
    void Frame()
    {
        const float gap = std::fabs(deer.x - body.position.x);
        // The sight trigger reaches 10 units; the deer enters it once.
        const bool inSight = gap < 10.0f;
        if (inSight && !deerInSight)
        {
            const AggroDecision seen = sight.Enter("Player", "Player");
            for (int32_t i = 0; i < seen.newTargets; ++i)
                hasTarget = brain.NewTarget("Player") || hasTarget;
        }
        deerInSight = inSight;
        brain.Update(kChaseFrame, DeerSeen());

        if (gap < 1.5f && bite.Touch(hasTarget, "Player", "Player"))
        {
            deer.health -= 1;
            ++bites;
            routines.Start(bite.ResetDamage());
        }
        deer.kickCounter += kChaseFrame;
        if (gap < 1.0f && deer.kickCounter > 0.6f)
        {
            deer.kickCounter = 0.0f;
            health.GotHit(1, EnemyIdentity{"Wolf(Clone)", "Enemy"}, false);
            routines.Start(brain.HitFrom(deer.x - body.position.x >= 0.0f));
            ++kicks;
        }
        health.Update(kChaseFrame);
        bite.Update(kChaseFrame);
        routines.EndFrame(kChaseFrame);
    }

    MemoryPreferences prefs;
    RecordedKill kill;
    EnemyHealthModel health;
    AttackWindow bite;
    AggroSight sight;
    MiddleRandom random;
    WolfBody body;
    GroundEnemyBrain brain;
    // The wolf's coroutines: its sight's start, its health's and its bite's
    // waits, its knockbacks.
    BossRoutineClock routines;
    StandInDeer deer;
    bool hasTarget = false;
    bool deerInSight = false;
    int bites = 0;
    int kicks = 0;
};
} // namespace

TEST(EnemyChase, WolfChasesBitesTheDeerAndDiesOfItsKicks)
{
    WolfScene scene;
    // The deer waits out of sight while the wolf's sight opens, then walks in.
    scene.deer.x = 30.0f;
    for (int frame = 0; frame < 5 * 60; ++frame)
        scene.Frame();
    EXPECT_FALSE(scene.hasTarget);
    scene.deer.x = 9.0f;

    float chaseStart = -1.0f;
    float firstBite = -1.0f;
    for (int frame = 0; frame < 20 * 60 && !scene.kill.destroyed; ++frame)
    {
        scene.Frame();
        const float t = static_cast<float>(frame) * kChaseFrame;
        if (chaseStart < 0.0f && scene.brain.IsAggro())
            chaseStart = t;
        if (firstBite < 0.0f && scene.bites > 0)
            firstBite = t;
    }
    EXPECT_EQ(0.0f, chaseStart) << "the deer walking into sight starts the chase";
    ASSERT_GT(firstBite, 0.0f) << "the wolf reached and bit the deer";
    EXPECT_LT(firstBite, 2.0f);
    EXPECT_LT(scene.deer.health, 10);
    EXPECT_EQ(10 - scene.bites, scene.deer.health);
    EXPECT_TRUE(scene.kill.destroyed) << "three kicks kill the wolf";
    EXPECT_GE(scene.kicks, 3);
    EXPECT_FLOAT_EQ(0.5f, scene.kill.lightKarma);
    EXPECT_EQ(2, scene.prefs.ints["lastKill1"]);
    EXPECT_EQ(1, scene.prefs.ints["enemyCount0"]);
}
