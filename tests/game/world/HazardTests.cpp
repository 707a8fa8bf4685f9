/*
 * Steps two timed hazards by hand: thorns that wait between hurts, and a fire that shrinks once
 * doused.
 */
#include <gtest/gtest.h>

#include "game/world/mechanisms/Hazards.h"

TEST(HazardTest, ThornsHurtOneVictimPerHalfSecond)
{
    using Victim = ThornVolume::Victim;
    struct Case
    {
        const char* tag;
        const char* name;
        Victim victim;
    };
    const Case cases[] = {
        {"Player", "deer", Victim::kDeer},
        {"invisible", "deer", Victim::kDeer},
        {"Enemy", "wolf(Clone)", Victim::kAnimal},
        {"Friendly", "babyDeer", Victim::kAnimal},
        {"Enemy", "wolverine-boss(Clone)", Victim::kBoss},
        {"Untagged", "rock", Victim::kNone},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new volume for each row, since a hurt in one row would leave the next row waiting.
        ThornVolume thorns;
        EXPECT_EQ(thorns.Touch(c.tag, c.name), c.victim);
        EXPECT_EQ(thorns.CanHurt(), c.victim == Victim::kNone);
    }

    ThornVolume thorns;
    EXPECT_EQ(thorns.Touch("Player", "deer"), Victim::kDeer);
    thorns.Update(0.3f);
    // The wait belongs to the thorns, not to the victim: the deer's touch also spares the wolf.
    EXPECT_EQ(thorns.Touch("Enemy", "wolf"), Victim::kNone);
    thorns.Update(0.25f);
    // 0.3 + 0.25 = 0.55 s since the deer was hurt. The refused touch at 0.3 s must not restart the
    // wait, or only 0.25 s would have passed.
    EXPECT_EQ(thorns.Touch("Enemy", "wolf"), Victim::kAnimal);
}

TEST(HazardTest, RainPutsAFireOutOnceInTwoSeconds)
{
    Fire fire;
    EXPECT_FALSE(fire.Update(10.0f)) << "a fire burns until doused";
    fire.Douse();
    EXPECT_FALSE(fire.Update(1.0f));
    EXPECT_FLOAT_EQ(fire.Scale(), 0.5f);
    EXPECT_TRUE(fire.Update(1.1f));
    EXPECT_FALSE(fire.Update(1.0f)) << "the karma is earned once";
    // 3.1 s after dousing the scale stays at 0 and does not go negative.
    EXPECT_FLOAT_EQ(fire.Scale(), 0.0f);
}
