#include <gtest/gtest.h>

#include <cmath>

#include "Platform/PhysicsKit/PhysicsKitCloth.h"
#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Rendering/SkinnedMesh/SkinnedMeshRenderer.h"
#include "Runtime/Device/Meshes/Mesh.h"
#include "Runtime/Simulation/Physics/Cloth.h"
#include "tests/Runtime/Simulation/Physics/PhysicsTestSupport.h"
#include "tests/Support/FakeTimeManager.h"

namespace ClothTestsFile
{
class ClothTest : public PhysicsWorldTest
{
protected:
    void TearDown() override
    {
        PhysicsWorldTest::TearDown();
        for (Mesh* mesh : m_Meshes)
            DestroyObjectWithChecks(mesh, true);
        // The scene goes with its last cloth.
        StepClothScene(0.02f);
    }

    // A square of side 2 in the xz plane, n by n cells, its vertices split
    // along the middle column as a seam (the two sides share positions).
    Mesh& Grid(int n)
    {
        Mesh* mesh = static_cast<Mesh*>(Object::Produce(ClassID::Mesh));
        m_Meshes.push_back(mesh);
        std::vector<Vector3f> positions, normals;
        std::vector<uint32_t> triangles;
        auto vertex = [&](int x, int z)
        {
            positions.emplace_back(-1.0f + 2.0f * float(x) / float(n), 0.0f, -1.0f + 2.0f * float(z) / float(n));
            normals.emplace_back(0.0f, 1.0f, 0.0f);
            return uint32_t(positions.size() - 1);
        };
        for (int half = 0; half < 2; ++half)
        {
            int from = half == 0 ? 0 : n / 2, to = half == 0 ? n / 2 : n;
            uint32_t first = uint32_t(positions.size());
            int columns = to - from + 1;
            for (int z = 0; z <= n; ++z)
                for (int x = from; x <= to; ++x)
                    vertex(x, z);
            for (int z = 0; z < n; ++z)
                for (int x = 0; x < columns - 1; ++x)
                {
                    uint32_t a = first + uint32_t(z * columns + x), b = a + 1, c = a + uint32_t(columns), d = c + 1;
                    triangles.insert(triangles.end(), {a, c, b, b, c, d});
                }
        }
        mesh->SetVertices(positions.data(), uint32_t(positions.size()));
        mesh->SetNormals(normals.data(), uint32_t(normals.size()));
        mesh->SetTriangles(triangles.data(), uint32_t(triangles.size()), 0);
        return *mesh;
    }

    Velko::Cloth& MakeCloth(Mesh& mesh, const Vector3f& at)
    {
        GameObject& object = Make("cloth", at, "SkinnedMeshRenderer");
        object.QueryComponent<SkinnedMeshRenderer>()->SetMesh(&mesh);
        AddComponentsByName(object, "Cloth", nullptr);
        return *static_cast<Velko::Cloth*>(object.QueryComponentExact(ClassID::Cloth));
    }

    // One frame of the player: the clock, the cloth's late update, the
    // cloth step.
    void Frame(Velko::Cloth& cloth, float dt = 0.02f)
    {
        m_Time.Advance(dt);
        cloth.LateUpdate();
        StepClothScene(dt);
    }

