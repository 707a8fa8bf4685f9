/*
 * Checks light baking at three levels: the cells cut between light probes, the ray queries, and
 * the bake of a small scene. The probe tests build a grid, have TetrahedralizeProbes cut it into
 * cells and look points up with FindCell. The ray test compares the hierarchy with a plain search
 * over all triangles. The scene tests fill a map of objects by hand, pass it to BakeSceneLighting
 * and read the results back from the same probe, texture and settings objects. Both fixtures
 * destroy in TearDown what their helpers produced.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Runtime/Rendering/Lightmaps/LightmapSettings.h"
#include "Runtime/Rendering/Renderers/MeshRenderer.h"
#include "Core/Containers/dynamic_array.h"
#include "Runtime/Objects/Images/ImagePixels.h"
#include "Runtime/Device/Lighting/Light.h"
#include "Runtime/Device/Lighting/LightProbes.h"
#include "Runtime/Device/Meshes/Mesh.h"
#include "Runtime/Device/Meshes/MeshFilter.h"
#include "Runtime/Device/Textures/Texture2D.h"
#include "tools/content/ContentLightBaking.h"
#include "tools/content/ContentMeshes.h"

namespace ContentLightBakingTestsFile
{
// Owns the probes that MakeGrid produces. One call per test is expected, as m_Probes holds a
// single object and TearDown destroys just that one.
class ProbeCellsTest : public testing::Test
{
protected:
    void TearDown() override
    {
        if (m_Probes != nullptr)
            DestroyObjectWithChecks(m_Probes, true);
    }

    // Probes on the corners of a 2 x 2 x 2 grid of unit cubes (27, four or
    // more on every sphere and plane of the grid), cut into cells.
    LightProbes& MakeGrid()
    {
        m_Probes = static_cast<LightProbes*>(Object::Produce(ClassID::LightProbes));
        Object::AllocateInstanceID(m_Probes);
        // z runs fastest, so probe (x, y, z) has index 9x + 3y + z; the centre (1, 1, 1) is number
        // 13.
        for (int x = 0; x < 3; ++x)
            for (int y = 0; y < 3; ++y)
                for (int z = 0; z < 3; ++z)
                    m_Probes->m_Data.m_Positions.push_back(Vector3f(float(x), float(y), float(z)));
        std::string error;
        EXPECT_TRUE(TetrahedralizeProbes(m_Probes->m_Data.m_Positions, m_Probes->m_Data.m_Tetrahedralization, error)) << error;
        // An empty string means that the data has no fault.
        EXPECT_EQ("", m_Probes->ValidateData());
        return *m_Probes;
    }

    LightProbes* m_Probes = nullptr;
};

// Rebuilds each point as the weighted sum of its cell's four probes. That fails if FindCell picks
// the wrong cell or returns the weights in another order than the cell's indices.
TEST_F(ProbeCellsTest, PointsInsideTheHullGetTheirOwnPositionBackFromTheirCellsWeights)
{
    LightProbes& probes = MakeGrid();
    const Vector3f points[] = {Vector3f(0.1f, 0.2f, 0.3f),   Vector3f(1, 1, 1),          Vector3f(1.9f, 0.5f, 1.2f),
                               Vector3f(0.5f, 1.99f, 0.01f), Vector3f(1.5f, 1.5f, 1.5f), Vector3f(0.001f, 0.001f, 0.001f)};
    // Goes in as a starting cell and comes back as the cell found. Here it is carried from point
    // to point, beginning at -1 for no cell yet.
    int hint = -1;
    for (const Vector3f& p : points)
    {
        float weights[4];
        float extra = 0;
        int steps = 0;
        probes.FindCell(p, hint, weights, extra, steps);
        ASSERT_GE(hint, 0);
        const Tetrahedron& cell = probes.m_Data.m_Tetrahedralization.m_Tetrahedra[size_t(hint)];
        // A negative fourth index marks an outer cell, which has three probes; using it as an
        // index below would read outside the positions.
        ASSERT_GE(cell.indices[3], 0) << "inside the hull: an inner cell";
        Vector3f back = Vector3f::zero;
        float sum = 0;
        for (int k = 0; k < 4; ++k)
        {
            // A point on a face, edge or probe, such as (1, 1, 1), has weights of zero that
            // rounding may push slightly below it.
            EXPECT_GE(weights[k], -1e-3f);
            sum += weights[k];
            back = back + probes.m_Data.m_Positions[size_t(cell.indices[k])] * weights[k];
        }
        EXPECT_NEAR(1.0f, sum, 1e-4f);
        EXPECT_NEAR(p.x, back.x, 1e-3f);
        EXPECT_NEAR(p.y, back.y, 1e-3f);
        EXPECT_NEAR(p.z, back.z, 1e-3f);
    }
}

TEST_F(ProbeCellsTest, PointsOutsideTheHullFallIntoOuterCellsOutAlongTheRays)
{
    LightProbes& probes = MakeGrid();
    // Beyond faces, edges and corners of the grid.
    const Vector3f points[] = {Vector3f(3.5f, 1.2f, 0.7f), Vector3f(-4, 1, 1),   Vector3f(1, 9, 1.5f),    Vector3f(0.5f, 0.5f, -2),
                               Vector3f(3, 3, 1),          Vector3f(-2, -2, -2), Vector3f(2.5f, -1, 2.5f)};
    for (const Vector3f& p : points)
    {
        // Set back to cell 0 for each point, so every search here starts from the same cell.
        int hint = 0;
        float weights[4];
        float extra = 0;
        int steps = 0;
        probes.FindCell(p, hint, weights, extra, steps);
        ASSERT_GE(hint, 0);
        const Tetrahedron& cell = probes.m_Data.m_Tetrahedralization.m_Tetrahedra[size_t(hint)];
        EXPECT_LT(cell.indices[3], 0) << p.x << " " << p.y << " " << p.z;
        EXPECT_GT(extra, 0.0f) << "t along the rays";
        // An outer cell has three probes, so the fourth weight has nothing to apply to; the other
        // three must add up to 1 alone.
        EXPECT_EQ(0.0f, weights[3]);
        float sum = 0;
        for (int k = 0; k < 3; ++k)
        {
            EXPECT_GE(weights[k], -1e-3f);
            sum += weights[k];
        }
        EXPECT_NEAR(1.0f, sum, 1e-4f);
    }
}

// A search that steps from cell to cell relies on these links, so each must lead to a cell that
// links back.
TEST_F(ProbeCellsTest, EveryCellsNeighboursPointBackAcrossTheSharedFace)
{
    LightProbes& probes = MakeGrid();
    const dynamic_array<Tetrahedron>& cells = probes.m_Data.m_Tetrahedralization.m_Tetrahedra;
    size_t outer = 0;
    for (size_t c = 0; c < cells.size(); ++c)
    {
        outer += cells[c].indices[3] < 0 ? 1 : 0;
        for (int k = 0; k < 4; ++k)
        {
            const int n = cells[c].neighbors[k];
            // Asserted because n is used as an index next. Even outer cells have four neighbours,
            // so no link is left at -1.
            ASSERT_GE(n, 0) << "the outer cells close the hull";
            const Tetrahedron& other = cells[size_t(n)];
            EXPECT_TRUE(other.neighbors[0] == int(c) || other.neighbors[1] == int(c) || other.neighbors[2] == int(c) ||
                        other.neighbors[3] == int(c));
        }
    }
    // The grid's hull: 6 faces of 4 squares, 2 triangles each.
    EXPECT_EQ(48u, outer);
}

TEST(ProbeCellsRefusal, TooFewOrFlatProbesAreRefusedWithTheReason)
{
    ProbeSetTetrahedralization cells;
    std::string error;
    dynamic_array<Vector3f> three;
    three = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0)};
    EXPECT_FALSE(TetrahedralizeProbes(three, cells, error));
    EXPECT_EQ("a probe set needs at least 4 probes, it has 3", error);
    dynamic_array<Vector3f> flat;
    // Nine probes in a 3 x 3 square at height 0.5; i = 5 gives (2, 0.5, 1). There are enough of
    // them, so the refusal is about their shape and not their number.
    for (int i = 0; i < 9; ++i)
        flat.push_back(Vector3f(float(i % 3), 0.5f, float(i / 3)));
    EXPECT_FALSE(TetrahedralizeProbes(flat, cells, error));
    EXPECT_EQ("the probes span no volume (they lie in one plane or on one line)", error);
    // A refused set leaves no half-built cells behind.
    EXPECT_TRUE(cells.m_Tetrahedra.empty());
}

TEST(BakeRays, TheHierarchyFindsTheSameNearestHitsAsEveryTriangle)
{
    BakeRayScene scene;
    uint32_t seed = 12345;
    // A small generator with a fixed seed, so a failure can be repeated. The shift leaves 24 bits,
    // which a float holds exactly, and dividing by 2^24 gives values from 0 up to but not
    // including 1.
    auto next = [&seed]()
    {
        seed = seed * 1664525u + 1013904223u;
        return float(seed >> 8) / float(1 << 24);
    };
    for (int i = 0; i < 400; ++i)
    {
        const Vector3f a(next() * 10, next() * 10, next() * 10);
        // The red channel serves as the triangle's number: triangle 100 has 0.25. Comparing it
        // below shows that both searches hit the same triangle and not just one at the same
        // distance.
        scene.AddTriangle(a, a + Vector3f(next(), next(), next()), a + Vector3f(next(), next(), next()),
                          ColorRGBAf(float(i) / 400.0f, 0, 0, 1));
    }
    // Comes after the last AddTriangle and before the first query, so the hierarchy covers all the
    // triangles.
    scene.Build();
    int hits = 0;
    for (int i = 0; i < 500; ++i)
    {
        const Vector3f origin(next() * 10, next() * 10, next() * 10);
        Vector3f direction(next() - 0.5f, next() - 0.5f, next() - 0.5f);
        // Unit length makes the distances true lengths. The limit of 100 is far above the diagonal
        // of the scene, about 19, so it cuts off no hit.
        direction = direction / std::sqrt(Dot(direction, direction));
        BakeRayScene::Hit fast, slow;
        const bool found = scene.Intersect(origin, direction, 100.0f, fast);
        ASSERT_EQ(scene.IntersectEveryTriangle(origin, direction, 100.0f, slow), found);
        EXPECT_EQ(found, scene.Occluded(origin, direction, 100.0f));
        if (!found)
            continue;
        ++hits;
        EXPECT_FLOAT_EQ(slow.distance, fast.distance);
        EXPECT_EQ(slow.albedo.r, fast.albedo.r);
    }
    // Without enough hits the comparisons above would pass while checking next to nothing.
    EXPECT_GT(hits, 50);
}

// A 10 x 10 floor lit by a baked red lamp at one end and a baked blue one at
// the other (and a realtime white one that is not baked), with probes above
// it and the floor given lightmap 0.
class SceneBakeTest : public testing::Test
{
protected:
    // The game objects go first, since their components refer to the meshes and textures in
    // m_Objects. Components appear in m_Scene but not in m_Objects, so nothing is destroyed twice.
    void TearDown() override
    {
        for (GameObject* gameObject : m_GameObjects)
            DestroyGameObjectHierarchy(*gameObject);
        for (Object* object : m_Objects)
            DestroyObjectWithChecks(object, true);
    }

    // Registers the object twice: in m_Objects for TearDown and in m_Scene for the bake. IDs count
    // up from 1 with the map's size, which stays unique because nothing is removed.
    template <class T> T& Make()
    {
        T* object = static_cast<T*>(Object::Produce(T::GetClassIDStatic()));
        Object::AllocateInstanceID(object);
        object->Reset();
        m_Objects.push_back(object);
        m_Scene[int64_t(m_Scene.size() + 1)] = object;
        return *object;
    }

    void Lamp(const Vector3f& position, const ColorRGBAf& color, int lightmapping)
    {
        GameObject* lamp = CreateGameObjectWithComponents("lamp", "Transform", "Light", nullptr);
        m_GameObjects.push_back(lamp);
        static_cast<Transform*>(lamp->GetTransform())->SetPosition(position);
        Light& light = *lamp->QueryComponent<Light>();
        light.SetType(kLightPoint);
        light.SetRange(6.0f);
        light.SetColor(color);
        light.SetIntensity(2.0f);
        light.SetLightmapping(lightmapping);
        // The bake is handed the Light itself; its game object and Transform are reached through
        // it and are not listed.
        m_Scene[int64_t(m_Scene.size() + 1)] = &light;
    }

    void Build()
    {
        // The last argument decides whether a lamp is baked: the lamps with 1 and 2 are expected
        // in the result, the one with 4 is not.
        Lamp(Vector3f(-4, 1, 0), ColorRGBAf(1, 0, 0, 1), 1);
        Lamp(Vector3f(4, 1, 0), ColorRGBAf(0, 0, 1, 1), 2);
        Lamp(Vector3f(0, 1, 0), ColorRGBAf(1, 1, 1, 1), 4);
        Mesh& plane = Make<Mesh>();
        plane.SetName("New-Plane.fbx");
        ASSERT_TRUE(BuildBuiltinMesh(plane));
        GameObject* floor = CreateGameObjectWithComponents("floor", "Transform", "MeshFilter", "MeshRenderer", nullptr);
        m_GameObjects.push_back(floor);
        floor->QueryComponent<MeshFilter>()->SetSharedMesh(PPtr<Mesh>(&plane));
        m_Floor = floor->QueryComponent<MeshRenderer>();
        // Index 0 refers to the first entry of the lightmap list set at the end of Build.
        m_Floor->SetLightmapIndex(0, 0);
        m_Scene[int64_t(m_Scene.size() + 1)] = m_Floor;
        m_Lightmap = &Make<Texture2D>();
        m_Lightmap->SetName("floor lightmap");
        m_Probes = &Make<LightProbes>();
        // Sixteen probes with z fastest, then y, then x. Probe 0 is (-5, 0.5, -2), probe 8 is (2,
        // 0.5, -2) and probe 15 is (5, 3, 2); the test below relies on this order.
        for (float x : {-5.0f, -2.0f, 2.0f, 5.0f})
            for (float y : {0.5f, 3.0f})
                for (float z : {-2.0f, 2.0f})
                    m_Probes->m_Data.m_Positions.push_back(Vector3f(x, y, z));
        m_Settings = &Make<LightmapSettings>();
        m_Settings->SetLightProbes(m_Probes);
        dynamic_array<LightmapData> lightmaps(1);
        lightmaps[0].m_Lightmap = PPtr<Texture2D>(m_Lightmap);
        m_Settings->SetLightmaps(lightmaps);
    }

    std::map<int64_t, Object*> m_Scene;
    std::vector<Object*> m_Objects;
    std::vector<GameObject*> m_GameObjects;
    MeshRenderer* m_Floor = nullptr;
    Texture2D* m_Lightmap = nullptr;
    LightProbes* m_Probes = nullptr;
    LightmapSettings* m_Settings = nullptr;
};

TEST_F(SceneBakeTest, ProbesAndTheLightmapCarryTheBakedLightsWhereTheyShine)
{
    Build();
    std::string error;
    ASSERT_TRUE(BakeSceneLighting({{"scene", m_Scene}}, error)) << error;
    ASSERT_GT(m_Probes->GetTetrahedronCount(), 0);
    ASSERT_EQ(size_t(m_Probes->GetProbeCount()), m_Probes->m_BakedCoefficients.size());
    // One baked scene gives one probe set.
    ASSERT_EQ(1u, m_Probes->m_Data.m_ProbeSets.size());
    // Probe 0 at (-5, 0.5, -2) by the red lamp, the last at (5, 3, 2) by the blue.
    const SphericalHarmonicsL2& red = m_Probes->m_BakedCoefficients[0];
    const SphericalHarmonicsL2& blue = m_Probes->m_BakedCoefficients[m_Probes->m_BakedCoefficients.size() - 1];
    // The first argument of Get is the colour channel, the second the coefficient, with 0 the
    // constant term. The blue lamp is about 9 units from probe 0 and has a range of 6, so its
    // direct light doesn't reach it.
    EXPECT_GT(red.Get(0, 0), 2.0f * red.Get(2, 0));
    EXPECT_GT(blue.Get(2, 0), 2.0f * blue.Get(0, 0));
    // The white lamp is realtime: nothing of it in the middle probes' green.
    EXPECT_LT(m_Probes->m_BakedCoefficients[8].Get(1, 0), 0.5f * m_Probes->m_BakedCoefficients[8].Get(0, 0) + 0.05f);

    // The lightmap: red under the red lamp (u = 0.1), blue under the blue one.
    ASSERT_EQ(64, m_Lightmap->GetWidth());
    std::vector<ImageColor32> pixels(64 * 64);
    ASSERT_TRUE(m_Lightmap->GetPixels32(0, pixels.data(), int(pixels.size())));
    // The plane's u runs along x, from -5 to 5.
    const ImageColor32& left = pixels[32 * 64 + 6];
    // Columns 6 and 57 have their centres at u = 0.10 and 0.90, which is x = -3.98 and 3.98, next
    // to the lamps at -4 and 4. Row 32 is the middle of the floor, where z is near 0.
    const ImageColor32& right = pixels[32 * 64 + 57];
    EXPECT_GT(left.r, left.b + 40) << int(left.r) << " " << int(left.b);
    EXPECT_GT(right.b, right.r + 40) << int(right.r) << " " << int(right.b);
    EXPECT_NE(0, m_Settings->m_LightmapTextureIDs.size());
}

TEST_F(SceneBakeTest, ALightmapNoRendererUsesIsRefusedByName)
{
    Build();
    // Takes the floor off lightmap 0 while the settings still list that lightmap, so no surface is
    // left to fill it from.
    m_Floor->SetLightmapIndex(-1, 0);
    std::string error;
    EXPECT_FALSE(BakeSceneLighting({{"scene", m_Scene}}, error));
    EXPECT_EQ("\"scene\": the lightmap \"floor lightmap\" (index 0) has no renderer to bake: none has that lightmap index", error);
}
} // namespace ContentLightBakingTestsFile
