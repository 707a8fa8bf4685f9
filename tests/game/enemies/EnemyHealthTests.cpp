/*
 * Plays hits, heals, touches and waiting time against an enemy's health model on a simulated
 * clock, then checks its state, the integers it stored and the actions it asked for. The model
 * hands each action to a recorder, which logs it and, for the timed kinds, starts the model's
 * matching coroutine on its own clock. Moving the fixture's time on ends the running frame for
 * those coroutines first and updates the model second, so waits run out without real time. Tests
 * put settings and stored integers in place before they start the model.
 */
#include <gtest/gtest.h>

#include "game/enemies/EnemyHealthModel.h"
#include "tests/game/bosses/BossFloorBody.h"
#include "tests/game/world/WorldTestSupport.h"

namespace
{
// The actions, and the coroutines they start run on a clock of their own.
struct RecordedHealthActions final : EnemyHealthEvents
{
    // Four kinds call back into the model for a coroutine, and the rest are just logged. The model
    // pointer is used unchecked, so it must be set before one of those four arrives.
    void Act(const EnemyHealthAction& action) override
    {
        // Logged before the coroutine starts, so an action raised during that start stands after
        // the one that asked for it.
        actions.push_back(action);
        switch (action.kind)
        {
        case EnemyHealthAction::kResetCanHurt: routines.Start(model->ResetCanHurt()); break;
        case EnemyHealthAction::kHurtFlash: routines.Start(model->HurtFlash()); break;
        case EnemyHealthAction::kShowHideBar: routines.Start(model->ShowHideBar()); break;
        case EnemyHealthAction::kResetDamage: routines.Start(model->ResetDamage()); break;
        default: break;
        }
    }
    int Count(EnemyHealthAction::Kind kind) const
    {
        int n = 0;
        for (const EnemyHealthAction& a : actions)
            n += a.kind == kind ? 1 : 0;
        return n;
    }
    // The newest action of a kind, or null when there was none, which is why tests assert on it
    // before reading its value. The pointer goes into the vector, so an action logged later may
    // leave it dangling.
    const EnemyHealthAction* Last(EnemyHealthAction::Kind kind) const
    {
        for (auto it = actions.rbegin(); it != actions.rend(); ++it)
            if (it->kind == kind)
                return &*it;
        return nullptr;
    }
    std::vector<EnemyHealthAction> actions;
    // Not owned. The recorder is built before the model it serves, so the fixture fills this in
    // afterwards.
    EnemyHealthModel* model = nullptr;
    BossRoutineClock routines;
};

const EnemyIdentity kWolf{"Wolf(Clone)", "Enemy"};

struct HealthFixture
{
    explicit HealthFixture(EnemyHealthSettings settings, int32_t slot = 1) : model(settings, prefs, events)
    {
        prefs.ints["saveNum"] = slot;
        events.model = &model;
    }
    void Start() { model.Start(); }
    // The game's clock in 0.1 s frames, the last one shorter when needed:
    // the frame going on ends, then each frame's update and coroutines.
    void Advance(float seconds)
    {
        // The small addition keeps a quotient that lands just under a whole number from losing a
        // frame: 3.9 s must give 39 frames, not 38.
        const int frames = static_cast<int>(seconds / 0.1f + 1e-3f);
        for (int i = 0; i < frames; ++i)
            Frame(0.1f);
        // Can come out a hair above or below zero through rounding. The threshold below drops such
        // a crumb instead of running a frame of almost no length, or of negative length.
        const float rest = seconds - static_cast<float>(frames) * 0.1f;
        if (rest > 1e-4f)
            Frame(rest);
    }
    void Frame(float dt)
    {
        // Coroutines go first because a test acts in the middle of a frame, and that frame has to
        // end before time moves. A wait of 0.1 s begun by a hit is thus not over at the first
        // call, which closes the frame of the hit, but at the second.
        events.routines.EndFrame(dt);
        model.Update(dt);
    }
    // The fire's coroutine, as "hitWithFire" starts it.
    void HitWithFire() { events.routines.Start(model.HitWithFire()); }

