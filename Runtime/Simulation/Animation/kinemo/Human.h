/*
 * Describes a human rig: which skeleton node plays each human bone, how heavy the bones are, and
 * how the body is scaled and its limb twist shared. Human is the root record and reaches the
 * skeleton, its default pose, the two Hand maps, the handles and the colliders through offset
 * pointers. The Transfer templates visit the fields in declaration order, so one routine serves
 * any transfer object passed in. The constants at the top size the arrays here and the name
 * tables, and the HumanBone order is shared by the arrays indexed by bone.
 */
#pragma once

#include <cstdint>

#include "Runtime/Simulation/Animation/kinemo/Skeleton.h"

namespace kinemo
{
enum
{
    kHumanBoneCount = 24,
    kHandBoneCount = 15,
    kBodyDoFCount = 52,
    kHandDoFCount = 20,
    // 52 + 2 * 20 = 92: body muscles first, then the left hand, then the right.
    kMuscleCount = kBodyDoFCount + 2 * kHandDoFCount,
    // 24 + 2 * 15 = 54, in the same body, left, right order.
    kBoneNameCount = kHumanBoneCount + 2 * kHandBoneCount,
    kGoalCount = 4,
};

// Values index the name, mass and muscle tables as well as the per-bone arrays of Human. Inserting
// or reordering an entry means changing those tables too, and stored records keep the old order.
enum HumanBone
{
    kHips = 0,
    kLeftUpperLeg,
    kRightUpperLeg,
    kLeftLowerLeg,
    kRightLowerLeg,
    kLeftFoot,
    kRightFoot,
    kSpine,
    kChest,
    kNeck,
    kHead,
    kLeftShoulder,
    kRightShoulder,
    kLeftUpperArm,
    kRightUpperArm,
    kLeftLowerArm,
    kRightLowerArm,
    kLeftHand,
    kRightHand,
    kLeftToes,
    kRightToes,
    kLeftEye,
    kRightEye,
    kJaw,
};

struct Hand
{
    // Skeleton node of each finger bone, or -1 when absent. The slot is finger * 3 + phalanx, so
    // the middle finger's distal bone sits at 2 * 3 + 2 = 8.
    int32_t m_HandBoneIndex[kHandBoneCount];
    Hand();

    static const char* GetTypeString() { return "Hand"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TransferStaticVector<kHandBoneCount>(transfer, m_HandBoneIndex, "m_HandBoneIndex");
    }
};

struct Handle
{
    xform m_X;
    uint32_t m_ParentHumanIndex = 0xFFFFFFFFu;
    uint32_t m_ID = 0xFFFFFFFFu;

    static const char* GetTypeString() { return "Handle"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_X);
        TRANSFER(m_ParentHumanIndex);
        TRANSFER(m_ID);
    }
};

// Carried through load and save, not interpreted.
struct Collider
{
    xform m_X;
    uint32_t m_Type = 1;
    uint32_t m_XMotionType = 0;
    uint32_t m_YMotionType = 0;
    uint32_t m_ZMotionType = 0;
    float m_MinLimitX = 0.0f;
    float m_MaxLimitX = 0.0f;
    float m_MaxLimitY = 0.0f;
    float m_MaxLimitZ = 0.0f;

    static const char* GetTypeString() { return "Collider"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_X);
        TRANSFER(m_Type);
        TRANSFER(m_XMotionType);
        TRANSFER(m_YMotionType);
        TRANSFER(m_ZMotionType);
        TRANSFER(m_MinLimitX);
        TRANSFER(m_MaxLimitX);
        TRANSFER(m_MaxLimitY);
        TRANSFER(m_MaxLimitZ);
    }
};

