#include "Runtime/Media/Network/NetworkViewIDAllocator.h"

#include <algorithm>

void NetworkViewIDAllocator::Initialize(int batchSize, int minimumAvailable, int serverPlayer, int clientPlayer)
{
    m_BatchSize = batchSize;
    m_MinimumAvailable = minimumAvailable;
    m_ServerPlayerID = serverPlayer;
    m_ClientPlayerID = clientPlayer;
    m_BatchOwners.clear();
    m_ReceivedBatches.clear();
    m_AvailableRanges.clear();
    m_PendingBatches = 0;
}

uint32_t NetworkViewIDAllocator::AllocateBatch(int player)
{
    m_BatchOwners.push_back(player);
    return uint32_t(m_BatchOwners.size() - 1);
}

void NetworkViewIDAllocator::AddAvailableBatch(uint32_t batch)
{
    // Number 0 would be the all-zero identifier, so batch 0 starts at 1.
    if (batch == 0)
        m_AvailableRanges.push_back({1, uint32_t(std::max(m_BatchSize - 1, 0))});
    else
        m_AvailableRanges.push_back({batch * uint32_t(m_BatchSize), uint32_t(m_BatchSize)});
}

void NetworkViewIDAllocator::FeedAvailableBatch(uint32_t batch)
{
    m_ReceivedBatches.push_back(batch);
    m_AvailableRanges.push_back({batch * uint32_t(m_BatchSize), uint32_t(m_BatchSize)});
}

int NetworkViewIDAllocator::ShouldRequestMoreBatches() const
{
    int64_t available = int64_t(m_BatchSize) * m_PendingBatches;
    for (const Range& range : m_AvailableRanges)
        available += range.count;
    if (available >= m_MinimumAvailable)
        return 0;
    if (m_BatchSize == 0)
        return 1;
    return int(1 + (m_MinimumAvailable - available - 1) / m_BatchSize);
}

NetworkViewID NetworkViewIDAllocator::AllocateViewID()
{
    if (m_AvailableRanges.empty())
        return NetworkViewID();
    Range& range = m_AvailableRanges.front();
    NetworkViewID id = NetworkViewID::MakeAllocated(range.first);
    ++range.first;
    if (--range.count == 0)
        m_AvailableRanges.erase(m_AvailableRanges.begin());
    return id;
}

int NetworkViewIDAllocator::FindOwner(const NetworkViewID& id) const
{
    if (id.m_Type == NetworkViewID::kScene)
        return m_ServerPlayerID;
    uint32_t batch = m_BatchSize == 0 ? 0 : id.m_ID / uint32_t(m_BatchSize);
    if (m_ReceivedBatches.empty())
        return batch < m_BatchOwners.size() ? m_BatchOwners[batch] : -1;
    bool mine = std::find(m_ReceivedBatches.begin(), m_ReceivedBatches.end(), batch) != m_ReceivedBatches.end();
    return mine ? m_ClientPlayerID : m_ServerPlayerID;
}
