/*
 * Stores animation values by kind in separate arrays of bools, ints, floats, positions, rotations
 * and scales, and blends, masks and remaps them. A ValueArrayConstant describes the layout: an id
 * leads to an entry, and the entry's type and m_Index lead to a slot in one of the arrays. Values
 * and masks created from the same constant have matching slots, which lets the bulk operations
 * walk plain arrays without looking up ids. Masks carry no bools, so masked operations leave bools
 * alone. Layers are applied in sequence onto one output, with a second mask remembering which
 * slots no layer has written yet.
 */
#include "Runtime/Simulation/Animation/kinemo/ValueArray.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Simulation/Animation/kinemo/Math.h"

namespace kinemo
{
// Gives `count` entries the same type, so an entry's position is also its slot within that kind
// and m_Index can simply be i. Ids start at 0 and have to be filled in before a lookup by id can
// tell entries apart. The array pointer is overwritten without freeing an earlier one, so the
// constant should not own entries yet.
void InitValueArrayConstant(ValueArrayConstant& constant, uint32_t type, uint32_t count, memory::Allocator& allocator)
{
    constant.m_Count = count;
    ValueConstant* entries = count > 0 ? allocator.Construct<ValueConstant>(count) : nullptr;
    for (uint32_t i = 0; i < count; ++i)
    {
        entries[i].m_ID = 0;
        entries[i].m_TypeID = 0;
        entries[i].m_Type = type;
        entries[i].m_Index = i;
    }
    constant.m_ValueArray.Set(entries);
}

ValueArrayConstant* CreateValueArrayConstant(uint32_t type, uint32_t count, memory::Allocator& allocator)
{
    ValueArrayConstant* constant = allocator.Construct<ValueArrayConstant>();
    InitValueArrayConstant(*constant, type, count, allocator);
    return constant;
}

// The entries go first, because their pointer and count are read from the constant itself. m_Count
// must still be the number that was constructed, since it is passed on to Destroy.
void DestroyValueArrayConstant(ValueArrayConstant* constant, memory::Allocator& allocator)
{
    if (constant == nullptr)
        return;
    allocator.Destroy(constant->m_ValueArray.Get(), constant->m_Count);
    allocator.Destroy(constant);
}

// Linear search returning the position of the first match, so with duplicate ids the later entries
// are unreachable. The result indexes the constant's entries, not a value array: callers must
// still go through the entry's m_Type and m_Index. A null constant gives -1, the same as an
// unknown id.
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
// Allocates raw storage and fills it with one value; the matching release is Deallocate, not
// Destroy. An empty part gets a null pointer, which is why the code working on parts checks the
// count or loops over it before touching the data.
template <class T> void AllocatePart(memory::Allocator& allocator, OffsetPtr<T>& pointer, uint32_t count, const T& value)
{
    if (count == 0)
    {
        pointer.Set(nullptr);
        return;
    }
    T* values = static_cast<T*>(allocator.Allocate(sizeof(T) * count, alignof(T)));
    std::fill(values, values + count, value);
    pointer.Set(values);
}

// Slots needed per kind, used to size both value arrays and masks so that the two line up.
struct KindCounts
{
    uint32_t bools = 0, ints = 0, floats = 0, positions = 0, quaternions = 0, scales = 0;
};

// Triggers are counted as bools because they share the bool array. An entry of an unlisted type
// gets no slot, and a null constant gives zero for every kind.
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

// Sizes each array by the number of entries of its kind; entry indices are not checked here, so
// they must already be below those counts. For example, entries of types float, trigger, float and
// bool give two float slots and two bool slots. The start values are neutral: rotations begin as
// the identity (0, 0, 0, 1) and scales as 1, so an unwritten slot is still a usable transform.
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

// Parts of empty kinds are null here and are still handed to Deallocate. The parts are released
// before the struct because the struct holds their pointers.
void DestroyValueArray(ValueArray* values, memory::Allocator& allocator)
{
    if (values == nullptr)
        return;
    allocator.Deallocate(values->m_BoolValues.Get());
    allocator.Deallocate(values->m_IntValues.Get());
    allocator.Deallocate(values->m_FloatValues.Get());
    allocator.Deallocate(values->m_PositionValues.Get());
    allocator.Deallocate(values->m_QuaternionValues.Get());
    allocator.Deallocate(values->m_ScaleValues.Get());
    allocator.Destroy(values);
}

// Has one byte per slot in the same order as a ValueArray from the same constant. The flags start
// at 0, so a new mask selects nothing until it is filled or combined with another.
ValueArrayMask* CreateValueArrayMask(const ValueArrayConstant* constant, memory::Allocator& allocator)
{
    const KindCounts counts = CountKinds(constant);
    ValueArrayMask* mask = allocator.Construct<ValueArrayMask>();
    // A mask selects no bools: its bool array stays empty.
    mask->m_BoolCount = 0;
    mask->m_BoolValues.Set(nullptr);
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
    allocator.Deallocate(mask->m_BoolValues.Get());
    allocator.Deallocate(mask->m_IntValues.Get());
    allocator.Deallocate(mask->m_FloatValues.Get());
    allocator.Deallocate(mask->m_PositionValues.Get());
    allocator.Deallocate(mask->m_QuaternionValues.Get());
    allocator.Deallocate(mask->m_ScaleValues.Get());
    allocator.Destroy(mask);
}

namespace
{
// Copies the common prefix of two arrays. Slots of a longer destination beyond that prefix keep
// their old values.
template <class T> void CopyPart(const OffsetPtr<T>& from, uint32_t fromCount, OffsetPtr<T>& to, uint32_t toCount)
{
    const uint32_t count = std::min(fromCount, toCount);
    if (count > 0)
        std::copy(from.Get(), from.Get() + count, to.Get());
}

// Treats an index past the end of the mask as not selected, so a mask shorter than the values is
// allowed where this is used.
bool Selected(const OffsetPtr<uint8_t>& mask, uint32_t count, uint32_t index)
{
    return index < count && mask[index] != 0;
}

// 1 when every flag is set, 0 when none is, -1 otherwise: a mask of one
// value throughout (a layer's, most often) copies all or nothing at once.
int Uniform(const uint8_t* flags, uint32_t count)
{
    bool any = false, all = true;
    uint32_t i = 0;
    // Eight flags a word: any byte set, and no byte zero.
    for (; i + 8 <= count; i += 8)
    {
        // memcpy reads the eight bytes without requiring `flags + i` to be aligned for a 64-bit
        // load.
        uint64_t word;
        std::memcpy(&word, flags + i, sizeof(word));
        any = any || word != 0;
        // Subtracting 1 from each byte borrows into the top bit when the byte is 0. A byte 0x00
        // becomes 0xFF, and masking with ~0x00 and 0x80 leaves 0x80, so `all` turns false. A byte
        // 0x01 becomes 0x00 and leaves nothing. The `& ~word` term keeps bytes of 0x80 and above
        // from being taken for zero.
        all = all && ((word - 0x0101010101010101ull) & ~word & 0x8080808080808080ull) == 0;
        // Once a set and an unset flag have both been seen the answer can't change, so the rest of
        // the mask is not read.
        if (any && !all)
            return -1;
    }
    for (; i < count; ++i)
    {
        any = any || flags[i] != 0;
        all = all && flags[i] != 0;
    }
    return all ? 1 : any ? -1 : 0;
}
} // namespace

// Copies slot by slot without regard to ids, so both arrays should come from the same layout, or
// from layouts sharing a prefix within each kind. Unlike the masked copies, this one includes the
// bools.
void ValueArrayCopy(const ValueArray& source, ValueArray& destination)
{
    CopyPart(source.m_BoolValues, source.m_BoolCount, destination.m_BoolValues, destination.m_BoolCount);
    CopyPart(source.m_IntValues, source.m_IntCount, destination.m_IntValues, destination.m_IntCount);
    CopyPart(source.m_FloatValues, source.m_FloatCount, destination.m_FloatValues, destination.m_FloatCount);
    CopyPart(source.m_PositionValues, source.m_PositionCount, destination.m_PositionValues, destination.m_PositionCount);
    CopyPart(source.m_QuaternionValues, source.m_QuaternionCount, destination.m_QuaternionValues, destination.m_QuaternionCount);
    CopyPart(source.m_ScaleValues, source.m_ScaleCount, destination.m_ScaleValues, destination.m_ScaleCount);
}

// Sets the flags of every kind a mask can select; bools are left out because masks have no storage
// for them.
void ValueArrayMaskFill(ValueArrayMask& mask, uint8_t value)
{
    auto fill = [value](const OffsetPtr<uint8_t>& part, uint32_t count) {
        if (count > 0)
            std::fill_n(part.Get(), count, value);
    };
    fill(mask.m_IntValues, mask.m_IntCount);
    fill(mask.m_FloatValues, mask.m_FloatCount);
    fill(mask.m_PositionValues, mask.m_PositionCount);
    fill(mask.m_QuaternionValues, mask.m_QuaternionCount);
    fill(mask.m_ScaleValues, mask.m_ScaleCount);
}

namespace
{
// The weighted sum of one kind over the inputs, with the default taking
// the weight left; `add` joins one weighted term to the running sum.
template <class T, class Add, class Finish>
void BlendPart(OffsetPtr<T> ValueArray::*part, uint32_t slots, const OffsetPtr<uint8_t>* mask, const ValueArray* defaults, ValueArray& output,
               const ValueArray* const* inputs, const float* weights, uint32_t count, float rest, Add add, Finish finish)
{
    // Most values are of one or two kinds: the others have nothing to blend.
    if (slots == 0)
        return;
    // The array pointers are fetched once up front, keeping that work out of the inner loop. The
    // fixed size sets the limit of 64 summed inputs.
    const T* sources[64];
    count = count < 64 ? count : 64;
    for (uint32_t j = 0; j < count; ++j)
        sources[j] = (inputs[j]->*part).Get();
    const T* fallback = defaults != nullptr ? (defaults->*part).Get() : nullptr;
    const uint8_t* selected = mask != nullptr ? mask->Get() : nullptr;
    T* out = (output.*part).Get();
    for (uint32_t i = 0; i < slots; ++i)
    {
        if (selected != nullptr && !selected[i])
            continue;
        T value{};
        for (uint32_t j = 0; j < count; ++j)
            value = add(value, sources[j][i], weights[j]);
        // `fallback` may be null, but `rest` is above 0 only if ValueArrayBlend was given
        // defaults, so this test also guards the pointer.
        if (rest > 0.0f)
            value = add(value, fallback[i], rest);
        out[i] = finish(value);
    }
}
// The floats as BlendPart sums them, input by input over a block of slots
// so the inner loops vectorise; each slot adds the same terms in the same
// order.
void BlendFloats(uint32_t slots, const OffsetPtr<uint8_t>* mask, const ValueArray* defaults, ValueArray& output, const ValueArray* const* inputs,
                 const float* weights, uint32_t count, float rest)
{
    count = count < 64 ? count : 64;
    const float* fallback = defaults != nullptr ? defaults->m_FloatValues.Get() : nullptr;
    const uint8_t* selected = mask != nullptr ? mask->Get() : nullptr;
    float* out = output.m_FloatValues.Get();
    const uint32_t kBlock = 64;
    float sum[kBlock];
    for (uint32_t first = 0; first < slots; first += kBlock)
    {
        const uint32_t n = slots - first < kBlock ? slots - first : kBlock;
        // The first term starts each sum from 0 itself (0 + -0 is 0), so the
        // block is not zeroed first.
        if (count == 0)
            std::fill_n(sum, n, 0.0f);
        else
        {
            const float* source = inputs[0]->m_FloatValues.Get() + first;
            const float w = weights[0];
            for (uint32_t i = 0; i < n; ++i)
                sum[i] = 0.0f + source[i] * w;
        }
        for (uint32_t j = 1; j < count; ++j)
        {
            const float* source = inputs[j]->m_FloatValues.Get() + first;
            const float w = weights[j];
            for (uint32_t i = 0; i < n; ++i)
                sum[i] = sum[i] + source[i] * w;
        }
        if (rest > 0.0f)
            for (uint32_t i = 0; i < n; ++i)
                sum[i] = sum[i] + fallback[first + i] * rest;
        // The mask is judged per block: a fully selected block is copied whole, a fully unselected
        // one is dropped (uniform is 0 and neither branch runs), and only a mixed block tests its
        // flags one at a time.
        const int uniform = selected == nullptr ? 1 : Uniform(selected + first, n);
        if (uniform == 1)
            std::copy_n(sum, n, out + first);
        else if (uniform < 0)
            for (uint32_t i = 0; i < n; ++i)
                if (selected[first + i])
                    out[first + i] = sum[i];
    }
}
} // namespace

// Weighted sum of whole poses. If the weights add up to less than 1, the defaults supply the
// remainder: inputs 10 and 20 at weights 0.25 and 0.5 with a default of 4 give 2.5 + 10 + 1 =
// 13.5. Without defaults nothing fills the gap, and weights above 1 in total are not scaled down,
// so positions, scales and floats then shrink or grow with the sum. Bools are not blended.
void ValueArrayBlend(const ValueArray* defaults, ValueArray& output, const ValueArray* const* inputs, const float* weights, uint32_t count,
                     const ValueArrayMask* mask)
{
    float sum = 0.0f;
    for (uint32_t j = 0; j < count; ++j)
        sum += weights[j];
    const float rest = defaults != nullptr && sum < 1.0f ? 1.0f - sum : 0.0f;
    auto addVector = [](const float4& value, const float4& term, float w) { return value + term * w; };
    // q and -q are the same rotation but would cancel when added, so each term goes through
    // QAligned against the running sum first. The sum is no longer of unit length, hence the
    // NormalizeQ as the finishing step for rotations.
    auto addRotation = [](const float4& value, const float4& term, float w) { return value + QAligned(value, term) * w; };
    auto same = [](const auto& value) { return value; };
    BlendPart(&ValueArray::m_PositionValues, output.m_PositionCount, mask != nullptr ? &mask->m_PositionValues : nullptr, defaults, output, inputs,
              weights, count, rest, addVector, same);
    BlendPart(&ValueArray::m_ScaleValues, output.m_ScaleCount, mask != nullptr ? &mask->m_ScaleValues : nullptr, defaults, output, inputs, weights,
              count, rest, addVector, same);
    BlendPart(&ValueArray::m_QuaternionValues, output.m_QuaternionCount, mask != nullptr ? &mask->m_QuaternionValues : nullptr, defaults, output,
              inputs, weights, count, rest, addRotation, [](const float4& q) { return NormalizeQ(q); });
    BlendFloats(output.m_FloatCount, mask != nullptr ? &mask->m_FloatValues : nullptr, defaults, output, inputs, weights, count, rest);
    // Integers can't be mixed, so they come whole from the input with the greatest weight. The
    // comparison is strict, so on a tie the earlier input wins. Defaults take no part even when
    // their remainder is larger: weights 0.2 and 0.3 still pick the second input. With no inputs
    // `best` stays -1 and the integers are left unchanged.
    int32_t best = -1;
    for (uint32_t j = 0; j < count; ++j)
        if (best < 0 || weights[j] > weights[best])
            best = int32_t(j);
    for (uint32_t i = 0; i < output.m_IntCount && best >= 0; ++i)
    {
        if (mask != nullptr && !Selected(mask->m_IntValues, mask->m_IntCount, i))
            continue;
        output.m_IntValues[i] = inputs[best]->m_IntValues[i];
    }
}

// Also reads integers, converted to float, so magnitudes above 2^24 may be rounded. An unknown id,
// another type or a slot outside the array returns false and leaves `out` as it was, so a caller
// can preset its own fallback.
bool GetFloatValue(const ValueArrayConstant& constant, const ValueArray& values, uint32_t id, float& out)
{
    const int32_t index = FindValueIndex(&constant, id);
    if (index < 0)
        return false;
    const ValueConstant& entry = constant.m_ValueArray[uint32_t(index)];
    if (entry.m_Type == kFloatType && entry.m_Index < values.m_FloatCount)
        out = values.m_FloatValues[entry.m_Index];
    else if (entry.m_Type == kInt32Type && entry.m_Index < values.m_IntCount)
        out = float(values.m_IntValues[entry.m_Index]);
    else
        return false;
    return true;
}

// Stricter than GetFloatValue: an integer can be read as a float but not written as one. On
// failure nothing is written.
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

// Accepts triggers as well, since they live in the bool array. The slot check matters when the
// values were created from a different constant than the one passed in.
bool SetBoolValue(const ValueArrayConstant& constant, ValueArray& values, uint32_t id, bool value)
{
    const int32_t index = FindValueIndex(&constant, id);
    if (index < 0)
        return false;
    const ValueConstant& entry = constant.m_ValueArray[uint32_t(index)];
    if ((entry.m_Type != kBoolType && entry.m_Type != kTriggerType) || entry.m_Index >= values.m_BoolCount)
        return false;
    values.m_BoolValues[entry.m_Index] = value ? 1 : 0;
    return true;
}

// Writes integer entries only; a float or bool entry with this id is refused with false rather
// than converted.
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

namespace kinemo
{
namespace
{
// Copies one slot, checking both ends. A slot missing on either side is skipped silently, so
// remapping between arrays of different sizes stays within bounds.
template <class T> void CopyEntry(const ValueArray& source, uint32_t from, ValueArray& destination, uint32_t to, OffsetPtr<T> ValueArray::*part,
                                  uint32_t ValueArray::*count)
{
    if (from < source.*count && to < destination.*count)
        (destination.*part)[to] = (source.*part)[from];
}

// Turns the run-time type into the array to copy within. The indices are slots within that kind,
// not positions in the constant, and an unlisted type copies nothing.
void CopyValue(uint32_t type, const ValueArray& source, uint32_t from, ValueArray& destination, uint32_t to)
{
    switch (type)
    {
        case kBoolType:
        case kTriggerType: CopyEntry(source, from, destination, to, &ValueArray::m_BoolValues, &ValueArray::m_BoolCount); break;
        case kInt32Type: CopyEntry(source, from, destination, to, &ValueArray::m_IntValues, &ValueArray::m_IntCount); break;
        case kFloatType: CopyEntry(source, from, destination, to, &ValueArray::m_FloatValues, &ValueArray::m_FloatCount); break;
        case kPositionType: CopyEntry(source, from, destination, to, &ValueArray::m_PositionValues, &ValueArray::m_PositionCount); break;
        case kQuaternionType: CopyEntry(source, from, destination, to, &ValueArray::m_QuaternionValues, &ValueArray::m_QuaternionCount); break;
        case kScaleType: CopyEntry(source, from, destination, to, &ValueArray::m_ScaleValues, &ValueArray::m_ScaleCount); break;
        default: break;
    }
}

// `selected` says which flags to follow: true copies the slots that are set, false those that are
// clear. The source must hold at least `count` values, as its own size is not known here.
template <class T>
void MaskedPart(const OffsetPtr<T>& source, OffsetPtr<T>& destination, const OffsetPtr<uint8_t>& mask, uint32_t count, bool selected)
{
    if (count == 0)
        return;
    const T* from = source.Get();
    T* to = destination.Get();
    const uint8_t* flags = mask.Get();
    if (const int uniform = Uniform(flags, count); uniform >= 0)
    {
        // A uniform mask either copies everything or nothing. With all flags clear and `selected`
        // false, both sides of the comparison are false, so the whole part is copied.
        if ((uniform == 1) == selected)
            std::copy_n(from, count, to);
        return;
    }
    for (uint32_t i = 0; i < count; ++i)
        if ((flags[i] != 0) == selected)
            to[i] = from[i];
}

// Each kind is limited to the shorter of destination and mask, but the source is not consulted, so
// it must be at least that long.
void MaskedCopyAll(const ValueArray& source, ValueArray& destination, const ValueArrayMask& mask, bool selected)
{
    MaskedPart(source.m_IntValues, destination.m_IntValues, mask.m_IntValues, std::min(destination.m_IntCount, mask.m_IntCount), selected);
    MaskedPart(source.m_FloatValues, destination.m_FloatValues, mask.m_FloatValues, std::min(destination.m_FloatCount, mask.m_FloatCount), selected);
    MaskedPart(source.m_PositionValues, destination.m_PositionValues, mask.m_PositionValues,
               std::min(destination.m_PositionCount, mask.m_PositionCount), selected);
    MaskedPart(source.m_QuaternionValues, destination.m_QuaternionValues, mask.m_QuaternionValues,
               std::min(destination.m_QuaternionCount, mask.m_QuaternionCount), selected);
    MaskedPart(source.m_ScaleValues, destination.m_ScaleValues, mask.m_ScaleValues, std::min(destination.m_ScaleCount, mask.m_ScaleCount),
               selected);
}

// Calls `f` once for each non-empty kind with the destination flags, the source flags and the
// count. The count comes from the destination alone, so a source must be at least as large. A null
// source is passed through as a null pointer for operations that work in place.
template <class F> void ForEachMaskPart(ValueArrayMask& destination, const ValueArrayMask* source, F&& f)
{
    // Parts without entries are passed over without reaching their storage.
    auto part = [&](OffsetPtr<uint8_t> ValueArrayMask::*values, uint32_t count) {
        if (count > 0)
            f((destination.*values).Get(), source != nullptr ? (source->*values).Get() : nullptr, count);
    };
    part(&ValueArrayMask::m_IntValues, destination.m_IntCount);
    part(&ValueArrayMask::m_FloatValues, destination.m_FloatCount);
    part(&ValueArrayMask::m_PositionValues, destination.m_PositionCount);
    part(&ValueArrayMask::m_QuaternionValues, destination.m_QuaternionCount);
    part(&ValueArrayMask::m_ScaleValues, destination.m_ScaleCount);
}

// Applies a rotation in part by scaling x, y and z while leaving w, then normalizing. This scales
// the tangent of the half angle, not the angle: a 90 degree turn at weight 0.5 becomes about 53
// degrees, not 45. Weight 1 keeps a unit rotation and weight 0 removes the turn.
float4 WeightedQ(const float4& q, float w)
{
    return NormalizeQ({q.x * w, q.y * w, q.z * w, q.w});
}
} // namespace

// `map` has one element per destination entry and holds the position of the source entry to read,
// negative for none. Types must be equal, so a bool is not copied to a trigger even though both
// share an array. Destination values without a match keep what they had.
void ValueArrayCopyRemapped(const ValueArrayConstant& sourceConstant, const ValueArray& source, const ValueArrayConstant& destinationConstant,
                            ValueArray& destination, const int32_t* map)
{
    for (uint32_t i = 0; i < destinationConstant.m_Count; ++i)
    {
        const int32_t j = map[i];
        if (j < 0 || uint32_t(j) >= sourceConstant.m_Count)
            continue;
        const ValueConstant& to = destinationConstant.m_ValueArray[i];
        const ValueConstant& from = sourceConstant.m_ValueArray[uint32_t(j)];
        if (to.m_Type == from.m_Type)
            CopyValue(to.m_Type, source, from.m_Index, destination, to.m_Index);
    }
}

// Here `map` is indexed by the source entry and names the destination, so the map used for
// ValueArrayCopyRemapped carries values the other way once the two arrays swap roles. With a map
// of {2, -1}, the forward copy fills entry 0 from entry 2, and this one writes entry 0 back to
// entry 2. If two elements name the same destination, the later one wins.
void ValueArrayCopyRemappedBack(const ValueArrayConstant& sourceConstant, const ValueArray& source, const ValueArrayConstant& destinationConstant,
                                ValueArray& destination, const int32_t* map)
{
    for (uint32_t i = 0; i < sourceConstant.m_Count; ++i)
    {
        const int32_t j = map[i];
        if (j < 0 || uint32_t(j) >= destinationConstant.m_Count)
            continue;
        const ValueConstant& from = sourceConstant.m_ValueArray[i];
        const ValueConstant& to = destinationConstant.m_ValueArray[uint32_t(j)];
        if (to.m_Type == from.m_Type)
            CopyValue(to.m_Type, source, from.m_Index, destination, to.m_Index);
    }
}

void ValueArrayMaskedCopy(const ValueArray& source, ValueArray& destination, const ValueArrayMask& mask)
{
    MaskedCopyAll(source, destination, mask, true);
}

void ValueArrayInverseMaskedCopy(const ValueArray& source, ValueArray& destination, const ValueArrayMask& mask)
{
    MaskedCopyAll(source, destination, mask, false);
}

// Flag bytes are taken over as they are, without being reduced to 0 or 1 as the OR and AND do.
void ValueArrayMaskCopy(ValueArrayMask& destination, const ValueArrayMask& source)
{
    ForEachMaskPart(destination, &source, [](uint8_t* d, const uint8_t* s, uint32_t n) { std::copy_n(s, n, d); });
}

void ValueArrayMaskOr(ValueArrayMask& destination, const ValueArrayMask& source)
{
    ForEachMaskPart(destination, &source, [](uint8_t* d, const uint8_t* s, uint32_t n) {
        for (uint32_t i = 0; i < n; ++i)
            d[i] = uint8_t((d[i] | s[i]) != 0); // branch-free so the loop vectorises
    });
}

void ValueArrayMaskAnd(ValueArrayMask& destination, const ValueArrayMask& source)
{
    ForEachMaskPart(destination, &source, [](uint8_t* d, const uint8_t* s, uint32_t n) {
        // Both sides are reduced to 0 or 1 before `&`; otherwise flags 1 and 2, both set, would
        // give 0. Using `&` instead of `&&` avoids a branch here too.
        for (uint32_t i = 0; i < n; ++i)
            d[i] = uint8_t((d[i] != 0) & (s[i] != 0));
    });
}

// Expects flags of exactly 0 or 1. Another value such as 2 would become 3 and still count as set.
void ValueArrayMaskInvert(ValueArrayMask& mask)
{
    ForEachMaskPart(mask, nullptr, [](uint8_t* d, const uint8_t*, uint32_t n) {
        for (uint32_t i = 0; i < n; ++i)
            d[i] = uint8_t(d[i] ^ 1);
    });
}

// Adds one layer to the output. `untouched` marks slots no earlier layer has written: for those
// the base is the default, otherwise it is the result so far, so layers must be applied in order
// with the same mask. Take a float with default 10: an override of 20 at 0.5 gives 15 and clears
// the flag, then an additive 4 at 0.25 gives 16. Slots still flagged at the end have not been
// written here and need filling from elsewhere.
void ValueArrayBlendLayer(const ValueArray& defaults, const ValueArray& layer, const ValueArrayMask& layerMask, bool additive, ValueArray& output,
                          ValueArrayMask& untouched, float w)
{
    auto vectors = [&](const float4* d, const float4* l, float4* o, const uint8_t* mask, uint8_t* fresh, uint32_t n) {
        for (uint32_t i = 0; i < n; ++i)
        {
            if (!mask[i])
                continue;
            const float4 base = fresh[i] ? d[i] : o[i];
            // At full weight an override takes the layer's value directly, which avoids rounding
            // from the blend and ignores the base altogether. Additive layers hold differences, so
            // they are scaled and added even for scales.
            o[i] = additive ? base + l[i] * w : w >= 1.0f ? l[i] : base + (l[i] - base) * w;
            fresh[i] = 0;
        }
    };
    vectors(defaults.m_PositionValues.Get(), layer.m_PositionValues.Get(), output.m_PositionValues.Get(), layerMask.m_PositionValues.Get(),
            untouched.m_PositionValues.Get(), output.m_PositionCount);
    vectors(defaults.m_ScaleValues.Get(), layer.m_ScaleValues.Get(), output.m_ScaleValues.Get(), layerMask.m_ScaleValues.Get(),
            untouched.m_ScaleValues.Get(), output.m_ScaleCount);
    for (uint32_t i = 0; i < output.m_QuaternionCount; ++i)
    {
        if (!layerMask.m_QuaternionValues[i])
            continue;
        const float4 base = untouched.m_QuaternionValues[i] ? defaults.m_QuaternionValues[i] : output.m_QuaternionValues[i];
        const float4 value = layer.m_QuaternionValues[i];
        // The additive rotation is multiplied on the right of the base, matching the order in
        // which ValueArraySubtractReference forms it. Changing one side alone would turn about the
        // wrong axes.
        if (additive)
            output.m_QuaternionValues[i] = NormalizeQ(QMul(base, WeightedQ(value, w)));
        else
            output.m_QuaternionValues[i] = w >= 1.0f ? value : QNlerp(base, value, w);
        untouched.m_QuaternionValues[i] = 0;
    }
    for (uint32_t i = 0; i < output.m_FloatCount; ++i)
    {
        if (!layerMask.m_FloatValues[i])
            continue;
        const float base = untouched.m_FloatValues[i] ? defaults.m_FloatValues[i] : output.m_FloatValues[i];
        const float value = layer.m_FloatValues[i];
        output.m_FloatValues[i] = additive ? w * value + base : w >= 1.0f ? value : w * value + (1.0f - w) * base;
        untouched.m_FloatValues[i] = 0;
    }
    for (uint32_t i = 0; i < output.m_IntCount; ++i)
    {
        if (!layerMask.m_IntValues[i])
            continue;
        const int32_t base = untouched.m_IntValues[i] ? defaults.m_IntValues[i] : output.m_IntValues[i];
        // Integers switch instead of blending, for additive layers too. At exactly 0.5 the base
        // stays; an untouched slot then still receives its default and counts as written.
        output.m_IntValues[i] = w > 0.5f ? layer.m_IntValues[i] : base;
        untouched.m_IntValues[i] = 0;
    }
}

// Turns a pose into differences from `reference`, in place, as additive layers in
// ValueArrayBlendLayer use them. Running it twice would subtract the reference twice. A value of 5
// against a reference of 3 becomes 2, and adding that at weight 1 to a base of 10 gives 12.
// Integers are not changed.
void ValueArraySubtractReference(const ValueArray& reference, ValueArray& values, const ValueArrayMask& mask)
{
    for (uint32_t i = 0; i < values.m_PositionCount; ++i)
        if (mask.m_PositionValues[i])
            values.m_PositionValues[i] = values.m_PositionValues[i] - reference.m_PositionValues[i];
    for (uint32_t i = 0; i < values.m_ScaleCount; ++i)
        if (mask.m_ScaleValues[i])
            values.m_ScaleValues[i] = values.m_ScaleValues[i] - reference.m_ScaleValues[i];
    for (uint32_t i = 0; i < values.m_FloatCount; ++i)
        if (mask.m_FloatValues[i])
            values.m_FloatValues[i] = values.m_FloatValues[i] - reference.m_FloatValues[i];
    // For unit rotations the conjugate is the inverse, so this stores inverse(reference) * value.
    // Multiplying the reference by it on the right gives the original rotation back.
    for (uint32_t i = 0; i < values.m_QuaternionCount; ++i)
        if (mask.m_QuaternionValues[i])
            values.m_QuaternionValues[i] = NormalizeQ(QMul(QConj(reference.m_QuaternionValues[i]), values.m_QuaternionValues[i]));
}

// Moves the output by a share of the way from `b` to `a`: with a = 5, b = 3 and weight 0.5, an
// output of 10 becomes 11. It adds to what is already there, so the output must hold a valid pose
// beforehand. Integers and bools are not affected.
void ValueArrayAddWeightedDifference(const ValueArray& a, const ValueArray& b, ValueArray& output, const ValueArrayMask& mask, float weight)
{
    for (uint32_t i = 0; i < output.m_PositionCount; ++i)
        if (mask.m_PositionValues[i])
            output.m_PositionValues[i] = output.m_PositionValues[i] + (a.m_PositionValues[i] - b.m_PositionValues[i]) * weight;
    for (uint32_t i = 0; i < output.m_ScaleCount; ++i)
        if (mask.m_ScaleValues[i])
            output.m_ScaleValues[i] = output.m_ScaleValues[i] + (a.m_ScaleValues[i] - b.m_ScaleValues[i]) * weight;
    for (uint32_t i = 0; i < output.m_FloatCount; ++i)
        if (mask.m_FloatValues[i])
            output.m_FloatValues[i] += weight * (a.m_FloatValues[i] - b.m_FloatValues[i]);
    for (uint32_t i = 0; i < output.m_QuaternionCount; ++i)
        if (mask.m_QuaternionValues[i])
        {
            // The difference is the rotation leading from `b` to `a` when applied on the right of
            // `b`, so it is applied on the right of the output as well.
            const float4 difference = QMul(QConj(b.m_QuaternionValues[i]), a.m_QuaternionValues[i]);
            output.m_QuaternionValues[i] = NormalizeQ(QMul(output.m_QuaternionValues[i], WeightedQ(difference, weight)));
        }
}

// Copies the first `count` entries, or all of them if fewer exist. m_Index is kept, not
// renumbered, so the copied entries still address the same slots in values made for the full
// constant. The entries are the copy's own, and DestroyValueArrayConstant with the same allocator
// releases them.
ValueArrayConstant* CopyValueArrayConstant(const ValueArrayConstant& constant, uint32_t count, memory::Allocator& allocator)
{
    count = std::min(count, constant.m_Count);
    ValueArrayConstant* copy = allocator.Construct<ValueArrayConstant>();
    copy->m_Count = count;
    ValueConstant* entries = allocator.Construct<ValueConstant>(count);
    std::copy_n(constant.m_ValueArray.Get(), count, entries);
    copy->m_ValueArray.Set(entries);
    return copy;
}
} // namespace kinemo
