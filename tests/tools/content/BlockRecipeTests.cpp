#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tools/content/BlockRecipes.h"
#include "tools/content/ContentDescription.h"
#include "tools/content/ContentTextures.h"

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

struct Point
{
    double x = 0.0, y = 0.0;
};

// Where a picture's corners stand in its block: its quad (raised by the
// mesh's slant) through its transform and its fathers' up to the block's.
// Left top, left bottom, right top, right bottom.
std::array<Point, 4> CornersInBlock(const std::vector<ContentObject>& objects, const ContentObject& picture, const std::string& blockTransform)
{
    std::map<std::string, const ContentObject*> transforms, meshes;
    for (const ContentObject& object : objects)
    {
        if (object.className == "Mesh")
            meshes[object.name] = &object;
        if (!object.components.empty() && !object.components[0].name.empty())
            transforms[object.components[0].name] = &object.components[0];
    }
    double slant = 0.0;
    const std::string mesh = FieldOf(picture.components[1], "m_Mesh")->value.text;
    if (meshes.count(mesh) != 0 && FieldOf(*meshes[mesh], "slant") != nullptr)
        slant = std::strtod(FieldOf(*meshes[mesh], "slant")->value.text.c_str(), nullptr);
    std::array<Point, 4> corners = {Point{-0.5, 0.5 - 0.5 * slant}, Point{-0.5, -0.5 - 0.5 * slant}, Point{0.5, 0.5 + 0.5 * slant},
                                    Point{0.5, -0.5 + 0.5 * slant}};
    const ContentObject* transform = &picture.components[0];
    for (int depth = 0; transform != nullptr && depth < 8; ++depth)
    {
        const ContentField* scale = FieldOf(*transform, "m_LocalScale");
        const ContentField* rotation = FieldOf(*transform, "m_LocalRotation");
        const ContentValue& position = FieldOf(*transform, "m_LocalPosition")->value;
        const double angle = rotation != nullptr ? 2.0 * std::atan2(NumberAt(rotation->value, 2), NumberAt(rotation->value, 3)) : 0.0;
        for (Point& corner : corners)
        {
            const double x = corner.x * (scale != nullptr ? NumberAt(scale->value, 0) : 1.0);
            const double y = corner.y * (scale != nullptr ? NumberAt(scale->value, 1) : 1.0);
            corner = {NumberAt(position, 0) + std::cos(angle) * x - std::sin(angle) * y,
                      NumberAt(position, 1) + std::sin(angle) * x + std::cos(angle) * y};
        }
        const std::string father = FieldOf(*transform, "m_Father")->value.text;
        if (father == blockTransform)
            return corners;
        transform = transforms.count(father) != 0 ? transforms[father] : nullptr;
    }
    ADD_FAILURE() << "not under " << blockTransform;
    return corners;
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
    ASSERT_EQ(grounds.size(), 7u) << "0.5..10 and 14..30 of the gapped block, a bank on each side of its two gaps, all of the climbing one";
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
    // Under the ground's ends at each gap a bank goes down as deep as the
    // earth, a unit wide and a little back from the end, so a fall stays in
    // the gap.
    const struct
    {
        double left, right;
    } banks[] = {{8.9, 9.9}, {14.1, 15.1}, {28.9, 29.9}, {40.1, 41.1}};
    for (size_t i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        const ContentValue& position = FieldOf(grounds[2 + i]->components[0], "m_LocalPosition")->value;
        const ContentValue& size = FieldOf(grounds[2 + i]->components[1], "m_Size")->value;
        EXPECT_NEAR(NumberAt(position, 0) - NumberAt(size, 0) / 2.0, banks[i].left, 1e-4);
        EXPECT_NEAR(NumberAt(position, 0) + NumberAt(size, 0) / 2.0, banks[i].right, 1e-4);
        EXPECT_NEAR(NumberAt(position, 1) + NumberAt(size, 1) / 2.0, -2.0, 1e-4) << "from under the ground";
        EXPECT_NEAR(NumberAt(position, 1) - NumberAt(size, 1) / 2.0, -26.0, 1e-4) << "to the earth's bottom";
    }
    // The climb: 37 along, 2 up; the top edge's middle sits on the slope's middle.
    const ContentObject& climb = grounds[6]->components[0];
    const ContentValue& rotation = FieldOf(climb, "m_LocalRotation")->value;
    const double angle = 2.0 * std::atan2(NumberAt(rotation, 2), NumberAt(rotation, 3));
    EXPECT_NEAR(angle, std::atan2(2.0, 37.0), 1e-5);
    const ContentValue& centre = FieldOf(climb, "m_LocalPosition")->value;
    const double thickness = NumberAt(FieldOf(grounds[6]->components[1], "m_Size")->value, 1);
    EXPECT_NEAR(NumberAt(centre, 0) - std::sin(angle) * thickness / 2.0, 19.0, 1e-4);
    EXPECT_NEAR(NumberAt(centre, 1) + std::cos(angle) * thickness / 2.0, 1.0, 1e-4);
    EXPECT_NEAR(NumberAt(FieldOf(grounds[6]->components[1], "m_Size")->value, 0), std::hypot(37.0, 2.0), 1e-4);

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
        {"files \"f\"\n", "b.blocks:1: expected 'file [scene|sharedassets|bundle [scene|sharedassets]] \"name\"', 'script <name>', 'spawner <name>', 'candidates <field> <prefab>...', 'quad <name>', 'material <name> <shader> <texture> <tile x> <tile y> [offset <x> <y>] [<r> <g> <b> <a>]', 'ground <biome> <material> [<earth material> [<chasm material>]]', 'backdrop <biome> <material> <height> [<mesh> <body mesh> <body material>]', 'surface <water|quicksand|ice> <material>', 'parent <name>', 'network <prefabs|scene> <first number>', 'block' or 'placed'"},
        {"file \"f\"\nquad q\nbackdrop orchard m 0\n", "b.blocks:3: a backdrop is: backdrop <biome> <material> <height> [<mesh> <body mesh> <body material>], with a height above 0, after a 'quad'"},
        {"file level \"f\"\n", "b.blocks:1: expected 'file \"name\"', 'file scene', 'file sharedassets', 'file bundle', 'file bundle scene' or "
                                 "'file bundle sharedassets' and a name, found 'file level'"},
        {"file \"f\"\nbackdrop orchard m 14\n", "b.blocks:2: a backdrop is: backdrop <biome> <material> <height> [<mesh> <body mesh> <body material>], with a height above 0, after a 'quad'"},
    };
    for (const auto& test : cases)
    {
        ContentDescription description;
        std::string error;
        EXPECT_FALSE(ParseBlockRecipes(test.text, "b.blocks", description, error)) << test.text;
        EXPECT_EQ(error, test.error);
    }
}
// A biome's earth hangs under each of its ground boxes, as long as the box
// and deep enough to reach past the screen's bottom, and none under a gap,
// where a chasm's far wall stands behind the deer, as deep as the earth
// and a little wider than the gap;
// its backdrop stands behind each of its blocks, as wide as the block, from
// the lower end's ground face up. Other biomes get none of them.
TEST(BlockRecipes, EarthHangsUnderTheGroundAChasmUnderEachGapAndABackdropStandsBehindEachBlockOfItsBiome)
{
    ContentDescription description;
    std::string error;
    ASSERT_TRUE(ParseBlockRecipes("file \"f\"\nscript s\nquad q\nground cliff grass earth chasm\nbackdrop cliff crags 14\nground cave rock\n"
                                  "block cliff-gap  0.5 0  37.5 -2  Gap 10 14\nblock cave-gap  0.5 0  37.5 0  Gap 20 24\n",
                                  "b.blocks", description, error))
        << error;
    std::map<std::string, std::vector<const ContentObject*>> named;
    for (const ContentObject& object : description.files[0].objects)
        named[object.gameObjectName].push_back(&object);
    ASSERT_EQ(named["Ground"].size(), 8u) << "two boxes and the gap's two banks in each block";
    ASSERT_EQ(named["Ground Visual"].size(), 4u) << "the banks are not seen";
    ASSERT_EQ(named["Ground Earth"].size(), 2u) << "under the cliff's two boxes only";
    const std::vector<ContentObject>& objects = description.files[0].objects;
    const double slope = -2.0 / 37.0;
    const auto lineAt = [&](double x) { return slope * (x - 0.5); };
    const double spans[][2] = {{0.5, 10.0}, {14.0, 37.5}};
    for (size_t i = 0; i < 2; ++i)
    {
        // The earth's top meets the face's bottom edge, 2 under the ground's
        // line, from one end of the box to the other, and reaches well down.
        const std::array<Point, 4> earth = CornersInBlock(objects, *named["Ground Earth"][i], "cliff_gap_transform");
        for (int end = 0; end < 2; ++end)
        {
            EXPECT_NEAR(earth[2 * end].x, spans[i][end], 1e-3);
            EXPECT_NEAR(earth[2 * end].y, lineAt(spans[i][end]) - 2.0, 1e-3);
            EXPECT_LE(earth[2 * end + 1].y, earth[2 * end].y - 20.0);
        }
        EXPECT_EQ(FieldOf(named["Ground Earth"][i]->components[2], "m_Materials")->value.items[0].text, "earth");
    }
    // The chasm's top runs just under the ground's line over the gap (x 10
    // to 14 of a line falling 2 over 37), its bottom as deep as the earth's;
    // it reaches a little under the ground on both sides, where the earth
    // hides it, so that no strip of the backdrop shows beside it.
    ASSERT_EQ(named["Chasm"].size(), 1u) << "under the cliff's gap only";
    const ContentObject& chasm = named["Chasm"][0]->components[0];
    EXPECT_EQ(FieldOf(chasm, "m_Father")->value.text, "cliff_gap_transform");
    const std::array<Point, 4> wall = CornersInBlock(objects, *named["Chasm"][0], "cliff_gap_transform");
    const std::array<Point, 4> earth = CornersInBlock(objects, *named["Ground Earth"][0], "cliff_gap_transform");
    EXPECT_GT(wall[2].x - wall[0].x, 4.0 + 1.0);
    EXPECT_LT(wall[2].x - wall[0].x, 4.0 + 4.0);
    EXPECT_NEAR((wall[0].x + wall[2].x) / 2.0, 12.0, 1e-3);
    for (int side = 0; side < 4; side += 2)
    {
        const double below = lineAt(wall[side].x) - wall[side].y;
        EXPECT_GE(below, 0.0) << "the top under the ground's line";
        EXPECT_LT(below, 0.5);
        EXPECT_NEAR(wall[side + 1].x, wall[side].x, 1e-3) << "upright sides";
    }
    EXPECT_NEAR(wall[1].y - lineAt(wall[1].x), earth[1].y - lineAt(earth[1].x), 1e-3) << "as deep as the earth";
    EXPECT_GT(NumberAt(FieldOf(chasm, "m_LocalPosition")->value, 2), 0.5) << "behind the deer";
    EXPECT_LT(NumberAt(FieldOf(chasm, "m_LocalPosition")->value, 2),
              NumberAt(FieldOf(named["Backdrop"].at(0)->components[0], "m_LocalPosition")->value, 2));
    EXPECT_EQ(FieldOf(named["Chasm"][0]->components[2], "m_Materials")->value.items[0].text, "chasm");
    ASSERT_EQ(named["Backdrop"].size(), 1u) << "the cave has no backdrop line";
    const ContentObject& backdrop = named["Backdrop"][0]->components[0];
    EXPECT_EQ(FieldOf(backdrop, "m_Father")->value.text, "cliff_gap_transform");
    const ContentValue& at = FieldOf(backdrop, "m_LocalPosition")->value;
    const ContentValue& size = FieldOf(backdrop, "m_LocalScale")->value;
    EXPECT_NEAR(NumberAt(at, 0), 19.0, 1e-4);
    EXPECT_NEAR(NumberAt(size, 0), 37.0, 1e-4);
    EXPECT_NEAR(NumberAt(at, 1) - NumberAt(size, 1) / 2.0, -4.0, 1e-4) << "from the lower end's ground face";
    EXPECT_GT(NumberAt(at, 2), 5.0) << "behind the block";
    EXPECT_EQ(FieldOf(named["Backdrop"][0]->components[2], "m_Materials")->value.items[0].text, "crags");
}

