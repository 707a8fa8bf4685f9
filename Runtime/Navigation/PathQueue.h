/*
 * Holds a single path request and works on it through Update, using a query of its own. The id
 * from Request is the key to its status, length and result.
 */
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Navigation/NavMeshQuery.h"

// Full path searches, one request at a time within an iteration budget.
class PathQueue
{
public:
    PathQueue() = default;
    ~PathQueue();
    PathQueue(const PathQueue&) = delete;
    PathQueue& operator=(const PathQueue&) = delete;

    bool Init(int growthStep, int maxNodes, const dtNavMesh& mesh);
    // 0 while a request is held.
    uint32_t Request(dtNavRef startRef, dtNavRef endRef, const Vector3f& startPoint, const Vector3f& endPoint, const dtQueryFilter& filter);
    int Update(int maxIterations);
    dtStatusCode GetRequestStatus(uint32_t id) const;
    int GetPathCount(uint32_t id) const;
    dtStatusCode GetPathResult(uint32_t id, dtNavRef* buffer, int max, int& count, Vector3f& endPoint, uint32_t& meshVersion);
    void MarkStaleIfRunning(uint32_t id);
    // Lets go of the request by its id alone; status and result buffer keep their old contents.
    void Clear() { m_Id = 0; }

private:
    int m_GrowthStep = 32;
    // A raw pointer, so copying is forbidden: two queues would otherwise share one query and its
    // search state.
    dtNavMeshQuery* m_Query = nullptr;
    const dtNavMesh* m_Mesh = nullptr;
    uint32_t m_Id = 0;
    uint32_t m_Counter = 1;
    Vector3f m_Start, m_End;
    dtNavRef m_StartRef = 0, m_EndRef = 0;
    dtQueryFilter m_Filter;
    dtStatusCode m_Status = 0;
    std::vector<dtNavRef> m_Result;
    int m_Count = 0;
    int m_KeepAlive = 0;
    uint32_t m_Version = 0;
};
