/*
 * Declares a single-slot path search that owns its mesh query and refers to a mesh it does not
 * own, which has to outlive its use here. The id from Request is the key to the other calls, and
 * stops matching once the slot is freed.
 */
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Simulation/Navigation/NavMeshQuery.h"

// Full path searches, one request at a time within an iteration budget.
class PathQueue
{
public:
    PathQueue() = default;
    ~PathQueue();
    // Copying is barred because the destructor destroys m_Query, and two copies would destroy the
    // same one.
    PathQueue(const PathQueue&) = delete;
    PathQueue& operator=(const PathQueue&) = delete;

    bool Init(int growthStep, int maxNodes, const NavMesh& mesh);
    // 0 while a request is held.
    uint32_t Request(NavRef startRef, NavRef endRef, const Vector3f& startPoint, const Vector3f& endPoint, const NavQueryFilter& filter);
    int Update(int maxIterations);
    NavStatusCode GetRequestStatus(uint32_t id) const;
    int GetPathCount(uint32_t id) const;
    NavStatusCode GetPathResult(uint32_t id, NavRef* buffer, int max, int& count, Vector3f& endPoint, uint32_t& meshVersion);
    void MarkStaleIfRunning(uint32_t id);
    void Clear() { m_Id = 0; }

private:
    int m_GrowthStep = 32;
    NavMeshQuery* m_Query = nullptr;
    const NavMesh* m_Mesh = nullptr;
    uint32_t m_Id = 0;
    uint32_t m_Counter = 1;
    Vector3f m_Start, m_End;
    NavRef m_StartRef = 0, m_EndRef = 0;
    NavQueryFilter m_Filter;
    NavStatusCode m_Status = 0;
    std::vector<NavRef> m_Result;
    int m_Count = 0;
    // Counts the updates a finished request has waited for collection.
    int m_KeepAlive = 0;
    uint32_t m_Version = 0;
};