    // Declaration order matters: the model is constructed with the two members above it, so they
    // must exist first and be destroyed last.
    MemoryPreferences prefs;
    RecordedHealthActions events;
    EnemyHealthModel model;
};

// Zero bars means an enemy without a health bar. Fields not set here keep their defaults, and
// tests change them before they build the fixture.
EnemyHealthSettings Health(int32_t hp, size_t bars = 0)
{
    EnemyHealthSettings settings;
    settings.canHurt = true;
    settings.healthAmount = hp;
    settings.hasHealthBar = bars > 0;
    settings.barTextureCount = bars;
    return settings;
}
} // namespace

// Hits on a fake clock: a hit closes the window for half a second.
TEST(EnemyHealthTest, HitWindowTable)
{
    struct Case
    {
        float secondHitAt;
        int32_t healthAfter;
    };
    // The first hit takes 10 to 8. At 0.3 s and 0.4 s the second is ignored and 8 stays; at 0.6 s
    // and 1 s it lands and leaves 7. No case sits on the half second itself, where frame order
    // would decide.
    const Case cases[] = {{0.3f, 8}, {0.4f, 8}, {0.6f, 7}, {1.0f, 7}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.secondHitAt);
        HealthFixture f(Health(10));
        f.Start();
        f.model.GotHit(2, kWolf, false);
        f.Advance(c.secondHitAt);
        f.model.GotHit(1, kWolf, false);
        EXPECT_EQ(c.healthAfter, f.model.Health());
    }
}

// The flash's coroutine ends in the frame a tenth of a second later, after
// that frame's update.
TEST(EnemyHealthTest, HitFlashesForATenthOfASecond)
{
    HealthFixture f(Health(5));
    f.Start();
    f.model.GotHit(1, kWolf, false);
    EXPECT_EQ(1, f.events.Count(EnemyHealthAction::kHurtFlashOn));
    EXPECT_EQ(0, f.events.Count(EnemyHealthAction::kHurtFlashOff));
    // Ends only the frame the hit fell in, so the flash is still on. The next call ends the frame
    // at 0.1 s, and there it goes off.
    f.Advance(0.1f);
    EXPECT_EQ(0, f.events.Count(EnemyHealthAction::kHurtFlashOff));
    f.Advance(0.1f);
    EXPECT_EQ(1, f.events.Count(EnemyHealthAction::kHurtFlashOff));
}

// The bar's picture for the health left: floor(count * health / start) - 1.
TEST(EnemyHealthTest, BarIndexTable)
{
    struct Case
    {
        int32_t start;
        size_t bars;
        int32_t damage;
        int32_t index;
    };
    // With 10 health, 5 bars and 3 damage: 5 * 7 / 10 = 3.5, floored to 3, less one is picture 2.
    // With 9 damage the formula gives 0 - 1 = -1 and the table expects 0, so the index is held at
    // the first picture.
    const Case cases[] = {{10, 5, 0, 4}, {10, 5, 3, 2}, {10, 5, 9, 0}, {4, 4, 2, 1}, {4, 4, 3, 0}, {4, 4, 0, 3}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.start << " hp, " << c.bars << " bars, " << c.damage << " damage");
        HealthFixture f(Health(c.start, c.bars));
        f.Start();
        // An unhurt enemy has had no hit to show its bar, so for those rows just the index is
        // read.
        if (c.damage > 0)
        {
            f.model.GotHit(c.damage, kWolf, false);
            ASSERT_NE(nullptr, f.events.Last(EnemyHealthAction::kShowBar));
            EXPECT_EQ(c.index, static_cast<int32_t>(f.events.Last(EnemyHealthAction::kShowBar)->value));
        }
        EXPECT_EQ(c.index, f.model.BarIndex());
    }
}

