#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/world/cutscenes/Train.h"
#include "tests/game/ContentText.h"

TEST(TrainTest, TheRobberFollowsOnlyToTheRightAndKeepsTwoBehind)
{
    EXPECT_EQ(RobberFollowSpeed(11.5f, 10.0f), 0.0f);
    EXPECT_EQ(RobberFollowSpeed(12.0f, 10.0f), 0.0f);
    EXPECT_EQ(RobberFollowSpeed(12.5f, 10.0f), 5.0f);
    EXPECT_EQ(RobberFollowSpeed(6.0f, 10.0f), 0.0f);
}

TEST(TrainTest, SixGettingUpFramesEndAboutTwoThirdsOfASecondAfterTheStart)
{
    FrameClock clock;
    int32_t last = -1;
    int frames = 0;
    while (clock.i < 6 && frames < 1000)
    {
        const int32_t shown = clock.Step(8.0f / 60.0f, 6);
        if (shown >= 0)
        {
            EXPECT_EQ(shown, last + 1);
            last = shown;
        }
        ++frames;
    }
    EXPECT_EQ(last, 5);
    // Frame k once the clock passes k at 8 a second: the last at ~0.63 s.
    EXPECT_NEAR(frames / 60.0f, 0.63f, 0.02f);
}

TEST(TrainTest, TheHermitTopsOutAfterAboutOneAndAHalfSecondsAndFallsAtThirtyAtMost)
{
    HermitFlight flight;
    float z = 0.0f;
    float top = -1.0f;
    for (int frame = 1; frame <= 600; ++frame)
    {
        const HermitFlight::Step step = flight.Update(z, 1.0f / 60.0f);
        z += step.dz;
        if (top < 0.0f && flight.speed <= 0.0f)
            top = frame / 60.0f;
        EXPECT_NEAR(step.dAngle, -4.5f, 1e-4f);
    }
    EXPECT_NEAR(top, 23.0f / 15.0f, 0.02f);
    EXPECT_LE(flight.speed, -30.0f);
    EXPECT_GT(flight.speed, -30.3f);
    EXPECT_GE(z, 57.5f);
    EXPECT_LT(z, 57.5f + 35.0f / 60.0f + 1e-3f);
}

// The matches are the train block's: the passenger, freed once the robber
// lies dead, gives them. Taking them sets the slot's "matchesPickup", the
// key on which the world generator leaves the train block out and lets the
// iceberg's whale in; with no block placing them the key never changed.
TEST(TrainBlock, ThePassengerTheRobberSavesGivesTheMatches)
{
    // Every game object of the content by its reference name, as text.
    std::map<std::string, std::string> objects;
    ForEachContentText(".content",
                       [&](const std::filesystem::path&, const std::string& text)
                       {
                           for (size_t at = text.find("\ngameobject "); at != std::string::npos; at = text.find("\ngameobject ", at + 1))
                           {
                               const std::string object = text.substr(at + 1, text.find("\ngameobject ", at + 1) - at - 1);
                               const size_t name = object.find("\" ");
                               const size_t brace = object.find(" {");
                               if (name != std::string::npos && brace != std::string::npos && name + 2 < brace)
                                   objects[object.substr(name + 2, brace - name - 2)] = object;
                           }
                       });
    std::vector<std::string> matches;
    for (const auto& [name, object] : objects)
        if (object.find("m_Script = @matchesPickupScript") != std::string::npos)
            matches.push_back(name);
    ASSERT_EQ(matches.size(), 1u) << "one prefab carries the matches";
    const std::string& prefab = objects[matches[0]];
    for (const char* field : {"guiTxtr = @", "guiAnimation = @itemNotice", "takeParticle = @", "m_IsTrigger = true",
                              "component CharacterController", "m_Tag = \"pickup\""})
        EXPECT_NE(prefab.find(field), std::string::npos) << field;

    // The robber saves the passenger on the train block; she gives them.
    ASSERT_EQ(objects.count("robber"), 1u);
    EXPECT_NE(objects["robber"].find("m_Father = @desert_uncommon_large06train_transform"), std::string::npos);
    EXPECT_NE(objects["robber"].find("savedWoman = @passenger"), std::string::npos);
    const std::string& passenger = objects["passenger"];
    EXPECT_NE(passenger.find("m_Father = @desert_uncommon_large06train_transform"), std::string::npos);
    EXPECT_NE(passenger.find("m_Script = @savedPassengerScript"), std::string::npos);
    EXPECT_NE(passenger.find("itemAfterTalking = @" + matches[0] + "\n"), std::string::npos);
    EXPECT_NE(passenger.find("getOnlyOnce = 1"), std::string::npos) << "the matches are given once";
    // A taken box sets the slot's key, which is her flag: when the block is
    // loaded again from the world file, she speaks her last line instead of
    // giving them a second time.
    EXPECT_NE(passenger.find("itemString = \"matchesPickup\"\n"), std::string::npos) << "her flag is the matches' key";
    EXPECT_NE(passenger.find("postDialogue = [\""), std::string::npos) << "she has a line for after";
    // Nothing else hands them out.
    for (const auto& [name, object] : objects)
    {
        if (name != "passenger")
        {
            EXPECT_EQ(object.find("@" + matches[0] + "\n"), std::string::npos) << name;
        }
    }
}
