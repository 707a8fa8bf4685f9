// The bitmap font's run-time side: its variant by platform, the material it
// draws with, the map form as stored, and the source's version upgrade.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kits/sprite/text/vexoFontData.h"
#include "kits/sprite/vexoKitLog.h"
#include "kits/sprite/vexoStoredForm.h"
#include "kits/sprite/vexoSystem.h"

namespace FontDataTestsFile
{
using namespace VexoKit;
using VelkoEngine::Material;

char s_Objects[64];
template <class T> T* Fake(int i)
{
    return reinterpret_cast<T*>(&s_Objects[i]);
}

// The hooks set in SetUp capture nothing, so they reach the running test's state through these
// statics.
std::vector<std::string>* s_Log = nullptr;
std::vector<void*> s_Destroyed;
int s_Loads = 0;
std::unique_ptr<vexoFontData> s_Variant;

// Swaps the engine hooks, log sink and resource loader for recording ones before each test and
// puts the engine and sink back afterwards, since all of them are shared by the whole process.
struct FontDataFixture : testing::Test
{
    vexoCollectionEngine saved;
    VexoLogSink savedSink = nullptr;
    std::vector<std::string> log;

    void SetUp() override
    {
        vexoSystem::ResetForTests();
        saved = vexoCollectionEngine::Get();
        vexoCollectionEngine& e = vexoCollectionEngine::Get();
        // A clone or a copy of material i is object 32 + i.
        e.CloneMaterial = [](Material* m) { return Fake<Material>(32 + int(reinterpret_cast<char*>(m) - s_Objects)); };
        e.InstantiateMaterial = e.CloneMaterial;
        e.DestroyMaterial = [](Material* m) { s_Destroyed.push_back(m); };
        s_Destroyed.clear();
        s_Loads = 0;
        s_Log = &log;
        savedSink = SetVexoLogSink([](const std::string& m) { s_Log->push_back(m); });
        // Only one path and type resolve, so a font that picks "small" gets null. Every request is
        // counted, including those that fail.
        vexoSystem::SetResourceLoader(
            [](const std::string& path, const std::type_info& kind) -> void*
            {
                ++s_Loads;
                return path == "vexo/vexo_big" && kind == typeid(vexoFontData) ? s_Variant.get() : nullptr;
            });
    }
    void TearDown() override
    {
        // The sink goes back before s_Log is cleared, so the recording sink can never write
        // through a null pointer.
        SetVexoLogSink(savedSink);
        s_Log = nullptr;
        vexoCollectionEngine::Get() = saved;
        s_Variant.reset();
        vexoSystem::ResetForTests();
    }
};

TEST_F(FontDataFixture, AVariantIsLoadedOnceItsMaterialIsReadyAndAgainAfterItIsUnloaded)
{
    s_Variant = std::make_unique<vexoFontData>();
    s_Variant->material = Fake<Material>(2);
    vexoFontData font;
    font.material = Fake<Material>(1);
    font.hasPlatformData = true;
    font.fontPlatforms = {"1x", "2x"};
    font.fontPlatformGUIDs = {"small", "big"};
    struct Case
    {
        const char* platform;
        std::vector<std::string> guids;
        bool variant;
    };
    // "2x" is entry 1 of the platform list, so it picks "big", while "4x" is in no entry and the
    // first one, again "big", is used. "1x" picks "small", which fails to load: the font then
    // serves itself and logs one line.
    const Case cases[] = {
        {"2x", {"small", "big"}, true}, {"4x", {"big", "small"}, true}, {"2x", {"big", ""}, true}, {"1x", {"small", "big"}, false}};
    for (const Case& c : cases)
    {
        vexoSystem::SetCurrentPlatform(c.platform);
        font.fontPlatformGUIDs = c.guids;
        // Drops the variant chosen in the previous case, so that inst() has to choose again.
        font.ResetPlatformData();
        log.clear();
        vexoFontData* inst = font.inst();
        EXPECT_EQ(inst, c.variant ? s_Variant.get() : &font) << c.platform << " " << c.guids[0];
        EXPECT_EQ(inst->materialInst, c.variant ? Fake<Material>(2) : Fake<Material>(1));
        EXPECT_EQ(log.size(), c.variant ? 0u : 1u);
    }
    vexoSystem::SetCurrentPlatform("2x");
    font.fontPlatformGUIDs = {"small", "big"};
    font.ResetPlatformData();
    EXPECT_EQ(font.platformSpecificData, nullptr);
    EXPECT_EQ(font.materialInst, nullptr);
    // Counting restarts here: the first inst() loads the variant and the second must reuse it.
    s_Loads = 0;
    font.inst();
    font.inst();
    EXPECT_EQ(s_Loads, 1) << "a ready variant is not loaded again";

    s_Variant->OnDestroy();
    // The replacement is built before the old variant is freed, so their addresses differ and the
    // pointer check below cannot pass on a stale variant.
    s_Variant = std::make_unique<vexoFontData>();
    s_Variant->material = Fake<Material>(3);
    EXPECT_EQ(font.inst(), s_Variant.get());
    EXPECT_EQ(s_Loads, 2);
    EXPECT_EQ(font.inst()->materialInst, Fake<Material>(3));
}

TEST_F(FontDataFixture, TheMaterialIsTheFontsACopyOrTheCollectionsInstance)
{
    {
        SCOPED_TRACE("a copy of its own, destroyed with the font");
        vexoFontData font;
        font.needMaterialInstance = true;
        font.material = Fake<Material>(4);
        // Slot 36 is the copy of slot 4, 32 + 4.
        EXPECT_EQ(font.inst()->materialInst, Fake<Material>(36));
        font.OnDestroy();
        EXPECT_EQ(s_Destroyed, std::vector<void*>{Fake<Material>(36)});
    }
    // The block above left its destroyed copy in this list, and the later blocks expect it empty.
    s_Destroyed.clear();
    vexoSpriteCollectionData collection;
    collection.needMaterialInstance = true;
    collection.materials = {Fake<Material>(5), Fake<Material>(6)};
    {
        SCOPED_TRACE("the collection's instance of the same material, left to it");
        vexoFontData font;
        font.needMaterialInstance = true;
        font.material = Fake<Material>(6);
        font.spriteCollection = &collection;
        // A copy made by the font itself would also be slot 38, 32 + 6, so this value alone
        // doesn't show who owns it. The empty destroy list after OnDestroy() does.
        EXPECT_EQ(font.inst()->materialInst, Fake<Material>(38));
        EXPECT_TRUE(log.empty());
        font.OnDestroy();
        EXPECT_TRUE(s_Destroyed.empty());
    }
    {
        SCOPED_TRACE("a material the collection lacks");
        vexoFontData font;
        font.needMaterialInstance = true;
        font.material = Fake<Material>(7);
        font.spriteCollection = &collection;
        // A font tied to a collection doesn't fall back to its own material: it ends up with null
        // and a logged error.
        EXPECT_EQ(font.inst()->materialInst, nullptr);
        EXPECT_EQ(log, std::vector<std::string>{"Fatal error - font from sprite collection is has an invalid material"});
    }
    {
        SCOPED_TRACE("without instances: the material itself");
        vexoFontData font;
        font.material = Fake<Material>(8);
        EXPECT_EQ(font.inst()->materialInst, Fake<Material>(8));
        font.OnDestroy();
        EXPECT_TRUE(s_Destroyed.empty());
    }
}

TEST_F(FontDataFixture, TheMapFormIsStoredAndUnpairedListsOrChannelsAreRefused)
{
    vexoFontData font;
    font.chars.resize(2);
    font.useDictionary = true;
    vexoFontChar a, b, c;
    a.advance = 1;
    b.advance = 2;
    c.advance = 3;
    // Code 65 appears twice on purpose. The stored lists keep all three pairs in order and pass
    // the check, and the later pair wins once InitDictionary() builds the lookup, so 65 gives
    // advance 3.
    font.SetDictionary({{65, a}, {66, b}, {65, c}});
    EXPECT_EQ(font.charDictKeys, (std::vector<int32_t>{65, 66, 65}));
    std::string error;
    EXPECT_TRUE(CheckStoredFont(font, "map", error)) << error;
    font.InitDictionary();
    int32_t used = -1;
    ASSERT_NE(font.Lookup(65, used), nullptr);
    EXPECT_FLOAT_EQ(font.Lookup(65, used)->advance, 3.0f);
    EXPECT_FLOAT_EQ(font.Lookup(66, used)->advance, 2.0f);

    // Leaves three codes against two glyphs, the counts quoted in the message.
    font.charDictValues.pop_back();
    EXPECT_FALSE(CheckStoredFont(font, "map", error));
    EXPECT_EQ(error, "The bitmap font 'map' cannot be used: 3 map codes for 2 glyphs");
    // Evens the lists again, so the next refusal can only come from the channel.
    font.charDictValues.push_back(c);
    font.chars[1].channel = 4;
    EXPECT_FALSE(CheckStoredFont(font, "map", error));
    EXPECT_EQ(error, "The bitmap font 'map' cannot be used: glyph 1 is in channel 4");
}

TEST_F(FontDataFixture, AnOldSourceTakesItsLegacySizeOnce)
{
    struct Case
    {
        bool vexoCamera;
        vexoSpriteCollectionSize::Type type;
        float targetHeight;
    };
    // Both sources carry the same legacy height and ortho size, and only the camera flag differs.
    // With it the upgraded size is per meter and its target height is 1; without it the legacy 480
    // is carried over as an explicit height.
    for (const Case& c :
         {Case{true, vexoSpriteCollectionSize::Type::PixelsPerMeter, 1.0f}, Case{false, vexoSpriteCollectionSize::Type::Explicit, 480.0f}})
    {
        vexoFont source;
        source.useVexoCamera = c.vexoCamera;
        source.targetHeight = 480;
        source.targetOrthoSize = 5;
        log.clear();
        source.Upgrade("title");
        EXPECT_EQ(source.version, 1);
        EXPECT_EQ(source.sizeDef.type, c.type);
        EXPECT_FLOAT_EQ(source.sizeDef.TargetHeight(), c.targetHeight);
        EXPECT_EQ(log, std::vector<std::string>{"info: Font 'title' - Upgraded from version 0"});
        // The source is now at version 1, so a second call must add no log line.
        source.Upgrade("title");
        EXPECT_EQ(log.size(), 1u);
    }
}
} // namespace FontDataTestsFile
