// The source description of a sprite collection: upgrades, copies and
// comparisons as the stored data relies on them.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kits/sprite/vexoKitLog.h"
#include "kits/sprite/vexoSpriteCollectionSource.h"

namespace SpriteCollectionSourceTestsFile
{
using namespace VexoKit;

// Points at the running test's log, since a sink that captures nothing cannot reach the fixture's
// member itself. Null between tests.
std::vector<std::string>* s_SourceLog = nullptr;

// Collects log messages for one test. The pointer is set before the sink is installed and cleared
// only after the old sink is back, so no message can arrive while it is null.
struct SourceFixture : testing::Test
{
    std::vector<std::string> log;
    VexoLogSink saved = nullptr;
    void SetUp() override
    {
        s_SourceLog = &log;
        saved = SetVexoLogSink([](const std::string& m) { s_SourceLog->push_back(m); });
    }
    void TearDown() override
    {
        SetVexoLogSink(saved);
        s_SourceLog = nullptr;
    }
};

// Upgrade() moves each old setting into its newer field and raises the version, which is what
// makes a second call do nothing. Point sampling becomes the filter mode, height 320 and ortho
// size 5 become an explicit size, and the separate texture list is spread over the sprites by
// index and then dropped.
TEST_F(SourceFixture, UpgradingAnOldCollectionFoldsItsOldSettingsInOnce)
{
    vexoSpriteCollection old;
    old.objectName = "leaves";
    old.pixelPerfectPointSampled = true;
    old.targetHeight = 320;
    old.targetOrthoSize = 5;
    // Made-up addresses serve as markers; this test compares them and never reads through them.
    vexoAssetRef refs[2] = {reinterpret_cast<vexoAssetRef>(0x10), reinterpret_cast<vexoAssetRef>(0x20)};
    old.textureRefs = std::vector<vexoAssetRef>{refs[0], refs[1]};
    old.textureParams = std::vector<vexoSpriteCollectionDefinition>(2);
    old.Upgrade();
    EXPECT_EQ(old.filterMode, VelkoEngine::FilterMode::Point);
    EXPECT_TRUE(old.userDefinedTextureSettings);
    EXPECT_EQ(old.version, 4);
    EXPECT_FALSE(old.textureRefs.has_value());
    EXPECT_EQ((*old.textureParams)[1].texture, refs[1]);
    EXPECT_EQ(old.sizeDef.type, vexoSpriteCollectionSize::Type::Explicit);
    EXPECT_EQ(old.sizeDef.height, 320.0f);
    EXPECT_EQ(old.sizeDef.orthoSize, 5.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"info: SpriteCollection 'leaves' - Upgraded from version 0"}));
    log.clear();
    old.Upgrade();
    EXPECT_TRUE(log.empty()) << "a current collection is left alone";

    // Textures of a length other than the sprites' stay where they were.
    vexoSpriteCollection uneven;
    // Starting at version 2 skips the oldest step but still runs the later ones. One texture
    // against two sprites cannot be matched by index, so the list stays and the sprites' textures
    // stay null. The camera flag turns into a size of one pixel per meter.
    uneven.version = 2;
    uneven.useVexoCamera = true;
    uneven.textureRefs = std::vector<vexoAssetRef>{refs[0]};
    uneven.textureParams = std::vector<vexoSpriteCollectionDefinition>(2);
    uneven.Upgrade();
    EXPECT_TRUE(uneven.textureRefs.has_value());
    EXPECT_EQ((*uneven.textureParams)[0].texture, nullptr);
    EXPECT_EQ(uneven.sizeDef.type, vexoSpriteCollectionSize::Type::PixelsPerMeter);
    EXPECT_EQ(uneven.sizeDef.pixelsPerMeter, 1.0f);
    EXPECT_FALSE(uneven.userDefinedTextureSettings) << "only data of version 0 takes the filter";
}

