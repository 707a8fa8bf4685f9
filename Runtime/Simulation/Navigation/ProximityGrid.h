#pragma once

#include <cstdint>
#include <vector>

// What one query has taken already, per item id: one per thread that
// queries the grid at the same time as others.
struct ProximityGridScratch
{
    std::vector<uint32_t> taken;
    uint32_t stamp = 0;
};

// Items in cells of a grid, found nearest cells first.
class ProximityGrid
{
public:
    bool Init(int capacity);
    void Clear(float cellWidth, float cellDepth);
    void AddItem(uint16_t id, float minX, float minZ, float maxX, float maxZ);
    int QueryItems(float minX, float minZ, float maxX, float maxZ, uint16_t* ids, int max) const;
    // The same with the caller's record of taken ids, so queries may run at once.
    int QueryItems(float minX, float minZ, float maxX, float maxZ, uint16_t* ids, int max, ProximityGridScratch& scratch) const;
    int GetItemCount() const { return m_Count; }
    uint32_t HashCell(int x, int y) const
    {
        return (uint32_t(x) * 73856093u ^ uint32_t(y) * 19349663u) & (uint32_t(m_Buckets.size()) - 1u);
    }

private:
    struct Item
    {
        uint16_t id;
        uint16_t next;
        int16_t x;
        int16_t y;
    };
    float m_InvWidth = 1.0f, m_InvDepth = 1.0f;
    std::vector<Item> m_Pool;
    int m_Count = 0;
    std::vector<uint16_t> m_Buckets;
    int m_Bounds[4] = {0xFFFF, 0xFFFF, -0xFFFF, -0xFFFF};
    // The record of the queries that bring none of their own.
    mutable ProximityGridScratch m_Scratch;
};
