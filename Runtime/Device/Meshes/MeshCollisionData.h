#pragma once

#include <cstdint>

class Mesh;
// A physics kit's collision mesh, opaque to the mesh.
struct CollisionMesh;

// What a mesh asks of the 3D physics area. The physics module installs it
// at start-up; without it meshes keep no physics meshes.
struct MeshPhysicsServices
{
    // Null when the mesh cannot be made into one of the asked kind.
    CollisionMesh* (*createFromMesh)(const Mesh& mesh, bool convex) = nullptr;
    // Null for bytes that are not a whole baked mesh of the asked kind.
    CollisionMesh* (*CreateMeshFromBakedData)(bool convex, const void* data, uint32_t size) = nullptr;
    void (*release)(CollisionMesh* mesh, bool convex) = nullptr;
};

// Fills the hook "MeshPhysicsServices"; null empties it. The caller keeps
// the record alive while it is in the hook.
void SetMeshPhysicsServices(const MeshPhysicsServices* services);
const MeshPhysicsServices* GetMeshPhysicsServices();

// A mesh's convex and triangle physics meshes, made on first request, from
// baked data at load, or as the mesh's usage flags ask.
class MeshCollisionData
{
public:
    enum
    {
        kUsageConvex = 2,
        kUsageTriangles = 4,
    };

    MeshCollisionData() = default;
    ~MeshCollisionData() { ReleaseMeshCollisionData(); }
    MeshCollisionData(const MeshCollisionData&) = delete;
    MeshCollisionData& operator=(const MeshCollisionData&) = delete;

    void ClearMeshCollisionData();
    // The triangle mesh, then the convex one.
    void ReleaseMeshCollisionData();
    // Only data holding a cooked mesh is marked changed.
    void MarkMeshCollisionDataChanged();
    bool IsChanged() const { return m_Changed; }
    CollisionMesh* GetTriangleCollisionMesh(const Mesh& mesh);
    CollisionMesh* GetConvexCollisionMesh(const Mesh& mesh);
    void PrepareCollisionMeshes(const Mesh& mesh, int usageFlags);
    // Takes the mesh made from baked bytes (a previous one is released).
    void Adopt(bool convex, CollisionMesh* physicsMesh);
    CollisionMesh* PeekTriangleMesh() const { return m_Triangles; }
    CollisionMesh* PeekConvexMesh() const { return m_Convex; }

private:
    CollisionMesh* m_Convex = nullptr;
    CollisionMesh* m_Triangles = nullptr;
    bool m_Changed = false;
};
