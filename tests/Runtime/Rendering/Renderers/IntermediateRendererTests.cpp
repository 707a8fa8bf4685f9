/*
 * Follows renderers that live for one frame, from their making through culling to the point where
 * their list is emptied. A box is built by hand and then added to a camera's own list or to the
 * scene's list. Mesh renderers instead come from a static Create, which files them itself: in the
 * given camera's list, or in the scene's when the camera is null. Rendering a camera empties that
 * camera's list, while EndOfFrame empties the scene's. Mesh renderers also count as users of their
 * mesh, so the tests cover both orders of teardown: renderers first and mesh first.
 */
#include <gtest/gtest.h>

#include "Runtime/Rendering/Culling/CullResults.h"
#include "Runtime/Rendering/Renderers/IntermediateRenderer.h"
#include "Runtime/Rendering/Renderers/MeshIntermediateRenderer.h"
#include "Runtime/Objects/BaseClasses/BaseObject.h"
#include "tests/Runtime/Rendering/Camera/CameraTestSupport.h"

namespace
{
// The box has half size 0.5 around the local origin, so its world centre is exactly the given
// position. No list holds it yet: the caller passes it to Add or keeps it.
std::unique_ptr<IntermediateRenderer> MakeOneFrameBox(const Vector3f& position, int layer = 0)
{
    auto renderer = std::make_unique<IntermediateRenderer>();
    Matrix4x4f matrix;
    matrix.SetTranslate(position);
    renderer->Initialize(matrix, AABB(Vector3f::zero, Vector3f(0.5f, 0.5f, 0.5f)), 0, layer, 1, true);
    return renderer;
}

// Culls into fresh results and never renders, so the camera's own list stays filled and a later
// call can be compared with an earlier one.
size_t CountVisible(Camera& camera)
{
    CullResults results;
    camera.Cull(results);
    return results.visibleNodes.size();
}
} // namespace

using IntermediateRendererTest = CameraTest;

TEST_F(IntermediateRendererTest, ACamerasOwnRenderersAreSeenByItAloneAndTheSceneListByAll)
{
    Camera& a = MakeCamera();
    Camera& b = MakeCamera();
    a.GetIntermediateRenderers().Add(MakeOneFrameBox(Vector3f(0, 0, 5)));
    EXPECT_EQ(CountVisible(a), 1u);
    EXPECT_EQ(CountVisible(b), 0u);

    // One box in the scene's list adds one to both cameras: a goes from 1 to 2, b from 0 to 1.
    GetSceneFrameRenderers().Add(MakeOneFrameBox(Vector3f(0, 0, 6)));
    EXPECT_EQ(CountVisible(a), 2u);
    EXPECT_EQ(CountVisible(b), 1u);
    GetSceneFrameRenderers().Clear(0);
    EXPECT_EQ(CountVisible(b), 0u);
}

TEST_F(IntermediateRendererTest, TheCamerasListIsEmptiedAfterItRenders)
{
    Camera& camera = MakeCamera();
    camera.GetIntermediateRenderers().Add(MakeOneFrameBox(Vector3f(0, 0, 5)));
    CullResults results;
    // Render draws from the results of this cull, so the cull has to come first.
    camera.Cull(results);
    camera.Render(results);
    EXPECT_EQ(camera.GetIntermediateRenderers().GetCount(), 0);
}

TEST_F(IntermediateRendererTest, AnOutOfRangeLayerBecomesZeroAndTheRendererStartsVisible)
{
    // Expecting 0 tells a reset apart from a wrap, since 40 modulo 32 would give 8.
    auto renderer = MakeOneFrameBox(Vector3f(1, 2, 3), 40);
    EXPECT_EQ(renderer->GetLayer(), 0u);
    EXPECT_TRUE(renderer->IsVisible());
    // Initialize leaves the transform data up to date, so the world bounds can be read at once,
    // with no update pass in between.
    EXPECT_FALSE(renderer->IsTransformInfoDirty());
    EXPECT_EQ(renderer->GetWorldAABB().m_Center, Vector3f(1, 2, 3));
}

