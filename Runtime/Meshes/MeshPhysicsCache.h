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
class MeshPhysicsCache
{
public:
    enum
    {
        kUsageConvex = 2,
        kUsageTriangles = 4,
    };

    MeshPhysicsCache() = default;
    ~MeshPhysicsCache() { Release(); }
    MeshPhysicsCache(const MeshPhysicsCache&) = delete;
    MeshPhysicsCache& operator=(const MeshPhysicsCache&) = delete;

    void Clear();
    // The triangle mesh, then the convex one.
    void Release();
    // Only a cache holding a physics mesh turns stale.
    void MarkStale();
    bool IsStale() const { return m_Stale; }
    CollisionMesh* GetTriangleMesh(const Mesh& mesh);
    CollisionMesh* GetConvexMesh(const Mesh& mesh);
    void CreateForUsage(const Mesh& mesh, int usageFlags);
    // Takes the mesh made from baked bytes (a previous one is released).
    void Adopt(bool convex, CollisionMesh* physicsMesh);
    CollisionMesh* PeekTriangleMesh() const { return m_Triangles; }
    CollisionMesh* PeekConvexMesh() const { return m_Convex; }

private:
    CollisionMesh* m_Convex = nullptr;
    CollisionMesh* m_Triangles = nullptr;
    bool m_Stale = false;
};
