/*
 * Checks the kit's shared system object, its undo groups and the choice of a sprite collection's
 * platform variant. Each test that loads something installs a resource loader that maps paths such
 * as "vexo/vexo_small" to objects owned by the test, so a GUID or name leads through the loader to
 * a pointer that can be compared. The system, its loader and the current platform are shared
 * static state, so the fixture resets them around each test. The two variant tests also swap the
 * log sink, and must put the saved one back before their local log goes away.
 */
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kits/sprite/vexoKitLog.h"
#include "kits/sprite/vexoSprite.h"
#include "kits/sprite/vexoSpriteCollectionData.h"
#include "kits/sprite/vexoSystem.h"
#include "tests/kits/sprite/SpriteKitTestSupport.h"

namespace KitSystemTestsFile
{
using namespace VexoKit;

// Resetting on both sides keeps a test from seeing an earlier loader or platform, and keeps its
// own from leaking out. Undo has separate shared state, which the system reset is not relied on to
// cover, so TearDown switches it off and closes any group by hand.
struct KitSystemFixture : testing::Test
{
    void SetUp() override { vexoSystem::ResetForTests(); }
    void TearDown() override
    {
        vexoSystem::ResetForTests();
        vexoUtil::SetUndoEnabled(false);
        vexoUtil::EndGroup();
    }
};

TEST_F(KitSystemFixture, WithoutTheSystemResourceAnEmptyOneResolvesNothing)
{
    // The order matters: inst_NoCreate() has to be asked before inst(), because inst() makes the
    // empty system that the last check then finds.
    EXPECT_EQ(vexoSystem::inst_NoCreate(), nullptr);
    EXPECT_TRUE(vexoSystem::inst().allResourceEntries.empty());
    EXPECT_EQ(vexoSystem::LoadResourceByName("anything"), nullptr);
    EXPECT_EQ(vexoSystem::inst_NoCreate(), &vexoSystem::inst());
}

TEST_F(KitSystemFixture, ResourcesLoadByGuidAndTheFirstNameListed)
{
    // The loader lambda captures nothing, so what it hands out has to be static.
    static vexoSystem s_Stored;
    static int s_First = 1, s_Second = 2;
    // Both entries are named "font", so the lookup by name must stop at the first: "font" gives
    // g1, which loads "vexo/vexo_g1" and yields s_First. The second stays reachable through its
    // own GUID.
    s_Stored.allResourceEntries = {{"r1", "font", "g1"}, {"r2", "font", "g2"}};
    vexoSystem::SetResourceLoader(
        [](const std::string& path, const std::type_info&) -> void*
        {
            static const std::map<std::string, void*> kStore = {
                {"vexo/vexoSystem", &s_Stored}, {"vexo/vexo_g1", &s_First}, {"vexo/vexo_g2", &s_Second}};
            auto it = kStore.find(path);
            return it != kStore.end() ? it->second : nullptr;
        });
    EXPECT_EQ(vexoSystem::LoadResourceByName("font"), &s_First);
    EXPECT_EQ(vexoSystem::LoadResourceByGUID("g2"), &s_Second);
    EXPECT_EQ(vexoSystem::LoadResourceByGUID("g3"), nullptr);
    ASSERT_NE(vexoSystem::GetAssetPlatform("2x"), nullptr);
    EXPECT_FLOAT_EQ(vexoSystem::GetAssetPlatform("2x")->scale, 2.0f);
    EXPECT_EQ(vexoSystem::GetAssetPlatform("3x"), nullptr);
    vexoSystem::SetCurrentPlatform("2x");
    EXPECT_EQ(vexoSystem::CurrentPlatform(), "2x");
}

// Undo is still enabled after the group closes, which is why the fixture's TearDown disables it
// separately.
TEST_F(KitSystemFixture, EndGroupClearsTheLabelAndKeepsUndo)
{
    vexoUtil::BeginGroup("paint");
    vexoUtil::EndGroup();
    EXPECT_TRUE(vexoUtil::UndoEnabled());
    EXPECT_TRUE(vexoUtil::Label().empty());
}
// A collection split by platform shows the variant of the current platform
// (the first listed when none matches); one that cannot be loaded is
// reported and the collection itself is used.
TEST_F(KitSystemFixture, ACollectionResolvesToTheVariantOfTheCurrentPlatform)
{
    // One definition against two lets Count() tell which variant was reached, besides the pointer
    // comparison.
    static vexoSpriteCollectionData s_Small, s_Large;
    s_Small.spriteDefinitions.assign(1, vexoSpriteDefinition());
    s_Large.spriteDefinitions.assign(2, vexoSpriteDefinition());
    s_Small.ResetPlatformData();
    s_Large.ResetPlatformData();
    vexoSystem::SetResourceLoader([](const std::string& path, const std::type_info&) -> void*
                                  { return path == "vexo/vexo_small"   ? &s_Small
                                           : path == "vexo/vexo_large" ? &s_Large
                                                                       : nullptr; });
    struct Case
    {
        const char* platform;
        std::vector<std::string> guids;
        vexoSpriteCollectionData* expected; // null: the collection itself
    };
    // The platform's index in {"1x", "2x"} picks the GUID: "2x" is index 1 and gives s_Large,
    // while "4x" matches nothing and falls back to index 0, s_Small. A missing GUID matters only
    // when it is the one picked: "2x" still finds "large", but "1x" picks "missing" and ends at
    // the collection itself.
    const Case cases[] = {
        {"2x", {"small", "large"}, &s_Large},   {"4x", {"small", "large"}, &s_Small},  {"2x", {"small", ""}, &s_Small},
        {"2x", {"missing", "large"}, &s_Large}, {"1x", {"missing", "large"}, nullptr},
    };
    static std::vector<std::string>* s_Log = nullptr;
    std::vector<std::string> log;
    // The sink captures nothing either, so it reaches the local log through this static pointer,
    // which must be set before the sink is installed.
    s_Log = &log;
    VexoLogSink saved = SetVexoLogSink([](const std::string& m) { s_Log->push_back(m); });
    for (const Case& c : cases)
    {
        vexoSystem::SetCurrentPlatform(c.platform);
        vexoSpriteCollectionData split;
        split.spriteCollectionName = "leaves";
        split.hasPlatformData = true;
        split.spriteCollectionPlatforms = {"1x", "2x"};
        split.spriteCollectionPlatformGUIDs = c.guids;
        log.clear();
        EXPECT_EQ(split.inst(), c.expected != nullptr ? c.expected : &split) << c.platform << " " << c.guids[0];
        // The log was cleared just before inst(), so this counts what one resolution reports: one
        // message on failure, none on success or fallback.
        EXPECT_EQ(log.size(), c.expected != nullptr ? 0u : 1u);
        EXPECT_EQ(split.Count(), c.expected != nullptr ? int(c.expected->spriteDefinitions.size()) : 0);
        split.ResetPlatformData();
        EXPECT_EQ(split.platformSpecificData, nullptr);
    }
    SetVexoLogSink(saved);
    s_Log = nullptr;
}

// A variant belongs to another asset: once that is unloaded, the split
// collection and the sprites on it never reach the freed one; they load the
// variant again, or show the collection's own sprites when it is gone.
TEST_F(KitSystemFixture, AnUnloadedVariantIsLoadedAgainAndNeverUsedFreed)
{
    static std::unique_ptr<vexoSpriteCollectionData> s_Variant;
    const auto loadVariant = [](int sprites)
    {
        // Assigning here also frees a variant still held from an earlier call, without its
        // OnDestroy().
        s_Variant = std::make_unique<vexoSpriteCollectionData>();
        for (int i = 0; i < sprites; ++i)
        {
            vexoSpriteDefinition def = SpriteKitTestSupport::MakeQuad(2.0f + float(i), 2);
            def.name = "leaf" + std::to_string(i);
            s_Variant->spriteDefinitions.push_back(def);
        }
    };
    const auto unloadVariant = []
    {
        // OnDestroy() has to run while the object still exists. Afterwards the test expects both
        // the split collection and the sprite to have dropped their pointers to it.
        s_Variant->OnDestroy();
        s_Variant.reset();
    };
    vexoSystem::SetResourceLoader([](const std::string& path, const std::type_info&) -> void*
                                  { return path == "vexo/vexo_large" ? s_Variant.get() : nullptr; });
    static std::vector<std::string>* s_Log = nullptr;
    std::vector<std::string> log;
    s_Log = &log;
    VexoLogSink saved = SetVexoLogSink([](const std::string& m) { s_Log->push_back(m); });
    vexoSystem::SetCurrentPlatform("2x");
    vexoSpriteCollectionData split;
    split.spriteCollectionName = "leaves";
    split.hasPlatformData = true;
    split.spriteCollectionPlatforms = {"1x", "2x"};
    split.spriteCollectionPlatformGUIDs = {"small", "large"};

    loadVariant(2);
    vexoSprite sprite;
    sprite.collection = &split;
    sprite._spriteId = 1;
    sprite.Awake();
    ASSERT_EQ(split.inst(), s_Variant.get());
    ASSERT_NE(sprite.CurrentSprite(), nullptr);
    EXPECT_EQ(sprite.CurrentSprite()->name, "leaf1");

    // Both traces in this test last until its end, so a failure in the final part prints the two
    // of them.
    SCOPED_TRACE("unloaded while the sprite shows it, then loaded again");
    unloadVariant();
    // These checks read the fields directly. Calling inst() now would look for the variant while
    // it is gone and log a message, and the log is expected to stay empty up to the second unload.
    EXPECT_EQ(split.platformSpecificData, nullptr);
    EXPECT_EQ(sprite.collectionInst, nullptr);
    loadVariant(3);
    // Three sprites instead of two prove that the count comes from the new variant; id 2 below
    // exists in that one only.
    EXPECT_EQ(split.Count(), 3);
    EXPECT_EQ(split.inst(), s_Variant.get());
    ASSERT_NE(sprite.CurrentSprite(), nullptr);
    EXPECT_EQ(sprite.CurrentSprite()->name, "leaf1");
    sprite.set_spriteId(2);
    EXPECT_EQ(sprite.GetSpriteIdByName("leaf2"), 2);
    EXPECT_TRUE(log.empty());

    SCOPED_TRACE("unloaded for good: the collection's own sprites");
    unloadVariant();
    EXPECT_EQ(split.Count(), 0);
    EXPECT_EQ(split.inst(), &split);
    EXPECT_EQ(sprite.CurrentSprite(), nullptr);
    // Count(), inst() and CurrentSprite() have all met the missing variant by now, yet it is
    // reported once.
    EXPECT_EQ(log.size(), 1u);
    SetVexoLogSink(saved);
    s_Log = nullptr;
}
} // namespace KitSystemTestsFile
