#include <gtest/gtest.h>

#include "tools/content/BlockRecipes.h"

namespace
{
const ContentField* FieldOf(const ContentObject& object, const char* path)
{
    for (const ContentField& field : object.fields)
    {
        if (field.path == path)
            return &field;
    }
    return nullptr;
}

TEST(BlockRecipes, ABlockIsItsGameObjectScriptsAndMarkers)
{
    ContentDescription description;
    std::string error;
    ASSERT_TRUE(ParseBlockRecipes("file \"sharedassets2.assets\"\n"
                                  "script numberScript   # the block's number\n"
                                  "spawner spawnerScript\n"
                                  "block cave-exit01  0.5 0  37.5 -2\n"
                                  "block cave-common-large01  0.5 0  37.5 0  Food 10 1  Enemy 20 1.5\n"
                                  "file \"level1\"\n"
                                  "parent terrainTransform\n"
                                  "placed cave-exit01  74 0 2  0.5 0  37.5 0\n",
                                  "blocks.blocks", description, error))
        << error;
    ASSERT_EQ(description.files.size(), 2u);
    const std::vector<ContentObject>& prefabs = description.files[0].objects;
    ASSERT_EQ(prefabs.size(), 3u + 5u);

    const ContentObject& exit = prefabs[0];
    EXPECT_EQ(exit.gameObjectName, "cave-exit01");
    EXPECT_EQ(exit.name, "cave_exit01");
    ASSERT_EQ(exit.components.size(), 2u);
    EXPECT_EQ(exit.components[0].className, "Transform");
    EXPECT_EQ(exit.components[0].name, "cave_exit01_transform");
    EXPECT_EQ(FieldOf(exit.components[1], "m_Script")->value.text, "numberScript");
    EXPECT_EQ(prefabs[1].gameObjectName, "Start Point");
    EXPECT_EQ(prefabs[2].gameObjectName, "End Point");
    const ContentObject& endMarker = prefabs[2].components[0];
    EXPECT_EQ(FieldOf(endMarker, "m_Father")->value.text, "cave_exit01_transform");
    const ContentValue& end = FieldOf(endMarker, "m_LocalPosition")->value;
    ASSERT_EQ(end.items.size(), 3u);
    EXPECT_EQ(end.items[0].text, "37.5");
    EXPECT_EQ(end.items[1].text, "-2");

    // Content markers bring the spawner along.
    EXPECT_EQ(prefabs[3].components.size(), 3u);
    EXPECT_EQ(prefabs[6].gameObjectName, "Food");
    EXPECT_EQ(prefabs[7].gameObjectName, "Enemy");

    // A placed block stands under its parent with its number.
    const ContentObject& placed = description.files[1].objects[0];
    EXPECT_EQ(placed.name, "cave_exit01_placed2");
    EXPECT_EQ(FieldOf(placed.components[0], "m_Father")->value.text, "terrainTransform");
    EXPECT_EQ(FieldOf(placed.components[0], "m_LocalPosition")->value.items[0].text, "74");
    EXPECT_EQ(FieldOf(placed.components[1], "blockId")->value.text, "2");
}

TEST(BlockRecipes, FaultsNameTheLine)
{
    const struct
    {
        const char* text;
        const char* error;
    } cases[] = {
        {"block a 0 0 1 0\n", "b.blocks:1: a block needs a 'file' and a 'script' before it"},
        {"file \"f\"\nscript s\nblock a 0 0 1\n",
         "b.blocks:3: a block is: block <name> <start x> <start y> <end x> <end y> [<marker> <x> <y>]..."},
        {"file \"f\"\nscript s\nblock a 0 0 1 x\n", "b.blocks:3: 'x' is not a number"},
        {"file \"f\"\nscript s\nblock a 0 0 1 0 Food 1\n",
         "b.blocks:3: a block is: block <name> <start x> <start y> <end x> <end y> [<marker> <x> <y>]..."},
        {"file \"f\"\nscript s\nblock a 0 0 1 0 Food 1 2\n", "b.blocks:3: a block with content markers needs a 'spawner' before it"},
        {"file \"f\"\nscript s\nplaced a 0 0 1 0 0 1 0\n",
         "b.blocks:3: a placed block is: placed <name> <x> <y> <number> <start x> ..., after a 'parent'"},
        {"files \"f\"\n", "b.blocks:1: expected 'file \"name\"', 'script <name>', 'spawner <name>', 'parent <name>', 'block' or 'placed'"},
    };
    for (const auto& test : cases)
    {
        ContentDescription description;
        std::string error;
        EXPECT_FALSE(ParseBlockRecipes(test.text, "b.blocks", description, error)) << test.text;
        EXPECT_EQ(error, test.error);
    }
}
// A candidates line fills that list of the spawner on the blocks after it.
TEST(BlockRecipes, CandidateListsReachTheSpawnersAfterThem)
{
    ContentDescription description;
    std::string error;
    ASSERT_TRUE(ParseBlockRecipes("file \"sharedassets2.assets\"\n"
                                  "script numberScript\n"
                                  "spawner spawnerScript\n"
                                  "block swamp-common-large01  0.5 0  37.5 0  Enemy 20 1\n"
                                  "candidates enemies Wolf Fox\n"
                                  "block swamp-common-large02  0.5 0  37.5 0  Enemy 20 1\n"
                                  "candidates enemies\n"
                                  "block swamp-common-large03  0.5 0  37.5 0  Enemy 20 1\n",
                                  "blocks.blocks", description, error))
        << error;
    const std::vector<ContentObject>& objects = description.files[0].objects;
    ASSERT_EQ(objects.size(), 12u);
    EXPECT_EQ(FieldOf(objects[0].components[2], "enemies"), nullptr);
    const ContentField* enemies = FieldOf(objects[4].components[2], "enemies");
    ASSERT_NE(enemies, nullptr);
    ASSERT_EQ(enemies->value.items.size(), 2u);
    EXPECT_EQ(enemies->value.items[0].kind, ContentValue::kReference);
    EXPECT_EQ(enemies->value.items[1].text, "Fox");
    ASSERT_NE(FieldOf(objects[8].components[2], "enemies"), nullptr);
    EXPECT_TRUE(FieldOf(objects[8].components[2], "enemies")->value.items.empty()) << "an empty line empties the list";
}
} // namespace
