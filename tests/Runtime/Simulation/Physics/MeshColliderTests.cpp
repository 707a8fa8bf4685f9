/*
 * Exercises a mesh collider against a live physics world: which meshes get a shape, whether a
 * scale rides on the shared mesh or is baked, and what extraction hands to cooking. The fixture
 * builds small meshes in memory and attaches them to objects made by the base fixture, then the
 * tests read the resulting shape, cast rays or step the simulation. Tests that expect errors or
 * warnings hold a report collector on the stack, which hooks the logging for that scope. Meshes
 * belong to the fixture and must outlive the base teardown unless a test destroys them itself.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Math/Rotation.h"
#include "Runtime/Device/Meshes/Mesh.h"
#include "Runtime/Simulation/Physics/MeshCollider.h"
#include "Runtime/Simulation/Physics/Rigidbody.h"
#include "tests/Runtime/Simulation/Physics/PhysicsTestSupport.h"

namespace
{
// Errors and warnings reported while it lives, kept off the console.
class MeshColliderReports
{
public:
    // Clearing first matters because the message list is static and outlives each instance, so
    // without it a test would count what an earlier one had collected.
    MeshColliderReports()
    {
        Messages().clear();
        SetReportPreprocessHook(&Record);
        SetConsoleHook(&Swallow);
    }
    ~MeshColliderReports()
    {
        // The hooks go back to null, not to what was installed before. Two collectors must
        // therefore not overlap: the inner one's end would silence the outer one.
        SetReportPreprocessHook(nullptr);
        SetConsoleHook(nullptr);
    }
    static std::vector<std::string>& Messages()
    {
        // Static because the hooks are plain function pointers with no object to carry; Record has
        // to find the list without an instance.
        static std::vector<std::string> messages;
        return messages;
    }
    size_t CountContaining(const std::string& part) const
    {
        // Counts messages, not occurrences: a message holding the text twice still adds one.
        size_t n = 0;
        for (const std::string& m : Messages())
            n += m.find(part) != std::string::npos;
        return n;
    }

private:
    static void Record(const char* message, std::string&, std::string&, int, std::string&, int&, int mode, int32_t)
    {
        // Messages of other kinds are dropped here, so a test that expects an empty list is not
        // upset by ordinary log output.
        if (mode & (kError | kScriptingWarning))
            Messages().push_back(message);
    }
    static int Swallow(int, const char*, va_list) { return 0; }
};

class MeshColliderTest : public PhysicsWorldTest
{
protected:
    void TearDown() override
    {
        // The base goes first so that whatever it tears down still finds its mesh alive. A mesh
        // that a test has already destroyed must be out of m_Meshes by now, or it would be
        // destroyed twice.
        PhysicsWorldTest::TearDown();
        for (Mesh* mesh : m_Meshes)
            DestroyObjectWithChecks(mesh, true);
    }

    Mesh& NewMesh(const char* name)
    {
        Mesh* mesh = static_cast<Mesh*>(Object::Produce(ClassID::Mesh));
        mesh->SetName(name);
        // Registering the mesh hands its destruction to TearDown; callers get a plain reference
        // and own nothing.
        m_Meshes.push_back(mesh);
        return *mesh;
    }

    // A flat 2x2 square in the xz plane, facing up, centred on the origin.
    Mesh& Floor()
    {
        Mesh& mesh = NewMesh("floor");
        const Vector3f positions[4] = {{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}};
        mesh.SetVertices(positions, 4);
        // The winding decides which way the square faces. For 0, 2, 1 the edges are (2, 0, 2) and
        // (2, 0, 0), whose cross product is (0, 4, 0), so the normal points up.
        const uint32_t triangles[6] = {0, 2, 1, 0, 3, 2};
        mesh.SetTriangles(triangles, 6, 0);
        return mesh;
    }

    // A unit cube as 24 vertices (4 a face), the way a model keeps it.
    Mesh& Cube()
    {
        Mesh& mesh = NewMesh("cube");
        std::vector<Vector3f> positions;
        std::vector<uint32_t> triangles;
        for (int axis = 0; axis < 3; ++axis)
            for (float side : {-0.5f, 0.5f})
            {
                uint32_t first = uint32_t(positions.size());
                for (int corner = 0; corner < 4; ++corner)
                {
                    // Corners run (-,-), (+,-), (+,+), (-,+) round the face, so the fan 0-1-2 and
                    // 0-2-3 below covers the square without overlap. The two free axes follow the
                    // fixed one cyclically: with axis 1, side goes to y, a to z and b to x.
                    float a = (corner == 1 || corner == 2) ? 0.5f : -0.5f, b = corner >= 2 ? 0.5f : -0.5f;
                    Vector3f p;
                    (&p.x)[axis] = side;
                    (&p.x)[(axis + 1) % 3] = a;
                    (&p.x)[(axis + 2) % 3] = b;
                    positions.push_back(p);
                }
                triangles.insert(triangles.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
            }
        mesh.SetVertices(positions.data(), uint32_t(positions.size()));
        mesh.SetTriangles(triangles.data(), uint32_t(triangles.size()), 0);
        return mesh;
    }

    MeshCollider& AddMeshCollider(GameObject& gameObject, Mesh& mesh, bool convex = false)
    {
        AddComponentsByName(gameObject, "MeshCollider", nullptr);
        MeshCollider& collider = *gameObject.QueryComponent<MeshCollider>();
        // Convexity is set before the mesh so that the mesh arrives on a collider that already has
        // its final kind. Under a moving body that matters, since a concave collider gets no shape
        // there.
        collider.SetConvex(convex);
        collider.SetSharedMesh(&mesh);
        return collider;
    }

    std::vector<Mesh*> m_Meshes;
};

// Positive scales, uniform or not, are expected to stay on the shape with the mesh shared. A
// negative axis is expected to produce an own mesh with the scale already in its vertices, which
// is why the shape's scale is then 1 and not the object's.
TEST_F(MeshColliderTest, ScaleIsCarriedByTheSharedMeshOrBakedIntoAnOwnOne)
{
    struct Case
    {
        Vector3f scale;
        bool shared;
        Vector3f shapeScale;
    };
    const Case cases[] = {
        {{1, 1, 1}, true, {1, 1, 1}},
        {{2, 2, 2}, true, {2, 2, 2}},
        {{2, 3, 4}, true, {2, 3, 4}},
        {{-1, 1, 1}, false, {1, 1, 1}},
        {{-2, -2, -2}, false, {1, 1, 1}},
    };
    Mesh& mesh = Floor();
    for (const Case& c : cases)
    {
        GameObject& ground = Make("ground", Vector3f(0, 0, 0), nullptr);
        static_cast<Transform*>(ground.GetTransform())->SetLocalScale(c.scale);
        MeshCollider& collider = AddMeshCollider(ground, mesh);
        ASSERT_NE(collider.GetShape(), nullptr);
        EXPECT_EQ(collider.IsUsingSharedMesh(), c.shared) << c.scale.x;
        const PhysicsKit::Geometry& geometry = collider.GetShape()->GetGeometry();
        EXPECT_EQ(geometry.type, PhysicsKit::GeometryType::TriangleMesh);
        EXPECT_FLOAT_EQ(geometry.meshScale.x, c.shapeScale.x);
        EXPECT_FLOAT_EQ(geometry.meshScale.y, c.shapeScale.y);
        EXPECT_FLOAT_EQ(geometry.meshScale.z, c.shapeScale.z);
        // The ray lands where the scaled floor is, from above, on its top face.
        RaycastHit hit;
        // The floor reaches one unit from the origin before scaling, so 0.9 of the scale is just
        // inside its edge. For a scale of 2 the ray at 1.8 must hit and the later one at 2.1 must
        // miss; a scale that was lost or applied twice would fail one of them.
        const float x = 0.9f * std::fabs(c.scale.x);
        ASSERT_TRUE(m_Manager->Raycast(Vector3f(x, 5, 0), Vector3f(0, -1, 0), 10.0f, ~0u, &hit)) << c.scale.x;
        EXPECT_NEAR(hit.m_Point.y, 0.0f, 1e-4f);
        EXPECT_NEAR(hit.m_Normal.y, 1.0f, 1e-4f);
        EXPECT_EQ(hit.m_Collider, &collider);
        EXPECT_FALSE(m_Manager->Raycast(Vector3f(std::fabs(c.scale.x) + 0.1f, 5, 0), Vector3f(0, -1, 0), 10.0f, ~0u, &hit));
        // The floor has to go before the next case. Left in place, the one of half-width 2 would
        // catch the ray at 1.1 that must miss the floor scaled by -1. Dropping the last m_Objects
        // entry keeps the base from holding the destroyed object.
        DestroyGameObjectHierarchy(ground);
        m_Objects.pop_back();
    }
}

// Both children use one mesh under one parent, so the difference in outcome comes from the child's
// rotation alone. The transforms are final before the colliders are added, so each shape is built
// from the finished matrix.
TEST_F(MeshColliderTest, ShearBeyondAHundredthBakesTheScale)
{
    Mesh& mesh = Floor();
    GameObject& parent = Make("parent", Vector3f(0, 0, 0), nullptr);
    GameObject& child = Make("child", Vector3f(0, 0, 0), nullptr);
    GameObject& straight = Make("straight", Vector3f(0, 0, 0), nullptr);
    Transform& parentTransform = *static_cast<Transform*>(parent.GetTransform());
    Transform& childTransform = *static_cast<Transform*>(child.GetTransform());
    childTransform.SetParent(&parentTransform);
    static_cast<Transform*>(straight.GetTransform())->SetParent(&parentTransform);
    // A child turned under a non-uniformly scaled parent is sheared.
    childTransform.SetLocalRotation(EulerToQuaternion(Vector3f(0, 0, 0.5f)));
    // The turn about z mixes x and y, which the parent scales by 1 and 3, and that gives the
    // shear. A turn about y would mix x and z, both scaled by 1, and give none.
    parentTransform.SetLocalScale(Vector3f(1, 3, 1));
    MeshCollider& collider = AddMeshCollider(child, mesh);
    ASSERT_NE(collider.GetShape(), nullptr);
    EXPECT_FALSE(collider.IsUsingSharedMesh());
    // Unturned under the same parent the scale is axis-aligned: shared.
    MeshCollider& straightCollider = AddMeshCollider(straight, mesh);
    ASSERT_NE(straightCollider.GetShape(), nullptr);
    EXPECT_TRUE(straightCollider.IsUsingSharedMesh());
    EXPECT_FLOAT_EQ(straightCollider.GetShape()->GetGeometry().meshScale.y, 3.0f);
}

// The rule is held from both sides: a concave collider refuses to become a trigger, and a trigger
// refuses to become concave. Each refusal leaves the old state and reports once, hence the count
// of 2 at the end.
TEST_F(MeshColliderTest, TriggersNeedAConvexCollider)
{
    MeshColliderReports reports;
    Mesh& mesh = Cube();
    GameObject& box = Make("box", Vector3f(0, 0, 0), nullptr);
    MeshCollider& collider = AddMeshCollider(box, mesh);
    collider.SetIsTrigger(true);
    EXPECT_FALSE(collider.GetIsTrigger());
    collider.SetConvex(true);
    collider.SetIsTrigger(true);
    EXPECT_TRUE(collider.GetIsTrigger());
    // Refused because the collider is a trigger by now, so it stays convex and keeps its convex
    // trigger shape.
    collider.SetConvex(false);
    EXPECT_TRUE(collider.GetConvex());
    EXPECT_EQ(reports.CountContaining("Triggers on concave MeshColliders are not supported"), 2u);
    ASSERT_NE(collider.GetShape(), nullptr);
    EXPECT_EQ(collider.GetShape()->GetGeometry().type, PhysicsKit::GeometryType::ConvexMesh);
    EXPECT_TRUE(collider.GetShape()->IsTrigger());
}

// Adding the collider is silent and yields no shape; the error comes with the first step and is
// not repeated by later ones. Making the body kinematic then brings the shape at once, with no
// step between.
TEST_F(MeshColliderTest, ConcaveUnderAMovingBodyWaitsForAKinematicOne)
{
    MeshColliderReports reports;
    Mesh& mesh = Cube();
    GameObject& box = Make("crate", Vector3f(0, 3, 0), "Rigidbody");
    MeshCollider& collider = AddMeshCollider(box, mesh);
    EXPECT_EQ(collider.GetShape(), nullptr);
    EXPECT_TRUE(reports.Messages().empty());
    Step(1);
    ASSERT_EQ(reports.CountContaining("Non-convex MeshCollider with non-kinematic Rigidbody is no longer supported"), 1u);
    // The asset path is empty because the mesh was made in memory, so the object path and mesh
    // name are what identify the culprit.
    EXPECT_NE(reports.Messages()[0].find("Scene hierarchy path \"crate\", Mesh asset path \"\" Mesh name \"cube\""), std::string::npos)
        << reports.Messages()[0];
    Step(2);
    EXPECT_EQ(reports.Messages().size(), 1u);

    box.QueryComponent<Rigidbody>()->SetIsKinematic(true);
    ASSERT_NE(collider.GetShape(), nullptr);
    EXPECT_EQ(collider.GetShape()->GetGeometry().type, PhysicsKit::GeometryType::TriangleMesh);
    EXPECT_EQ(collider.GetRigidbody(), box.QueryComponent<Rigidbody>());
}

// Covers the whole path from cooking a convex hull to resting contact with a scaled triangle mesh.
TEST_F(MeshColliderTest, ConvexCrateFallsAndRestsOnAMeshFloor)
{
    Mesh& floorMesh = Floor();
    Mesh& cubeMesh = Cube();
    GameObject& floor = Make("floor", Vector3f(0, 0, 0), nullptr);
    static_cast<Transform*>(floor.GetTransform())->SetLocalScale(Vector3f(10, 1, 10));
    AddMeshCollider(floor, floorMesh);
    GameObject& crate = Make("crate", Vector3f(0, 3, 0), "Rigidbody");
    MeshCollider& collider = AddMeshCollider(crate, cubeMesh, true);
    ASSERT_NE(collider.GetShape(), nullptr);
    // 24 corners of the model weld to the cube's 8.
    ASSERT_NE(collider.GetCollisionMesh(), nullptr);
    EXPECT_EQ(collider.GetCollisionMesh()->convex->GetVertices().size(), 8u);
    // The crate's centre starts at 3 and its lower face at 2.5. At rest on the floor at height 0
    // the centre sits at half the cube's edge, 0.5; a crate that fell through would be far below
    // that.
    Step(150);
    EXPECT_NEAR(static_cast<Transform*>(crate.GetTransform())->GetPosition().y, 0.5f, 0.05f);
}

TEST_F(MeshColliderTest, SameMeshDoesNothingAndADestroyedMeshTakesTheShape)
{
    Mesh& mesh = Floor();
    GameObject& ground = Make("ground", Vector3f(0, 0, 0), nullptr);
    MeshCollider& collider = AddMeshCollider(ground, mesh);
    const PhysicsKit::Shape* shape = collider.GetShape();
    ASSERT_NE(shape, nullptr);
    // Assigning the mesh it already has must not rebuild the shape, so the pointer compared below
    // has to be the same one.
    collider.SetSharedMesh(&mesh);
    EXPECT_EQ(collider.GetShape(), shape);

    DestroyObjectWithChecks(&mesh, true);
    // The floor is the one mesh in this test, so clearing the whole list is enough to keep
    // TearDown from destroying it again.
    m_Meshes.clear();
    EXPECT_EQ(collider.GetShape(), nullptr);
    // The shape goes but the reference stays: the collider still holds the dead mesh's instance ID
    // and is not reset to none.
    EXPECT_NE(collider.GetSharedMesh().GetInstanceID(), 0);
}

TEST_F(MeshColliderTest, ExtractionWeldsJoinsStripsAndRefusesQuads)
{
    MeshColliderReports reports;
    // Four vertices, two sharing a position.
    Mesh& welded = NewMesh("welded");
    const Vector3f positions[4] = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 0}};
    welded.SetVertices(positions, 4);
    const uint32_t triangle[3] = {0, 3, 2};
    welded.SetTriangles(triangle, 3, 0);
    std::vector<Vector3f> out;
    std::vector<uint16_t> indices, remap;
    // Vertices 1 and 3 share a position, so 3 maps to 1, the first one seen. The remap has one
    // entry per source vertex, and the triangle 0, 3, 2 comes out as 0, 1, 2.
    ASSERT_TRUE(ExtractCollisionData(welded, out, indices, remap));
    EXPECT_EQ(out.size(), 3u);
    EXPECT_EQ(remap, (std::vector<uint16_t>{0, 1, 2, 1}));
    EXPECT_EQ(indices, (std::vector<uint16_t>{0, 1, 2}));

    // Triangles and a strip in one mesh become one list.
    Mesh& mixed = NewMesh("mixed");
    const Vector3f grid[6] = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1}, {0, 0, 2}, {1, 0, 2}};
    mixed.SetVertices(grid, 6);
    mixed.SetSubMeshCount(2);
    const uint32_t list[3] = {0, 1, 2};
    const uint32_t strip[4] = {2, 3, 4, 5};
    mixed.SetTriangles(list, 3, 0);
    mixed.SetTriangles(strip, 4, 1, kMeshTopologyTriangleStrip);
    // The output vectors still hold the previous result, so extraction has to replace their
    // contents. The list gives 3 indices and the strip of 4 gives two triangles, 6 more, making 9;
    // appending to the old 3 would give 12.
    ASSERT_TRUE(ExtractCollisionData(mixed, out, indices, remap));
    EXPECT_EQ(indices.size(), 9u);

    Mesh& quads = NewMesh("quads");
    quads.SetVertices(grid, 4);
    const uint32_t quad[4] = {0, 1, 3, 2};
    quads.SetTriangles(quad, 4, 0, kMeshTopologyQuads);
    EXPECT_FALSE(ExtractCollisionData(quads, out, indices, remap));
    // A count of one also shows that the two successful extractions above reported nothing.
    ASSERT_EQ(reports.Messages().size(), 1u);
    EXPECT_NE(reports.Messages()[0].find("Submesh 0 uses unsupported primitive type \"Quads\". Please use either \"TriangleStrip\" or "
                                         "\"Triangles\". Please make sure you have unchecked \"Keep Quads\""),
              std::string::npos)
        << reports.Messages()[0];
    EXPECT_NE(reports.Messages()[0].find("Mesh name \"quads\""), std::string::npos);
}

// Collision data welds through the one vertex weld: a NaN coordinate never
// merges, not even with another NaN vertex, and an index past the last
// vertex (a stored mesh can carry one) is refused with its error instead of
// being handed to cooking.
TEST_F(MeshColliderTest, ExtractionKeepsNaNVerticesApartAndRefusesIndicesOutOfRange)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        std::vector<Vector3f> vertices;
        std::vector<uint16_t> remap;
    };
    // The first row is the plain weld. The second has two identical NaN vertices that must stay
    // apart; in the last two, vertices 0 and 3 must still weld with a NaN vertex lying between
    // them.
    const Case cases[] = {
        {{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 0}}, {0, 1, 2, 1}},
        {{{0, 0, 0}, {nan, 0, 0}, {0, 0, 1}, {nan, 0, 0}}, {0, 1, 2, 3}},
        {{{1, 0, 0}, {1, nan, 0}, {0, 0, 1}, {1, 0, 0}}, {0, 1, 2, 0}},
        {{{0, 0, 0}, {0, 0, nan}, {0, 0, 1}, {0, 0, 0}}, {0, 1, 2, 0}},
    };
    for (const Case& c : cases)
    {
        MeshColliderReports reports;
        Mesh& mesh = NewMesh("nan");
        mesh.SetVertices(c.vertices.data(), uint32_t(c.vertices.size()));
        // Uses all four vertices. In the first row the second triangle welds down to 1, 1, 2, and
        // extraction is still expected to succeed.
        const uint32_t triangles[6] = {0, 1, 2, 1, 3, 2};
        mesh.SetTriangles(triangles, 6, 0);
        std::vector<Vector3f> out;
        std::vector<uint16_t> indices, remap;
        ASSERT_TRUE(ExtractCollisionData(mesh, out, indices, remap));
        EXPECT_EQ(remap, c.remap);
        // Welded vertices are numbered without gaps, so the highest remap entry plus one is their
        // count: 3 for the first row, 4 for the second.
        EXPECT_EQ(out.size(), size_t(*std::max_element(c.remap.begin(), c.remap.end())) + 1);
        EXPECT_TRUE(reports.Messages().empty());
    }

    // Created after the loop, when its collectors are gone; their destructors would otherwise
    // unhook this one.
    MeshColliderReports reports;
    Mesh& shrunk = NewMesh("shrunk");
    const Vector3f four[4] = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1}};
    shrunk.SetVertices(four, 4);
    const uint32_t lastCorner[3] = {0, 1, 3};
    shrunk.SetTriangles(lastCorner, 3, 0);
    // The triangle is stored while four vertices exist, then the mesh shrinks beneath it. Index 3
    // stays behind while valid indices end at 2.
    shrunk.ResizeVertices(3, shrunk.GetChannelMask());
    std::vector<Vector3f> out;
    std::vector<uint16_t> indices, remap;
    EXPECT_FALSE(ExtractCollisionData(shrunk, out, indices, remap));
    // On refusal all three outputs are expected empty, so a caller finds no half-filled data.
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(indices.empty());
    EXPECT_TRUE(remap.empty());
    ASSERT_EQ(reports.Messages().size(), 1u);
    EXPECT_NE(reports.Messages()[0].find("index 3 is out of range for 3 vertices"), std::string::npos) << reports.Messages()[0];
}
} // namespace
