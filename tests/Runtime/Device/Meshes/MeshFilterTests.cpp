/*
 * Checks when a mesh filter copies its shared mesh, makes a new one or claims the one it was
 * given, and how a MeshRendererMesh links to a mesh and measures it. Each test builds a
 * FilterObject, gives it a ScopedMesh or nothing, and then asks for the instantiated mesh or the
 * bounds. Meshes that GetInstantiatedMesh made are destroyed by hand at the end of the test.
 */
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Device/Meshes/MeshFilter.h"
#include "Runtime/Device/Meshes/MeshRendererMesh.h"
#include "tests/Runtime/Device/Meshes/MeshTestSupport.h"

namespace
{
// A game object with a mesh filter, destroyed with the test.
class FilterObject
{
public:
    // The nullptr ends the list of component names. The name "Deer" matters: tests below expect it
    // on a mesh that the filter makes or claims.
    FilterObject() : m_GameObject(CreateGameObjectWithComponents("Deer", "Transform", "MeshFilter", nullptr)) {}
    ~FilterObject() { DestroyObjectWithChecks(m_GameObject, true); }
    // Dereferences the query result unchecked, which relies on the constructor having asked for a
    // MeshFilter.
    MeshFilter& Filter() const { return *m_GameObject->QueryComponent<MeshFilter>(); }

private:
    GameObject* m_GameObject;
};
} // namespace

TEST(MeshFilter, InstantiatedMeshIsMadeOnceAndBecomesTheSharedMesh)
{
    FilterObject object;
    ScopedMesh asset;
    asset->SetName("Rock");
    FillQuad(*asset);
    object.Filter().SetSharedMesh(PPtr<Mesh>(asset.get()));
    // The quad has four vertices, so the filter has to copy it; a mesh without vertices would be
    // claimed instead.
    Mesh* copy = object.Filter().GetInstantiatedMesh();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, asset.get());
    EXPECT_STREQ(copy->GetName(), "Rock Instance");
    EXPECT_EQ(copy->GetVertexCount(), 4u);
    // The filter now refers to the copy, which is why the next call returns the same mesh and does
    // not copy again.
    EXPECT_EQ(object.Filter().GetSharedMesh().GetInstanceID(), copy->GetInstanceID());
    EXPECT_EQ(object.Filter().GetInstantiatedMesh(), copy);
    EXPECT_EQ(asset->GetOwnerInstanceID(), 0);
    // The copy's edits stay its own.
    const Vector3f moved[4] = {{5, 5, 5}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    // Corner 0 moves from x 0 to x 5 in the copy. If both meshes shared one vertex buffer, the
    // asset would read 5 below.
    copy->SetVertices(moved, 4);
    std::vector<Vector3f> positions(4);
    asset->GetVertices(positions.data());
    EXPECT_EQ(positions[0].x, 0.0f);
    DestroyObjectWithChecks(copy, true);
}

// The instance carries every saved field of its source, not only the
// geometry: an unreadable, compressed asset gives an unreadable, compressed
// instance with the same bones.
TEST(MeshFilter, InstantiatedMeshCarriesTheSourcesSavedSettings)
{
    FilterObject object;
    ScopedMesh asset;
    asset->SetName("Antler");
    FillQuad(*asset);
    asset->SetMeshCompression(2);
    asset->SetIsReadable(false);
    asset->SetRootBoneNameHash(0x5eed);
    object.Filter().SetSharedMesh(PPtr<Mesh>(asset.get()));
    Mesh* copy = object.Filter().GetInstantiatedMesh();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetMeshCompression(), 2);
    EXPECT_FALSE(copy->GetIsReadable());
    EXPECT_EQ(copy->GetRootBoneNameHash(), 0x5eedu);
    EXPECT_EQ(copy->GetVertexCount(), 4u);
    // The owner recorded is the filter component, not its game object.
    EXPECT_EQ(copy->GetOwnerInstanceID(), object.Filter().GetInstanceID());
    EXPECT_STREQ(copy->GetName(), "Antler Instance");
    DestroyObjectWithChecks(copy, true);
}