TEST(EnemyHealthTest, BarStartsHiddenAndHidesOnlyAfterAHeal)
{
    HealthFixture f(Health(10, 5));
    f.Start();
    EXPECT_EQ(1, f.events.Count(EnemyHealthAction::kHideBar));
    f.model.GotHit(2, kWolf, false);
    // Longer than the wait after a heal, so a hide set off by the hit would have happened by now.
    f.Advance(5.0f);
    EXPECT_EQ(1, f.events.Count(EnemyHealthAction::kHideBar)) << "a hit leaves the bar shown";
    f.model.AddHealth(5);
    EXPECT_EQ(10, f.model.Health()) << "healing stops at the starting health";
    // Together with the 0.2 s below this makes 41 frames: one for the frame of the heal and forty
    // for the 4 s the bar stays up. After 39 of them it must still be showing.
    f.Advance(3.9f);
    EXPECT_EQ(1, f.events.Count(EnemyHealthAction::kHideBar));
    f.Advance(0.2f);
    EXPECT_EQ(2, f.events.Count(EnemyHealthAction::kHideBar));
}

TEST(EnemyHealthTest, DeathOfAnEnemyGivesLightKarmaAndTheKill)
{
    EnemyHealthSettings settings = Health(1);
    settings.reincarnationType = 4;
    // Slot 2 shows that the kill is stored per save: type 4 ends up under "lastKill2".
    HealthFixture f(settings, 2);
    f.Start();
    // Needed for the kill to be counted further down, since an enemy without a target is left out
    // of "enemyCount0".
    f.model.StartAggro();
    f.model.GotHit(1, kWolf, false);
    EXPECT_TRUE(f.model.IsDead());
    ASSERT_NE(nullptr, f.events.Last(EnemyHealthAction::kAddLightKarma));
    EXPECT_FLOAT_EQ(0.5f, f.events.Last(EnemyHealthAction::kAddLightKarma)->value);
    EXPECT_EQ(0, f.events.Count(EnemyHealthAction::kAddDarkKarma));
    EXPECT_EQ(1, f.events.Count(EnemyHealthAction::kDeathEffect));
    EXPECT_EQ(0, f.events.Count(EnemyHealthAction::kHideRenderer)) << "single play keeps the renderer";
    EXPECT_EQ(1, f.events.Count(EnemyHealthAction::kDestroy));
    EXPECT_EQ(1, f.events.Count(EnemyHealthAction::kResetDaysCounter));
    EXPECT_EQ(4, f.prefs.ints["lastKill2"]);
    // The 0 in this key is not the save slot, which is 2 here.
    EXPECT_EQ(1, f.prefs.ints["enemyCount0"]);
    // Destroyed at the frame's end: nothing more happens to it.
    f.Advance(1.0f);
    f.model.GotHit(1, kWolf, false);
    EXPECT_EQ(1, f.events.Count(EnemyHealthAction::kDestroy));
}

// An enemy whose target has been destroyed since it was given one is not
// counted.
TEST(EnemyHealthTest, AnEnemyWhoseTargetIsGoneIsNotCounted)
{
    HealthFixture f(Health(1));
    f.Start();
    f.model.StartAggro();
    // The third field marks the target as gone. The enemy still dies and had its aggro started as
    // in the test before, so this field alone keeps the count at 0.
    f.model.GotHit(1, EnemyIdentity{"Wolf(Clone)", "Enemy", true}, false);
    EXPECT_TRUE(f.model.IsDead());
    EXPECT_EQ(0, f.prefs.ints["enemyCount0"]);
}

TEST(EnemyHealthTest, DeathOfAFriendlyAnimalGivesDarkKarma)
{
    HealthFixture f(Health(2));
    f.Start();
    f.model.GotHit(2, EnemyIdentity{"Cow2(Clone)", "Friendly"}, false);
    ASSERT_NE(nullptr, f.events.Last(EnemyHealthAction::kAddDarkKarma));
    EXPECT_FLOAT_EQ(3.5f, f.events.Last(EnemyHealthAction::kAddDarkKarma)->value);
    EXPECT_EQ(1, f.prefs.ints["cowsKilled1"]);
    EXPECT_EQ(0, f.prefs.ints["enemyCount0"]) << "only enemies with a target count";
}

TEST(EnemyHealthTest, NetworkDeathHidesTheRenderer)
{
    HealthFixture f(Health(1));
    f.Start();
    // The last argument marks a hit from network play. It is passed on as the effect's value, 1
    // here, and makes the model hide the renderer, which a single play death leaves alone.
    f.model.GotHit(1, kWolf, true);
    ASSERT_NE(nullptr, f.events.Last(EnemyHealthAction::kDeathEffect));
    EXPECT_EQ(1.0f, f.events.Last(EnemyHealthAction::kDeathEffect)->value);
    EXPECT_EQ(1, f.events.Count(EnemyHealthAction::kHideRenderer));
}

