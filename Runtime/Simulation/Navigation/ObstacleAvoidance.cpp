/*
 * Picks a velocity for one agent that stays near the wanted one yet avoids collisions soon to
 * come, working in the xz plane. Reset fixes the agent, the Add methods store obstacles relative
 * to it, and SampleVelocityAdaptive then tries rings of candidate velocities, each level finer and
 * centred on the best so far. A candidate's score joins its distance from the wanted and current
 * velocities with the earliest impact among circles, edges and walls, and the lowest score wins.
 * The scoring methods read the horizon, weights and edge geometry that SampleVelocityAdaptive
 * stores, so they mean nothing before it has run. Vector versions of the scoring must follow the
 * scalar arithmetic step by step.
 */
#include "Runtime/Simulation/Navigation/ObstacleAvoidance.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(VELKO_AVOIDANCE_WIDE)
#include <immintrin.h>
#endif

#include "Runtime/Simulation/Navigation/NavGeometry.h"
#include "Runtime/Simulation/Navigation/ObstacleSlices.h"

namespace
{
// The time a point moving by v a second meets a circle at offset (ox, oz)
// with c = |o|^2 - r^2, overlap counted.
bool CircleImpact(float vx, float vz, float ox, float oz, float c, float& t0)
{
    // Solves a*t^2 - 2*b*t + c = 0 for the moment the distance to the centre equals the radius.
    // Moving at 1 towards a circle of radius 1 that is 3 away gives b = 3, c = 8 and t0 = 2. Below
    // a relative speed of 0.01 there is no useful answer, and the divisions by a would blow up.
    const float a = vx * vx + vz * vz;
    if (a < 1e-4f)
        return false;
    const float b = vx * ox + vz * oz;
    const float d = b * b - a * c;
    if (d < 0.0f)
        return false;
    const float s = std::sqrt(d);
    t0 = (b - s) / a;
    const float t1 = (b + s) / a;
    // Already overlapping: one root is behind and one ahead. With radius 2 and the centre 1 away,
    // moving inwards has roots -1 and 3 and gives 2/3, while moving outwards has -3 and 1 and
    // gives 6, so leaving scores better than going deeper. When both roots are negative t0 stays
    // negative, and callers must discard it.
    if (t0 < 0.0f && t1 > 0.0f)
        t0 = -2.0f * t0 / t1;
    return true;
}

bool CircleImpact(float ax, float az, float vx, float vz, float cx, float cz, float r, float& t0)
{
    const float ox = cx - ax, oz = cz - az;
    return CircleImpact(vx, vz, ox, oz, ox * ox + oz * oz - r * r, t0);
}
} // namespace

// Must come before the Add calls, which store offsets and radii worked out from this position and
// radius. Old obstacles are dropped by clearing the counts alone.
void ObstacleAvoidanceQuery::Reset(const Vector3f& position, float radius, float height)
{
    m_Position = position;
    m_Radius = radius;
    m_Height = height;
    m_CircleCount = m_WallCount = m_EdgeCount = 0;
}

// Does nothing once the arrays are full, so the obstacles added first are the ones kept.
void ObstacleAvoidanceQuery::AddCircle(const Vector3f& position, const Vector3f& velocity, float radius, float weight)
{
    if (m_CircleCount >= kMaxItems)
        return;
    // Growing the circle by the agent's radius lets the agent be treated as a point from here on.
    // Callers therefore pass the obstacle's own radius.
    const float r = radius + m_Radius;
    const float ox = position.x - m_Position.x, oz = position.z - m_Position.z;
    const int i = m_CircleCount++;
    m_Circles.ox[i] = ox;
    m_Circles.oz[i] = oz;
    m_Circles.c[i] = ox * ox + oz * oz - r * r;
    m_Circles.vx[i] = velocity.x;
    m_Circles.vz[i] = velocity.z;
    m_Circles.weight[i] = weight;
}

