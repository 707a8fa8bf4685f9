// Skill learning: what each learn object teaches and writes, a lesson
// already learned, an elder with nothing left, the heart over fake time, the
// elder's way back to where it stood, and the talk touch.
#include <gtest/gtest.h>

#include <string>

#include "game/player/Elders.h"
#include "tests/game/world/WorldTestSupport.h"

namespace ElderLessonTestsFile
{
using namespace Elders;

TEST(ElderLessonTest, EachFlagTeachesItsSkillOnce)
{
    const struct
    {
        Flags flags;
        const char* key;
        const char* text;
    } cases[] = {
        {{true, false, false, false}, "jumpPower2", "Learned Double Jump"},
        {{false, true, false, false}, "dashPower2", "Learned Dash"},
        {{false, false, true, false}, "razorPower2", "Learned Razor Hoof"},
        {{false, false, false, true}, "antlerPower2", "Learned Piercing Antler"},
        {{false, true, true, false}, "dashPower2", "Learned Dash"}, // the first set flag wins
    };
    for (const auto& c : cases)
    {
        MemoryPreferences preferences;
        EXPECT_TRUE(LessonIsNew(preferences, 2, c.flags)) << c.key;
        EXPECT_EQ(Learn(preferences, 2, c.flags), c.text);
        EXPECT_EQ(preferences.GetInt(c.key), 1);
        EXPECT_EQ(preferences.GetInt(std::string(c.key).replace(std::string(c.key).size() - 1, 1, "1")), 0) << "other slots keep theirs";
        EXPECT_FALSE(LessonIsNew(preferences, 2, c.flags)) << "learned, the lesson is not new";
        EXPECT_TRUE(LessonIsNew(preferences, 1, c.flags));
    }
    MemoryPreferences preferences;
    EXPECT_EQ(Learn(preferences, 0, {false, false, false, false}), "") << "no flag teaches nothing";
}

TEST(ElderLessonTest, AnElderWithEverySkillLearnedHasNothingToTeach)
{
    MemoryPreferences preferences;
    const char* keys[] = {"jumpPower3", "dashPower3", "razorPower3", "antlerPower3"};
    for (const char* key : keys)
    {
        EXPECT_FALSE(AllLearned(preferences, 3)) << key;
        preferences.SetInt(key, 1);
    }
    EXPECT_TRUE(AllLearned(preferences, 3));
    EXPECT_FALSE(AllLearned(preferences, 1));
}

TEST(ElderLessonTest, TheHeartFillsInTwoSecondsAndEmptiesOneUnitASecond)
{
    constexpr float frame = 1.0f / 60.0f;
    LearnHeart heart;
    heart.isActivated = true;
    bool full = false;
    float t = 0.0f;
    int32_t lastPicture = -1;
    while (!full && t < 5.0f)
    {
        const int32_t picture = heart.Step(frame, full);
        if (picture >= 0)
        {
            EXPECT_GE(picture, lastPicture);
            lastPicture = picture;
        }
        t += frame;
    }
    EXPECT_NEAR(t, 2.0f, 2 * frame);
    EXPECT_EQ(lastPicture, 5);

    LearnHeart left;
    left.isActivated = true;
    for (int k = 0; k < 60; ++k)
        left.Step(frame, full);
    EXPECT_NEAR(left.counter, 3.0f, 1e-3f);
    left.isActivated = false;
    for (int k = 0; k < 60; ++k)
        left.Step(frame, full);
    EXPECT_NEAR(left.counter, 2.0f, 1e-3f) << "alone, the heart loses a unit a second";
    for (int k = 0; k < 300; ++k)
        left.Step(frame, full);
    EXPECT_FLOAT_EQ(left.counter, 0.0f);
}

TEST(ElderLessonTest, AnElderWanderingFarTurnsBackAndTalksOnlyInTheMiddle)
{
    const struct
    {
        int32_t roll;
        float x;
        int32_t result;
    } rolls[] = {{1, 5.0f, 1}, {3, 5.0f, 3}, {1, 10.5f, 0}, {2, 10.5f, 0}, {0, -10.5f, 1}, {1, 10.0f, 1}};
    for (const auto& c : rolls)
        EXPECT_EQ(WanderRoll(c.roll, c.x, 0.0f), c.result) << c.roll << " at " << c.x;
    const struct
    {
        float x;
        bool talks;
    } touches[] = {{100.0f, false}, {320.0f, false}, {321.0f, true}, {639.0f, true}, {640.0f, false}, {900.0f, false}};
    for (const auto& c : touches)
        EXPECT_EQ(TouchTalks(c.x, 960), c.talks) << c.x;
}
} // namespace ElderLessonTestsFile