namespace
{
// A 2 by 2 square in the z = 0 plane, cut along the diagonal from vertex 0 to vertex 2 into one
// triangle per submesh. Its bounds have centre zero and extent (1, 1, 0). The caller deletes the
// mesh.
Mesh* MakeTwoSubmeshMesh()
{
    Mesh* mesh = static_cast<Mesh*>(Object::Produce(ClassID::Mesh));
    const Vector3f positions[4] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
    mesh->SetVertices(positions, 4);
    // The count comes before the triangles, so that submesh 1 exists when its indices are set.
    mesh->SetSubMeshCount(2);
    const uint32_t first[3] = {0, 1, 2};
    const uint32_t second[3] = {0, 2, 3};
    mesh->SetTriangles(first, 3, 0);
    mesh->SetTriangles(second, 3, 1);
    return mesh;
}
} // namespace

TEST_F(IntermediateRendererTest, AMeshRendererTakesTheMeshBoundsAndClampsItsSubmesh)
{
    Mesh* mesh = MakeTwoSubmeshMesh();
    Matrix4x4f matrix;
    matrix.SetTranslate(Vector3f(0, 0, 5));
    struct Case
    {
        int submesh;
        int expected;
    };
    // With two submeshes, index 1 is kept, while 3 and -1 both become 0. Clamping to the nearest
    // index would have turned 3 into 1.
    const Case cases[] = {{1, 1}, {3, 0}, {-1, 0}, {0, 0}};
    for (const Case& c : cases)
    {
        // The null camera sends the renderer to the scene's list. That list keeps it alive, so the
        // pointer is good only until the frame ends.
        MeshIntermediateRenderer* renderer = MeshIntermediateRenderer::Create(matrix, mesh, 0, 0, 1, true, c.submesh, nullptr);
        EXPECT_EQ(renderer->GetSubsetIndex(0), c.expected) << c.submesh;
        EXPECT_TRUE(renderer->CanBatch());
        EXPECT_EQ(renderer->GetWorldAABB().m_Center, Vector3f(0, 0, 5));
        // No bounds are passed to this Create, so the extent is the mesh's own, flat in z.
        EXPECT_EQ(renderer->GetWorldAABB().m_Extent, Vector3f(1, 1, 0));
    }
    // Each of the four cases left one renderer behind, and every one of them is a user of the
    // mesh.
    EXPECT_EQ(GetSceneFrameRenderers().GetCount(), 4);
    EXPECT_EQ(mesh->GetIntermediateUserCount(), 4u);
    // The end of the frame empties the scene's one-frame renderers.
    GetRendererScene().EndOfFrame();
    EXPECT_EQ(GetSceneFrameRenderers().GetCount(), 0);
    EXPECT_EQ(mesh->GetIntermediateUserCount(), 0u);
    DeleteObjectUnderLock(mesh);
}

TEST_F(IntermediateRendererTest, AMeshDestroyedBeforeTheDrawLeavesARendererThatDrawsNothing)
{
    Camera& camera = MakeCamera();
    Mesh* mesh = MakeTwoSubmeshMesh();
    Matrix4x4f matrix;
    matrix.SetTranslate(Vector3f(0, 0, 5));
    // This Create also takes bounds and a sorting order. The extent of 2 replaces the mesh's (1,
    // 1, 0), and the camera argument files the renderer in that camera's list instead of the
    // scene's.
    MeshIntermediateRenderer* renderer = MeshIntermediateRendererWithDistanceSortingOrder::Create(
        matrix, mesh, AABB(Vector3f::zero, Vector3f(2, 2, 2)), 0, 0, 1, true, 1, &camera, 7);
    EXPECT_EQ(renderer->GetDistanceSortingOrder(), 7);
    EXPECT_EQ(renderer->GetWorldAABB().m_Extent, Vector3f(2, 2, 2));
    EXPECT_EQ(camera.GetIntermediateRenderers().GetCount(), 1);
    EXPECT_EQ(GetSceneFrameRenderers().GetCount(), 0);

    // The renderer outlives its mesh here: the camera's list holds it until Render, so its pointer
    // can still be used for the checks below.
    DeleteObjectUnderLock(mesh);
    EXPECT_EQ(renderer->GetMesh(), nullptr);
    EXPECT_FALSE(renderer->CanBatch());
    CullResults results;
    camera.Cull(results);
    camera.Render(results);
    EXPECT_EQ(camera.GetIntermediateRenderers().GetCount(), 0);
}

