// Skill learning: what each learn object teaches and writes, a lesson
// already learned, an elder with nothing left, the heart over fake time, the
// elder's way back to where it stood, the talk touch, and a teacher whose
// light ray is missing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Core/Logging/LogAssert.h"
#include "Core/Utilities/PlayerPrefs.h"
#include "game/player/Elders.h"
#include "game/world/WorldScriptSupport.h"
#include "tests/game/ConsoleLines.h"
#include "tests/game/ContentText.h"
#include "tests/game/ScriptWorld.h"
#include "tests/game/world/WorldTestSupport.h"

namespace ElderLessonTestsFile
{
using namespace Elders;

TEST(ElderLessonTest, EachFlagTeachesItsSkillOnce)
{
    // Each row sets flags and names the key and text expected for slot 2. The flags stand in the
    // order jump, dash, razor, antler, so {false, true, true, false} has dash and razor set and
    // must teach dash alone.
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
        // Preferences start empty for each row. The last row teaches dash again, and with shared
        // preferences its lesson would already count as learned.
        MemoryPreferences preferences;
        EXPECT_TRUE(LessonIsNew(preferences, 2, c.flags)) << c.key;
        EXPECT_EQ(Learn(preferences, 2, c.flags), c.text);
        EXPECT_EQ(preferences.GetInt(c.key), 1);
        // The key's last character is the slot number, so "jumpPower2" becomes "jumpPower1" here,
        // which must still read 0 after slot 2 has learned.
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
    // The check comes before each write, so it sees zero, one, two and three learned skills in
    // turn. With only antlerPower3 missing the answer must still be false.
    for (const char* key : keys)
    {
        EXPECT_FALSE(AllLearned(preferences, 3)) << key;
        preferences.SetInt(key, 1);
    }
    EXPECT_TRUE(AllLearned(preferences, 3));
    EXPECT_FALSE(AllLearned(preferences, 1));
}

// With isActivated set the counter gains 3 units a second, as the half-filled heart below shows,
// so two seconds make about 6 units, during which the picture number climbs to 5.
TEST(ElderLessonTest, TheHeartFillsInTwoSecondsAndEmptiesOneUnitASecond)
{
    constexpr float frame = 1.0f / 60.0f;
    LearnHeart heart;
    heart.isActivated = true;
    bool full = false;
    float t = 0.0f;
    int32_t lastPicture = -1;
    // The five second limit ends the loop for a heart that never fills, so the test fails on the
    // time below instead of hanging.
    while (!full && t < 5.0f)
    {
        const int32_t picture = heart.Step(frame, full);
        // A negative result means there is no picture to change to in this step; only real picture
        // numbers are compared, and they may not go backward.
        if (picture >= 0)
        {
            EXPECT_GE(picture, lastPicture);
            lastPicture = picture;
        }
        t += frame;
    }
    // The heart can only be found full at the end of a step, and t sums rounded fractions, so two
    // frames of slack are allowed.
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
    // Five more seconds at one unit a second would take the 2 units left to -3; the counter has to
    // stop at 0.
    for (int k = 0; k < 300; ++k)
        left.Step(frame, full);
    EXPECT_FLOAT_EQ(left.counter, 0.0f);
}

TEST(ElderLessonTest, AnElderWanderingFarTurnsBackAndTalksOnlyInTheMiddle)
{
    // The third argument of WanderRoll is the place the distance is measured from. More than 10 to
    // the right every roll becomes 0, as 1 and 2 do at 10.5, and more than 10 to the left a roll
    // of 0 becomes 1. At exactly 10 the roll still stands.
    const struct
    {
        int32_t roll;
        float x;
        int32_t result;
    } rolls[] = {{1, 5.0f, 1}, {3, 5.0f, 3}, {1, 10.5f, 0}, {2, 10.5f, 0}, {0, -10.5f, 1}, {1, 10.0f, 1}};
    for (const auto& c : rolls)
        EXPECT_EQ(WanderRoll(c.roll, c.x, 0.0f), c.result) << c.roll << " at " << c.x;
    // On a screen 960 wide the middle third runs from 320 to 640, and both edges are outside it:
    // 320 and 640 do not talk, 321 and 639 do.
    const struct
    {
        float x;
        bool talks;
    } touches[] = {{100.0f, false}, {320.0f, false}, {321.0f, true}, {639.0f, true}, {640.0f, false}, {900.0f, false}};
    for (const auto& c : touches)
        EXPECT_EQ(TouchTalks(c.x, 960), c.talks) << c.x;
}

// Every teacher in the content, in the world's blocks and in the
// multiplayer level, has what its lesson makes: the light ray, the words
// and the glow.
TEST(ElderLessonTest, EveryTeacherInTheContentHasItsRayWordsAndGlow)
{
    int teachers = 0;
    auto check = [&](const std::filesystem::path& path, const std::string& text)
    {
        // The search matches a prefix, so the whole line is compared afterward to pass over other
        // scripts whose names also begin with "learn".
        for (size_t at = text.find("m_Script = @learn"); at != std::string::npos; at = text.find("m_Script = @learn", at + 1))
        {
            const std::string script = text.substr(at, text.find('\n', at) - at);
            if (script != "m_Script = @learnSkillScript" && script != "m_Script = @learnElderScript")
                continue;
            ++teachers;
            // The component ends at the first closing brace indented by exactly four spaces;
            // braces nested deeper do not match, so fields after them are still searched.
            const std::string component = text.substr(at, text.find("\n    }", at) - at);
            for (const char* field : {"lightRay = @", "learnText = @", "learnGUI = @"})
                EXPECT_NE(component.find(field), std::string::npos) << path.filename() << " at " << at << " lacks " << field;
        }
    };
    ForEachContentText(".content", check);
    // Without a lower bound the test would pass when the search finds no teacher at all.
    EXPECT_GE(teachers, 5);
}

// A plain teacher's heart filled by a player standing by (the multiplayer
// elder's "increase"): full, it lets its light ray fall twice and teaches.
// Without a light ray its lesson stops at the first one, reported once:
// the heart is done, and does not fail again every frame after.
class ElderLessonScript : public KeysClearedTest
{
protected:
    ElderLessonScript() : KeysClearedTest({"saveNum", "jumpPower0"}) {}
};

size_t CountNamed(const std::string& name)
{
    std::vector<Object*> objects;
    Object::FindObjectsOfTypeCount(ClassID::GameObject, &objects, false);
    return size_t(std::count_if(objects.begin(), objects.end(),
                                [&](Object* object)
                                {
                                    auto* gameObject = dynamic_cast<GameObject*>(object);
                                    return gameObject != nullptr && gameObject->GetName() == name;
                                }));
}

void DeleteNamed(const std::string& name)
{
    // The list is complete before the first deletion, so deleting does not disturb the search.
    std::vector<Object*> objects;
    Object::FindObjectsOfTypeCount(ClassID::GameObject, &objects, false);
    for (Object* object : objects)
        if (auto* gameObject = dynamic_cast<GameObject*>(object); gameObject != nullptr && gameObject->GetName() == name)
            DeleteWithComponents(*gameObject);
}

TEST_F(ElderLessonScript, AFullHeartTeachesOnceAndAMissingLightRayIsReportedOnce)
{
    for (const bool withRay : {true, false})
    {
        // The pass with the ray writes jumpPower0, which would spoil the zero expected in the pass
        // without it.
        Clear();
        ScriptWorld world;
        ConsoleLines failures("The thing you want to instantiate is null.");
        GameObject& ray = world.Make("lessonRay");
        GameObject& lesson = world.Make("Lesson");
        TrellisBehaviour* teacher = world.AddScript(lesson, "learnSkill");
        ASSERT_NE(teacher, nullptr);
        ScriptField<bool>(teacher, "firstElder") = true;
        if (withRay)
            ScriptField<VelkoEngine::GameObject*>(teacher, "lightRay") = static_cast<VelkoEngine::GameObject*>(ScriptingWrapperFor(&ray));
        world.RunFrame(0.05);
        WorldScripts::Send(static_cast<VelkoEngine::GameObject*>(ScriptingWrapperFor(&lesson)), "increase");
        world.RunFor(1.5);
        EXPECT_EQ(PlayerPrefsGetInt("jumpPower0", 0), 0) << "the heart is not full yet";
        // Four seconds in all leave about two after the heart fills, enough for both rays to fall,
        // or for a failure repeated every frame to show in the count.
        world.RunFor(2.5);

        if (withRay)
        {
            EXPECT_EQ(failures.Seen(), 0);
            EXPECT_EQ(CountNamed("lessonRay(Clone)"), 2u) << "the ray falls, and again for a new lesson";
            EXPECT_EQ(PlayerPrefsGetInt("jumpPower0", 0), 1) << "taught";
        }
        else
        {
            EXPECT_EQ(failures.Seen(), 1) << "reported once, not every frame";
            // The skill is written only after the first ray, so a lesson stopped there leaves the
            // key unset.
            EXPECT_EQ(PlayerPrefsGetInt("jumpPower0", 0), 0);
        }
        // The script made these copies, so the test holds no pointer to them and finds them by
        // name. In the pass without a ray there are none to delete.
        DeleteNamed("lessonRay(Clone)");
    }
}
} // namespace ElderLessonTestsFile
