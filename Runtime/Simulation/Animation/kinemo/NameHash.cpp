/*
 * Computes the CRC-32 that serves as the ID of a name, and keeps two name lists on top of it: the
 * muscle curve slots and the builtin values. BuildMuscleCurveTable fills a file-wide mutable table
 * and has to run before a curve lookup can find anything; ClearMuscleCurveTable blanks the names,
 * which the lookup reads as absent. The CRC table and the builtin IDs are function-local statics,
 * built on first use and constant from then on.
 */
#include "Runtime/Simulation/Animation/kinemo/NameHash.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Runtime/Simulation/Animation/kinemo/Human.h"

namespace kinemo
{
namespace
{
// names is indexed by slot; pairs is sorted by hash once built, so a pair carries its slot with
// it.
struct MuscleCurveNameTable
{
    char names[kMuscleCurveSlotCount][128];
    struct Pair
    {
        uint32_t slot;
        uint32_t hash;
    } pairs[kMuscleCurveSlotCount];
};
MuscleCurveNameTable s_MuscleCurves;

// Text past 127 characters is cut. The hash is left alone here, so a rename after the build would
// need the hashes redone.
void SetName(int slot, const char* a, const char* b = "", const char* c = "")
{
    std::snprintf(s_MuscleCurves.names[slot], 128, "%s%s%s", a, b, c);
}

// The position in this list is the index callers use: PositionX has to stay at 92 and ScaleX at 99
// to match the enum, so an insertion shifts everything after it.
const char* const kBuiltinValueNames[kBuiltinValueCount] = {
    "T", "Q", "S", "A", "B", "C", "D", "E", "X", "Y", "Z", "W", "Result", "Min", "Max", "Value", "MinMin", "MinMax", "MaxMin", "MaxMax",
    "In", "Out", "RangeA", "RangeB", "RangeC", "RangeD", "RangeE", "WeightA", "WeightB", "WeightC", "WeightD", "WeightE", "OutA",
    "OutB", "OutC", "OutD", "OutE", "Num", "Den", "Rem", "DampTime", "DeltaTime", "PreviousValue", "GravityWeight", "SrcRefX",
    "DstRefX", "SrcPivotX", "DstPivotX", "RefWeight", "PivotWeight", "XI", "XO", "Condition", "StateTime", "StateSpeed",
    "StateExitTime", "DoTransition", "NextStateStartTime", "TransitionDuration", "TransitionOffset", "TransitionStartTime",
    "StateMachineWeight", "TransitionTime", "BlendWeight", "StateWeight", "StabilizeFeet", "RootX", "LeftFoot.WeightT",
    "LeftFoot.WeightR", "RightFoot.WeightT", "RightFoot.WeightR", "ComputeSource", "LookAt", "LeftFootX", "RightFootX",
    "LeftFootSpeedT", "LeftFootSpeedQ", "RightFootSpeedT", "RightFootSpeedQ", "LeftFootStableT", "LeftFootStableQ",
    "RightFootStableT", "RightFootStableQ", "RootSpeedT", "RootSpeedQ", "RootStableT", "RootStableQ", "LeftFootProjX",
    "RightFootProjX", "PlantFeet", "LeftFootSafeX", "RightFootSafeX", "PositionX", "PositionY", "PositionZ", "QuaternionX",
    "QuaternionY", "QuaternionZ", "QuaternionW", "ScaleX", "ScaleY", "ScaleZ", "DynamicCurve"};

struct BuiltinIDs
{
    uint32_t ids[kBuiltinValueCount];
    BuiltinIDs()
    {
        for (int i = 0; i < kBuiltinValueCount; ++i)
            ids[i] = ComputeCRC32(kBuiltinValueNames[i]);
    }
};
} // namespace

namespace
{
template <class T> T ReverseBits(T value)
{
    T reversed = 0;
    // Bit k lands at width - 1 - k: the byte 0x01 becomes 0x80.
    for (unsigned bit = 0; bit < sizeof(T) * 8; ++bit)
        reversed = T(reversed | (((value >> bit) & 1u) << (sizeof(T) * 8 - 1 - bit)));
    return reversed;
}
} // namespace

AnimationHashTable::AnimationHashTable()
{
    for (uint32_t i = 0; i < 256; ++i)
    {
        uint32_t crc = i << 24;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x80000000u) != 0 ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
        // For i = 1 the loop above leaves 0x04C11DB7, stored at 0x80 as 0xEDB88320.
        m_Entries[ReverseBits(uint8_t(i))] = ReverseBits(crc);
    }
}

