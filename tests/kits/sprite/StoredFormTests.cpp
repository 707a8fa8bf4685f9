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

std::vector<uint8_t> MakeAnimation(const vexoSpriteCollectionData& c)
{
    vexoSpriteAnimation library;
    vexoSpriteAnimationClip& clip = library.AddClip("walk");
    clip.wrapMode = vexoSpriteAnimationClip::WrapMode::PingPong;
    clip.AddFrame(const_cast<vexoSpriteCollectionData*>(&c), 1).eventInfo = "step";
    clip.AddFrame(const_cast<vexoSpriteCollectionData*>(&c), 0);
    return WriteStoredAnimation(library, {&c});
}

TEST(StoredForm, AnAnimationComesBackAsItWentOverTheCollectionsItIsReadWith)
{
    vexoSpriteCollectionData c = MakeCollection(), readWith = MakeCollection();
    const std::vector<uint8_t> bytes = MakeAnimation(c);
    vexoSpriteAnimation libraryBack;
    std::string error;
    ASSERT_TRUE(ReadStoredAnimation(bytes.data(), bytes.size(), "walk.bytes", {&readWith}, libraryBack, error)) << error;
    ASSERT_EQ(libraryBack.clips.size(), 1u);
    EXPECT_EQ(libraryBack.clips[0]->GetFrame(0)->spriteCollection, &readWith);
    EXPECT_EQ(libraryBack.clips[0]->GetFrame(0)->spriteId, 1);
    EXPECT_EQ(libraryBack.clips[0]->GetFrame(0)->eventInfo, "step");
    EXPECT_EQ(libraryBack.clips[0]->wrapMode, vexoSpriteAnimationClip::WrapMode::PingPong);
}

TEST(StoredForm, EveryCutShortFileIsRefusedWithItsName)
{
    vexoSpriteCollectionData c = MakeCollection();
    std::vector<uint8_t> bytes = MakeAnimation(c);
    for (size_t cut = 0; cut < bytes.size(); ++cut)
    {
        vexoSpriteAnimation back;
        std::string error;
        ASSERT_FALSE(ReadStoredAnimation(bytes.data(), cut, "cut.bytes", {&c}, back, error)) << cut;
        EXPECT_NE(error.find("'cut.bytes'"), std::string::npos);
    }
    std::vector<uint8_t> longer = bytes;
    longer.push_back(0);
    vexoSpriteAnimation back;
    std::string error;
    EXPECT_FALSE(ReadStoredAnimation(longer.data(), longer.size(), "long.bytes", {&c}, back, error));
}

TEST(StoredForm, CountsAndSlotsOutsideWhatTheFileHoldsAreRefused)
{
    vexoSpriteCollectionData c = MakeCollection();
    const std::vector<uint8_t> good = MakeAnimation(c);
    // The clip count follows the tag and the version.
    std::vector<uint8_t> huge = good;
    huge[8 + 3] = 0x7f;
    vexoSpriteAnimation back;
    std::string error;
    EXPECT_FALSE(ReadStoredAnimation(huge.data(), huge.size(), "huge.bytes", {&c}, back, error));
    EXPECT_NE(error.find("more than it holds"), std::string::npos) << error;
    EXPECT_FALSE(ReadStoredAnimation(good.data(), good.size(), "anim.bytes", {}, back, error)) << "no collection for slot 0";
    EXPECT_NE(error.find("names collection 0 of 0"), std::string::npos) << error;
}

// The checks a collection made from stored fields passes: a collection
// generated from a texture passes whole; each fault names its sprite.
TEST(StoredForm, ACollectionsFieldsAreCheckedBeforeItsSpritesAreDrawn)
{
    std::string error;
    EXPECT_TRUE(CheckStoredCollection(MakeCollection(), "demo", error)) << error;
    struct Case
    {
        const char* what;
        void (*spoil)(vexoSpriteDefinition&);
        const char* problem;
    };
    const Case cases[] = {
        {"physics", [](vexoSpriteDefinition& d) { d.physicsEngine = static_cast<vexoSpriteDefinition::PhysicsEngine>(2); },
         "sprite 1 has an unknown flip, physics or collider kind"},
        {"uvs", [](vexoSpriteDefinition& d) { d.uvs.pop_back(); }, "sprite 1 has 3 texture coordinates for 4 positions"},
        {"triangle", [](vexoSpriteDefinition& d) { d.indices[2] = 9; }, "sprite 1: a triangle index 9 is outside its 4 vertices"},
        {"collider", [](vexoSpriteDefinition& d) { d.colliderIndicesFwd = {0}; }, "sprite 1: a collider index 0 is outside its 0 vertices"},
        {"material", [](vexoSpriteDefinition& d) { d.materialId = -1; }, "sprite 1 names material -1 of 1"},
    };
    for (const Case& k : cases)
    {
        vexoSpriteCollectionData c = MakeCollection();
        k.spoil(c.spriteDefinitions[1]);
        EXPECT_FALSE(CheckStoredCollection(c, "demo", error)) << k.what;
        EXPECT_EQ(error, std::string("The sprite collection 'demo' cannot be used: ") + k.problem);
    }
    // A slot that holds no sprite keeps the quad's triangles over no mesh.
    vexoSpriteCollectionData withSlot = MakeCollection();
    withSlot.spriteDefinitions.emplace_back();
    EXPECT_TRUE(CheckStoredCollection(withSlot, "demo", error)) << error;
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