// Where a slope meets level ground or another slope, the faces and the
// earth of the two boxes meet edge to edge down to the earth's bottom: their
// sides stand upright at the boxes' ends (turned with a sloping box, they
// would lean apart and open a wedge onto the backdrop and the sky).
TEST(BlockRecipes, FaceAndEarthStandUprightAtEveryEndSoSlopesMeetTheirNeighboursWithoutAGap)
{
    ContentDescription description;
    std::string error;
    ASSERT_TRUE(ParseBlockRecipes("file \"f\"\nscript s\nquad q\nground cliff grass earth chasm\n"
                                  "block cliff-climb  0.5 0  37.5 2\nblock cliff-drop  0.5 0  37.5 -2  Gap 10 14\n"
                                  "block cliff-level  0.5 0  37.5 0\n",
                                  "b.blocks", description, error))
        << error;
    const std::vector<ContentObject>& objects = description.files[0].objects;
    const struct
    {
        const char* block;
        double rise;
        std::vector<std::array<double, 2>> spans;
    } blocks[] = {{"cliff_climb_transform", 2.0, {{0.5, 37.5}}},
                  {"cliff_drop_transform", -2.0, {{0.5, 10.0}, {14.0, 37.5}}},
                  {"cliff_level_transform", 0.0, {{0.5, 37.5}}}};
    std::map<std::string, std::map<std::string, std::vector<const ContentObject*>>> pictures;
    std::map<std::string, std::string> blockOfTransform;
    for (const ContentObject& object : objects)
    {
        if (object.isGameObject && object.components.size() == 3 && (object.gameObjectName == "Ground Visual" || object.gameObjectName == "Ground Earth"))
            pictures[object.gameObjectName][FieldOf(object.components[0], "m_Father")->value.text].push_back(&object);
    }
    std::map<std::string, int> slantedMeshes;
    std::map<std::string, double> uSpans;
    for (const ContentObject& object : objects)
    {
        if (object.className == "Mesh" && FieldOf(object, "slant") != nullptr)
            ++slantedMeshes[FieldOf(object, "slant")->value.text + " " + FieldOf(object, "uSpan")->value.text];
        if (object.className == "Mesh" && FieldOf(object, "uSpan") != nullptr)
            uSpans[object.name] = std::strtod(FieldOf(object, "uSpan")->value.text.c_str(), nullptr);
    }
    for (const auto& [slant, count] : slantedMeshes)
        EXPECT_EQ(count, 1) << "one mesh for slant and span " << slant;
    for (const auto& block : blocks)
    {
        SCOPED_TRACE(block.block);
        const auto lineAt = [&](double x) { return block.rise * (x - 0.5) / 37.0; };
        for (const char* kind : {"Ground Visual", "Ground Earth"})
        {
            SCOPED_TRACE(kind);
            const std::vector<const ContentObject*>& found = pictures[kind][block.block];
            ASSERT_EQ(found.size(), block.spans.size());
            for (size_t i = 0; i < found.size(); ++i)
            {
                const std::array<Point, 4> corners = CornersInBlock(objects, *found[i], block.block);
                // Its texture as large as on a whole block's ground: a
                // piece cut by a gap shows that share of the tiling.
                const std::string mesh = FieldOf(found[i]->components[1], "m_Mesh")->value.text;
                const double uSpan = uSpans.count(mesh) != 0 ? uSpans[mesh] : 1.0;
                EXPECT_NEAR(uSpan * 37.0, block.spans[i][1] - block.spans[i][0], 1e-3);
                const double top = kind == std::string("Ground Visual") ? 0.0 : -2.0;
                const double depth = kind == std::string("Ground Visual") ? 2.0 : 24.0;
                for (int end = 0; end < 2; ++end)
                {
                    const double x = block.spans[i][size_t(end)];
                    EXPECT_NEAR(corners[size_t(2 * end)].x, x, 1e-3) << "the top corner at the box's end";
                    EXPECT_NEAR(corners[size_t(2 * end + 1)].x, x, 1e-3) << "the bottom corner under it";
                    EXPECT_NEAR(corners[size_t(2 * end)].y, lineAt(x) + top, 1e-3);
                    EXPECT_NEAR(corners[size_t(2 * end + 1)].y, lineAt(x) + top - depth, 1e-3);
                }
            }
        }
    }
}

