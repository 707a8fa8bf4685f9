/*
 * Keeps an agent's way through the mesh as a list of polygon references with a position and a
 * target, and adapts it as the agent moves. Init supplies the mesh, Reset places the corridor and
 * SetCorridor gives it a path; FindCorners then reads the next corners and MovePosition follows
 * the agent. Queries and filters are passed in by the caller and are not members.
 */
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Math/Vector3.h"
#include "Runtime/Navigation/NavMesh.h"

class dtNavMeshQuery;
struct dtQueryFilter;

// An agent's polygon path and its position and target on it.
class PathCorridor
{
public:
    static constexpr int kGrowth = 32;
    // Separate bits of m_Flags, so a corridor can be valid and partial at once, with value 3.
    enum : uint32_t
    {
        kValid = 1,
        kPartial = 2
    };

    void Init(const dtNavMesh* mesh, int capacity);
    void Reset(dtNavRef ref, const Vector3f& position);
    void SetCorridor(const Vector3f& target, const dtNavMeshQuery& query, const dtNavRef* path, int count, bool partial);
    // At most `max` corners from the position toward the target; the status carries the partial bit on.
    int FindCorners(Vector3f* verts, uint8_t* flags, dtNavRef* refs, int max, const dtNavMeshQuery& query,
                    dtStatusCode* status = nullptr) const;
    void OptimizePathVisibility(const Vector3f& next, const dtNavMeshQuery& query, const dtQueryFilter& filter);
    bool OptimizePathTopology(dtNavMeshQuery& query, const dtQueryFilter& filter);
    void MovePosition(const Vector3f& newPosition, dtNavMeshQuery& query, const dtQueryFilter& filter);
    bool MoveOverOffMeshConnection(dtNavRef ref, const dtNavMeshQuery& query, Vector3f& start, Vector3f& end);
    void SnapToTarget();
    bool Retarget(dtNavRef ref, const Vector3f& point);
    void MarkStale(bool stale);
    // Touches kValid alone: on false, flags 3 become 2 and the partial mark stays.
    void SetValid(bool valid) { m_Flags = valid ? (m_Flags | kValid) : (m_Flags & ~kValid); }
    bool IsStale() const;
    bool IsValid() const { return (m_Flags & kValid) != 0; }
    bool IsPartial() const { return (m_Flags & kPartial) != 0; }

    const Vector3f& GetPosition() const { return m_Position; }
    const Vector3f& GetTarget() const { return m_Target; }
    // Just the first GetPathCount() entries belong to the path. The pointer goes stale when m_Path
    // reallocates.
    const dtNavRef* GetPath() const { return m_Path.data(); }
    int GetPathCount() const { return m_Count; }
    // An empty path gives 0, here and in GetLastPoly.
    dtNavRef GetFirstPoly() const { return m_Count > 0 ? m_Path[0] : 0; }
    dtNavRef GetLastPoly() const { return m_Count > 0 ? m_Path[size_t(m_Count - 1)] : 0; }
    uint32_t GetMeshVersion() const { return m_Version; }
    void SetMeshVersion(uint32_t version) { m_Version = version; }

private:
    void MovedMerge(const dtNavRef* visited, int count);
    void ShortcutMerge(const dtNavRef* visited, int count);
    void Grow(int count);
    // Without a mesh this is 0, which is also what m_Version starts with.
    uint32_t CurrentVersion() const { return m_Mesh != nullptr ? m_Mesh->getMeshVersion() : 0; }

    Vector3f m_Position;
    Vector3f m_Target;
    const dtNavMesh* m_Mesh = nullptr;
    std::vector<dtNavRef> m_Path;
    int m_Count = 0;
    uint32_t m_Flags = kValid;
    uint32_t m_Version = 0;
};