const AnimationHashTable& GetAnimationHashTable()
{
    static const AnimationHashTable table;
    return table;
}

uint32_t ComputeCRC32(const void* bytes, size_t length)
{
    // Zero bytes give ~0xFFFFFFFF = 0, the same value GetBuiltinValueID returns for a bad index.
    return ~ContinueCRC32(kCRC32Start, bytes, length);
}

uint32_t ContinueCRC32(uint32_t state, const void* bytes, size_t length)
{
    const uint32_t* table = GetAnimationHashTable().m_Entries;
    const unsigned char* p = static_cast<const unsigned char*>(bytes);
    for (size_t i = 0; i < length; ++i)
        state = table[(state ^ p[i]) & 255u] ^ (state >> 8);
    return state;
}

// Slots 0-6 are motion, 7-13 root, 14-41 the four goals, 42 on the body muscles, 94 on the left
// hand and 114 on the right. RootMotion.cpp reads m_IndexArray with the same numbers, so both have
// to change together.
void BuildMuscleCurveTable()
{
    const char* const axes[7] = {"T.x", "T.y", "T.z", "Q.x", "Q.y", "Q.z", "Q.w"};
    for (int i = 0; i < 7; ++i)
    {
        SetName(i, "Motion", axes[i]);
        SetName(7 + i, "Root", axes[i]);
    }
    const int goalBones[kGoalCount] = {kLeftFoot, kRightFoot, kLeftHand, kRightHand};
    for (int g = 0; g < kGoalCount; ++g)
        for (int i = 0; i < 7; ++i)
            SetName(14 + 7 * g + i, HumanBoneName(goalBones[g]), axes[i]);
    for (int m = 0; m < kBodyDoFCount; ++m)
        SetName(42 + m, MuscleName(m));
    for (int side = 0; side < 2; ++side)
        for (int m = 0; m < kHandDoFCount; ++m)
        {
            // Four muscles per finger: m = 6 is finger 1, muscle 2.
            char finger[64];
            std::snprintf(finger, sizeof(finger), "%s.%s", FingerName(m / 4), FingerMuscleName(m % 4));
            SetName(94 + 20 * side + m, side == 0 ? "LeftHand." : "RightHand.", finger);
        }
    for (int i = 0; i < kMuscleCurveSlotCount; ++i)
    {
        s_MuscleCurves.pairs[i].slot = uint32_t(i);
        s_MuscleCurves.pairs[i].hash = ComputeCRC32(s_MuscleCurves.names[i], std::strlen(s_MuscleCurves.names[i]));
    }
    std::sort(std::begin(s_MuscleCurves.pairs), std::end(s_MuscleCurves.pairs),
              [](const MuscleCurveNameTable::Pair& a, const MuscleCurveNameTable::Pair& b) { return a.hash < b.hash; });
}

void ClearMuscleCurveTable()
{
    for (auto& name : s_MuscleCurves.names)
        name[0] = '\0';
}

int32_t FindMuscleCurveIndex(uint32_t hash)
{
    // The name check hides cleared slots, and before the first build it rejects the zero-filled
    // pairs too.
    for (const auto& pair : s_MuscleCurves.pairs)
        if (pair.hash == hash && s_MuscleCurves.names[pair.slot][0] != '\0')
            return int32_t(pair.slot);
    return -1;
}

const char* GetMuscleCurveName(int32_t slot)
{
    return slot >= 0 && slot < kMuscleCurveSlotCount ? s_MuscleCurves.names[slot] : "";
}

uint32_t GetBuiltinValueID(int index)
{
    static const BuiltinIDs s_IDs;
    return index >= 0 && index < kBuiltinValueCount ? s_IDs.ids[index] : 0;
}

const char* GetBuiltinValueName(int index)
{
    return index >= 0 && index < kBuiltinValueCount ? kBuiltinValueNames[index] : "";
}
} // namespace kinemo
