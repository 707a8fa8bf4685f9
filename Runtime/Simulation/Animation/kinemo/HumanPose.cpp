/*
 * Converts between muscle values and skeleton rotations, and copies, blends, offsets and mirrors
 * whole human poses. BuildHumanSkeletonPose is the main path: it brings root and goals into the
 * avatar's space, turns muscles into local rotations through the axes of each node, then
 * re-expresses the hips relative to the body's mass centre so that the root transform places the
 * body. The pose arithmetic works part by part on root, goals, body muscles and hand muscles, with
 * masks choosing the parts in some functions. The twist functions at the end run on a finished
 * local pose and move roll between a limb bone and its child while keeping the child's
 * orientation. They need a scratch pose whose rotations they overwrite.
 */
#include "Runtime/Simulation/Animation/kinemo/HumanPose.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Simulation/Animation/kinemo/Math.h"

namespace kinemo
{
namespace
{
const float kPiRadians = 3.14159265358979f;
const int kNone = -1;

// Per human bone, the body muscles of its X (twist), Y and Z lanes.
const int kBoneMuscles[kHumanBoneCount][3] = {
    {kNone, kNone, kNone}, {20, 19, 18}, {28, 27, 26}, {22, kNone, 21}, {30, kNone, 29}, {kNone, 24, 23}, {kNone, 32, 31}, {2, 1, 0},
    {5, 4, 3},             {8, 7, 6},    {11, 10, 9},  {kNone, 35, 34}, {kNone, 44, 43}, {38, 37, 36},   {47, 46, 45},   {40, kNone, 39},
    {49, kNone, 48},       {kNone, 42, 41}, {kNone, 51, 50}, {kNone, kNone, 25}, {kNone, kNone, 33}, {kNone, 13, 12}, {kNone, 15, 14},
    {kNone, 17, 16}};

// Per goal: goal bone, top, middle and end bones of the limb.
const int kLimbs[kGoalCount][4] = {{kLeftFoot, kLeftUpperLeg, kLeftLowerLeg, kLeftFoot},
                                   {kRightFoot, kRightUpperLeg, kRightLowerLeg, kRightFoot},
                                   {kLeftHand, kLeftUpperArm, kLeftLowerArm, kLeftHand},
                                   {kRightHand, kRightUpperArm, kRightLowerArm, kRightHand}};

// A muscle is a fraction of the joint's range, with separate scales on the two sides of zero. With
// limits -0.5 and 1.2, muscle -1 gives -0.5 radians and 0.5 gives 0.6. Values beyond 1 are not
// clamped. A zero limit locks that side, and a limit of the wrong sign passes the value through as
// radians.
float LaneToAngle(float muscle, float minimum, float maximum)
{
    if (muscle < 0.0f)
        return minimum == 0.0f ? 0.0f : minimum > 0.0f ? muscle : muscle * std::fabs(minimum);
    return maximum == 0.0f ? 0.0f : maximum < 0.0f ? muscle : muscle * maximum;
}

// Undoes LaneToAngle: with limits -0.5 and 1.2, -0.25 radians gives -0.5 and 0.6 gives 0.5. An
// angle on a side whose limit is zero comes back as 0, which also avoids dividing by zero.
float AngleToLane(float angle, float minimum, float maximum)
{
    if (angle < 0.0f)
        return minimum == 0.0f ? 0.0f : minimum > 0.0f ? angle : angle / std::fabs(minimum);
    return maximum == 0.0f ? 0.0f : maximum < 0.0f ? angle : angle / maximum;
}

// Zero counts as positive, so an axis sign of 0 leaves a lane unchanged instead of erasing it.
float SignOf(float value)
{
    return value < 0.0f ? -1.0f : 1.0f;
}

float4 AxisRotation(int axis, float angle)
{
    // A quaternion holds the half angle, and the sine and cosine helpers take turns rather than
    // radians. A rotation by pi becomes a quarter turn here, giving 1 on the axis and 0 in w.
    const float half = 0.5f * angle * kTurnsPerRadian;
    float4 q{0, 0, 0, CosTurns(half)};
    q[axis] = SinTurns(half);
    return q;
}

// Returns null for a node without axes, which callers must handle. The node itself is not checked,
// so it must be a valid index; -1 would wrap to a huge unsigned value.
const Axes* NodeAxes(const Skeleton& skeleton, int32_t node)
{
    const int32_t axes = skeleton.m_Node[uint32_t(node)].m_AxesId;
    return axes < 0 ? nullptr : &skeleton.m_AxesArray[uint32_t(axes)];
}

// Gives -1 both for a bone number out of range and for a bone the rig lacks, so callers need a
// single test.
int32_t BoneNode(const Human& human, int bone)
{
    return bone >= 0 && bone < kHumanBoneCount ? human.m_HumanBoneIndex[bone] : -1;
}

bool HasBone(const Human& human, int bone)
{
    return BoneNode(human, bone) >= 0;
}

// A bone the human lacks sits at the origin (a stored human may lack bones
// the body's centre and rotation ask for).
float4 NodePosition(const Human& human, const SkeletonPose& global, int bone)
{
    const int32_t node = BoneNode(human, bone);
    return node >= 0 && uint32_t(node) < global.m_Count ? global.m_X[uint32_t(node)].t : float4(0.0f, 0.0f, 0.0f, 0.0f);
}

float4 Midpoint(const float4& a, const float4& b)
{
    return (a + b) * 0.5f;
}

// The first column of the rotation matrix of a unit quaternion, meaning where it sends the X axis,
// without building the rest.
float4 XAxisOf(const float4& q)
{
    return {1.0f - 2.0f * (q.y * q.y + q.z * q.z), 2.0f * (q.x * q.y + q.w * q.z), 2.0f * (q.x * q.z - q.w * q.y), 0.0f};
}

// The quaternion of the rotation matrix with these columns.
float4 QuaternionFromColumns(const float4& x, const float4& y, const float4& z)
{
    // The columns must be orthonormal and right-handed. Each branch takes the square root for a
    // component that is large in that case, so the divisions stay stable. A half turn about X has
    // trace -1, enters the second branch with s = 4 and yields (1, 0, 0, 0), where the first
    // branch would divide by zero.
    const float trace = x.x + y.y + z.z;
    float4 q;
    if (trace > 0.0f)
    {
        const float s = 0.5f / std::sqrt(trace + 1.0f);
        q = {(y.z - z.y) * s, (z.x - x.z) * s, (x.y - y.x) * s, 0.25f / s};
    }
    else if (x.x > y.y && x.x > z.z)
    {
        const float s = 2.0f * std::sqrt(1.0f + x.x - y.y - z.z);
        q = {0.25f * s, (y.x + x.y) / s, (z.x + x.z) / s, (y.z - z.y) / s};
    }
    else if (y.y > z.z)
    {
        const float s = 2.0f * std::sqrt(1.0f + y.y - x.x - z.z);
        q = {(y.x + x.y) / s, 0.25f * s, (z.y + y.z) / s, (z.x - x.z) / s};
    }
    else
    {
        const float s = 2.0f * std::sqrt(1.0f + z.z - x.x - y.y);
        q = {(z.x + x.z) / s, (z.y + y.z) / s, 0.25f * s, (x.y - y.x) / s};
    }
    return NormalizeQ(q);
}

// Fades a rotation towards identity by scaling the tangent of its half angle. Weight 1 keeps it
// and 0 removes it, but the angle between is not linear: 90 degrees at weight 0.5 becomes about
// 53.
float4 WeightedRotation(const float4& q, float x)
{
    return NormalizeQ({q.x * x, q.y * x, q.z * x, q.w});
}

// The callback gets -1 for the root and 0 to 3 for the goals, so it can treat feet and hands
// differently.
template <class F> void ForEachTransform(HumanPose& pose, F&& f)
{
    f(pose.m_RootX, -1);
    for (int g = 0; g < kGoalCount; ++g)
        f(pose.m_GoalArray[g].m_X, g);
}

bool FullMask(const HumanPoseMask& mask)
{
    // 32 + 27 = 59 bits, one for the root, 52 for body muscles, four for goals and two for hands.
    // Higher bits are ignored.
    return mask.word0 == 0xFFFFFFFFu && (mask.word1 & 0x07FFFFFFu) == 0x07FFFFFFu;
}

// Calls f(part kind, index) for every part the mask selects: kind 0 root,
// 1 goal g, 2 body muscle k, 3 left hand, 4 right hand.
template <class F> void ForEachSelected(const HumanPoseMask& mask, F&& f)
{
    if (mask.Test(kHumanMaskRootBit))
        f(0, 0);
    for (int g = 0; g < kGoalCount; ++g)
        if (mask.Test(kMaskGoalFirstBit + g))
            f(1, g);
    // Muscle k sits at bit k + 1. A hand has one bit for its 20 muscles together.
    for (int k = 0; k < kBodyDoFCount; ++k)
        if (mask.Test(k + 1))
            f(2, k);
    if (mask.Test(kMaskLeftHandBit))
        f(3, 0);
    if (mask.Test(kMaskRightHandBit))
        f(4, 0);
}

xform& TransformOf(HumanPose& pose, int kind, int index)
{
    return kind == 0 ? pose.m_RootX : pose.m_GoalArray[index].m_X;
}
} // namespace

// Writes just the rotation of the node; its translation and scale stay as they were. The node must
// be valid, as it is used as an index unchecked.
void MusclesToRotation(const Skeleton& skeleton, SkeletonPose& local, const float4& m, int32_t node)
{
    const Axes* axes = NodeAxes(skeleton, node);
    float4& q = local.m_X[uint32_t(node)].q;
    if (axes == nullptr)
    {
        // Without axes the three lanes are taken directly as tangents of half angles, the form
        // that RotationToMuscles returns for such a node.
        q = NormalizeQ({m.x, m.y, m.z, 1.0f});
        return;
    }
    float4 r;
    // Type 3 multiplies rotations about Z, Y and X, in that order, with the lanes used as radians
    // and no limits applied. The other types work on half-angle tangents instead.
    if (axes->m_Type == 3)
        r = QMul(AxisRotation(2, m.z), QMul(AxisRotation(1, m.y), AxisRotation(0, m.x)));
    else
    {
        float t[3];
        for (int lane = 0; lane < 3; ++lane)
        {
            float angle = LaneToAngle(m[lane], axes->m_Limit.m_Min[lane], axes->m_Limit.m_Max[lane]);
            // Wraps the angle into -pi to pi, so the half angle lies within a quarter turn.
            angle = std::remainder(angle, 2.0f * kPiRadians);
            // The bound lies just under pi / 2, where the cosine would reach zero and the tangent
            // below would blow up.
            const float half = std::clamp(0.5f * angle, -1.5707954f, 1.5707954f) * kTurnsPerRadian;
            t[lane] = SinTurns(half) / CosTurns(half) * SignOf(axes->m_Sgn[lane]);
        }
        // Type 1 is swing times twist and type 2 twist times swing, multiplied out with w = 1; the
        // last case uses the tangents uncombined. For type 1, tangents (0.5, 0, 0.2) give (0.5,
        // 0.1, 0.2, 1) before normalizing.
        if (axes->m_Type == 1)
            r = {t[0], t[1] + t[0] * t[2], t[2] - t[0] * t[1], 1.0f};
        else if (axes->m_Type == 2)
            r = {t[0], t[1] - t[0] * t[2], t[2] + t[0] * t[1], 1.0f};
        else
            r = {t[0], t[1], t[2], 1.0f};
        r = NormalizeQ(r);
    }
    // The joint rotation lives in the axes' own frame; m_PreQ and m_PostQ carry it into the node's
    // local space.
    q = NormalizeQ(QMul(QMul(axes->m_PreQ, r), QConj(axes->m_PostQ)));
}

// Strips the axes' frames from the local rotation, splits the rest into three angles according to
// the axes' type and divides them by the limits. The fourth lane is 0.
float4 RotationToMuscles(const Skeleton& skeleton, const SkeletonPose& local, int32_t node)
{
    const Axes* axes = NodeAxes(skeleton, node);
    const float4 q = local.m_X[uint32_t(node)].q;
    if (axes == nullptr)
    {
        // A half turn has w = 0 and an infinite tangent; the tiny substitute keeps the result
        // finite. The same guard is used for typed axes below.
        const float w = q.w == 0.0f ? 1e-6f : q.w;
        return {q.x / w, q.y / w, q.z / w, 0.0f};
    }
    const float4 r = NormalizeQ(QMul(QMul(QConj(axes->m_PreQ), q), axes->m_PostQ));
    float angles[3];
    if (axes->m_Type == 3)
    {
        const float x = r.x, y = r.y, z = r.z, w = r.w;
        const float test = x * z - w * y;
        // Near a quarter turn about Y, the X and Z axes line up and their angles cannot be told
        // apart. Z is then set to 0 and X takes the combined turn; the mirrored case follows.
        if (test >= 0.499999f)
        {
            angles[0] = FastAtan2(x * w - y * z, -(x * z + y * w));
            angles[1] = -0.5f * kPiRadians;
            angles[2] = 0.0f;
        }
        else if (test <= -0.499999f)
        {
            angles[0] = FastAtan2(x * y - w * z, y * y + w * w - 0.5f);
            angles[1] = 0.5f * kPiRadians;
            angles[2] = 0.0f;
        }
        else
        {
            angles[0] = FastAtan2(w * x + y * z, w * w + z * z - 0.5f);
            angles[1] = FastAsin(-2.0f * test);
            angles[2] = FastAtan2(w * z + x * y, w * w + x * x - 0.5f);
        }
    }
    else
    {
        const float w = r.w == 0.0f ? 1e-6f : r.w;
        float v[3] = {r.x / w, r.y / w, r.z / w};
        const float d = 1.0f + v[0] * v[0];
        // Undoes the products of MusclesToRotation by solving for the two swing tangents. From
        // (0.5, 0.1, 0.2) type 1 has d = 1.25, so y = (0.1 - 0.1) / 1.25 = 0 and z = (0.2 + 0.05)
        // / 1.25 = 0.2, the starting values.
        if (axes->m_Type == 1)
        {
            const float y = (v[1] - v[2] * v[0]) / d, z = (v[2] + v[1] * v[0]) / d;
            v[1] = y;
            v[2] = z;
        }
        else if (axes->m_Type == 2)
        {
            const float y = (v[1] + v[2] * v[0]) / d, z = (v[2] - v[1] * v[0]) / d;
            v[1] = y;
            v[2] = z;
        }
        for (int lane = 0; lane < 3; ++lane)
            angles[lane] = 2.0f * std::atan(v[lane] * SignOf(axes->m_Sgn[lane]));
    }
    float4 muscles{0, 0, 0, 0};
    for (int lane = 0; lane < 3; ++lane)
        muscles[lane] = AngleToLane(angles[lane], axes->m_Limit.m_Min[lane], axes->m_Limit.m_Max[lane]);
    return muscles;
}

// Resets the grab transform and the control values as well as the muscles, which ClearHumanPose
// does not do for hands.
void InitHandPose(HandPose& pose)
{
    pose.m_GrabX = XIdentity();
    std::fill(std::begin(pose.m_DoFArray), std::end(pose.m_DoFArray), 0.0f);
    pose.m_Override = 0.0f;
    pose.m_CloseOpen = 0.0f;
    pose.m_InOut = 0.0f;
    pose.m_Grab = 0.0f;
}

// The override, grab and other hand controls of the destination stay as they were.
void CopyHandMuscles(const HandPose& source, HandPose& destination)
{
    std::copy(std::begin(source.m_DoFArray), std::end(source.m_DoFArray), destination.m_DoFArray);
}

// Replaces the whole record, including goal weights and hand controls, whereas ClearHumanPose
// touches just transforms and muscles.
void InitHumanPose(HumanPose& pose)
{
    pose = HumanPose();
}

bool MaskHasLeftFootGoal(const HumanPoseMask& mask)
{
    return mask.Test(kMaskGoalFirstBit + 0);
}

bool MaskHasRightFootGoal(const HumanPoseMask& mask)
{
    return mask.Test(kMaskGoalFirstBit + 1);
}

void ClearHumanPose(HumanPose& pose)
{
    ForEachTransform(pose, [](xform& x, int) { x = XIdentity(); });
    std::fill(std::begin(pose.m_DoFArray), std::end(pose.m_DoFArray), 0.0f);
    std::fill(std::begin(pose.m_LeftHandPose.m_DoFArray), std::end(pose.m_LeftHandPose.m_DoFArray), 0.0f);
    std::fill(std::begin(pose.m_RightHandPose.m_DoFArray), std::end(pose.m_RightHandPose.m_DoFArray), 0.0f);
}

void CopyHumanPose(HumanPose& destination, const HumanPose& source, bool musclesOnly)
{
    // Only the transform of a goal is copied further down, so the destination keeps its own goal
    // weights.
    std::copy(std::begin(source.m_DoFArray), std::end(source.m_DoFArray), destination.m_DoFArray);
    CopyHandMuscles(source.m_LeftHandPose, destination.m_LeftHandPose);
    CopyHandMuscles(source.m_RightHandPose, destination.m_RightHandPose);
    if (musclesOnly)
        return;
    destination.m_RootX = source.m_RootX;
    for (int g = 0; g < kGoalCount; ++g)
        destination.m_GoalArray[g].m_X = source.m_GoalArray[g].m_X;
}

// Parts outside the mask are reset to zero or identity, not kept. To leave unselected parts alone,
// use LerpHumanPoseMasked.
void CopyHumanPoseMasked(HumanPose& destination, const HumanPose& source, const HumanPoseMask& mask)
{
    if (FullMask(mask))
    {
        CopyHumanPose(destination, source, false);
        return;
    }
    for (int k = 0; k < kBodyDoFCount; ++k)
        destination.m_DoFArray[k] = mask.Test(k + 1) ? source.m_DoFArray[k] : 0.0f;
    for (int k = 0; k < kHandDoFCount; ++k)
    {
        destination.m_LeftHandPose.m_DoFArray[k] = mask.Test(kMaskLeftHandBit) ? source.m_LeftHandPose.m_DoFArray[k] : 0.0f;
        destination.m_RightHandPose.m_DoFArray[k] = mask.Test(kMaskRightHandBit) ? source.m_RightHandPose.m_DoFArray[k] : 0.0f;
    }
    for (int g = 0; g < kGoalCount; ++g)
        destination.m_GoalArray[g].m_X = mask.Test(kMaskGoalFirstBit + g) ? source.m_GoalArray[g].m_X : XIdentity();
    destination.m_RootX = mask.Test(kHumanMaskRootBit) ? source.m_RootX : XIdentity();
}

// Estimates where a bone's mass sits, mostly halfway to the next joint. Head, hands, feet, toes,
// eyes and jaw have no further joint here and use their own position.
float4 BoneCentre(const Human& human, const SkeletonPose& global, int bone)
{
    auto at = [&](int b) { return NodePosition(human, global, b); };
    switch (bone)
    {
        case kHips: return (at(kLeftUpperLeg) + at(kRightUpperLeg) + at(kSpine)) * (1.0f / 3.0f);
        case kSpine:
            if (HasBone(human, kChest))
                return Midpoint(at(kSpine), at(kChest));
            // Without a chest the spine stands for the whole torso, so its centre moves towards
            // the arms. The weights 0.1 + 0.45 + 0.45 add up to 1.
            return at(kSpine) * 0.1f + (at(kLeftUpperArm) + at(kRightUpperArm)) * 0.45f;
        case kChest:
            if (HasBone(human, kNeck) && HasBone(human, kLeftShoulder) && HasBone(human, kRightShoulder))
                return (at(kChest) + at(kNeck) + at(kLeftShoulder) + at(kRightShoulder)) * 0.25f;
            return (at(kChest) + at(kLeftUpperArm) + at(kRightUpperArm)) * (1.0f / 3.0f);
        case kLeftUpperLeg: return Midpoint(at(kLeftUpperLeg), at(kLeftLowerLeg));
        case kRightUpperLeg: return Midpoint(at(kRightUpperLeg), at(kRightLowerLeg));
        case kLeftLowerLeg: return Midpoint(at(kLeftLowerLeg), at(kLeftFoot));
        case kRightLowerLeg: return Midpoint(at(kRightLowerLeg), at(kRightFoot));
        case kNeck: return Midpoint(at(kNeck), at(kHead));
        case kLeftShoulder: return Midpoint(at(kLeftShoulder), at(kLeftUpperArm));
        case kRightShoulder: return Midpoint(at(kRightShoulder), at(kRightUpperArm));
        case kLeftUpperArm: return Midpoint(at(kLeftUpperArm), at(kLeftLowerArm));
        case kRightUpperArm: return Midpoint(at(kRightUpperArm), at(kRightLowerArm));
        case kLeftLowerArm: return Midpoint(at(kLeftLowerArm), at(kLeftHand));
        case kRightLowerArm: return Midpoint(at(kRightLowerArm), at(kRightHand));
        default: return at(bone);
    }
}

float4 ComputeBodyRotation(const Human& human, const SkeletonPose& global)
{
    auto at = [&](int b) { return NodePosition(human, global, b); };
    // Up runs from the middle of the upper legs to the middle of the upper arms. Right adds the
    // hip line and the shoulder line, so a twisted torso faces between the two.
    const float4 up = Normalize3(Midpoint(at(kLeftUpperArm), at(kRightUpperArm)) - Midpoint(at(kLeftUpperLeg), at(kRightUpperLeg)));
    const float4 right = Normalize3((at(kRightUpperLeg) - at(kLeftUpperLeg)) + (at(kRightUpperArm) - at(kLeftUpperArm)));
    const float4 z = Cross3(right, up);
    // Right need not be perpendicular to up. Crossing twice keeps up exact and bends X to fit it,
    // giving the orthogonal columns that QuaternionFromColumns requires.
    const float4 x = Cross3(up, z);
    const float4 frame = QuaternionFromColumns(Normalize3(x), up, Normalize3(z));
    // Measured against the rig's own root rotation: when the frame equals m_RootX.q the result is
    // identity.
    return NormalizeQ(QMul(frame, QConj(human.m_RootX.q)));
}

xform ComputeBodyX(const Human& human, const SkeletonPose& global)
{
    float4 centre{0, 0, 0, 0};
    float mass = 0.0f;
    for (int bone = 0; bone < kHumanBoneCount; ++bone)
    {
        if (!HasBone(human, bone))
            continue;
        centre = centre + BoneCentre(human, global, bone) * human.m_HumanBoneMass[bone];
        mass += human.m_HumanBoneMass[bone];
    }
    xform body;
    // Dividing by the mass found keeps this an average when bones are missing. A rig without toes
    // has 82.1 / 82.5 of the default mass, and skipping the division would pull the centre towards
    // the origin. With zero mass the centre stays at the origin.
    body.t = mass > 0.0f ? centre * (1.0f / mass) : centre;
    body.t.w = 0.0f;
    body.q = ComputeBodyRotation(human, global);
    return body;
}

void FixMissingBoneMuscles(const Human& human, HumanPose& pose)
{
    float* m = pose.m_DoFArray;
    // Moves a share of one muscle into another and clears the source, so a second call on the same
    // pose adds nothing more.
    auto fold = [m](int into, int from, float share) {
        m[into] += share * m[from];
        m[from] = 0.0f;
    };
    // MusclesToSkeleton skips absent bones, so their motion would be lost without this step. The
    // head takes over the neck: nods of 0.4 and 0.3 become 0 and 0.7. The spine takes over the
    // chest in the same way.
    if (!HasBone(human, kNeck))
        for (int i = 0; i < 3; ++i)
            fold(9 + i, 6 + i, 1.0f);
    if (!HasBone(human, kChest))
        for (int i = 0; i < 3; ++i)
            fold(0 + i, 3 + i, 1.0f);
    if (!HasBone(human, kLeftShoulder))
    {
        // Just part of the shoulder's motion reaches the arm: a full Shoulder Down-Up adds 0.15 to
        // Arm Down-Up, and Front-Back adds 0.28125.
        fold(36, 34, 0.15f);
        fold(37, 35, 0.28125f);
    }
    if (!HasBone(human, kRightShoulder))
    {
        fold(45, 43, 0.15f);
        fold(46, 44, 0.28125f);
    }
}

// Overwrites the rotations of mapped nodes and leaves other nodes and the translations alone, so
// the local pose must already hold sensible values. The human must have a skeleton.
void MusclesToSkeleton(const Human& human, const HumanPose& pose, SkeletonPose& local)
{
    const Skeleton& skeleton = *human.m_Skeleton;
    // Starts after the hips, which have no muscles. Including them would overwrite their rotation
    // with the neutral one.
    for (int bone = 1; bone < kHumanBoneCount; ++bone)
    {
        const int32_t node = BoneNode(human, bone);
        if (node < 0)
            continue;
        float4 muscles{0, 0, 0, 0};
        for (int lane = 0; lane < 3; ++lane)
            if (kBoneMuscles[bone][lane] != kNone)
                muscles[lane] = pose.m_DoFArray[kBoneMuscles[bone][lane]];
        MusclesToRotation(skeleton, local, muscles, node);
    }
    const Hand* hands[2] = {human.m_HasLeftHand ? human.m_LeftHand.Get() : nullptr, human.m_HasRightHand ? human.m_RightHand.Get() : nullptr};
    const HandPose* handPoses[2] = {&pose.m_LeftHandPose, &pose.m_RightHandPose};
    for (int side = 0; side < 2; ++side)
    {
        if (hands[side] == nullptr)
            continue;
        for (int bone = 0; bone < kHandBoneCount; ++bone)
        {
            const int32_t node = hands[side]->m_HandBoneIndex[bone];
            if (node < 0)
                continue;
            const int finger = bone / 3;
            const int phalanx = bone % 3;
            const float* m = handPoses[side]->m_DoFArray + 4 * finger;
            // The proximal bone takes Spread on Y and 1 Stretched on Z; the other two just bend
            // about Z. Bone 7 is finger 2, phalanx 1, so it reads hand muscle 8 + 2 = 10, the
            // middle finger's 2 Stretched.
            const float4 muscles = phalanx == 0 ? float4(0.0f, m[1], m[0], 0.0f) : float4(0.0f, 0.0f, m[phalanx + 1], 0.0f);
            MusclesToRotation(skeleton, local, muscles, node);
        }
    }
}

// Unit quaternions per goal: the two feet share one, the hands differ. Any value other than 0 to 2
// gets the right hand's.
float4 GoalReferenceRotation(int goal)
{
    switch (goal)
    {
        case 0:
        case 1: return {0.5f, -0.5f, 0.5f, 0.5f};
        case 2: return {0.70710677f, 0.0f, 0.70710677f, 0.0f};
        default: return {0.0f, 0.70710677f, 0.0f, 0.70710677f};
    }
}

// The knee or elbow of the limb, or the origin when the rig lacks it. The goal must be 0 to 3, as
// it indexes the limb table directly.
float4 GoalMiddlePosition(const Human& human, const SkeletonPose& global, int goal)
{
    return NodePosition(human, global, kLimbs[goal][2]);
}

// Expects a foot goal already moved into the avatar's space, as BuildHumanSkeletonPose leaves it;
// foot is 0 for left, 1 for right. It gives the goal full weight and shifts it along its own Z.
// With unit scales and a spacing of 0.1, left moves by -0.1 and right by +0.1.
void StabilizeFoot(int foot, const Human& human, const xform& avatarX, HumanPose& pose)
{
    HumanGoal& goal = pose.m_GoalArray[foot];
    goal.m_WeightT = goal.m_WeightR = 1.0f;
    const float side = foot == 0 ? -1.0f : 1.0f;
    goal.m_X.t = goal.m_X.t + avatarX.s * QRotate(goal.m_X.q, {0.0f, 0.0f, side * human.m_Scale * human.m_FeetSpacing, 0.0f});
}

// The root and body placement come from source. When second is given, it supplies the goals and
// final muscles while the hips keep the offset worked out from source. The working pose is
// overwritten before second is read, so it must be a separate object from both inputs.
void BuildHumanSkeletonPose(const Human& human, const HumanPose& source, const HumanPose* second, const xform& avatarX, HumanPose& working,
                            SkeletonPose& local, SkeletonPose& global)
{
    const Skeleton& skeleton = *human.m_Skeleton;
    CopyHumanPose(working, source, false);
    xform root = working.m_RootX;
    // Scaling comes before the avatar transform, so it affects the pose's own offset and not the
    // avatar's position.
    root.t = root.t * human.m_Scale;
    working.m_RootX = XMul(avatarX, root);
    for (int g = 0; g < kGoalCount; ++g)
    {
        xform goal = (second != nullptr ? second : &source)->m_GoalArray[g].m_X;
        goal.t = goal.t * human.m_Scale;
        goal = XMul(avatarX, goal);
        // A foot goal is moved back along its own X by the length stored in the foot's axes. A
        // missing foot, or one without axes, gives length 0 and no shift.
        if (g < 2)
        {
            const int32_t node = BoneNode(human, kLimbs[g][0]);
            const Axes* axes = node >= 0 ? NodeAxes(skeleton, node) : nullptr;
            const float length = axes != nullptr ? axes->m_Length : 0.0f;
            goal.t = goal.t - QRotate(goal.q, goal.s * float4(length, 0.0f, 0.0f, 0.0f));
        }
        working.m_GoalArray[g].m_X = goal;
    }
    // Must precede the muscles, which write rotations of mapped nodes only; the rest of the pose
    // comes from here.
    if (!human.m_SkeletonPose.IsNull())
        CopySkeletonPose(*human.m_SkeletonPose, local);
    // Works on the copy, so the caller's source pose keeps its neck, chest and shoulder muscles.
    FixMissingBoneMuscles(human, working);
    MusclesToSkeleton(human, working, local);
    SkeletonPoseLocalToGlobal(skeleton, local, global);
    const int32_t hips = BoneNode(human, kHips);
    if (hips >= 0)
    {
        // The muscles pose the body wherever the skeleton's nodes put it. Storing the hips
        // relative to the body transform cancels that placement, so with the hips directly under
        // node 0 and unit scales, the body's centre lands where the root says.
        const xform body = ComputeBodyX(human, global);
        const xform& hipsGlobal = global.m_X[uint32_t(hips)];
        xform& hipsLocal = local.m_X[uint32_t(hips)];
        hipsLocal.t = QRotate(QConj(body.q), hipsGlobal.t - body.t);
        hipsLocal.q = NormalizeQ(QMul(QConj(body.q), hipsGlobal.q));
        hipsLocal.s = hipsGlobal.s;
    }
    if (second != nullptr)
    {
        // Muscles only: the root and the goals already in the working pose must survive.
        CopyHumanPose(working, *second, true);
        FixMissingBoneMuscles(human, working);
        MusclesToSkeleton(human, working, local);
    }
    // Set last, because the body measurement above needed the global pose before the root was
    // placed. The final pass then rebuilds the globals from the new hips and root.
    if (skeleton.m_Count > 0)
        local.m_X[0] = working.m_RootX;
    SkeletonPoseLocalToGlobal(skeleton, local, global);
}

// Applies delta on top of a: transforms are multiplied with delta on the right, so it acts in a's
// frame, and muscles are added.
void ComposeHumanPoses(HumanPose& result, const HumanPose& a, const HumanPose& delta)
{
    HumanPose& from = const_cast<HumanPose&>(a);
    HumanPose& by = const_cast<HumanPose&>(delta);
    result.m_RootX = XMul(from.m_RootX, by.m_RootX);
    for (int g = 0; g < kGoalCount; ++g)
        result.m_GoalArray[g].m_X = XMul(from.m_GoalArray[g].m_X, by.m_GoalArray[g].m_X);
    for (int k = 0; k < kBodyDoFCount; ++k)
        result.m_DoFArray[k] = a.m_DoFArray[k] + delta.m_DoFArray[k];
    for (int k = 0; k < kHandDoFCount; ++k)
    {
        result.m_LeftHandPose.m_DoFArray[k] = a.m_LeftHandPose.m_DoFArray[k] + delta.m_LeftHandPose.m_DoFArray[k];
        result.m_RightHandPose.m_DoFArray[k] = a.m_RightHandPose.m_DoFArray[k] + delta.m_RightHandPose.m_DoFArray[k];
    }
}

void HumanPoseDelta(HumanPose& result, const HumanPose& a, const HumanPose& b)
{
    auto delta = [](const xform& x, const xform& base) {
        xform d;
        d.t = QRotate(QConj(base.q), x.t - base.t);
        d.t.w = 0.0f;
        d.q = NormalizeQ(QMul(QConj(base.q), x.q));
        return d;
    };
    result.m_RootX = delta(a.m_RootX, b.m_RootX);
    for (int g = 0; g < kGoalCount; ++g)
        result.m_GoalArray[g].m_X = delta(a.m_GoalArray[g].m_X, b.m_GoalArray[g].m_X);
    for (int k = 0; k < kBodyDoFCount; ++k)
        result.m_DoFArray[k] = a.m_DoFArray[k] - b.m_DoFArray[k];
    for (int k = 0; k < kHandDoFCount; ++k)
    {
        result.m_LeftHandPose.m_DoFArray[k] = a.m_LeftHandPose.m_DoFArray[k] - b.m_LeftHandPose.m_DoFArray[k];
        result.m_RightHandPose.m_DoFArray[k] = a.m_RightHandPose.m_DoFArray[k] - b.m_RightHandPose.m_DoFArray[k];
    }
}

// Meant for delta poses: weight 0 gives zero muscles, zero translation and, unless a rotation is a
// half turn, identity. The scale of the input is not carried over.
void ScaleHumanPose(HumanPose& result, const HumanPose& pose, float weight)
{
    auto scale = [weight](const xform& x) {
        xform s;
        s.t = x.t * weight;
        s.q = WeightedRotation(x.q, weight);
        return s;
    };
    result.m_RootX = scale(pose.m_RootX);
    for (int g = 0; g < kGoalCount; ++g)
        result.m_GoalArray[g].m_X = scale(pose.m_GoalArray[g].m_X);
    for (int k = 0; k < kBodyDoFCount; ++k)
        result.m_DoFArray[k] = pose.m_DoFArray[k] * weight;
    for (int k = 0; k < kHandDoFCount; ++k)
    {
        result.m_LeftHandPose.m_DoFArray[k] = pose.m_LeftHandPose.m_DoFArray[k] * weight;
        result.m_RightHandPose.m_DoFArray[k] = pose.m_RightHandPose.m_DoFArray[k] * weight;
    }
}

// Reflects the pose across the plane x = 0, in place. Applying it twice restores the pose up to
// rounding. Goal weights and hand controls are not exchanged.
void MirrorHumanPose(HumanPose& pose)
{
    static const float kCentreSigns[18] = {1, -1, -1, 1, -1, -1, 1, -1, -1, 1, -1, -1, 1, -1, 1, -1, 1, -1};
    // Muscles 0 to 17 stay in their slots; nods and bends keep their sign, while tilts, twists and
    // sideways motions flip. Spine Left-Right 0.3 becomes -0.3, Spine Front-Back stays.
    for (int k = 0; k < 18; ++k)
        pose.m_DoFArray[k] *= kCentreSigns[k];
    // Leg muscles 18 to 25 trade places with 26 to 33, and arm muscles 34 to 42 with 43 to 51.
    // They need no sign change, because in and out are relative to the own side.
    for (int k = 0; k < 8; ++k)
        std::swap(pose.m_DoFArray[18 + k], pose.m_DoFArray[26 + k]);
    for (int k = 0; k < 9; ++k)
        std::swap(pose.m_DoFArray[34 + k], pose.m_DoFArray[43 + k]);
    std::swap(pose.m_GoalArray[0].m_X, pose.m_GoalArray[1].m_X);
    std::swap(pose.m_GoalArray[2].m_X, pose.m_GoalArray[3].m_X);
    ForEachTransform(pose, [](xform& x, int goal) {
        // Reflecting in x negates the x of a position, but the y and z of a quaternion.
        x.t.x = -x.t.x;
        x.q.y = -x.q.y;
        x.q.z = -x.q.z;
        // Goals get a further half turn in their own frame, about Y for feet and Z for hands. The
        // root, passed as -1, gets none.
        if (goal == 0 || goal == 1)
            x.q = NormalizeQ(QMul(x.q, {0, 1, 0, 0}));
        else if (goal >= 2)
            x.q = NormalizeQ(QMul(x.q, {0, 0, 1, 0}));
    });
    for (int k = 0; k < kHandDoFCount; ++k)
        std::swap(pose.m_LeftHandPose.m_DoFArray[k], pose.m_RightHandPose.m_DoFArray[k]);
}

// The result is cleared before the inputs are read, so it must not be one of them. Translations
// and muscles are plain weighted sums, not divided by the total weight.
void BlendHumanPoses(HumanPose& result, const HumanPose* const* poses, const float* weights, uint32_t count)
{
    ForEachTransform(result, [](xform& x, int) {
        x.t = {0, 0, 0, 0};
        // Zero instead of identity, so that identity enters the sum only through the missing
        // weight at the end.
        x.q = {0, 0, 0, 0};
        x.s = {1, 1, 1, 1};
    });
    std::fill(std::begin(result.m_DoFArray), std::end(result.m_DoFArray), 0.0f);
    std::fill(std::begin(result.m_LeftHandPose.m_DoFArray), std::end(result.m_LeftHandPose.m_DoFArray), 0.0f);
    std::fill(std::begin(result.m_RightHandPose.m_DoFArray), std::end(result.m_RightHandPose.m_DoFArray), 0.0f);
    float sum = 0.0f;
    for (uint32_t i = 0; i < count; ++i)
    {
        const float w = weights[i];
        HumanPose& pose = const_cast<HumanPose&>(*poses[i]);
        auto add = [&](xform& out, const xform& in) {
            out.t = out.t + in.t * w;
            // A quaternion and its negative are the same rotation; aligning the signs first keeps
            // two similar rotations from cancelling in the sum.
            out.q = out.q + QAligned(out.q, in.q) * w;
        };
        add(result.m_RootX, pose.m_RootX);
        for (int g = 0; g < kGoalCount; ++g)
            add(result.m_GoalArray[g].m_X, pose.m_GoalArray[g].m_X);
        for (int k = 0; k < kBodyDoFCount; ++k)
            result.m_DoFArray[k] += w * pose.m_DoFArray[k];
        for (int k = 0; k < kHandDoFCount; ++k)
        {
            result.m_LeftHandPose.m_DoFArray[k] += w * pose.m_LeftHandPose.m_DoFArray[k];
            result.m_RightHandPose.m_DoFArray[k] += w * pose.m_RightHandPose.m_DoFArray[k];
        }
        sum += w;
    }
    // Missing weight counts as identity: weights of 0.6 in total add 0.4 to w before normalizing.
    // With no poses the rest is 1 and the rotations come out as identity. Totals above 1 add
    // nothing.
    const float rest = std::clamp(1.0f - sum, 0.0f, 1.0f);
    ForEachTransform(result, [rest](xform& x, int) { x.q = NormalizeQ(x.q + float4(0, 0, 0, rest)); });
}

// Blends the selected parts towards the other pose and leaves the rest untouched. Weights above 1
// act as 1.
void LerpHumanPoseMasked(HumanPose& pose, const HumanPose& other, const HumanPoseMask& mask, float weight)
{
    // Written this way round so that NaN is refused along with zero and negative weights.
    if (!(weight > 0.0f))
        return;
    HumanPose& from = const_cast<HumanPose&>(other);
    // A full weight copies: own + (other - own) need not round to other.
    const bool copy = weight >= 1.0f;
    const float x = std::min(weight, 1.0f);
    ForEachSelected(mask, [&](int kind, int index) {
        if (kind <= 1)
        {
            xform& own = TransformOf(pose, kind, index);
            const xform& target = TransformOf(from, kind, index);
            if (copy)
            {
                own = target;
                return;
            }
            own.t = own.t + (target.t - own.t) * x;
            own.s = own.s + (target.s - own.s) * x;
            own.q = QNlerp(own.q, target.q, x);
        }
        else if (kind == 2)
            pose.m_DoFArray[index] = copy ? other.m_DoFArray[index] : (1.0f - x) * pose.m_DoFArray[index] + x * other.m_DoFArray[index];
        else
        {
            float* own = kind == 3 ? pose.m_LeftHandPose.m_DoFArray : pose.m_RightHandPose.m_DoFArray;
            const float* target = kind == 3 ? other.m_LeftHandPose.m_DoFArray : other.m_RightHandPose.m_DoFArray;
            for (int k = 0; k < kHandDoFCount; ++k)
                own[k] = copy ? target[k] : (1.0f - x) * own[k] + x * target[k];
        }
    });
}

// Adds a weighted delta to the selected parts. The weight has no upper bound, so 2 adds a muscle
// delta twice.
void AddHumanPoseMasked(HumanPose& pose, const HumanPose& delta, const HumanPoseMask& mask, float weight)
{
    if (!(weight > 0.0f))
        return;
    HumanPose& from = const_cast<HumanPose&>(delta);
    ForEachSelected(mask, [&](int kind, int index) {
        if (kind <= 1)
        {
            xform& own = TransformOf(pose, kind, index);
            const xform& d = TransformOf(from, kind, index);
            // The delta's translation is in the pose's own frame, so this must use the rotation
            // before the next line changes it. The scale enters here but is not altered.
            own.t = own.t + QRotate(own.q, d.t * weight * own.s);
            own.q = NormalizeQ(QMul(own.q, WeightedRotation(d.q, weight)));
        }
        else if (kind == 2)
            pose.m_DoFArray[index] += weight * delta.m_DoFArray[index];
        else
        {
            float* own = kind == 3 ? pose.m_LeftHandPose.m_DoFArray : pose.m_RightHandPose.m_DoFArray;
            const float* d = kind == 3 ? delta.m_LeftHandPose.m_DoFArray : delta.m_RightHandPose.m_DoFArray;
            for (int k = 0; k < kHandDoFCount; ++k)
                own[k] += weight * d[k];
        }
    });
}

// Turns the rotation by the shortest way that brings the bone's X axis onto that of the reference.
// The direction is restored while the roll about it stays different. A node without axes is left
// alone.
void AlignTwistAxis(const Skeleton& skeleton, const float4& reference, float4& rotation, int32_t node)
{
    const Axes* axes = NodeAxes(skeleton, node);
    if (axes == nullptr)
        return;
    const float4 a = XAxisOf(NormalizeQ(QMul(rotation, axes->m_PostQ)));
    const float4 b = XAxisOf(NormalizeQ(QMul(reference, axes->m_PostQ)));
    const float4 c = Cross3(a, b);
    // Cross product plus dot and lengths gives the half-angle rotation from a to b without
    // trigonometry. For X onto Y it is (0, 0, 1, 1), normalized to a 90 degree turn about Z.
    const float4 r = NormalizeQ({c.x, c.y, c.z, Dot3(a, b) + std::sqrt(Dot3(a, a) * Dot3(b, b))});
    rotation = NormalizeQ(QMul(r, rotation));
}

namespace
{
struct TwistPair
{
    const Skeleton& skeleton;
    int32_t parent;
    int32_t child;
    int32_t parentOfParent;
};

// Setting the grandparent to identity makes the chain's rotations relative to it, so the bones
// above need not be computed. A parent at the skeleton's root has no grandparent to set.
void ScratchFromParent(const TwistPair& pair, const SkeletonPose& local, SkeletonPose& scratch)
{
    if (pair.parentOfParent >= 0)
        scratch.m_X[uint32_t(pair.parentOfParent)].q = QIdentity();
    SkeletonRotationsLocalToGlobalChain(pair.skeleton, local, scratch, pair.child, pair.parent);
}

void RestoreChild(const TwistPair& pair, SkeletonPose& local, SkeletonPose& scratch, const float4& childScratch)
{
    // The scratch chain must be rebuilt first, since the child's local rotation is derived from
    // the parent's new one. Putting the old child rotation back then makes the child absorb
    // whatever the parent gave up.
    ScratchFromParent(pair, local, scratch);
    scratch.m_X[uint32_t(pair.child)].q = childScratch;
    SkeletonRotationsGlobalToLocalChain(pair.skeleton, scratch, local, pair.child, pair.child);
}

} // namespace

// Keeps the given share of the parent's twist and lets the child take the rest. The child's
// orientation and the parent's direction are preserved, so just the roll between them moves.
// Missing bones or a missing skeleton make this a no-op.
void ShareTwist(const Human& human, SkeletonPose& local, SkeletonPose& scratch, int parentBone, int childBone, float share)
{
    const int32_t parent = BoneNode(human, parentBone);
    const int32_t child = BoneNode(human, childBone);
    if (parent < 0 || child < 0 || human.m_Skeleton.IsNull())
        return;
    const TwistPair pair{*human.m_Skeleton, parent, child, human.m_Skeleton->m_Node[uint32_t(parent)].m_ParentId};
    ScratchFromParent(pair, local, scratch);
    // Both must be saved before the parent is rewritten: one restores the child, the other is the
    // direction to align with.
    const float4 childScratch = scratch.m_X[uint32_t(child)].q;
    const float4 before = local.m_X[uint32_t(parent)].q;
    float4 muscles = RotationToMuscles(pair.skeleton, local, parent);
    muscles.x *= share;
    MusclesToRotation(pair.skeleton, local, muscles, parent);
    AlignTwistAxis(pair.skeleton, before, local.m_X[uint32_t(parent)].q, parent);
    RestoreChild(pair, local, scratch, childScratch);
}

// In each limb the lower pair goes first. The twist an upper segment then passes down stays in the
// segment below instead of being shared out again, and hands and feet keep their orientation.
void DistributeLimbTwists(const Human& human, SkeletonPose& local, SkeletonPose& scratch)
{
    ShareTwist(human, local, scratch, kLeftLowerArm, kLeftHand, human.m_ForeArmTwist);
    ShareTwist(human, local, scratch, kLeftUpperArm, kLeftLowerArm, human.m_ArmTwist);
    ShareTwist(human, local, scratch, kRightLowerArm, kRightHand, human.m_ForeArmTwist);
    ShareTwist(human, local, scratch, kRightUpperArm, kRightLowerArm, human.m_ArmTwist);
    ShareTwist(human, local, scratch, kLeftLowerLeg, kLeftFoot, human.m_LegTwist);
    ShareTwist(human, local, scratch, kLeftUpperLeg, kLeftLowerLeg, human.m_UpperLegTwist);
    ShareTwist(human, local, scratch, kRightLowerLeg, kRightFoot, human.m_LegTwist);
    ShareTwist(human, local, scratch, kRightUpperLeg, kRightLowerLeg, human.m_UpperLegTwist);
}

// Moves the twist found in the child up into the parent, repeating because realigning the parent's
// direction can leave some twist behind. The child's orientation is kept throughout. It needs axes
// on both bones and at least one pass.
void TransferTwist(const Human& human, SkeletonPose& local, SkeletonPose& scratch, int parentBone, int childBone, int passes, float thresholdDegrees)
{
    const int32_t parent = BoneNode(human, parentBone);
    const int32_t child = BoneNode(human, childBone);
    if (parent < 0 || child < 0 || human.m_Skeleton.IsNull() || passes < 1)
        return;
    const Skeleton& skeleton = *human.m_Skeleton;
    const TwistPair pair{skeleton, parent, child, skeleton.m_Node[uint32_t(parent)].m_ParentId};
    const Axes* childAxes = NodeAxes(skeleton, child);
    const Axes* parentAxes = NodeAxes(skeleton, parent);
    if (childAxes == nullptr || parentAxes == nullptr)
        return;
    ScratchFromParent(pair, local, scratch);
    const float4 original = scratch.m_X[uint32_t(child)].q;
    const float4 before = local.m_X[uint32_t(parent)].q;
    float previous = 360.0f;
    for (int i = 0; i < passes; ++i)
    {
        const float4 r = NormalizeQ(QMul(QMul(QConj(childAxes->m_PreQ), local.m_X[uint32_t(child)].q), childAxes->m_PostQ));
        const float w = r.w == 0.0f ? 1e-6f : r.w;
        const float vx = r.x / w, vy = r.y / w, vz = r.z / w;
        // The twist is read from the X tangent and converted to degrees, without axis signs or
        // limits.
        const float twist = 2.0f * std::atan(vx) * 57.29578f;
        // Stops once the twist is small enough or, from the third pass on, when it grew instead of
        // shrinking. If the first test passes at once, the local pose is unchanged.
        if (std::fabs(twist) < thresholdDegrees || (i > 1 && std::fabs(twist) > previous))
            return;
        previous = std::fabs(twist);
        if (i == 0)
        {
            // The first pass starts both bones from the rotation that zero muscles would give, so
            // the parent's new roll does not depend on its old one.
            local.m_X[uint32_t(parent)].q = NormalizeQ(QMul(parentAxes->m_PreQ, QConj(parentAxes->m_PostQ)));
            local.m_X[uint32_t(child)].q = NormalizeQ(QMul(childAxes->m_PreQ, QConj(childAxes->m_PostQ)));
        }
        else
        {
            // Later passes remove just the twist and keep the child's swing, using the type 1
            // split from RotationToMuscles.
            const float d = 1.0f + vx * vx;
            const float4 swing = NormalizeQ({0.0f, (vy - vz * vx) / d, (vz + vy * vx) / d, 1.0f});
            local.m_X[uint32_t(child)].q = NormalizeQ(QMul(QMul(childAxes->m_PreQ, swing), QConj(childAxes->m_PostQ)));
        }
        ScratchFromParent(pair, local, scratch);
        float4& parentLocal = local.m_X[uint32_t(parent)].q;
        // Turns the parent so that the untwisted child would reach its original orientation, which
        // puts the twist into the parent. Aligning then restores the parent's direction, and the
        // child takes up the remaining difference.
        parentLocal = NormalizeQ(QMul(QMul(original, QConj(scratch.m_X[uint32_t(child)].q)), parentLocal));
        AlignTwistAxis(skeleton, before, parentLocal, parent);
        RestoreChild(pair, local, scratch, original);
    }
}
} // namespace kinemo
