/*
 * Integer rectangle helpers and a greedy merge that joins the cheapest neighbouring pair, one pair
 * per pass, until the count fits and the cheapest join costs enough to leave.
 */
#include "Runtime/Device/GfxDevice/RectPieces.h"

#include <algorithm>

namespace rects
{
RectInt Intersect(const RectInt& a, const RectInt& b)
{
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    // Clamping makes disjoint inputs give a zero size instead of a negative one.
    return RectInt{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

int64_t Area(const RectInt& r)
{
    return int64_t(r.width) * r.height;
}

RectInt Hull(const RectInt& a, const RectInt& b)
{
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    return RectInt{x0, y0, std::max(a.x + a.width, b.x + b.width) - x0, std::max(a.y + a.height, b.y + b.height) - y0};
}

int JoinPieces(RectInt* pieces, int n, int maxPieces, int64_t minSaving)
{
    while (n > 1)
    {
        int best = 0;
        int64_t bestAdded = 0;
        for (int k = 0; k + 1 < n; ++k)
        {
            // 10x10 pieces at x 0 and 15 have a 25x10 hull: 250 - 100 - 100 = 50 added pixels.
            const int64_t added = Area(Hull(pieces[k], pieces[k + 1])) - Area(pieces[k]) - Area(pieces[k + 1]);
            if (k == 0 || added < bestAdded)
            {
                best = k;
                bestAdded = added;
            }
        }
        if (n <= maxPieces && bestAdded >= minSaving)
            break;
        pieces[best] = Hull(pieces[best], pieces[best + 1]);
        // The tail moves down one place over the joined neighbour.
        std::copy(pieces + best + 2, pieces + n, pieces + best + 1);
        --n;
    }
    return n;
}
} // namespace rects
