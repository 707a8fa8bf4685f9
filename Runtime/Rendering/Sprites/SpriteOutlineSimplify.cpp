/*
 * Thins an outline to a point count derived from d. SimplifyOutlinePath restores path.points from
 * savedPoints, so repeated calls do not build on each other, then hands the path to
 * OutlineSimplifier. Run gives each point a normal and a cost, then repeats one cycle:
 * RemoveCheapest picks a point, Acceptable tests the edges that would replace it, Remove edits the
 * ring and lists the affected indices in path.workList, and those points are computed again. A
 * negative removalCost marks a point that cannot be removed at present.
 */
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

#include "Runtime/Rendering/Sprites/SpriteOutlineTrace.h"

// Removes the cheapest points of a constructed outline, one at a time, never
// letting it cut into the solid side: a right turn goes by joining its
// neighbours, a left turn by moving both neighbours outward until the new
// edge passes through it. Each removal's cost (the area it adds) is charged
// to its neighbours, so the removals spread along the outline.
namespace
{
struct SimplifyVec
{
    float x, y;
};

SimplifyVec SimplifyXY(const OutlinePoint& p)
{
    return SimplifyVec{p.x, p.y};
}
SimplifyVec SimplifySub(SimplifyVec a, SimplifyVec b)
{
    return SimplifyVec{a.x - b.x, a.y - b.y};
}
float SimplifyCross(SimplifyVec u, SimplifyVec v)
{
    return u.x * v.y - u.y * v.x;
}

// Vectors too short to have a usable direction become zero instead of being divided by a tiny
// length.
SimplifyVec SimplifyUnit(float x, float y)
{
    const float length = std::sqrt(x * x + y * y);
    return length <= 0.00001f ? SimplifyVec{0.0f, 0.0f} : SimplifyVec{x / length, y / length};
}

// Works in place: m_Points is the path's own point vector, so the path must outlive this object,
// and an erase shifts the indices behind it.
class OutlineSimplifier
{
public:
    explicit OutlineSimplifier(OutlinePath& path) : m_Path(path), m_Points(path.points) {}

    void Run(size_t target)
    {
        // Normals come first for the whole ring, since the cost of a left turn reads the normals
        // of both neighbours.
        for (size_t i = 0; i < m_Points.size(); ++i)
            UpdateNormal(i);
        for (size_t i = 0; i < m_Points.size(); ++i)
            UpdateCost(i);
        // A step runs while the count before the last one was above the
        // target, so the outline ends one point below it.
        while (m_Points.size() >= 5)
        {
            const size_t before = m_Points.size();
            if (!RemoveCheapest())
                break;
            // The indices in workList already refer to the ring after the erase. They must be used
            // up and cleared before the next removal shifts the points again.
            for (int32_t i : m_Path.workList)
                UpdateNormal(size_t(i));
            for (int32_t i : m_Path.workList)
                UpdateCost(size_t(i));
            m_Path.workList.clear();
            if (before <= target)
                break;
        }
    }

private:
    // The remainder of a negative number is negative in C++, hence the added n: with 6 points,
    // index 0 and step -2 give (-2 + 6) % 6 = 4.
    size_t Wrap(size_t i, int step) const
    {
        const int64_t n = int64_t(m_Points.size());
        return size_t(((int64_t(i) + step) % n + n) % n);
    }
    OutlinePoint& At(size_t i, int step) { return m_Points[Wrap(i, step)]; }

    // Averages the right-hand normals (dy, -dx) of the two edges at the point. Solid outlines run
    // with positive area and holes with negative area, so in both the normal points away from the
    // solid side. Edges that double back cancel to a zero normal.
    void UpdateNormal(size_t i)
    {
        const OutlinePoint& prev = At(i, -1);
        OutlinePoint& cur = m_Points[i];
        const OutlinePoint& next = At(i, 1);
        const SimplifyVec a = SimplifyUnit(cur.y - prev.y, -(cur.x - prev.x));
        const SimplifyVec b = SimplifyUnit(next.y - cur.y, -(next.x - cur.x));
        const SimplifyVec normal = SimplifyUnit(a.x + b.x, a.y + b.y);
        cur.nx = normal.x;
        cur.ny = normal.y;
    }

    // c is twice the signed area of the triangle prev, cur, next, and is positive when cur lies
    // left of the line prev-next, which is a right turn. For (0,0), (2,1), (4,0) it is 4 * 1 - 0 *
    // 2 = 4. When the three points are collinear, the direction from prev to next decides the
    // turn.
    void UpdateCost(size_t i)
    {
        const OutlinePoint& prev = At(i, -1);
        OutlinePoint& cur = m_Points[i];
        const OutlinePoint& next = At(i, 1);
        const float c = (next.x - prev.x) * (cur.y - prev.y) - (next.y - prev.y) * (cur.x - prev.x);
        const bool right = c > 0.0f || (c == 0.0f && (prev.y - next.y < 0.0f || (prev.y == next.y && next.x - prev.x < 0.0f)));
        cur.turn = right ? 1 : -1;
        cur.neighbourMove = 0.0f;
        if (right)
        {
            cur.removalCost = c >= 0.0f ? c : -1.0f;
            return;
        }
        cur.removalCost = LeftTurnCost(i, cur.neighbourMove);
    }

