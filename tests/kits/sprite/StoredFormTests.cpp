#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kits/sprite/SpriteCollectionGenerator.h"
#include "kits/sprite/vexoStoredForm.h"
#include "tests/kits/sprite/SpriteKitTestSupport.h"

namespace StoredFormTestsFile
{
using namespace SpriteKitTestSupport;

vexoSpriteCollectionData MakeCollection()
{
    vexoSpriteCollectionData c;
    vexoRuntime::SpriteCollectionGenerator::CreateFromTexture(c, nullptr, vexoSpriteCollectionSize::PixelsPerMeter(16), Vector2(64, 32),
                                                              {"a", "b"}, {Rect(0, 0, 16, 16), Rect(16, 0, 16, 16)}, {},
                                                              {Vector2(8, 8), Vector2(8, 16)}, {});
    c.spriteCollectionName = "demo";
    c.spriteDefinitions[1].attachPoints.push_back({"hand", Vector3(1, 2, 0), 45.0f});
    c.spriteDefinitions[1].polygonCollider2D.push_back({{Vector2(0, 0), Vector2(1, 0), Vector2(0, 1)}});
    return c;
}

TEST(StoredForm, CollectionsAnimationsAndFontsComeBackAsTheyWent)
{
    vexoSpriteCollectionData c = MakeCollection();
    std::vector<uint8_t> bytes = WriteStoredCollection(c);
    vexoSpriteCollectionData back;
    std::string error;
    ASSERT_TRUE(ReadStoredCollection(bytes.data(), bytes.size(), "demo.bytes", back, error)) << error;
    ASSERT_EQ(back.spriteDefinitions.size(), 2u);
    EXPECT_EQ(back.spriteCollectionName, "demo");
    EXPECT_FLOAT_EQ(back.halfTargetHeight, c.halfTargetHeight);
    ExpectVec(back.spriteDefinitions[1].positions[3], c.spriteDefinitions[1].positions[3]);
    EXPECT_TRUE(back.spriteDefinitions[1].attachPoints[0].CompareTo(c.spriteDefinitions[1].attachPoints[0]));
    EXPECT_EQ(back.spriteDefinitions[1].polygonCollider2D[0].points.size(), 3u);
    EXPECT_EQ(back.GetSpriteIdByName("b"), 1);

    vexoSpriteAnimation library;
    vexoSpriteAnimationClip& clip = library.AddClip("walk");
    clip.wrapMode = vexoSpriteAnimationClip::WrapMode::PingPong;
    clip.AddFrame(&c, 1).eventInfo = "step";
    clip.AddFrame(&c, 0);
    bytes = WriteStoredAnimation(library, {&c});
    vexoSpriteAnimation libraryBack;
    ASSERT_TRUE(ReadStoredAnimation(bytes.data(), bytes.size(), "walk.bytes", {&back}, libraryBack, error)) << error;
    ASSERT_EQ(libraryBack.clips.size(), 1u);
    EXPECT_EQ(libraryBack.clips[0]->GetFrame(0)->spriteCollection, &back);
    EXPECT_EQ(libraryBack.clips[0]->GetFrame(0)->eventInfo, "step");
    EXPECT_EQ(libraryBack.clips[0]->wrapMode, vexoSpriteAnimationClip::WrapMode::PingPong);

    vexoFontData font;
    font.lineHeight = 6;
    font.chars.resize(3);
    font.chars[2].advance = 4;
    font.kerning = {{65, 86, -1.0f}};
    bytes = WriteStoredFont(font);
    vexoFontData fontBack;
    ASSERT_TRUE(ReadStoredFont(bytes.data(), bytes.size(), "font.bytes", fontBack, error)) << error;
    EXPECT_FLOAT_EQ(fontBack.chars[2].advance, 4.0f);
    EXPECT_FLOAT_EQ(fontBack.kerning[0].amount, -1.0f);
}

TEST(StoredForm, EveryCutShortFileIsRefusedWithItsName)
{
    vexoSpriteCollectionData c = MakeCollection();
    std::vector<uint8_t> bytes = WriteStoredCollection(c);
    for (size_t cut = 0; cut < bytes.size(); ++cut)
    {
        vexoSpriteCollectionData back;
        std::string error;
        ASSERT_FALSE(ReadStoredCollection(bytes.data(), cut, "cut.bytes", back, error)) << cut;
        EXPECT_NE(error.find("'cut.bytes'"), std::string::npos);
    }
    std::vector<uint8_t> longer = bytes;
    longer.push_back(0);
    vexoSpriteCollectionData back;
    std::string error;
    EXPECT_FALSE(ReadStoredCollection(longer.data(), longer.size(), "long.bytes", back, error));
}

TEST(StoredForm, CountsIndicesAndKindsOutsideWhatTheFileHoldsAreRefused)
{
    vexoSpriteCollectionData c = MakeCollection();
    std::vector<uint8_t> good = WriteStoredCollection(c);
    // The definition count sits after tag, version, data version, the name
    // (4 + 4 bytes), the flag, two floats and the material count.
    size_t countAt = 4 + 4 + 4 + 4 + 4 + 1 + 4 + 4 + 4;
    std::vector<uint8_t> huge = good;
    huge[countAt + 3] = 0x7f;
    vexoSpriteCollectionData back;
    std::string error;
    EXPECT_FALSE(ReadStoredCollection(huge.data(), huge.size(), "huge.bytes", back, error));
    EXPECT_NE(error.find("more than it holds"), std::string::npos) << error;

    c.spriteDefinitions[0].indices[2] = 9;
    std::vector<uint8_t> badIndex = WriteStoredCollection(c);
    EXPECT_FALSE(ReadStoredCollection(badIndex.data(), badIndex.size(), "index.bytes", back, error));
    EXPECT_NE(error.find("outside its 4 vertices"), std::string::npos) << error;

    vexoSpriteAnimation library;
    library.AddClip("x").AddFrame(&c, 0);
    std::vector<uint8_t> anim = WriteStoredAnimation(library, {&c});
    vexoSpriteAnimation libraryBack;
    EXPECT_FALSE(ReadStoredAnimation(anim.data(), anim.size(), "anim.bytes", {}, libraryBack, error)) << "no collection for slot 0";
    EXPECT_FALSE(ReadStoredFont(anim.data(), anim.size(), "anim.bytes", *std::make_unique<vexoFontData>(), error));
    EXPECT_NE(error.find("not a bitmap font"), std::string::npos) << error;
}
TEST(StoredForm, AClipRateThatIsNotAPositiveNumberIsRefused)
{
    vexoSpriteCollectionData c = MakeCollection();
    for (float fps : {0.0f, -4.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
    {
        vexoSpriteAnimation library;
        vexoSpriteAnimationClip& clip = library.AddClip("hop");
        clip.fps = fps;
        clip.AddFrame(&c, 0);
        std::vector<uint8_t> bytes = WriteStoredAnimation(library, {&c});
        vexoSpriteAnimation back;
        std::string error;
        EXPECT_FALSE(ReadStoredAnimation(bytes.data(), bytes.size(), "hop.bytes", {&c}, back, error)) << fps;
        EXPECT_NE(error.find("clip 'hop' has a frame rate of"), std::string::npos) << error;
    }
}
} // namespace StoredFormTestsFile