TEST(EnemyHealthTest, TenthCowGrantsTheAchievementOnce)
{
    HealthFixture f(Health(1));
    // Nine cows are already stored for slot 1, so the kill below is the tenth.
    f.prefs.ints["cowsKilled1"] = 9;
    f.Start();
    f.model.GotHit(1, EnemyIdentity{"Cow2(Clone)", "Friendly"}, false);
    ASSERT_EQ(1, f.events.Count(EnemyHealthAction::kCompletedAchievement));
    EXPECT_EQ("cowTipper", f.events.Last(EnemyHealthAction::kCompletedAchievement)->text);
    EXPECT_EQ(1, f.prefs.ints["cowTipper"]);

    HealthFixture eleventh(Health(1));
    // Carries over the whole store, with ten cows and the achievement already marked. The next
    // kill must raise the count to 11 without completing it again.
    eleventh.prefs = f.prefs;
    eleventh.Start();
    eleventh.model.GotHit(1, EnemyIdentity{"Cow2(Clone)", "Friendly"}, false);
    EXPECT_EQ(0, eleventh.events.Count(EnemyHealthAction::kCompletedAchievement));
    EXPECT_EQ(11, eleventh.prefs.ints["cowsKilled1"]);
}

// A fox counts as killed by fire for 5 s after the flames.
TEST(EnemyHealthTest, FoxFireWindowTable)
{
    struct Case
    {
        float killedAfter;
        int32_t counted;
    };
    // 4.9 s is 49 frames, and the last of them ends at 4.8 s because the first closes the frame
    // the fire began in. 5.1 s is 51 frames, whose last ends at 5.0 s, just when the window shuts.
    const Case cases[] = {{4.9f, 1}, {5.1f, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.killedAfter);
        HealthFixture f(Health(1));
        f.Start();
        f.HitWithFire();
        f.Advance(c.killedAfter);
        f.model.GotHit(1, EnemyIdentity{"Fox(Clone)", "Enemy"}, false);
        EXPECT_EQ(c.counted, f.prefs.ints["foxFireKilled1"]);
    }
}

TEST(EnemyHealthTest, EnemyHitsKillWithoutBookkeeping)
{
    HealthFixture f(Health(2));
    f.Start();
    f.model.EnemyHit(2, false);
    EXPECT_TRUE(f.model.IsDead());
    EXPECT_EQ(1, f.events.Count(EnemyHealthAction::kDeathEffect));
    EXPECT_EQ(1, f.events.Count(EnemyHealthAction::kDestroy));
    EXPECT_EQ(0, f.events.Count(EnemyHealthAction::kAddLightKarma));
    EXPECT_EQ(0, f.events.Count(EnemyHealthAction::kResetDaysCounter));
    // Asks with count because reading through the brackets would insert a zero, and a key that was
    // never written could not be told from one written as 0.
    EXPECT_EQ(0u, f.prefs.ints.count("lastKill1"));
}

TEST(EnemyHealthTest, HealingOnlyReachesFriendlyAnimals)
{
    HealthFixture enemy(Health(10));
    enemy.Start();
    enemy.model.GotHit(4, kWolf, false);
    enemy.model.GotHealed(kWolf);
    EXPECT_EQ(6, enemy.model.Health());

    // Same damage and same call as above, with only the identity changed: 10 - 4 = 6 goes back to
    // 10 here and stays 6 for the wolf.
    HealthFixture friendly(Health(10));
    friendly.Start();
    friendly.model.GotHit(4, EnemyIdentity{"Cow2(Clone)", "Friendly"}, false);
    friendly.model.GotHealed(EnemyIdentity{"Cow2(Clone)", "Friendly"});
    EXPECT_EQ(10, friendly.model.Health());
}

