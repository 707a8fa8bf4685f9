/*
 * Solves inverse kinematics on a human skeleton pose, first the look-at and then the four limb
 * goals. Each step reads positions from the global pose, changes rotations or bone lengths in the
 * local pose, and rebuilds the affected chain before the next step reads it. The look-at comes
 * first because turning the spine also moves the arms. Limb positions and hints follow, and hand
 * and foot rotations come last, since moving a limb turns its end as well. Weights blend each
 * result with the pose that came in.
 */
#include "Runtime/Simulation/Animation/kinemo/LimbIK.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Simulation/Animation/kinemo/HumanPose.h"
#include "Runtime/Simulation/Animation/kinemo/Math.h"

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
    // Only this node is brought up to date. The globals of its descendants still reflect the old
    // rotation, so callers rebuild the chain before reading them.
    global.m_X[uint32_t(node)].q = rotation;
    SkeletonRotationsGlobalToLocalChain(skeleton, global, local, node, node);
}

// The cross product scales with the sine and w with one plus the cosine, which gives the half
// angle without trigonometry. Neither vector needs unit length, as both terms carry the same
// factor. For perpendicular unit vectors the cross has length 1 and w is 1, a half angle of 45
// degrees.
float4 ShortestArc(const float4& u, const float4& v)
{
    const float4 c = Cross3(u, v);
    const float w = Dot3(u, v) + std::sqrt(Dot3(u, u) * Dot3(v, v));
    return NormalizeQ({c.x, c.y, c.z, w});
}

// Cosine of the angle between the two bones at the middle joint. The clamp turns an unreachable
// distance into a straight or fully folded limb: bones of 1 and 1 across 3 give -3.5, which
// becomes -1, straight. Both bone lengths must be nonzero.
float CosineRule(float upper, float lower, float across)
{
    return std::clamp((upper * upper + lower * lower - across * across) / (2.0f * upper * lower), -1.0f, 1.0f);
}
} // namespace

float4 LookAtRotation(const float4& bonePosition, const float4& referencePoint, const float4& referenceRotation, const float4& lookAxis,
                      const float4& target, float weight)
{
    const float d = Distance(referencePoint, target);
    // The point now being looked at, as far away as the target. Because of the subtraction,
    // lookAxis is the opposite of the gaze direction.
    const float4 lookPoint = referencePoint - QRotate(referenceRotation, lookAxis * d);
    const float4 q = ShortestArc(lookPoint - bonePosition, target - bonePosition);
    // Scaling x, y and z but not w scales the tangent of the half angle, so weight 0 gives no turn
    // and weight 1 the whole. Half weight on a 90 degree turn gives about 53 degrees, not 45.
    return NormalizeQ({q.x * weight, q.y * weight, q.z * weight, q.w});
}

// Lengthens the two bones as the target nears the limit of reach, so that the limb does not snap
// straight. It must run before the two-bone solve, which measures the bones afresh.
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
    // The band runs from 1 - stretch to 1 + stretch of the limb's length. With stretch 0.1 and the
    // target at exactly full length, k is 0.5 and the factor 1.025. Squaring k starts the stretch
    // gently and keeps the limb longer than the distance until both meet at 1.1; beyond that the
    // target stays out of reach.
    const float k = std::clamp((ratio - (1.0f - stretch)) / (2.0f * stretch), 0.0f, 1.0f);
    const float factor = 1.0f + stretch * k * k;
    local.m_X[uint32_t(mid)].t = local.m_X[uint32_t(mid)].t * factor;
    local.m_X[uint32_t(end)].t = local.m_X[uint32_t(end)].t * factor;
    // Scaling the local translations leaves the top joint in place, so only the globals from mid
    // to end need rebuilding.
    SkeletonPoseLocalToGlobalChain(skeleton, local, global, end, mid);
}

