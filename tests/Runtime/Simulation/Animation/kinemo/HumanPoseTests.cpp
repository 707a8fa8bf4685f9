/*
 * Builds small skeletons and human avatars by hand and checks the muscle, pose, limb and clip
 * evaluation code against values worked out in advance. The lower tests call single functions on
 * FrameFixture or HumanFixture, whose nodes and muscle frames are set directly. The upper ones
 * bake curves into a clip, point human slots at those curves through m_IndexArray, and let
 * OneClipHumanController wrap clip and avatar into a data set that is then stepped. Skeletons,
 * poses, clips and controllers come from a fixture's or test's allocator, which must outlive them.
 * Expected numbers depend on the muscle numbering, so renumbering the muscles breaks many tests at
 * once.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Runtime/Simulation/Animation/kinemo/ClipBuilder.h"
#include "Runtime/Simulation/Animation/kinemo/ControllerBuilder.h"
#include "Runtime/Simulation/Animation/kinemo/Evaluation.h"
#include "Runtime/Simulation/Animation/kinemo/HumanPose.h"
#include "Runtime/Simulation/Animation/kinemo/LimbIK.h"
#include "Runtime/Simulation/Animation/kinemo/Math.h"

namespace HumanPoseTestsFile
{
using namespace kinemo;

namespace
{
const float kPi = 3.14159265f;
// The muscle conversions run on the polynomial sine and arctangent: a round
// trip is as close as they are.
const float kSineAccuracy = 1e-3f;
// At (1, 1) the polynomial arctangent gives 0.78104860 where pi/4 is 0.78539816, a gap of about
// 0.0044, so this bound has little room to shrink.
const float kArcTangentAccuracy = 5e-3f;

// One node with a muscle frame of the given type and limits, plus one
// node without.
struct FrameFixture
{
    // Skeleton and pose are allocated from here and the fixture frees neither itself, so pointers
    // taken from it must not be kept past its lifetime.
    memory::ChainedAllocator allocator;
    Skeleton* skeleton;
    SkeletonPose* local;
    FrameFixture(uint32_t type, float4 minimum, float4 maximum, float4 preQ = QIdentity())
    {
        // Two nodes share one Axes entry: node 0 is pointed at it below, while node 1 keeps the
        // m_AxesId that CreateSkeleton gave it and serves as the node without a frame.
        skeleton = CreateSkeleton(2, 1, allocator);
        skeleton->m_Node[0].m_AxesId = 0;
        Axes& axes = skeleton->m_AxesArray[0];
        axes.m_Type = type;
        axes.m_Limit.m_Min = minimum;
        axes.m_Limit.m_Max = maximum;
        axes.m_PreQ = preQ;
        local = CreateSkeletonPose(skeleton, allocator);
    }
};

// A small humanoid: hips, spine, chest, neck, head, two legs of three bones
// and two arms of three bones, every bone with a muscle frame of type 1.
struct HumanFixture
{
    memory::ChainedAllocator allocator{1 << 16};
    Human* human;
    SkeletonPose* local;
    SkeletonPose* global;
    SkeletonPose* scratch;

    // Lays the bones out as nodes 1 to 17 below a plain root at node 0. preQ goes into every
    // bone's frame, so two avatars can differ in proportions, in frames or in both.
    explicit HumanFixture(float boneLength = 1.0f, float4 preQ = QIdentity())
    {
        // parent is an index into the bones table, not a node index; -1 hangs the bone on node 0.
        struct Bone
        {
            int bone;
            int parent;
            float4 offset;
        };
        // Offsets between bones scale with l, but the hips' height of 1 does not: an avatar made
        // with 1.6 has longer limbs and still has its hips at y = 1 in this pose.
        const float l = boneLength;
        const Bone bones[] = {{kHips, -1, {0, 1, 0, 0}},           {kSpine, 0, {0, 0.2f * l, 0, 0}},     {kChest, 1, {0, 0.2f * l, 0, 0}},
                              {kNeck, 2, {0, 0.3f * l, 0, 0}},     {kHead, 3, {0, 0.1f * l, 0, 0}},      {kLeftUpperLeg, 0, {-0.1f * l, 0, 0, 0}},
                              {kLeftLowerLeg, 5, {0, -0.45f * l, 0, 0}}, {kLeftFoot, 6, {0, -0.45f * l, 0, 0}}, {kRightUpperLeg, 0, {0.1f * l, 0, 0, 0}},
                              {kRightLowerLeg, 8, {0, -0.45f * l, 0, 0}}, {kRightFoot, 9, {0, -0.45f * l, 0, 0}}, {kLeftUpperArm, 2, {-0.2f * l, 0.2f * l, 0, 0}},
                              {kLeftLowerArm, 11, {-0.3f * l, 0, 0, 0}}, {kLeftHand, 12, {-0.3f * l, 0, 0, 0}}, {kRightUpperArm, 2, {0.2f * l, 0.2f * l, 0, 0}},
                              {kRightLowerArm, 14, {0.3f * l, 0, 0, 0}}, {kRightHand, 15, {0.3f * l, 0, 0, 0}}};
        // One node more than there are bones: 17 bones give 18 nodes and 17 axes. Node 0 gets no
        // muscle frame and no entry in m_HumanBoneIndex.
        const uint32_t count = uint32_t(std::size(bones)) + 1;
        human = allocator.Construct<Human>();
        Skeleton* skeleton = CreateSkeleton(count, count - 1, allocator);
        SkeletonPose* pose = CreateSkeletonPose(skeleton, allocator);
        for (uint32_t i = 0; i < count; ++i)
            skeleton->m_ID[i] = 1000 + i;
        // Bone b of the table becomes node b + 1 and uses axes b. The chest, at index 2 with
        // parent 1, becomes node 3 under node 2 with axes 2. Parents stand before their children
        // in the table, so they do in the skeleton as well.
        for (uint32_t i = 1; i < count; ++i)
        {
            const Bone& bone = bones[i - 1];
            skeleton->m_Node[i].m_ParentId = bone.parent + 1;
            skeleton->m_Node[i].m_AxesId = int32_t(i - 1);
            Axes& axes = skeleton->m_AxesArray[i - 1];
            axes.m_Type = 1;
            axes.m_PreQ = preQ;
            axes.m_Limit.m_Min = {-1, -1, -1, 0};
            axes.m_Limit.m_Max = {1, 1, 1, 0};
            axes.m_Length = 0.1f * l;
            pose->m_X[i].t = bone.offset;
            human->m_HumanBoneIndex[bone.bone] = int32_t(i);
        }
        human->m_Skeleton.Set(skeleton);
        human->m_SkeletonPose.Set(pose);
        // Three work poses apart from the one the human holds, so that a test can overwrite them
        // without touching the avatar's own pose.
        local = CreateSkeletonPose(skeleton, allocator);
        global = CreateSkeletonPose(skeleton, allocator);
        scratch = CreateSkeletonPose(skeleton, allocator);
    }
};

// A fixed pose with a different value in nearly every muscle, so that mixed up indices show. The
// sine keeps body muscles within 0.4 of zero, inside the fixtures' limits. Goal 2 is the left
// hand's; its weight is left alone, which the IK test relies on. The finger value is set on the
// left hand alone, so mirroring has something visible to move across.
HumanPose SamplePose()
{
    HumanPose pose;
    for (int k = 0; k < kBodyDoFCount; ++k)
        pose.m_DoFArray[k] = 0.4f * std::sin(1.7f * float(k));
    pose.m_RootX.t = {0.1f, 1.0f, 0.3f, 0};
    pose.m_RootX.q = QAxisAngle({0, 1, 0, 0}, 0.3f);
    pose.m_GoalArray[2].m_X.t = {-0.5f, 1.2f, 0.1f, 0};
    pose.m_LeftHandPose.m_DoFArray[3] = 0.25f;
    return pose;
}
} // namespace

// The polynomial approximations at points where their values are known,
// and where they differ from the library's: the conversions follow them.
TEST(HumanMuscles, PolynomialApproximationsAsATable)
{
    struct Case
    {
        const char* what;
        float value, expected, tolerance;
    };
    // Angles are in turns: 0.25 is a right angle, and -0.75 wraps to 0.25, hence a sine of 1. Rows
    // with tolerance 0 ask for the exact float, such as 0.0625 for a half to the fourth. The
    // second quadrant row expects pi minus the polynomial's own value at (1, 1), not three
    // quarters of pi.
    const Case cases[] = {
        {"cos of no turn", CosTurns(0.0f), 1.0f, 1e-6f},
        {"cos of a quarter turn", CosTurns(0.25f), 0.0f, 1e-6f},
        {"sin of a quarter turn", SinTurns(0.25f), 1.0f, 1e-6f},
        {"sin of a turn and a quarter wraps", SinTurns(-0.75f), 1.0f, 1e-6f},
        {"sin of an eighth turn", SinTurns(0.125f), 0.70710677f, 1e-4f},
        {"atan2 of (1, 1): the polynomial, not pi/4", FastAtan2(1.0f, 1.0f), 0.78104860f, 1e-6f},
        {"atan2 in the second quadrant", FastAtan2(1.0f, -1.0f), 3.1415927f - 0.78104860f, 1e-6f},
        {"atan2 takes the sign of a", FastAtan2(-2.0f, 0.0f), -1.5707964f, 1e-6f},
        {"atan2 of zeros", FastAtan2(0.0f, 0.0f), 0.0f, 0.0f},
        {"asin of 1", FastAsin(1.0f), 1.57046f, 1e-6f},
        {"asin is odd", FastAsin(-0.5f), -FastAsin(0.5f), 0.0f},
        {"acos of 0", FastAcos(0.0f), 1.5707964f - 0.0f, 1e-6f},
        {"a half to the fourth", FastPow(0.5f, 4.0f), 0.0625f, 0.0f},
        {"zero to the fourth", FastPow(0.0f, 4.0f), 0.0f, 0.0f},
        {"one to the fourth", FastPow(1.0f, 4.0f), 1.0f, 0.0f},
        {"0.3 to the fourth, near 0.0081", FastPow(0.3f, 4.0f), 0.0081f, 2e-4f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.value, c.expected, c.tolerance) << c.what;
}

// Sends three muscle values through MusclesToRotation and back through RotationToMuscles for each
// frame type, then checks the size of single rotations against the tangent of half their angle.
TEST(HumanMuscles, MusclesToRotationAndBackAsATable)
{
    // expectedBack is kept apart from muscles because some rows are not meant to return what went
    // in.
    struct Case
    {
        const char* what;
        uint32_t type;
        float4 minimum, maximum, muscles, expectedBack;
    };
    const float4 unit{-1, -1, -1, 0};
    // The zero maximum row sends 0.6 into a lane that cannot turn that way and expects 0 back, so
    // reading must cope with a zero limit. In the type 3 row 0.2 radians against a limit of 2
    // returns as 0.1, and -0.4 as -0.2.
    const Case cases[] = {
        {"type 1 within limits", 1, unit, {1, 1, 1, 0}, {0.3f, -0.2f, 0.5f, 0}, {0.3f, -0.2f, 0.5f, 0}},
        {"type 2 within limits", 2, unit, {1, 1, 1, 0}, {-0.4f, 0.6f, 0.1f, 0}, {-0.4f, 0.6f, 0.1f, 0}},
        {"type 0 within limits", 0, {-0.5f, -0.5f, -0.5f, 0}, {0.5f, 0.5f, 0.5f, 0}, {0.7f, -0.9f, 0.2f, 0}, {0.7f, -0.9f, 0.2f, 0}},
        {"a zero maximum takes no positive muscle", 1, unit, {0, 1, 1, 0}, {0.6f, 0.2f, 0.3f, 0}, {0.0f, 0.2f, 0.3f, 0}},
        {"type 3 reads radians, returns limit-scaled", 3, {-2, -2, -2, 0}, {2, 2, 2, 0}, {0.2f, 0.3f, -0.4f, 0}, {0.1f, 0.15f, -0.2f, 0}},
    };
    for (const Case& c : cases)
    {
        // The frame is turned by 0.4 about z so that both conversions have to take m_PreQ into
        // account; with an identity frame, leaving it out on one side would not show.
        FrameFixture fixture(c.type, c.minimum, c.maximum, QAxisAngle({0, 0, 1, 0}, 0.4f));
        MusclesToRotation(*fixture.skeleton, *fixture.local, c.muscles, 0);
        const float4 back = RotationToMuscles(*fixture.skeleton, *fixture.local, 0);
        for (int lane = 0; lane < 3; ++lane)
            EXPECT_NEAR(back[lane], c.expectedBack[lane], c.type == 3 ? kArcTangentAccuracy : kSineAccuracy) << c.what << " lane " << lane;
    }
    // A node without a muscle frame: normalize(a, b, c, 1) and back.
    FrameFixture fixture(1, unit, {1, 1, 1, 0});
    MusclesToRotation(*fixture.skeleton, *fixture.local, {0.2f, 0.4f, -0.1f, 0}, 1);
    const float4 back = RotationToMuscles(*fixture.skeleton, *fixture.local, 1);
    // The vector (0.2, 0.4, -0.1, 1) has length 1.1, so y is stored as about 0.364 and w as about
    // 0.909; their ratio gives 0.4 again.
    EXPECT_NEAR(back.y, 0.4f, 1e-5f);
    // A type 1 muscle of 1 with limit 0.5 turns by half a radian per lane.
    FrameFixture half(1, {-0.5f, -0.5f, -0.5f, 0}, {0.5f, 0.5f, 0.5f, 0});
    MusclesToRotation(*half.skeleton, *half.local, {1, 0, 0, 0}, 0);
    // For a turn about x, q.x / q.w is the tangent of half the angle: 1 * 0.5 radians gives
    // tan(0.25). The ratio is the same for q and -q, so the sign of the quaternion does not
    // matter.
    EXPECT_NEAR(half.local->m_X[0].q.x / half.local->m_X[0].q.w, std::tan(0.25f), kSineAccuracy);
    // An angle beyond pi wraps before halving: 1.5 pi turns as -0.5 pi.
    FrameFixture wide(0, {-1, -1, -1, 0}, {1.5f * kPi, 1, 1, 0});
    MusclesToRotation(*wide.skeleton, *wide.local, {1, 0, 0, 0}, 0);
    // Half of -0.5 pi is -0.25 pi, so the expected ratio is -1.
    EXPECT_NEAR(wide.local->m_X[0].q.x / wide.local->m_X[0].q.w, std::tan(-0.25f * kPi), kSineAccuracy);
}

// The same muscles drive two avatars of other proportions and frames alike:
// each reads them back unchanged (the missing shoulders' muscles folded into
// the arms), and their bodies land on the pose's root.
TEST(HumanMuscles, RetargetingBetweenAvatarsKeepsTheMuscles)
{
    HumanFixture small(1.0f);
    // Bones 1.6 times as long and frames turned by 0.2 about x: neither may change the muscle
    // values that are read back.
    HumanFixture tall(1.6f, QAxisAngle({1, 0, 0, 0}, 0.2f));
    const HumanPose pose = SamplePose();
    for (HumanFixture* avatar : {&small, &tall})
    {
        HumanPose working;
        BuildHumanSkeletonPose(*avatar->human, pose, nullptr, xform(), working, *avatar->local, *avatar->global);
        const Skeleton& skeleton = *avatar->human->m_Skeleton;
        for (int bone : {int(kLeftUpperLeg), int(kSpine), int(kRightUpperArm), int(kHead)})
        {
            // The comparison is with working, not pose, since the build may move muscles of
            // missing bones onto others and working holds the values that were applied.
            const float4 muscles = RotationToMuscles(skeleton, *avatar->local, avatar->human->m_HumanBoneIndex[bone]);
            // Muscle numbers behind the x, y and z lanes of each bone. They run backwards within a
            // bone: the left upper leg has 18 to 20, with 20 in x and 18 in z. The rows follow the
            // order of the bone loop.
            const int lanes[][3] = {{20, 19, 18}, {2, 1, 0}, {47, 46, 45}, {11, 10, 9}};
            const int row = bone == kLeftUpperLeg ? 0 : bone == kSpine ? 1 : bone == kRightUpperArm ? 2 : 3;
            for (int lane = 0; lane < 3; ++lane)
                EXPECT_NEAR(muscles[lane], working.m_DoFArray[lanes[row][lane]], kSineAccuracy) << "bone " << bone << " lane " << lane;
        }
        // The body's mass centre lands on the pose's root.
        const xform body = ComputeBodyX(*avatar->human, *avatar->global);
        EXPECT_NEAR(body.t.x, pose.m_RootX.t.x, 1e-3f);
        EXPECT_NEAR(body.t.y, pose.m_RootX.t.y, 1e-3f);
    }
}

// m_Scale multiplies the translations of the root and the goals in the working copy: root height
// 1.0 becomes 2.0 and the left hand goal's x goes from -0.5 to -1.0.
TEST(HumanMuscles, ScaleDoublesRootTranslations)
{
    HumanFixture avatar;
    avatar.human->m_Scale = 2.0f;
    HumanPose pose = SamplePose();
    HumanPose working;
    BuildHumanSkeletonPose(*avatar.human, pose, nullptr, xform(), working, *avatar.local, *avatar.global);
    EXPECT_NEAR(working.m_RootX.t.y, 2.0f, 1e-6f);
    EXPECT_NEAR(working.m_GoalArray[2].m_X.t.x, -1.0f, 1e-6f);
}

// Runs the whole-pose operations one after another on the same source pose, each into its own
// result, so the checks do not depend on each other.
TEST(HumanPoseOperations, BlendMirrorDeltaAndMasks)
{
    const HumanPose pose = SamplePose();
    HumanPose result;
    const HumanPose* poses[] = {&pose};
    const float quarter[] = {0.25f};
    // One pose with weight 0.25 leaves 0.75 unclaimed. Muscles and translations scale down as if
    // the rest were zero, so the root height of 1.0 becomes 0.25.
    BlendHumanPoses(result, poses, quarter, 1);
    EXPECT_NEAR(result.m_DoFArray[5], 0.25f * pose.m_DoFArray[5], 1e-6f);
    EXPECT_NEAR(result.m_RootX.t.y, 0.25f, 1e-6f);
    // For rotations the unclaimed 0.75 goes to the identity: y is 0.25 * sin(0.15), about 0.0374,
    // and w about 0.997 before normalizing.
    const float4 expected = NormalizeQ(pose.m_RootX.q * 0.25f + float4(0, 0, 0, 0.75f));
    EXPECT_NEAR(result.m_RootX.q.y, expected.y, 1e-6f);

    HumanPose mirrored = pose;
    MirrorHumanPose(mirrored);
    // Muscles of paired limbs swap sides, here 18 with 26, while a muscle on the middle line such
    // as 1 stays in its slot and changes sign. The finger value crosses to the other hand with its
    // sign kept.
    EXPECT_NEAR(mirrored.m_DoFArray[18], pose.m_DoFArray[26], 1e-6f);
    EXPECT_NEAR(mirrored.m_DoFArray[1], -pose.m_DoFArray[1], 1e-6f);
    EXPECT_NEAR(mirrored.m_RightHandPose.m_DoFArray[3], 0.25f, 1e-6f);
    // Mirroring twice must give the first pose back. Rotations are compared by the absolute dot
    // product, since q and -q are the same rotation.
    MirrorHumanPose(mirrored);
    for (int k = 0; k < kBodyDoFCount; ++k)
        EXPECT_NEAR(mirrored.m_DoFArray[k], pose.m_DoFArray[k], 1e-6f);
    EXPECT_NEAR(std::fabs(Dot4(mirrored.m_GoalArray[2].m_X.q, pose.m_GoalArray[2].m_X.q)), 1.0f, 1e-5f);
    EXPECT_NEAR(mirrored.m_RootX.t.x, pose.m_RootX.t.x, 1e-6f);

    HumanPose delta;
    // The difference of a pose with itself is the neutral pose: zero muscles, zero translation and
    // a unit rotation, not a zero quaternion.
    HumanPoseDelta(delta, pose, pose);
    EXPECT_NEAR(delta.m_DoFArray[7], 0.0f, 1e-6f);
    EXPECT_NEAR(delta.m_RootX.q.w, 1.0f, 1e-6f);
    EXPECT_NEAR(Length3(delta.m_RootX.t), 0.0f, 1e-6f);

    HumanPoseMask noRoot;
    // Bit 0 of word0 stands for the root. With it cleared the copy leaves the fresh pose's root at
    // zero while muscle 3 still comes through.
    noRoot.word0 &= ~1u;
    HumanPose masked;
    CopyHumanPoseMasked(masked, pose, noRoot);
    EXPECT_EQ(masked.m_RootX.t.y, 0.0f);
    EXPECT_EQ(masked.m_DoFArray[3], pose.m_DoFArray[3]);

    HumanPose moved;
    LerpHumanPoseMasked(moved, pose, HumanPoseMask(), 0.0f);
    EXPECT_EQ(moved.m_DoFArray[3], 0.0f) << "weight 0 changes nothing";
    // Starting from other values matters here: a + (b - a) * 1 can be off by a rounding step, so
    // the exact comparisons below need a real copy at weight 1.
    moved.m_RootX.t = {0.3f, 0.7f, 0.1f, 0};
    moved.m_DoFArray[3] = 0.1f;
    LerpHumanPoseMasked(moved, pose, HumanPoseMask(), 1.0f);
    EXPECT_EQ(moved.m_DoFArray[3], pose.m_DoFArray[3]) << "weight 1 copies";
    EXPECT_EQ(moved.m_RootX.t.x, pose.m_RootX.t.x) << "weight 1 copies transforms exactly";
    EXPECT_EQ(moved.m_RootX.t.z, pose.m_RootX.t.z) << "weight 1 copies transforms exactly";
    HumanPose added;
    // Adding to a fresh pose whose muscles are zero leaves just the weighted source, half of
    // muscle 3.
    AddHumanPoseMasked(added, pose, HumanPoseMask(), 0.5f);
    EXPECT_NEAR(added.m_DoFArray[3], 0.5f * pose.m_DoFArray[3], 1e-6f);
}

// A missing bone's muscle must not get lost: it is added to a neighbour's and then cleared, so
// that it cannot count twice.
TEST(HumanPoseOperations, MissingBonesAndFeet)
{
    HumanFixture avatar;
    // An index of -1 marks the bone as absent from the avatar.
    avatar.human->m_HumanBoneIndex[kNeck] = -1;
    HumanPose pose = SamplePose();
    // The sum is taken before the call because FixMissingBoneMuscles changes the pose in place.
    // Muscle 9 is the head's z lane and 6 belongs to the neck; together they come to about 0.159 -
    // 0.280 = -0.121.
    const float head = pose.m_DoFArray[9] + pose.m_DoFArray[6];
    FixMissingBoneMuscles(*avatar.human, pose);
    EXPECT_NEAR(pose.m_DoFArray[9], head, 1e-6f);
    EXPECT_EQ(pose.m_DoFArray[6], 0.0f);

    avatar.human->m_FeetSpacing = 0.1f;
    HumanPose feet;
    // Starting from a fresh pose and an identity transform, the spacing of 0.1 alone places goal 0
    // at z = -0.1. The translation weight of 1 is what makes a later IK solve act on it.
    StabilizeFoot(0, *avatar.human, xform(), feet);
    EXPECT_NEAR(feet.m_GoalArray[0].m_X.t.z, -0.1f, 1e-6f);
    EXPECT_EQ(feet.m_GoalArray[0].m_WeightT, 1.0f);
}

// A stored skeleton may hold a second root after the first: it keeps its
// own transform instead of composing with a parent it does not have.
// Records set back to their defaults in place, the hands' muscles copied
// alone, the foot goal bits of a mask, the finger muscle names.
TEST(HumanDescription, DefaultsInPlaceHandCopiesAndFootGoalBits)
{
    Human human;
    // Each field checked below is first moved off its default, otherwise InitHuman could do
    // nothing and still pass.
    human.m_Scale = 3.0f;
    human.m_HumanBoneIndex[4] = 7;
    human.m_HumanBoneMass[0] = 9.0f;
    human.m_HasLeftHand = true;
    InitHuman(human);
    const Human fresh;
    EXPECT_EQ(human.m_Scale, 1.0f);
    EXPECT_EQ(human.m_HumanBoneIndex[4], -1);
    EXPECT_FALSE(human.m_HasLeftHand);
    float sum = 0.0f;
    for (int i = 0; i < kHumanBoneCount; ++i)
    {
        EXPECT_EQ(human.m_HumanBoneMass[i], fresh.m_HumanBoneMass[i]);
        sum += human.m_HumanBoneMass[i];
    }
    // The default masses are shares of one body and add up to 1. Anyone changing a single default
    // has to rebalance the others, and the 9.0 written above would fail here if it survived.
    EXPECT_NEAR(sum, 1.0f, 1e-5f);

    Hand hand;
    hand.m_HandBoneIndex[3] = 2;
    InitHand(hand);
    for (int32_t index : hand.m_HandBoneIndex)
        EXPECT_EQ(index, -1);

    HandPose source, destination;
    // The half keeps each value away from zero and different from its neighbours, so a skipped or
    // shifted element is noticed.
    for (int i = 0; i < kHandDoFCount; ++i)
        source.m_DoFArray[i] = float(i) + 0.5f;
    source.m_Grab = 0.7f;
    CopyHandMuscles(source, destination);
    EXPECT_EQ(destination.m_DoFArray[kHandDoFCount - 1], float(kHandDoFCount - 1) + 0.5f);
    EXPECT_EQ(destination.m_Grab, 0.0f) << "the muscles alone";
    source.m_GrabX.t = float4(1, 2, 3, 0);
    InitHandPose(source);
    EXPECT_EQ(source.m_DoFArray[5], 0.0f);
    EXPECT_EQ(source.m_Grab, 0.0f);
    EXPECT_EQ(source.m_GrabX.t.x, 0.0f);
    EXPECT_EQ(source.m_GrabX.q.w, 1.0f);

    HumanPoseMask mask;
    EXPECT_TRUE(MaskHasLeftFootGoal(mask));
    EXPECT_TRUE(MaskHasRightFootGoal(mask));
    // Goal bits are numbered across both words: bit 53 is bit 21 of word1 and bit 54 is bit 22.
    // Clearing them one at a time shows that each function looks at its own bit.
    mask.word1 &= ~(1u << (53 - 32));
    EXPECT_FALSE(MaskHasLeftFootGoal(mask));
    EXPECT_TRUE(MaskHasRightFootGoal(mask));
    mask.word1 &= ~(1u << (54 - 32));
    EXPECT_FALSE(MaskHasRightFootGoal(mask));

    EXPECT_STREQ(FingerMuscleName(0), "1 Stretched");
    EXPECT_STREQ(FingerMuscleName(3), "3 Stretched");
}

// The global pass must decide by m_ParentId, not by position, whether a node is a root.
TEST(SkeletonPoses, ANodeWithoutAParentIsARootWhereverItStands)
{
    memory::ChainedAllocator allocator;
    Skeleton* skeleton = CreateSkeleton(3, 0, allocator);
    skeleton->m_Node[1].m_ParentId = 0;
    skeleton->m_Node[2].m_ParentId = -1;
    SkeletonPose* local = CreateSkeletonPose(skeleton, allocator);
    SkeletonPose* global = CreateSkeletonPose(skeleton, allocator);
    local->m_X[0].t = float4{1, 0, 0, 0};
    local->m_X[1].t = float4{0, 1, 0, 0};
    local->m_X[2].t = float4{0, 0, 5, 0};
    SkeletonPoseLocalToGlobal(*skeleton, *local, *global);
    // Node 1 adds its parent's (1, 0, 0) to its own (0, 1, 0) and ends at (1, 1, 0). Node 2 has
    // parent -1 and stays at (0, 0, 5); composing it with an earlier node would add a nonzero x.
    const float expected[3][3] = {{1, 0, 0}, {1, 1, 0}, {0, 0, 5}};
    for (uint32_t i = 0; i < 3; ++i)
    {
        EXPECT_FLOAT_EQ(global->m_X[i].t.x, expected[i][0]) << i;
        EXPECT_FLOAT_EQ(global->m_X[i].t.y, expected[i][1]) << i;
        EXPECT_FLOAT_EQ(global->m_X[i].t.z, expected[i][2]) << i;
    }
}

// Moves twist between the left upper arm and the forearm and checks that the forearm's global
// rotation does not notice.
TEST(LimbTwist, SharingKeepsTheChildsRotationAndTransfersNothingForZeroPasses)
{
    HumanFixture avatar;
    HumanPose pose = SamplePose();
    pose.m_DoFArray[38] = 0.8f; // left arm twist
    HumanPose working;
    BuildHumanSkeletonPose(*avatar.human, pose, nullptr, xform(), working, *avatar.local, *avatar.global);
    const Skeleton& skeleton = *avatar.human->m_Skeleton;
    const int32_t arm = avatar.human->m_HumanBoneIndex[kLeftUpperArm];
    const int32_t forearm = avatar.human->m_HumanBoneIndex[kLeftLowerArm];
    // The global pose is computed from the local one here and again after sharing by the same
    // call, so the two forearm rotations can be compared directly.
    SkeletonPoseLocalToGlobal(skeleton, *avatar.local, *avatar.global);
    const float4 forearmGlobal = avatar.global->m_X[uint32_t(forearm)].q;
    const float4 armBefore = avatar.local->m_X[uint32_t(arm)].q;

    // Share 1 runs first because it leaves the rotations as they were; share 0 then starts from
    // the same arm as the reference values above.
    ShareTwist(*avatar.human, *avatar.local, *avatar.scratch, kLeftUpperArm, kLeftLowerArm, 1.0f);
    EXPECT_NEAR(std::fabs(Dot4(avatar.local->m_X[uint32_t(arm)].q, armBefore)), 1.0f, 1e-4f) << "share 1 keeps the parent";

    ShareTwist(*avatar.human, *avatar.local, *avatar.scratch, kLeftUpperArm, kLeftLowerArm, 0.0f);
    // Twist is the x lane of the arm's muscles. At share 0 it must read as zero, while the
    // forearm's local rotation takes up the difference.
    EXPECT_NEAR(RotationToMuscles(skeleton, *avatar.local, arm).x, 0.0f, 1e-3f) << "share 0 takes the parent's twist";
    SkeletonPoseLocalToGlobal(skeleton, *avatar.local, *avatar.global);
    EXPECT_NEAR(std::fabs(Dot4(avatar.global->m_X[uint32_t(forearm)].q, forearmGlobal)), 1.0f, 1e-4f) << "the child keeps its rotation";

    const float4 keep = avatar.local->m_X[uint32_t(forearm)].q;
    // With a pass count of 0 the local rotation has to stay bit for bit the same, hence the exact
    // comparison.
    TransferTwist(*avatar.human, *avatar.local, *avatar.scratch, kLeftLowerArm, kLeftHand, 0, 0.05f);
    EXPECT_EQ(avatar.local->m_X[uint32_t(forearm)].q.x, keep.x);
}

// A bent left arm reaches a goal within reach; the goal weights act only
// when set.
TEST(LimbIK, HumanHandGoalIsReached)
{
    HumanFixture avatar;
    HumanPose pose = SamplePose();
    pose.m_DoFArray[39] = 0.4f; // bend the elbow
    HumanPose working;
    BuildHumanSkeletonPose(*avatar.human, pose, nullptr, xform(), working, *avatar.local, *avatar.global);
    const Skeleton& skeleton = *avatar.human->m_Skeleton;
    const int32_t hand = avatar.human->m_HumanBoneIndex[kLeftHand];
    const int32_t shoulder = avatar.human->m_HumanBoneIndex[kLeftUpperArm];
    const float4 top = avatar.global->m_X[uint32_t(shoulder)].t;
    // Given relative to the shoulder so that it stays reachable wherever the body lands: the
    // offset is about 0.50 long, and the arm's two bones measure 0.3 + 0.3 = 0.6.
    const float4 goal = top + float4(-0.35f, -0.3f, 0.2f, 0.0f);
    const float4 before = avatar.global->m_X[uint32_t(hand)].t;

    // SamplePose gives the goals no weight, so this first solve must leave the hand where it is
    // even though goal 2 has a position.
    SolveHumanIK(*avatar.human, working, *avatar.local, *avatar.global, *avatar.scratch);
    // The solve's result is read from the local pose, so the global pose has to be recomputed
    // before the hand is measured.
    SkeletonPoseLocalToGlobal(skeleton, *avatar.local, *avatar.global);
    EXPECT_NEAR(Length3(avatar.global->m_X[uint32_t(hand)].t - before), 0.0f, 1e-5f) << "no weight, no change";

    working.m_GoalArray[2].m_X.t = goal;
    working.m_GoalArray[2].m_WeightT = 1.0f;
    SolveHumanIK(*avatar.human, working, *avatar.local, *avatar.global, *avatar.scratch);
    SkeletonPoseLocalToGlobal(skeleton, *avatar.local, *avatar.global);
    EXPECT_NEAR(Length3(avatar.global->m_X[uint32_t(hand)].t - goal), 0.0f, 2e-3f);
}

// A humanoid animator: a clip of root and muscle curves plays through the
// controller; the layers' pose carries the muscle, the root moves the avatar
// and the avatar skeleton receives the bones' rotations.
namespace
{
// A humanoid avatar playing one clip (id 5) in one state, its controller
// made by the builder and changed by `edit` before the data set is made.
struct OneClipHumanController
{
    HumanFixture avatar;
    AvatarConstant* constant = nullptr;
    ControllerBindings bindings;
    ControllerDataSet* set = nullptr;

    // Order matters: the controller is built, then edited, and the clip set and data set are
    // created from the edited version. Baking the clip and filling its m_IndexArray is up to the
    // caller, before calling this.
    template <class Edit> void Make(ClipMuscleConstant* clip, Edit&& edit)
    {
        Skeleton* skeleton = avatar.human->m_Skeleton.Get();
        // The human's own skeleton is also the avatar's skeleton, so node indices from
        // m_HumanBoneIndex are valid in the output pose too.
        constant = CreateAvatarConstant(skeleton, avatar.human->m_SkeletonPose.Get(), avatar.human->m_SkeletonPose.Get(), avatar.human, nullptr, -1,
                                        xform(), avatar.allocator);
        ControllerDescription description;
        StateDescription play;
        play.nameID = 1;
        BlendNodeDescription leaf;
        leaf.clipID = 5;
        play.tree = {leaf};
        description.states = {play};
        std::vector<uint32_t> order;
        ControllerConstant* controller = BuildControllerConstant(description, avatar.allocator, &order);
        edit(*controller);
        // Zero float values: these clips drive the human pose and root and no generic animated
        // values.
        ValueArrayConstant* values = CreateValueArrayConstant(kFloatType, 0, avatar.allocator);
        bindings.m_Controller = controller;
        bindings.m_Values = values;
        bindings.m_DefaultValues = CreateValueArray(values, avatar.allocator);
        bindings.m_Avatar = constant;
        bindings.m_Clips = CreateClipEvaluationSet(controller, 1, avatar.allocator);
        // The entry must carry the clip and its id before BuildClipBinding receives it, and the id
        // has to be the 5 that the leaf names.
        bindings.m_Clips->m_Clips[0].m_Clip = clip;
        bindings.m_Clips->m_Clips[0].m_ClipID = 5;
        BuildClipBinding(bindings.m_Clips->m_Clips[0], *values, avatar.allocator);
        set = CreateControllerDataSet(bindings, avatar.allocator);
    }
    // A destructor's body runs before the members are destroyed, so avatar.allocator is still
    // there to take the data set back.
    ~OneClipHumanController() { DestroyControllerDataSet(set, avatar.allocator); }
};
} // namespace

// An additive layer over the same humanoid clip adds how far the clip has
// moved from its first frame, not the clip's whole pose.
TEST(HumanEvaluation, AnAdditiveLayerAddsTheClipsChangeSinceItsFirstFrame)
{
    OneClipHumanController fixture;
    BakeCurve rootW;
    rootW.keys = {{0.0f, 1.0f, 0.0f, 0.0f}};
    BakeCurve arm;
    // Value 0.2 to 0.6 in one second with slopes of 0.4 is a straight line, so the value at any
    // time can be worked out by hand: 0.4 at half a second.
    arm.keys = {{0.0f, 0.2f, 0.4f, 0.4f}, {1.0f, 0.6f, 0.4f, 0.4f}};
    ClipMuscleConstant* clip = BakeMuscleClip({arm}, {rootW}, BakeClipSettings{0.0f, 1.0f, false, 0.0f}, fixture.avatar.allocator, nullptr);
    // m_IndexArray leads from a human slot to a curve number. Body muscle k has slot 42 + k, and
    // curves count through the first list given to BakeMuscleClip and then on through the second,
    // so arm is 0 and rootW is 1.
    clip->m_IndexArray[42 + 36] = 0; // Left Arm Down-Up
    clip->m_IndexArray[13] = 1;      // RootQ.w
    fixture.Make(clip, [&](ControllerConstant& controller) {
        // A second, additive layer on the same state machine.
        LayerConstant* layers = controller.m_LayerArray.Allocate(2, fixture.avatar.allocator);
        for (int i = 0; i < 2; ++i)
        {
            layers[i].m_StateMachineIndex = 0;
            layers[i].m_DefaultWeight = 1.0f;
            layers[i].m_BodyMask = HumanPoseMask{0xFFFFFFFFu, 0xFFFFFFFFu};
        }
        layers[1].m_LayerBlendingMode = 1;
    });
    // Two steps of 0.25 bring the one second clip to 0.5. Adding the clip's whole pose would give
    // 0.8 instead of 0.6.
    for (int i = 0; i < 2; ++i)
        EvaluateController(*fixture.set, 0.25f);
    // Half way: 0.4 from the first layer, plus 0.4 - 0.2 from the additive one.
    EXPECT_NEAR(fixture.set->m_Output->m_HumanPose->m_DoFArray[36], 0.6f, 1e-4f);
}

// Target matching: the avatar input names the goal and the state time at
// which it is to be reached; the leaf's target follows them.
TEST(HumanEvaluation, TheTargetOfMatchingComesFromTheAvatarInput)
{
    // Builds a new controller for each target time, so neither call sees playback state left by
    // the other.
    auto targetAt = [](float targetTime) {
        OneClipHumanController fixture;
        BakeCurve rootZ;
        rootZ.keys = {{0.0f, 0.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}};
        BakeCurve rootW;
        rootW.keys = {{0.0f, 1.0f, 0.0f, 0.0f}};
        ClipMuscleConstant* clip = BakeMuscleClip({rootZ}, {rootW}, BakeClipSettings{0.0f, 1.0f, false, 0.0f}, fixture.avatar.allocator, nullptr);
        clip->m_IndexArray[9] = 0;  // RootT.z
        clip->m_IndexArray[13] = 1; // RootQ.w
        fixture.Make(clip, [](ControllerConstant&) {});
        // Before anything is written, the input names no target (-1) and a time of 1, the end of
        // the state. The test's values have to be set before the controller is evaluated.
        EXPECT_EQ(fixture.set->m_Input->m_TargetIndex, -1);
        EXPECT_EQ(fixture.set->m_Input->m_TargetNormalizedTime, 1.0f);
        fixture.set->m_Input->m_TargetIndex = 0;
        fixture.set->m_Input->m_TargetNormalizedTime = targetTime;
        EvaluateController(*fixture.set, 0.25f);
        return fixture.set->m_Scratch->m_Sources.m_Motion[0].m_TargetX.t.z;
    };
    // The root half way and three quarters of the way: a quarter apart.
    EXPECT_NEAR(targetAt(0.75f) - targetAt(0.5f), 0.25f, 1e-3f);
}

// The reference pose of an additive humanoid leaf: the clip's first frame
// from its curves' start values, 0 and a unit rotation where no curve is.
TEST(HumanEvaluation, TheAdditiveReferenceIsTheClipsFirstFrame)
{
    memory::ChainedAllocator allocator;
    BakeCurve rootZ;
    rootZ.keys = {{0.0f, 0.25f, 1.0f, 1.0f}, {1.0f, 1.25f, 1.0f, 1.0f}};
    BakeCurve arm;
    arm.keys = {{0.0f, 0.2f, 0.4f, 0.4f}, {1.0f, 0.6f, 0.4f, 0.4f}};
    ClipMuscleConstant* clip = BakeMuscleClip({rootZ, arm}, {}, BakeClipSettings{0.0f, 1.0f, false, 0.0f}, allocator, nullptr);
    // Stops the test here if the start values are too few, because the slots below refer to
    // entries 0 and 1.
    ASSERT_GE(clip->m_ValueArrayDeltaCount, 2u);
    clip->m_IndexArray[9] = 0;       // RootT.z
    clip->m_IndexArray[42 + 36] = 1; // Left Arm Down-Up
    HumanPose reference;
    // A leftover value in a muscle without a curve: the function has to write such muscles as
    // well, not just those it finds curves for.
    reference.m_DoFArray[5] = 9.0f;
    AdditiveReferencePose(*clip, clip->m_ValueArrayDelta.Get(), reference);
    EXPECT_NEAR(reference.m_RootX.t.z, 0.25f, 1e-6f);
    EXPECT_EQ(reference.m_RootX.q.w, 1.0f);
    EXPECT_NEAR(reference.m_DoFArray[36], 0.2f, 1e-6f);
    EXPECT_EQ(reference.m_DoFArray[5], 0.0f) << "no curve: 0";
    EXPECT_EQ(reference.m_GoalArray[0].m_X.t.x, 0.0f);
    HumanPose fromStarts;
    HumanPoseFromStartValues(*clip, clip->m_ValueArrayDelta.Get(), fromStarts);
    EXPECT_EQ(fromStarts.m_DoFArray[36], reference.m_DoFArray[36]);
}

// Follows one clip from curves to output: the muscle into the human pose, the root's z into the
// avatar's position, and the muscle once more as a bone rotation.
TEST(HumanEvaluation, ClipMusclesAndRootMotionReachTheAvatar)
{
    OneClipHumanController fixture;
    HumanFixture& avatar = fixture.avatar;
    Skeleton* skeleton = avatar.human->m_Skeleton.Get();
    BakeCurve rootZ;
    rootZ.keys = {{0.0f, 0.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}};
    BakeCurve rootW;
    rootW.keys = {{0.0f, 1.0f, 0.0f, 0.0f}};
    BakeCurve arm;
    arm.keys = {{0.0f, 0.5f, 0.0f, 0.0f}};
    // The moving curve is in the first list and the two constant ones in the second, which numbers
    // them 0, 1 and 2 for the slots below.
    ClipMuscleConstant* clip = BakeMuscleClip({rootZ}, {rootW, arm}, BakeClipSettings{0.0f, 1.0f, true, 0.0f}, avatar.allocator, nullptr);
    clip->m_IndexArray[9] = 0;       // RootT.z
    clip->m_IndexArray[13] = 1;      // RootQ.w
    clip->m_IndexArray[42 + 36] = 2; // Left Arm Down-Up
    clip->m_KeepOriginalPositionY = false;
    fixture.Make(clip, [](ControllerConstant&) {});
    ASSERT_TRUE(fixture.constant->IsHuman());
    ControllerDataSet* set = fixture.set;

    // Three steps of 0.25 at one unit a second carry the avatar 0.75 along z.
    for (int i = 0; i < 3; ++i)
        EvaluateController(*set, 0.25f);
    EXPECT_NEAR(set->m_Output->m_HumanPose->m_DoFArray[36], 0.5f, 1e-5f);
    EXPECT_NEAR(set->m_AvatarMemory->m_AvatarX.t.z, 0.75f, 1e-3f);
    EXPECT_NEAR(set->m_AvatarMemory->m_AvatarX.t.x, 0.0f, 1e-5f);

    // The arm's rotation in the avatar skeleton is the muscle's.
    SkeletonPose* expected = CreateSkeletonPose(skeleton, avatar.allocator);
    const int32_t armNode = avatar.human->m_HumanBoneIndex[kLeftUpperArm];
    // Muscle 36 is the z lane of the left upper arm, so 0.5 goes third. The same conversion gives
    // the expected rotation, which leaves just the path through the controller under test.
    MusclesToRotation(*skeleton, *expected, {0.0f, 0.0f, 0.5f, 0.0f}, armNode);
    EXPECT_NEAR(std::fabs(Dot4(set->m_Output->m_SkeletonPose->m_X[uint32_t(armNode)].q, expected->m_X[uint32_t(armNode)].q)), 1.0f, 1e-4f);
}

// The step's first IK solve leaves the foot goals in the output and starts
// every hint at its limb's knee or elbow; later solves leave the hints.
TEST(HumanEvaluation, TheFirstSolveKeepsTheFeetAndStartsTheHintsAtTheMidBones)
{
    OneClipHumanController fixture;
    HumanFixture& avatar = fixture.avatar;
    BakeCurve rootW;
    rootW.keys = {{0.0f, 1.0f, 0.0f, 0.0f}};
    ClipMuscleConstant* clip = BakeMuscleClip({}, {rootW}, BakeClipSettings{0.0f, 1.0f, true, 0.0f}, avatar.allocator, nullptr);
    clip->m_IndexArray[13] = 0; // RootQ.w
    fixture.Make(clip, [](ControllerConstant&) {});
    ControllerDataSet* set = fixture.set;
    // The passes are called one at a time so that the test can write a goal after the pose is
    // built and before it is solved.
    ASSERT_TRUE(EvaluateControllerFirstPass(*set, 0.1f));
    EvaluateHumanPosePass(*set);
    HumanPose& pose = *set->m_Output->m_HumanPose;
    // Goal 1 is the right foot. Its z of 0.4 must turn up in the avatar memory, and its weight
    // must be back at zero after the solve.
    pose.m_GoalArray[1].m_X.t = {0.2f, 0.05f, 0.4f, 0};
    pose.m_GoalArray[1].m_WeightT = 1.0f;
    SolveHumanPoseIK(*set, true);
    EXPECT_EQ(set->m_AvatarMemory->m_RightFootX.t.z, 0.4f);
    EXPECT_EQ(pose.m_GoalArray[1].m_WeightT, 0.0f) << "weights act for one solve";
    SkeletonPoseLocalToGlobal(*avatar.human->m_Skeleton, *set->m_AvatarScratch->m_HumanLocal, *avatar.global);
    // Listed in goal order: left foot, right foot, left hand, right hand, each with the middle
    // bone of its limb.
    const int mids[] = {kLeftLowerLeg, kRightLowerLeg, kLeftLowerArm, kRightLowerArm};
    for (int g = 0; g < kGoalCount; ++g)
    {
        const float4 mid = avatar.global->m_X[uint32_t(avatar.human->m_HumanBoneIndex[mids[g]])].t;
        EXPECT_NEAR(Length3(pose.m_GoalArray[g].m_HintT - mid), 0.0f, 1e-5f) << "goal " << g;
    }
    // A position far from any knee, so a hint that was started again would be noticed at once.
    pose.m_GoalArray[0].m_HintT = {9, 9, 9, 0};
    SolveHumanPoseIK(*set, false);
    EXPECT_EQ(pose.m_GoalArray[0].m_HintT.x, 9.0f) << "a later solve keeps the hint";
}

// A clip whose body sinks over planted feet: with the height taken from the
// feet the leaf moves nowhere; from the root it moves down.
TEST(HumanEvaluation, HeightFromFeetTakesTheLowerFootInsteadOfTheRoot)
{
    memory::ChainedAllocator allocator;
    BakeCurve rootY;
    rootY.keys = {{0.0f, 1.0f, -0.5f, -0.5f}, {1.0f, 0.5f, -0.5f, -0.5f}};
    BakeCurve rootW;
    rootW.keys = {{0.0f, 1.0f, 0.0f, 0.0f}};
    ClipMuscleConstant* clip = BakeMuscleClip({rootY}, {rootW}, BakeClipSettings{0.0f, 1.0f, false, 0.0f}, allocator, nullptr);
    clip->m_IndexArray[8] = 0;  // RootT.y
    clip->m_IndexArray[13] = 1; // RootQ.w
    clip->m_KeepOriginalPositionY = false;
    // The clip memory and the values buffer must have room for the same number of curves,
    // ClipTotalCurveCount, because SampleClip writes into the buffer through a bare pointer.
    ClipMemory* memory = CreateClipMemory(*clip->m_Clip, ClipTotalCurveCount(*clip), allocator);
    std::vector<float> values(ClipTotalCurveCount(*clip));
    LeafTiming timing;
    timing.m_PreviousTime = 0.2f;
    timing.m_Time = 0.6f;
    for (bool fromFeet : {false, true})
    {
        clip->m_HeightFromFeet = fromFeet;
        RootMotionRecord record;
        HumanPose pose;
        // The sample at the previous time goes into record first, then the clip is sampled at 0.6,
        // and the last call combines both into a motion. The three calls share memory, so their
        // order must stay.
        SamplePreviousHumanMotion(*clip, timing, record, *memory);
        SampleClip(*clip->m_Clip, 0.6f, *memory, values.data());
        EvaluateHumanClipMotion(*clip, timing, values.data(), record, pose, *memory);
        EXPECT_NEAR(record.m_DeltaTime, 0.4f, 1e-6f);
        // The root falls from 0.9 at 0.2 s to 0.7 at 0.6 s: -0.2 over 0.4 s is -0.5 a second. No
        // curve is assigned to the feet, so measured from them the height does not change.
        EXPECT_NEAR(record.m_Velocity.y, fromFeet ? 0.0f : -0.5f, 1e-4f) << (fromFeet ? "from the feet" : "from the root");
    }
    DestroyClipMemory(memory, allocator);
}

// A state that asks for IK on the feet has them stabilised after the human
// pose is built (their goals weighted in for the IK pass); one that does not
// leaves the goals unweighted.
TEST(HumanEvaluation, AStateWithIKOnFeetStabilisesTheFeet)
{
    for (bool ikOnFeet : {false, true})
    {
        OneClipHumanController fixture;
        BakeCurve rootW;
        rootW.keys = {{0.0f, 1.0f, 0.0f, 0.0f}};
        ClipMuscleConstant* clip = BakeMuscleClip({}, {rootW}, BakeClipSettings{0.0f, 1.0f, false, 0.0f}, fixture.avatar.allocator, nullptr);
        clip->m_IndexArray[13] = 0; // RootQ.w
        // The flag is set on the controller's state before the data set is created; the first pass
        // then carries it into the avatar scratch, where the pose pass finds it.
        fixture.Make(clip, [&](ControllerConstant& controller) { controller.m_StateMachineArray[0].m_StateConstantArray[0].m_IKOnFeet = ikOnFeet; });
        ASSERT_TRUE(EvaluateControllerFirstPass(*fixture.set, 0.25f));
        EXPECT_EQ(fixture.set->m_AvatarScratch->m_IKOnFeet, ikOnFeet);
        EvaluateHumanPosePass(*fixture.set);
        // Goals 0 and 1 are the feet. The weights are read before any IK solve, since a solve sets
        // them back to zero.
        for (int foot = 0; foot < 2; ++foot)
            EXPECT_EQ(fixture.set->m_Output->m_HumanPose->m_GoalArray[foot].m_WeightT, ikOnFeet ? 1.0f : 0.0f) << foot << ikOnFeet;
    }
}
} // namespace HumanPoseTestsFile
