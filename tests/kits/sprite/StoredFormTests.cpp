/*
 * Checks that sprite collections and animation libraries are accepted or turned down as data, with
 * an exact message for each fault. A shared builder makes a valid two-sprite collection; the tests
 * spoil one field at a time and compare the whole error text. The animation test builds its clips
 * over the same collection, so their frames have real sprites to refer to.
 */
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

// Two 16 x 16 regions side by side in a 64 x 32 texture, generated without a texture object.
// Sprite 1 also gets an attach point and a polygon, and the fault cases spoil this same sprite,
// hence the "sprite 1" in their messages.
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
        // Built anew for each case: a fault left over from the case before could be the one
        // reported.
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

// What a library's clips must hold before they are played: each fault
// names the library and the clip; a missing clip keeps its place unchecked.
TEST(StoredForm, AnAnimationsClipsAreCheckedBeforeTheyArePlayed)
{
    vexoSpriteCollectionData c = MakeCollection();
    // A null clip goes in first, so every call also shows that a gap in the list is passed over.
    // The frame is given the address of c, which therefore has to outlive the libraries made here.
    auto library = [&](float fps, int32_t mode)
    {
        vexoSpriteAnimation made;
        made.clips.push_back(nullptr);
        vexoSpriteAnimationClip& clip = made.AddClip("hop");
        clip.fps = fps;
        // The cast lets numbers outside the enum through: 0 to 6 must pass, -1 and 7 lie just
        // beyond either end.
        clip.wrapMode = static_cast<vexoSpriteAnimationClip::WrapMode>(mode);
        clip.AddFrame(&c, 0);
        return made;
    };
    std::string error;
    for (int32_t mode = 0; mode <= 6; ++mode)
        EXPECT_TRUE(CheckStoredAnimation(library(12.0f, mode), "hops", error)) << mode << error;
    struct Case
    {
        float fps;
        int32_t mode;
        const char* problem;
    };
    // NaN compares false with every number and infinity is above zero, so a plain "fps <= 0" test
    // would miss both; they have cases of their own. Rates are expected with six decimals.
    const Case cases[] = {
        {0.0f, 0, "clip 'hop' has a frame rate of 0.000000"},
        {-4.0f, 0, "clip 'hop' has a frame rate of -4.000000"},
        {std::numeric_limits<float>::quiet_NaN(), 0, "clip 'hop' has a frame rate of nan"},
        {std::numeric_limits<float>::infinity(), 0, "clip 'hop' has a frame rate of inf"},
        {12.0f, 7, "clip 'hop' has an unknown wrap mode 7"},
        {12.0f, -1, "clip 'hop' has an unknown wrap mode -1"},
    };
    for (const Case& k : cases)
    {
        EXPECT_FALSE(CheckStoredAnimation(library(k.fps, k.mode), "hops", error)) << k.problem;
        EXPECT_EQ(error, std::string("The sprite animation library 'hops' cannot be used: ") + k.problem);
    }
}
} // namespace StoredFormTestsFile