TEST(EnemyHealthTest, AnElderSavesAFriendlyDeerOnce)
{
    const EnemyIdentity deer{"DeerFriendlyFemale(Clone)", "Friendly"};
    HealthFixture f(Health(3));
    // The stored type for slot 1 decides whether the touch saves the deer: 5 does, and 4, tried at
    // the end, does not.
    f.prefs.ints["deerType1"] = 5;
    f.Start();
    f.model.TouchEnter("Player", deer);
    // A repeated touch must neither count the deer twice nor signal the rescue again.
    f.model.TouchEnter("Player", deer);
    EXPECT_TRUE(f.model.IsSaved());
    EXPECT_EQ(1, f.prefs.ints["deerSaved1"]);
    EXPECT_EQ(1, f.events.Count(EnemyHealthAction::kSaved));
    f.model.GotHit(3, deer, false);
    f.model.SpikeHit(false);
    EXPECT_FALSE(f.model.IsDead());
    EXPECT_EQ(3, f.model.Health());
    f.model.EnemyHit(1, false);
    EXPECT_EQ(2, f.model.Health()) << "other animals still hurt it";

    HealthFixture young(Health(3));
    young.prefs.ints["deerType1"] = 4;
    young.Start();
    young.model.TouchEnter("Player", deer);
    EXPECT_FALSE(young.model.IsSaved());
}

TEST(EnemyHealthTest, ContactDamageOnlyWhileChasingAndNotFrozen)
{
    EnemyHealthSettings settings = Health(5);
    settings.damageOnTouch = true;
    settings.attackPower = 2;
    HealthFixture f(settings);
    f.Start();
    // The first argument says whether the animal touched is the enemy's target. The checks add one
    // condition at a time, so aggro has to start between them.
    EXPECT_FALSE(f.model.TouchStay(true, false)) << "not chasing yet";
    f.model.StartAggro();
    EXPECT_FALSE(f.model.TouchStay(false, false)) << "not its target";
    EXPECT_TRUE(f.model.TouchStay(true, false));
    EXPECT_FLOAT_EQ(2.0f, f.events.Last(EnemyHealthAction::kContactDamage)->value);
    EXPECT_FALSE(f.model.TouchStay(true, false)) << "half a second between touches";
    f.Advance(0.5f);
    f.model.GotFrozen(1.0f);
    EXPECT_FALSE(f.model.TouchStay(true, false)) << "frozen";
    f.Advance(1.0f);
    EXPECT_TRUE(f.model.TouchStay(true, false));
    f.model.GotTamed();
    // Lets the half second after the last bite run out, so that taming is the reason left for the
    // refusal.
    f.Advance(1.0f);
    EXPECT_FALSE(f.model.TouchStay(true, false)) << "a tamed animal never bites again";
}

TEST(EnemyHealthTest, SpikesKillUnlessImmune)
{
    HealthFixture f(Health(10));
    f.Start();
    // Spikes carry no damage figure: one touch kills from the full 10 health.
    f.model.SpikeHit(false);
    EXPECT_TRUE(f.model.IsDead());

    EnemyHealthSettings immune = Health(10);
    immune.spikesDontHurt = true;
    HealthFixture tortoise(immune);
    tortoise.Start();
    tortoise.model.SpikeHit(false);
    EXPECT_FALSE(tortoise.model.IsDead());
    // An immune animal stays alive, and the touch raises a check for the ride achievement.
    EXPECT_EQ(1, tortoise.events.Count(EnemyHealthAction::kCheckRideAchievement));
}

TEST(EnemyHealthTest, OnlyEdibleBodiesAreEaten)
{
    HealthFixture f(Health(3));
    f.Start();
    EXPECT_FALSE(f.model.EatMeat());
    EnemyHealthSettings edible = Health(3);
    edible.canBeEaten = true;
    HealthFixture carcass(edible);
    carcass.Start();
    // No hit comes first, so the body need not be dead: the setting alone allows the meal. Eating
    // feeds the eater and destroys the body at once.
    EXPECT_TRUE(carcass.model.EatMeat());
    ASSERT_NE(nullptr, carcass.events.Last(EnemyHealthAction::kFeedEater));
    EXPECT_FLOAT_EQ(6.0f, carcass.events.Last(EnemyHealthAction::kFeedEater)->value);
    EXPECT_EQ(1, carcass.events.Count(EnemyHealthAction::kDestroy));
}