void ObstacleAvoidanceQuery::AddWall(const Vector3f& p, const Vector3f& q)
{
    if (m_WallCount >= kMaxItems)
        return;
    float t;
    // Within 0.05 of the wall, as the distance is squared. A touching wall is kept whichever side
    // the agent is on.
    const bool touching = distancePtSegSqr2D(m_Position, p, q, t) < 0.0025f;
    // The sign of the cross product tells the side. For a wall from (0,0) to (1,0) in x and z, an
    // agent at z = -1 gives 1 and keeps it, while one at z = 1 gives -1 and drops it.
    if (!touching && (m_Position.x - p.x) * (q.z - p.z) - (q.x - p.x) * (m_Position.z - p.z) < 0.0f)
        return; // behind it
    const float sx = q.x - p.x, sz = q.z - p.z, ox = p.x - m_Position.x, oz = p.z - m_Position.z;
    // The last value is the numerator of the ray's hit time in WallImpactTime. It does not depend
    // on the candidate velocity, so it is worked out once here.
    m_Walls[m_WallCount++] = {p.x, p.z, q.x, q.z, 0.5f, touching, sx, sz, ox, oz, ox * sz - oz * sx};
}

// Unlike AddCircle, takes the radius as given, so the caller must already have added the agent's.
// The midpoint, direction and half length stay 0 until SampleVelocityAdaptive fills them in.
void ObstacleAvoidanceQuery::AddEdge(const Vector3f& p, const Vector3f& q, const Vector3f& velocity, float radius, float weight)
{
    if (m_EdgeCount >= kMaxItems)
        return;
    m_Edges[m_EdgeCount++] = {p.x, p.z, q.x, q.z, velocity.x, velocity.z, 0, 0, 0, 0, 0, radius, weight};
}

void ObstacleAvoidanceQuery::AddCapsule(const Vector3f& position, const Vector3f& halfExtents, const Vector3f& upAxis,
                                        const Vector3f& velocity)
{
    Vector3f a, b;
    float r = 0.0f;
    // Kind 0 means there is nothing to avoid between the agent's feet and head. Kind 2 gives two
    // round ends joined by an edge; any other kind gives a single circle.
    const int kind = CapsuleObstacleSection(position, halfExtents, upAxis, m_Position.y, m_Position.y + m_Height, a, b, r);
    if (kind == 0)
        return;
    AddCircle(a, velocity, r, 1.0f);
    if (kind == 2)
    {
        AddCircle(b, velocity, r, 1.0f);
        AddEdge(a, b, velocity, r + m_Radius, 1.0f);
    }
}

// Turns the box's outline within the agent's height range into edges and corner circles, leaving
// out the sides that do not concern the agent.
void ObstacleAvoidanceQuery::AddBox(const Vector3f& position, const Vector3f& halfExtents, const Vector3f* axes, const Vector3f& velocity)
{
    Vector3f corners[8];
    orientedBoxCorners(position, halfExtents, axes[0], axes[1], axes[2], corners);
    // Fixed room: the crowd adds boxes every frame.
    float segments[4 * kBoxHullRoom];
    Vector3f hull[kBoxHullRoom];
    const int n = BoxObstacleSegments(corners, m_Position.y, m_Position.y + m_Height, m_Radius, segments, hull);
    if (n == 0)
        return;
    bool active[kBoxHullRoom] = {};
    for (int k = 0; k < n; ++k)
    {
        const Vector3f& A = hull[k];
        const Vector3f& B = hull[(k + 1) % n];
        const Vector3f pa(segments[4 * k], 0.0f, segments[4 * k + 1]), pb(segments[4 * k + 2], 0.0f, segments[4 * k + 3]);
        float t;
        // A side counts when the agent is on its outer side or on its line, or within 0.05 of the
        // matching segment.
        active[k] = (m_Position.x - A.x) * (B.z - A.z) - (B.x - A.x) * (m_Position.z - A.z) <= 0.0f ||
                    distancePtSegSqr2D(m_Position, pa, pb, t) < 0.0025f;
        if (active[k])
            AddEdge(A, B, velocity, m_Radius, 1.0f);
    }
    // Runs after all sides are decided, because corner 0 also depends on the last side: with four
    // sides it looks at sides 0 and 3. The radius is 0 since AddCircle adds the agent's own, which
    // rounds off the corners.
    for (int k = 0; k < n; ++k)
        if (active[k] || active[(k + n - 1) % n])
            AddCircle(hull[k], velocity, 0.0f, 1.0f);
}

