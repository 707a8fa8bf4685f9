/*
 * Runs one path search at a time, spread over calls to Update, and holds the result until it is
 * collected or expires. Request stores the inputs and hands out an id, Update starts and advances
 * the search, and GetPathResult copies the path out and frees the slot. A nonzero m_Id means the
 * slot is taken, and m_Status 0 means the search has not begun.
 */
#include "Runtime/Simulation/Navigation/PathQueue.h"

PathQueue::~PathQueue()
{
    DestroyNavMeshQuery(m_Query);
}

bool PathQueue::Init(int growthStep, int maxNodes, const NavMesh& mesh)
{
    DestroyNavMeshQuery(m_Query);
    m_GrowthStep = growthStep > 0 ? growthStep : 32;
    m_Mesh = &mesh;
    m_Query = CreateNavMeshQuery(mesh, maxNodes);
    m_Id = 0;
    return m_Query != nullptr;
}

uint32_t PathQueue::Request(NavRef startRef, NavRef endRef, const Vector3f& startPoint, const Vector3f& endPoint,
                            const NavQueryFilter& filter)
{
    if (m_Id != 0 || m_Query == nullptr)
        return 0;
    // Ids skip 0 on wrapping, as 0 means no request.
    m_Id = m_Counter++;
    if (m_Counter == 0)
        m_Counter = 1;
    m_StartRef = startRef;
    m_EndRef = endRef;
    m_Start = startPoint;
    m_End = endPoint;
    m_Filter = filter;
    m_Status = 0;
    m_Count = 0;
    m_KeepAlive = 0;
    return m_Id;
}

int PathQueue::Update(int maxIterations)
{
    if (m_Id == 0)
        return 0;
    if (m_Status != 0 && !NavStatusInProgress(m_Status))
    {
        // Delivered or failed: held for two more updates, then dropped.
        if (++m_KeepAlive > 2)
            m_Id = 0;
        return 0;
    }
    int used = 0;
    if (m_Status == 0)
    {
        m_Status = m_Query->initSlicedFindPath(m_StartRef, m_EndRef, m_Start, m_End, m_Filter);
        // The version at the start goes out with the path, so a later mesh change can be noticed.
        m_Version = m_Mesh->getMeshVersion();
    }
    if (NavStatusInProgress(m_Status))
        m_Status = m_Query->updateSlicedFindPath(maxIterations, &used);
    if (NavStatusSucceeded(m_Status))
    {
        int count = 0;
        m_Status = m_Query->finalizeSlicedFindPath(&count);
        if (!NavStatusFailed(m_Status))
        {
            // With a step of 32, a path of 40 polygons gets room for 64.
            if (size_t(count) > m_Result.size())
                m_Result.resize(size_t((count + m_GrowthStep - 1) / m_GrowthStep * m_GrowthStep));
            m_Status = m_Query->getSlicedPath(m_Result.data(), &m_Count, int(m_Result.size()));
        }
    }
    return used;
}

NavStatusCode PathQueue::GetRequestStatus(uint32_t id) const
{
    return id != 0 && id == m_Id ? m_Status : kNavFailure;
}

int PathQueue::GetPathCount(uint32_t id) const
{
    return id != 0 && id == m_Id ? m_Count : 0;
}

NavStatusCode PathQueue::GetPathResult(uint32_t id, NavRef* buffer, int max, int& count, Vector3f& endPoint, uint32_t& meshVersion)
{
    count = 0;
    if (id == 0 || id != m_Id)
        return kNavFailure;
    // A path longer than max is cut without a sign in the status; GetPathCount tells the full
    // length beforehand.
    count = std::min(m_Count, max);
    std::copy(m_Result.begin(), m_Result.begin() + count, buffer);
    endPoint = m_End;
    meshVersion = m_Version;
    const NavStatusCode status = m_Status;
    // The slot is freed whatever the status, so asking before the search has ended abandons it.
    m_Id = 0;
    return status;
}

void PathQueue::MarkStaleIfRunning(uint32_t id)
{
    if (id != 0 && id == m_Id && (m_Status == 0 || NavStatusInProgress(m_Status)))
        m_Version = 0;
}
