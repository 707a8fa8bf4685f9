#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Lighting/LightProbes.h"
#include "tools/content/ContentLightBaking.h"

namespace ContentLightBakingTestsFile
{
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
        for (int x = 0; x < 3; ++x)
            for (int y = 0; y < 3; ++y)
                for (int z = 0; z < 3; ++z)
                    m_Probes->m_Data.m_Positions.push_back(Vector3f(float(x), float(y), float(z)));
        std::string error;
        EXPECT_TRUE(TetrahedralizeProbes(m_Probes->m_Data.m_Positions, m_Probes->m_Data.m_Tetrahedralization, error)) << error;
        EXPECT_EQ("", m_Probes->ValidateData());
        return *m_Probes;
    }

    LightProbes* m_Probes = nullptr;
};

TEST_F(ProbeCellsTest, PointsInsideTheHullGetTheirOwnPositionBackFromTheirCellsWeights)
{
    LightProbes& probes = MakeGrid();
    const Vector3f points[] = {Vector3f(0.1f, 0.2f, 0.3f), Vector3f(1, 1, 1), Vector3f(1.9f, 0.5f, 1.2f), Vector3f(0.5f, 1.99f, 0.01f),
                               Vector3f(1.5f, 1.5f, 1.5f), Vector3f(0.001f, 0.001f, 0.001f)};
    int hint = -1;
    for (const Vector3f& p : points)
    {
        float weights[4];
        float extra = 0;
        int steps = 0;
        probes.FindCell(p, hint, weights, extra, steps);
        ASSERT_GE(hint, 0);
        const Tetrahedron& cell = probes.m_Data.m_Tetrahedralization.m_Tetrahedra[size_t(hint)];
        ASSERT_GE(cell.indices[3], 0) << "inside the hull: an inner cell";
        Vector3f back = Vector3f::zero;
        float sum = 0;
        for (int k = 0; k < 4; ++k)
        {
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
    const Vector3f points[] = {Vector3f(3.5f, 1.2f, 0.7f), Vector3f(-4, 1, 1), Vector3f(1, 9, 1.5f), Vector3f(0.5f, 0.5f, -2),
                               Vector3f(3, 3, 1), Vector3f(-2, -2, -2), Vector3f(2.5f, -1, 2.5f)};
    for (const Vector3f& p : points)
    {
        int hint = 0;
        float weights[4];
        float extra = 0;
        int steps = 0;
        probes.FindCell(p, hint, weights, extra, steps);
        ASSERT_GE(hint, 0);
        const Tetrahedron& cell = probes.m_Data.m_Tetrahedralization.m_Tetrahedra[size_t(hint)];
        EXPECT_LT(cell.indices[3], 0) << p.x << " " << p.y << " " << p.z;
        EXPECT_GT(extra, 0.0f) << "t along the rays";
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
    for (int i = 0; i < 9; ++i)
        flat.push_back(Vector3f(float(i % 3), 0.5f, float(i / 3)));
    EXPECT_FALSE(TetrahedralizeProbes(flat, cells, error));
    EXPECT_EQ("the probes span no volume (they lie in one plane or on one line)", error);
    EXPECT_TRUE(cells.m_Tetrahedra.empty());
}

TEST(BakeRays, TheHierarchyFindsTheSameNearestHitsAsEveryTriangle)
{
    BakeRayScene scene;
    uint32_t seed = 12345;
    auto next = [&seed]()
    {
        seed = seed * 1664525u + 1013904223u;
        return float(seed >> 8) / float(1 << 24);
    };
    for (int i = 0; i < 400; ++i)
    {
        const Vector3f a(next() * 10, next() * 10, next() * 10);
        scene.AddTriangle(a, a + Vector3f(next(), next(), next()), a + Vector3f(next(), next(), next()),
                          ColorRGBAf(float(i) / 400.0f, 0, 0, 1));
    }
    scene.Build();
    int hits = 0;
    for (int i = 0; i < 500; ++i)
    {
        const Vector3f origin(next() * 10, next() * 10, next() * 10);
        Vector3f direction(next() - 0.5f, next() - 0.5f, next() - 0.5f);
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
    EXPECT_GT(hits, 50);
}
} // namespace ContentLightBakingTestsFile