// Returns the smaller of tmin and the earliest circle impact, so the caller can chain the
// searches. Each circle's weight blends its velocity with the agent's own: at 1 the motion is
// simply relative to the circle, while at 0.5 it is relative to the average of the two, which
// leaves half the avoiding to the other side.
float ObstacleAvoidanceQuery::CircleImpactTime(float vx, float vz, const Vector3f& vel, float tmin) const
{
    int i = 0;
#if defined(__SSE2__)
    // The same operations as one circle at a time, four lanes at once: the
    // same answer to the bit.
    const __m128 one = _mm_set1_ps(1.0f), zero = _mm_setzero_ps(), minimumA = _mm_set1_ps(1e-4f), minusTwo = _mm_set1_ps(-2.0f);
    const __m128 cvx = _mm_set1_ps(vx), cvz = _mm_set1_ps(vz), velX = _mm_set1_ps(vel.x), velZ = _mm_set1_ps(vel.z);
    __m128 best = _mm_set1_ps(tmin);
    // Takes whole groups of four and leaves the rest to the scalar loop: of 10 circles, 8 go here
    // and 2 below. The aligned loads need the arrays on 16-byte boundaries.
    for (; i + 4 <= m_CircleCount; i += 4)
    {
        const __m128 w = _mm_load_ps(m_Circles.weight + i), rest = _mm_sub_ps(one, w);
        const __m128 rvx = _mm_sub_ps(cvx, _mm_add_ps(_mm_mul_ps(rest, velX), _mm_mul_ps(w, _mm_load_ps(m_Circles.vx + i))));
        const __m128 rvz = _mm_sub_ps(cvz, _mm_add_ps(_mm_mul_ps(rest, velZ), _mm_mul_ps(w, _mm_load_ps(m_Circles.vz + i))));
        const __m128 a = _mm_add_ps(_mm_mul_ps(rvx, rvx), _mm_mul_ps(rvz, rvz));
        const __m128 b = _mm_add_ps(_mm_mul_ps(rvx, _mm_load_ps(m_Circles.ox + i)), _mm_mul_ps(rvz, _mm_load_ps(m_Circles.oz + i)));
        const __m128 d = _mm_sub_ps(_mm_mul_ps(b, b), _mm_mul_ps(a, _mm_load_ps(m_Circles.c + i)));
        // Lanes that the scalar code would reject still go through the divisions and may hold
        // infinities or NaN. This mask keeps them out of `best`.
        const __m128 valid = _mm_and_ps(_mm_cmpge_ps(a, minimumA), _mm_cmpge_ps(d, zero));
        const __m128 root = _mm_sqrt_ps(_mm_max_ps(d, zero));
        __m128 t0 = _mm_div_ps(_mm_sub_ps(b, root), a);
        const __m128 t1 = _mm_div_ps(_mm_add_ps(b, root), a);
        const __m128 inside = _mm_and_ps(_mm_cmplt_ps(t0, zero), _mm_cmpgt_ps(t1, zero));
        // Picks per lane by mask: the overlap formula where the agent is inside the circle, the
        // plain root elsewhere.
        t0 = _mm_or_ps(_mm_and_ps(inside, _mm_div_ps(_mm_mul_ps(minusTwo, t0), t1)), _mm_andnot_ps(inside, t0));
        const __m128 hit = _mm_and_ps(valid, _mm_and_ps(_mm_cmpge_ps(t0, zero), _mm_cmplt_ps(t0, best)));
        best = _mm_or_ps(_mm_and_ps(hit, t0), _mm_andnot_ps(hit, best));
    }
    alignas(16) float lanes[4];
    _mm_store_ps(lanes, best);
    tmin = std::min(std::min(lanes[0], lanes[1]), std::min(lanes[2], lanes[3]));
#endif
    for (; i < m_CircleCount; ++i)
    {
        const float w = m_Circles.weight[i];
        const float rvx = vx - ((1.0f - w) * vel.x + w * m_Circles.vx[i]), rvz = vz - ((1.0f - w) * vel.z + w * m_Circles.vz[i]);
        float t0;
        if (CircleImpact(rvx, rvz, m_Circles.ox[i], m_Circles.oz[i], m_Circles.c[i], t0) && t0 >= 0.0f && t0 < tmin)
            tmin = t0;
    }
    return tmin;
}

