#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Runtime/AssetLoading/PathNamePersistentManager.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Meshes/Mesh.h"
#include "tests/Support/ChildProcess.h"
#include "tools/content/ContentBuilder.h"
#include "tools/content/ContentDescription.h"
#include "tools/content/ContentMeshes.h"

namespace
{
struct ShapeCase
{
    const char* name;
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
    mesh->SetName("Quad.fbx");
    ASSERT_TRUE(BuildBuiltinMesh(*mesh));
    std::vector<Vector3f> positions(mesh->GetVertexCount());
    mesh->GetVertices(positions.data());
    const StrideIterator uvs = mesh->GetChannelIterator(kVertexChannelTexCoord0, kChannelFormatFloat32, 2);
    for (size_t i = 0; i < positions.size(); ++i)
    {
        const Vector2f uv = uvs.At<Vector2f>(i);
        EXPECT_FLOAT_EQ(uv.x, positions[i].x + 0.5f) << "vertex " << i;
        EXPECT_FLOAT_EQ(uv.y, positions[i].y + 0.5f) << "vertex " << i;
    }
    DeleteObjectUnderLock(mesh);
}

TEST(ContentMeshes, BuiltinShapesHaveTheirSizeUnitNormalsAndOutwardFrontFaces)
{
    for (const ShapeCase& shape : kShapes)
    {
        SCOPED_TRACE(shape.name);
        Mesh* mesh = static_cast<Mesh*>(Object::Produce(ClassID::Mesh));
        mesh->SetName(shape.name);
        ASSERT_TRUE(BuildBuiltinMesh(*mesh));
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
            if (SqrMagnitude(face) < 1e-12f)
                continue;
            const Vector3f n = normals.At<Vector3f>(triangles[t]);
            (Dot(face, n) < 0.0f ? against : along) += 1;
        }
        EXPECT_EQ(against, 0);
        EXPECT_GT(along, 0);
        for (uint32_t v = 0; v < mesh->GetVertexCount(); ++v)
            EXPECT_NEAR(Magnitude(normals.At<Vector3f>(v)), 1.0f, 1e-4f);
        DeleteObjectUnderLock(mesh);
    }
    Mesh* other = static_cast<Mesh*>(Object::Produce(ClassID::Mesh));
    other->SetName("Teapot.fbx");
    EXPECT_FALSE(BuildBuiltinMesh(*other));
    DeleteObjectUnderLock(other);
}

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
    manager.SetPathRemap("Library/velko default resources", (folder.Path() / "velko default resources").string());
    Object* quad = PPtr<Object>::FromInstanceID(manager.GetInstanceIDFromPathAndFileID("Library/velko default resources", 10210)).Get();
    Object* cube = PPtr<Object>::FromInstanceID(manager.GetInstanceIDFromPathAndFileID("Library/velko default resources", 10202)).Get();
    ASSERT_NE(quad, nullptr);
    ASSERT_NE(cube, nullptr);
    EXPECT_EQ(static_cast<Mesh*>(quad)->GetVertexCount(), 4u);
    EXPECT_EQ(static_cast<Mesh*>(quad)->GetTotalIndexCount(), 6u);
    EXPECT_EQ(static_cast<Mesh*>(cube)->GetVertexCount(), 24u);
    EXPECT_EQ(static_cast<Mesh*>(cube)->GetPrimitiveCount(), 12);
    EXPECT_NEAR(static_cast<Mesh*>(cube)->GetBounds().m_Extent.y, 0.5f, 1e-6f);
    DeleteObjectUnderLock(quad);
    DeleteObjectUnderLock(cube);
}
