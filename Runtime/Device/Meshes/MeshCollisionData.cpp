/*
 * Owns up to two collision meshes for a mesh, a triangle one and a convex one, and makes and frees
 * them through a table of functions kept in a hook. A slot is filled on first request, by usage
 * flags or by adoption, and then reused until it is released. With the hook empty, creation yields
 * null.
 */
#include "Runtime/Device/Meshes/MeshCollisionData.h"

#include "Core/Misc/Hook.h"

namespace
{
Hook<const MeshPhysicsServices*> s_MeshPhysicsServices("MeshPhysicsServices");

void ReleasePhysicsMesh(CollisionMesh*& physicsMesh, bool convex)
{
    // The hook is tested before its table is read. The slot is nulled even when there is no
    // function to call.
    if (physicsMesh != nullptr && s_MeshPhysicsServices && s_MeshPhysicsServices.Get()->release != nullptr)
        s_MeshPhysicsServices.Get()->release(physicsMesh, convex);
    physicsMesh = nullptr;
}

CollisionMesh* CreatePhysicsMesh(const Mesh& mesh, bool convex)
{
    if (!s_MeshPhysicsServices || s_MeshPhysicsServices.Get()->createFromMesh == nullptr)
        return nullptr;
    return s_MeshPhysicsServices.Get()->createFromMesh(mesh, convex);
}
} // namespace

void SetMeshPhysicsServices(const MeshPhysicsServices* services)
{
    s_MeshPhysicsServices.Fill(services);
}

const MeshPhysicsServices* GetMeshPhysicsServices()
{
    return s_MeshPhysicsServices.Get();
}

void MeshCollisionData::ClearMeshCollisionData()
{
    // Forgets the pointers without releasing them, unlike ReleaseMeshCollisionData.
    m_Convex = m_Triangles = nullptr;
    m_Changed = false;
}

void MeshCollisionData::ReleaseMeshCollisionData()
{
    ReleasePhysicsMesh(m_Triangles, false);
    ReleasePhysicsMesh(m_Convex, true);
}

void MeshCollisionData::MarkMeshCollisionDataChanged()
{
    if (m_Convex != nullptr || m_Triangles != nullptr)
        m_Changed = true;
}

CollisionMesh* MeshCollisionData::GetTriangleCollisionMesh(const Mesh& mesh)
{
    // A failed creation leaves null behind, so the next request tries again.
    if (m_Triangles == nullptr)
        m_Triangles = CreatePhysicsMesh(mesh, false);
    return m_Triangles;
}

CollisionMesh* MeshCollisionData::GetConvexCollisionMesh(const Mesh& mesh)
{
    if (m_Convex == nullptr)
        m_Convex = CreatePhysicsMesh(mesh, true);
    return m_Convex;
}

void MeshCollisionData::PrepareCollisionMeshes(const Mesh& mesh, int usageFlags)
{
    // The flags combine: 6 asks for both kinds. Slots already filled are left alone.
    if (m_Triangles == nullptr && (usageFlags & kUsageTriangles) != 0)
        m_Triangles = CreatePhysicsMesh(mesh, false);
    if (m_Convex == nullptr && (usageFlags & kUsageConvex) != 0)
        m_Convex = CreatePhysicsMesh(mesh, true);
}

void MeshCollisionData::Adopt(bool convex, CollisionMesh* physicsMesh)
{
    CollisionMesh*& slot = convex ? m_Convex : m_Triangles;
    // Adopting the mesh already held must not release it, or the slot would keep a dead pointer.
    if (slot != physicsMesh)
        ReleasePhysicsMesh(slot, convex);
    slot = physicsMesh;
}
