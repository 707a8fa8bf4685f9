/*
 * Hashes items into grid cells and gathers the ids found in a rectangle, working outward from its
 * middle. Clear must come before each new filling, as it sets the cell size and empties the chains
 * that AddItem builds and QueryItems walks. Entries live in a fixed pool and link by index, with
 * 0xFFFF ending a chain.
 */
#include "Runtime/Simulation/Navigation/ProximityGrid.h"

#include <algorithm>
#include <cmath>

bool ProximityGrid::Init(int capacity)
{
    // Stopping at 65535 entries keeps the highest index at 65534, clear of the end mark 0xFFFF.
    const int size = std::clamp(capacity, 1, 65535);
    m_Pool.assign(size_t(size), Item{});
    int buckets = 1;
    // HashCell masks with the bucket count minus one, which needs a power of two: a capacity of
    // 100 gives 128 buckets.
    while (buckets < size)
        buckets <<= 1;
    m_Buckets.assign(size_t(buckets), 0xFFFF);
    Clear(1.0f, 1.0f);
    return true;
}

void ProximityGrid::Clear(float cellWidth, float cellDepth)
{
    std::fill(m_Buckets.begin(), m_Buckets.end(), uint16_t(0xFFFF));
    m_Count = 0;
    m_InvWidth = 1.0f / cellWidth;
    m_InvDepth = 1.0f / cellDepth;
    // The bounds start inside out, so the first item added sets all four and an empty grid yields
    // no range to query.
    m_Bounds[0] = 0xFFFF;
    m_Bounds[1] = 0xFFFF;
    m_Bounds[2] = -0xFFFF;
    m_Bounds[3] = -0xFFFF;
}

void ProximityGrid::AddItem(uint16_t id, float minX, float minZ, float maxX, float maxZ)
{
    // Floor keeps negative cells apart from cell 0. With a width of 2, x from -1 to 3 covers cells
    // -1, 0 and 1, and takes a pool entry for each in every row.
    const int x0 = int(std::floor(minX * m_InvWidth)), x1 = int(std::floor(maxX * m_InvWidth));
    const int y0 = int(std::floor(minZ * m_InvDepth)), y1 = int(std::floor(maxZ * m_InvDepth));
    m_Bounds[0] = std::min(m_Bounds[0], x0);
    m_Bounds[1] = std::min(m_Bounds[1], y0);
    m_Bounds[2] = std::max(m_Bounds[2], x1);
    m_Bounds[3] = std::max(m_Bounds[3], y1);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
        {
            // Once the pool is full, the item's remaining cells are dropped without notice.
            if (m_Count >= int(m_Pool.size()))
                return;
            const uint32_t bucket = HashCell(x, y);
            m_Pool[size_t(m_Count)] = {id, m_Buckets[bucket], int16_t(x), int16_t(y)};
            m_Buckets[bucket] = uint16_t(m_Count);
            ++m_Count;
        }
}

int ProximityGrid::QueryItems(float minX, float minZ, float maxX, float maxZ, uint16_t* ids, int max) const
{
    return QueryItems(minX, minZ, maxX, maxZ, ids, max, m_Scratch);
}

int ProximityGrid::QueryItems(float minX, float minZ, float maxX, float maxZ, uint16_t* ids, int max, ProximityGridScratch& scratch) const
{
    if (m_Buckets.empty() || max <= 0)
        return 0;
    const int x0 = std::max(int(std::floor(minX * m_InvWidth)), m_Bounds[0]);
    const int x1 = std::min(int(std::floor(maxX * m_InvWidth)), m_Bounds[2]);
    const int y0 = std::max(int(std::floor(minZ * m_InvDepth)), m_Bounds[1]);
    const int y1 = std::min(int(std::floor(maxZ * m_InvDepth)), m_Bounds[3]);
    if (x0 > x1 || y0 > y1)
        return 0;
    int n = 0;
    std::vector<uint32_t>& taken = scratch.taken;
    if (taken.size() != 65536)
        taken.assign(65536, 0);
    // A new stamp forgets the previous query's ids without clearing the table. On wrapping to 0
    // the table is wiped, or old marks could match again.
    if (++scratch.stamp == 0)
    {
        std::fill(taken.begin(), taken.end(), 0u);
        scratch.stamp = 1;
    }
    const uint32_t stamp = scratch.stamp;
    auto collect = [&](int x, int y, bool unique)
    {
        // Without branches on what is taken: which items a cell shares with
        // its neighbours follows no pattern a branch could learn.
        for (uint16_t i = m_Buckets[HashCell(x, y)]; i != 0xFFFF && n < max; i = m_Pool[i].next)
        {
            const Item& item = m_Pool[i];
            // Different cells can share a bucket, so the cell itself is compared.
            const bool match = item.x == x && item.y == y;
            const uint32_t seen = taken[item.id];
            // Written before it is known to count; n moves on only for a fresh match, so the next
            // candidate overwrites a rejected one.
            ids[n] = item.id;
            n += int(match & !(unique & (seen == stamp)));
            taken[item.id] = match ? stamp : seen;
        }
    };
    if (x0 == x1 && y0 == y1)
    {
        collect(x0, y0, false);
        return n;
    }
    const int cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    // An even range has no middle cell, so the side is made odd to reach both edges: cells 0 to 3
    // centre on 1 and need a side of 5, covering -1 to 3.
    int side = std::max(x1 - x0 + 1, y1 - y0 + 1);
    if ((side & 1) == 0)
        ++side;
    // A square spiral out from the centre cell: nearer cells first. It ends
    // once every cell of the range has been visited.
    int dx = 0, dy = 0, stepX = 1, stepY = 0;
    int left = (x1 - x0 + 1) * (y1 - y0 + 1);
    for (int k = 0; k < side * side && n < max && left > 0; ++k)
    {
        const int x = cx + dx, y = cy + dy;
        if (x >= x0 && x <= x1 && y >= y0 && y <= y1)
        {
            collect(x, y, true);
            --left;
        }
        // Turns at the corners of the spiral, which starts (0,0), (1,0), (1,1), (0,1), (-1,1).
        // Without the k > 0 test it would turn at the centre, where dx equals dy.
        if (k > 0 && (dx == dy || (dx < 0 && dx == -dy) || (dx > 0 && dx == 1 - dy)))
        {
            const int turn = stepX;
            stepX = -stepY;
            stepY = turn;
        }
        dx += stepX;
        dy += stepY;
    }
    return n;
}
