/*
 * Checks how value arrays are built from a constant and then blended, layered, copied and masked.
 * A ValueArrayConstant lists one entry per value with its type and ID; arrays and masks created
 * from it hold a separate part for each kind, and the tests write straight into those parts. The
 * operations change an array the caller passes in, so what the target held before a call is part
 * of the input. Later tests turn a layer's skeleton mask into such flags and look at the layout of
 * constants and masks themselves.
 */
#include <gtest/gtest.h>

#include <iterator>

#include "Runtime/Simulation/Animation/kinemo/DataSet.h"
#include "Runtime/Simulation/Animation/kinemo/Math.h"
#include "Runtime/Simulation/Animation/kinemo/NameHash.h"
#include "Runtime/Simulation/Animation/kinemo/ValueArray.h"

namespace ValueArrayTestsFile
{
using namespace kinemo;

namespace
{
// One value of each blended kind: position, quaternion, float, int.
struct Values
{
    // The constant and each array and mask made through this fixture come from this allocator, so
    // their pointers must not be used after the fixture is gone.
    memory::ChainedAllocator allocator;
    ValueArrayConstant* constant;
    Values()
    {
        constant = allocator.Construct<ValueArrayConstant>();
        // One block for all four entries, because the constant refers to them through a single
        // pointer and a count.
        ValueConstant* entries = allocator.Construct<ValueConstant>(4);
        const uint32_t types[4] = {kPositionType, kQuaternionType, kFloatType, kInt32Type};
        for (uint32_t i = 0; i < 4; ++i)
        {
            entries[i].m_Type = types[i];
            // IDs run from 10 to 13, apart from the entry numbers 0 to 3, so a lookup that mixed
            // up ID and index would show: the float has ID 12 and index 2.
            entries[i].m_ID = 10 + i;
        }
        // The count has to match the block allocated above, since the pointer alone carries no
        // length.
        constant->m_Count = 4;
        constant->m_ValueArray.Set(entries);
    }
    // Each call gives a separate array of the same layout. There is one value of each kind, so the
    // tests address each part at entry 0.
    ValueArray* Make() { return CreateValueArray(constant, allocator); }
    // Gives a new mask with each flag set to the same value: 1 selects all four values, 0 selects
    // none.
    ValueArrayMask* Mask(uint8_t value)
    {
        ValueArrayMask* mask = CreateValueArrayMask(constant, allocator);
        ValueArrayMaskFill(*mask, value);
        return mask;
    }
};
} // namespace

TEST(ValueArrays, BlendsDefaultsAndOppositeRotations)
{
    Values v;
    ValueArray* a = v.Make();
    ValueArray* b = v.Make();
    ValueArray* defaults = v.Make();
    ValueArray* out = v.Make();
    // The inputs leave their positions at zero, so whatever position comes out of the first blend
    // stems from this default.
    defaults->m_PositionValues[0] = {4, 0, 0, 0};
    const float4 q = QAxisAngle({0, 1, 0, 0}, 0.8f);
    a->m_QuaternionValues[0] = q;
    // q and -q are the same rotation. Summed as they stand with equal weights they would cancel to
    // zero, which is why the blend must flip one of them first.
    b->m_QuaternionValues[0] = q * -1.0f;
    a->m_IntValues[0] = 3;
    b->m_IntValues[0] = 7;
    const ValueArray* inputs[] = {a, b};
    // The weights deliberately sum to 0.5 and not 1, which leaves 0.5 for the defaults: 0.5 * 4
    // gives the position 2 expected below.
    const float weights[] = {0.25f, 0.25f};
    ValueArrayBlend(defaults, *out, inputs, weights, 2, nullptr);
    EXPECT_NEAR(out->m_PositionValues[0].x, 2.0f, 1e-6f) << "the default takes the weight left";
    // An int is picked from one input and not averaged. Both weigh 0.25, so the first input's 3
    // stays, and the default does not compete even though 0.5 is left for it.
    EXPECT_EQ(out->m_IntValues[0], 3) << "ties go to the first";
    // With no defaults the weights still sum to 0.5. A dot product of 1 with the unit quaternion q
    // therefore also shows that the result was brought back to unit length.
    ValueArrayBlend(nullptr, *out, inputs, weights, 2, nullptr);
    EXPECT_NEAR(Dot4(out->m_QuaternionValues[0], q), 1.0f, 1e-5f) << "-q joins q's side";
    // ID 12 is 10 + 2, the third entry. A null constant is accepted and answers -1, the same as
    // "not found" would need.
    EXPECT_EQ(FindValueIndex(v.constant, 12), 2);
    EXPECT_EQ(FindValueIndex(nullptr, 12), -1);
}

TEST(ValueArrays, LayersOverrideAddAndSwitchIntsPastHalf)
{
    // One layer setting and the values expected after it is applied to the base.
    struct Case
    {
        bool additive;
        float weight;
        float position;
        float floatValue;
        int32_t intValue;
    };
    // Base: position 1, float 2, int 1; layer: position 3, float 4, int 9.
    const Case cases[] = {{false, 0.3f, 1.6f, 2.6f, 1}, {false, 0.5f, 2.0f, 3.0f, 1}, {false, 0.51f, 2.02f, 3.02f, 9},
                          {false, 1.0f, 3.0f, 4.0f, 9},  {true, 0.5f, 2.5f, 4.0f, 1}};
    // Overriding moves from base to layer by the weight: at 0.3 the position is 1 + (3 - 1) * 0.3
    // = 1.6. Adding puts the weighted layer on top: 1 + 3 * 0.5 = 2.5. An int cannot be mixed, so
    // it switches only once the weight is above one half: 0.5 keeps 1, 0.51 takes 9.
    for (const Case& c : cases)
    {
        // A new fixture for each case, because the layer is blended into out in place and the next
        // case needs the untouched base.
        Values v;
        ValueArray* defaults = v.Make();
        ValueArray* layer = v.Make();
        ValueArray* out = v.Make();
        // out is both the base the layer goes on and the place the result is written.
        out->m_PositionValues[0] = {1, 0, 0, 0};
        out->m_FloatValues[0] = 2.0f;
        out->m_IntValues[0] = 1;
        layer->m_PositionValues[0] = {3, 0, 0, 0};
        layer->m_FloatValues[0] = 4.0f;
        layer->m_IntValues[0] = 9;
        ValueArrayMask* all = v.Mask(1);
        // The second mask starts with no flag set, unlike the first, which lets all values of the
        // layer through.
        ValueArrayMask* untouched = v.Mask(0);
        ValueArrayBlendLayer(*defaults, *layer, *all, c.additive, *out, *untouched, c.weight);
        EXPECT_NEAR(out->m_PositionValues[0].x, c.position, 1e-5f) << c.additive << " " << c.weight;
        EXPECT_NEAR(out->m_FloatValues[0], c.floatValue, 1e-5f) << c.additive << " " << c.weight;
        EXPECT_EQ(out->m_IntValues[0], c.intValue) << c.additive << " " << c.weight;
    }
}

TEST(ValueArrays, CopiesMasksAndReferences)
{
    Values v;
    ValueArray* a = v.Make();
    ValueArray* b = v.Make();
    a->m_FloatValues[0] = 5.0f;
    a->m_PositionValues[0] = {1, 2, 3, 0};
    ValueArrayMask* mask = v.Mask(0);
    // Only the float is selected, so the masked copy and its inverse split the two values between
    // them.
    mask->m_FloatValues[0] = 1;
    ValueArrayMaskedCopy(*a, *b, *mask);
    EXPECT_EQ(b->m_FloatValues[0], 5.0f);
    // The position was not selected and still holds the zero the array was created with.
    EXPECT_EQ(b->m_PositionValues[0].x, 0.0f);
    // Copies exactly the entries whose flag is 0, which now brings over the position that the
    // first copy left out.
    ValueArrayInverseMaskedCopy(*a, *b, *mask);
    EXPECT_EQ(b->m_PositionValues[0].y, 2.0f);
    // Flips the mask in place: the float's 1 becomes 0 and the flags that were 0 become 1.
    ValueArrayMaskInvert(*mask);
    EXPECT_EQ(mask->m_FloatValues[0], 0);
    EXPECT_EQ(mask->m_PositionValues[0], 1);

    ValueArray* reference = v.Make();
    reference->m_FloatValues[0] = 1.5f;
    ValueArrayMask* all = v.Mask(1);
    // Works in place on the second argument: 5 - 1.5 leaves 3.5 in a. The next check builds on
    // this value, so the two calls cannot be swapped.
    ValueArraySubtractReference(*reference, *a, *all);
    EXPECT_EQ(a->m_FloatValues[0], 3.5f);
    // Adds weight * (reference - b) to a: 3.5 + 2 * (1.5 - 5) = -3.5. These numbers are exact in
    // binary, so plain equality is enough.
    ValueArrayAddWeightedDifference(*reference, *b, *a, *all, 2.0f);
    EXPECT_EQ(a->m_FloatValues[0], 3.5f + 2.0f * (1.5f - 5.0f));

    // Arrays of different sizes copy the shorter length of each kind.
    ValueArrayConstant* two = CreateValueArrayConstant(kFloatType, 2, v.allocator);
    // Two floats against the single one in a: only entry 0 is written by the copy and entry 1
    // keeps its 8.
    ValueArray* longer = CreateValueArray(two, v.allocator);
    longer->m_FloatValues[1] = 8.0f;
    ValueArrayCopy(*a, *longer);
    EXPECT_EQ(longer->m_FloatValues[0], a->m_FloatValues[0]);
    EXPECT_EQ(longer->m_FloatValues[1], 8.0f);
}

// Masks set throughout, clear throughout and mixed (in the first word of
// flags, the last, the tail past whole words; any non-zero flag selects)
// copy and blend entry by entry alike.
TEST(ValueArrays, UniformAndMixedMasksSelectTheSameEntries)
{
    memory::ChainedAllocator allocator;
    // 21 flags are two whole words of eight plus a tail of five. Entry 11 then lies in the second
    // word and entry 20 is the last of the tail.
    const uint32_t n = 21;
    ValueArrayConstant* constant = CreateValueArrayConstant(kFloatType, n, allocator);
    ValueArray* a = CreateValueArray(constant, allocator);
    ValueArray* b = CreateValueArray(constant, allocator);
    ValueArray* out = CreateValueArray(constant, allocator);
    ValueArrayMask* mask = CreateValueArrayMask(constant, allocator);
    for (uint32_t i = 0; i < n; ++i)
    {
        // a is positive throughout and b negative throughout, so an entry taken from the wrong
        // array can never match by chance.
        a->m_FloatValues[i] = float(i) + 0.5f;
        b->m_FloatValues[i] = -float(i) - 4.0f;
    }
    struct Case
    {
        const char* what;
        uint8_t fill;
        int flip; // an entry set to the other value, or -1
        // The value written to the flipped entry. It may be 0, which clears a flag in a mask that
        // is otherwise set, and it goes unused when flip is -1.
        uint8_t on;
    };
    for (const Case& c : {Case{"all set", 1, -1, 1}, Case{"none set", 0, -1, 1}, Case{"all but the first", 1, 0, 0}, Case{"only the first", 0, 0, 1},
                          Case{"all but one in the second word", 1, 11, 0}, Case{"one in the tail", 0, 20, 1}, Case{"flags of 2", 2, -1, 2},
                          Case{"flags of 2 but the last", 2, 20, 0}})
    {
        ValueArrayMaskFill(*mask, c.fill);
        if (c.flip >= 0)
            mask->m_FloatValues[uint32_t(c.flip)] = c.on;
        // Reads the mask itself, so the expectations follow the flags as they stand after the
        // flip, and a flag of 2 counts as set just like 1.
        auto selected = [&](uint32_t i) { return mask->m_FloatValues[i] != 0; };
        // out starts as b before each operation; entries the mask leaves out must still show b
        // afterwards.
        ValueArrayCopy(*b, *out);
        ValueArrayMaskedCopy(*a, *out, *mask);
        for (uint32_t i = 0; i < n; ++i)
            EXPECT_EQ(out->m_FloatValues[i], selected(i) ? a->m_FloatValues[i] : b->m_FloatValues[i]) << c.what << " " << i;
        // The masked copy has put entries of a into out, so it is reset before the inverse is
        // tried.
        ValueArrayCopy(*b, *out);
        ValueArrayInverseMaskedCopy(*a, *out, *mask);
        for (uint32_t i = 0; i < n; ++i)
            EXPECT_EQ(out->m_FloatValues[i], selected(i) ? b->m_FloatValues[i] : a->m_FloatValues[i]) << c.what << " " << i;
        const ValueArray* inputs[] = {a, b};
        const float weights[] = {0.25f, 0.75f};
        // Selected entries become the mix and the rest must stay b: entry 0 is 0.25 * 0.5 + 0.75 *
        // -4 = -2.875 when selected and -4 when not. The mix differs from both inputs at each
        // entry, so a plain copy would be noticed.
        ValueArrayCopy(*b, *out);
        ValueArrayBlend(nullptr, *out, inputs, weights, 2, mask);
        for (uint32_t i = 0; i < n; ++i)
            EXPECT_EQ(out->m_FloatValues[i], selected(i) ? 0.25f * a->m_FloatValues[i] + 0.75f * b->m_FloatValues[i] : b->m_FloatValues[i])
                << c.what << " " << i;
    }
}

// A layer's skeleton mask selects the values of the IDs it holds with
// weight; floats and the root's own values (ID 0) pass every mask, object
// references only by an entry of their own.
TEST(ValueArrays, LayerSkeletonMasks)
{
    memory::ChainedAllocator allocator;
    ValueArrayConstant* values = CreateValueArrayConstant(kPositionType, 3, allocator);
    // 100 will be listed with weight, 200 listed with weight 0, and 0 is the root, which is not
    // listed at all.
    values->m_ValueArray[0].m_ID = 100;
    values->m_ValueArray[1].m_ID = 200;
    values->m_ValueArray[2].m_ID = 0;
    ValueArrayConstant* references = CreateValueArrayConstant(kInt32Type, 2, allocator);
    // 300 never gets a mask entry while 100 does, which separates the two outcomes for references.
    references->m_ValueArray[0].m_ID = 300;
    references->m_ValueArray[1].m_ID = 100;
    // The layer begins without a skeleton mask, which means no restriction and not an empty
    // selection.
    LayerConstant layer;
    ValueArrayMask* all = CreateLayerSkeletonMask(layer, *values, allocator);
    EXPECT_EQ(all->m_PositionValues[0], 1);
    EXPECT_EQ(all->m_PositionValues[1], 1);
    EXPECT_EQ(CreateLayerSkeletonMask(layer, *references, allocator)->m_IntValues[0], 1) << "no mask: every value";
    // From here on the layer has a mask. The flags made earlier are separate and are not updated,
    // so new ones are created for the checks below.
    SkeletonMaskElement* elements = layer.m_SkeletonMask.Allocate(2, allocator);
    elements[0] = {100, 1.0f};
    // Being listed is not enough: a weight of 0 gives the flag 0, the same as being excluded.
    elements[1] = {200, 0.0f};
    ValueArrayMask* masked = CreateLayerSkeletonMask(layer, *values, allocator);
    EXPECT_EQ(masked->m_PositionValues[0], 1);
    EXPECT_EQ(masked->m_PositionValues[1], 0);
    EXPECT_EQ(masked->m_PositionValues[2], 1) << "the root passes every mask";
    ValueArrayMask* maskedReferences = CreateLayerSkeletonMask(layer, *references, allocator);
    EXPECT_EQ(maskedReferences->m_IntValues[0], 0);
    EXPECT_EQ(maskedReferences->m_IntValues[1], 1);
}

// A layer drives a generic avatar's root motion without a mask, or when the
// first mask entry of the root-motion bone weighs above 0.
TEST(ValueArrays, ALayerDrivesRootMotionWhenItsMaskPassesTheBone)
{
    memory::ChainedAllocator allocator;
    LayerConstant layer;
    EXPECT_TRUE(LayerDrivesRootMotion(layer, 100)) << "no mask";
    SkeletonMaskElement* elements = layer.m_SkeletonMask.Allocate(3, allocator);
    // Bone 100 is listed twice with opposite weights. The first entry decides, so it does not
    // drive although the later one weighs 1.
    elements[0] = {100, 0.0f};
    elements[1] = {200, 1.0f};
    elements[2] = {100, 1.0f};
    const struct
    {
        // Bone 0 is not in the mask and gets no pass here, unlike the root's values in a layer's
        // value mask. Bone 300 is simply not listed.
        uint32_t bone;
        bool drives;
    } cases[] = {{100, false}, {200, true}, {0, false}, {300, false}};
    for (const auto& c : cases)
        EXPECT_EQ(LayerDrivesRootMotion(layer, c.bone), c.drives) << c.bone;
}

// A constant made on an existing header numbers its values of one type in
// order, with no IDs yet; the values array then holds that many of the kind.
TEST(ValueArrays, AConstantInitialisedInPlaceNumbersItsValues)
{
    memory::ChainedAllocator allocator;
    // The header lives on the stack and only its entries come from the allocator.
    ValueArrayConstant constant;
    InitValueArrayConstant(constant, kFloatType, 3, allocator);
    ASSERT_EQ(constant.m_Count, 3u);
    for (uint32_t i = 0; i < 3; ++i)
    {
        const ValueConstant& entry = constant.m_ValueArray[i];
        EXPECT_EQ(entry.m_Type, uint32_t(kFloatType));
        // The index counts within the value's own kind. With a single kind it equals the entry
        // number.
        EXPECT_EQ(entry.m_Index, i);
        EXPECT_EQ(entry.m_ID, 0u);
        EXPECT_EQ(entry.m_TypeID, 0u);
    }
    ValueArray* values = CreateValueArray(&constant, allocator);
    EXPECT_EQ(values->m_FloatCount, 3u);
    // Initialising the same header again replaces what it held. A count of zero leaves a null
    // pointer, so no entry may be read after this.
    InitValueArrayConstant(constant, kPositionType, 0, allocator);
    EXPECT_EQ(constant.m_Count, 0u);
    EXPECT_TRUE(constant.m_ValueArray.IsNull());
}

// A mask has the values' six parts, one flag per value, but selects no
// bools (or triggers): its bool part stays empty whatever it is filled with.
TEST(ValueArrays, AMaskHasAFlagPerValueButNoBoolsAsATable)
{
    memory::ChainedAllocator allocator;
    // Nine entries; the bool and the trigger share one part, hence the two bools expected below,
    // while the floats and the scales come in pairs.
    const uint32_t types[] = {kBoolType,     kTriggerType,    kInt32Type, kFloatType, kFloatType,
                              kPositionType, kQuaternionType, kScaleType, kScaleType};
    ValueArrayConstant constant;
    InitValueArrayConstant(constant, kFloatType, uint32_t(std::size(types)), allocator);
    // Only the type is changed, so m_Index keeps running from 0 to 8 and no longer matches the
    // parts: the last scale has index 8 in a part of two. The checks below therefore use counts
    // and flags and not the indices.
    for (uint32_t i = 0; i < std::size(types); ++i)
        constant.m_ValueArray[i].m_Type = types[i];
    const ValueArray* values = CreateValueArray(&constant, allocator);
    ValueArrayMask* mask = CreateValueArrayMask(&constant, allocator);
    ValueArrayMaskFill(*mask, 1);
    // Filling and inverting must both cope with the empty bool part. Elsewhere each flag goes from
    // 1 to 0.
    ValueArrayMaskInvert(*mask);
    EXPECT_EQ(values->m_BoolCount, 2u);
    EXPECT_EQ(mask->m_BoolCount, 0u);
    EXPECT_TRUE(mask->m_BoolValues.IsNull());
    const struct
    {
        uint32_t valueCount, maskCount;
        const uint8_t* flags;
        uint32_t expected;
    } cases[] = {{values->m_IntCount, mask->m_IntCount, mask->m_IntValues.Get(), 1},
                 {values->m_FloatCount, mask->m_FloatCount, mask->m_FloatValues.Get(), 2},
                 {values->m_PositionCount, mask->m_PositionCount, mask->m_PositionValues.Get(), 1},
                 {values->m_QuaternionCount, mask->m_QuaternionCount, mask->m_QuaternionValues.Get(), 1},
                 {values->m_ScaleCount, mask->m_ScaleCount, mask->m_ScaleValues.Get(), 2}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.valueCount, c.expected);
        // Stops the test on a wrong count, because the loop below would otherwise read flags past
        // the end of the part.
        ASSERT_EQ(c.maskCount, c.expected);
        for (uint32_t i = 0; i < c.maskCount; ++i)
            EXPECT_EQ(c.flags[i], 0) << "inverted from all set";
    }
    // The pointers in the table above lead into this mask, so it is given back only after the last
    // check that reads them.
    DestroyValueArrayMask(mask, allocator);
}
} // namespace ValueArrayTestsFile