// A backdrop in two parts: the cut-out part on its own mesh in the quad's
// place, its opaque body a child on the body's mesh and material.
TEST(BlockRecipes, ABackdropInTwoPartsCarriesItsBodyAsAChild)
{
    ContentDescription description;
    std::string error;
    ASSERT_TRUE(ParseBlockRecipes("file \"f\"\nscript s\nquad q\nbackdrop cliff crags 14 cragsTop cragsBody cragsOpaque\n"
                                  "block cliff-exit01  0.5 0  37.5 0\n",
                                  "b.blocks", description, error))
        << error;
    const ContentObject* backdrop = nullptr;
    const ContentObject* body = nullptr;
    for (const ContentObject& object : description.files[0].objects)
    {
        if (object.gameObjectName == "Backdrop")
            backdrop = &object;
        if (object.gameObjectName == "Backdrop Body")
            body = &object;
    }
    ASSERT_NE(backdrop, nullptr);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(FieldOf(backdrop->components[1], "m_Mesh")->value.text, "cragsTop");
    EXPECT_EQ(FieldOf(backdrop->components[2], "m_Materials")->value.items[0].text, "crags");
    EXPECT_EQ(FieldOf(body->components[0], "m_Father")->value.text, backdrop->components[0].name);
    EXPECT_FALSE(backdrop->components[0].name.empty());
    const ContentValue& scale = FieldOf(body->components[0], "m_LocalScale")->value;
    for (size_t axis = 0; axis < 3; ++axis)
        EXPECT_NEAR(NumberAt(scale, axis), 1.0, 1e-9) << "the backdrop's own size";
    EXPECT_NEAR(NumberAt(FieldOf(body->components[0], "m_LocalPosition")->value, 2), 0.0, 1e-9);
    EXPECT_EQ(FieldOf(body->components[1], "m_Mesh")->value.text, "cragsBody");
    EXPECT_EQ(FieldOf(body->components[2], "m_Materials")->value.items[0].text, "cragsOpaque");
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
// Blocks go into a scene's file named as a description names it, the one
// file the builder then numbers from the build list.
TEST(BlockRecipes, BlocksJoinTheSceneFileADescriptionNamesTheSameWay)
{
    ContentDescription description;
    std::string error;
    ASSERT_TRUE(ParseContentDescription("file sharedassets \"play\"\nobject TimeManager {}\n", "a.content", description, error)) << error;
    ASSERT_TRUE(ParseBlockRecipes("file sharedassets \"play\"\nscript numberScript\nblock orchard-common01  0.5 0  37.5 0\n"
                                  "file scene \"play\"\n",
                                  "b.blocks", description, error))
        << error;
    ASSERT_EQ(description.files.size(), 2u);
    EXPECT_EQ(description.files[0].scene, "play");
    EXPECT_TRUE(description.files[0].sceneSharedAssets);
    EXPECT_EQ(description.files[0].objects.size(), 5u) << "the manager, then the block's root, chain points and ground";
    EXPECT_EQ(description.files[1].scene, "play");
    EXPECT_FALSE(description.files[1].sceneSharedAssets);
}
// Network blocks carry a view on their root and are listed in the described
// network manager's prefab table by number; placed ones carry scene views
// and are named by them.
TEST(BlockRecipes, NetworkBlocksHaveViewsAndTheirPrefabNumbers)
{
    ContentDescription description;
    std::string error;
    ASSERT_TRUE(ParseBlockRecipes("file \"sharedassets2.assets\"\n"
                                  "script numberScript\n"
                                  "block cave-exit01  0.5 0  37.5 0\n"
                                  "network prefabs 100\n"
                                  "block cave-common-large01  0.5 0  37.5 0\n"
                                  "block cave-common-large02  0.5 0  37.5 0\n"
                                  "file \"level10\"\n"
                                  "parent terrainTransform\n"
                                  "network scene 10\n"
                                  "placed cave-exit01  -37 0 -1  0.5 0  37.5 0\n"
                                  "placed cave-exit01  0 0 0  0.5 0  37.5 0\n",
                                  "blocks.blocks", description, error))
        << error;
    const std::vector<std::pair<long long, std::string>> listed = {{100, "cave_common_large01"}, {101, "cave_common_large02"}};
    EXPECT_EQ(description.networkPrefabs, listed);

    const std::vector<ContentObject>& prefabs = description.files[0].objects;
    EXPECT_EQ(prefabs[0].components.size(), 2u) << "a block before the line has no view";
    ASSERT_EQ(prefabs[4].components.size(), 3u);
    const ContentObject& view = prefabs[4].components[2];
    EXPECT_EQ(view.className, "NetworkView");
    EXPECT_EQ(FieldOf(view, "m_StateSynchronization")->value.text, "0");
    EXPECT_EQ(FieldOf(view, "m_Observed")->value.text, "cave_common_large01_transform");
    EXPECT_EQ(FieldOf(view, "m_ViewID.m_ID"), nullptr);

    const std::vector<ContentObject>& scene = description.files[1].objects;
    EXPECT_EQ(scene[0].name, "cave_exit01_placed_1_view10");
    EXPECT_EQ(FieldOf(scene[0].components[2], "m_ViewID.m_ID")->value.text, "10");
    EXPECT_EQ(FieldOf(scene[0].components[2], "m_ViewID.m_Type")->value.text, "1");
    EXPECT_EQ(FieldOf(scene[4].components[2], "m_ViewID.m_ID")->value.text, "11");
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

// The texture's offset after its tiling, with or without a tint; an offset
// takes two numbers.
TEST(BlockRecipes, AMaterialMayGiveItsTextureOffset)
{
    ContentDescription description;
    std::string error;
    ASSERT_TRUE(ParseBlockRecipes("file \"sharedassets2.assets\"\n"
                                  "material plain Unlit-Texture grass 2 1\n"
                                  "material moved Sky-LightRay ray 0.5 0.75 offset 0.25 -0.125\n"
                                  "material both Sky-Tinted stars 4 2 offset 1 0  1 1 1 0\n",
                                  "m.blocks", description, error))
        << error;
    const std::vector<ContentObject>& objects = description.files[0].objects;
    ASSERT_EQ(objects.size(), 3u);
    const char* const kExpected[3][4] = {{"2", "1", "0", "0"}, {"0.5", "0.75", "0.25", "-0.125"}, {"4", "2", "1", "0"}};
    for (size_t i = 0; i < objects.size(); ++i)
    {
        const ContentField* texEnvs = FieldOf(objects[i], "m_SavedProperties.m_TexEnvs");
        ASSERT_NE(texEnvs, nullptr) << i;
        // [["_MainTex"], [texture, [tile x, tile y], [offset x, offset y]]]
        const ContentValue& slot = texEnvs->value.items.at(0).items.at(1);
        EXPECT_EQ(slot.items.at(1).items.at(0).text, kExpected[i][0]) << i;
        EXPECT_EQ(slot.items.at(1).items.at(1).text, kExpected[i][1]) << i;
        EXPECT_EQ(slot.items.at(2).items.at(0).text, kExpected[i][2]) << i;
        EXPECT_EQ(slot.items.at(2).items.at(1).text, kExpected[i][3]) << i;
    }
    EXPECT_EQ(FieldOf(objects[1], "m_SavedProperties.m_Colors"), nullptr);
    EXPECT_NE(FieldOf(objects[2], "m_SavedProperties.m_Colors"), nullptr);

    EXPECT_FALSE(ParseBlockRecipes("file \"f\"\nmaterial m Unlit-Texture grass 1 1 offset 1\n", "m.blocks", description, error));
    EXPECT_FALSE(ParseBlockRecipes("file \"f\"\nmaterial m Unlit-Texture grass 1 1 offset x 1\n", "m.blocks", description, error));
    EXPECT_FALSE(ParseBlockRecipes("file \"f\"\nmaterial m Unlit-Texture grass 1 1 offset 1 1 1\n", "m.blocks", description, error));
}

// Water and quicksand cut the ground into a basin: walls under the cut
// ground's ends down to a floor, so nothing falls out, and the trigger the
// deer's controls know them by filling it up to below the rim, its picture
// in front. Ice lies on the ground as a trigger named "ice".
TEST(BlockRecipes, WaterAndQuicksandCutABasinAroundTheirTriggerAndIceLiesOnTheGround)
{
    ContentDescription description;
    std::string error;
    ASSERT_TRUE(ParseBlockRecipes("file \"f\"\nscript s\nspawner sp\nquad q\nground swamp gm em\n"
                                  "surface water wm\nsurface quicksand qm\nsurface ice im\n"
                                  "block swamp-pool  0.5 0  37.5 0  Water 10 18 3  Food 3 1  Quicksand 24 30  Ice 32 36\n",
                                  "b.blocks", description, error))
        << error;
    const std::vector<ContentObject>& objects = description.files[0].objects;
    struct Box
    {
        double left, right, top, bottom;
    };
    std::vector<Box> grounds;
    std::map<std::string, const ContentObject*> named;
    for (const ContentObject& object : objects)
    {
        if (object.gameObjectName == "Ground")
        {
            const ContentValue& position = FieldOf(object.components[0], "m_LocalPosition")->value;
            const ContentValue& size = FieldOf(object.components[1], "m_Size")->value;
            grounds.push_back({NumberAt(position, 0) - NumberAt(size, 0) / 2.0, NumberAt(position, 0) + NumberAt(size, 0) / 2.0,
                               NumberAt(position, 1) + NumberAt(size, 1) / 2.0, NumberAt(position, 1) - NumberAt(size, 1) / 2.0});
        }
        else if (object.isGameObject)
            named[object.gameObjectName] = &object;
    }
    const Box expected[] = {
        {0.5, 10, 0, -2}, {18, 24, 0, -2},  {30, 37.5, 0, -2}, // the cut ground (ice cuts nothing)
        {10, 18, -3, -5}, {9, 10, -2, -5},  {18, 19, -2, -5},  // the water's floor and walls
        {24, 30, -2, -4}, {23, 24, -2, -4}, {30, 31, -2, -4},  // the quicksand's, two deep
    };
    ASSERT_EQ(grounds.size(), std::size(expected));
    for (const Box& box : expected)
    {
        const bool found = std::any_of(grounds.begin(), grounds.end(),
                                       [&](const Box& g)
                                       {
                                           return std::fabs(g.left - box.left) < 1e-4 && std::fabs(g.right - box.right) < 1e-4 &&
                                                  std::fabs(g.top - box.top) < 1e-4 && std::fabs(g.bottom - box.bottom) < 1e-4;
                                       });
        EXPECT_TRUE(found) << "ground " << box.left << ".." << box.right << " from " << box.top << " down to " << box.bottom;
    }
    // Only the cut ground and the floors are drawn, a face and an earth
    // each: a wall's face and earth stood in the cut ground's earth, a unit
    // wide, and showed as a seam in it below the floor.
    std::vector<std::pair<double, double>> drawn;
    for (const ContentObject& object : objects)
        if (object.gameObjectName == "Ground Visual" || object.gameObjectName == "Ground Earth")
        {
            const double x = NumberAt(FieldOf(object.components[0], "m_LocalPosition")->value, 0);
            const double width = NumberAt(FieldOf(object.components[0], "m_LocalScale")->value, 0);
            drawn.emplace_back(x - width / 2.0, x + width / 2.0);
        }
    ASSERT_EQ(drawn.size(), 2 * (std::size(expected) - 4));
    for (const auto& [left, right] : drawn)
        EXPECT_GT(right - left, 1.0 + 1e-4) << "a wall's picture from " << left << " to " << right;

    const struct
    {
        const char* name;
        const char* layer;
        const char* tag; // null: untagged
        Box volume;
        const char* picture;
        const char* material;
    } triggers[] = {
        {"underwater", "4", nullptr, {10, 18, -0.4, -3}, "Water Surface", "wm"},
        {"Quicksand", "14", "20011", {24, 30, -0.4, -2}, "Quicksand Surface", "qm"},
        {"ice", "0", nullptr, {32, 36, 1, 0}, "Ice Surface", "im"},
    };
    for (const auto& row : triggers)
    {
        ASSERT_TRUE(named.count(row.name)) << row.name;
        const ContentObject& trigger = *named[row.name];
        EXPECT_EQ(FieldOf(trigger, "m_Layer")->value.text, row.layer) << row.name;
        const ContentField* tag = FieldOf(trigger, "m_Tag");
        EXPECT_EQ(tag != nullptr ? tag->value.text : std::string(), row.tag != nullptr ? row.tag : "") << row.name;
        const ContentObject& transform = trigger.components[0];
        EXPECT_EQ(FieldOf(transform, "m_Father")->value.text, "swamp_pool_transform");
        const ContentObject& box = trigger.components[1];
        ASSERT_EQ(box.className, "BoxCollider");
        EXPECT_EQ(FieldOf(box, "m_IsTrigger")->value.kind, ContentValue::kBool);
        EXPECT_TRUE(FieldOf(box, "m_IsTrigger")->value.boolean);
        const ContentValue& position = FieldOf(transform, "m_LocalPosition")->value;
        const ContentValue& size = FieldOf(box, "m_Size")->value;
        EXPECT_NEAR(NumberAt(position, 0) - NumberAt(size, 0) / 2.0, row.volume.left, 1e-4) << row.name;
        EXPECT_NEAR(NumberAt(position, 0) + NumberAt(size, 0) / 2.0, row.volume.right, 1e-4) << row.name;
        EXPECT_NEAR(NumberAt(position, 1) + NumberAt(size, 1) / 2.0, row.volume.top, 1e-4) << row.name;
        EXPECT_NEAR(NumberAt(position, 1) - NumberAt(size, 1) / 2.0, row.volume.bottom, 1e-4) << row.name;
        // The picture hangs from the trigger, in front of the deer.
        ASSERT_TRUE(named.count(row.picture)) << row.picture;
        const ContentObject& picture = *named[row.picture];
        EXPECT_EQ(FieldOf(picture.components[0], "m_Father")->value.text, transform.name);
        // A hair in front: in the ground face's plane as the camera sees it,
        // so the picture meets the rims from any side of the screen.
        EXPECT_LT(NumberAt(FieldOf(picture.components[0], "m_LocalPosition")->value, 2), 0.0);
        EXPECT_GT(NumberAt(FieldOf(picture.components[0], "m_LocalPosition")->value, 2), -0.1);
        EXPECT_EQ(FieldOf(picture.components[2], "m_Materials")->value.items[0].text, row.material);
    }
    EXPECT_TRUE(named.count("Food")) << "markers after water still count";

    // Terrain alone needs no spawner; its faults name the form.
    ContentDescription alone;
    EXPECT_TRUE(ParseBlockRecipes("file \"f\"\nscript s\nblock w 0.5 0 37.5 0 Water 3 5 2 Ice 8 9\n", "b.blocks", alone, error)) << error;
    const struct
    {
        const char* markers;
        const char* error;
    } faults[] = {
        {"Water 10 18", "b.blocks:3: water is: Water <from x> <to x> <depth>"},
        {"Water 18 10 2", "b.blocks:3: water is: Water <from x> <to x> <depth>, from before to"},
        {"Water 10 18 0", "b.blocks:3: water is: Water <from x> <to x> <depth>, with a depth above 0"},
        {"Quicksand 5 5", "b.blocks:3: quicksand is: Quicksand <from x> <to x>, from before to"},
        {"Ice 9 8", "b.blocks:3: ice is: Ice <from x> <to x>, from before to"},
    };
    for (const auto& fault : faults)
    {
        ContentDescription faulty;
        EXPECT_FALSE(
            ParseBlockRecipes(std::string("file \"f\"\nscript s\nblock w 0.5 0 37.5 0 ") + fault.markers + "\n", "b.blocks", faulty, error))
            << fault.markers;
        EXPECT_EQ(error, fault.error);
    }
}

// A number of a listed field, `otherwise` where the field or the entry is
// missing.
double NumberOr(const ContentField* field, size_t index, double otherwise)
{
    return field != nullptr && index < field->value.items.size() ? NumberAt(field->value, index) : otherwise;
}

// Reads the content file at `relative` under the content folder.
::testing::AssertionResult ParseContentFile(const char* relative, ContentDescription& description)
{
    const std::filesystem::path path = std::filesystem::path(VELKO_CONTENT_FOLDER) / relative;
    std::ifstream in(path);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string error;
    if (!ParseContentDescription(text, path.string(), description, error))
        return ::testing::AssertionFailure() << error;
    return ::testing::AssertionSuccess();
}

// The icicles hang over open snow: each from the bough of a tree that
// stands on its block's ground (the level line at y 0), its picture's
// foot in the ground and its top over the icicle's, so none hangs from
// the sky; the tree is the block's, not the icicle's, and stays when the
// icicle drops.
TEST(BlockProps, EveryIcicleHangsFromATreeStandingOnItsBlocksGround)
{
    ContentDescription description;
    ASSERT_TRUE(ParseContentFile("prefabs/icicles.content", description));
    std::vector<const ContentObject*> icicles, trees;
    for (const ContentFile& file : description.files)
        for (const ContentObject& object : file.objects)
        {
            if (object.gameObjectName == "icicle")
                icicles.push_back(&object);
            if (object.gameObjectName == "Icicle Bough")
                trees.push_back(&object);
        }
    ASSERT_FALSE(icicles.empty());
    for (const ContentObject* icicle : icicles)
    {
        const ContentObject& at = icicle->components[0];
        const std::string block = FieldOf(at, "m_Father")->value.text;
        const double x = NumberOr(FieldOf(at, "m_LocalPosition"), 0, 0.0), top = NumberOr(FieldOf(at, "m_LocalPosition"), 1, 0.0) + 1.5;
        SCOPED_TRACE(block + " x " + std::to_string(x));
        int holding = 0;
        for (const ContentObject* tree : trees)
        {
            const ContentObject& place = tree->components[0];
            if (FieldOf(place, "m_Father")->value.text != block)
                continue;
            const ContentField* position = FieldOf(place, "m_LocalPosition");
            const ContentField* scale = FieldOf(place, "m_LocalScale");
            const double cx = NumberOr(position, 0, 0.0), cy = NumberOr(position, 1, 0.0);
            const double w = NumberOr(scale, 0, 1.0), h = NumberOr(scale, 1, 1.0);
            if (x < cx - w / 2.0 || x > cx + w / 2.0)
                continue;
            ++holding;
            EXPECT_LE(cy - h / 2.0, 0.0) << "its foot in the ground";
            EXPECT_GE(cy + h / 2.0, top) << "over the icicle's top";
            EXPECT_GT(NumberOr(position, 2, 0.0), NumberOr(FieldOf(at, "m_LocalPosition"), 2, 0.0)) << "behind the icicle and the deer";
        }
        EXPECT_EQ(holding, 1);
    }
}
// The share of a recipe's picture's height from its bottom edge (or, with
// `fromTop`, its top edge) to the first row anything is drawn on; -1 when
// the recipe does not run.
double ClearShareFrom(const char* recipe, bool fromTop)
{
    const std::filesystem::path path = std::filesystem::path(VELKO_CONTENT_FOLDER) / "textures" / recipe;
    std::ifstream in(path);
    TextureRecipeImage image;
    std::string error;
    if (!RunTextureRecipe(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), path.string(), image, error))
        return -1;
    for (int row = 0; row < image.height; ++row)
    {
        const int y = fromTop ? row : image.height - 1 - row;
        for (int x = 0; x < image.width; ++x)
            if (image.rgba[(size_t(y) * size_t(image.width) + size_t(x)) * 4 + 3] >= 128)
                return double(row) / image.height;
    }
    return 1.0;
}

// The train shunts behind the play on its block's rails, which end with
// the block (the blocks beside have none): at every key of its round the
// whole train stands over them, and its wheels stand on the near rail
// rather than above it.
TEST(BlockProps, TheTrainRunsOnItsRailsAndStaysOnThem)
{
    ContentDescription description;
    ASSERT_TRUE(ParseContentFile("prefabs/train.content", description));
    std::map<std::string, const ContentObject*> named;
    for (const ContentFile& file : description.files)
        for (const ContentObject& object : file.objects)
            named[object.gameObjectName.empty() ? object.name : object.gameObjectName] = &object;
    for (const char* name : {"Rails", "Train Visual", "trainLoopClip"})
        ASSERT_TRUE(named.count(name)) << name;
    const ContentObject& rails = named["Rails"]->components[0];
    const ContentObject& visual = named["Train Visual"]->components[0];
    const double railsX = NumberOr(FieldOf(rails, "m_LocalPosition"), 0, 0.0), railsY = NumberOr(FieldOf(rails, "m_LocalPosition"), 1, 0.0);
    const double railsWidth = NumberOr(FieldOf(rails, "m_LocalScale"), 0, 1.0), railsHeight = NumberOr(FieldOf(rails, "m_LocalScale"), 1, 1.0);
    const double visualX = NumberOr(FieldOf(visual, "m_LocalPosition"), 0, 0.0), visualY = NumberOr(FieldOf(visual, "m_LocalPosition"), 1, 0.0);
    const double width = NumberOr(FieldOf(visual, "m_LocalScale"), 0, 1.0), height = NumberOr(FieldOf(visual, "m_LocalScale"), 1, 1.0);

    // Each key: [time, [x, y, z], in, out], in the one curve's key list.
    const ContentField* curves = FieldOf(*named["trainLoopClip"], "m_PositionCurves");
    ASSERT_NE(curves, nullptr);
    const std::vector<ContentValue>& keys = curves->value.items.at(0).items.at(0).items.at(0).items;
    ASSERT_GE(keys.size(), 2u);
    for (const ContentValue& key : keys)
    {
        SCOPED_TRACE("key at " + key.items.at(0).text + " s");
        const double x = NumberAt(key.items.at(1), 0) + visualX, y = NumberAt(key.items.at(1), 1);
        EXPECT_GE(x - width / 2.0, railsX - railsWidth / 2.0);
        EXPECT_LE(x + width / 2.0, railsX + railsWidth / 2.0);
        EXPECT_EQ(y, 0.0) << "the rails are level";
    }

    // The wheels' foot (the picture's lowest drawn row) on the top of the
    // rails (their picture's highest drawn row), within a texel.
    const double wheelsClear = ClearShareFrom("train/train.texture", false), railsClear = ClearShareFrom("train/rails.texture", true);
    ASSERT_GE(wheelsClear, 0.0);
    ASSERT_GE(railsClear, 0.0);
    const double wheelsFoot = visualY - height / 2.0 + height * wheelsClear;
    const double railsTop = railsY + railsHeight / 2.0 - railsHeight * railsClear;
    EXPECT_NEAR(wheelsFoot, railsTop, 0.07) << "a texel of the train's picture";
}
} // namespace

