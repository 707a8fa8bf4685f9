/*
 * Checks the generated meshes by reading their vertices, triangles and channels back and measuring
 * them, and checks the descriptions that ask for such meshes. Built-in shapes are chosen by the
 * mesh's name; planes, slanted quads and skylines have builders of their own. For a skyline, the
 * alpha of the pictures becomes one height per texel column, and BuildSkylineMesh turns the
 * heights into a whole mesh or into a cut-out part and an opaque body that must fit together.
 * Described meshes go through ParseContentDescription and BuildContent into a scratch folder.
 * Meshes produced directly by a test are deleted at its end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "Runtime/Objects/AssetLoading/PathNamePersistentManager.h"
#include "Runtime/Objects/BaseClasses/BaseObject.h"
#include "Runtime/Objects/BaseClasses/PPtr.h"
#include "Runtime/Device/Meshes/Mesh.h"
#include "tests/Support/ChildProcess.h"
#include "tools/content/ContentBuilder.h"
#include "tools/content/ContentDescription.h"
#include "tools/content/ContentMeshes.h"
#include "tools/content/ContentTextures.h"

namespace
{
struct ShapeCase
{
    const char* name;
    // Half the size along each axis, as the bounds store it: the plane's 5 means 10 units across,
    // and 0 marks the axis in which a shape is flat.
    Vector3f extent;
};

const ShapeCase kShapes[] = {
    {"Cube.fbx", {0.5f, 0.5f, 0.5f}},       {"Quad.fbx", {0.5f, 0.5f, 0.0f}},         {"New-Plane.fbx", {5.0f, 0.0f, 5.0f}},
    {"New-Sphere.fbx", {0.5f, 0.5f, 0.5f}}, {"New-Cylinder.fbx", {0.5f, 1.0f, 0.5f}}, {"New-Capsule.fbx", {0.5f, 1.0f, 0.5f}},
};
} // namespace

// A camera looking along +z sees the quad's texture the right way round:
// u grows to its right (+x), v upwards.
TEST(ContentMeshes, TheQuadShowsItsTextureUnmirroredToACameraLookingAlongZ)
{
    Mesh* mesh = static_cast<Mesh*>(Object::Produce(ClassID::Mesh));
    // The name must be set before the build, since BuildBuiltinMesh picks the shape by it.
    mesh->SetName("Quad.fbx");
    ASSERT_TRUE(BuildBuiltinMesh(*mesh));
    std::vector<Vector3f> positions(mesh->GetVertexCount());
    mesh->GetVertices(positions.data());
    const StrideIterator uvs = mesh->GetChannelIterator(kVertexChannelTexCoord0, kChannelFormatFloat32, 2);
    for (size_t i = 0; i < positions.size(); ++i)
    {
        const Vector2f uv = uvs.At<Vector2f>(i);
        // The quad runs from -0.5 to 0.5, so u = x + 0.5 is 0 at its left edge and 1 at its right.
        // A mirrored quad would give 0.5 - x.
        EXPECT_FLOAT_EQ(uv.x, positions[i].x + 0.5f) << "vertex " << i;
        EXPECT_FLOAT_EQ(uv.y, positions[i].y + 0.5f) << "vertex " << i;
    }
    DeleteObjectUnderLock(mesh);
}

// A slanted quad keeps the quad's sides, texture and facing; only its
// vertices' heights change, by the slant times their x, and its u runs to
// its span.
TEST(ContentMeshes, ASlantedQuadRaisesEachVertexByTheSlantTimesItsX)
{
    Mesh* quad = static_cast<Mesh*>(Object::Produce(ClassID::Mesh));
    quad->SetName("Quad.fbx");
    ASSERT_TRUE(BuildBuiltinMesh(*quad));
    Mesh* slanted = static_cast<Mesh*>(Object::Produce(ClassID::Mesh));
    // Slant -0.25 and span 0.5: the vertices at x = 0.5 drop by 0.125, those at x = -0.5 rise by
    // 0.125, and u runs from 0 to 0.5.
    BuildSlantedQuad(*slanted, -0.25f, 0.5f);
    ASSERT_EQ(slanted->GetVertexCount(), quad->GetVertexCount());
    std::vector<Vector3f> flat(quad->GetVertexCount()), raised(slanted->GetVertexCount());
    quad->GetVertices(flat.data());
    slanted->GetVertices(raised.data());
    const StrideIterator flatUVs = quad->GetChannelIterator(kVertexChannelTexCoord0, kChannelFormatFloat32, 2);
    const StrideIterator raisedUVs = slanted->GetChannelIterator(kVertexChannelTexCoord0, kChannelFormatFloat32, 2);
    for (size_t i = 0; i < flat.size(); ++i)
    {
        EXPECT_FLOAT_EQ(raised[i].x, flat[i].x) << "vertex " << i;
        EXPECT_FLOAT_EQ(raised[i].y, flat[i].y - 0.25f * flat[i].x) << "vertex " << i;
        EXPECT_FLOAT_EQ(raisedUVs.At<Vector2f>(i).x, 0.5f * flatUVs.At<Vector2f>(i).x) << "vertex " << i;
        EXPECT_FLOAT_EQ(raisedUVs.At<Vector2f>(i).y, flatUVs.At<Vector2f>(i).y) << "vertex " << i;
    }
    std::vector<uint32_t> flatTriangles, raisedTriangles;
    quad->GetTriangles(flatTriangles);
    slanted->GetTriangles(raisedTriangles);
    // The same indices over vertices in the same order keep the winding, and with it the side that
    // faces the camera.
    EXPECT_EQ(raisedTriangles, flatTriangles);
    // The top left corner rises to 0.625 and the bottom right one sinks to -0.625, so half the
    // height is 0.625.
    EXPECT_NEAR(slanted->GetBounds().m_Extent.y, 0.5f + 0.125f, 1e-5f);
    DeleteObjectUnderLock(quad);
    DeleteObjectUnderLock(slanted);
}

// The plane in fewer cells is the built-in plane's outline: each of its
// vertices is one of the plane's, with its normal and texture coordinates,
// over the same area in two triangles a cell. A described plane takes a
// whole number of cells from 1 to 100; any other mesh or count is refused
// with its line.
TEST(ContentMeshes, APlaneInFewerCellsKeepsTheBuiltInPlanesCornersAndTextureCoordinates)
{
    Mesh* plane = static_cast<Mesh*>(Object::Produce(ClassID::Mesh));
    plane->SetName("New-Plane.fbx");
    ASSERT_TRUE(BuildBuiltinMesh(*plane));
    // 11 x 11 vertices, that is ten cells a side, each one unit wide.
    EXPECT_EQ(plane->GetVertexCount(), 121u);
    // These counts divide ten, so each coarse vertex falls on a vertex of the built-in plane. With
    // 3 cells most would fall between them and the search below would find nothing.
    for (int cells : {1, 2, 5})
    {
        SCOPED_TRACE(cells);
        Mesh* coarse = static_cast<Mesh*>(Object::Produce(ClassID::Mesh));
        BuildPlane(*coarse, cells);
        // Five cells a side give 6 x 6 = 36 vertices and 2 x 5 x 5 = 50 triangles.
        ASSERT_EQ(coarse->GetVertexCount(), size_t((cells + 1) * (cells + 1)));
        EXPECT_EQ(coarse->GetPrimitiveCount(), 2 * cells * cells);
        std::vector<Vector3f> fine(plane->GetVertexCount()), few(coarse->GetVertexCount()), fineNormals(fine.size()), fewNormals(few.size());
        plane->GetVertices(fine.data());
        coarse->GetVertices(few.data());
        plane->GetNormals(fineNormals.data());
        coarse->GetNormals(fewNormals.data());
        const StrideIterator fineUVs = plane->GetChannelIterator(kVertexChannelTexCoord0, kChannelFormatFloat32, 2);
        const StrideIterator fewUVs = coarse->GetChannelIterator(kVertexChannelTexCoord0, kChannelFormatFloat32, 2);
        for (size_t i = 0; i < few.size(); ++i)
        {
            // The two planes number their vertices differently, so partners are found by position.
            // The built-in plane's vertices are a whole unit apart, so the tolerance can match no
            // more than one.
            const auto same = std::find_if(fine.begin(), fine.end(), [&](const Vector3f& p) { return Magnitude(p - few[i]) < 1e-5f; });
            ASSERT_NE(same, fine.end()) << "vertex " << i;
            const size_t j = size_t(same - fine.begin());
            EXPECT_LT(Magnitude(fineNormals[j] - fewNormals[i]), 1e-6f) << "vertex " << i;
            EXPECT_FLOAT_EQ(fewUVs.At<Vector2f>(i).x, fineUVs.At<Vector2f>(j).x) << "vertex " << i;
            EXPECT_FLOAT_EQ(fewUVs.At<Vector2f>(i).y, fineUVs.At<Vector2f>(j).y) << "vertex " << i;
        }
        EXPECT_LT(Magnitude(coarse->GetBounds().m_Extent - plane->GetBounds().m_Extent), 1e-5f);
        DeleteObjectUnderLock(coarse);
    }
    DeleteObjectUnderLock(plane);

    // Both ends of the allowed range, then one count below it, a fraction, a string, and a good
    // count on a mesh that is not the plane.
    const struct
    {
        const char* mesh;
        bool builds;
    } kCases[] = {
        {"object Mesh at 1 { m_Name = \"New-Plane.fbx\" cells = 1 }", true},
        {"object Mesh at 1 { m_Name = \"New-Plane.fbx\" cells = 100 }", true},
        {"object Mesh at 1 { m_Name = \"New-Plane.fbx\" cells = 0 }", false},
        {"object Mesh at 1 { m_Name = \"New-Plane.fbx\" cells = 2.5 }", false},
        {"object Mesh at 1 { m_Name = \"New-Plane.fbx\" cells = \"one\" }", false},
        {"object Mesh at 1 { m_Name = \"Quad.fbx\" cells = 1 }", false},
    };
    for (const auto& [mesh, builds] : kCases)
    {
        SCOPED_TRACE(mesh);
        ScratchFolder folder;
        ContentDescription description;
        std::string error;
        ASSERT_TRUE(ParseContentDescription(std::string("file \"level9\"\n\n") + mesh + "\n", "test.content", description, error)) << error;
        ContentBuildSummary summary;
        const bool built = BuildContent(description, folder.Path().string(), summary, error);
        EXPECT_EQ(built, builds) << error;
        if (!built)
        {
            EXPECT_NE(error.find("test.content:3: cells are the built-in plane's"), std::string::npos) << error;
        }
    }
}

// Runs the same checks over all the shapes in kShapes, so a new shape needs only its name and half
// size there. An unknown name must be refused rather than built as some default.
TEST(ContentMeshes, BuiltinShapesHaveTheirSizeUnitNormalsAndOutwardFrontFaces)
{
    for (const ShapeCase& shape : kShapes)
    {
        SCOPED_TRACE(shape.name);
        Mesh* mesh = static_cast<Mesh*>(Object::Produce(ClassID::Mesh));
        mesh->SetName(shape.name);
        ASSERT_TRUE(BuildBuiltinMesh(*mesh));
        // Compared for equality, so an extra channel fails as well as a missing one.
        EXPECT_EQ(mesh->GetChannelMask(), kMaskPosition | kMaskNormal | kMaskTexCoord0 | kMaskTangent);
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_NEAR(mesh->GetBounds().m_Extent[axis], shape.extent[axis], 1e-4f);
        std::vector<Vector3f> positions(mesh->GetVertexCount());
        mesh->GetVertices(positions.data());
        const StrideIterator normals = mesh->GetChannelIterator(kVertexChannelNormal, kChannelFormatFloat32, 3);
        std::vector<uint32_t> triangles;
        mesh->GetTriangles(triangles);
        ASSERT_FALSE(triangles.empty());
        // Front faces are clockwise seen from outside: their face vector
        // (b - a) x (c - a), as the normal recalculation takes it, points out.
        int against = 0, along = 0;
        for (size_t t = 0; t < triangles.size(); t += 3)
        {
            const Vector3f a = positions[triangles[t]], b = positions[triangles[t + 1]], c = positions[triangles[t + 2]];
            const Vector3f face = Cross(b - a, c - a);
            // A triangle with almost no area has no usable direction; rounding alone would decide
            // which way it seems to face.
            if (SqrMagnitude(face) < 1e-12f)
                continue;
            // The first corner's normal is enough for a yes or no on the facing, even on curved
            // shapes where the three corners' normals differ.
            const Vector3f n = normals.At<Vector3f>(triangles[t]);
            (Dot(face, n) < 0.0f ? against : along) += 1;
        }
        EXPECT_EQ(against, 0);
        // Makes sure that some triangles were really compared and not all of them skipped.
        EXPECT_GT(along, 0);
        for (uint32_t v = 0; v < mesh->GetVertexCount(); ++v)
            EXPECT_NEAR(Magnitude(normals.At<Vector3f>(v)), 1.0f, 1e-4f);
        DeleteObjectUnderLock(mesh);
    }
    Mesh* other = static_cast<Mesh*>(Object::Produce(ClassID::Mesh));
    other->SetName("Teapot.fbx");
    // The refusal is a plain false, with no error text.
    EXPECT_FALSE(BuildBuiltinMesh(*other));
    DeleteObjectUnderLock(other);
}

// The demonstration terrain's tree stands on the origin: a trunk in its
// first sub-mesh, the crown above the trunk's foot in its second, and every
// face turned out.
TEST(ContentMeshes, TheBroadleafTreeIsATrunkUnderACrownInTwoSubMeshes)
{
    Mesh* mesh = static_cast<Mesh*>(Object::Produce(ClassID::Mesh));
    mesh->SetName("broadleaf-tree");
    ASSERT_TRUE(BuildBuiltinMesh(*mesh));
    // Asserted because the loop and the arrays below are made for exactly two parts.
    ASSERT_EQ(mesh->GetSubMeshCount(), 2u);
    std::vector<Vector3f> positions(mesh->GetVertexCount());
    mesh->GetVertices(positions.data());
    const StrideIterator normals = mesh->GetChannelIterator(kVertexChannelNormal, kChannelFormatFloat32, 3);
    // Lowest and highest start far beyond any vertex, so the first one read replaces both. Index 0
    // is the trunk and index 1 the crown.
    float lowest[2] = {1e9f, 1e9f}, highest[2] = {-1e9f, -1e9f}, widest[2] = {0.0f, 0.0f};
    for (uint32_t part = 0; part < 2; ++part)
    {
        std::vector<uint32_t> triangles;
        // The call adds to the vector, so a new one is made for each part; otherwise the crown's
        // figures would include the trunk. The indices refer to the vertices of the whole mesh.
        mesh->AppendSubMeshTriangles(triangles, part);
        ASSERT_FALSE(triangles.empty());
        int against = 0;
        for (size_t t = 0; t + 2 < triangles.size(); t += 3)
        {
            const Vector3f a = positions[triangles[t]], b = positions[triangles[t + 1]], c = positions[triangles[t + 2]];
            const Vector3f face = Cross(b - a, c - a);
            if (SqrMagnitude(face) > 1e-12f && Dot(face, normals.At<Vector3f>(triangles[t])) < 0.0f)
                ++against;
        }
        EXPECT_EQ(against, 0) << "sub-mesh " << part;
        // Measures through the indices, because the position array holds the vertices of both
        // parts together.
        for (uint32_t i : triangles)
        {
            lowest[part] = std::min(lowest[part], positions[i].y);
            highest[part] = std::max(highest[part], positions[i].y);
            widest[part] = std::max(widest[part], std::fabs(positions[i].x));
        }
    }
    EXPECT_NEAR(lowest[0], 0.0f, 1e-5f) << "the trunk stands on the origin";
    EXPECT_GT(lowest[1], 0.5f) << "the crown is held up by the trunk";
    EXPECT_GT(highest[1], highest[0]) << "and covers its top";
    EXPECT_GT(widest[1], 5.0f * widest[0]) << "far wider than it";
    DeleteObjectUnderLock(mesh);
}

// Goes all the way from text to file to loaded object, with the file's path and the name it is
// written under differing as they do for a resource file.
TEST(ContentMeshes, DescribedMeshesAreWrittenAndReadBack)
{
    ScratchFolder folder;
    ContentDescription description;
    std::string error;
    ASSERT_TRUE(ParseContentDescription(R"(
file "Library/velko default resources" as "velko default resources"
object Mesh at 10210 { m_Name = "Quad.fbx" }
object Mesh at 10202 { m_Name = "Cube.fbx" }
)",
                                        "test.content", description, error))
        << error;
    ContentBuildSummary summary;
    ASSERT_TRUE(BuildContent(description, folder.Path().string(), summary, error)) << error;
    PathNamePersistentManager& manager = *GetPersistentManager();
    // Objects are looked up under the path, while the file lies in the scratch folder under its
    // 'as' name; the remap joins the two and must be set before the lookups.
    manager.SetPathRemap("Library/velko default resources", (folder.Path() / "velko default resources").string());
    // The ID given with 'at' in the description is the ID that finds the object in the file.
    Object* quad = PPtr<Object>::FromInstanceID(manager.GetInstanceIDFromPathAndFileID("Library/velko default resources", 10210)).Get();
    Object* cube = PPtr<Object>::FromInstanceID(manager.GetInstanceIDFromPathAndFileID("Library/velko default resources", 10202)).Get();
    ASSERT_NE(quad, nullptr);
    ASSERT_NE(cube, nullptr);
    EXPECT_EQ(static_cast<Mesh*>(quad)->GetVertexCount(), 4u);
    EXPECT_EQ(static_cast<Mesh*>(quad)->GetTotalIndexCount(), 6u);
    // Six faces with four vertices each: a corner is shared by three faces with different normals,
    // so it needs three vertices.
    EXPECT_EQ(static_cast<Mesh*>(cube)->GetVertexCount(), 24u);
    EXPECT_EQ(static_cast<Mesh*>(cube)->GetPrimitiveCount(), 12);
    EXPECT_NEAR(static_cast<Mesh*>(cube)->GetBounds().m_Extent.y, 0.5f, 1e-6f);
    DeleteObjectUnderLock(quad);
    DeleteObjectUnderLock(cube);
    // The next test that writes the resource file reads its own.
    manager.UnloadStream("Library/velko default resources", true);
    manager.SetPathRemap("Library/velko default resources", "");
}

namespace
{
// A w x h picture (bottom row first), clear but for the given texels.
std::vector<uint8_t> Picture(int w, int h, std::initializer_list<std::pair<int, int>> opaque)
{
    std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4, 0);
    // Only the alpha byte is set, the fourth of each texel. Texel (3, 2) of a picture 16 wide is
    // byte (2 x 16 + 3) x 4 + 3 = 143.
    for (const auto& [x, y] : opaque)
        rgba[(size_t(y) * size_t(w) + size_t(x)) * 4 + 3] = 255;
    return rgba;
}

// The height of the mesh's cover at x: the top of the triangles over it.
float CoverAt(const std::vector<Vector3f>& positions, const std::vector<uint32_t>& triangles, float x)
{
    // Lies below the skyline meshes' lowest y of -0.5, so a column that no triangle covers fails
    // any height check.
    float top = -1.0f;
    for (size_t t = 0; t < triangles.size(); t += 3)
    {
        const Vector3f& a = positions[triangles[t]];
        const Vector3f& b = positions[triangles[t + 1]];
        const Vector3f& c = positions[triangles[t + 2]];
        // The highest point of a triangle over x lies on one of its edges, so trying the edges is
        // enough. Asking for q to the right of p takes each edge once and leaves out upright ones,
        // which would divide by zero; their ends are reached through the other edges.
        for (const Vector3f* p : {&a, &b, &c})
            for (const Vector3f* q : {&a, &b, &c})
                if (p != q && p->x <= x && x <= q->x && q->x > p->x)
                    top = std::max(top, p->y + (q->y - p->y) * (x - p->x) / (q->x - p->x));
    }
    return top;
}
} // namespace

TEST(ContentMeshes, SkylineHeightsReachATexelAboveTheHighestAlphaOfAColumnItsNeighboursOrAnyPicture)
{
    // 16 x 8: column 3 reaches row 2 in one picture, row 5 in the other;
    // column 15 row 0 (its neighbour across the wrap is column 0).
    const std::vector<std::vector<uint8_t>> pictures = {Picture(16, 8, {{3, 2}, {15, 0}}), Picture(16, 8, {{3, 5}})};
    const std::vector<float> heights = SkylineHeights(pictures, 16, 8);
    ASSERT_EQ(heights.size(), 16u);
    // Column 3 is opaque up to row 5, whose top edge is 6; one texel more gives 7/8, and columns 2
    // and 4 get the same. Column 15 has row 0, so 1 + 1 gives 2/8 there and in its neighbours 14
    // and 0. Column 5 is two away from any opaque texel and stays at 0.
    const std::pair<int, float> expected[] = {{2, 7.0f / 8}, {3, 7.0f / 8},  {4, 7.0f / 8},  {5, 0.0f},
                                              {8, 0.0f},     {14, 2.0f / 8}, {15, 2.0f / 8}, {0, 2.0f / 8}};
    for (const auto& [column, height] : expected)
        EXPECT_FLOAT_EQ(heights[size_t(column)], height) << "column " << column;
    // Never above the picture.
    EXPECT_FLOAT_EQ(SkylineHeights({Picture(4, 2, {{1, 1}})}, 4, 2)[1], 1.0f);
}

TEST(ContentMeshes, ASkylineMeshCoversEveryTiledColumnToItsHeightAsTheQuadMapsIt)
{
    // One height per texel column, as a fraction of the picture's height: a low skyline with two
    // lone peaks.
    std::vector<float> heights(32, 0.25f);
    heights[5] = 0.75f;
    heights[20] = 1.0f;
    const int tiles = 3;
    Mesh* mesh = static_cast<Mesh*>(Object::Produce(ClassID::Mesh));
    BuildSkylineMesh(*mesh, heights, tiles);
    std::vector<Vector3f> positions(mesh->GetVertexCount());
    mesh->GetVertices(positions.data());
    std::vector<uint32_t> triangles;
    mesh->GetTriangles(triangles);
    ASSERT_FALSE(triangles.empty());
    const StrideIterator uvs = mesh->GetChannelIterator(kVertexChannelTexCoord0, kChannelFormatFloat32, 2);
    const StrideIterator normals = mesh->GetChannelIterator(kVertexChannelNormal, kChannelFormatFloat32, 3);
    for (size_t i = 0; i < positions.size(); ++i)
    {
        // u runs once across the whole mesh however many tiles it has, exactly as on the quad, so
        // the mesh can take the quad's place without a change to the texture's tiling.
        EXPECT_FLOAT_EQ(uvs.At<Vector2f>(i).x, positions[i].x + 0.5f);
        EXPECT_FLOAT_EQ(uvs.At<Vector2f>(i).y, positions[i].y + 0.5f);
        EXPECT_GE(positions[i].y, -0.5f);
        EXPECT_LE(positions[i].y, 0.5f);
        EXPECT_EQ(normals.At<Vector3f>(i), Vector3f(0, 0, -1));
    }
    // Facing -z as the quad does, and every texel column covered in every tile.
    for (size_t t = 0; t < triangles.size(); t += 3)
    {
        // Zero is allowed, since a triangle without area faces nowhere.
        const Vector3f a = positions[triangles[t]], b = positions[triangles[t + 1]], c = positions[triangles[t + 2]];
        EXPECT_LE(Cross(b - a, c - a).z, 0.0f);
    }
    for (int tile = 0; tile < tiles; ++tile)
        for (int column = 0; column < 32; ++column)
        {
            // The middle of a texel column in mesh coordinates: column 12 of tile 1 is (1 +
            // 12.5/32) / 3 - 0.5, about -0.036.
            const float x = (float(tile) + (float(column) + 0.5f) / 32.0f) / float(tiles) - 0.5f;
            // The mesh's bottom is at y = -0.5, so adding 0.5 turns its y into the 0 to 1 scale of
            // the heights.
            EXPECT_GE(CoverAt(positions, triangles, x) + 0.5f, heights[size_t(column)] - 1e-6f) << "tile " << tile << " column " << column;
        }
    // Low columns far from the high ones stay low.
    EXPECT_LT(CoverAt(positions, triangles, (1.0f + 12.5f / 32.0f) / float(tiles) - 0.5f) + 0.5f, 0.3f);
    DeleteObjectUnderLock(mesh);
}

// A picture whose columns are opaque from the bottom up to `rows[x]` rows,
// at alpha `alpha`.
std::vector<uint8_t> Filled(int w, int h, const std::vector<int>& rows, uint8_t alpha = 255)
{
    // `rows` needs at least w entries, none greater than h, or the loops would read or write
    // outside their arrays.
    std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4, 0);
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < rows[size_t(x)]; ++y)
            rgba[(size_t(y) * size_t(w) + size_t(x)) * 4 + 3] = alpha;
    return rgba;
}

TEST(ContentMeshes, ASkylineBodyIsWhatEveryPictureFillsBelowTheFilterReachOfAnyClearTexel)
{
    // 8 x 8: column 3 is filled 2 rows in one picture, the rest 6; column 7
    // 4 rows (its neighbour across the wrap is column 0).
    const std::vector<std::vector<uint8_t>> pictures = {Filled(8, 8, {6, 6, 6, 2, 6, 6, 6, 4}), Filled(8, 8, {6, 6, 6, 6, 6, 6, 6, 6})};
    // Takes the lowest fill of a column and its two neighbours over all the pictures, less one
    // row. Column 0 has neighbour 7 with 4 rows, so 3/8; columns 2 to 4 touch the 2 rows of column
    // 3, so 1/8; columns 1 and 5 see nothing below 6, so 5/8.
    const std::vector<float> tops = SkylineBodyHeights(pictures, 8, 8, 128);
    ASSERT_EQ(tops.size(), 8u);
    const std::pair<int, float> expected[] = {{0, 3.0f / 8}, {1, 5.0f / 8}, {2, 1.0f / 8}, {3, 1.0f / 8},
                                              {4, 1.0f / 8}, {5, 5.0f / 8}, {6, 3.0f / 8}, {7, 3.0f / 8}};
    for (const auto& [column, top] : expected)
        EXPECT_FLOAT_EQ(tops[size_t(column)], top) << "column " << column;
    // Alpha under the cutoff is no body; a single filled row is none either.
    EXPECT_FLOAT_EQ(SkylineBodyHeights({Filled(2, 4, {4, 4}, 127)}, 2, 4, 128)[0], 0.0f);
    // Alpha equal to the cutoff counts as filled. One row comes off even when the picture has no
    // clear texel: 4 rows give 3/4.
    EXPECT_FLOAT_EQ(SkylineBodyHeights({Filled(2, 4, {4, 4}, 128)}, 2, 4, 128)[0], 3.0f / 4);
    EXPECT_FLOAT_EQ(SkylineBodyHeights({Filled(2, 4, {1, 1})}, 2, 4, 128)[0], 0.0f);
}

// The summed area of a mesh's triangles, and the lowest and highest y.
struct TriangleCover
{
    // Low and high start the wrong way round, outside the heights that occur here, so the first
    // vertex replaces both.
    float area = 0.0f, low = 1.0f, high = -1.0f;
};
// Overlapping triangles are counted twice in the area. The tests below depend on that: two parts
// that overlap add up to more than the whole skyline, and parts with a gap to less.
TriangleCover CoverOf(const Mesh& mesh)
{
    std::vector<Vector3f> positions(mesh.GetVertexCount());
    mesh.GetVertices(positions.data());
    std::vector<uint32_t> triangles;
    mesh.GetTriangles(triangles);
    TriangleCover cover;
    for (size_t t = 0; t < triangles.size(); t += 3)
    {
        const Vector3f a = positions[triangles[t]], b = positions[triangles[t + 1]], c = positions[triangles[t + 2]];
        EXPECT_LE(Cross(b - a, c - a).z, 0.0f) << "facing -z as the quad does";
        // The cross product's z is twice the area and negative for a triangle facing -z, so the
        // minus sign makes the sum positive.
        cover.area += -Cross(b - a, c - a).z / 2.0f;
        for (const Vector3f* p : {&a, &b, &c})
        {
            cover.low = std::min(cover.low, p->y);
            cover.high = std::max(cover.high, p->y);
        }
    }
    return cover;
}

// Builds the same skyline whole and in two parts, then compares areas, heights and the vertices
// along the seams.
TEST(ContentMeshes, ASkylinesCutOutPartAndBodyTileTheWholeSkylineWithoutOverlap)
{
    std::vector<float> heights(32, 0.5f), bodyTops(32, 0.25f);
    heights[20] = 1.0f;
    bodyTops[9] = 0.0f; // a run without a body
    bodyTops[21] = 0.75f;
    // The first value is the height of the bottom texel row, here for a picture 64 texels high.
    // The body starts above that row unless it has a skirt.
    const SkylineBody body{1.0f / 64.0f, bodyTops};
    const int tiles = 2;
    Mesh* whole = static_cast<Mesh*>(Object::Produce(ClassID::Mesh));
    Mesh* cut = static_cast<Mesh*>(Object::Produce(ClassID::Mesh));
    Mesh* opaque = static_cast<Mesh*>(Object::Produce(ClassID::Mesh));
    BuildSkylineMesh(*whole, heights, tiles);
    BuildSkylineMesh(*cut, heights, tiles, body, SkylinePart::kCutOut);
    BuildSkylineMesh(*opaque, heights, tiles, body, SkylinePart::kBody);
    const TriangleCover all = CoverOf(*whole), top = CoverOf(*cut), bottom = CoverOf(*opaque);
    // Equal sums rule out a gap or an overlap between the parts, unless the two cancel out; the
    // heights and seams checked below narrow that down.
    EXPECT_NEAR(top.area + bottom.area, all.area, 1e-5f) << "together the whole skyline, nothing twice";
    // Runs of eight: each run's body is its lowest column's, so the run
    // holding column 9 has none and column 21's run stays at 0.25.
    EXPECT_NEAR(bottom.area, 0.75f * (0.25f - 1.0f / 64.0f), 1e-5f);
    EXPECT_FLOAT_EQ(bottom.low + 0.5f, 1.0f / 64.0f) << "the bottom row is left to the alpha test";
    // The 0.75 at column 21 must not show: a run is cut straight across at its lowest column, or
    // the body would cover clear texels.
    EXPECT_FLOAT_EQ(bottom.high + 0.5f, 0.25f);
    EXPECT_FLOAT_EQ(top.low + 0.5f, 0.0f);
    // Where the two parts meet, every edge of one is an edge of the other:
    // each vertex of one on the other's outline is a vertex of it too.
    std::vector<Vector3f> a(cut->GetVertexCount()), b(opaque->GetVertexCount());
    cut->GetVertices(a.data());
    opaque->GetVertices(b.data());
    for (const Vector3f& p : b)
    {
        // The body meets the cut-out part at two heights, its top at 0.25 and its bottom at 1/64;
        // its sides are not checked here.
        const bool onSeam = std::fabs(p.y + 0.5f - 0.25f) < 1e-6f || std::fabs(p.y + 0.5f - 1.0f / 64.0f) < 1e-6f;
        if (onSeam)
        {
            // A vertex of one part in the middle of the other's edge can leave single pixels
            // uncovered along the seam when the two are rounded differently, so the corners must
            // coincide.
            EXPECT_NE(std::find(a.begin(), a.end(), p), a.end()) << p.x << " " << p.y;
        }
    }
    for (Mesh* mesh : {whole, cut, opaque})
        DeleteObjectUnderLock(mesh);
}

// A body with a skirt goes on below the picture as its bottom texel row,
// the whole width down, and takes that row over from the cut-out part
// (whose filtering blends it with the picture's top): the two parts still
// cover the skyline once, meeting corner to corner.
TEST(ContentMeshes, ASkylineBodysSkirtDrawsItsBottomRowOnDownwards)
{
    // Here every column has a body, so the skirt runs below the full width without a break.
    std::vector<float> heights(32, 0.5f), bodyTops(32, 0.25f);
    heights[20] = 1.0f;
    SkylineBody body{1.0f / 64.0f, bodyTops};
    Mesh* whole = static_cast<Mesh*>(Object::Produce(ClassID::Mesh));
    Mesh* skirted = static_cast<Mesh*>(Object::Produce(ClassID::Mesh));
    Mesh* cut = static_cast<Mesh*>(Object::Produce(ClassID::Mesh));
    BuildSkylineMesh(*whole, heights, 2);
    // Set after the whole skyline is built and before both parts are, since both must know of it:
    // the body to draw the bottom row and the cut-out part to leave it out.
    body.skirt = 0.3f;
    BuildSkylineMesh(*skirted, heights, 2, body, SkylinePart::kBody);
    BuildSkylineMesh(*cut, heights, 2, body, SkylinePart::kCutOut);
    const TriangleCover all = CoverOf(*whole), bottom = CoverOf(*skirted), top = CoverOf(*cut);
    // The mesh is one unit wide, so a skirt of 0.3 adds exactly 0.3 to the area.
    EXPECT_NEAR(bottom.area + top.area, all.area + 0.3f, 1e-5f) << "the skyline once, and the skirt under it";
    // The skirt's depth is in mesh units below the bottom edge: -0.5 - 0.3 = -0.8.
    EXPECT_FLOAT_EQ(bottom.low, -0.5f - 0.3f);
    EXPECT_FLOAT_EQ(bottom.high + 0.5f, 0.25f);
    EXPECT_FLOAT_EQ(top.low + 0.5f, 0.25f) << "no bottom row left to the alpha test";
    std::vector<Vector3f> positions(skirted->GetVertexCount()), cutPositions(cut->GetVertexCount());
    skirted->GetVertices(positions.data());
    cut->GetVertices(cutPositions.data());
    const StrideIterator uvs = skirted->GetChannelIterator(kVertexChannelTexCoord0, kChannelFormatFloat32, 2);
    int skirtVertices = 0;
    for (size_t i = 0; i < positions.size(); ++i)
    {
        if (std::fabs(positions[i].y + 0.5f - 0.25f) < 1e-6f)
        {
            EXPECT_NE(std::find(cutPositions.begin(), cutPositions.end(), positions[i]), cutPositions.end()) << positions[i].x;
        }
        // Only the skirt's vertices have a v inside the bottom texel row; the body above starts at
        // 1/64.
        if (uvs.At<Vector2f>(i).y < 1.0f / 64.0f)
        {
            ++skirtVertices;
            // With the same v at its top and bottom, the skirt repeats one row all the way down.
            // The row's middle keeps the filter from blending in the row above or, across the
            // wrap, the picture's top.
            EXPECT_FLOAT_EQ(uvs.At<Vector2f>(i).y, 0.5f / 64.0f) << "the middle of the bottom texel row";
        }
    }
    // 32 columns in runs of eight give four runs a tile, so 2 x 4 x 4 = 32 vertices.
    EXPECT_EQ(skirtVertices, 2 * 4 * 4) << "four corners under each run of eight columns, two tiles of four runs";
    for (Mesh* mesh : {whole, skirted, cut})
        DeleteObjectUnderLock(mesh);
}

TEST(ContentMeshes, ADescribedSkylineIsBuiltFromItsTexturesOrRefusedWithItsLine)
{
    // A skirt may go with a body or a cut-out part but not with the undivided skyline. Depth 0.25
    // is accepted, while 2 and a string are refused, as are a tile count of 0 and a texture that
    // no object is named after.
    const struct
    {
        const char* mesh;
        bool builds;
    } kCases[] = {
        {"object Mesh at 1 { m_Name = \"Quad.fbx\" skyline = [2, @hills] }", true},
        {"object Mesh at 1 { m_Name = \"Quad.fbx\" skylineBody = [2, @hills] }", true},
        {"object Mesh at 1 { m_Name = \"Quad.fbx\" skylineCutOut = [2, @hills] }", true},
        {"object Mesh at 1 { m_Name = \"Quad.fbx\" skylineBody = [2, @hills] skylineSkirt = 0.25 }", true},
        {"object Mesh at 1 { m_Name = \"Quad.fbx\" skyline = [0, @hills] }", false},
        {"object Mesh at 1 { m_Name = \"Quad.fbx\" skyline = [2, @missing] }", false},
        {"object Mesh at 1 { m_Name = \"Quad.fbx\" skylineCutOut = [2, @hills] skylineSkirt = 0.25 }", true},
        {"object Mesh at 1 { m_Name = \"Quad.fbx\" skyline = [2, @hills] skylineSkirt = 0.25 }", false},
        {"object Mesh at 1 { m_Name = \"Quad.fbx\" skylineBody = [2, @hills] skylineSkirt = 2 }", false},
        {"object Mesh at 1 { m_Name = \"Quad.fbx\" skylineBody = [2, @hills] skylineSkirt = \"deep\" }", false},
    };
    for (const auto& [mesh, builds] : kCases)
    {
        SCOPED_TRACE(mesh);
        ScratchFolder folder;
        ContentDescription description;
        std::string error;
        ASSERT_TRUE(
            ParseContentDescription(std::string("file \"level9\"\nobject Texture2D hills at 2 { m_Name = \"hills\" }\n") + mesh + "\n",
                                    "test.content", description, error))
            << error;
        ContentObject& texture = description.files[0].objects[0];
        // Gives the texture its pixels directly, so that no picture file is needed. It must come
        // before BuildContent, which reads the alpha to shape the skyline.
        SetGeneratedTextureFields(texture, 8, 8, Picture(8, 8, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}), texture.line);
        ContentBuildSummary summary;
        const bool built = BuildContent(description, folder.Path().string(), summary, error);
        EXPECT_EQ(built, builds) << error;
        if (!built)
        {
            EXPECT_NE(error.find("test.content:3:"), std::string::npos) << error;
        }
    }
}

// Each background layer that picks one of its pictures puts in the two
// meshes cut to that picture: the i-th cut-out and body meshes are built
// from the i-th picture alone, tiled as the layer's first mesh is. A list
// out of order would cut the hills' tops or leave holes in them.
TEST(ContentMeshes, TheSkyLayersPairEachPictureWithTheMeshesCutToIt)
{
    // Reads the real scene description and not a sample, so an edit to that file can fail this
    // test.
    const std::filesystem::path path = std::filesystem::path(VELKO_CONTENT_FOLDER) / "scenes" / "sky.content";
    std::ifstream in(path);
    // The extra parentheses around the first iterator matter: without them the line would declare
    // a function named text instead of reading the file.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ContentDescription description;
    std::string error;
    ASSERT_TRUE(ParseContentDescription(text, path.string(), description, error)) << error;
    // The return type is spelled out because the lambda returns both a pointer and nullptr, from
    // which no common type is deduced. The result points into the description and is null when the
    // object has no such field.
    const auto field = [](const ContentObject& object, const char* name) -> const ContentValue* {
        for (const ContentField& f : object.fields)
            if (f.path == name)
                return &f.value;
        return nullptr;
    };
    // Pointers into the description, valid as long as its files and objects stay where they are,
    // so nothing may be added to it from here on.
    std::map<std::string, const ContentObject*> named;
    std::vector<const ContentObject*> layers;
    for (const ContentFile& file : description.files)
        for (const ContentObject& object : file.objects)
        {
            named[object.name] = &object;
            if (object.isGameObject)
                layers.push_back(&object);
        }
    int checked = 0;
    for (const ContentObject* layer : layers)
    {
        const ContentObject* script = nullptr;
        const ContentObject* filter = nullptr;
        // Components are recognised by the fields they carry and not by class name. One with
        // randomTextures picks the pictures, one with m_Mesh holds the layer's first mesh.
        for (const ContentObject& component : layer->components)
        {
            if (field(component, "randomTextures") != nullptr)
                script = &component;
            if (field(component, "m_Mesh") != nullptr)
                filter = &component;
        }
        // Game objects that pick no pictures have nothing to pair and are left out, and are not
        // counted in `checked` either.
        if (script == nullptr)
            continue;
        SCOPED_TRACE(layer->gameObjectName + " at line " + std::to_string(layer->line));
        ASSERT_NE(filter, nullptr);
        // Looking up an unknown name adds a null entry to the map, so a reference to a mesh that
        // doesn't exist ends at the assertion below.
        const ContentObject* first = named[field(*filter, "m_Mesh")->text];
        ASSERT_NE(first, nullptr);
        ASSERT_NE(field(*first, "skylineCutOut"), nullptr);
        // The first item of a skyline field is the tile count. It is compared as text, so the same
        // count written in another way would fail.
        const std::string tiles = field(*first, "skylineCutOut")->items.at(0).text;
        const std::vector<ContentValue>& pictures = field(*script, "randomTextures")->items;
        // Pairs each list of meshes on the script with the field that those meshes must carry.
        const struct
        {
            const char* list;
            const char* part;
        } kParts[] = {{"randomSkylines", "skylineCutOut"}, {"randomBodies", "skylineBody"}};
        for (const auto& part : kParts)
        {
            const ContentValue* meshes = field(*script, part.list);
            ASSERT_NE(meshes, nullptr) << part.list;
            // The lists are matched by index, so a missing or an extra mesh must stop the test
            // before the loop reads past the shorter one.
            ASSERT_EQ(meshes->items.size(), pictures.size()) << part.list;
            for (size_t i = 0; i < pictures.size(); ++i)
            {
                const ContentObject* mesh = named[meshes->items[i].text];
                ASSERT_NE(mesh, nullptr) << meshes->items[i].text;
                const ContentValue* skyline = field(*mesh, part.part);
                ASSERT_NE(skyline, nullptr) << mesh->name << " has no " << part.part;
                // One tile count and one picture. A mesh cut to several pictures would have more
                // items and fit none of them exactly.
                ASSERT_EQ(skyline->items.size(), 2u) << mesh->name << ": one picture";
                EXPECT_EQ(skyline->items[0].text, tiles) << mesh->name;
                EXPECT_EQ(skyline->items[1].text, pictures[i].text) << mesh->name;
            }
        }
        ++checked;
    }
    // Without this count the test would pass if no layer were found, for example after
    // randomTextures had been renamed. A layer added to the scene with its own pictures changes
    // the number.
    EXPECT_EQ(checked, 4) << "two far mountains and two near hills";
}
