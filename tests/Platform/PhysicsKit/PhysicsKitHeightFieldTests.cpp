/*
 * Checks a height field by comparing rays and a resting sphere with a surface computed separately
 * here. HeightAt makes the heights, Samples packs them for the field, and SurfaceAt gives the
 * expected height at a point. Rows run along x and columns along z. The fixture places the field
 * away from the world origin, so a query that leaves out the actor's pose gives wrong answers. The
 * remaining tests cover refused descriptions and a field released before its shape.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "Platform/PhysicsKit/PhysicsKit.h"

namespace PhysicsKitHeightFieldTestsFile
{
using namespace PhysicsKit;

// Nine by seven samples make 8 by 6 cells, which at these scales cover 12 units along both x and
// z.
const uint32_t kRows = 9, kColumns = 7;
const float kHeightScale = 0.01f, kRowScale = 1.5f, kColumnScale = 2.0f;

// A bumpy field whose two diagonals of a cell differ, so a wrong split shows.
int16_t HeightAt(uint32_t row, uint32_t column)
{
    // The modulo term makes neighbours jump, and the 400 taken off digs a pit at (4, 3): 100 + 148
    // + 159 + 180 - 400 = 187. The heights run from 100 to 1074, well inside int16_t.
    return int16_t(100 + 37 * row + 53 * column + ((row * 7 + column * 3) % 5) * 90 - (row == 4 && column == 3 ? 400 : 0));
}

std::vector<uint32_t> Samples()
{
    // Samples are stored row by row with the height in the low 16 bits. The cast through uint16_t
    // keeps a negative height from spreading into the upper bits, and the added constant lies
    // above the height and must not show in it.
    std::vector<uint32_t> samples(kRows * kColumns);
    for (uint32_t r = 0; r < kRows; ++r)
        for (uint32_t c = 0; c < kColumns; ++c)
            samples[r * kColumns + c] = uint32_t(uint16_t(HeightAt(r, c))) + 0x800000u;
    return samples;
}

// The surface as the terrain describes it: each cell split along its diagonal
// from (row, column) to (row + 1, column + 1).
float SurfaceAt(float x, float z)
{
    const float fx = x / kRowScale, fz = z / kColumnScale;
    // The clamp keeps the far edge in the last cell: x = 12 gives fx = 8, so ix = 7 and dx = 1.
    // Points must lie on the field, since nothing here guards against negative ones.
    const int ix = std::min(int(fx), int(kRows) - 2), iz = std::min(int(fz), int(kColumns) - 2);
    const float dx = fx - float(ix), dz = fz - float(iz);
    const float h00 = HeightAt(ix, iz), h10 = HeightAt(ix + 1, iz), h01 = HeightAt(ix, iz + 1), h11 = HeightAt(ix + 1, iz + 1);
    // The larger fraction picks the triangle; on the diagonal both formulas agree. In cell (0, 0)
    // the corners h00, h10, h01 and h11 are 100, 317, 423 and 190, so dx 0.5 and dz 0.25 give 100
    // + 108.5 - 31.75 = 176.75, or 1.7675 scaled. Split the other way, the same point would be at
    // 2.8925.
    const float h = dx > dz ? h00 + dx * (h10 - h00) + dz * (h11 - h10) : h00 + dz * (h01 - h00) + dx * (h11 - h01);
    return h * kHeightScale;
}

struct KitHeightField : testing::Test
{
    Scene scene{SceneDesc()};
    Material material;
    std::unique_ptr<HeightField> field;
    Pose origin;

    void SetUp() override
    {
        // This vector is gone when SetUp returns, so every test that uses the fixture relies on
        // the field having copied it.
        std::vector<uint32_t> samples = Samples();
        HeightFieldDesc desc;
        desc.rows = kRows;
        desc.columns = kColumns;
        desc.samples = samples.data();
        field = HeightField::Create(desc);
        ASSERT_NE(nullptr, field);
        origin.p = Vector3f(-4.0f, 3.0f, 10.0f);
        RigidActor* actor = scene.CreateStaticActor(origin);
        actor->CreateShape(Geometry::HeightFieldOf(field.get(), kHeightScale, kRowScale, kColumnScale), &material);
    }
};

TEST_F(KitHeightField, KeepsItsOwnCopyOfTheHeightsAndClampsLookups)
{
    EXPECT_EQ(kRows, field->GetRows());
    EXPECT_EQ(kColumns, field->GetColumns());
    EXPECT_EQ(HeightAt(2, 5), field->GetHeight(2, 5));
    // Row -3 is held to 0 and column 100 to 6.
    EXPECT_EQ(HeightAt(0, kColumns - 1), field->GetHeight(-3, 100));
    EXPECT_EQ(-1.0f, field->GetThickness());
}

// Rays straight down on a grid of points, cell corners, edges and insides
// included, meet the surface where the terrain's own split puts it.
TEST_F(KitHeightField, RaysMeetTheSurfaceWhereItsHeightQuerySays)
{
    QueryFilter filter;
    int checked = 0;
    for (float x = 0.0f; x <= kRowScale * (kRows - 1); x += 0.37f)
        for (float z = 0.0f; z <= kColumnScale * (kColumns - 1); z += 0.41f)
        {
            QueryHit hit;
            const Vector3f from(origin.p.x + x, 50.0f, origin.p.z + z);
            ASSERT_TRUE(scene.Raycast(from, Vector3f(0, -1, 0), 100.0f, filter, hit)) << x << ", " << z;
            EXPECT_NEAR(origin.p.y + SurfaceAt(x, z), hit.position.y, 1e-3f) << x << ", " << z;
            EXPECT_GT(hit.normal.y, 0.0f);
            ++checked;
        }
    // The grid gives 33 by 30 points, so this only guards against loops that barely ran.
    EXPECT_GT(checked, 300);
    // Beside the field there is nothing.
    QueryHit miss;
    EXPECT_FALSE(scene.Raycast(Vector3f(origin.p.x - 0.5f, 50.0f, origin.p.z + 1.0f), Vector3f(0, -1, 0), 100.0f, filter, miss));
}

// Slanting rays, from above and from below, meet the surface at its first
// crossing along the ray, with a normal that faces the ray.
TEST_F(KitHeightField, SlantingRaysMeetTheFirstCrossingOfTheSurface)
{
    QueryFilter filter;
    const float width = kRowScale * (kRows - 1), depth = kColumnScale * (kColumns - 1);
    // Signed height over the surface; meaningful only within the field's footprint, which is why
    // the march below skips points outside it.
    auto above = [&](const Vector3f& p) { return p.y - origin.p.y - SurfaceAt(p.x - origin.p.x, p.z - origin.p.z); };
    int hits = 0;
    for (int i = 0; i < 200; ++i)
    {
        const float a = float(i) * 0.7f, b = float(i) * 1.3f;
        // Every fifth ray starts 2 below the field's origin and points upwards; the others start 9
        // above it and point downwards.
        const bool up = i % 5 == 4;
        const Vector3f from(origin.p.x + std::fmod(a * 3.1f, width), origin.p.y + (up ? -2.0f : 9.0f), origin.p.z + std::fmod(b * 2.3f, depth));
        Vector3f dir(std::sin(a), up ? 0.6f : -0.35f - 0.5f * std::fabs(std::cos(b)), std::cos(a * 1.7f));
        // With unit length, the march's t is a distance and can be compared with the hit's.
        dir = dir / std::sqrt(dir.x * dir.x + dir.y * dir.y + dir.z * dir.z);
        // The first crossing inside the field by a fine march.
        float crossing = -1.0f;
        // The side is measured and not taken from the ray's direction, because the highest sample
        // reaches 10.74 and a start at 9 can lie under the surface.
        const float sign = above(from) > 0.0f ? 1.0f : -1.0f;
        for (float t = 0.0f; t < 40.0f; t += 0.002f)
        {
            const Vector3f p = from + dir * t;
            if (p.x < origin.p.x || p.x > origin.p.x + width || p.z < origin.p.z || p.z > origin.p.z + depth)
                continue;
            if (above(p) * sign <= 0.0f)
            {
                crossing = t;
                break;
            }
        }
        QueryHit hit;
        const bool met = scene.Raycast(from, dir, 40.0f, filter, hit);
        // No crossing in the march means the ray has to miss as well.
        if (crossing < 0.0f)
        {
            EXPECT_FALSE(met) << i;
            continue;
        }
        ASSERT_TRUE(met) << i;
        // The march finds a crossing up to one step of 0.002 late, which the tolerance covers.
        EXPECT_NEAR(crossing, hit.distance, 0.01f) << i;
        EXPECT_NEAR(0.0f, above(hit.position), 2e-3f) << i;
        EXPECT_LT(hit.normal.x * dir.x + hit.normal.y * dir.y + hit.normal.z * dir.z, 0.0f) << i;
        ++hits;
    }
    EXPECT_GT(hits, 100);
}

// On a tilted plane the sphere, held from sliding, settles with its centre
// one radius from the plane: r * sqrt(1 + slope^2) above the point under it.
TEST(KitHeightFieldSphere, AFallingSphereComesToRestOnTheSurface)
{
    Scene scene{SceneDesc()};
    Material material;
    std::vector<uint32_t> samples(kRows * kColumns);
    // Heights linear in row and column put both triangles of every cell in one plane, so the split
    // has no effect here.
    for (uint32_t r = 0; r < kRows; ++r)
        for (uint32_t c = 0; c < kColumns; ++c)
            samples[r * kColumns + c] = 1000 + 30 * r + 45 * c;
    HeightFieldDesc desc;
    desc.rows = kRows;
    desc.columns = kColumns;
    desc.samples = samples.data();
    std::unique_ptr<HeightField> field = HeightField::Create(desc);
    ASSERT_NE(nullptr, field);
    scene.CreateStaticActor(Pose())->CreateShape(Geometry::HeightFieldOf(field.get(), kHeightScale, kRowScale, kColumnScale), &material);
    const float x = 5.3f, z = 6.1f, radius = 0.5f;
    Pose start;
    start.p = Vector3f(x, 30.0f, z);
    RigidActor* ball = scene.CreateDynamicActor(start);
    ball->CreateShape(Geometry::Sphere(radius), &material);
    // Without the locks the ball would roll downhill and no longer rest above the point the
    // expected height is computed for.
    ball->SetLockFlags(kLockLinearX | kLockLinearZ);
    for (int i = 0; i < 300; ++i)
    {
        scene.Simulate(1.0f / 60.0f);
        scene.FetchResults();
    }
    // The slopes are 0.2 and 0.225 and the surface under the ball is at 12.4325, so the centre
    // should rest near 12.4325 + 0.5 * 1.0443 = 12.955.
    const float gx = 30.0f * kHeightScale / kRowScale, gz = 45.0f * kHeightScale / kColumnScale;
    const float surface = (1000.0f + 30.0f * x / kRowScale + 45.0f * z / kColumnScale) * kHeightScale;
    EXPECT_NEAR(surface + radius * std::sqrt(1.0f + gx * gx + gz * gz), ball->GetGlobalPose().p.y, 0.03f);
}

TEST(KitHeightFieldCreate, RefusesDescriptionsItCannotUse)
{
    uint32_t samples[4] = {};
    struct Case
    {
        uint32_t rows, columns;
        const uint32_t* samples;
        // One row or one column makes no cell. The last case must be refused before any sample is
        // read, as the array holds only four; its count, 4.9 billion, would wrap to 605032704 in
        // 32 bits.
        uint32_t format;
    } cases[] = {
        {1, 4, samples, 1},
        {4, 1, samples, 1},
        {2, 2, nullptr, 1},
        {2, 2, samples, 2},
        {70000, 70000, samples, 1},
    };
    for (const Case& c : cases)
    {
        HeightFieldDesc desc;
        desc.rows = c.rows;
        desc.columns = c.columns;
        desc.samples = c.samples;
        desc.format = HeightFieldFormat(c.format);
        EXPECT_EQ(nullptr, HeightField::Create(desc)) << c.rows << "x" << c.columns;
    }
}

// The shape holds the heights it reads: releasing the field first is safe.
TEST(KitHeightFieldLifetime, AShapeOutlivesItsField)
{
    Scene scene{SceneDesc()};
    Material material;
    uint32_t samples[4] = {0, 0, 0, 0};
    HeightFieldDesc desc;
    desc.rows = 2;
    desc.columns = 2;
    desc.samples = samples;
    std::unique_ptr<HeightField> field = HeightField::Create(desc);
    ASSERT_NE(nullptr, field);
    RigidActor* actor = scene.CreateStaticActor(Pose());
    actor->CreateShape(Geometry::HeightFieldOf(field.get(), 1.0f, 1.0f, 1.0f), &material);
    field.reset();
    QueryHit hit;
    // The ray lands on the diagonal shared by both triangles; the field is flat, so either one
    // gives y 0.
    EXPECT_TRUE(scene.Raycast(Vector3f(0.5f, 5.0f, 0.5f), Vector3f(0, -1, 0), 10.0f, QueryFilter(), hit));
    EXPECT_NEAR(0.0f, hit.position.y, 1e-4f);
}
} // namespace PhysicsKitHeightFieldTestsFile
