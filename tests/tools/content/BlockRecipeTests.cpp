#include <cmath>
#include <cstdlib>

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
    // Each block: its root, two end markers, its content markers, one ground box.
    ASSERT_EQ(prefabs.size(), 4u + 6u);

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
    EXPECT_EQ(prefabs[3].gameObjectName, "Ground");
    EXPECT_EQ(prefabs[4].components.size(), 3u);
    EXPECT_EQ(prefabs[7].gameObjectName, "Food");
    EXPECT_EQ(prefabs[8].gameObjectName, "Enemy");

    // A placed block stands under its parent with its number.
    const ContentObject& placed = description.files[1].objects[0];
    EXPECT_EQ(placed.name, "cave_exit01_placed2");
    EXPECT_EQ(FieldOf(placed.components[0], "m_Father")->value.text, "terrainTransform");
    EXPECT_EQ(FieldOf(placed.components[0], "m_LocalPosition")->value.items[0].text, "74");
    EXPECT_EQ(FieldOf(placed.components[1], "blockId")->value.text, "2");
}

double NumberAt(const ContentValue& list, size_t index)
{
    return std::strtod(list.items.at(index).text.c_str(), nullptr);
}

// The ground boxes' tops run from the start marker to the end marker and
// stop at the gaps; a sloped block's box is turned to its slope.
TEST(BlockRecipes, GroundFollowsTheMarkersAndStopsAtGaps)
{
    ContentDescription description;
    std::string error;
    EXPECT_FALSE(ParseBlockRecipes("file \"f\"\nscript s\nspawner sp\ncandidates food bush other\n"
                                   "block flat  0.5 0  37.5 0  Gap 24 20.5\n",
                                   "b.blocks", description, error));
    EXPECT_EQ(error, "b.blocks:5: a gap is: Gap <from x> <to x>, from before to");

    description = ContentDescription();
    ASSERT_TRUE(ParseBlockRecipes("file \"f\"\nscript s\nspawner sp\ncandidates food bush other\n"
                                  "block gapped  0.5 0  37.5 0  Food 3 1  Gap 10 14  Gap 30 40\n"
                                  "block climb  0.5 0  37.5 2\n",
                                  "b.blocks", description, error))
        << error;
    const std::vector<ContentObject>& objects = description.files[0].objects;
    std::vector<const ContentObject*> grounds;
    for (const ContentObject& object : objects)
    {
        if (object.gameObjectName == "Ground")
            grounds.push_back(&object);
    }
    ASSERT_EQ(grounds.size(), 3u) << "0.5..10 and 14..30 of the gapped block, all of the climbing one";
    const struct
    {
        double left, right, top;
    } spans[] = {{0.5, 10.0, 0.0}, {14.0, 30.0, 0.0}};
    for (size_t i = 0; i < 2; ++i)
    {
        const ContentObject& transform = grounds[i]->components[0];
        const ContentObject& box = grounds[i]->components[1];
        EXPECT_EQ(box.className, "BoxCollider");
        const ContentValue& position = FieldOf(transform, "m_LocalPosition")->value;
        const ContentValue& size = FieldOf(box, "m_Size")->value;
        EXPECT_NEAR(NumberAt(position, 0) - NumberAt(size, 0) / 2.0, spans[i].left, 1e-4);
        EXPECT_NEAR(NumberAt(position, 0) + NumberAt(size, 0) / 2.0, spans[i].right, 1e-4);
        EXPECT_NEAR(NumberAt(position, 1) + NumberAt(size, 1) / 2.0, spans[i].top, 1e-4);
        EXPECT_EQ(FieldOf(transform, "m_Father")->value.text, "gapped_transform");
    }
    // The climb: 37 along, 2 up; the top edge's middle sits on the slope's middle.
    const ContentObject& climb = grounds[2]->components[0];
    const ContentValue& rotation = FieldOf(climb, "m_LocalRotation")->value;
    const double angle = 2.0 * std::atan2(NumberAt(rotation, 2), NumberAt(rotation, 3));
    EXPECT_NEAR(angle, std::atan2(2.0, 37.0), 1e-5);
    const ContentValue& centre = FieldOf(climb, "m_LocalPosition")->value;
    const double thickness = NumberAt(FieldOf(grounds[2]->components[1], "m_Size")->value, 1);
    EXPECT_NEAR(NumberAt(centre, 0) - std::sin(angle) * thickness / 2.0, 19.0, 1e-4);
    EXPECT_NEAR(NumberAt(centre, 1) + std::cos(angle) * thickness / 2.0, 1.0, 1e-4);
    EXPECT_NEAR(NumberAt(FieldOf(grounds[2]->components[1], "m_Size")->value, 0), std::hypot(37.0, 2.0), 1e-4);

    // The spawner takes the candidate lists; a gap alone needs no spawner.
    const ContentValue& candidates = FieldOf(objects[0].components[2], "food")->value;
    ASSERT_EQ(candidates.items.size(), 2u);
    EXPECT_EQ(candidates.items[1].text, "other");
    EXPECT_EQ(candidates.items[1].kind, ContentValue::kReference);
    ContentDescription gapOnly;
    EXPECT_TRUE(ParseBlockRecipes("file \"f\"\nscript s\nblock g 0.5 0 37.5 0 Gap 3 5\n", "b.blocks", gapOnly, error)) << error;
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
        {"files \"f\"\n", "b.blocks:1: expected 'file \"name\"', 'script <name>', 'spawner <name>', 'candidates <field> <prefab>...', 'quad <name>', 'material <name> <shader> <texture> <tile x> <tile y> [<r> <g> <b> <a>]', 'ground <biome> <material>', 'parent <name>', 'block' or 'placed'"},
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
    // Each block: its root, two chain points, its ground and one marker.
    ASSERT_EQ(objects.size(), 15u);
    EXPECT_EQ(FieldOf(objects[0].components[2], "enemies"), nullptr);
    const ContentField* enemies = FieldOf(objects[5].components[2], "enemies");
    ASSERT_NE(enemies, nullptr);
    ASSERT_EQ(enemies->value.items.size(), 2u);
    EXPECT_EQ(enemies->value.items[0].kind, ContentValue::kReference);
    EXPECT_EQ(enemies->value.items[1].text, "Fox");
    ASSERT_NE(FieldOf(objects[10].components[2], "enemies"), nullptr);
    EXPECT_TRUE(FieldOf(objects[10].components[2], "enemies")->value.items.empty()) << "an empty line empties the list";
}
TEST(BlockRecipes, AMaterialMayGiveItsTint)
{
    ContentDescription description;
    std::string error;
    ASSERT_TRUE(ParseBlockRecipes("file \"sharedassets2.assets\"\n"
                                  "material plain Unlit-Texture grass 2 1\n"
                                  "material tinted Sky-Tinted stars 4 2  1 1 1 0\n",
                                  "m.blocks", description, error))
        << error;
    const std::vector<ContentObject>& objects = description.files[0].objects;
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(FieldOf(objects[0], "m_SavedProperties.m_Colors"), nullptr);
    const ContentField* colours = FieldOf(objects[1], "m_SavedProperties.m_Colors");
    ASSERT_NE(colours, nullptr);
    ASSERT_EQ(colours->value.items.size(), 1u);
    const ContentValue& entry = colours->value.items[0];
    ASSERT_EQ(entry.items.size(), 2u);
    EXPECT_EQ(entry.items[0].items[0].text, "_Color");
    ASSERT_EQ(entry.items[1].items.size(), 4u);
    EXPECT_EQ(entry.items[1].items[3].text, "0");

    // Two to four numbers of a tint are a fault.
    EXPECT_FALSE(ParseBlockRecipes("file \"f\"\nmaterial m Unlit-Texture grass 1 1 1 1\n", "m.blocks", description, error));
    EXPECT_FALSE(ParseBlockRecipes("file \"f\"\nmaterial m Unlit-Texture grass 1 1 1 1 1 x\n", "m.blocks", description, error));
}
} // namespace
