/*
 * Checks the sprite components from the outside: a test points a sprite at a small collection,
 * calls Awake to build its mesh, changes a property and reads the mesh arrays back. The mesh's
 * write counters and buffer addresses show how much work a change caused, so a needless rebuild
 * fails even when the resulting shape is right. The fixture owns the collection, the captured log
 * and the change count, and tests may edit its definitions freely because gtest builds a new
 * fixture for each test.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kits/sprite/vexoKitLog.h"
#include "kits/sprite/vexoPixelPerfectHelper.h"
#include "kits/sprite/vexoSprite.h"
#include "tests/kits/sprite/SpriteKitTestSupport.h"

namespace SpriteComponentTestsFile
{
using namespace SpriteKitTestSupport;

// The sink lambda in SetUp captures nothing, so it reaches the running fixture's log through this
// pointer. It is set before the sink is installed and cleared after the old sink is back, so no
// message routed here meets a null pointer.
std::vector<std::string>* s_SpriteLog = nullptr;

// Tests pass raw ids, so the order of the definitions matters: 0 idle, 1 walk, 2 jump, 3 hex.
struct SpriteFixture : testing::Test
{
    vexoSpriteCollectionData collection;
    std::vector<std::string> log;
    VexoLogSink saved = nullptr;
    int changes = 0;

    void SetUp() override
    {
        s_SpriteLog = &log;
        saved = SetVexoLogSink([](const std::string& m) { s_SpriteLog->push_back(m); });
        collection.spriteCollectionName = "actors";
        collection.version = 3;
        const char* names[] = {"idle", "walk", "jump"};
        for (int i = 0; i < 3; ++i)
        {
            // The quads share the lower left corner (-1, -1) and differ in width, so the right
            // edge tells them apart: x = 1 for idle, 2 for walk, 3 for jump.
            vexoSpriteDefinition def = MakeQuad(2.0f + i, 2, -1, -1);
            def.name = names[i];
            collection.spriteDefinitions.push_back(def);
        }
        // A complex one: six vertices.
        vexoSpriteDefinition hex = MakeQuad(2, 2, -1, -1);
        hex.name = "hex";
        hex.complexGeometry = true;
        hex.positions.push_back(Vector3(0, 2, 0));
        hex.positions.push_back(Vector3(0, -2, 0));
        hex.uvs.push_back(Vector2(0.5f, 1));
        hex.uvs.push_back(Vector2(0.5f, 0));
        hex.indices = {0, 3, 1, 2, 3, 0, 2, 4, 3, 0, 1, 5};
        collection.spriteDefinitions.push_back(hex);
    }
    void TearDown() override
    {
        SetVexoLogSink(saved);
        s_SpriteLog = nullptr;
    }
    void Watch(vexoBaseSprite& sprite)
    {
        sprite.AddSpriteChanged([](void* user, vexoBaseSprite&) { ++*static_cast<int*>(user); }, &changes);
    }
};

TEST_F(SpriteFixture, SwitchingBetweenQuadsRewritesOnlyVerticesAndUvs)
{
    vexoSprite sprite;
    sprite.collection = &collection;
    sprite.Awake();
    Watch(sprite);
    // A vector refilled in place keeps its data address, so comparing the pointer later shows
    // whether the array was replaced. The counters are read after Awake because the first build
    // writes too.
    const Vector3* buffer = sprite.mesh.meshVertices.data();
    int triangles = sprite.mesh.triangleWrites, colours = sprite.mesh.colorWrites;
    sprite.set_spriteId(1);
    EXPECT_EQ(sprite.mesh.meshVertices.data(), buffer);
    EXPECT_EQ(sprite.mesh.triangleWrites, triangles);
    EXPECT_EQ(sprite.mesh.colorWrites, colours);
    EXPECT_FLOAT_EQ(sprite.mesh.meshVertices[3].x, 2.0f);
    EXPECT_EQ(changes, 1);
    sprite.set_spriteId(1);
    EXPECT_EQ(changes, 1) << "the same id changes nothing";

    // Into the complex sprite: the whole mesh.
    sprite.set_spriteId(99);
    // An id outside the collection lands on the nearest end: 99 becomes 3, the last of four, and
    // -5 below becomes 0.
    EXPECT_EQ(sprite.spriteId(), 3);
    EXPECT_EQ(sprite.mesh.meshVertices.size(), 6u);
    EXPECT_EQ(sprite.mesh.meshIndices.size(), 12u);
    EXPECT_EQ(sprite.mesh.triangleWrites, triangles + 1);
    sprite.set_spriteId(-5);
    EXPECT_EQ(sprite.spriteId(), 0);
    EXPECT_EQ(sprite.mesh.meshVertices.size(), 4u);
}

TEST_F(SpriteFixture, ColoursScaleMirrorAndLayer)
{
    vexoSprite sprite;
    sprite.collection = &collection;
    sprite.renderLayer = 3;
    sprite.Awake();
    // Each layer moves the mesh 0.01 towards negative z, so layer 3 gives -0.03.
    EXPECT_NEAR(sprite.mesh.bounds.center().z, -0.03f, 1e-7f);
    int vertexWrites = sprite.mesh.vertexWrites;
    sprite.set_color(Color(1, 1, 1, 0.5f));
    EXPECT_EQ(sprite.mesh.meshColors[0].r, 255);
    // Half of 255 is 127.5 and the conversion to a byte truncates, hence 127 and not 128.
    EXPECT_EQ(sprite.mesh.meshColors[0].a, 127);
    EXPECT_EQ(sprite.mesh.vertexWrites, vertexWrites) << "a colour touches only colours";
    collection.premultipliedAlpha = true;
    // The colour already has alpha 0.5 here. Going through 0.499 makes the next call a real
    // change, so the colours are refilled under the premultiplied setting and red becomes 255 *
    // 0.5, cut to 127.
    sprite.set_color(Color(1, 1, 1, 0.499f));
    sprite.set_color(Color(1, 1, 1, 0.5f));
    EXPECT_EQ(sprite.mesh.meshColors[2].r, 127);

    sprite.set_scale(Vector3(-1, 1, 1));
    EXPECT_TRUE(sprite.FlipX());
    EXPECT_FLOAT_EQ(sprite.mesh.meshVertices[0].x, 1.0f);
    EXPECT_FLOAT_EQ(sprite.GetBounds().size().x, 2.0f);
    // The stored centre changes without a rebuild and GetBounds still follows it, so the bounds
    // come from the definition and the scale: 0.5 * -1 = -0.5.
    collection.spriteDefinitions[0].boundsData[0] = Vector3(0.5f, 0, 0);
    EXPECT_FLOAT_EQ(sprite.GetBounds().center().x, -0.5f);
    sprite.SetFlipX(false);
    EXPECT_FALSE(sprite.FlipX());
}

TEST_F(SpriteFixture, SetSpriteByNameAndByCollection)
{
    vexoSprite sprite;
    sprite.collection = &collection;
    sprite.Awake();
    EXPECT_TRUE(sprite.SetSprite("jump"));
    EXPECT_EQ(sprite.spriteId(), 2);
    EXPECT_FALSE(sprite.SetSprite("swim"));
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], "SetSprite - Sprite not found in collection: swim");
    EXPECT_EQ(sprite.spriteId(), 2);

    vexoSpriteCollectionData other;
    other.spriteDefinitions = collection.spriteDefinitions;
    int triangles = sprite.mesh.triangleWrites;
    // The definitions are equal and the id stays 2, so only the collection pointer differs.
    // Comparing ids alone would miss this change.
    sprite.SetSprite(&other, 2);
    EXPECT_EQ(sprite.collection, &other);
    EXPECT_EQ(sprite.mesh.triangleWrites, triangles + 1) << "another collection rebuilds the whole mesh";
}

TEST_F(SpriteFixture, CollectionLookups)
{
    // The additions take ids 4, 5 and 6. When a name occurs twice the lookup returns the later id,
    // so walk gives 4 and not 1.
    collection.spriteDefinitions.push_back(MakeQuad(1, 1));
    collection.spriteDefinitions.back().name = "walk";
    collection.spriteDefinitions.push_back(vexoSpriteDefinition());
    collection.spriteDefinitions.push_back(vexoSpriteDefinition());
    EXPECT_EQ(collection.GetSpriteIdByName("walk"), 4);
    EXPECT_EQ(collection.GetSpriteIdByName(""), 6);
    EXPECT_FALSE(collection.IsValidSpriteId(6));
    EXPECT_FALSE(collection.IsValidSpriteId(-1));
    EXPECT_FALSE(collection.IsValidSpriteId(collection.Count()));
    EXPECT_TRUE(collection.IsValidSpriteId(0));
    // A miss gives id 0, which is also the id of idle. A caller who must tell a miss from a hit
    // needs GetSpriteDefinition and its null result.
    EXPECT_EQ(collection.GetSpriteIdByName("nothing"), 0);
    EXPECT_EQ(collection.GetSpriteDefinition("nothing"), nullptr);
    EXPECT_EQ(collection.FirstValidDefinitionIndex(), 0);
    collection.InitMaterialIds();
    EXPECT_FALSE(collection.materialIdsValid);
    EXPECT_EQ(log, (std::vector<std::string>{"Init material ids failed."}));

    vexoSpriteCollectionSize ppm = vexoSpriteCollectionSize::PixelsPerMeter(100);
    // In this mode the orthoSize field is ignored, so the 7 has no effect: 100 / (2 * 0.5) = 100
    // pixels per unit.
    ppm.orthoSize = 7;
    EXPECT_FLOAT_EQ(ppm.OrthoSize(), 0.5f);
    EXPECT_FLOAT_EQ(ppm.TargetHeight(), 100.0f);
    vexoSpriteCollectionSize ex = vexoSpriteCollectionSize::Explicit(5, 480);
    EXPECT_FLOAT_EQ(ex.width, 480.0f);
    EXPECT_FLOAT_EQ(ex.height, 480.0f);
}

TEST_F(SpriteFixture, PixelPerfectKeepsTheSigns)
{
    collection.invOrthoSize = 0.2f;
    vexoSprite sprite;
    sprite.collection = &collection;
    // Writing _scale directly sets the starting signs without going through set_scale. The
    // magnitude is then replaced, 5 * 0.2 = 1, and only the minus on x survives.
    sprite._scale = Vector3(-2, 3, 1);
    sprite.Awake();
    sprite.MakePixelPerfect(vexoBaseSprite::PixelPerfectCamera::Main, 5.0f);
    ExpectVec(sprite.scale(), Vector3(-1, 1, 1));
    sprite._scale = Vector3(-2, 3, 0);
    sprite.MakePixelPerfect(vexoBaseSprite::PixelPerfectCamera::None, 0.0f);
    ExpectVec(sprite.scale(), Vector3(-1, 1, 1));
    EXPECT_EQ(log.back(), "Main camera not found.");
    collection.version = 1;
    collection.halfTargetHeight = 320;
    sprite.MakePixelPerfect(vexoBaseSprite::PixelPerfectCamera::Kit, 0.01f);
    EXPECT_EQ(log.back(), "Need to rebuild sprite collection.");
    // The old collection version is reported, yet a scale is still computed: 0.01 * 320 * 0.2 =
    // 0.64.
    EXPECT_NEAR(sprite.scale().y, 0.64f, 1e-5f);
}

TEST_F(SpriteFixture, LegacySlicedDataFindsItsAnchorAndSize)
{
    // Untrimmed 2 x 2 centred at (-1, 1): the origin at the lower right.
    vexoSlicedSprite sliced;
    sliced.collection = &collection;
    // The entries are centre, then size, so this box spans x from -1 to 1 and y from -2 to 0. The
    // origin is the middle of its top edge, which gives UpperCenter.
    collection.spriteDefinitions[0].untrimmedBoundsData = {Vector3(0, -1, 0), Vector3(2, 2, 0)};
    collection.spriteDefinitions[0].texelSize = Vector2(0.5f, 0.5f);
    sliced._scale = Vector3(2, 3, 1);
    sliced.legacyMode = true;
    sliced.Awake();
    sliced.Build();
    EXPECT_EQ(sliced._anchor, Anchor::UpperCenter);
    // The old scale is folded into pixels as scale * size / texel size: 2 * 2 / 0.5 = 8 and 3 * 2
    // / 0.5 = 12. legacyMode must then be cleared, since converting again from scale 1 would give
    // 4 x 6.
    ExpectVec(sliced._dimensions, Vector2(8, 12));
    ExpectVec(sliced.scale(), Vector3(1, 1, 1));
    EXPECT_FALSE(sliced.legacyMode);

    vexoSlicedSprite odd;
    odd.collection = &collection;
    odd.objectName = "sign";
    // This box has the origin at none of its nine anchor points, so the sprite falls back to
    // MiddleCenter and logs its own name.
    collection.spriteDefinitions[0].untrimmedBoundsData = {Vector3(0.3f, 0.3f, 0), Vector3(2, 2, 0)};
    odd.legacyMode = true;
    odd.Awake();
    odd.Build();
    EXPECT_EQ(odd._anchor, Anchor::MiddleCenter);
    EXPECT_EQ(log.back(),
              "vexoSlicedSprite (sign) error - Unable to determine anchor upgrading from legacy mode. Please fix this manually.");
}

TEST(PixelPerfectHelper, OrthographicAndPerspectiveFactors)
{
    EXPECT_NEAR(vexoPixelPerfectHelper::CalculateScaleForPerspectiveCamera(90, -10), 10.0f, 1e-4f);
    EXPECT_NEAR(vexoPixelPerfectHelper::CalculateScaleForPerspectiveCamera(90, 10), 10.0f, 1e-4f);
    vexoPixelPerfectHelper helper;
    helper.targetResolutionHeight = 320;
    helper.Setup(true, 5, 60, -10);
    // The orthographic factor is twice the size of 5 and has no depth term. In perspective the
    // depth term is 2 * tan(45 degrees) = 2, and a distance of 10 makes scaleK 20.
    EXPECT_FLOAT_EQ(helper.scaleK, 10.0f);
    EXPECT_FLOAT_EQ(helper.scaleD, 0.0f);
    helper.Setup(false, 5, 90, -10);
    EXPECT_NEAR(helper.scaleD, 2.0f, 1e-5f);
    EXPECT_NEAR(helper.scaleK, 20.0f, 1e-4f);
    EXPECT_FALSE(helper.CameraIsOrtho());
}

TEST_F(SpriteFixture, SlicedClippedAndTiledKindsBuildTheirMeshes)
{
    collection.spriteDefinitions[0] = MakeQuad(32, 32);
    collection.spriteDefinitions[0].name = "panel";
    vexoSlicedSprite sliced;
    sliced.collection = &collection;
    sliced.Awake();
    sliced.Build();
    EXPECT_EQ(sliced.mesh.meshVertices.size(), 16u);
    EXPECT_EQ(sliced.mesh.meshIndices.size(), 54u);
    int vertexWrites = sliced.mesh.vertexWrites;
    sliced.SetBorderOnly(true);
    EXPECT_EQ(sliced.mesh.meshIndices.size(), 48u);
    EXPECT_EQ(sliced.mesh.vertexWrites, vertexWrites) << "border only replaces the triangles alone";
    // No vertex write is expected, so 0.2 has to equal the borders the sprite already has. If the
    // default borders change, these numbers must follow.
    sliced.SetBorder(0.2f, 0.2f, 0.2f, 0.2f);
    EXPECT_EQ(sliced.mesh.vertexWrites, vertexWrites);
    sliced.set_dimensions(Vector2(100, 40));
    EXPECT_FLOAT_EQ(sliced.mesh.meshVertices[15].x, 100.0f);

    vexoClippedSprite clipped;
    clipped.collection = &collection;
    clipped.Awake();
    clipped.Build();
    clipped.set_clipTopRight(Vector2(0.5f, 1));
    EXPECT_FLOAT_EQ(clipped.mesh.meshVertices[1].x, 16.0f);
    EXPECT_EQ(clipped.mesh.meshIndices, (std::vector<int32_t>{0, 3, 1, 2, 3, 0}));

    vexoTiledSprite tiled;
    tiled.collection = &collection;
    tiled.Awake();
    tiled.set_dimensions(Vector2(100, 40));
    // Columns and rows round up: 100 / 32 and 40 / 32 give 4 x 2 tiles of four vertices. 110 x 50
    // still needs 4 x 2, while 130 takes a fifth column: 5 * 2 * 4 = 40.
    EXPECT_EQ(tiled.mesh.meshVertices.size(), 32u);
    const Vector3* buffer = tiled.mesh.meshVertices.data();
    tiled.set_dimensions(Vector2(110, 50));
    EXPECT_EQ(tiled.mesh.meshVertices.data(), buffer) << "the same tile count reuses the arrays";
    tiled.set_dimensions(Vector2(130, 50));
    EXPECT_EQ(tiled.mesh.meshVertices.size(), 40u);
}

// A clipped sprite of a definition it cannot clip draws nothing and writes
// no colours; a geometry update leaves its collider to the callers.
TEST_F(SpriteFixture, AClippedSpriteOfAComplexDefinitionDrawsNothing)
{
    collection.spriteDefinitions[0] = MakeQuad(32, 32);
    // Four vertices would pass a count check, so the flag alone refuses this one. The sprite named
    // five lacks the flag and is refused for its fifth vertex.
    collection.spriteDefinitions[0].complexGeometry = true;
    vexoClippedSprite complex;
    complex.collection = &collection;
    complex._color = Color(1, 0, 0, 1);
    complex.Awake();
    for (const Vector3& v : complex.mesh.meshVertices)
        ExpectVec(v, Vector3(), "vertex");
    collection.spriteDefinitions[0] = MakeQuad(32, 32);
    collection.spriteDefinitions[0].positions.push_back(Vector3(1, 1, 0));
    vexoClippedSprite five;
    five.collection = &collection;
    five._color = Color(1, 0, 0, 1);
    five.Awake();
    ASSERT_EQ(five.mesh.meshColors.size(), 4u);
    for (const Color32& c : five.mesh.meshColors)
        EXPECT_EQ(c.r, 0) << "no colours written";
    const int colorWrites = five.mesh.colorWrites;
    five.set_color(Color(0, 1, 0, 1));
    for (const Color32& c : five.mesh.meshColors)
        EXPECT_EQ(c.g, 0) << "a colour change writes none either";
    EXPECT_EQ(five.mesh.colorWrites, colorWrites + 1);
}

// Dragging a corner of the rectangle: the plain kind grows through its
// scale, the rectangle kinds through their dimensions; the object moves so
// the edges not dragged stay where they were.
TEST_F(SpriteFixture, ReshapingKeepsTheEdgesNotDragged)
{
    struct Case
    {
        const char* kind;
        Anchor anchor;
        Vector2 dimensions;
        Vector3 dMin, dMax, moveTo;
        Vector3 size; // scale (plain) or dimensions (x, y) after
    };
    // In the first case the width grows from 2 to 4, so the scale doubles. That alone would put
    // the left edge at -2, and moving by 1 returns it to -1. A rectangle kind moves only as far as
    // its anchor point does: in the centred case the left edge goes out by 1, so the middle shifts
    // by -0.5.
    const Case cases[] = {
        {"plain", Anchor::LowerLeft, Vector2(), Vector3(0, 0, 0), Vector3(2, 0, 0), Vector3(1, 0, 0), Vector3(2, 1, 1)},
        {"plain", Anchor::LowerLeft, Vector2(), Vector3(-2, 0, 0), Vector3(0, 0, 0), Vector3(-1, 0, 0), Vector3(2, 1, 1)},
        {"plain", Anchor::LowerLeft, Vector2(), Vector3(0, -1, 0), Vector3(0, 1, 0), Vector3(0, 0, 0), Vector3(1, 2, 1)},
        {"sliced", Anchor::LowerLeft, Vector2(2, 1), Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(0, 0, 0), Vector3(3, 1, 0)},
        {"sliced", Anchor::MiddleCenter, Vector2(4, 2), Vector3(-1, 0, 0), Vector3(0, 0, 0), Vector3(-0.5f, 0, 0), Vector3(5, 2, 0)},
        {"tiled", Anchor::UpperRight, Vector2(4, 2), Vector3(0, 0, 0), Vector3(0, 1, 0), Vector3(0, 1, 0), Vector3(4, 3, 0)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.kind) + " anchor " + std::to_string(int(c.anchor)));
        vexoSprite plain;
        vexoSlicedSprite sliced;
        vexoTiledSprite tiled;
        vexoBaseSprite& sprite = c.kind[0] == 'p'   ? static_cast<vexoBaseSprite&>(plain)
                                 : c.kind[0] == 's' ? static_cast<vexoBaseSprite&>(sliced)
                                                    : static_cast<vexoBaseSprite&>(tiled);
        vexoRectSprite* rect = c.kind[0] == 's' ? static_cast<vexoRectSprite*>(&sliced) : c.kind[0] == 't' ? &tiled : nullptr;
        if (rect != nullptr)
        {
            rect->_dimensions = c.dimensions;
            rect->_anchor = c.anchor;
        }
        sprite.collection = &collection;
        sprite.Awake();
        // Seeded with a value no case expects, so a call that leaves moveTo unwritten fails.
        Vector3 moveTo(9, 9, 9);
        ASSERT_TRUE(sprite.ReshapeBounds(c.dMin, c.dMax, moveTo));
        ExpectVec(moveTo, c.moveTo, "moved to");
        if (rect != nullptr)
            ExpectVec(rect->_dimensions, Vector2(c.size.x, c.size.y), "dimensions");
        else
            ExpectVec(sprite.scale(), c.size, "scale");
    }
    // A texel size of zero would divide by zero: nothing changes.
    collection.spriteDefinitions[0].texelSize = Vector2(0, 1);
    vexoSlicedSprite flat;
    flat.collection = &collection;
    flat.Awake();
    Vector3 moveTo;
    EXPECT_FALSE(flat.ReshapeBounds(Vector3(), Vector3(1, 1, 0), moveTo));
    EXPECT_EQ(flat._dimensions, Vector2(50, 50));
}
} // namespace SpriteComponentTestsFile