float ObstacleAvoidanceQuery::EdgeImpactTime(float vx, float vz, const Vector3f& vel, float tmin) const
{
    const float ax = m_Position.x, az = m_Position.z;
    for (int i = 0; i < m_EdgeCount; ++i)
    {
        const Edge& e = m_Edges[i];
        const float w = e.weight;
        const float rvx = vx - ((1.0f - w) * vel.x + w * e.vx), rvz = vz - ((1.0f - w) * vel.z + w * e.vz);
        float t0;
        // An edge without length has no direction, so it is tested as a circle at its midpoint.
        if (e.halfLength < 1e-6f)
        {
            if (CircleImpact(ax, az, rvx, rvz, e.mx, e.mz, e.radius, t0) && t0 >= 0.0f && t0 < tmin)
                tmin = t0;
            continue;
        }
        // The rectangle of the edge grown by the radius, in the edge's frame.
        const float ox = ax - e.mx, oz = az - e.mz;
        // Cuts the path against the two pairs of parallel sides in turn. The rectangle is entered
        // at the latest of the entry times and left at the earliest of the exit times, so an entry
        // after the exit is a miss.
        const float along[2] = {e.dx, e.dz}, across[2] = {-e.dz, e.dx};
        const float extents[2] = {e.halfLength, e.radius};
        float enter = -FLT_MAX, exit = FLT_MAX;
        bool limited = false, missed = false;
        for (int k = 0; k < 2 && !missed; ++k)
        {
            const float* axis = k == 0 ? along : across;
            const float o = ox * axis[0] + oz * axis[1];
            const float v = rvx * axis[0] + rvz * axis[1];
            if (std::fabs(v) <= 1e-6f)
                continue;
            limited = true;
            float ta = (-extents[k] - o) / v, tb = (extents[k] - o) / v;
            if (ta > tb)
                std::swap(ta, tb);
            enter = std::max(enter, ta);
            exit = std::min(exit, tb);
            missed = enter > exit;
        }
        if (!limited || missed)
            continue;
        t0 = enter;
        // The same overlap rule as for circles, with the exit time in place of the second root.
        if (t0 < 0.0f && exit > 0.0f)
            t0 = -2.0f * t0 / exit;
        const float hx = ax + rvx * t0 - e.px, hz = az + rvz * t0 - e.pz;
        const float lx = e.qx - e.px, lz = e.qz - e.pz;
        const float length2 = lx * lx + lz * lz;
        // How far along the edge the hit lies, from 0 at p to 1 at q.
        float s = length2 > 0.0f ? (hx * lx + hz * lz) / length2 : 0.0f;
        if (s < 0.0f)
            s = 0.0f;
        const float u = s > 1.0f ? 2.0f : 2.0f * s;
        // A hit at the middle halves the time and one at either end keeps it whole, so velocities
        // that pass near an end score better than those aimed at the centre. With an entry at 4.5,
        // s = 0.5 gives 2.25 and s = 0 leaves 4.5. Beyond q, u = 2 also gives a factor of 1.
        t0 *= (1.0f - u) * (1.0f - u) * 0.5f + 0.5f;
        if (t0 >= 0.0f && t0 < tmin)
            tmin = t0;
    }
    return tmin;
}

float ObstacleAvoidanceQuery::WallImpactTime(float vx, float vz, float tmin) const
{
    for (int i = 0; i < m_WallCount; ++i)
    {
        const Wall& w = m_Walls[i];
        if (w.touching)
        {
            // Moving along the wall or standing still gives exactly 0 and does not count as moving
            // away. Returning 0 at once is enough, as no later wall could lower it.
            if (w.sz * vx - w.sx * vz > 0.0f)
                continue; // moving away from it
            return 0.0f;
        }
        // The ray from the agent along v against the segment.
        const float denom = vx * w.sz - vz * w.sx;
        float t = FLT_MAX;
        if (std::fabs(denom) >= 1e-6f)
        {
            const float tr = w.along / denom;
            // The hit's place along the wall. Only values from 0 to 1 lie on the segment itself,
            // and a negative `tr` lies behind the agent.
            const float ts = (w.ox * vz - w.oz * vx) / denom;
            if (tr >= 0.0f && ts >= 0.0f && ts <= 1.0f)
                t = tr;
        }
        // Walls count as twice as far off in time as they are, which makes them weigh less than
        // circles at the same distance. A wall that is not hit becomes infinity and leaves tmin
        // alone.
        tmin = std::min(tmin, t / 0.5f);
    }
    return tmin;
}