// The middle joint sets the distance from top to end, then the top joint aims the limb at the
// goal. Globals must be current for the top joint on entry, and are current from top to end on
// return.
void SolveTwoBoneLimb(const Skeleton& skeleton, int32_t top, int32_t mid, int32_t end, const float4& goal, SkeletonPose& local, SkeletonPose& global,
                      float weight)
{
    // Incoming local rotations, kept so that the weight can blend back towards them.
    const float4 r0 = local.m_X[uint32_t(top)].q;
    const float4 m0 = local.m_X[uint32_t(mid)].q;
    // The mid joint starts from its bend alone: no side swing, a little
    // less bend, so the solve keeps the limb's own plane.
    float4 muscles = RotationToMuscles(skeleton, local, mid);
    muscles.y = 0.0f;
    muscles.z *= 0.9f;
    MusclesToRotation(skeleton, local, muscles, mid);
    SkeletonPoseLocalToGlobalChain(skeleton, local, global, end, mid);
    float4 a = global.m_X[uint32_t(top)].t;
    float4 b = global.m_X[uint32_t(mid)].t;
    float4 c = global.m_X[uint32_t(end)].t;
    const float upper = Distance(a, b);
    const float lower = Distance(b, c);
    if (upper > 0.0f && lower > 0.0f)
    {
        // These are angles between the bones, largest when the limb is straight. With both bones 1
        // long and the goal 1.414 away, the wanted angle is 90 degrees.
        const float bendNow = FastAcos(CosineRule(upper, lower, Distance(a, c)));
        const float bendWanted = FastAcos(CosineRule(upper, lower, Distance(a, goal)));
        const float4 axis = Cross3(b - a, c - b);
        // A straight limb has no bending plane, so the cross product vanishes and the joint is
        // left as it is.
        if (Dot3(axis, axis) > 0.0f)
        {
            // A positive turn about this axis folds the limb further, hence current minus wanted:
            // going from 120 to 90 degrees folds it by 30.
            const float4 turn = QAxisAngleFast(Normalize3(axis), bendNow - bendWanted);
            SetGlobalRotation(skeleton, mid, NormalizeQ(QMul(turn, global.m_X[uint32_t(mid)].q)), local, global);
        }
    }
    const float4 solved = local.m_X[uint32_t(mid)].q;
    local.m_X[uint32_t(mid)].q = QNlerp(m0, solved, weight);
    SkeletonPoseLocalToGlobalChain(skeleton, local, global, end, mid);

    // The end has moved with the middle joint and must be read again; the top position in a still
    // holds.
    c = global.m_X[uint32_t(end)].t;
    const float4 aim = ShortestArc(c - a, goal - a);
    SetGlobalRotation(skeleton, top, NormalizeQ(QMul(aim, global.m_X[uint32_t(top)].q)), local, global);
    // The top joint returns to its old rotation far more slowly than the weight falls: at weight
    // 0.5 only about 0.06 of the way, at weight 0 entirely. The limb therefore keeps aiming at the
    // goal through most of a fade.
    const float f = FastPow(1.0f - weight, 4.0f);
    const float4 r = local.m_X[uint32_t(top)].q;
    local.m_X[uint32_t(top)].q = NormalizeQ(r + (QAligned(r, r0) - r) * f);
    SkeletonPoseLocalToGlobalChain(skeleton, local, global, end, top);
}

// Swings the middle joint around the line from top to end until it points towards the hint. Both
// offsets are perpendicular to that line, so the turn is about it and the end keeps its position.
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
    const float4 m = (b - a) - n * Dot3(b - a, n);
    const float k = Length3(m);
    if (k == 0.0f)
        return;
    const float4 t = (hint - a) - n * Dot3(hint - a, n);
    if (Length3(t) == 0.0f)
        return;
    // A nearly straight limb has no dependable bend direction, so the hint fades in between e and
    // 2e. With bones of 1 and 1 and a minimum bend of 0.05, e is 0.1, and an offset of 0.15 gets
    // half strength.
    const float e = minimumBend * (Distance(a, b) + Distance(b, c));
    if (!(k > e))
        return;
    const float strength = (k > 2.0f * e ? 1.0f : 1.0f - (2.0f * e - k) / (2.0f * e - e)) * weight;
    const float4 q = ShortestArc(m, t);
    const float4 weighted = NormalizeQ({q.x * strength, q.y * strength, q.z * strength, q.w});
    SetGlobalRotation(skeleton, top, NormalizeQ(QMul(weighted, global.m_X[uint32_t(top)].q)), local, global);
    SkeletonPoseLocalToGlobalChain(skeleton, local, global, end, top);
}
} // namespace kinemo