    // Finds the distance J by which both neighbours must slide along their normals for the line
    // between them to pass through cur. Setting the cross product of that line and cur to zero
    // gives F * J^2 - G * J + H = 0. Returns -1 when no usable J exists, and then leaves move
    // alone.
    float LeftTurnCost(size_t i, float& move)
    {
        const OutlinePoint& pp = At(i, -2);
        const OutlinePoint& p = At(i, -1);
        const OutlinePoint& cur = m_Points[i];
        const OutlinePoint& n = At(i, 1);
        const OutlinePoint& nn = At(i, 2);
        const SimplifyVec np{p.nx, p.ny}, nextNormal{n.nx, n.ny};
        const float dot = np.x * nextNormal.x + np.y * nextNormal.y;
        // Gives up when the neighbours' normals are more than a right angle apart, perpendicular
        // or parallel. A zero normal also ends here, as its dot product is 0.
        if (dot < 0.0f || std::fabs(dot) <= 10.0f * std::numeric_limits<float>::denorm_min() || std::fabs(dot - 1.0f) <= 10.0f * FLT_EPSILON)
            return -1.0f;
        const SimplifyVec a = SimplifySub(SimplifyXY(n), SimplifyXY(p));
        const SimplifyVec b = SimplifySub(SimplifyXY(cur), SimplifyXY(p));
        const SimplifyVec m = SimplifySub(nextNormal, np);
        const float F = SimplifyCross(m, np);
        const float G = SimplifyCross(m, b) - SimplifyCross(a, np);
        const float H = -SimplifyCross(a, b);
        float J = 0.0f;
        // Without a quadratic term the equation is linear and J = H / G; dividing by 2 * F would
        // blow up.
        if (std::fabs(F) < 0.00001f)
        {
            if (std::fabs(G) <= 0.00001f)
                return -1.0f;
            J = H / G;
        }
        else
        {
            const float discriminant = G * G - 4.0f * F * H;
            if (discriminant < 0.0f)
                return -1.0f;
            const float root = std::sqrt(discriminant);
            const float r1 = (G + root) / (2.0f * F), r2 = (G - root) / (2.0f * F);
            // Takes the smallest positive move, or the larger root if they are not both positive.
            // With p (0,0), cur (2,-1), n (4,0) and normals (-0.6,-0.8) and (0.6,-0.8), F = -0.96,
            // G = 2 and H = 4 give roots -3.33 and 1.25. Moving by 1.25 puts the neighbours at
            // (-0.75,-1) and (4.75,-1), in line with cur.
            J = r1 > 0.0f && r2 > 0.0f ? std::min(r1, r2) : std::max(r1, r2);
        }
        if (J < 0.0f)
            return -1.0f;
        const SimplifyVec c = SimplifyXY(cur);
        const SimplifyVec mp{p.x + J * np.x, p.y + J * np.y};
        const SimplifyVec mn{n.x + J * nextNormal.x, n.y + J * nextNormal.y};
        move = J;
        // Adds up the four triangles gained between the old and new edges, each as twice its area,
        // which is the same scale as the cost of a right turn.
        return SimplifyCross(SimplifySub(mn, c), SimplifySub(SimplifyXY(n), c)) + SimplifyCross(SimplifySub(c, mp), SimplifySub(SimplifyXY(p), mp)) +
               SimplifyCross(SimplifySub(mp, SimplifyXY(pp)), SimplifySub(SimplifyXY(p), SimplifyXY(pp))) +
               SimplifyCross(SimplifySub(SimplifyXY(nn), mn), SimplifySub(SimplifyXY(n), mn));
    }

    // Whether the edge a-b crosses an edge of the ring other than those in
    // `replaced` (edge k runs from point k to point k + 1).
    bool EdgeCrossesRing(SimplifyVec a, SimplifyVec b, const size_t* replaced, int replacedCount) const
    {
        const SimplifyVec r = SimplifySub(b, a);
        const size_t n = m_Points.size();
        for (size_t k = 0; k < n; ++k)
        {
            if (std::find(replaced, replaced + replacedCount, k) != replaced + replacedCount)
                continue;
            const SimplifyVec e0 = SimplifyXY(m_Points[k]), e1 = SimplifyXY(m_Points[(k + 1) % n]);
            const auto same = [](SimplifyVec u, SimplifyVec v) { return u.x == v.x && u.y == v.y; };
            // Edges that share an end with a-b touch it by design and would otherwise count as a
            // crossing. The exact comparison works because unmoved points keep their coordinates
            // bit for bit.
            if (same(a, e0) || same(a, e1) || same(b, e0) || same(b, e1))
                continue;
            const SimplifyVec e = SimplifySub(e1, e0);
            const float denominator = SimplifyCross(r, e);
            if (std::fabs(denominator) < 0.00001f)
                continue;
            const SimplifyVec d = SimplifySub(e0, a);
            // t is the position of the meeting point along a-b and u the one along the ring edge;
            // both must be within 0 to 1 for the segments to meet.
            const float t = SimplifyCross(d, e) / denominator, u = SimplifyCross(d, r) / denominator;
            if (t >= 0.0f && t <= 1.0f && u >= 0.0f && u <= 1.0f)
                return true;
        }
        return false;
    }

