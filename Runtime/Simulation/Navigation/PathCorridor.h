#pragma once

#include <cstdint>
#include <vector>

#include "Core/Math/Vector3.h"
#include "Runtime/Simulation/Navigation/NavMesh.h"

class NavMeshQuery;
struct NavQueryFilter;
struct NavRaycastHit;

// An agent's polygon path and its position and target on it.
class PathCorridor
{
public:
    static constexpr int kGrowth = 32;
    enum : uint32_t
    {
        kValid = 1,
        kPartial = 2
    };

    void Init(const NavMesh* mesh, int capacity);
    void Reset(NavRef ref, const Vector3f& position);
    void SetCorridor(const Vector3f& target, const NavMeshQuery& query, const NavRef* path, int count, bool partial);
    // At most `max` corners from the position toward the target; the status carries the partial bit on.
    int FindCorners(Vector3f* verts, uint8_t* flags, NavRef* refs, int max, const NavMeshQuery& query,
                    NavStatusCode* status = nullptr) const;
    void OptimizePathVisibility(const Vector3f& next, const NavMeshQuery& query, const NavQueryFilter& filter);
    // What OptimizePathVisibility does with its raycast (from the first
    // polygon at the position, at most 32 visited), for a caller that cast it.
    void ApplyVisibility(const NavRaycastHit& hit, const NavRef* visited, int count);
    bool OptimizePathTopology(NavMeshQuery& query, const NavQueryFilter& filter);
    void MovePosition(const Vector3f& newPosition, NavMeshQuery& query, const NavQueryFilter& filter);
    bool MoveOverOffMeshConnection(NavRef ref, const NavMeshQuery& query, Vector3f& start, Vector3f& end);
    void SnapToTarget();
    bool Retarget(NavRef ref, const Vector3f& point);
    void MarkStale(bool stale);
    void SetValid(bool valid) { m_Flags = valid ? (m_Flags | kValid) : (m_Flags & ~kValid); }
    bool IsStale() const;
    bool IsValid() const { return (m_Flags & kValid) != 0; }
    bool IsPartial() const { return (m_Flags & kPartial) != 0; }

    const Vector3f& GetPosition() const { return m_Position; }
    const Vector3f& GetTarget() const { return m_Target; }
    const NavRef* GetPath() const { return m_Path.data(); }
    int GetPathCount() const { return m_Count; }
    NavRef GetFirstPoly() const { return m_Count > 0 ? m_Path[0] : 0; }
    NavRef GetLastPoly() const { return m_Count > 0 ? m_Path[size_t(m_Count - 1)] : 0; }
    uint32_t GetMeshVersion() const { return m_Version; }
    // Changes with the position, the target or the path: the corners found
    // from them stand while it does (and the mesh does not change).
    uint32_t GetRevision() const { return m_Revision; }
    void SetMeshVersion(uint32_t version) { m_Version = version; }

private:
    void MovedMerge(const NavRef* visited, int count);
    void ShortcutMerge(const NavRef* visited, int count);
    void Grow(int count);
    uint32_t CurrentVersion() const { return m_Mesh != nullptr ? m_Mesh->getMeshVersion() : 0; }

    Vector3f m_Position;
    Vector3f m_Target;
    const NavMesh* m_Mesh = nullptr;
    std::vector<NavRef> m_Path;
    int m_Count = 0;
    uint32_t m_Flags = kValid;
    uint32_t m_Version = 0;
    uint32_t m_Revision = 0;
};
