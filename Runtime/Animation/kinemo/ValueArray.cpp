/*
 * Stores animated values in one packed array per kind, described by a ValueArrayConstant that maps
 * an ID to a type and an index within that kind. The create functions count the kinds of the
 * constant and size the values or the mask to match, and the destroy functions need the same
 * allocator. Copying and blending work by index without looking at IDs, so the arrays involved
 * must share a layout. The getter and setters at the end go through the constant to reach a single
 * value by ID.
 */
#include "Runtime/Animation/kinemo/ValueArray.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Animation/kinemo/Math.h"

namespace kinemo
{
// Makes entries of a single type, which is why m_Index can simply be the position. The IDs are
// left for the caller to fill in.
ValueArrayConstant* CreateValueArrayConstant(uint32_t type, uint32_t count, memory::Allocator& allocator)
{
    ValueArrayConstant* constant = allocator.Construct<ValueArrayConstant>();
    constant->m_Count = count;
    ValueConstant* entries = allocator.Construct<ValueConstant>(count);
    for (uint32_t i = 0; i < count; ++i)
    {
        entries[i].m_Type = type;
        entries[i].m_Index = i;
    }
    constant->m_ValueArray.Set(entries);
    return constant;
}

void DestroyValueArrayConstant(ValueArrayConstant* constant, memory::Allocator& allocator)
{
    if (constant == nullptr)
        return;
    // The entries go first, as the link to them and their count are in the record destroyed next.
    allocator.Destroy(constant->m_ValueArray.Get(), constant->m_Count);
    allocator.Destroy(constant);
}

// A linear search: the first entry wins if an ID occurs twice, and -1 stands for a null constant
// or an unknown ID. The result is a position in the constant, not an index into a value array.
int32_t FindValueIndex(const ValueArrayConstant* constant, uint32_t id)
{
    if (constant == nullptr)
        return -1;
    const ValueConstant* entries = constant->m_ValueArray.Get();
    for (uint32_t i = 0; i < constant->m_Count; ++i)
        if (entries[i].m_ID == id)
            return int32_t(i);
    return -1;
}

namespace
{
template <class T> void AllocatePart(memory::Allocator& allocator, OffsetPtr<T>& pointer, uint32_t count, const T& value)
{
    if (count == 0)
    {
        pointer.Set(nullptr);
        return;
    }
    // Raw memory filled by assignment, which suits the plain number types used here; it is
    // released with Deallocate, not Destroy.
    T* values = static_cast<T*>(allocator.Allocate(sizeof(T) * count, alignof(T)));
    std::fill(values, values + count, value);
    pointer.Set(values);
}

struct KindCounts
{
    uint32_t bools = 0, ints = 0, floats = 0, positions = 0, quaternions = 0, scales = 0;
};

// Gives the array sizes for a layout. Triggers are stored as bools, so one bool, one trigger and
// two floats give bools = 2 and floats = 2. Unknown types take no storage, and a null constant
// gives zero for each kind.
KindCounts CountKinds(const ValueArrayConstant* constant)
{
    KindCounts counts;
    if (constant == nullptr)
        return counts;
    for (uint32_t i = 0; i < constant->m_Count; ++i)
    {
        switch (constant->m_ValueArray[i].m_Type)
        {
            case kBoolType:
            case kTriggerType: ++counts.bools; break;
            case kInt32Type: ++counts.ints; break;
            case kFloatType: ++counts.floats; break;
            case kPositionType: ++counts.positions; break;
            case kQuaternionType: ++counts.quaternions; break;
            case kScaleType: ++counts.scales; break;
            default: break;
        }
    }
    return counts;
}
} // namespace

// Values start neutral: zero for numbers and positions, the identity rotation (0, 0, 0, 1) for
// quaternions and 1 for scales. A null constant gives an array with no values, not a null result.
ValueArray* CreateValueArray(const ValueArrayConstant* constant, memory::Allocator& allocator)
{
    const KindCounts counts = CountKinds(constant);
    ValueArray* values = allocator.Construct<ValueArray>();
    values->m_BoolCount = counts.bools;
    AllocatePart<uint8_t>(allocator, values->m_BoolValues, counts.bools, 0);
    values->m_IntCount = counts.ints;
    AllocatePart<int32_t>(allocator, values->m_IntValues, counts.ints, 0);
    values->m_FloatCount = counts.floats;
    AllocatePart<float>(allocator, values->m_FloatValues, counts.floats, 0.0f);
    values->m_PositionCount = counts.positions;
    AllocatePart<float4>(allocator, values->m_PositionValues, counts.positions, float4(0, 0, 0, 0));
    values->m_QuaternionCount = counts.quaternions;
    AllocatePart<float4>(allocator, values->m_QuaternionValues, counts.quaternions, float4(0, 0, 0, 1));
    values->m_ScaleCount = counts.scales;
    AllocatePart<float4>(allocator, values->m_ScaleValues, counts.scales, float4(1, 1, 1, 1));
    return values;
}

void DestroyValueArray(ValueArray* values, memory::Allocator& allocator)
{
    if (values == nullptr)
        return;
    // The parts are released before the record that holds their links; a part with no elements
    // passes a null pointer.
    allocator.Deallocate(values->m_BoolValues.Get());
    allocator.Deallocate(values->m_IntValues.Get());
    allocator.Deallocate(values->m_FloatValues.Get());
    allocator.Deallocate(values->m_PositionValues.Get());
    allocator.Deallocate(values->m_QuaternionValues.Get());
    allocator.Deallocate(values->m_ScaleValues.Get());
    allocator.Destroy(values);
}

// One byte per value, starting at 0, so a new mask selects nothing. There is no part for bools,
// which ValueArrayBlend does not touch.
ValueArrayMask* CreateValueArrayMask(const ValueArrayConstant* constant, memory::Allocator& allocator)
{
    const KindCounts counts = CountKinds(constant);
    ValueArrayMask* mask = allocator.Construct<ValueArrayMask>();
    mask->m_IntCount = counts.ints;
    AllocatePart<uint8_t>(allocator, mask->m_IntValues, counts.ints, 0);
    mask->m_FloatCount = counts.floats;
    AllocatePart<uint8_t>(allocator, mask->m_FloatValues, counts.floats, 0);
    mask->m_PositionCount = counts.positions;
    AllocatePart<uint8_t>(allocator, mask->m_PositionValues, counts.positions, 0);
    mask->m_QuaternionCount = counts.quaternions;
    AllocatePart<uint8_t>(allocator, mask->m_QuaternionValues, counts.quaternions, 0);
    mask->m_ScaleCount = counts.scales;
    AllocatePart<uint8_t>(allocator, mask->m_ScaleValues, counts.scales, 0);
    return mask;
}

void DestroyValueArrayMask(ValueArrayMask* mask, memory::Allocator& allocator)
{
    if (mask == nullptr)
        return;
    allocator.Deallocate(mask->m_IntValues.Get());
    allocator.Deallocate(mask->m_FloatValues.Get());
    allocator.Deallocate(mask->m_PositionValues.Get());
    allocator.Deallocate(mask->m_QuaternionValues.Get());
    allocator.Deallocate(mask->m_ScaleValues.Get());
    allocator.Destroy(mask);
}

namespace
{
template <class T> void CopyPart(const OffsetPtr<T>& from, uint32_t fromCount, OffsetPtr<T>& to, uint32_t toCount)
{
    // The shorter side sets the length: from 5 values into room for 3 the first 3 are copied, and
    // from 3 into 5 the last 2 keep what they held.
    const uint32_t count = std::min(fromCount, toCount);
    if (count > 0)
        std::copy(from.Get(), from.Get() + count, to.Get());
}

bool Selected(const OffsetPtr<uint8_t>& mask, uint32_t count, uint32_t index)
{
    // An index past the mask's end counts as not selected, so a mask that is too short blocks the
    // surplus values.
    return index < count && mask[index] != 0;
}
} // namespace

// Values are matched by index within their kind, so differing layouts would put values under the
// wrong IDs.
void ValueArrayCopy(const ValueArray& source, ValueArray& destination)
{
    CopyPart(source.m_BoolValues, source.m_BoolCount, destination.m_BoolValues, destination.m_BoolCount);
    CopyPart(source.m_IntValues, source.m_IntCount, destination.m_IntValues, destination.m_IntCount);
    CopyPart(source.m_FloatValues, source.m_FloatCount, destination.m_FloatValues, destination.m_FloatCount);
    CopyPart(source.m_PositionValues, source.m_PositionCount, destination.m_PositionValues, destination.m_PositionCount);
    CopyPart(source.m_QuaternionValues, source.m_QuaternionCount, destination.m_QuaternionValues, destination.m_QuaternionCount);
    CopyPart(source.m_ScaleValues, source.m_ScaleCount, destination.m_ScaleValues, destination.m_ScaleCount);
}

// Sets each entry of the mask alike: 0 selects nothing, and any other value selects everything the
// mask covers.
void ValueArrayMaskFill(ValueArrayMask& mask, uint8_t value)
{
    std::fill_n(mask.m_IntValues.Get(), mask.m_IntCount, value);
    std::fill_n(mask.m_FloatValues.Get(), mask.m_FloatCount, value);
    std::fill_n(mask.m_PositionValues.Get(), mask.m_PositionCount, value);
    std::fill_n(mask.m_QuaternionValues.Get(), mask.m_QuaternionCount, value);
    std::fill_n(mask.m_ScaleValues.Get(), mask.m_ScaleCount, value);
}

// Writes the weighted sum of the inputs into the output. Each input, and defaults if given, must
// hold at least as many values of the blended kinds as the output, since reads are not bounds
// checked. Unselected values keep what the output held; a null mask selects all. Bools are left
// alone.
void ValueArrayBlend(const ValueArray* defaults, ValueArray& output, const ValueArray* const* inputs, const float* weights, uint32_t count,
                     const ValueArrayMask* mask)
{
    float sum = 0.0f;
    for (uint32_t j = 0; j < count; ++j)
        sum += weights[j];
    // Defaults fill up the missing weight: weights 0.5 and 0.3 leave 0.2 for them. A sum of 1 or
    // more leaves no share, and the weights are not scaled back to 1.
    const float rest = defaults != nullptr && sum < 1.0f ? 1.0f - sum : 0.0f;

    // Member pointers let the same loop serve positions and scales, which are plain sums;
    // quaternions need their own loop below.
    auto blendVectors = [&](uint32_t n, OffsetPtr<float4> ValueArray::*part, OffsetPtr<uint8_t> ValueArrayMask::*maskPart,
                            uint32_t ValueArrayMask::*maskCount) {
        for (uint32_t i = 0; i < n; ++i)
        {
            if (mask != nullptr && !Selected(mask->*maskPart, mask->*maskCount, i))
                continue;
            float4 value(0, 0, 0, 0);
            for (uint32_t j = 0; j < count; ++j)
                value = value + (inputs[j]->*part)[i] * weights[j];
            if (rest > 0.0f)
                value = value + (defaults->*part)[i] * rest;
            (output.*part)[i] = value;
        }
    };
    blendVectors(output.m_PositionCount, &ValueArray::m_PositionValues, &ValueArrayMask::m_PositionValues, &ValueArrayMask::m_PositionCount);
    blendVectors(output.m_ScaleCount, &ValueArray::m_ScaleValues, &ValueArrayMask::m_ScaleValues, &ValueArrayMask::m_ScaleCount);

    for (uint32_t i = 0; i < output.m_QuaternionCount; ++i)
    {
        if (mask != nullptr && !Selected(mask->m_QuaternionValues, mask->m_QuaternionCount, i))
            continue;
        float4 value(0, 0, 0, 0);
        // q and -q are the same rotation, so each input is aligned with the sum so far before it
        // is added; opposite signs would otherwise cancel out.
        for (uint32_t j = 0; j < count; ++j)
            value = value + QAligned(value, inputs[j]->m_QuaternionValues[i]) * weights[j];
        if (rest > 0.0f)
            value = value + QAligned(value, defaults->m_QuaternionValues[i]) * rest;
        // A weighted sum of unit quaternions is generally not of unit length, so it is normalized
        // to be a rotation again.
        output.m_QuaternionValues[i] = NormalizeQ(value);
    }
    for (uint32_t i = 0; i < output.m_FloatCount; ++i)
    {
        if (mask != nullptr && !Selected(mask->m_FloatValues, mask->m_FloatCount, i))
            continue;
        float value = 0.0f;
        for (uint32_t j = 0; j < count; ++j)
            value += inputs[j]->m_FloatValues[i] * weights[j];
        if (rest > 0.0f)
            value += defaults->m_FloatValues[i] * rest;
        output.m_FloatValues[i] = value;
    }
    for (uint32_t i = 0; i < output.m_IntCount; ++i)
    {
        if (mask != nullptr && !Selected(mask->m_IntValues, mask->m_IntCount, i))
            continue;
        // Integers are not mixed: the input with the largest weight gives its value. The strict
        // comparison keeps the first on a tie, so weights 0.4, 0.4 and 0.2 choose input 0. The
        // defaults take no part, and with no inputs the output stays as it was.
        int32_t best = -1;
        for (uint32_t j = 0; j < count; ++j)
            if (best < 0 || weights[j] > weights[best])
                best = int32_t(j);
        if (best >= 0)
            output.m_IntValues[i] = inputs[best]->m_IntValues[i];
    }
}

// Also reads an integer value, converted to float. Bools and other types give false, as does an
// unknown ID, and out is then untouched.
bool GetFloatValue(const ValueArrayConstant& constant, const ValueArray& values, uint32_t id, float& out)
{
    const int32_t index = FindValueIndex(&constant, id);
    if (index < 0)
        return false;
    const ValueConstant& entry = constant.m_ValueArray[uint32_t(index)];
    // m_Index counts within the kind: in a layout of bool, float, float the last entry is at
    // position 2 but has index 1. It is checked against the array in case that was made for a
    // smaller layout.
    if (entry.m_Type == kFloatType && entry.m_Index < values.m_FloatCount)
        out = values.m_FloatValues[entry.m_Index];
    else if (entry.m_Type == kInt32Type && entry.m_Index < values.m_IntCount)
        out = float(values.m_IntValues[entry.m_Index]);
    else
        return false;
    return true;
}

// Stricter than GetFloatValue: an integer value is refused, not converted, and false means nothing
// was written.
bool SetFloatValue(const ValueArrayConstant& constant, ValueArray& values, uint32_t id, float value)
{
    const int32_t index = FindValueIndex(&constant, id);
    if (index < 0)
        return false;
    const ValueConstant& entry = constant.m_ValueArray[uint32_t(index)];
    if (entry.m_Type != kFloatType || entry.m_Index >= values.m_FloatCount)
        return false;
    values.m_FloatValues[entry.m_Index] = value;
    return true;
}

bool SetBoolValue(const ValueArrayConstant& constant, ValueArray& values, uint32_t id, bool value)
{
    const int32_t index = FindValueIndex(&constant, id);
    if (index < 0)
        return false;
    const ValueConstant& entry = constant.m_ValueArray[uint32_t(index)];
    // Triggers share the bool storage, so this both sets and clears them.
    if ((entry.m_Type != kBoolType && entry.m_Type != kTriggerType) || entry.m_Index >= values.m_BoolCount)
        return false;
    values.m_BoolValues[entry.m_Index] = value ? 1 : 0;
    return true;
}

// Accepts integer entries alone; a float, a bool or an unknown ID gives false and leaves the
// values unchanged.
bool SetIntValue(const ValueArrayConstant& constant, ValueArray& values, uint32_t id, int32_t value)
{
    const int32_t index = FindValueIndex(&constant, id);
    if (index < 0)
        return false;
    const ValueConstant& entry = constant.m_ValueArray[uint32_t(index)];
    if (entry.m_Type != kInt32Type || entry.m_Index >= values.m_IntCount)
        return false;
    values.m_IntValues[entry.m_Index] = value;
    return true;
}
} // namespace kinemo
