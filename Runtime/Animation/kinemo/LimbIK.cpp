/*
 * Adjusts a three-joint limb, given as top, mid and end nodes, to reach a goal, stretch towards it
 * or bend towards a hint, and computes a weighted look-at rotation. The limb functions read
 * positions from the global pose, so it must match the local pose on entry. They change local
 * transforms and then refresh the global ones down to the end node, which lets one adjustment
 * follow another.
 */
#include "Runtime/Animation/kinemo/LimbIK.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Animation/kinemo/Math.h"

namespace kinemo
{
namespace
{
float Distance(const float4& a, const float4& b)
{
    return Length3(b - a);
}

// The node's global rotation replaced, its local rotation following.
void SetGlobalRotation(const Skeleton& skeleton, int32_t node, const float4& rotation, SkeletonPose& local, SkeletonPose& global)
{
    // Nodes below this one keep their old global transforms until the caller runs
    // SkeletonPoseLocalToGlobalChain.
    global.m_X[uint32_t(node)].q = rotation;
    SkeletonRotationsGlobalToLocalChain(skeleton, global, local, node, node);
}

float4 ShortestArc(const float4& u, const float4& v)
{
    // The cross product and the dot product plus both lengths give the half-angle quaternion
    // without trigonometry, and u and v need not be unit vectors. From x to y: c = (0, 0, 1), w =
    // 0 + 1, normalized to 90 degrees about z.
    const float4 c = Cross3(u, v);
    const float w = Dot3(u, v) + std::sqrt(Dot3(u, u) * Dot3(v, v));
    return NormalizeQ({c.x, c.y, c.z, w});
}

float CosineRule(float upper, float lower, float across)
{
    // Cosine of the inner angle at the mid joint. Bones of 1 and 1 spanning 2 give (1 + 1 - 4) / 2
    // = -1, a straight limb; a goal at 3 gives -3.5, which the clamp brings to -1 so that acos
    // stays defined. Both lengths must be above zero.
    return std::clamp((upper * upper + lower * lower - across * across) / (2.0f * upper * lower), -1.0f, 1.0f);
}
} // namespace

float4 LookAtRotation(const float4& bonePosition, const float4& referencePoint, const float4& referenceRotation, const float4& lookAxis,
                      const float4& target, float weight)
{
    const float d = Distance(referencePoint, target);
    const float4 lookPoint = referencePoint - QRotate(referenceRotation, lookAxis * d);
    const float4 q = ShortestArc(lookPoint - bonePosition, target - bonePosition);
    // Scaling the vector part scales the tangent of the half angle, not the angle: weight 0 gives
    // no turn and 1 the full one, but 0.5 of a 90 degree turn gives about 53 degrees.
    return NormalizeQ({q.x * weight, q.y * weight, q.z * weight, q.w});
}

void StretchLimb(const Skeleton& skeleton, int32_t top, int32_t mid, int32_t end, const float4& target, float stretch, SkeletonPose& local,
                 SkeletonPose& global)
{
    const float4 a = global.m_X[uint32_t(top)].t;
    const float4 b = global.m_X[uint32_t(mid)].t;
    const float4 c = global.m_X[uint32_t(end)].t;
    const float length = Distance(a, b) + Distance(b, c);
    if (length == 0.0f || stretch <= 0.0f)
        return;
    const float ratio = Distance(a, target) / length;
    if (ratio <= 1.0f - stretch)
        return;
    // k rises from 0 at a ratio of 1 - stretch to 1 at 1 + stretch, and its square eases the
    // start. With stretch 0.1, ratio 1.0 gives k = 0.5 and factor 1.025; from ratio 1.1 on the
    // factor stays 1.1.
    const float k = std::clamp((ratio - (1.0f - stretch)) / (2.0f * stretch), 0.0f, 1.0f);
    const float factor = 1.0f + stretch * k * k;
    local.m_X[uint32_t(mid)].t = local.m_X[uint32_t(mid)].t * factor;
    local.m_X[uint32_t(end)].t = local.m_X[uint32_t(end)].t * factor;
    SkeletonPoseLocalToGlobalChain(skeleton, local, global, end, mid);
}

void SolveTwoBoneLimb(const Skeleton& skeleton, int32_t top, int32_t mid, int32_t end, const float4& goal, SkeletonPose& local, SkeletonPose& global,
                      float weight)
{
    const float4 r0 = local.m_X[uint32_t(top)].q;
    const float4 m0 = local.m_X[uint32_t(mid)].q;
    float4 a = global.m_X[uint32_t(top)].t;
    float4 b = global.m_X[uint32_t(mid)].t;
    float4 c = global.m_X[uint32_t(end)].t;
    const float upper = Distance(a, b);
    const float lower = Distance(b, c);
    if (upper > 0.0f && lower > 0.0f)
    {
        const float bendNow = std::acos(CosineRule(upper, lower, Distance(a, c)));
        const float bendWanted = std::acos(CosineRule(upper, lower, Distance(a, goal)));
        const float4 axis = Cross3(b - a, c - b);
        // A straight limb has no bending plane, so the mid joint is left as it is.
        if (Dot3(axis, axis) > 0.0f)
        {
            // A positive turn about this axis closes the joint: at 90 degrees now and 60 wanted,
            // it bends 30 further.
            const float4 turn = QAxisAngle(Normalize3(axis), bendNow - bendWanted);
            SetGlobalRotation(skeleton, mid, NormalizeQ(QMul(turn, global.m_X[uint32_t(mid)].q)), local, global);
        }
    }
    const float4 solved = local.m_X[uint32_t(mid)].q;
    local.m_X[uint32_t(mid)].q = QNlerp(m0, solved, weight);
    SkeletonPoseLocalToGlobalChain(skeleton, local, global, end, mid);

    // The mid joint has moved the end, so its position is read again before the top is aimed at
    // the goal.
    c = global.m_X[uint32_t(end)].t;
    const float4 aim = ShortestArc(c - a, goal - a);
    SetGlobalRotation(skeleton, top, NormalizeQ(QMul(aim, global.m_X[uint32_t(top)].q)), local, global);
    // The share of the old top rotation fades fast: 1 at weight 0, 0.0625 at 0.5 and 0 at 1.
    const float f = std::pow(1.0f - weight, 4.0f);
    const float4 r = local.m_X[uint32_t(top)].q;
    local.m_X[uint32_t(top)].q = NormalizeQ(r + (QAligned(r, r0) - r) * f);
    SkeletonPoseLocalToGlobalChain(skeleton, local, global, end, top);
}

void ApplyLimbHint(const Skeleton& skeleton, int32_t top, int32_t mid, int32_t end, const float4& hint, SkeletonPose& local, SkeletonPose& global,
                   float weight, float minimumBend)
{
    const float4 a = global.m_X[uint32_t(top)].t;
    const float4 b = global.m_X[uint32_t(mid)].t;
    const float4 c = global.m_X[uint32_t(end)].t;
    const float length = Distance(a, c);
    if (length == 0.0f)
        return;
    const float4 n = (c - a) * (1.0f / length);
    // m and t are the mid joint's and the hint's offsets square to the line from top to end.
    // Turning one onto the other spins the limb about that line, so the end stays in place.
    const float4 m = (b - a) - n * Dot3(b - a, n);
    const float k = Length3(m);
    if (k == 0.0f)
        return;
    const float4 t = (hint - a) - n * Dot3(hint - a, n);
    if (Length3(t) == 0.0f)
        return;
    const float e = minimumBend * (Distance(a, b) + Distance(b, c));
    if (!(k > e))
        return;
    // Fades in between e and 2e so that a nearly straight limb does not flip: with e = 0.1 and k =
    // 0.15 the strength is half the weight. With e = 0 the first branch is taken, which avoids a
    // division by zero.
    const float strength = (k > 2.0f * e ? 1.0f : 1.0f - (2.0f * e - k) / (2.0f * e - e)) * weight;
    const float4 q = ShortestArc(m, t);
    const float4 weighted = NormalizeQ({q.x * strength, q.y * strength, q.z * strength, q.w});
    SetGlobalRotation(skeleton, top, NormalizeQ(QMul(weighted, global.m_X[uint32_t(top)].q)), local, global);
    SkeletonPoseLocalToGlobalChain(skeleton, local, global, end, top);
}
} // namespace kinemo
