#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Objects/BaseClasses/PPtr.h"
#include "Core/Containers/dynamic_array.h"
#include "Core/Math/AnimationCurve.h"
#include "Runtime/Device/Meshes/PackedBitVector.h"
#include "Runtime/Simulation/Scripting/TrellisScript.h"

// The rotation, position or scale curve of one transform path.
template <class T> struct PathCurve
{
    PathCurve() {}
    AnimationCurveTpl<T> curve;
    std::string path;

    static const char* GetTypeString();
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TRANSFER(curve);
        TRANSFER(path);
    }
};
template <> inline const char* PathCurve<Quaternionf>::GetTypeString()
{
    return "QuaternionCurve";
}
template <> inline const char* PathCurve<Vector3f>::GetTypeString()
{
    return "Vector3Curve";
}
typedef PathCurve<Quaternionf> QuaternionCurve;
typedef PathCurve<Vector3f> Vector3Curve;

// A curve of one property of a component under a path: floats or object
// references.
template <class CurveT> struct PropertyCurve
{
    PropertyCurve() {}
    CurveT curve;
    std::string attribute;
    std::string path;
    int32_t classID = 0;
    PPtr<TrellisScript> script;

    static const char* GetTypeString();
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TRANSFER(curve);
        TRANSFER(attribute);
        TRANSFER(path);
        TRANSFER(classID);
        TRANSFER(script);
    }
};

struct PPtrKeyframe
{
    float time = 0.0f;
    PPtr<Object> value;

    static const char* GetTypeString() { return "PPtrKeyframe"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TRANSFER(time);
        TRANSFER(value);
    }
};

template <> inline const char* PropertyCurve<AnimationCurve>::GetTypeString()
{
    return "FloatCurve";
}
template <> inline const char* PropertyCurve<std::vector<PPtrKeyframe>>::GetTypeString()
{
    return "PPtrCurve";
}
typedef PropertyCurve<AnimationCurve> FloatCurve;
typedef PropertyCurve<std::vector<PPtrKeyframe>> PPtrCurve;

// Binds one muscle-clip curve to a scene property (16 bytes stored).
struct GenericBinding
{
    uint32_t path = 0;
    uint32_t attribute = 0;
    PPtr<Object> script;
    uint16_t classID = 0;
    uint8_t customType = 0;
    uint8_t isPPtrCurve = 0;

    static const char* GetTypeString() { return "GenericBinding"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TRANSFER(path);
        TRANSFER(attribute);
        TRANSFER(script);
        TRANSFER(classID);
        TRANSFER(customType);
        TRANSFER(isPPtrCurve);
    }
};

// A rotation curve kept as hundredths of a second, 32-bit rotations and
// 6-bit tangents.
struct CompressedAnimationCurve
{
    std::string m_Path;
    PackedBitVectorInt m_Times;
    PackedBitVectorQuat m_Values;
    PackedBitVectorFloat m_Slopes;
    int32_t m_PreInfinity = 0;
    int32_t m_PostInfinity = 0;

    void CompressAnimationCurve(const QuaternionCurve& source);
    // False, with the curve left empty, when the stored bits do not hold the
    // items they claim (a corrupt record); rotations whose stored components
    // square-sum above 1 come back normalised.
    bool DecompressAnimationCurve(QuaternionCurve& curve) const;

    static const char* GetTypeString() { return "CompressedAnimationCurve"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_Path);
        TRANSFER(m_Times);
        TRANSFER(m_Values);
        TRANSFER(m_Slopes);
        TRANSFER(m_PreInfinity);
        TRANSFER(m_PostInfinity);
    }
};

// Key times in hundredths of a second after min(0, first time), stored as
// differences; decoding sums them back (times relative to that origin).
void EncodeKeyTimes(const float* times, uint32_t count, PackedBitVectorInt& out);
void DecodeKeyTimes(const PackedBitVectorInt& packed, float* out);