namespace
{
// Every block of a biome in the game's content stands on its biome's whole
// ground: the face, the earth under it and the backdrop behind. A file
// that gave a biome's ground only its face left the quest blocks (the
// priest's church, the witch's cave) over the sky's hills, with no earth
// under them and no backdrop behind.
TEST(BlockRecipes, EveryBiomeBlockInTheContentHasItsEarthAndBackdrop)
{
    int blocks = 0;
    for (const auto& file : std::filesystem::recursive_directory_iterator(VELKO_CONTENT_FOLDER))
    {
        if (file.path().extension() != ".blocks")
            continue;
        std::ifstream in(file.path());
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ContentDescription description;
        std::string error;
        ASSERT_TRUE(ParseBlockRecipes(text, file.path().string(), description, error)) << error;
        std::map<std::string, std::array<bool, 3>> drawn; // face, earth, backdrop, by the block's transform
        for (const ContentFile& contentFile : description.files)
            for (const ContentObject& object : contentFile.objects)
            {
                const int part = object.gameObjectName == "Ground Visual" ? 0
                                 : object.gameObjectName == "Ground Earth" ? 1
                                 : object.gameObjectName == "Backdrop"     ? 2
                                                                           : -1;
                if (part >= 0 && !object.components.empty())
                    if (const ContentField* father = FieldOf(object.components[0], "m_Father"))
                        drawn[father->value.text][size_t(part)] = true;
            }
        for (const auto& [block, parts] : drawn)
        {
            if (!parts[0])
                continue;
            ++blocks;
            EXPECT_TRUE(parts[1]) << block << " in " << file.path().filename() << " has no earth";
            EXPECT_TRUE(parts[2]) << block << " in " << file.path().filename() << " has no backdrop";
        }
    }
    EXPECT_GT(blocks, 70);
}
} // namespace
