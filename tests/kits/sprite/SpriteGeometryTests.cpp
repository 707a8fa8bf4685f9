/*
 * Checks the geometry generator on plain arrays, without a sprite or a mesh. A caller asks a Desc
 * function for the vertex and index counts, sizes its arrays, then lets separate calls fill
 * positions and indices at given offsets. Both steps must see the same definition and, for tiled
 * sprites, the same dimensions, or the counts no longer fit the data. The sliced, clipped and
 * tiled kinds accept only simple four-vertex definitions, and the tests pin what happens to the
 * arrays when one is refused.
 */
#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "kits/sprite/vexoSpriteGeomGen.h"
#include "tests/kits/sprite/SpriteKitTestSupport.h"

namespace SpriteGeometryTestsFile
{
using namespace SpriteKitTestSupport;

TEST(SpriteGeomGen, AnchorOffsetsTruncateAndMeasureDownFromTheTop)
{
    struct Case
    {
        // Offsets run down from the top, so the upper anchors give y = 0 and the lower ones the
        // full height. Fractions are cut, not rounded: 5 x 3 centred gives (2, 1) rather than
        // (2.5, 1.5), and a width of 7.9 gives 7. A value outside the enumeration, such as 12,
        // gives no offset.
        Anchor anchor;
        float w, h;
        Vector2 expected;
    } cases[] = {
        {Anchor::MiddleCenter, 5, 3, Vector2(2, 1)},    {Anchor::LowerRight, 64, 32, Vector2(64, 32)},
        {Anchor::UpperLeft, 64, 32, Vector2(0, 0)},     {Anchor::LowerLeft, 7, 9, Vector2(0, 9)},
        {Anchor::UpperCenter, 7, 9, Vector2(3, 0)},     {Anchor::MiddleRight, 7.9f, 9, Vector2(7, 4)},
        {static_cast<Anchor>(12), 7, 9, Vector2(0, 0)},
    };
    for (const Case& c : cases)
        ExpectVec(vexoSpriteGeomGen::GetAnchorOffset(c.anchor, c.w, c.h), c.expected);
}

TEST(SpriteGeomGen, PlainSpriteScalesPositionsAndOffsetsIndices)
{
    vexoSpriteDefinition def = MakeQuad(4, 2, -2, -1);
    int nv = 0, ni = 0;
    vexoSpriteGeomGen::GetSpriteGeomDesc(nv, ni, def);
    ASSERT_EQ(nv, 4);
    ASSERT_EQ(ni, 6);
    std::vector<Vector3> pos(8);
    std::vector<Vector2> uv(8);
    // The target is the second half of the arrays. Corner 0 at (-2, -1) times the scale (-1, 2)
    // becomes (2, -2) in slot 4, while texture coordinates are copied unscaled. Empty normals and
    // tangents are accepted and skipped.
    vexoSpriteGeomGen::SetSpriteGeom(pos, uv, {}, {}, 4, def, Vector3(-1, 2, 1));
    ExpectVec(pos[4], Vector3(2, -2, 0));
    ExpectVec(pos[7], Vector3(-2, 2, 0));
    ExpectVec(uv[7], Vector2(1, 1));
    ExpectVec(pos[0], Vector3(0, 0, 0), "before the offset stays");

    std::vector<int32_t> indices(12, -1);
    // The 6 is where writing starts in the index array and the 8 is added to each index, so the
    // definition's 0, 3, 1 becomes 8, 11, 9. The two offsets are independent.
    vexoSpriteGeomGen::SetSpriteIndices(indices, 6, 8, def);
    EXPECT_EQ(std::vector<int32_t>(indices.begin() + 6, indices.end()), (std::vector<int32_t>{8, 11, 9, 10, 11, 8}));
    // An array too short for the definition is left alone.
    std::vector<int32_t> small(3, -1);
    vexoSpriteGeomGen::SetSpriteIndices(small, 0, 0, def);
    EXPECT_EQ(small, (std::vector<int32_t>{-1, -1, -1}));
}

TEST(SpriteGeomGen, ColoursPremultiplyOnlyWhenAsked)
{
    std::vector<Color32> colors(4);
    vexoSpriteGeomGen::SetSpriteColors(colors, 0, 4, Color(1, 1, 1, 0.5f), true);
    EXPECT_EQ(colors[3].r, 127);
    EXPECT_EQ(colors[3].a, 127);
    // Start 1 and count 2 touch only entries 1 and 2. Entry 3 must keep the premultiplied 127 from
    // the first call, which shows that the range ends where it should.
    vexoSpriteGeomGen::SetSpriteColors(colors, 1, 2, Color(1, 1, 1, 0.5f), false);
    EXPECT_EQ(colors[1].r, 255);
    EXPECT_EQ(colors[2].a, 127);
    EXPECT_EQ(colors[3].r, 127);
}

TEST(SpriteGeomGen, VertexNormalsSpreadBilinearlyFromFourCorners)
{
    // The third point lies in the middle, so each corner weighs 0.25. The z parts 1 and -1 cancel,
    // leaving (0.25, 0.25, 0), which also shows that the result is not normalised. The tangent w
    // values cancel in the same way.
    std::vector<Vector3> pos = {Vector3(0, 0, 0), Vector3(10, 10, 0), Vector3(5, 5, 0)};
    std::vector<Vector3> corners = {Vector3(1, 0, 0), Vector3(0, 1, 0), Vector3(0, 0, 1), Vector3(0, 0, -1)};
    std::vector<Vector4> tangents = {Vector4(1, 0, 0, 1), Vector4(1, 0, 0, 1), Vector4(0, 1, 0, -1), Vector4(0, 1, 0, -1)};
    std::vector<Vector3> normals(3);
    std::vector<Vector4> outTangents(3);
    vexoSpriteGeomGen::SetSpriteVertexNormals(pos, Vector3(0, 0, 0), Vector3(10, 10, 0), corners, tangents, normals, outTangents);
    ExpectVec(normals[0], corners[0]);
    ExpectVec(normals[1], corners[3], "the maximum corner takes corner 3 exactly");
    ExpectVec(normals[2], Vector3(0.25f, 0.25f, 0.0f));
    EXPECT_NEAR(outTangents[2].w, 0.0f, 1e-6f);

    std::vector<Vector3> untouched(3, Vector3(7, 7, 7));
    std::vector<Vector3> two = {Vector3(1, 0, 0), Vector3(0, 1, 0)};
    vexoSpriteGeomGen::SetSpriteVertexNormals(pos, Vector3(0, 0, 0), Vector3(10, 10, 0), two, {}, untouched, {});
    ExpectVec(untouched[1], Vector3(7, 7, 7), "two normals change nothing");
}

TEST(SpriteGeomGen, BoxMeshWindingFollowsHandednessOfMatrixAndScale)
{
    Matrix4x4 mirror = Matrix4x4::identity();
    mirror(0, 0) = -1.0f;
    struct Case
    {
        // A mirror reverses the winding and a second one restores it. The mirrored matrix alone
        // therefore needs the back order, while a mirrored matrix with a negative x scale is back
        // to the forward order.
        Matrix4x4 matrix;
        Vector3 baseScale;
        const int32_t* expected;
    } cases[] = {
        {Matrix4x4::identity(), Vector3(1, 1, 1), vexoSpriteGeomGen::boxIndicesFwd},
        {mirror, Vector3(1, 1, 1), vexoSpriteGeomGen::boxIndicesBack},
        {mirror, Vector3(-1, 1, 1), vexoSpriteGeomGen::boxIndicesFwd},
    };
    for (const Case& c : cases)
    {
        std::vector<Vector3> pos(10);
        std::vector<int32_t> indices(40);
        vexoSpriteGeomGen::SetBoxMeshData(pos, indices, 2, 4, 2, Vector3(1, 2, 3), Vector3(0.5f, 1, 2), c.matrix, c.baseScale);
        // A box has 12 triangles, so 36 indices, written from slot 4 and raised by the first
        // vertex number, 2.
        for (int j = 0; j < 36; ++j)
            EXPECT_EQ(indices[4 + j], 2 + c.expected[j]);
    }
    std::vector<Vector3> pos(8);
    std::vector<int32_t> indices(36);
    vexoSpriteGeomGen::SetBoxMeshData(pos, indices, 0, 0, 0, Vector3(1, 2, 3), Vector3(0.5f, 1, 2), Matrix4x4::identity(),
                                      Vector3(2, 1, 1));
    // The scale applies to centre and extents together: x runs from (1 - 0.5) * 2 = 1 to (1 + 0.5)
    // * 2 = 3. The first vertex is the minimum corner and the last the maximum.
    ExpectVec(pos[0], Vector3(1, 1, 1));
    ExpectVec(pos[7], Vector3(3, 3, 5));
}

TEST(SpriteGeomGen, DefinitionColliderMeshUsesTheMatrixHandednessOnly)
{
    vexoSpriteDefinition def = MakeQuad(2, 2);
    def.colliderVertices = {Vector3(1, 1, 0), Vector3(2, 0, 0), Vector3(0, 2, 0)};
    def.colliderIndicesFwd = {0, 1, 2};
    def.colliderIndicesBack = {2, 1, 0};
    Matrix4x4 mirror = Matrix4x4::identity();
    mirror(0, 0) = -1.0f;
    std::vector<Vector3> pos(3);
    std::vector<int32_t> indices(3);
    // Unlike the box, the winding here ignores the sign of the scale. Matrix and scale both mirror
    // x, so the positions come out unmirrored, yet the back list 2, 1, 0 is chosen and raised by 5
    // to 7, 6, 5.
    vexoSpriteGeomGen::SetSpriteDefinitionMeshData(pos, indices, 0, 0, 5, def, mirror, Vector3(-1, 1, 1));
    EXPECT_EQ(indices, (std::vector<int32_t>{7, 6, 5}));
    ExpectVec(pos[1], Vector3(2, 0, 0));
}

// ---- sliced -----------------------------------------------------------------

TEST(SlicedSpriteGeometry, BordersKeepTheirSizeAndTheCentreStretches)
{
    vexoSpriteDefinition def = MakeQuad(32, 32);
    std::vector<Vector3> pos(16);
    std::vector<Vector2> uv(16);
    Vector3 center, extents;
    vexoSpriteGeomGen::SetSlicedSpriteGeom(pos, uv, 0, center, extents, def, Vector3(1, 1, 1), Vector2(100, 40), Vector2(0.25f, 0.25f),
                                           Vector2(0.25f, 0.25f), Anchor::LowerLeft, 0.0f, 0.5f);
    // A border is a fraction of the sprite's own size, not of the target: 0.25 * 32 = 8 pixels at
    // both ends. The middle takes the rest, 100 - 16 = 84 across and 40 - 16 = 24 up. Vertices run
    // row by row from the bottom.
    const float xs[4] = {0, 8, 92, 100};
    const float ys[4] = {0, 8, 32, 40};
    for (int r = 0; r < 4; ++r)
        for (int k = 0; k < 4; ++k)
            ExpectVec(pos[r * 4 + k], Vector3(xs[k], ys[r], 0));
    ExpectVec(uv[5], Vector2(0.25f, 0.25f));
    ExpectVec(uv[10], Vector2(0.75f, 0.75f));
    ExpectVec(center, Vector3(50, 20, 0));
    ExpectVec(extents, Vector3(50, 20, 0.5f));
}

TEST(SlicedSpriteGeometry, AnchorShiftIsInWholePixels)
{
    vexoSpriteDefinition def = MakeQuad(32, 32);
    std::vector<Vector3> pos(16);
    std::vector<Vector2> uv(16);
    Vector3 center, extents;
    vexoSpriteGeomGen::SetSlicedSpriteGeom(pos, uv, 0, center, extents, def, Vector3(1, 1, 1), Vector2(101, 51), Vector2(0.25f, 0.25f),
                                           Vector2(0.25f, 0.25f), Anchor::MiddleCenter, 0.0f, 0.5f);
    // The centre offset is truncated, 101 / 2 to 50 and 51 / 2 to 25, so an odd size sits one
    // pixel off: x runs from -50 to 51. Tiled sprites differ here and keep the half pixel.
    ExpectVec(pos[0], Vector3(-50, -25, 0));
    ExpectVec(pos[15], Vector3(51, 26, 0));
}

TEST(SlicedSpriteGeometry, IndicesDropTheCentreForBorderOnlyAndComplexSpritesGetNothing)
{
    vexoSpriteDefinition def = MakeQuad(32, 32);
    int nv = 0, ni = 0;
    vexoSpriteGeomGen::GetSlicedSpriteGeomDesc(nv, ni, def, true);
    EXPECT_EQ(nv, 16);
    EXPECT_EQ(ni, 48);
    std::vector<int32_t> indices(54, -1);
    vexoSpriteGeomGen::SetSlicedSpriteIndices(indices, 0, 0, def, false);
    EXPECT_EQ(std::vector<int32_t>(indices.begin(), indices.begin() + 6), (std::vector<int32_t>{0, 4, 1, 1, 4, 5}));
    // The centre cell is written last, which lets the border-only form stop six indices early and
    // leave the order of the others unchanged.
    EXPECT_EQ(std::vector<int32_t>(indices.end() - 6, indices.end()), (std::vector<int32_t>{5, 9, 6, 6, 9, 10}));
    std::vector<int32_t> border(48, -1);
    vexoSpriteGeomGen::SetSlicedSpriteIndices(border, 0, 16, def, true);
    // With 54 - 6 = 48 indices, the list now ends on the top right cell: 11, 14, 15 raised by the
    // vertex start of 16.
    EXPECT_EQ(std::vector<int32_t>(border.end() - 3, border.end()), (std::vector<int32_t>{27, 30, 31}));

    def.positions.push_back(Vector3(1, 1, 0));
    vexoSpriteGeomGen::GetSlicedSpriteGeomDesc(nv, ni, def, false);
    EXPECT_EQ(nv, 0);
    EXPECT_EQ(ni, 0);
    std::vector<Vector3> pos(16);
    std::vector<Vector2> uv(16);
    // Seeded with ones, so the zero centre below shows that a refused definition still resets the
    // outputs instead of leaving old bounds behind.
    Vector3 center(1, 1, 1), extents(1, 1, 1);
    vexoSpriteGeomGen::SetSlicedSpriteGeom(pos, uv, 0, center, extents, def, Vector3(1, 1, 1), Vector2(10, 10), Vector2(0.2f, 0.2f),
                                           Vector2(0.2f, 0.2f), Anchor::LowerLeft, 0, 0.5f);
    ExpectVec(center, Vector3(0, 0, 0));
}

TEST(SlicedSpriteGeometry, NarrowerThanItsBordersTurnsTheMiddleInsideOut)
{
    vexoSpriteDefinition def = MakeQuad(32, 32);
    std::vector<Vector3> pos(16);
    std::vector<Vector2> uv(16);
    Vector3 center, extents;
    vexoSpriteGeomGen::SetSlicedSpriteGeom(pos, uv, 0, center, extents, def, Vector3(1, 1, 1), Vector2(10, 40), Vector2(0.25f, 0.25f),
                                           Vector2(0.25f, 0.25f), Anchor::LowerLeft, 0, 0.5f);
    // The borders keep 8 pixels each even when the width is only 10, so the inner right column
    // lies at 10 - 8 = 2, left of the inner left column at 8. Nothing is clamped.
    EXPECT_FLOAT_EQ(pos[1].x, 8.0f);
    EXPECT_FLOAT_EQ(pos[2].x, 2.0f);
}

// ---- clipped ----------------------------------------------------------------

TEST(ClippedSpriteGeometry, FractionsCutPositionsAndTextureCoordinatesTogether)
{
    vexoSpriteDefinition def = MakeQuad(20, 10, -10, -5);
    struct Case
    {
        // Fractions count from the lower left corner: 0.25 of 20 from -10 gives -5, and 0.5 of 10
        // from -5 gives 0. Values above 1 are held at 1, so (2, 3) acts as (1, 1).
        Vector2 bl, tr;
        Vector3 p0, p3;
        Vector2 uv0, uv3;
    } cases[] = {
        {Vector2(0, 0), Vector2(1, 1), Vector3(-10, -5, 0), Vector3(10, 5, 0), Vector2(0, 0), Vector2(1, 1)},
        {Vector2(0, 0), Vector2(0.5f, 1), Vector3(-10, -5, 0), Vector3(0, 5, 0), Vector2(0, 0), Vector2(0.5f, 1)},
        {Vector2(0.25f, 0.5f), Vector2(2, 3), Vector3(-5, 0, 0), Vector3(10, 5, 0), Vector2(0.25f, 0.5f), Vector2(1, 1)},
        // Corners the wrong way round are not swapped.
        {Vector2(1, 1), Vector2(0, 0), Vector3(10, 5, 0), Vector3(-10, -5, 0), Vector2(1, 1), Vector2(0, 0)},
    };
    for (const Case& c : cases)
    {
        std::vector<Vector3> pos(4);
        std::vector<Vector2> uv(4);
        Vector3 center, extents;
        vexoSpriteGeomGen::SetClippedSpriteGeom(pos, uv, 0, center, extents, def, Vector3(1, 1, 1), c.bl, c.tr, 0.0f, 0.5f);
        ExpectVec(pos[0], c.p0);
        ExpectVec(pos[3], c.p3);
        ExpectVec(pos[1], Vector3(c.p3.x, c.p0.y, 0));
        ExpectVec(uv[0], c.uv0);
        ExpectVec(uv[3], c.uv3);
    }
}

TEST(ClippedSpriteGeometry, ClipInsideTheTrimmedMarginCollapsesToTheQuadEdge)
{
    // Untrimmed 40 wide from x = 0; the drawn quad starts 10 in (25 % margin).
    vexoSpriteDefinition def = MakeQuad(30, 10, 10, 0);
    def.untrimmedBoundsData = {Vector3(20, 5, 0), Vector3(40, 10, 0)};
    std::vector<Vector3> pos(4);
    std::vector<Vector2> uv(4);
    Vector3 center, extents;
    vexoSpriteGeomGen::SetClippedSpriteGeom(pos, uv, 0, center, extents, def, Vector3(1, 1, 1), Vector2(0, 0), Vector2(0.2f, 1), 0.0f,
                                            0.5f);
    // Fractions refer to the untrimmed box, so 0.2 of 40 ends at x = 8, before the quad begins at
    // 10. Both sides are held at the quad's edge, which leaves zero width rather than a negative
    // one.
    EXPECT_FLOAT_EQ(pos[0].x, 10.0f);
    EXPECT_FLOAT_EQ(pos[1].x, 10.0f);
    EXPECT_FLOAT_EQ(extents.x, 0.0f);
}

TEST(ClippedSpriteGeometry, TurnedSpritesExchangeTheTextureAxes)
{
    vexoSpriteDefinition def = MakeQuad(20, 10);
    def.flipped = vexoSpriteDefinition::FlipMode::TPackerCW;
    std::vector<Vector3> pos(4);
    std::vector<Vector2> uv(4);
    Vector3 center, extents;
    vexoSpriteGeomGen::SetClippedSpriteGeom(pos, uv, 0, center, extents, def, Vector3(1, 1, 1), Vector2(0, 0), Vector2(0.5f, 1), 0.0f,
                                            0.5f);
    // Half the width is clipped away, and it is the second texture coordinate that stops at 0.5.
    // Moving along x changes v, and moving along y changes u.
    ExpectVec(uv[0], Vector2(0, 0));
    ExpectVec(uv[1], Vector2(0, 0.5f));
    ExpectVec(uv[2], Vector2(1, 0));
    ExpectVec(uv[3], Vector2(1, 0.5f));
}

TEST(ClippedSpriteGeometry, ComplexDefinitionsWriteNothing)
{
    vexoSpriteDefinition def = MakeQuad(20, 10);
    def.positions.push_back(Vector3(3, 3, 0));
    int nv = 1, ni = 1;
    vexoSpriteGeomGen::GetClippedSpriteGeomDesc(nv, ni, def);
    EXPECT_EQ(nv + ni, 0);
    std::vector<int32_t> indices(6, 0);
    // With a vertex start of 4, a written index would be at least 4, so zeros throughout show that
    // the array was not touched.
    vexoSpriteGeomGen::SetClippedSpriteIndices(indices, 0, 4, def);
    EXPECT_EQ(indices, std::vector<int32_t>(6, 0));
}

// ---- tiled ------------------------------------------------------------------

struct TiledResult
{
    int nv = 0, ni = 0;
    std::vector<Vector3> pos;
    std::vector<Vector2> uv;
    std::vector<int32_t> indices;
    Vector3 center, extents;
};

// Runs the three steps in the order a caller needs: the counts come first because they size the
// arrays. A count of zero leaves the arrays empty, and the fill calls must accept that.
TiledResult BuildTiled(const vexoSpriteDefinition& def, Vector2 dims, Anchor anchor)
{
    TiledResult r;
    vexoSpriteGeomGen::GetTiledSpriteGeomDesc(r.nv, r.ni, def, dims);
    r.pos.resize(r.nv);
    r.uv.resize(r.nv);
    r.indices.resize(r.ni);
    vexoSpriteGeomGen::SetTiledSpriteGeom(r.pos, r.uv, 0, r.center, r.extents, def, Vector3(1, 1, 1), dims, anchor, 0.0f, 0.5f);
    vexoSpriteGeomGen::SetTiledSpriteIndices(r.indices, 0, 0, def, dims);
    return r;
}

TEST(TiledSpriteGeometry, LastColumnAndTopRowAreCutWithTheirTextureCoordinates)
{
    // Rounding up gives 4 x 2 tiles, numbered along the bottom row first, and vertex n belongs to
    // tile n / 4. The last column keeps 4 / 32 = 0.125 of the texture and the top row 8 / 32 =
    // 0.25.
    TiledResult r = BuildTiled(MakeQuad(32, 32), Vector2(100, 40), Anchor::LowerLeft);
    ASSERT_EQ(r.nv, 32);
    ASSERT_EQ(r.ni, 48);
    // Tile 3: bottom row, last column, cut to 4 of 32 pixels.
    ExpectVec(r.pos[12], Vector3(96, 0, 0));
    ExpectVec(r.pos[15], Vector3(100, 32, 0));
    ExpectVec(r.uv[15], Vector2(0.125f, 1.0f));
    // Tile 7: top row, last column: both cuts.
    ExpectVec(r.pos[31], Vector3(100, 40, 0));
    ExpectVec(r.uv[31], Vector2(0.125f, 0.25f));
    // Tile 4: top row, first column, whole in x.
    ExpectVec(r.uv[19], Vector2(1.0f, 0.25f));
    EXPECT_EQ(std::vector<int32_t>(r.indices.begin() + 6, r.indices.begin() + 12), (std::vector<int32_t>{4, 7, 5, 6, 7, 4}));
    ExpectVec(r.center, Vector3(50, 20, 0));
}

// One sprite's tiles stay within one mesh's 65536 vertices: a rectangle
// larger than 16384 tiles is filled by whole rows up to that count, the rest
// left empty.
TEST(TiledSpriteGeometry, TilesAreCappedToOneMeshsReach)
{
    TiledResult square = BuildTiled(MakeQuad(1, 1), Vector2(200, 200), Anchor::LowerLeft);
    // Integer division gives the whole rows that fit: 81 rows of 200 make 16200 tiles and 64800
    // vertices, although 16384 tiles would be allowed.
    const int rows = 16384 / 200;
    ASSERT_EQ(square.nv, 4 * 200 * rows);
    ASSERT_EQ(square.ni, 6 * 200 * rows);
    EXPECT_LE(square.nv, 65536);
    // The highest index has to be the last vertex. A larger one would mean that the index count
    // was capped differently from the vertex count.
    EXPECT_EQ(*std::max_element(square.indices.begin(), square.indices.end()), square.nv - 1);
    ExpectVec(square.pos[size_t(square.nv - 1)], Vector3(200, float(rows), 0));

    TiledResult strip = BuildTiled(MakeQuad(1, 1), Vector2(100000, 1), Anchor::LowerLeft);
    // Here a single row exceeds the cap, so the row itself is cut after 16384 tiles.
    EXPECT_EQ(strip.nv, 4 * 16384);
    ExpectVec(strip.pos[size_t(strip.nv - 1)], Vector3(16384, 1, 0));
}

TEST(TiledSpriteGeometry, ExactMultiplesGainNoSliverAndCentreAnchorsAreNotTruncated)
{
    TiledResult exact = BuildTiled(MakeQuad(32, 32), Vector2(96, 64), Anchor::LowerLeft);
    // 96 / 32 and 64 / 32 are whole, so 3 x 2 tiles of four vertices and no column of zero width
    // at the edge.
    ASSERT_EQ(exact.nv, 24);
    for (const Vector2& uv : exact.uv)
        EXPECT_TRUE(uv.x == 0.0f || uv.x == 1.0f);
    ExpectVec(exact.pos[23], Vector3(96, 64, 0));

    TiledResult centred = BuildTiled(MakeQuad(32, 32), Vector2(101, 51), Anchor::MiddleCenter);
    ExpectVec(centred.pos[0], Vector3(-50.5f, -25.5f, 0));

    TiledResult empty = BuildTiled(MakeQuad(32, 32), Vector2(0, 0), Anchor::LowerLeft);
    EXPECT_EQ(empty.nv, 0);
    EXPECT_EQ(empty.ni, 0);
    ExpectVec(empty.extents, Vector3(0, 0, 0.5f));

    vexoSpriteDefinition zeroWide = MakeQuad(32, 32);
    // A tile width of zero would mean dividing by zero when the columns are counted, so such a
    // definition yields no tiles.
    zeroWide.untrimmedBoundsData[1] = Vector3(0, 32, 0);
    EXPECT_EQ(BuildTiled(zeroWide, Vector2(100, 40), Anchor::LowerLeft).nv, 0);
}
} // namespace SpriteGeometryTestsFile