// The renderer's transform type comes from its matrix's scale; values the
// creator gives it make a property-block hash of their own.
TEST_F(IntermediateRendererTest, TheMatrixSetsTheTransformTypeAndValuesTheirOwnHash)
{
    struct Case
    {
        Vector3f scale;
        uint32_t type;
    };
    // Equal scales of 1 give type 0, equal scales of 2 give 1, and a differing y gives 2. Flipping
    // a single axis mirrors the object and has a type of its own.
    const Case cases[] = {{{1, 1, 1}, 0u}, {{2, 2, 2}, 1u}, {{1, 2, 1}, 2u}, {{-1, 1, 1}, kOddNegativeScaleTransform}};
    for (const Case& c : cases)
    {
        IntermediateRenderer renderer;
        Matrix4x4f matrix;
        matrix.SetScale(c.scale);
        renderer.Initialize(matrix, AABB(Vector3f::zero, Vector3f(1, 1, 1)), 0, 0, 1, true);
        EXPECT_EQ(renderer.GetTransformInfo().transformType, c.type) << c.scale.x << " " << c.scale.y;
    }
    IntermediateRenderer renderer;
    // With no values set there is no block at all, and the hash is 0.
    renderer.Initialize(Matrix4x4f(), AABB(), 0, 0, 1, true);
    EXPECT_EQ(renderer.GetCustomPropertiesIfAny(), nullptr);
    EXPECT_EQ(renderer.GetCustomPropertiesHash(), 0u);
    PropertyBlock values;
    const float tint[4] = {1, 0, 0, 1};
    values.AddVector(1234, tint);
    renderer.SetProperties(values);
    // Emptying the caller's block before the checks makes them fail if the renderer had only kept
    // a reference to it.
    values.Clear();
    ASSERT_NE(renderer.GetCustomPropertiesIfAny(), nullptr);
    EXPECT_NE(renderer.GetCustomPropertiesIfAny()->FindVector(1234), nullptr) << "the renderer keeps its own copy";
    EXPECT_NE(renderer.GetCustomPropertiesHash(), 0u);
}

// Pooled renderers of both kinds come and go through one frame after another.
TEST_F(IntermediateRendererTest, PooledRenderersOfBothKindsAreMadeAndFreedEachFrame)
{
    Mesh* mesh = MakeTwoSubmeshMesh();
    // Each frame makes 100 renderers of each kind. The count must be 200 every time: leftovers
    // from the first frame would make it 400 in the second.
    for (int frame = 0; frame < 3; ++frame)
    {
        for (int i = 0; i < 100; ++i)
        {
            MeshIntermediateRenderer::Create(Matrix4x4f(), mesh, 0, 0, 1, true, 0, nullptr);
            MeshIntermediateRendererWithDistanceSortingOrder::Create(Matrix4x4f(), mesh, AABB(), 0, 0, 1, true, 0, nullptr, uint16_t(i));
        }
        EXPECT_EQ(GetSceneFrameRenderers().GetCount(), 200);
        EXPECT_EQ(mesh->GetIntermediateUserCount(), 200u);
        GetRendererScene().EndOfFrame();
        EXPECT_EQ(mesh->GetIntermediateUserCount(), 0u);
    }
    DeleteObjectUnderLock(mesh);
}