namespace kinemo
{
namespace
{
// Top, middle and end bone of each goal, indexed by goal number. The legs must stay in the first
// two rows, because the choice of leg or arm stretch tests for an index below 2.
const int kGoalLimbs[kGoalCount][3] = {{kLeftUpperLeg, kLeftLowerLeg, kLeftFoot},
                                       {kRightUpperLeg, kRightLowerLeg, kRightFoot},
                                       {kLeftUpperArm, kLeftLowerArm, kLeftHand},
                                       {kRightUpperArm, kRightLowerArm, kRightHand}};

// A negative result means the avatar has no such bone; check it before using it as a node index.
int32_t LimbNode(const Human& human, int bone)
{
    return human.m_HumanBoneIndex[bone];
}

float4 PostQ(const Skeleton& skeleton, int32_t node)
{
    const int32_t axes = skeleton.m_Node[uint32_t(node)].m_AxesId;
    return axes < 0 ? QIdentity() : skeleton.m_AxesArray[uint32_t(axes)].m_PostQ;
}

float4 Frame(const Skeleton& skeleton, const SkeletonPose& global, int32_t node)
{
    // Local rotations end in conj(m_PostQ), so multiplying by m_PostQ cancels it and leaves the
    // bone's muscle frame, in which look axes and goal rotations are expressed.
    return NormalizeQ(QMul(global.m_X[uint32_t(node)].q, PostQ(skeleton, node)));
}

// Turns the bone's global rotation and keeps its local one in step.
void Turn(const Skeleton& skeleton, int32_t node, const float4& turn, SkeletonPose& local, SkeletonPose& global)
{
    SetGlobalRotation(skeleton, node, NormalizeQ(QMul(turn, global.m_X[uint32_t(node)].q)), local, global);
}

float4 LookOrigin(const Human& human, const Skeleton& skeleton, const SkeletonPose& global)
{
    // The head index is not checked here; SolveHumanIK enters the look-at only when the head
    // exists.
    const int32_t head = LimbNode(human, kHead);
    const xform& headX = global.m_X[uint32_t(head)];
    const int32_t left = LimbNode(human, kLeftEye);
    const int32_t right = LimbNode(human, kRightEye);
    if (left < 0 || right < 0 || human.m_SkeletonPose.IsNull())
        return headX.t;
    // The eye offsets come from the avatar's own stored pose, not the animated one, and are
    // applied in the head's space. Without both eyes or that pose, the head position serves
    // instead.
    const float4 middle = (human.m_SkeletonPose->m_X[uint32_t(left)].t + human.m_SkeletonPose->m_X[uint32_t(right)].t) * 0.5f;
    (void)skeleton;
    return headX.t + QRotate(headX.q, headX.s * middle);
}
} // namespace

// Changes local and global in place. The look-at weight lanes are x for the limit on the turn, y
// for spine and chest, z for neck and head, and w for the eyes.
void SolveHumanIK(const Human& human, HumanPose& pose, SkeletonPose& local, SkeletonPose& global, SkeletonPose& scratch)
{
    if (human.m_Skeleton.IsNull())
        return;
    const Skeleton& skeleton = *human.m_Skeleton;
    const int32_t hips = LimbNode(human, kHips);
    const int32_t spine = LimbNode(human, kSpine);
    const int32_t head = LimbNode(human, kHead);
    float4 weights = pose.m_LookAtWeight;
    for (int lane = 0; lane < 4; ++lane)
        weights[lane] = std::clamp(weights[lane], 0.0f, 1.0f);
    if (head >= 0 && spine >= 0 && (weights.y > 0.0f || weights.z > 0.0f || weights.w > 0.0f))
    {
        float4 target = pose.m_LookAtPosition;
        const float4 origin = LookOrigin(human, skeleton, global);
        if (weights.x > 0.0f)
        {
            const float d = Length3(target - origin);
            const float4 u = QRotate(Frame(skeleton, global, head), {0.0f, -d, 0.0f, 0.0f});
            float4 q = ShortestArc(u, target - origin);
            if (q.w < 0.0f)
                q = q * -1.0f;
            // q.w is the cosine of half the angle to the target, so the limit is halved too. A
            // limit weight of 0.5 gives the cosine of 45 degrees, allowing targets up to 90
            // degrees off the head's direction. Since x is above 0 here, c is above 0 and can
            // divide below.
            const float c = CosTurns(0.5f * (1.0f - weights.x) * 180.0f * 0.01745329f * kTurnsPerRadian);
            if (q.w < c)
            {
                // Past the limit the target is eased back towards straight ahead, more strongly
                // the further behind it lies. At the limit itself k is 0, so nothing jumps.
                const float k = (c - q.w) / c;
                q = {q.x * (1.0f - k), q.y * (1.0f - k), q.z * (1.0f - k), c + (1.0f - c) * k};
            }
            target = origin + QRotate(q, u);
        }
        const float4 up{0.0f, 1.0f, 0.0f, 0.0f};
        const int32_t chest = LimbNode(human, kChest);
        if (weights.y > 0.0f)
        {
            auto turnToward = [&](int32_t node, float weight) {
                // The previous turn left the bones above it stale, so the chain up to the head is
                // rebuilt before each measurement.
                SkeletonPoseLocalToGlobalChain(skeleton, local, global, head, spine);
                const float4 turn = LookAtRotation(global.m_X[uint32_t(node)].t, global.m_X[uint32_t(head)].t, Frame(skeleton, global, head), up,
                                                   target, weight);
                Turn(skeleton, node, turn, local, global);
            };
            // With a chest, the spine takes half the weight and the chest then applies the full
            // weight to what remains; without one, the spine does it all.
            turnToward(spine, chest >= 0 ? weights.y * 0.5f : weights.y);
            if (chest >= 0)
                turnToward(chest, weights.y);
        }
        if (weights.z > 0.0f)
        {
            const int32_t neck = LimbNode(human, kNeck);
            auto turnHead = [&](int32_t node, float weight) {
                SkeletonPoseLocalToGlobalChain(skeleton, local, global, head, spine);
                const float4 turn = LookAtRotation(global.m_X[uint32_t(node)].t, LookOrigin(human, skeleton, global), Frame(skeleton, global, head),
                                                   up, target, weight);
                Turn(skeleton, node, turn, local, global);
            };
            if (neck >= 0)
                turnHead(neck, weights.z * 0.5f);
            // Turning the head also moves the point between the eyes, so one pass leaves an error
            // that the next ones reduce. The passes add up: at weight 0.5 each applies 0.25,
            // together roughly 0.58 of a small turn.
            for (int pass = 0; pass < 3; ++pass)
                turnHead(head, weights.z * weights.z);
        }
        if (weights.w > 0.0f)
        {
            for (int eyeBone : {int(kLeftEye), int(kRightEye)})
            {
                const int32_t eye = LimbNode(human, eyeBone);
                if (eye < 0)
                    continue;
                SkeletonPoseLocalToGlobalChain(skeleton, local, global, eye, 0);
                // The eye is both pivot and reference, so a single pass is exact at full weight.
                // An eye looks along +X of its frame, whereas the head looks along -Y.
                const float4 turn = LookAtRotation(global.m_X[uint32_t(eye)].t, global.m_X[uint32_t(eye)].t, Frame(skeleton, global, eye),
                                                   {-1.0f, 0.0f, 0.0f, 0.0f}, target, weights.w);
                Turn(skeleton, eye, turn, local, global);
            }
        }
    }
    for (int g = 0; g < kGoalCount; ++g)
    {
        const HumanGoal& goal = pose.m_GoalArray[g];
        const int32_t top = LimbNode(human, kGoalLimbs[g][0]);
        const int32_t mid = LimbNode(human, kGoalLimbs[g][1]);
        const int32_t end = LimbNode(human, kGoalLimbs[g][2]);
        if (top < 0 || mid < 0 || end < 0)
            continue;
        if (goal.m_WeightT > 0.0f)
        {
            const float w = std::min(1.0f, goal.m_WeightT);
            // Starts at the hips because the look-at may have turned the spine under the arms.
            SkeletonPoseLocalToGlobalChain(skeleton, local, global, end, hips >= 0 ? hips : 0);
            const float4 endPosition = global.m_X[uint32_t(end)].t;
            // Stretching aims at a point eased from the current end by the weight, while the solve
            // below gets the full goal position and applies the weight itself.
            const float4 stretchTarget = endPosition + (goal.m_X.t - endPosition) * w;
            const float stretch = w * (g < 2 ? human.m_LegStretch : human.m_ArmStretch);
            StretchLimb(skeleton, top, mid, end, stretchTarget, stretch, local, global);
            SkeletonPoseLocalToGlobalChain(skeleton, local, global, end, top);
            SolveTwoBoneLimb(skeleton, top, mid, end, goal.m_X.t, local, global, w);
        }
        if (goal.m_HintWeightT > 0.0f)
        {
            SkeletonPoseLocalToGlobalChain(skeleton, local, global, end, top);
            ApplyLimbHint(skeleton, top, mid, end, goal.m_HintT, local, global, std::min(1.0f, goal.m_HintWeightT), 0.05f);
        }
    }
    // A separate pass, run after the limbs have settled, since solving a limb also turns its hand
    // or foot.
    for (int g = 0; g < kGoalCount; ++g)
    {
        const HumanGoal& goal = pose.m_GoalArray[g];
        const int32_t end = LimbNode(human, kGoalLimbs[g][2]);
        if (end < 0 || !(goal.m_WeightR > 0.0f))
            continue;
        const float r = std::min(1.0f, goal.m_WeightR);
        SkeletonPoseLocalToGlobalChain(skeleton, local, global, end, hips >= 0 ? hips : 0);
        const float4 c = Frame(skeleton, global, end);
        const float4 wanted = QAligned(c, goal.m_X.q);
        // The blend happens in the muscle frame; multiplying by the conjugate of m_PostQ turns the
        // result back into a bone rotation.
        const float4 target = NormalizeQ(QMul(NormalizeQ(c + (wanted - c) * r), QConj(PostQ(skeleton, end))));
        SetGoalEndRotation(human, target, g, local, global, scratch);
    }
}

// Takes a global bone rotation, not a muscle frame. The parent's global rotation must be current,
// and human.m_Skeleton must not be null.
void SetGoalEndRotation(const Human& human, const float4& target, int goal, SkeletonPose& local, SkeletonPose& global, SkeletonPose& scratch)
{
    const Skeleton& skeleton = *human.m_Skeleton;
    const int32_t end = LimbNode(human, kGoalLimbs[goal][2]);
    const int32_t parent = end >= 0 ? skeleton.m_Node[uint32_t(end)].m_ParentId : -1;
    if (parent < 0)
        return;
    local.m_X[uint32_t(end)].q = NormalizeQ(QMul(QConj(global.m_X[uint32_t(parent)].q), target));
    // Passes twist between the lower limb bone and the end while keeping the end's global
    // rotation. This changes the lower bone's local rotation too, so the globals are rebuilt
    // afterwards.
    TransferTwist(human, local, scratch, kGoalLimbs[goal][1], kGoalLimbs[goal][2], 1, 0.05f);
    SkeletonPoseLocalToGlobalChain(skeleton, local, global, end, 0);
}
} // namespace kinemo
