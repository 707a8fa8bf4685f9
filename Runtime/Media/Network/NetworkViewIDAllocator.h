#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Media/Network/NetworkViewID.h"

// Hands out view identifiers in batches: the server owns the batch table and
// gives each player its own batches, so any peer can tell who owns a view.
class NetworkViewIDAllocator
{
public:
    struct Range
    {
        uint32_t first;
        uint32_t count;
    };

    NetworkViewIDAllocator() { Initialize(50, 100, 0, -1); }

    void Initialize(int batchSize, int minimumAvailable, int serverPlayer, int clientPlayer);
    uint32_t AllocateBatch(int player);
    void AddAvailableBatch(uint32_t batch);
    void FeedAvailableBatch(uint32_t batch);
    int ShouldRequestMoreBatches() const;
    NetworkViewID AllocateViewID();
    int FindOwner(const NetworkViewID& id) const;

    int GetBatchSize() const { return m_BatchSize; }
    int& PendingBatches() { return m_PendingBatches; }
    const std::vector<Range>& GetAvailableRanges() const { return m_AvailableRanges; }
    const std::vector<int>& GetBatchOwners() const { return m_BatchOwners; }

private:
    std::vector<int> m_BatchOwners;
    std::vector<uint32_t> m_ReceivedBatches;
    std::vector<Range> m_AvailableRanges;
    int m_BatchSize = 50;
    int m_MinimumAvailable = 100;
    int m_PendingBatches = 0;
    int m_ClientPlayerID = -1;
    int m_ServerPlayerID = 0;
};