    // Tests the edges the removal would create: one for a right turn, three for a left turn, where
    // the moved neighbours also change the edges beyond them. The edges about to vanish are listed
    // in replaced and ignored.
    bool Acceptable(size_t i)
    {
        const size_t n = m_Points.size();
        const size_t prev = Wrap(i, -1), next = Wrap(i, 1);
        if (m_Points[i].turn > 0)
        {
            const size_t replaced[2] = {prev, i};
            return !EdgeCrossesRing(SimplifyXY(m_Points[prev]), SimplifyXY(m_Points[next]), replaced, 2);
        }
        const float J = m_Points[i].neighbourMove;
        const OutlinePoint& p = m_Points[prev];
        const OutlinePoint& nx = m_Points[next];
        const SimplifyVec mp{p.x + J * p.nx, p.y + J * p.ny};
        const SimplifyVec mn{nx.x + J * nx.nx, nx.y + J * nx.ny};
        const size_t replaced[4] = {Wrap(i, -2), prev, i, next};
        const int count = n > 4 ? 4 : int(n);
        return !EdgeCrossesRing(SimplifyXY(At(i, -2)), mp, replaced, count) && !EdgeCrossesRing(mp, mn, replaced, count) &&
               !EdgeCrossesRing(mn, SimplifyXY(At(i, 2)), replaced, count);
    }

    // Ranks by removal cost plus the charges collected so far; on a tie the lowest index wins. A
    // refused point gets cost -1 and stays out until a removal near it has its cost computed
    // again, so each refusal leaves one candidate fewer and the loop ends.
    bool RemoveCheapest()
    {
        for (;;)
        {
            size_t best = m_Points.size();
            float bestCost = 0.0f;
            for (size_t i = 0; i < m_Points.size(); ++i)
            {
                const OutlinePoint& p = m_Points[i];
                if (p.removalCost < 0.0f)
                    continue;
                const float cost = p.removalCost + p.accumulatedCost;
                if (best == m_Points.size() || cost < bestCost)
                {
                    best = i;
                    bestCost = cost;
                }
            }
            if (best == m_Points.size())
                return false;
            if (!Acceptable(best))
            {
                m_Points[best].removalCost = -1.0f;
                continue;
            }
            Remove(best);
            return true;
        }
    }

    void Remove(size_t i)
    {
        // A copy, because the erase below overwrites this slot. prev and next are references into
        // the same vector and must not be used after that erase.
        const OutlinePoint removed = m_Points[i];
        OutlinePoint& prev = At(i, -1);
        OutlinePoint& next = At(i, 1);
        // Passes on only the point's own removal cost, not the charges it had collected itself.
        prev.accumulatedCost += removed.removalCost;
        next.accumulatedCost += removed.removalCost;
        // A right turn changes only the edges of its direct neighbours. A left turn moves those
        // neighbours, so the points two steps away need new normals as well.
        const int reach = removed.turn > 0 ? 1 : 2;
        if (removed.turn < 0)
        {
            prev.x += removed.neighbourMove * prev.nx;
            prev.y += removed.neighbourMove * prev.ny;
            next.x += removed.neighbourMove * next.nx;
            next.y += removed.neighbourMove * next.ny;
        }
        std::vector<size_t> touched;
        for (int step = -reach; step <= reach; ++step)
            if (step != 0)
                touched.push_back(Wrap(i, step));
        m_Points.erase(m_Points.begin() + long(i));
        for (size_t t : touched)
        {
            // Indices behind the erased point drop by one: removing 2 from a ring of 6 with reach
            // 2 touches 0, 1, 3, 4, which become 0, 1, 2, 3.
            const int32_t index = int32_t(t > i ? t - 1 : t);
            if (std::find(m_Path.workList.begin(), m_Path.workList.end(), index) == m_Path.workList.end())
                m_Path.workList.push_back(index);
        }
    }

    OutlinePath& m_Path;
    std::vector<OutlinePoint>& m_Points;
};
} // namespace

// Needs savedPoints to be filled beforehand. Outlines of fewer than 5 points are restored but not
// thinned.
void SimplifyOutlinePath(OutlinePath& path, float d)
{
    path.points = path.savedPoints;
    path.workList.clear();
    const size_t n = path.points.size();
    if (n < 5)
        return;
    for (OutlinePoint& p : path.points)
        p.accumulatedCost = 0.0f;
    // d is the share of points to give up: 40 points at d = 0.75 give a target of 10, so Run stops
    // at 9 unless it runs out of removable points earlier. At d = 0 the target is the full count
    // and one point may still go.
    const size_t target = std::max<size_t>(5, size_t(float(n) * (1.0f - std::clamp(d, 0.0f, 1.0f))));
    OutlineSimplifier(path).Run(target);
}