// Lower is better. The search starts from the horizon T, so with nothing in the way the impact
// term is its weight divided by 1.1. An impact at half the horizon divides it by 0.6, and one
// right now by 0.1, ten times the weight. The 0.1 also keeps the division finite.
float ObstacleAvoidanceQuery::ScoreCandidate(float vx, float vz, const Vector3f& vel, const Vector3f& dvel) const
{
    float tmin = CircleImpactTime(vx, vz, vel, m_T);
    tmin = EdgeImpactTime(vx, vz, vel, tmin);
    tmin = WallImpactTime(vx, vz, tmin);
    const float dvx = vx - dvel.x, dvz = vz - dvel.z, cvx = vx - vel.x, cvz = vz - vel.z;
    return m_Params.weightDesiredVelocity * std::sqrt(dvx * dvx + dvz * dvz) * m_InvMaxSpeed +
           m_Params.weightCurrentVelocity * std::sqrt(cvx * cvx + cvz * cvz) * m_InvMaxSpeed +
           m_Params.weightTimeOfImpact / (tmin * m_InvT + 0.1f);
}

#if defined(VELKO_AVOIDANCE_WIDE)
// A candidate a lane, eight at a time: every lane runs the operations of
// ScoreCandidate in its order, so each score is the same to the bit. A
// touching wall that ends the scalar search leaves the lane at 0, which no
// later wall lowers.
__attribute__((target("avx"))) void ObstacleAvoidanceQuery::ScoreCandidatesWide(const float* vx, const float* vz, int count,
                                                                                const Vector3f& vel, const Vector3f& dvel,
                                                                                float* scores, float best) const
{
    // Needs a processor with AVX, so ScoreCandidates checks for it before calling.
    int k = 0;
    const __m256 one = _mm256_set1_ps(1.0f), zero = _mm256_setzero_ps(), minimumA = _mm256_set1_ps(1e-4f), minusTwo = _mm256_set1_ps(-2.0f);
    const __m256 largest = _mm256_set1_ps(FLT_MAX), half = _mm256_set1_ps(0.5f), parallel = _mm256_set1_ps(1e-6f);
    const __m256 signBit = _mm256_set1_ps(-0.0f);
    const __m256 velX = _mm256_set1_ps(vel.x), velZ = _mm256_set1_ps(vel.z), dvelX = _mm256_set1_ps(dvel.x), dvelZ = _mm256_set1_ps(dvel.z);
    const __m256 weightD = _mm256_set1_ps(m_Params.weightDesiredVelocity), weightC = _mm256_set1_ps(m_Params.weightCurrentVelocity);
    const __m256 weightT = _mm256_set1_ps(m_Params.weightTimeOfImpact), invMax = _mm256_set1_ps(m_InvMaxSpeed), invT = _mm256_set1_ps(m_InvT);
    const __m256 tenth = _mm256_set1_ps(0.1f);
    const __m256 impactFloor = _mm256_set1_ps(m_Params.weightTimeOfImpact / (m_T * m_InvT + 0.1f)), beat = _mm256_set1_ps(best);
    for (; k + 8 <= count; k += 8)
    {
        const __m256 cvx = _mm256_loadu_ps(vx + k), cvz = _mm256_loadu_ps(vz + k);
        const __m256 dvx = _mm256_sub_ps(cvx, dvelX), dvz = _mm256_sub_ps(cvz, dvelZ);
        const __m256 avx = _mm256_sub_ps(cvx, velX), avz = _mm256_sub_ps(cvz, velZ);
        const __m256 desired = _mm256_mul_ps(_mm256_mul_ps(weightD, _mm256_sqrt_ps(_mm256_add_ps(_mm256_mul_ps(dvx, dvx), _mm256_mul_ps(dvz, dvz)))), invMax);
        const __m256 current = _mm256_mul_ps(_mm256_mul_ps(weightC, _mm256_sqrt_ps(_mm256_add_ps(_mm256_mul_ps(avx, avx), _mm256_mul_ps(avz, avz)))), invMax);
        const __m256 near = _mm256_add_ps(desired, current);
        // The impact term is least at the longest time, T, and rounding keeps
        // that order: no lane scores below its floor. Eight whose floors all
        // reach `best` cannot win (ties keep the earlier) and keep their floors.
        const __m256 floors = _mm256_add_ps(near, impactFloor);
        if (_mm256_movemask_ps(_mm256_cmp_ps(floors, beat, _CMP_LT_OQ)) == 0)
        {
            // These are lower bounds, not true scores. That is enough for a caller that takes only
            // scores below `best`, but they must not be ranked among themselves.
            _mm256_storeu_ps(scores + k, floors);
            continue;
        }
        __m256 tmin = _mm256_set1_ps(m_T);
        for (int i = 0; i < m_CircleCount; ++i)
        {
            const float w = m_Circles.weight[i];
            const __m256 ux = _mm256_set1_ps((1.0f - w) * vel.x + w * m_Circles.vx[i]);
            const __m256 uz = _mm256_set1_ps((1.0f - w) * vel.z + w * m_Circles.vz[i]);
            const __m256 rvx = _mm256_sub_ps(cvx, ux), rvz = _mm256_sub_ps(cvz, uz);
            const __m256 a = _mm256_add_ps(_mm256_mul_ps(rvx, rvx), _mm256_mul_ps(rvz, rvz));
            const __m256 b = _mm256_add_ps(_mm256_mul_ps(rvx, _mm256_set1_ps(m_Circles.ox[i])), _mm256_mul_ps(rvz, _mm256_set1_ps(m_Circles.oz[i])));
            const __m256 d = _mm256_sub_ps(_mm256_mul_ps(b, b), _mm256_mul_ps(a, _mm256_set1_ps(m_Circles.c[i])));
            const __m256 valid = _mm256_and_ps(_mm256_cmp_ps(a, minimumA, _CMP_GE_OS), _mm256_cmp_ps(d, zero, _CMP_GE_OS));
            if (_mm256_movemask_ps(valid) == 0)
                continue;
            const __m256 root = _mm256_sqrt_ps(_mm256_max_ps(d, zero));
            // Rejected lanes divide by 1 instead of a value that may be 0; the mask drops their
            // results in any case.
            const __m256 safeA = _mm256_or_ps(_mm256_and_ps(valid, a), _mm256_andnot_ps(valid, one));
            __m256 t0 = _mm256_div_ps(_mm256_sub_ps(b, root), safeA);
            const __m256 t1 = _mm256_div_ps(_mm256_add_ps(b, root), safeA);
            const __m256 inside = _mm256_and_ps(_mm256_cmp_ps(t0, zero, _CMP_LT_OS), _mm256_cmp_ps(t1, zero, _CMP_GT_OS));
            if (_mm256_movemask_ps(inside) != 0)
                t0 = _mm256_or_ps(_mm256_and_ps(inside, _mm256_div_ps(_mm256_mul_ps(minusTwo, t0), _mm256_or_ps(_mm256_and_ps(inside, t1), _mm256_andnot_ps(inside, one)))),
                               _mm256_andnot_ps(inside, t0));
            const __m256 hit = _mm256_and_ps(valid, _mm256_and_ps(_mm256_cmp_ps(t0, zero, _CMP_GE_OS), _mm256_cmp_ps(t0, tmin, _CMP_LT_OS)));
            tmin = _mm256_or_ps(_mm256_and_ps(hit, t0), _mm256_andnot_ps(hit, tmin));
        }
        // Edges have no vector form. Each lane is handed to the scalar search with its own time so
        // far, between circles and walls as in ScoreCandidate.
        if (m_EdgeCount > 0)
        {
            alignas(32) float lanes[8];
            _mm256_store_ps(lanes, tmin);
            for (int j = 0; j < 8; ++j)
                lanes[j] = EdgeImpactTime(vx[k + j], vz[k + j], vel, lanes[j]);
            tmin = _mm256_load_ps(lanes);
        }
        __m256 stopped = _mm256_setzero_ps(); // lanes a touching wall ended
        for (int i = 0; i < m_WallCount; ++i)
        {
            const Wall& w = m_Walls[i];
            const __m256 sx = _mm256_set1_ps(w.sx), sz = _mm256_set1_ps(w.sz);
            if (w.touching)
            {
                // "Not greater than" is also true for NaN, which matches the scalar test, where
                // whatever is not above 0 falls through to the return of 0.
                const __m256 into = _mm256_cmp_ps(_mm256_sub_ps(_mm256_mul_ps(sz, cvx), _mm256_mul_ps(sx, cvz)), zero, _CMP_NGT_US);
                stopped = _mm256_or_ps(stopped, into);
                continue;
            }
            const __m256 denom = _mm256_sub_ps(_mm256_mul_ps(cvx, sz), _mm256_mul_ps(cvz, sx));
            // Clearing the sign bit gives the absolute value of each lane.
            const __m256 crossing = _mm256_cmp_ps(_mm256_andnot_ps(signBit, denom), parallel, _CMP_GE_OS);
            const __m256 safe = _mm256_or_ps(_mm256_and_ps(crossing, denom), _mm256_andnot_ps(crossing, one));
            const __m256 tr = _mm256_div_ps(_mm256_set1_ps(w.along), safe);
            const __m256 ts = _mm256_div_ps(_mm256_sub_ps(_mm256_mul_ps(_mm256_set1_ps(w.ox), cvz), _mm256_mul_ps(_mm256_set1_ps(w.oz), cvx)), safe);
            const __m256 meets = _mm256_and_ps(crossing, _mm256_and_ps(_mm256_and_ps(_mm256_cmp_ps(tr, zero, _CMP_GE_OS), _mm256_cmp_ps(ts, zero, _CMP_GE_OS)), _mm256_cmp_ps(ts, one, _CMP_LE_OS)));
            // Lanes that miss the wall hold the largest float, which doubles to infinity and never
            // wins the minimum.
            const __m256 t = _mm256_div_ps(_mm256_or_ps(_mm256_and_ps(meets, tr), _mm256_andnot_ps(meets, largest)), half);
            tmin = _mm256_min_ps(t, tmin); // std::min(tmin, t): t where t < tmin
        }
        // Clears every bit of the stopped lanes, which is the float 0. Doing it after the loop
        // means the remaining walls cannot disturb those lanes.
        tmin = _mm256_andnot_ps(stopped, tmin);
        const __m256 impact = _mm256_div_ps(weightT, _mm256_add_ps(_mm256_mul_ps(tmin, invT), tenth));
        _mm256_storeu_ps(scores + k, _mm256_add_ps(near, impact));
    }
    // Candidates left over from the groups of eight. SampleVelocityAdaptive fills its groups up,
    // so it leaves none.
    for (; k < count; ++k)
        scores[k] = ScoreCandidate(vx[k], vz[k], vel, dvel);
}
#endif