    std::vector<Mesh*> m_Meshes;
    ScopedFakeTimeManager m_Time;
};

// A frame without time, or one outside play, does not step the cloth: it
// keeps to its skinned place frame after frame and still hands its particles
// back; the next simulated frame lets it fall.
TEST_F(ClothTest, AFrameThatDoesNotSimulateHoldsTheClothStill)
{
    Velko::Cloth& cloth = MakeCloth(Grid(4), Vector3f(0, 1, 0));
    cloth.CreateCloth();
    ASSERT_NE(cloth.GetKitCloth(), nullptr);
    Frame(cloth, 0.0f);
    const std::vector<Vector3f> start = cloth.GetParticlePositions();
    ASSERT_FALSE(start.empty());
    auto largestMove = [&] {
        float moved = 0.0f;
        const std::vector<Vector3f>& now = cloth.GetParticlePositions();
        for (size_t i = 0; i < now.size(); ++i)
            moved = std::max(moved, Magnitude(now[i] - start[i]));
        return moved;
    };
    Frame(cloth, 0.0f);
    EXPECT_EQ(largestMove(), 0.0f);
    m_Time.Advance(0.02f);
    cloth.LateUpdate();
    StepClothScene(0.02f, false);
    EXPECT_EQ(largestMove(), 0.0f);
    Frame(cloth);
    EXPECT_GT(largestMove(), 0.0f);
}

// A cloth of 2 by 2 dropped from 1 above a sphere of radius 0.5 comes to
// rest draped over it: its middle on the sphere's top, its corners hanging
// below it, no particle inside, and what the renderer draws is the cloth.
TEST_F(ClothTest, ClothSettlesOverASphere)
{
    GameObject& ball = Make("ball", Vector3f(), "SphereCollider");
    SphereCollider& sphere = *ball.QueryComponent<SphereCollider>();
    Mesh& grid = Grid(12);
    Velko::Cloth& cloth = MakeCloth(grid, Vector3f(0, 1, 0));
    cloth.m_SphereColliders.emplace_back(&sphere, PPtr<SphereCollider>());
    cloth.m_Friction = 0.5f;
    cloth.m_Damping = 0.1f;
    cloth.m_BendingStiffness = 0.2f;
    cloth.CreateCloth();
    PhysicsKit::Cloth* kit = cloth.GetKitCloth();
    ASSERT_NE(kit, nullptr);
    // The seam's doubled vertices are one particle each.
    EXPECT_EQ(kit->GetNbParticles(), 13u * 13u);
    EXPECT_EQ(grid.GetVertexCount(), 13u * 14u);
    EXPECT_EQ(kit->GetNbCollisionSpheres(), 1u);

    std::vector<Vector3f> before;
    for (int frame = 0; frame < 200; ++frame)
    {
        if (frame == 199)
            before = cloth.GetParticlePositions();
        Frame(cloth);
    }
    const std::vector<Vector3f>& positions = cloth.GetParticlePositions();
    ASSERT_EQ(positions.size(), 169u);
    float lowest = 10.0f, highest = -10.0f, moved = 0.0f, nearest = 10.0f;
    for (size_t i = 0; i < positions.size(); ++i)
    {
        Vector3f world = positions[i] + Vector3f(0, 1, 0);
        lowest = std::min(lowest, world.y);
        highest = std::max(highest, world.y);
        nearest = std::min(nearest, Magnitude(world));
        moved = std::max(moved, Magnitude(positions[i] - before[i]));
    }
    EXPECT_GT(nearest, 0.47f);             // nothing inside the ball
    EXPECT_NEAR(highest, 0.5f, 0.06f);     // the middle rests on its top
    EXPECT_LT(lowest, 0.0f);               // the sides hang down around it
    EXPECT_LT(moved, 0.01f);               // and it has come to rest

    // The renderer's vertices are the cloth's: both sides of the seam alike;
    // its bounds are the draped cloth's, below the flat mesh's.
    SkinnedMeshRenderer& renderer = *cloth.GetGameObject().QueryComponent<SkinnedMeshRenderer>();
    EXPECT_EQ(renderer.GetCloth(), &cloth);
    Vector3f centre, extent;
    cloth.GetBounds(centre, extent);
    const AABB& drawn = renderer.GetTransformInfo().worldAABB;
    EXPECT_NEAR(Magnitude(drawn.m_Center - centre), 0.0f, 1e-4f);
    EXPECT_NEAR(Magnitude(drawn.m_Extent - extent), 0.0f, 1e-4f);
    EXPECT_NEAR(drawn.m_Center.y + drawn.m_Extent.y, highest, 1e-3f);
    const std::vector<uint16_t>& map = cloth.GetVertexToParticle();
    const std::vector<uint8_t>& skinned = renderer.GetCPUSkinBuffer();
    ASSERT_FALSE(skinned.empty());
    const size_t stride = skinned.size() / grid.GetVertexCount();
    for (size_t i = 0; i < map.size(); ++i)
    {
        Vector3f drawn;
        std::memcpy(&drawn, skinned.data() + i * stride, sizeof(Vector3f));
        Vector3f expected = cloth.GetBlendWeight() == 1.0f ? positions[map[i]] : drawn;
        EXPECT_NEAR(Magnitude(drawn - expected), 0.0f, 1e-5f);
    }
}

TEST_F(ClothTest, SettingsAreCheckedAndReachTheKit)
{
    PhysicsReportCapture capture;
    Velko::Cloth& cloth = MakeCloth(Grid(2), Vector3f());
    cloth.SetDamping(1.5f);
    EXPECT_EQ(cloth.m_Damping, 1.0f);
    EXPECT_EQ(cloth.GetKitCloth()->GetDampingCoefficient().y, 1.0f);
    cloth.SetSolverFrequency(0);
    EXPECT_EQ(cloth.m_SolverFrequency, 1u);
    cloth.SetFriction(-1.0f);
    EXPECT_EQ(cloth.m_Friction, 0.0f);
    EXPECT_EQ(PhysicsReportCapture::Count("value must be smaller than or equal to 1"), 1);
    EXPECT_EQ(PhysicsReportCapture::Count("value must be greater than or equal to 1"), 1);
    EXPECT_EQ(PhysicsReportCapture::Count("value must be greater than or equal to 0"), 1);
    cloth.SetBendingStiffness(0.25f);
    EXPECT_EQ(cloth.GetKitCloth()->GetStretchConfig(PhysicsKit::ClothPhaseType::Bending).stiffness, 0.25f);
    cloth.SetUseVirtualParticles(true);
    EXPECT_EQ(cloth.GetKitCloth()->GetNbVirtualParticles(), 8u); // one per triangle
    cloth.SetUseVirtualParticles(false);
    EXPECT_EQ(cloth.GetKitCloth()->GetNbVirtualParticles(), 0u);

    // Reset gives the defaults back and keeps the coefficients.
    size_t coefficients = cloth.m_Coefficients.size();
    cloth.Reset();
    EXPECT_EQ(cloth.m_Damping, 0.0f);
    EXPECT_EQ(cloth.m_SolverFrequency, 120u);
    EXPECT_EQ(cloth.m_Coefficients.size(), coefficients);

    // Disabled, the cloth sleeps and its renderer draws on its own. (The
    // clock's first frames are its start-up ones.)
    Frame(cloth, 0.05f);
    Frame(cloth, 0.05f);
    cloth.SetEnabled(false);
    EXPECT_TRUE(cloth.GetKitCloth()->IsSleeping());
    EXPECT_EQ(cloth.GetGameObject().QueryComponent<SkinnedMeshRenderer>()->GetCloth(), nullptr);
    cloth.SetEnabled(true);
    EXPECT_FALSE(cloth.GetKitCloth()->IsSleeping());
    // Enabled again, the simulation blends in over 0.1 s of frames.
    EXPECT_EQ(cloth.GetBlendWeight(), 0.0f);
    Frame(cloth, 0.05f);
    EXPECT_NEAR(cloth.GetBlendWeight(), 0.5f, 1e-6f);
    Frame(cloth, 0.05f);
    EXPECT_EQ(cloth.GetBlendWeight(), 1.0f);
    Frame(cloth, 0.05f);
    EXPECT_EQ(cloth.GetBlendWeight(), 1.0f);

    // The cloth scene going takes the kit cloth, which the component forgets.
    ReleaseClothScene();
    EXPECT_EQ(cloth.GetKitCloth(), nullptr);
    EXPECT_EQ(GetClothScene(), nullptr);
}

TEST_F(ClothTest, PinnedParticlesHoldTheirSkinnedPlaceAndTheRandomGeneratorIsSeeded)
{
    Velko::Cloth& cloth = MakeCloth(Grid(4), Vector3f(0, 2, 0));
    ASSERT_EQ(cloth.m_Coefficients.size(), 25u);
    // The far row pinned: it stays, the rest hangs from it.
    const std::vector<Vector3f> rest = cloth.GetParticlePositions();
    for (size_t i = 0; i < rest.size(); ++i)
        if (rest[i].z > 0.99f)
            cloth.m_Coefficients[i].maxDistance = 0.0f;
    cloth.CreateCloth();
    for (int frame = 0; frame < 100; ++frame)
        Frame(cloth);
    const std::vector<Vector3f>& positions = cloth.GetParticlePositions();
    for (size_t i = 0; i < rest.size(); ++i)
    {
        if (rest[i].z > 0.99f)
        {
            EXPECT_NEAR(Magnitude(positions[i] - rest[i]), 0.0f, 1e-4f);
        }
        else if (rest[i].z < -0.99f)
        {
            EXPECT_LT(positions[i].y, -1.5f); // the free edge hangs about 2 below the pinned one
        }
    }

    cloth.m_Coefficients.assign(cloth.m_Coefficients.size(), ClothConstrainCoefficients{0.0f, 3.4028235e38f});
    PhysicsReportCapture capture;
    cloth.CreateCloth();
    EXPECT_EQ(cloth.GetKitCloth(), nullptr);
    EXPECT_EQ(PhysicsReportCapture::Count("All cloth particles are fixed so the Cloth component is not initialized"), 1);

    Velko::Cloth::ResetRandom();
    float first = Velko::Cloth::RandomValue();
    Velko::Cloth::ResetRandom();
    EXPECT_EQ(Velko::Cloth::RandomValue(), first);
    EXPECT_GE(first, 0.0f);
    EXPECT_LE(first, 1.0f);
}
// The root's movement pushes a pinned cloth back with its squared speed;
// a cloth with no pinned particle ignores it. A doubled index drops its
// triangle before the fabric, and the root's scale scales the particles.
TEST_F(ClothTest, TheRootsMovementPushesAPinnedClothAndTheBuildDropsDegenerateTrianglesAndScales)
{
    Mesh& grid = Grid(2);
    Velko::Cloth& free = MakeCloth(grid, Vector3f());
    Velko::Cloth& pinned = MakeCloth(Grid(2), Vector3f(0, 0, 5));
    pinned.m_Coefficients[0].maxDistance = 0.0f;
    pinned.CreateCloth();
    for (Velko::Cloth* cloth : {&free, &pinned})
    {
        Frame(*cloth);
        Transform& root = *static_cast<Transform*>(cloth->GetGameObject().GetTransform());
        for (int frame = 0; frame < 3; ++frame)
        {
            root.SetPosition(root.GetPosition() + Vector3f(0.02f, 0, 0)); // 1 a second
            Frame(*cloth);
        }
        const Vector3f a = cloth->GetKitCloth()->GetExternalAcceleration();
        EXPECT_NEAR(a.x, cloth == &pinned ? -0.5f : 0.0f, 1e-3f);
        EXPECT_NEAR(a.y, 0.0f, 1e-6f);
    }

    const size_t triangles = free.GetTriangles().size();
    std::vector<uint32_t> indices(grid.GetIndexBuffer().size() / sizeof(uint16_t));
    const uint16_t* stored = reinterpret_cast<const uint16_t*>(grid.GetIndexBuffer().data());
    indices.assign(stored, stored + indices.size());
    indices.insert(indices.begin(), {0, 0, 1});
    grid.SetTriangles(indices.data(), uint32_t(indices.size()), 0);
    free.CreateCloth();
    EXPECT_EQ(free.GetTriangles().size(), triangles);

    static_cast<Transform*>(free.GetGameObject().GetTransform())->SetLocalScale(Vector3f(2, 2, 2));
    free.CreateCloth();
    const std::vector<PhysicsKit::ClothParticle>& particles = free.GetKitCloth()->GetParticles();
    float widest = 0.0f;
    for (const PhysicsKit::ClothParticle& particle : particles)
        widest = std::max(widest, std::fabs(particle.position.x));
    EXPECT_NEAR(widest, 2.0f, 1e-5f);
}

// The colliders a cloth names become its kit spheres in the cloth's frame: a
// sphere named twice is listed once, a pair of one collider is one sphere, a
// pair of two is a capsule, a capsule collider is two spheres at the ends of
// its cylinder; a collider destroyed later drops out of the spheres.
TEST_F(ClothTest, NamedCollidersBecomeSpheresAndCapsulesInTheClothsFrame)
{
    SphereCollider& a = *Make("a", Vector3f(0, 0, 0), "SphereCollider").QueryComponent<SphereCollider>();
    SphereCollider& b = *Make("b", Vector3f(0, 0, 1), "SphereCollider").QueryComponent<SphereCollider>();
    SphereCollider& c = *Make("c", Vector3f(0, 0, -1), "SphereCollider").QueryComponent<SphereCollider>();
    CapsuleCollider& capsule = *Make("capsule", Vector3f(2, 0, 0), "CapsuleCollider").QueryComponent<CapsuleCollider>();
    b.SetRadius(0.25f);
    capsule.SetDirection(0);
    capsule.SetHeight(3.0f);
    Velko::Cloth& cloth = MakeCloth(Grid(2), Vector3f(0, 1, 0));
    cloth.m_SphereColliders = {{&a, &a}, {&a, &b}, {&b, PPtr<SphereCollider>()}, {&c, &b}};
    cloth.m_CapsuleColliders = {&capsule};
    cloth.CreateCloth();
    PhysicsKit::Cloth* kit = cloth.GetKitCloth();
    ASSERT_NE(kit, nullptr);
    struct Expected
    {
        Vector3f position;
        float radius;
    };
    const Expected spheres[] = {{{0, -1, 0}, 0.5f}, {{0, -1, 1}, 0.25f}, {{0, -1, -1}, 0.5f}, {{3, -1, 0}, 0.5f}, {{1, -1, 0}, 0.5f}};
    ASSERT_EQ(kit->GetNbCollisionSpheres(), 5u);
    for (size_t i = 0; i < 5; ++i)
    {
        EXPECT_LT(Magnitude(kit->GetCollisionSpheres()[i].position - spheres[i].position), 1e-5f) << i;
        EXPECT_FLOAT_EQ(kit->GetCollisionSpheres()[i].radius, spheres[i].radius) << i;
    }
    EXPECT_EQ(kit->GetCollisionCapsules(), (std::vector<uint32_t>{0, 1, 2, 1, 3, 4}));

    DestroyObjectWithChecks(&b, true);
    Frame(cloth);
    ASSERT_EQ(kit->GetNbCollisionSpheres(), 4u);
    EXPECT_LT(Magnitude(kit->GetCollisionSpheres()[1].position - spheres[2].position), 1e-5f);
}
} // namespace ClothTestsFile
