/*
 * Checks how grass and mesh details are scattered over a terrain patch, from the random draws and
 * dithered counts to the built meshes and the shared texture atlas. Grass() sets up a terrain with
 * one patch and one prototype; the tests then change its prototypes, layers or counts and call the
 * database again. Prototype changes are picked up through RefreshPrototypes() or, for the
 * preloaded atlas, SetDirty() followed by UpdateIfDirty(). Textures go into the fixture's list and
 * die in TearDown(), while a patch mesh belongs to the test that built it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <thread>
#include <vector>

#include "Runtime/Rendering/Renderers/MeshRenderer.h"
#include "Runtime/Device/GfxDevice/GfxDeviceCaps.h"
#include "Runtime/Objects/Images/ImagePixels.h"
#include "Runtime/Objects/Images/TextureFormat.h"
#include "Runtime/Device/Meshes/Mesh.h"
#include "Runtime/Device/Meshes/MeshFilter.h"
#include "Runtime/Device/Shaders/Material.h"
#include "Runtime/Device/Shaders/Shader.h"
#include "Runtime/Simulation/Terrain/TerrainData.h"
#include "Runtime/Device/Textures/Texture2D.h"
#include "tests/Runtime/Simulation/Terrain/TerrainTestSupport.h"

namespace DetailTestsFile
{
TEST(DetailRandom, SeedsAndDrawsAsItsRecurrenceSays)
{
    DetailRandom random;
    random.Seed(5);
    EXPECT_EQ(5u, random.state.x);
    // The product wraps modulo 2^32: 1812433253 * 5 + 1 is 9062166266, which leaves 472231674. The
    // u suffixes keep the arithmetic unsigned, where wrapping is well defined.
    EXPECT_EQ(1812433253u * 5u + 1u, random.state.y);
    // Copied before the draw, because the expected value must come from the state that Next()
    // starts from.
    const uint32_t x = random.state.x, w = random.state.w;
    const uint32_t t = x ^ (x << 11);
    const uint32_t next = w ^ (w >> 19) ^ t ^ (t >> 8);
    // The low 23 bits over 2^23 give a value in [0, 1), and a float holds any 23-bit integer
    // exactly.
    EXPECT_FLOAT_EQ(float(next & 0x7FFFFFu) / 8388608.0f, random.Next());
    // The same seed gives the same placement.
    DetailRandom again;
    again.Seed(5);
    again.Next();
    EXPECT_EQ(random.state.w, again.state.w);
}

struct DetailTest : TerrainWorldTest
{
    std::vector<Texture2D*> textures;
    void TearDown() override
    {
        // The textures made by Grass() and by the tests are destroyed here, before the base
        // fixture takes down its own objects.
        for (Texture2D* texture : textures)
            DestroyObjectWithChecks(texture, true);
        TerrainWorldTest::TearDown();
    }
    // One patch of 8 x 8 cells, every cell with `count` objects of a grass
    // quad layer of the mode.
    TerrainData& Grass(int count, int mode)
    {
        // 17 samples make 16 cells of 1 m, so the terrain is 16 m wide and positions divided by 16
        // are normalised coordinates.
        TerrainData& data = Data(17, Vector3f(1.0f, 10.0f, 1.0f));
        Texture2D* texture = static_cast<Texture2D*>(Object::Produce(ClassID::Texture2D));
        texture->CreateStorage(8, 8, kTexFormatRGBA32, 0, 1);
        textures.push_back(texture);
        DetailDatabase& details = data.m_DetailDatabase;
        details.m_DetailPrototypes.resize(1);
        details.m_DetailPrototypes[0].prototypeTexture = texture;
        details.m_DetailPrototypes[0].renderMode = mode;
        details.m_PatchCount = 1;
        details.m_PatchSamples = 8;
        details.m_Patches.resize(1);
        details.m_Patches[0].layerIndices.push_back(0);
        // Counts are stored as one byte per cell, 64 in a row for each entry of layerIndices, so a
        // count above 255 would wrap.
        details.m_Patches[0].numberOfObjects.assign(64, uint8_t(count));
        // Comes last, once the texture, mode and patch are in place. A test that edits a prototype
        // afterwards has to refresh again.
        details.RefreshPrototypes();
        return data;
    }
};

// Fractional counts are rounded by the ordered dither: with 3 objects a cell
// at density 0.5, a cell gets int(1.5 + (D - 0.5) / 64), 1 or 2.
TEST_F(DetailTest, TheDitherRoundsFractionalCountsPerCell)
{
    DetailDatabase& details = Grass(3, 0).m_DetailDatabase;
    int expected = 0;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            expected += int(3 * 0.5f + (float(DetailDither(x, y)) - 0.5f) / 64.0f);
    // Strictly between 64 and 128 means that both results occur in the patch. At D = 32 the sum is
    // 1.992 and gives 1; at D = 33 it is 2.008 and gives 2.
    EXPECT_GT(expected, 64);
    EXPECT_LT(expected, 128);
    int vertices = 0, indices = 0;
    details.CountPatch(0, 0, 0, 0.5f, vertices, indices);
    // Each object is one quad: 4 corners and two triangles of 3 indices.
    EXPECT_EQ(expected * 4, vertices);
    EXPECT_EQ(expected * 6, indices);
    // Other modes find nothing in this layer.
    details.CountPatch(0, 0, 2, 0.5f, vertices, indices);
    // The variable still held the first call's count, so 0 also shows that CountPatch() sets its
    // outputs and does not add to them.
    EXPECT_EQ(0, vertices);
}

TEST_F(DetailTest, PatchMeshesStandOnTheTerrainAndBillboardBoundsHoldTheirQuads)
{
    TerrainData& data = Grass(2, 0);
    // The third argument is the render mode, which has to match the prototype's mode for the layer
    // to be included.
    Mesh* mesh = data.m_DetailDatabase.CreatePatchMesh(0, 0, 0, data.m_Heightmap.GetSize(), 1.0f);
    ASSERT_NE(nullptr, mesh);
    std::vector<Vector3f> positions(mesh->GetVertexCount());
    mesh->GetVertices(positions.data());
    // Without this check an empty mesh would pass the loops below without testing anything.
    ASSERT_FALSE(positions.empty());
    for (const Vector3f& p : positions)
        EXPECT_NEAR(data.m_Heightmap.GetInterpolatedHeight(p.x / 16.0f, p.z / 16.0f), p.y, 1e-3f);
    // The tallest billboard (2 m at most) fits above the highest ground.
    const AABB bounds = mesh->GetBounds();
    float highest = 0.0f;
    for (const Vector3f& p : positions)
        highest = std::max(highest, p.y);
    // The vertices lie at ground height, upper corners included, so bounds computed from positions
    // alone would end at the highest ground and could cull visible grass.
    EXPECT_GE(bounds.GetMax().y, highest + 1.0f);
    // Rebuilding gives the same placement.
    Mesh* again = data.m_DetailDatabase.CreatePatchMesh(0, 0, 0, data.m_Heightmap.GetSize(), 1.0f);
    std::vector<Vector3f> second(again->GetVertexCount());
    again->GetVertices(second.data());
    // Compared exactly, with no tolerance: random state carried over from the first build would
    // shift the second one.
    EXPECT_EQ(positions, second);
    DestroyObjectWithChecks(mesh, true);
    DestroyObjectWithChecks(again, true);
    // An empty patch gives no mesh.
    data.m_DetailDatabase.m_Patches[0].numberOfObjects.assign(64, 0);
    EXPECT_EQ(nullptr, data.m_DetailDatabase.CreatePatchMesh(0, 0, 0, data.m_Heightmap.GetSize(), 1.0f));
}

TEST_F(DetailTest, InvalidLayersAreRemovedOnceEach)
{
    TerrainData& data = Grass(1, 2);
    DetailDatabase& details = data.m_DetailDatabase;
    // Only prototype 0 exists, so both entries of 4 are out of range. The repeated index must be
    // removed twice but reported once.
    details.m_Patches[0].layerIndices = {0, 4, 4};
    details.m_Patches[0].numberOfObjects.resize(3 * 64, 1);
    TerrainReportCapture capture;
    details.RemoveInvalidLayers();
    EXPECT_EQ(1, TerrainReportCapture::Count("Detail removed: invalid detail layer 4"));
    EXPECT_EQ(1u, details.m_Patches[0].layerIndices.size());
    // The counts have to shrink along with the layers, from 192 to 64, or the remaining layers
    // would read another layer's cells.
    EXPECT_EQ(64u, details.m_Patches[0].numberOfObjects.size());
}

// The read packs the preload list into the atlas (on the loading thread too);
// the main thread's refresh moves the layers into their rectangles and
// uploads it without packing again.
TEST_F(DetailTest, ThePreloadedAtlasServesTheRefresh)
{
    TerrainData& data = Grass(1, 0);
    DetailDatabase& details = data.m_DetailDatabase;
    Texture2D* second = static_cast<Texture2D*>(Object::Produce(ClassID::Texture2D));
    second->CreateStorage(16, 16, kTexFormatRGBA32, 0, 1);
    textures.push_back(second);
    details.m_DetailPrototypes.resize(2);
    details.m_DetailPrototypes[1].prototypeTexture = second;
    details.m_PreloadTextureAtlasData = {details.m_DetailPrototypes[0].prototypeTexture, PPtr<Texture2D>(second)};
    // As read from a file: no atlas yet.
    details.CleanupBeforeDelete();
    std::thread reader([&] { details.SetDirty(); });
    // Joined before the main thread touches the database again, so the two threads never use it at
    // the same time.
    reader.join();
    ASSERT_TRUE(details.HasPreloadedAtlas());
    Texture2D* atlas = details.GetAtlas();
    ASSERT_NE(nullptr, atlas);
    details.UpdateIfDirty();
    EXPECT_FALSE(details.HasPreloadedAtlas());
    // The same pointer before and after the refresh shows that the preloaded atlas was kept and
    // not replaced by a new one.
    EXPECT_EQ(atlas, details.GetAtlas());
    // The second layer's quad spans a rectangle inside the atlas, not all of it.
    const std::vector<Vector2f>& uvs = details.m_DetailPrototypes[1].uvs;
    ASSERT_EQ(4u, uvs.size());
    // Corners 0 and 2 are opposite. A quad over the whole atlas would give 1 + 1 = 2, so a smaller
    // sum means that at least one side is shorter.
    EXPECT_LT(uvs[2].x - uvs[0].x + uvs[2].y - uvs[0].y, 2.0f);
    EXPECT_GT(uvs[2].x - uvs[0].x, 0.0f);
    // A list naming a texture that is not loaded packs nothing.
    details.CleanupBeforeDelete();
    // The two valid textures stay in the list, so the one empty reference is enough to stop the
    // packing.
    details.m_PreloadTextureAtlasData.push_back(PPtr<Texture2D>());
    details.SetDirty();
    EXPECT_FALSE(details.HasPreloadedAtlas());
}

// Vertex-lit prototype meshes keep their normals, turned with each
// instance; a mesh without normals gets them pointing up.
TEST_F(DetailTest, VertexLitMeshesKeepTheirPrototypesNormals)
{
    Shader* shader = static_cast<Shader*>(Object::Produce(ClassID::Shader));
    ASSERT_TRUE(shader->SetScriptAndParse(R"(Shader "Test/DetailMesh" { SubShader { Pass { } } })"));
    Velko::Material* material = Velko::Material::CreateMaterial(shader, 0);
    Mesh* mesh = static_cast<Mesh*>(Object::Produce(ClassID::Mesh));
    const Vector3f corners[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const Vector2f uvs[3] = {{0, 0}, {1, 0}, {0, 1}};
    const uint32_t triangle[3] = {0, 1, 2};
    mesh->SetVertices(corners, 3);
    mesh->SetUV(0, uvs, 3);
    mesh->SetTriangles(triangle, 3, 0);
    GameObject& prototype = Make("Fern", Vector3f(), "MeshFilter", "MeshRenderer");
    prototype.QueryComponent<MeshFilter>()->SetSharedMesh(PPtr<Mesh>(mesh));
    MeshRenderer& renderer = *prototype.QueryComponent<MeshRenderer>();
    renderer.SetMaterialCount(1);
    renderer.SetMaterialInstanceID(material->GetInstanceID(), 0);

    TerrainData& data = Grass(1, 1);
    DetailDatabase& details = data.m_DetailDatabase;
    // This reference points into the prototype vector, so the vector must not be resized while the
    // reference is in use.
    DetailPrototype& layer = details.m_DetailPrototypes[0];
    layer.usePrototypeMesh = 1;
    layer.prototype = &prototype;
    // The order matters: the mesh gets normals in the first pass and is rebuilt without them at
    // the end of it, ready for the second.
    for (bool withNormals : {true, false})
    {
        SCOPED_TRACE(withNormals ? "with normals" : "without normals");
        if (withNormals)
        {
            const Vector3f sideways[3] = {{1, 0, 0}, {1, 0, 0}, {1, 0, 0}};
            mesh->SetNormals(sideways, 3);
        }
        // The mesh behind the prototype has changed since the last refresh, so the database must
        // read it again before building.
        details.RefreshPrototypes();
        Mesh* patch = details.CreatePatchMesh(0, 0, 1, data.m_Heightmap.GetSize(), 1.0f);
        ASSERT_NE(nullptr, patch);
        std::vector<Vector3f> normals(patch->GetVertexCount());
        patch->GetNormals(normals.data());
        // 64 cells with one object each, times the 3 vertices of the triangle, make 192.
        ASSERT_EQ(64u * 3u, normals.size());
        std::set<float> turns;
        for (const Vector3f& n : normals)
        {
            // Instances turn about the vertical axis, so a sideways normal keeps y = 0 and an
            // upward one keeps y = 1, both at unit length.
            EXPECT_NEAR(withNormals ? 0.0f : 1.0f, n.y, 1e-5f);
            EXPECT_NEAR(1.0f, Magnitude(n), 1e-5f);
            // Angles are grouped into steps of 0.01 radian, so rounding noise does not count as a
            // separate turn.
            turns.insert(std::round(std::atan2(n.z, n.x) * 100.0f));
        }
        // Upward normals look the same after any turn, so that pass only asks for a non-empty set.
        EXPECT_GT(turns.size(), withNormals ? 10u : 0u) << "each instance turns its normals";
        DestroyObjectWithChecks(patch, true);
        if (withNormals)
        {
            // The same mesh without its normals.
            mesh->Clear(false);
            mesh->SetVertices(corners, 3);
            mesh->SetUV(0, uvs, 3);
            mesh->SetTriangles(triangle, 3, 0);
        }
    }
    DestroyObjectWithChecks(mesh, true);
    DestroyObjectWithChecks(material, true);
    DestroyObjectWithChecks(shader, true);
}

// The atlas's largest edge is the device's largest texture when that is
// smaller than 2048.
TEST_F(DetailTest, TheAtlasFitsTheDevicesLargestTexture)
{
    const int32_t had = gGraphicsCaps.maxTextureSize;
    // Set before Grass(), which already refreshes the prototypes once.
    gGraphicsCaps.maxTextureSize = 64;
    TerrainData& data = Grass(1, 0);
    DetailDatabase& details = data.m_DetailDatabase;
    for (int i = 0; i < 2; ++i)
    {
        Texture2D* large = static_cast<Texture2D*>(Object::Produce(ClassID::Texture2D));
        large->CreateStorage(64, 64, kTexFormatRGBA32, 0, 1);
        textures.push_back(large);
        // Copying the first layer keeps its render mode; only the texture is then replaced.
        details.m_DetailPrototypes.emplace_back(details.m_DetailPrototypes[0]);
        details.m_DetailPrototypes.back().prototypeTexture = large;
    }
    details.RefreshPrototypes();
    // Restored before the first ASSERT, since a failing ASSERT leaves the test at once and would
    // pass the small limit on to later tests.
    gGraphicsCaps.maxTextureSize = had;
    ASSERT_NE(nullptr, details.GetAtlas());
    // The textures hold 64 + 2 * 4096 = 8256 texels, more than the 4096 of a 64 x 64 atlas, so
    // they can fit only when scaled down.
    EXPECT_LE(details.GetAtlas()->GetDataWidth(), 64);
    EXPECT_LE(details.GetAtlas()->GetDataHeight(), 64);
    EXPECT_GT(details.m_DetailPrototypes[2].uvs[2].x, details.m_DetailPrototypes[2].uvs[0].x);
}
} // namespace DetailTestsFile
