// The base sprite's colliders over a recorded set of physics components.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kits/sprite/vexoKitLog.h"
#include "kits/sprite/vexoSprite.h"
#include "tests/kits/sprite/SpriteKitTestSupport.h"

namespace SpriteColliderTestsFile
{
using namespace SpriteKitTestSupport;
using Kind = vexoColliderHost::OutlineKind;

// Lets the sink, which captures nothing, write into the fixture's log; set and cleared by the
// fixture.
std::vector<std::string>* s_ColliderLog = nullptr;

// The components of one game object, as records; counts of what was added.
struct RecordedColliders final : vexoColliderHost
{
    // The flag onObject means that the game object has the component, present that the sprite has
    // taken hold of it. A test sets onObject alone to stand for a component that was there before
    // the sprite woke.
    struct Box2D
    {
        bool present = false, onObject = false, enabled = true;
        Vector2 offset, size;
    } box2D;
    struct Outline
    {
        bool present = true, enabled = true;
        std::vector<Vector2> points;
    };
    // One list for each outline kind, indexed by the Kind value itself.
    std::vector<Outline> outlines[2];
    struct Box3D
    {
        bool present = false, onObject = false;
        Vector3 center, size = Vector3(1, 1, 1);
    } box3D;
    bool meshPresent = false, meshOnObject = false, playing = true;
    std::vector<Vector3> meshVertices;
    std::vector<int32_t> meshTriangles;
    // Counts components created, not ones taken over, so a test can tell reuse from addition.
    int added = 0;

    bool Box2DPresent() override { return box2D.present; }
    void TakeOrAddBox2D() override
    {
        // Counted before the flags change, because afterwards an existing box could not be told
        // from a new one.
        added += box2D.onObject ? 0 : 1;
        box2D.present = box2D.onObject = true;
    }
    bool Box2DEnabled() override { return box2D.enabled; }
    void SetBox2DEnabled(bool enabled) override { box2D.enabled = enabled; }
    void SetBox2D(const Vector2& offset, const Vector2& size) override
    {
        box2D.offset = offset;
        box2D.size = size;
    }
    // Resets the whole record, onObject included, so a later take-or-add counts as a new
    // component.
    void DestroyBox2D() override { box2D = Box2D(); }
    int OutlineCount(Kind kind) override { return int(outlines[kind].size()); }
    bool OutlinePresent(Kind kind, int i) override { return outlines[kind][size_t(i)].present; }
    // An index equal to the count appends; a lower one replaces that entry with a fresh, enabled
    // outline without points. A higher index is not allowed, as it would reach past the end of the
    // list. Both cases count as an addition.
    void AddOutline(Kind kind, int i) override
    {
        ++added;
        if (i == OutlineCount(kind))
            outlines[kind].emplace_back();
        else
            outlines[kind][size_t(i)] = Outline();
    }
    bool OutlineEnabled(Kind kind, int i) override { return outlines[kind][size_t(i)].enabled; }
    void SetOutlineEnabled(Kind kind, int i, bool enabled) override { outlines[kind][size_t(i)].enabled = enabled; }
    void SetOutlinePoints(Kind kind, int i, const std::vector<Vector2>& points) override { outlines[kind][size_t(i)].points = points; }
    bool Box3DPresent() override { return box3D.present; }
    bool Mesh3DPresent() override { return meshPresent; }
    bool HasAnyCollider3D() override { return box3D.onObject || meshOnObject; }
    // Makes the sprite's hold match the object exactly, so it can also let go of a collider that
    // the object no longer has. TakeObjectBoxes() below differs: it only ever gains a box and
    // never drops one.
    void TakeObjectColliders3D() override
    {
        box3D.present = box3D.onObject;
        meshPresent = meshOnObject;
    }
    void TakeOrAddBox3D() override
    {
        added += box3D.onObject ? 0 : 1;
        box3D.present = box3D.onObject = true;
    }
    // Counts an addition even if the object already has a box, unlike TakeOrAddBox3D().
    void AddBox3D() override
    {
        ++added;
        box3D.present = box3D.onObject = true;
    }
    Vector3 Box3DCenter() override { return box3D.center; }
    Vector3 Box3DSize() override { return box3D.size; }
    void SetBox3D(const Vector3& center, const Vector3& size) override
    {
        box3D.center = center;
        box3D.size = size;
    }
    void DestroyBox3D() override { box3D = Box3D(); }
    void AddMesh3D() override
    {
        ++added;
        meshPresent = meshOnObject = true;
    }
    // The two flags are not recorded, so no test can check them through this host.
    void SetMesh3D(const std::vector<Vector3>& vertices, const std::vector<int32_t>& triangles, bool, bool) override
    {
        meshVertices = vertices;
        meshTriangles = triangles;
    }
    void ZeroRigidbodyCentreOfMass() override {}
    bool ApplicationPlaying() override { return playing; }
    std::string ObjectName() override { return "crate"; }
    void TakeObjectBoxes() override
    {
        box2D.present = box2D.present || box2D.onObject;
        box3D.present = box3D.present || box3D.onObject;
    }
};

// Gives each test an empty collection, one recording host and a captured log. As members they
// outlive the sprites a test declares in its body, which keep pointers to the first two.
struct ColliderFixture : testing::Test
{
    vexoSpriteCollectionData collection;
    RecordedColliders host;
    std::vector<std::string> log;
    VexoLogSink saved = nullptr;

