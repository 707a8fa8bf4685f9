#pragma once

#include <memory>
#include <vector>

#include "Runtime/Objects/BaseClasses/ObjectUserList.h"
#include "Core/Math/Matrix4x4.h"
#include "Runtime/Simulation/Physics/Collider.h"

class Mesh;

// A kit collision mesh: the triangles of a mesh, or the hull of its points.
// Shared between the mesh's colliders, or owned by one collider whose scale
// had to be baked into the vertices.
struct CollisionMesh
{
    std::unique_ptr<PhysicsKit::TriangleMesh> triangles;
    std::unique_ptr<PhysicsKit::ConvexMesh> convex;
};
typedef std::shared_ptr<CollisionMesh> CollisionMeshPtr;

// Positions welded by equal coordinates, triangles of every submesh (strips
// turned into lists) through the weld, and for each source vertex its welded
// index. False, with an error naming the mesh, for data it cannot use.
bool ExtractCollisionData(const Mesh& mesh, std::vector<Vector3f>& positions, std::vector<uint16_t>& indices,
                          std::vector<uint16_t>& remap);
// Cooks the mesh, its positions through the matrix when the scale kind is
// not 0 (a mirrored kind flips the triangles); null when it cannot.
CollisionMeshPtr CreateCollisionMesh(const Mesh& mesh, bool convex, const Matrix4x4f& matrix, uint8_t scaleKind);
// The mesh's shared kit mesh, cooked on first request; null when it cannot
// be cooked. Stale tells that the mesh changed since it was cooked.
CollisionMeshPtr GetSharedCollisionMesh(const Mesh& mesh, bool convex, bool* stale = nullptr);
void ReleaseSharedCollisionMeshes(int32_t meshInstanceID);
void ReleaseAllSharedCollisionMeshes();
// Reports, once each, the messages mesh colliders queued since the last step.
void ReportQueuedMeshColliderMessages();

class MeshCollider : public Collider
{
    VELKO_DECLARE_OBJECT_CLASS(MeshCollider, Collider)
    VELKO_DECLARE_OBJECT_SERIALIZE(MeshCollider)

    MeshCollider(MemLabelIdentifier label, ObjectCreationMode mode);
    ~MeshCollider() override;

    static void InitializeClass();

    void Reset() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CleanupBeforeDestroy() override;

    PPtr<Mesh> GetSharedMesh() const { return m_Mesh; }
    void SetSharedMesh(PPtr<Mesh> mesh);
    bool GetConvex() const { return m_Convex; }
    void SetConvex(bool convex);
    void SetIsTrigger(bool trigger) override;
    // True while the shape uses the mesh's shared kit mesh.
    bool IsUsingSharedMesh() const { return m_SharedMesh; }
    const CollisionMesh* GetCollisionMesh() const { return m_KitMesh.get(); }

    void Cleanup() override;
    void TransformChanged(int mask) override;
    // The kit mesh for the current settings and the scale the shape carries.
    CollisionMeshPtr ExtractMeshAndScale(Vector3f& scale);

    bool m_Convex = false;
    PPtr<Mesh> m_Mesh;

protected:
    PhysicsKit::Geometry ScaledGeometry() const override;
    void Create() override;

private:
    void ScaleChanged();
    void QueueMessage(const char* text);
    PhysicsKit::Geometry GeometryFor(const CollisionMeshPtr& mesh, const Vector3f& scale) const;

    bool m_SharedMesh = false;
    int32_t m_BuiltFromMesh = 0;
    Vector3f m_MeshScale{1.0f, 1.0f, 1.0f};
    CollisionMeshPtr m_KitMesh;
    UserListNode m_MeshUser{this};
};

VELKO_DECLARE_CLASS_CALLBACKS(MeshCollider)

template <class TransferFunction> void MeshCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Convex, "m_Convex");
    transfer.Align();
    transfer.Transfer(m_Mesh, "m_Mesh");
}