TEST_F(SourceFixture, ADefinitionEqualsItsCopyAndDiffersInWhatBuildsTheSprite)
{
    vexoSpriteCollectionDefinition def;
    def.name = "acorn";
    // The geometry islands are present from the start and can be appended to, while the collider
    // islands are absent until assigned. The difference matters for the copies further down.
    def.geometryIslands->push_back({true, {Vector2(0, 0), Vector2(1, 0), Vector2(0, 1)}});
    def.polyColliderIslands = std::vector<vexoSpriteColliderIsland>{{false, {Vector2(0, 0), Vector2(2, 2)}}};
    def.attachPoints.push_back({"stem", Vector3(0, 1, 0), 90});
    def.thumbnailTexture = reinterpret_cast<vexoAssetRef>(0x30);
    vexoSpriteCollectionDefinition copy;
    copy.CopyFrom(def);
    EXPECT_TRUE(copy.CompareTo(def));
    EXPECT_EQ(copy.thumbnailTexture, nullptr) << "the thumbnail is not copied";
    // The copy's islands are its own.
    (*def.geometryIslands)[0].points[0] = Vector2(5, 5);
    // Changing the source after the copy must make the two differ; if they shared the points, they
    // would still compare equal. The source is then put back, so the next checks start from
    // equality.
    EXPECT_FALSE(copy.CompareTo(def));
    (*def.geometryIslands)[0].points[0] = Vector2(0, 0);

    copy.disableTrimming = true;
    EXPECT_TRUE(copy.CompareTo(def)) << "trimming is not compared";
    copy.attachPoints[0].angle = 45;
    EXPECT_FALSE(copy.CompareTo(def));
    // Copying again undoes the changed angle, so that the missing islands are the only difference
    // left.
    copy.CopyFrom(def);
    copy.polyColliderIslands.reset();
    EXPECT_FALSE(copy.CompareTo(def)) << "absent islands differ from present ones";

    // An absent source array copies as an empty one; Clear gives the defaults.
    vexoSpriteCollectionDefinition bare;
    // The copy loses the distinction between absent and empty: its islands are present with no
    // elements, although the source has none.
    copy.CopyFrom(bare);
    ASSERT_TRUE(copy.polyColliderIslands.has_value());
    EXPECT_TRUE(copy.polyColliderIslands->empty());
    copy.Clear();
    EXPECT_EQ(copy.name, "");
    EXPECT_EQ(copy.anchor, vexoSpriteCollectionDefinition::Anchor::MiddleCenter);
}

TEST(SpriteCollectionSourceRecords, IslandsSheetsFontsAndPlatformsAnswerAsStored)
{
    // A closed outline needs at least three points, an open one only two, so two points are valid
    // or not depending on the connected flag.
    struct IslandCase
    {
        bool connected;
        size_t points;
        bool valid;
    };
    for (const IslandCase& c :
         {IslandCase{false, 2, true}, IslandCase{true, 2, false}, IslandCase{true, 3, true}, IslandCase{false, 1, false}})
    {
        vexoSpriteColliderIsland island{c.connected, std::vector<Vector2>(c.points)};
        EXPECT_EQ(island.IsValid(), c.valid) << c.connected << " " << c.points;
    }

    vexoSpriteSheetSource sheet;
    EXPECT_EQ(sheet.Name(), "New Sprite Sheet");
    sheet.tilesX = 4;
    sheet.additive = true;
    vexoSpriteSheetSource other;
    other.CopyFrom(sheet);
    EXPECT_EQ(other.tilesX, 4);
    EXPECT_FALSE(other.additive) << "additive is neither copied";
    other.additive = true;
    other.tileWidth = 9;
    EXPECT_FALSE(other.CompareTo(sheet));
    // Only the width is put back to match. The source sheet is still additive and this one is not,
    // so equality here shows that the flag is ignored.
    other.tileWidth = 0;
    other.additive = false;
    EXPECT_TRUE(other.CompareTo(sheet)) << "nor compared";

    vexoSpriteCollectionFont font;
    EXPECT_EQ(font.Name(), "Empty");
    EXPECT_FALSE(font.InUse());

    vexoSpriteCollection collection;
    collection.platforms.push_back({"", nullptr});
    EXPECT_FALSE(collection.HasPlatformData());
    EXPECT_FALSE(collection.platforms[0].Valid());
    // One valid platform is enough for the collection to count as split, even with an invalid
    // entry listed before it.
    collection.platforms.push_back({"2x", reinterpret_cast<vexoAssetRef>(0x40)});
    EXPECT_TRUE(collection.HasPlatformData());
    EXPECT_TRUE(collection.platforms[1].Valid());
}
} // namespace SpriteCollectionSourceTestsFile
