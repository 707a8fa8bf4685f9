/*
 * Builds sprite definitions from texture regions and from Texture Packer text, and checks the
 * resulting quads, texture coordinates and flip modes. Regions are measured in pixels from the top
 * of the texture, while positions and v run upwards, so most expected values involve a vertical
 * flip. Corner 0 is the lower left of a quad and corner 3 the upper right.
 */
#include <gtest/gtest.h>

#include "kits/sprite/SpriteCollectionGenerator.h"
#include "kits/sprite/vexoSpriteGeomGen.h"
#include "tests/kits/sprite/SpriteKitTestSupport.h"

namespace SpriteCollectionGeneratorTestsFile
{
using namespace SpriteKitTestSupport;
using VexoKit::vexoRuntime::SpriteCollectionGenerator;

// Makes one sprite of a whole 64 by 32 texture at the default size. Inverse ortho size 2 and half
// height 50 give 0.5 / 50 = 0.01 units per pixel, so the quad measures 0.64 by 0.32. The
// definition is returned by value because its collection ends with this function.
vexoSpriteDefinition WholeTexture(Anchor anchor)
{
    vexoSpriteCollectionData collection;
    SpriteCollectionGenerator::CreateFromTexture(collection, nullptr, vexoSpriteCollectionSize::Default(), Vector2(64, 32), {"unnamed"},
                                                 {Rect(0, 0, 64, 32)}, {}, {vexoSpriteGeomGen::GetAnchorOffset(anchor, 64, 32)}, {false});
    EXPECT_EQ(collection.spriteDefinitions.size(), 1u);
    EXPECT_FLOAT_EQ(collection.invOrthoSize, 2.0f);
    EXPECT_FLOAT_EQ(collection.halfTargetHeight, 50.0f);
    EXPECT_NE(collection.buildKey, 2147483647);
    return collection.spriteDefinitions[0];
}

TEST(SpriteCollectionGenerator, RegionsBecomeQuadsAroundTheirAnchor)
{
    vexoSpriteDefinition centred = WholeTexture(Anchor::MiddleCenter);
    ExpectVec(centred.positions[0], Vector3(-0.32f, -0.16f, 0));
    ExpectVec(centred.positions[3], Vector3(0.32f, 0.16f, 0));
    ExpectVec(centred.BoundsCenter(), Vector3(0, 0, 0));
    ExpectVec(centred.BoundsSize(), Vector3(0.64f, 0.32f, 0));
    ExpectVec(centred.texelSize, Vector2(0.01f, 0.01f));

    vexoSpriteDefinition corner = WholeTexture(Anchor::LowerLeft);
    ExpectVec(corner.positions[0], Vector3(0, 0, 0));
    ExpectVec(corner.positions[3], Vector3(0.64f, 0.32f, 0));
}

TEST(SpriteCollectionGenerator, TextureCoordinatesSitJustInsideTheRegion)
{
    // Columns 10 to 40 of 100 are u 0.1 to 0.4. The strict comparisons demand an inset from the
    // region's edge, and the last check keeps it within 0.0001.
    vexoSpriteDefinition def = SpriteCollectionGenerator::CreateDefinitionForRegionInTexture(
        "a", Vector2(100, 100), 1.0f, Rect(10, 20, 30, 40), Rect(0, 0, 30, 40), Vector2(0, 0), false);
    // Rows 20 to 60 from the top are v 0.8 down to 0.4.
    EXPECT_GT(def.uvs[0].y, 0.4f);
    EXPECT_LT(def.uvs[3].y, 0.8f);
    EXPECT_GT(def.uvs[0].x, 0.1f);
    EXPECT_LT(def.uvs[3].x, 0.4f);
    EXPECT_NEAR(def.uvs[0].y, 0.4f, 1e-4f);

    // A turned sprite lies on its side in the texture: its region is 20 by 40, but the quad must
    // come out 40 by 20, as the sprite is shown.
    vexoSpriteDefinition turned = SpriteCollectionGenerator::CreateDefinitionForRegionInTexture(
        "b", Vector2(100, 100), 1.0f, Rect(0, 0, 20, 40), Rect(0, 0, 40, 20), Vector2(0, 0), true);
    EXPECT_FLOAT_EQ(turned.positions[3].x - turned.positions[0].x, 40.0f);
    EXPECT_FLOAT_EQ(turned.positions[3].y - turned.positions[0].y, 20.0f);
    EXPECT_EQ(turned.flipped, vexoSpriteDefinition::FlipMode::TPackerCW);
}

TEST(SpriteCollectionGenerator, TexturePackerTextListsSpritesWithCentredAnchors)
{
    vexoSpriteCollectionData collection;
    // The size is an odd 33 by 17 for the leaf, so its centre is rounded down to whole pixels.
    SpriteCollectionGenerator::CreateFromTexturePacker(
        collection, nullptr, vexoSpriteCollectionSize::PixelsPerMeter(1),
        "w 128\nh 64\n~\nn leaf\ns 0 0 33 17\n~\nn stone\nr 1\ns 40 0 10 20\no 2 3 24 14\n~\n");
    ASSERT_EQ(collection.spriteDefinitions.size(), 2u);
    const vexoSpriteDefinition& leaf = collection.spriteDefinitions[0];
    EXPECT_EQ(leaf.name, "leaf");
    // Anchor (16, 8): the quad runs from x -16 to 17 and y -9 to 8.
    ExpectVec(leaf.positions[0], Vector3(-16, -9, 0));
    ExpectVec(leaf.positions[3], Vector3(17, 8, 0));
    const vexoSpriteDefinition& stone = collection.spriteDefinitions[1];
    EXPECT_EQ(stone.flipped, vexoSpriteDefinition::FlipMode::TPackerCW);
    // The quad takes the 24 by 14 from the "o" line, not the 10 by 20 region on the "s" line.
    ExpectVec(stone.BoundsSize(), Vector3(24, 14, 0));
}
} // namespace SpriteCollectionGeneratorTestsFile