// `best` matters to the wide path alone; the scalar loop ignores it and gives full scores.
void ObstacleAvoidanceQuery::ScoreCandidates(const float* vx, const float* vz, int count, const Vector3f& vel, const Vector3f& dvel,
                                             float* scores, float best) const
{
#if defined(VELKO_AVOIDANCE_WIDE)
    // Asked once and remembered. The wide function is compiled for AVX whatever the rest of the
    // program targets, and running it without this support would stop on an illegal instruction.
    static const bool wide = __builtin_cpu_supports("avx");
    if (wide)
    {
        ScoreCandidatesWide(vx, vz, count, vel, dvel, scores, best);
        return;
    }
#endif
    for (int k = 0; k < count; ++k)
        scores[k] = ScoreCandidate(vx[k], vz[k], vel, dvel);
}

Vector3f ObstacleAvoidanceQuery::SampleVelocityAdaptive(const Vector3f& vel, const Vector3f& dvel, const AvoidanceParams& params,
                                                        float vmax, float T)
{
    // Nothing to avoid, so the wanted velocity is returned as it is, without a limit to vmax.
    // Edges need no test here because AddCapsule and AddBox add circles along with them. Refusing
    // a tiny T, and a tiny vmax below, also protects the two reciprocals.
    if (T < 1e-5f || (m_CircleCount == 0 && m_WallCount == 0))
        return dvel;
    if (vmax < 1e-5f)
        return Vector3f();
    // Works out each edge's frame once per query rather than once per candidate. A length near 0
    // leaves halfLength at 0, which EdgeImpactTime takes as the sign to use a circle.
    for (int i = 0; i < m_EdgeCount; ++i)
    {
        Edge& e = m_Edges[i];
        e.mx = (e.px + e.qx) * 0.5f;
        e.mz = (e.pz + e.qz) * 0.5f;
        const float lx = e.qx - e.px, lz = e.qz - e.pz;
        const float length = std::sqrt(lx * lx + lz * lz);
        if (length < 1e-6f)
            e.dx = e.dz = e.halfLength = 0.0f;
        else
        {
            e.dx = lx / length;
            e.dz = lz / length;
            e.halfLength = length * 0.5f;
        }
    }
    m_Params = params;
    m_T = T;
    m_InvT = 1.0f / T;
    m_InvMaxSpeed = 1.0f / vmax;

    // These limits match the fixed arrays: three rings of seven and the centre make 22 points, and
    // the candidate arrays round that up to 24. Raising a limit means enlarging them all.
    const int rings = std::clamp(int(params.adaptiveRings), 1, 3);
    const int divisions = std::clamp(int(params.adaptiveDivisions), 1, 7);
    float pattern[2 * (1 + 3 * 7)];
    int npattern = 0;
    pattern[npattern * 2] = pattern[npattern * 2 + 1] = 0.0f;
    ++npattern;
    const float step = 2.0f * 3.14159265f / float(divisions);
    // The pattern is turned so that the outer ring's first point lies in the wanted direction.
    const float start = std::atan2(dvel.z, dvel.x);
    // Rings of the same parity share their angles: each cosine and sine is
    // taken once.
    float cosines[2][7], sines[2][7];
    for (int i = 0; i < rings; ++i)
    {
        // The outermost ring comes first: three rings have radii 1, 2/3 and 1/3. Odd rings are
        // turned by half a step so that their points fall between those of their neighbours.
        const float radius = float(rings - i) / float(rings);
        const float a0 = start + ((i & 1) != 0 ? step * 0.5f : 0.0f);
        for (int k = 0; k < divisions; ++k)
        {
            // A third ring has the angles of the first and reads them through i & 1.
            if (i < 2)
            {
                const float a = a0 + float(k) * step;
                cosines[i][k] = std::cos(a);
                sines[i][k] = std::sin(a);
            }
            pattern[npattern * 2] = radius * cosines[i & 1][k];
            pattern[npattern * 2 + 1] = radius * sines[i & 1][k];
            ++npattern;
        }
    }
    const float bias = params.velocityBias;
    // Starts at part of the wanted velocity plus a small sideways lean. For a wanted velocity of
    // (1,0) and a bias of 0.4 the centre is (0.4, -0.04); the opposite velocity gives (-0.4,
    // 0.04), so two agents meeting head-on lean to the same hand.
    float cx = bias * dvel.x + 0.04f * dvel.z, cz = -0.04f * dvel.x + bias * dvel.z;
    // With the bias at 0.4 and vmax at 1 the radius is 0.6, so when the wanted speed is vmax the
    // outer ring reaches about as far as it.
    float cr = vmax * (1.0f - bias);
    float bestX = 0.0f, bestZ = 0.0f, bestScore = FLT_MAX;
    const float limit = (vmax + 0.001f) * (vmax + 0.001f);
    // Room for the pattern filled up to a whole number of eights.
    float candidatesX[24], candidatesZ[24], scores[24];
    // A depth of 0 or less skips the search and returns a zero velocity.
    for (int level = 0; level < params.adaptiveDepth; ++level)
    {
        // A level's candidates all centre on the same point: scored together,
        // then taken in pattern order so that ties keep the earlier one.
        int n = 0;
        int k = 0;
        // On the first level the wanted velocity itself takes the place of the pattern's centre.
        // It is added without the speed test, and being first it wins ties.
        if (level == 0)
        {
            candidatesX[n] = dvel.x;
            candidatesZ[n] = dvel.z;
            ++n;
            k = 1;
        }
        for (; k < npattern; ++k)
        {
            // Written always, kept when within reach: no branch to mispredict.
            const float vx = cx + cr * pattern[k * 2], vz = cz + cr * pattern[k * 2 + 1];
            candidatesX[n] = vx;
            candidatesZ[n] = vz;
            n += int(!(vx * vx + vz * vz > limit));
        }
        // Fills the last group with copies of the first candidate so that the scorer reads defined
        // values: 13 candidates become 16. With none there is nothing to fill, and the loop below
        // does not run.
        int filled = n;
        for (; filled % 8 != 0; ++filled)
        {
            candidatesX[filled] = candidatesX[0];
            candidatesZ[filled] = candidatesZ[0];
        }
        // Eight at a time against the best so far, which only falls.
        for (int first = 0; first < n; first += 8)
        {
            ScoreCandidates(candidatesX + first, candidatesZ + first, 8, vel, dvel, scores, bestScore);
            // Stops at n so that the filling copies are never chosen.
            for (int k = first; k < std::min(n, first + 8); ++k)
                if (scores[k - first] < bestScore)
                {
                    bestScore = scores[k - first];
                    bestX = candidatesX[k];
                    bestZ = candidatesZ[k];
                }
        }
        // The next level searches round the best point at half the reach, for instance 0.6, then
        // 0.3, then 0.15. If a level finds nothing better, the earlier best stays the centre.
        cx = bestX;
        cz = bestZ;
        cr *= 0.5f;
    }
    return Vector3f(bestX, 0.0f, bestZ);
}