// The alignment also rounds the size of the record up to a multiple of 16 bytes.
struct alignas(16) Human
{
    xform m_RootX;
    OffsetPtr<Skeleton> m_Skeleton;
    // Default local pose. BuildHumanSkeletonPose starts from it, so nodes without muscles take
    // their place from here.
    OffsetPtr<SkeletonPose> m_SkeletonPose;
    OffsetPtr<Hand> m_LeftHand;
    OffsetPtr<Hand> m_RightHand;
    // Element count of m_Handles; the two must change together, as must m_ColliderCount and
    // m_ColliderArray.
    uint32_t m_HandlesCount = 0;
    OffsetPtr<Handle> m_Handles;
    uint32_t m_ColliderCount = 0;
    OffsetPtr<Collider> m_ColliderArray;
    // Skeleton node of each human bone, -1 when the rig lacks it. Pose code skips absent bones or
    // puts them at the origin.
    int32_t m_HumanBoneIndex[kHumanBoneCount];
    float m_HumanBoneMass[kHumanBoneCount];
    int32_t m_ColliderIndex[kHumanBoneCount];
    // Multiplies the root and goal translations of a pose, which are stored independent of the
    // character's size.
    float m_Scale = 1.0f;
    // Share of the twist that the upper segment keeps when DistributeLimbTwists runs; the rest
    // goes to the bone below. At 0.5 a twist muscle of 0.8 drops to 0.4.
    float m_ArmTwist = 0.5f;
    float m_ForeArmTwist = 0.5f;
    float m_UpperLegTwist = 0.5f;
    float m_LegTwist = 0.5f;
    float m_ArmStretch = 0.05f;
    float m_LegStretch = 0.05f;
    // Sideways shift of the foot goals in StabilizeFoot, multiplied by m_Scale; zero leaves them
    // in place.
    float m_FeetSpacing = 0.0f;
    // Finger muscles are applied just when this flag is set and the matching hand pointer is not
    // null.
    bool m_HasLeftHand = false;
    bool m_HasRightHand = false;

    Human();

    static const char* GetTypeString() { return "Human"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_RootX);
        TransferOffsetPtr(transfer, m_Skeleton, "m_Skeleton");
        TransferOffsetPtr(transfer, m_SkeletonPose, "m_SkeletonPose");
        TransferOffsetPtr(transfer, m_LeftHand, "m_LeftHand");
        TransferOffsetPtr(transfer, m_RightHand, "m_RightHand");
        // The count travels with the array here, which is why it has no TRANSFER line of its own.
        TransferBlobArray(transfer, m_Handles, m_HandlesCount, "m_Handles");
        TransferBlobArray(transfer, m_ColliderArray, m_ColliderCount, "m_ColliderArray");
        TransferStaticVector<kHumanBoneCount>(transfer, m_HumanBoneIndex, "m_HumanBoneIndex");
        TransferStaticVector<kHumanBoneCount>(transfer, m_HumanBoneMass, "m_HumanBoneMass");
        TransferStaticVector<kHumanBoneCount>(transfer, m_ColliderIndex, "m_ColliderIndex");
        TRANSFER(m_Scale);
        TRANSFER(m_ArmTwist);
        TRANSFER(m_ForeArmTwist);
        TRANSFER(m_UpperLegTwist);
        TRANSFER(m_LegTwist);
        TRANSFER(m_ArmStretch);
        TRANSFER(m_LegStretch);
        TRANSFER(m_FeetSpacing);
        TRANSFER(m_HasLeftHand);
        TRANSFER(m_HasRightHand);
        // The two bools before this leave the position off a four-byte boundary, so the stream is
        // aligned again for what follows.
        transfer.Align();
    }
};

// The human vocabulary: 24 bone names, then 15 per hand; 52 body muscle
// names, then 20 per hand.
const char* HumanBoneName(int index);
const char* BoneName(int index);
const char* MuscleName(int index);
const char* FingerName(int finger);
const char* PhalanxName(int phalanx);
const char* FingerMuscleName(int motion);
float DefaultHumanBoneMass(int index);
// The defaults of a record made anew: no bones, the default masses (summing
// to 1), unit scale and the default twists and stretches.
void InitHuman(Human& human);
// Every hand bone absent.
void InitHand(Hand& hand);
} // namespace kinemo
