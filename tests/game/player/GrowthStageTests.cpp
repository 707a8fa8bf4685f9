/*
 * Checks the rules by which a deer grows, then holds the deer in the content text to the same size
 * table. The rule tests call GrowthStages with tables of cases and an in-memory preference store.
 * The content tests have TransformsOf read a prefab file into a map keyed by reference name, find
 * a deer's picture through its father name, and multiply the scales of root and picture to get the
 * height drawn. That reader carries state from line to line, so it depends on the order of
 * components in the text.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <sstream>
#include <string>

#include "game/player/GrowthStages.h"
#include "tests/game/ContentText.h"
#include "tests/game/world/WorldTestSupport.h"

TEST(GrowthStageTest, StageByExperience)
{
    struct Case
    {
        int32_t stage;
        int32_t experience;
        bool finished;
        bool grows;
    };
    // Stages 0 to 3 grow at (stage + 1) * 100 experience: stage 3 refuses 399 and takes 400. Stage
    // 4 also needs the finished flag, so 900 without it is refused while 500 with it is enough.
    // Stage 5 and the numbers outside 0 to 5 do not grow even at 9999.
    const Case cases[] = {
        {0, 99, false, false}, {0, 100, false, true},  {1, 199, false, false}, {1, 200, false, true},
        {2, 300, false, true}, {3, 399, false, false}, {3, 400, false, true},  {4, 900, false, false},
        {4, 499, true, false}, {4, 500, true, true},   {5, 9999, true, false}, {-1, 9999, true, false},
        {6, 9999, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "stage " << c.stage << " experience " << c.experience);
        EXPECT_EQ(GrowthStages::ReadyToGrow(c.stage, c.experience, c.finished), c.grows);
    }
}

TEST(GrowthStageTest, SetsAndSizesPerStage)
{
    struct Case
    {
        int32_t stage;
        const char* prefix;
        float size;
        float parented;
        float carry;
    };
    // 0 marks "not set".
    const Case cases[] = {
        {0, "young", 2.0f, 2.0f, -0.18f}, {1, "teen", 2.2f, 2.33f, 0.05f}, {2, "teen1", 2.3f, 2.5f, 0.05f},
        {3, "teen2", 2.45f, 2.8f, 0.05f}, {4, "adult", 2.6f, 0, 0.17f},    {5, "elder", 2.8f, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.stage);
        EXPECT_STREQ(GrowthStages::TexturePrefix(c.stage), c.prefix);
        EXPECT_FLOAT_EQ(GrowthStages::FreeScale(c.stage)->x, c.size);
        EXPECT_FLOAT_EQ(GrowthStages::FreeScale(c.stage)->z, 1.0f);
        // The adult and elder rows have no parented scale, so its presence is compared first and
        // the value is read only for rows that have one.
        EXPECT_EQ(GrowthStages::ParentedScale(c.stage).has_value(), c.parented != 0);
        if (c.parented != 0)
        {
                EXPECT_FLOAT_EQ(GrowthStages::ParentedScale(c.stage)->y, c.parented);
        }
        EXPECT_EQ(GrowthStages::CarryHeight(c.stage).value_or(0), c.carry);
    }
    // One past the last stage and one before the first give an empty answer, not a neighbour's
    // values.
    EXPECT_EQ(GrowthStages::TexturePrefix(6), nullptr);
    EXPECT_FALSE(GrowthStages::FreeScale(-1).has_value());
}

TEST(GrowthStageTest, GrowingOnlyRisesAndStoresTheStage)
{
    MemoryPreferences preferences;
    // The second argument is the slot; 3 here, which ends the key deerType3 where the stage is
    // stored.
    EXPECT_EQ(GrowthStages::GrowUp(preferences, 3, 0).stage, 1);
    const GrowthStages::GrowResult adult = GrowthStages::GrowUp(preferences, 3, 3);
    EXPECT_EQ(adult.stage, 4);
    EXPECT_TRUE(adult.checkAdult);
    const GrowthStages::GrowResult elder = GrowthStages::GrowUp(preferences, 3, 4);
    EXPECT_EQ(elder.stage, 5);
    EXPECT_FALSE(elder.checkAdult);
    // Knocked back to 0 so that the 5 read afterwards can only come from a write by GrowUp,
    // although the stage it returns stays at 5.
    preferences.ints["deerType3"] = 0;
    EXPECT_EQ(GrowthStages::GrowUp(preferences, 3, 5).stage, 5);
    EXPECT_EQ(preferences.ints["deerType3"], 5) << "written again at the top";
    EXPECT_EQ(GrowthStages::GrowElder(preferences, 3, 1).stage, 5);
}

TEST(GrowthStageTest, AchievementsAreClaimedOnceAcrossSlots)
{
    MemoryPreferences preferences;
    EXPECT_TRUE(GrowthStages::ClaimAchievement(preferences, "allGrownUp"));
    // The call takes no slot, so one claim holds for all of them, while another name is still free
    // to claim.
    EXPECT_FALSE(GrowthStages::ClaimAchievement(preferences, "allGrownUp"));
    EXPECT_TRUE(GrowthStages::ClaimAchievement(preferences, "chooseElder"));
}

namespace
{
// A content object's transform as the text gives it: its parent's reference,
// its height scale and its position's height.
struct TextTransform
{
    // Stays empty when the text gives no reference, so a root is not taken for anyone's child.
    std::string father;
    float scaleY = 1.0f;
    float positionY = 0.0f;
    float controllerHeight = 0.0f;
    float controllerCentreY = 0.0f;
};

// Reads the y of a bracketed list: "[2, 2.6, 1]" is cut after its first comma and std::stof takes
// 2.6, stopping at the next comma. The line must hold such a list, as std::stof throws when it
// finds no number.
float SecondNumber(const std::string& line)
{
    const size_t open = line.find('[');
    const size_t comma = line.find(',', open);
    return std::stof(line.substr(comma + 1));
}

// Transforms by reference name ("@doeTransform" without the '@'), read from
// the lines of `text`.
std::map<std::string, TextTransform> TransformsOf(const std::string& text)
{
    std::map<std::string, TextTransform> transforms;
    std::istringstream lines(text);
    // `current` is the transform whose own lines are being read and is emptied at any other
    // component. `lastTransform` outlives that, so a controller further down can still be credited
    // to its object's transform.
    std::string current, lastTransform;
    int unnamed = 0;
    bool inController = false;
    for (std::string line; std::getline(lines, line);)
    {
        if (line.find("component ") != std::string::npos)
            inController = line.find("component CharacterController") != std::string::npos;
        const size_t component = line.find("component Transform");
        if (component != std::string::npos)
        {
            // 19 is the length of "component Transform", so the first word left is the reference
            // name, or "{" when there is none.
            std::istringstream words(line.substr(component + 19));
            std::string name;
            words >> name;
            // Numbered, because unnamed transforms under one key would overwrite each other.
            current = name == "{" ? "unnamed" + std::to_string(unnamed++) : name;
            lastTransform = current;
            // Indexing alone adds the entry, so a transform with no readable lines still appears
            // with its defaults.
            transforms[current];
        }
        else if (line.find("component ") != std::string::npos)
        {
            current.clear();
        }
        // The controller's values go to the transform read last, so the text must put an object's
        // Transform ahead of its CharacterController.
        if (inController && line.find("m_Height") != std::string::npos && !lastTransform.empty())
            transforms[lastTransform].controllerHeight = std::stof(line.substr(line.find('=') + 1));
        if (inController && line.find("m_Center") != std::string::npos && !lastTransform.empty())
            transforms[lastTransform].controllerCentreY = SecondNumber(line);
        if (current.empty())
            continue;
        if (line.find("m_Father = @") != std::string::npos)
            transforms[current].father = line.substr(line.find('@') + 1);
        else if (line.find("m_LocalScale") != std::string::npos)
            transforms[current].scaleY = SecondNumber(line);
        else if (line.find("m_LocalPosition") != std::string::npos)
            transforms[current].positionY = SecondNumber(line);
    }
    return transforms;
}
} // namespace

// The doe and the elders are grown deer: drawn as tall as the player's deer
// of the adult and the elder stage (its picture 2 high at the stage's size),
// taller than the fawn, and standing on their feet (their controller's
// bottom at their picture's).
TEST(GrowthStageTest, TheDoeAndTheEldersAreAsTallAsTheirStage)
{
    const std::map<std::string, TextTransform> transforms = TransformsOf(ContentFileText("prefabs/deerFamily.content"));
    const float pictureHeight = 2.0f;
    const float fawn = pictureHeight * GrowthStages::FreeScale(0)->y;
    const struct
    {
        const char* deer;
        int stage;
    } cases[] = {{"doeTransform", 4},         {"startingDoeTransform", 4}, {"elderJumpTransform", 5},
                 {"elderDashTransform", 5},   {"elderRazorTransform", 5},  {"elderAntlerTransform", 5}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.deer);
        ASSERT_TRUE(transforms.count(c.deer));
        const TextTransform& root = transforms.at(c.deer);
        // The picture is the deer's largest child (its heart or lesson sign is smaller).
        const TextTransform* picture = nullptr;
        for (const auto& [name, transform] : transforms)
        {
            if (transform.father == c.deer && (picture == nullptr || transform.scaleY > picture->scaleY))
                picture = &transform;
        }
        ASSERT_NE(picture, nullptr);
        // The picture's scale is local to the root, so the drawn height is their product: 2.6 * 2
        // gives 5.2.
        const float drawn = root.scaleY * picture->scaleY;
        EXPECT_NEAR(drawn, pictureHeight * GrowthStages::FreeScale(c.stage)->y, 0.01f);
        EXPECT_GT(drawn, fawn);
        // Both sides are heights in the root's own space, so its scale plays no part. A controller
        // centred at 0 and 2 high has its bottom at -1, as has a picture at 0 with scale 2.
        EXPECT_NEAR(root.controllerCentreY - root.controllerHeight / 2.0f, picture->positionY - picture->scaleY / 2.0f, 0.01f)
            << "the controller's feet are the picture's";
    }
}

// The elder resting in the world is drawn from its own frames at the elder
// deer's size, not as a small animal beside the fawn.
TEST(GrowthStageTest, TheRestingElderIsAsLargeAsTheElderDeer)
{
    const std::map<std::string, TextTransform> transforms = TransformsOf(ContentFileText("prefabs/enemies.content"));
    ASSERT_TRUE(transforms.count("elderTransform"));
    const TextTransform* picture = nullptr;
    for (const auto& [name, transform] : transforms)
        if (transform.father == "elderTransform")
            picture = &transform;
    ASSERT_NE(picture, nullptr);
    EXPECT_NEAR(transforms.at("elderTransform").scaleY * picture->scaleY, 2.0f * GrowthStages::FreeScale(5)->y, 0.01f);
}