    void SetUp() override
    {
        s_ColliderLog = &log;
        saved = SetVexoLogSink([](const std::string& m) { s_ColliderLog->push_back(m); });
    }
    void TearDown() override
    {
        SetVexoLogSink(saved);
        s_ColliderLog = nullptr;
    }
    // Appends a quad with the given collider. The two vertices are a box's centre and half size,
    // so (1, 0.5, 0) with (1, 0.5, 0.25) makes a box of size (2, 1, 0.5). The returned reference
    // is good only until the next call, since the vector may move its elements when it grows.
    vexoSpriteDefinition& Add(vexoSpriteDefinition::PhysicsEngine physics, vexoSpriteDefinition::ColliderType type)
    {
        vexoSpriteDefinition def = MakeQuad(2, 2);
        def.physicsEngine = physics;
        def.colliderType = type;
        def.colliderVertices = {Vector3(1, 0.5f, 0), Vector3(1, 0.5f, 0.25f)};
        collection.spriteDefinitions.push_back(def);
        return collection.spriteDefinitions.back();
    }
    // Each outline starts at x equal to its index, so a test can tell from the first point which
    // one it got.
    static std::vector<vexoCollider2DData> Outlines(int n)
    {
        std::vector<vexoCollider2DData> outlines(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            outlines[size_t(i)].points = {Vector2(float(i), 0), Vector2(1, 1), Vector2(0, 1)};
        return outlines;
    }
    // The collection and the host must be in place before Awake(), which already builds the
    // colliders.
    void Wake(vexoBaseSprite& sprite)
    {
        sprite.collection = &collection;
        sprite.colliders = &host;
        sprite.Awake();
    }
};

using Physics = vexoSpriteDefinition::PhysicsEngine;
using Type = vexoSpriteDefinition::ColliderType;

// Outlines are switched off rather than removed. Going from three to one leaves three components
// with the last two disabled, and going back enables them again, so the count of additions stays
// at 3.
TEST_F(ColliderFixture, TwoDimensionalOutlinesStayWhenASpriteWithFewerIsShownAndComeBackEnabled)
{
    Add(Physics::Physics2D, Type::Mesh).polygonCollider2D = Outlines(3);
    Add(Physics::Physics2D, Type::Mesh).polygonCollider2D = Outlines(1);
    vexoSprite sprite;
    Wake(sprite);
    ASSERT_EQ(host.outlines[Kind::kPolygons].size(), 3u);
    EXPECT_EQ(host.added, 3);
    sprite.set_spriteId(1);
    ASSERT_EQ(host.outlines[Kind::kPolygons].size(), 3u);
    EXPECT_TRUE(host.outlines[Kind::kPolygons][0].enabled);
    EXPECT_FALSE(host.outlines[Kind::kPolygons][1].enabled);
    EXPECT_FALSE(host.outlines[Kind::kPolygons][2].enabled);
    sprite.set_spriteId(0);
    EXPECT_EQ(host.added, 3) << "switching back adds none";
    EXPECT_TRUE(host.outlines[Kind::kPolygons][2].enabled);
    // Scaled outlines are copies; unscaled ones the definition's points.
    sprite.set_scale(Vector3(2, 1, 1));
    // Outline 1 starts at (1, 0), and a scale of 2 in x moves that point to (2, 0).
    EXPECT_EQ(host.outlines[Kind::kPolygons][1].points[0], Vector2(2, 0));
}

TEST_F(ColliderFixture, ATwoDimensionalBoxMirroredInXKeepsAPositiveSize)
{
    Add(Physics::Physics2D, Type::Box);
    Add(Physics::Physics2D, Type::None);
    vexoSprite sprite;
    // The field is set directly, before waking, so that the very first build already sees the
    // mirrored scale.
    sprite._scale = Vector3(-1, 1, 1);
    Wake(sprite);
    // Mirroring turns the centre from x 1 to -1, but the width of 2 must not become -2.
    EXPECT_EQ(host.box2D.offset, Vector2(-1, 0.5f));
    EXPECT_EQ(host.box2D.size, Vector2(2, 1));
    sprite.set_spriteId(1);
    EXPECT_TRUE(host.box2D.present);
    EXPECT_FALSE(host.box2D.enabled) << "a sprite without a collider disables the box";
}

TEST_F(ColliderFixture, AThreeDimensionalBoxIsParkedForASpriteWithoutCollider)
{
    Add(Physics::Physics3D, Type::Box);
    Add(Physics::Physics3D, Type::None);
    Add(Physics::Physics3D, Type::Unset);
    vexoSprite sprite;
    Wake(sprite);
    EXPECT_EQ(host.box3D.center, Vector3(1, 0.5f, 0));
    EXPECT_EQ(host.box3D.size, Vector3(2, 1, 0.5f));
    sprite.set_spriteId(1);
    // The 3D box is kept and moved far away with no size, where the 2D box is disabled instead.
    EXPECT_EQ(host.box3D.center, Vector3(0, 0, -100000));
    EXPECT_EQ(host.box3D.size, Vector3(0, 0, 0));
    // An arbitrary centre written behind the sprite's back: it survives only if the next switch
    // does not touch the box.
    host.box3D.center = Vector3(7, 7, 7);
    sprite.set_spriteId(2);
    EXPECT_EQ(host.box3D.center, Vector3(7, 7, 7)) << "unset leaves the collider alone";
}

// A negative scale in x reverses the winding of the triangles, so the back index list is used to
// keep them facing outwards. The vertices are scaled as well: (1, 0.5, 0) becomes (-1, 0.5, 0).
TEST_F(ColliderFixture, AMirroredMeshColliderUsesTheBackwardTriangles)
{
    vexoSpriteDefinition& def = Add(Physics::Physics3D, Type::Mesh);
    def.colliderIndicesFwd = {0, 1, 2};
    def.colliderIndicesBack = {2, 1, 0};
    vexoSprite sprite;
    sprite._scale = Vector3(-1, 1, 1);
    Wake(sprite);
    EXPECT_TRUE(host.meshPresent);
    EXPECT_EQ(host.meshTriangles, (std::vector<int32_t>{2, 1, 0}));
    EXPECT_EQ(host.meshVertices[0], Vector3(-1, 0.5f, 0));
    EXPECT_EQ(sprite.meshColliderPositions, host.meshVertices);
}

TEST_F(ColliderFixture, ABoxAskedWhereAMeshColliderIsReportsWhilePlayingAndAddsNone)
{
    Add(Physics::Physics3D, Type::Box);
    // Only the object has the mesh at first; the sprite discovers it while waking and then refuses
    // to put a box beside it.
    host.meshOnObject = true;
    vexoSprite sprite;
    Wake(sprite);
    EXPECT_EQ(log, (std::vector<std::string>{"Invalid mesh collider on sprite 'crate', please remove and try again."}));
    EXPECT_EQ(host.added, 0);
    EXPECT_FALSE(host.box3D.present);
    log.clear();
    host.playing = false;
    // A second sprite on the same host meets the same conflict outside play. It stays silent but
    // still adds no box.
    vexoSprite idle;
    Wake(idle);
    EXPECT_TRUE(log.empty()) << "reported only while playing";
    EXPECT_EQ(host.added, 0);
}

// The rectangle kinds keep a box sized to their rectangle only when asked,
// and never add one.
TEST_F(ColliderFixture, ASlicedSpritesBoxFollowsItsRectangleWhenItKeepsOne)
{
    Add(Physics::Physics2D, Type::Unset);
    vexoSlicedSprite sprite;
    // The sprite never creates this box, so one has to be on the object beforehand for there to be
    // anything to resize.
    host.box2D.onObject = true;
    Wake(sprite);
    EXPECT_TRUE(host.box2D.present) << "the object's own box is taken on waking";
    sprite.set_dimensions(Vector2(4, 2));
    EXPECT_EQ(host.box2D.size, Vector2(0, 0)) << "without _createBoxCollider the box is left alone";
    // Switching the wish on resizes the box at once, with the dimensions set earlier. A 4 by 2
    // rectangle starting at the origin has its centre at (2, 1), which becomes the offset.
    sprite.SetCreateBoxCollider(true);
    EXPECT_EQ(host.box2D.size, Vector2(4, 2));
    EXPECT_EQ(host.box2D.offset, Vector2(2, 1));
    EXPECT_EQ(host.added, 0);
}

TEST_F(ColliderFixture, AnUnsetTwoDimensionalColliderLeavesEveryComponentAsItIs)
{
    Add(Physics::Physics2D, Type::Box);
    Add(Physics::Physics2D, Type::Unset);
    // An edge outline placed by hand gives the test a second kind of component to watch besides
    // the box.
    host.outlines[Kind::kEdges].emplace_back();
    vexoSprite sprite;
    Wake(sprite);
    // Both values are written after waking, so whatever the box sprite's own build did to them
    // does not matter; only the switch to the unset definition is under test.
    host.box2D.offset = Vector2(5, 5);
    host.outlines[Kind::kEdges][0].enabled = true;
    sprite.set_spriteId(1);
    EXPECT_TRUE(host.box2D.enabled);
    EXPECT_EQ(host.box2D.offset, Vector2(5, 5));
    EXPECT_TRUE(host.outlines[Kind::kEdges][0].enabled);
}

// The tiled kind looks the object's boxes up after its first build, so that
// build leaves them as they are; later builds size them.
TEST_F(ColliderFixture, ATiledSpriteSizesTheObjectsBoxOnlyAfterItsFirstBuild)
{
    Add(Physics::Physics3D, Type::Unset);
    vexoTiledSprite sprite;
    // The wish is set before waking, so the unchanged size after Awake() comes from the order of
    // the steps and not from a missing wish.
    sprite._createBoxCollider = true;
    host.box3D.onObject = true;
    Wake(sprite);
    EXPECT_TRUE(host.box3D.present);
    EXPECT_EQ(host.box3D.size, Vector3(1, 1, 1));
    sprite.set_dimensions(Vector2(4, 2));
    // Width and height come from the rectangle. The depth of 1 is the value the box already had.
    EXPECT_EQ(host.box3D.size, Vector3(4, 2, 1)) << "depth from the box's own";
    EXPECT_EQ(host.box3D.center, Vector3(2, 1, 0));
}

// The legacy animated sprite's wish gives a 3D box whatever the definition
// says; a definition without collider parks it.
TEST_F(ColliderFixture, ASpriteThatWantsABoxGetsOneParkedForADefinitionWithoutCollider)
{
    // With no collider in the definition, the only cause for a box is the sprite's own flag, and
    // the box it gets is parked at once.
    Add(Physics::Physics3D, Type::None);
    vexoSprite sprite;
    sprite.createCollider = true;
    Wake(sprite);
    EXPECT_EQ(host.added, 1);
    EXPECT_EQ(host.box3D.center, Vector3(0, 0, -100000));
    vexoSprite plain;
    // A separate host starts its count at zero, so the box added for the first sprite cannot hide
    // one added for the plain sprite.
    RecordedColliders other;
    plain.collection = &collection;
    plain.colliders = &other;
    plain.Awake();
    EXPECT_EQ(other.added, 0);
}
} // namespace SpriteColliderTestsFile