TEST(MeshFilter, InstantiatedMeshOfAnEmptyFilterIsANewMeshNamedAfterTheObject)
{
    FilterObject object;
    Mesh* mesh = object.Filter().GetInstantiatedMesh();
    ASSERT_NE(mesh, nullptr);
    EXPECT_STREQ(mesh->GetName(), "Deer");
    EXPECT_EQ(mesh->GetOwnerInstanceID(), object.Filter().GetInstanceID());
    EXPECT_EQ(object.Filter().GetInstantiatedMesh(), mesh);
    DestroyObjectWithChecks(mesh, true);
}

// A shared mesh without vertices is claimed in place as it is: it keeps its
// submeshes and becomes the filter's own, named after the object.
TEST(MeshFilter, AnEmptySharedMeshIsClaimedInPlaceWithWhatItHolds)
{
    FilterObject object;
    ScopedMesh asset;
    asset->SetName("Empty");
    asset->SetSubMeshCount(3);
    object.Filter().SetSharedMesh(PPtr<Mesh>(asset.get()));
    Mesh* mesh = object.Filter().GetInstantiatedMesh();
    // The result is the asset itself, which the ScopedMesh already holds, so no destroy call
    // follows here.
    EXPECT_EQ(mesh, asset.get()) << "not copied";
    EXPECT_EQ(asset->GetSubMeshCount(), 3u);
    EXPECT_STREQ(asset->GetName(), "Deer");
    EXPECT_EQ(asset->GetOwnerInstanceID(), object.Filter().GetInstanceID());
}

TEST(MeshRendererMesh, LinksIntoTheMeshAndComputesBounds)
{
    FilterObject object;
    MeshRendererMesh side(&object.Filter());
    EXPECT_EQ(side.SetSharedMesh(0), MeshRendererMesh::kMeshUnchanged);
    EXPECT_EQ(side.ComputeLocalAABB(nullptr, 0, 1).m_Extent.x, 0.0f);
    ScopedMesh mesh;
    // Vertices 0 to 2 span x 0 to 2 and y 0 to 2; vertices 3 to 5 span x 10 to 12 and y 0 to 4.
    // The gap between them gives each choice of submeshes its own bounds.
    mesh->SetVertices(std::vector<Vector3f>{{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {10, 0, 0}, {12, 0, 0}, {12, 4, 0}}.data(), 6);
    mesh->SetSubMeshCount(2);
    const uint32_t first[3] = {0, 1, 2};
    const uint32_t second[3] = {3, 4, 5};
    mesh->SetTriangles(first, 3, 0);
    mesh->SetTriangles(second, 3, 1);
    EXPECT_EQ(side.SetSharedMesh(mesh->GetInstanceID()), MeshRendererMesh::kMeshChanged);
    EXPECT_EQ(mesh->GetUserList().GetCount(), 1u);
    EXPECT_EQ(side.SetSharedMesh(mesh->GetInstanceID()), MeshRendererMesh::kMeshUnchanged);
    // With no subset list the whole mesh counts: (0 + 12) / 2 = 6, where submesh 0 alone would
    // give 1.
    EXPECT_EQ(side.ComputeLocalAABB(nullptr, 0, 1).m_Center.x, 6.0f);
    const int32_t subsets[2] = {1, 0};
    // With a last argument of 1 only the first entry, submesh 1, is measured: (10 + 12) / 2 = 11.
    // With 2 both are joined, so y runs from 0 to 4 and its extent is 2.
    EXPECT_EQ(side.ComputeLocalAABB(subsets, 2, 1).m_Center.x, 11.0f);
    const AABB both = side.ComputeLocalAABB(subsets, 2, 2);
    EXPECT_EQ(both.m_Center.x, 6.0f);
    EXPECT_EQ(both.m_Extent.y, 2.0f);
    EXPECT_EQ(side.GetStaticBatchMeshID(false), 0);
    EXPECT_EQ(side.GetStaticBatchMeshID(true), mesh->GetInstanceID());
    // The mesh is declared after side and so is destroyed first; unlinking takes side out of its
    // user list before that.
    side.Unlink();
    EXPECT_EQ(mesh->GetUserList().GetCount(), 0u);
}
