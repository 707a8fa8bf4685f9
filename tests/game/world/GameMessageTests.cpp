/*
 * Pins the table of game messages: its size, its order, how many entries take an argument, and the
 * lookup by name. The first part walks the whole table, and the second checks one entry or more
 * for each of several argument kinds.
 */
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "game/world/GameMessages.h"

namespace
{
TEST(GameMessages, TheVocabularyAndItsArguments)
{
    const auto messages = GetGameMessages();
    EXPECT_EQ(messages.size(), 134u);
    size_t withArgument = 0;
    std::set<std::string> names;
    for (size_t i = 0; i < messages.size(); ++i)
    {
        withArgument += messages[i].argument != MessageArgument::kNone;
        names.insert(messages[i].name);
        if (i > 0)
        {
            // Strictly ascending, so a duplicate name fails here too. The order is by character
            // code, which puts capitals first: InitGameCneter comes before alreadyUsed.
            EXPECT_LT(std::string(messages[i - 1].name), std::string(messages[i].name));
        }
        // Compares addresses: the lookup has to return the table's own entry, not an equal copy.
        EXPECT_EQ(FindGameMessage(messages[i].name), &messages[i]);
    }
    EXPECT_EQ(names.size(), 134u);
    EXPECT_EQ(withArgument, 56u);

    const struct
    {
        const char* name;
        MessageArgument argument;
    } samples[] = {
        {"receiveId", MessageArgument::kInt},
        {"alreadyUsed", MessageArgument::kNone},
        {"saveTerrainData", MessageArgument::kBool},
        {"fadeToLoad", MessageArgument::kString},
        {"startDialogue", MessageArgument::kStringArray},
        {"doEssence", MessageArgument::kVector2},
        {"zoomOut", MessageArgument::kVector3},
        {"getTarget", MessageArgument::kGameObject},
        {"networkDamage", MessageArgument::kBoolAndInt},
        {"updateDistanceLeaderboard", MessageArgument::kFloat},
        {"InitGameCneter", MessageArgument::kNone},
    };
    for (const auto& sample : samples)
    {
        const GameMessage* message = FindGameMessage(sample.name);
        // Stops the test before a null message is dereferenced below.
        ASSERT_NE(message, nullptr) << sample.name;
        EXPECT_EQ(message->argument, sample.argument) << sample.name;
    }
    // Case-sensitive, and only the names that cross areas.
    EXPECT_EQ(FindGameMessage("ReceiveId"), nullptr);
    EXPECT_EQ(FindGameMessage("checkBlock"), nullptr);
}
} // namespace
