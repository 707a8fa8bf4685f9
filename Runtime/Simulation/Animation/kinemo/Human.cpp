/*
 * Holds the name tables and default masses of the human bones and muscles, and sets Hand and Human
 * records to their defaults. The constructors call the matching Init function, so a new record and
 * one reset later hold the same values. The lookups check the index and answer an empty string, or
 * a mass of zero, when it is out of range. Body names are constant tables, while the complete bone
 * and muscle lists also need composed finger names, which are built on the first lookup and kept
 * in one shared static table.
 */
#include "Runtime/Simulation/Animation/kinemo/Human.h"

#include <string>

namespace kinemo
{
namespace
{
// Indexed by HumanBone, so the order must follow that enum.
const char* const kHumanBoneNames[kHumanBoneCount] = {
    "Hips",          "LeftUpperLeg", "RightUpperLeg", "LeftLowerLeg", "RightLowerLeg", "LeftFoot",     "RightFoot", "Spine",
    "Chest",         "Neck",         "Head",          "LeftShoulder", "RightShoulder", "LeftUpperArm", "RightUpperArm",
    "LeftLowerArm",  "RightLowerArm", "LeftHand",     "RightHand",    "LeftToes",      "RightToes",    "LeftEye",   "RightEye",
    "Jaw"};
// Same order as the bone names. The values sum to 82.5 and are relative weights; eyes and jaw have
// zero, so by default they do not pull the body's centre.
const float kHumanBoneMasses[kHumanBoneCount] = {12.0f, 10.0f, 10.0f, 4.0f, 4.0f, 0.8f, 0.8f, 2.5f, 24.0f, 1.0f, 4.0f, 0.5f,
                                                 0.5f,  2.0f,  2.0f,  1.5f, 1.5f, 0.5f, 0.5f, 0.2f, 0.2f,  0.0f, 0.0f, 0.0f};
// The position here is the muscle's index in m_DoFArray. The lane table, the folding of missing
// bones and the mirroring in HumanPose.cpp depend on it: legs fill 18 to 33, arms 34 to 51.
const char* const kBodyMuscleNames[kBodyDoFCount] = {
    "Spine Front-Back", "Spine Left-Right", "Spine Twist Left-Right", "Chest Front-Back", "Chest Left-Right", "Chest Twist Left-Right",
    "Neck Nod Down-Up", "Neck Tilt Left-Right", "Neck Turn Left-Right", "Head Nod Down-Up", "Head Tilt Left-Right", "Head Turn Left-Right",
    "Left Eye Down-Up", "Left Eye In-Out", "Right Eye Down-Up", "Right Eye In-Out", "Jaw Close", "Jaw Left-Right",
    "Left Upper Leg Front-Back", "Left Upper Leg In-Out", "Left Upper Leg Twist In-Out", "Left Lower Leg Stretch",
    "Left Lower Leg Twist In-Out", "Left Foot Up-Down", "Left Foot Twist In-Out", "Left Toes Up-Down", "Right Upper Leg Front-Back",
    "Right Upper Leg In-Out", "Right Upper Leg Twist In-Out", "Right Lower Leg Stretch", "Right Lower Leg Twist In-Out",
    "Right Foot Up-Down", "Right Foot Twist In-Out", "Right Toes Up-Down", "Left Shoulder Down-Up", "Left Shoulder Front-Back",
    "Left Arm Down-Up", "Left Arm Front-Back", "Left Arm Twist In-Out", "Left Forearm Stretch", "Left Forearm Twist In-Out",
    "Left Hand Down-Up", "Left Hand In-Out", "Right Shoulder Down-Up", "Right Shoulder Front-Back", "Right Arm Down-Up",
    "Right Arm Front-Back", "Right Arm Twist In-Out", "Right Forearm Stretch", "Right Forearm Twist In-Out", "Right Hand Down-Up",
    "Right Hand In-Out"};
const char* const kFingerNames[5] = {"Thumb", "Index", "Middle", "Ring", "Little"};
const char* const kPhalanxNames[3] = {"Proximal", "Intermediate", "Distal"};
const char* const kFingerMotionNames[4] = {"1 Stretched", "Spread", "2 Stretched", "3 Stretched"};

struct NameTables
{
    std::string bones[kBoneNameCount];
    std::string muscles[kMuscleCount];
    NameTables()
    {
        for (int i = 0; i < kHumanBoneCount; ++i)
            bones[i] = kHumanBoneNames[i];
        for (int side = 0; side < 2; ++side)
        {
            const char* prefix = side == 0 ? "Left " : "Right ";
            // Three phalanges per finger: left b = 7 gives finger 2 and phalanx 1, so entry 24 + 7
            // = 31 becomes "Left Middle Intermediate".
            for (int b = 0; b < kHandBoneCount; ++b)
                bones[kHumanBoneCount + side * kHandBoneCount + b] = std::string(prefix) + kFingerNames[b / 3] + " " + kPhalanxNames[b % 3];
            // Four motions per finger: right m = 6 gives finger 1 and motion 2, so entry 52 + 20 +
            // 6 = 78 becomes "Right Index 2 Stretched".
            for (int m = 0; m < kHandDoFCount; ++m)
                muscles[kBodyDoFCount + side * kHandDoFCount + m] =
                    std::string(prefix) + kFingerNames[m / 4] + " " + kFingerMotionNames[m % 4];
        }
        for (int i = 0; i < kBodyDoFCount; ++i)
            muscles[i] = kBodyMuscleNames[i];
    }
};

const NameTables& Names()
{
    // A function-local static is constructed once, on first use, even when threads race to it. It
    // is const, so pointers into its strings stay valid until the program shuts down.
    static const NameTables s_Names;
    return s_Names;
}
} // namespace

Hand::Hand()
{
    InitHand(*this);
}

Human::Human()
{
    InitHuman(*this);
}

void InitHand(Hand& hand)
{
    for (int32_t& index : hand.m_HandBoneIndex)
        index = -1;
}

void InitHuman(Human& human)
{
    human.m_RootX = xform();
    human.m_Skeleton.Set(nullptr);
    human.m_SkeletonPose.Set(nullptr);
    human.m_LeftHand.Set(nullptr);
    human.m_RightHand.Set(nullptr);
    human.m_HandlesCount = 0;
    human.m_Handles.Set(nullptr);
    human.m_ColliderCount = 0;
    human.m_ColliderArray.Set(nullptr);
    float sum = 0.0f;
    for (float mass : kHumanBoneMasses)
        sum += mass;
    for (int i = 0; i < kHumanBoneCount; ++i)
    {
        human.m_HumanBoneIndex[i] = -1;
        human.m_ColliderIndex[i] = -1;
        // Dividing by the sum turns the table into fractions of the body: the hips get 12 / 82.5,
        // about 0.145.
        human.m_HumanBoneMass[i] = kHumanBoneMasses[i] / sum;
    }
    human.m_Scale = 1.0f;
    human.m_ArmTwist = 0.5f;
    human.m_ForeArmTwist = 0.5f;
    human.m_UpperLegTwist = 0.5f;
    human.m_LegTwist = 0.5f;
    human.m_ArmStretch = 0.05f;
    human.m_LegStretch = 0.05f;
    human.m_FeetSpacing = 0.0f;
    human.m_HasLeftHand = false;
    human.m_HasRightHand = false;
}

const char* HumanBoneName(int index)
{
    return index >= 0 && index < kHumanBoneCount ? kHumanBoneNames[index] : "";
}
const char* BoneName(int index)
{
    // The pointer belongs to the shared table; callers must not free it.
    return index >= 0 && index < kBoneNameCount ? Names().bones[index].c_str() : "";
}
const char* MuscleName(int index)
{
    return index >= 0 && index < kMuscleCount ? Names().muscles[index].c_str() : "";
}
const char* FingerName(int finger)
{
    return finger >= 0 && finger < 5 ? kFingerNames[finger] : "";
}
const char* PhalanxName(int phalanx)
{
    return phalanx >= 0 && phalanx < 3 ? kPhalanxNames[phalanx] : "";
}
const char* FingerMuscleName(int motion)
{
    return motion >= 0 && motion < 4 ? kFingerMotionNames[motion] : "";
}
float DefaultHumanBoneMass(int index)
{
    // The raw table value, not the normalized fraction that InitHuman stores.
    return index >= 0 && index < kHumanBoneCount ? kHumanBoneMasses[index] : 0.0f;
}
} // namespace kinemo
