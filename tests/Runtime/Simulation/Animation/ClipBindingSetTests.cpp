#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Simulation/Animation/AnimatorController.h"
#include "Runtime/Simulation/Animation/ClipBindingSet.h"
#include "Runtime/Simulation/Animation/kinemo/ClipBuilder.h"
#include "Runtime/Simulation/Animation/kinemo/NameHash.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "tests/Support/IdleAndWalkDescription.h"

namespace ClipBindingSetTestsFile
{
using namespace kinemo;

namespace
{
class ClipBindingSetTest : public testing::Test
{
protected:
    void TearDown() override
    {
        for (int32_t id : m_Owned)
            DestroyObjectWithChecks(Object::IDToPointer(id), true);
    }
    template <class T> T& Make()
    {
        T* object = static_cast<T*>(Object::Produce(T::GetClassIDStatic(), 0, kMemBaseObject));
        m_Owned.push_back(object->GetInstanceID());
        return *object;
    }

    // A position channel of `path`: moving from `value` when streamed, held
    // at it among the constants otherwise.
    static void Position(std::vector<BakeCurve>& curves, const char* path, const float (&value)[3], bool moving)
    {
        for (int axis = 0; axis < 3; ++axis)
        {
            BakeCurve curve;
            const float v = value[axis];
            curve.keys = moving ? std::vector<BakeKey>{{0.0f, v, 1.0f, 1.0f}, {1.0f, v + 1.0f, 1.0f, 1.0f}} : std::vector<BakeKey>{{0.0f, v, 0.0f, 0.0f}};
            curve.id = ComputeCRC32(path);
            curve.typeID = GetBuiltinValueID(kBuiltinPositionX + axis);
            curve.type = kPositionType;
            curves.push_back(curve);
        }
    }
    // Bakes the streamed curves then the constant ones with their bindings
    // (the transform channels' bindings follow from the curves).
    AnimationClip& Clip(const std::vector<BakeCurve>& streamed, const std::vector<BakeCurve>& constants, const std::vector<GenericBinding>& others = {})
    {
        AnimationClip& clip = Make<AnimationClip>();
        uint32_t size = 0;
        ClipMuscleConstant* muscle = BakeMuscleClip(streamed, constants, BakeClipSettings{0.0f, 1.0f, true, 0.0f}, clip.GetMuscleClipAllocator(), &size);
        clip.SetMuscleClip(muscle, size);
        size_t other = 0;
        for (const std::vector<BakeCurve>* part : {&streamed, &constants})
            for (size_t c = 0; c < part->size(); ++c)
            {
                const BakeCurve& curve = (*part)[c];
                GenericBinding& binding = clip.AppendGenericBinding();
                if (curve.type == kPositionType)
                {
                    binding.path = curve.id;
                    binding.classID = 4;
                    binding.attribute = 1;
                    c += 2;
                }
                else
                    binding = others.at(other++);
            }
        return clip;
    }
    // Two states playing the clips; a float parameter "speed".
    const ClipBindingSet& SetOf(AnimationClip& first, AnimationClip& second)
    {
        ControllerDescription description = IdleAndWalkDescription();
        description.parameters.push_back({ComputeCRC32("speed"), kFloatType, 0.0f});
        m_Controller = &Make<AnimatorController>();
        m_Controller->Build(description, {&first, &second});
        m_Shared = m_Controller->GetClipBindingSet();
        return *m_Shared->set;
    }

    AnimatorController* m_Controller = nullptr;
    std::shared_ptr<const SharedClipBindingSet> m_Shared;
    std::vector<int32_t> m_Owned;
};

GenericBinding Named(const char* path, const char* attribute, uint16_t classID)
{
    GenericBinding binding;
    binding.path = ComputeCRC32(path);
    binding.attribute = ComputeCRC32(attribute);
    binding.classID = classID;
    return binding;
}

BakeCurve BakedFloat(float from, float to, uint32_t type = kFloatType)
{
    BakeCurve curve;
    curve.keys = from == to ? std::vector<BakeKey>{{0.0f, from, 0.0f, 0.0f}} : std::vector<BakeKey>{{0.0f, from, 0.0f, 0.0f}, {1.0f, to, 0.0f, 0.0f}};
    curve.id = 7000 + uint32_t(from);
    curve.type = type;
    return curve;
}
} // namespace

// A position is constant only when every clip that has it holds it at the
// same value among its constant curves; a constant one comes after every
// varying transform value, with its value kept.
TEST_F(ClipBindingSetTest, APositionHeldAtOneValueByEveryClipIsConstantAndLast)
{
    struct Case
    {
        const char* name;
        float second[3];
        bool secondMoves;
        bool constant;
    };
    const Case cases[] = {
        {"same constant", {1, 2, 3}, false, true},
        {"other constant", {1, 2, 4}, false, false},
        {"moving", {1, 2, 3}, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<BakeCurve> armCurves, boneFirst, boneSecond;
        Position(armCurves, "arm", {0, 0, 0}, true);
        Position(boneFirst, "bone", {1, 2, 3}, false);
        Position(boneSecond, "bone", c.second, c.secondMoves);
        AnimationClip& first = Clip(armCurves, boneFirst);
        AnimationClip& second = c.secondMoves ? Clip(boneSecond, {}) : Clip({}, boneSecond);
        const ClipBindingSet& set = SetOf(first, second);

        ASSERT_EQ(set.m_TransformBindingCount, 2u);
        const uint32_t bone = ComputeCRC32("bone");
        const uint32_t arm = ComputeCRC32("arm");
        if (c.constant)
        {
            EXPECT_EQ(set.m_FirstConstantTransformIndex, 1);
            EXPECT_EQ(set.m_TransformBindings[0].pathHash, arm);
            EXPECT_EQ(set.m_TransformBindings[1].pathHash, bone);
            ASSERT_EQ(set.m_ConstantValueCount, 3u);
            EXPECT_EQ(std::vector<float>(set.m_ConstantValues, set.m_ConstantValues + 3), (std::vector<float>{1, 2, 3}));
        }
        else
        {
            EXPECT_EQ(set.m_FirstConstantTransformIndex, 2);
            EXPECT_EQ(set.m_ConstantValueCount, 0u);
            // Both varying, in set order (by path hash).
            EXPECT_EQ(set.m_TransformBindings[0].pathHash, std::min(arm, bone));
        }
        // Each clip's curves land on the position slot of the bone.
        const ClipRecord& record = set.m_ClipEvaluationSet->m_Clips[1];
        const uint32_t boneSlot = set.m_TransformBindings[0].pathHash == bone ? 0 : 1;
        EXPECT_EQ(record.m_Binding.m_PositionBindings[boneSlot], 0);
        EXPECT_EQ(record.m_Binding.m_PositionBindings[1 - boneSlot], -1);
    }
}

// Floats come before object references in the values; object references
// never become constant; a clip without a muscle clip keeps an empty record
// and adds nothing; animator curves drive the parameter of their name.
TEST_F(ClipBindingSetTest, FloatsReferencesAndMissingClips)
{
    GenericBinding reference = Named("bone", "m_Sprite", 212);
    reference.isPPtrCurve = 1;
    reference.customType = 1;
    std::vector<BakeCurve> constants = {BakedFloat(3, 3, kInt32Type)};
    std::vector<BakeCurve> streamed = {BakedFloat(1, 2)};
    AnimationClip& first = Clip(streamed, constants, {Named("", "speed", 95), reference});
    AnimationClip& empty = Make<AnimationClip>();
    const ClipBindingSet& set = SetOf(first, empty);

    EXPECT_EQ(set.m_FloatBindingCount, 1u);
    EXPECT_EQ(set.m_FloatBindings[0].attribute, ComputeCRC32("speed"));
    ASSERT_EQ(set.m_ObjectReferenceBindingCount, 1u);
    EXPECT_EQ(set.m_ObjectReferenceBindings[0].attribute, ComputeCRC32("m_Sprite"));
    EXPECT_EQ(set.m_TransformBindingCount, 0u);
    EXPECT_EQ(set.m_ConstantValueCount, 0u);
    ASSERT_EQ(set.m_Values->m_Count, 2u);
    EXPECT_EQ(set.m_Values->m_ValueArray[0].m_Type, uint32_t(kFloatType));
    EXPECT_EQ(set.m_Values->m_ValueArray[1].m_Type, uint32_t(kInt32Type));

    const ClipEvaluationSet& evaluation = *set.m_ClipEvaluationSet;
    ASSERT_EQ(evaluation.m_ClipCount, 2u);
    EXPECT_EQ(evaluation.m_Clips[0].m_Binding.m_FloatBindings[0], 0);
    EXPECT_EQ(evaluation.m_Clips[0].m_Binding.m_IntBindings[0], 1);
    EXPECT_EQ(evaluation.m_Clips[0].m_UsedCurveCount, 2u);
    EXPECT_EQ(evaluation.m_Clips[1].m_Clip, nullptr);
    EXPECT_EQ(evaluation.m_Clips[1].m_BindingIndex, -1);
    EXPECT_EQ(evaluation.m_Clips[1].m_Binding.m_FloatBindings, nullptr);

    // "speed" is the controller's second parameter, after the trigger.
    ASSERT_EQ(evaluation.m_ValueCount, 2u);
    EXPECT_EQ(evaluation.m_ValueToAnimatedValue[0], -1);
    EXPECT_EQ(evaluation.m_ValueToAnimatedValue[1], 0);
}

// A transform curve of another attribute than position, rotation and scale
// is a transform value that is stored nowhere: it is listed among the
// transform bindings (a constant one with its value), its value has only its
// ID, and no clip gives it a slot.
TEST_F(ClipBindingSetTest, AnotherTransformAttributeIsListedButNotStored)
{
    struct Case
    {
        const char* name;
        bool constant;
    };
    for (const Case& c : {Case{"varying", false}, Case{"constant", true}})
    {
        SCOPED_TRACE(c.name);
        std::vector<BakeCurve> moving;
        Position(moving, "arm", {0, 0, 0}, true);
        std::vector<BakeCurve> constants;
        const BakeCurve scaleZ = c.constant ? BakedFloat(5, 5) : BakedFloat(5, 6);
        (c.constant ? constants : moving).push_back(scaleZ);
        const GenericBinding other = Named("bone", "m_LocalScale.z", 4);
        AnimationClip& first = Clip(moving, constants, {other});
        AnimationClip& empty = Make<AnimationClip>();
        const ClipBindingSet& set = SetOf(first, empty);

        EXPECT_EQ(set.m_FloatBindingCount, 0u);
        ASSERT_EQ(set.m_TransformBindingCount, 2u);
        // Positions (attribute 1) sort before the other attribute.
        EXPECT_EQ(set.m_TransformBindings[0].type, 1u);
        EXPECT_EQ(set.m_TransformBindings[1].type, other.attribute);
        EXPECT_EQ(set.m_TransformBindings[1].pathHash, other.path);
        EXPECT_EQ(set.m_FirstConstantTransformIndex, c.constant ? 1 : 2);
        ASSERT_EQ(set.m_ConstantValueCount, c.constant ? 1u : 0u);
        if (c.constant)
        {
            EXPECT_EQ(set.m_ConstantValues[0], 5.0f);
        }
        ASSERT_EQ(set.m_Values->m_Count, 2u);
        const ValueConstant& value = set.m_Values->m_ValueArray[1];
        EXPECT_EQ(value.m_ID, other.path);
        EXPECT_EQ(value.m_Type, uint32_t(kLastType)) << "not stored";
        const ClipRecord& record = set.m_ClipEvaluationSet->m_Clips[0];
        EXPECT_EQ(record.m_Binding.m_PositionBindings[0], 0);
        EXPECT_EQ(record.m_UsedCurveCount, c.constant ? 3u : 4u);
    }
}

// The controller keeps its set while nothing changed and builds a new one
// once a clip changed; the old one lives on for whoever holds it.
TEST_F(ClipBindingSetTest, TheControllerRebuildsItsSetOnceAClipChanged)
{
    std::vector<BakeCurve> curves;
    Position(curves, "bone", {0, 0, 0}, true);
    AnimationClip& first = Clip(curves, {});
    AnimationClip& second = Clip(curves, {});
    const ClipBindingSet& set = SetOf(first, second);
    EXPECT_EQ(m_Controller->GetClipBindingSet(), m_Shared);

    std::vector<BakeCurve> more = curves;
    Position(more, "arm", {0, 0, 0}, true);
    uint32_t size = 0;
    ClipMuscleConstant* muscle = BakeMuscleClip(more, {}, BakeClipSettings{}, second.GetMuscleClipAllocator(), &size);
    second.SetMuscleClip(muscle, size);
    const std::shared_ptr<const SharedClipBindingSet> rebuilt = m_Controller->GetClipBindingSet();
    ASSERT_NE(rebuilt, m_Shared);
    EXPECT_EQ(rebuilt->set->m_TransformBindingCount, 2u);
    EXPECT_EQ(set.m_TransformBindingCount, 1u);
}

// A position whose run of curves the clip holds only part of, at its end or
// before a float curve, drives nothing: its reads would take the float's
// curve or run past the clip's. The float keeps its own curve.
TEST_F(ClipBindingSetTest, APositionTheClipHoldsOnlyPartOfDrivesNothing)
{
    struct Case
    {
        const char* name;
        uint32_t axes;
        bool floatAfter;
    };
    const Case cases[] = {
        {"whole, a float after", 3, true}, {"x alone, a float after", 1, true}, {"x and y, a float after", 2, true},
        {"x alone, last", 1, false},       {"x and y, last", 2, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<BakeCurve> curves;
        Position(curves, "bone", {1, 2, 3}, true);
        curves.resize(c.axes);
        if (c.floatAfter)
            curves.push_back(BakedFloat(4, 5));
        AnimationClip& clip = Make<AnimationClip>();
        uint32_t size = 0;
        ClipMuscleConstant* muscle = BakeMuscleClip(curves, {}, BakeClipSettings{0.0f, 1.0f, true, 0.0f}, clip.GetMuscleClipAllocator(), &size);
        clip.SetMuscleClip(muscle, size);
        GenericBinding& position = clip.AppendGenericBinding();
        position.path = ComputeCRC32("bone");
        position.classID = 4;
        position.attribute = 1;
        if (c.floatAfter)
            clip.AppendGenericBinding() = Named("", "speed", 95);
        AnimationClip& empty = Make<AnimationClip>();
        const ClipBindingSet& set = SetOf(clip, empty);

        const bool whole = c.axes == 3;
        EXPECT_EQ(set.m_TransformBindingCount, whole ? 1u : 0u);
        const ClipBinding& binding = set.m_ClipEvaluationSet->m_Clips[0].m_Binding;
        if (whole)
        {
            EXPECT_EQ(binding.m_PositionBindings[0], 0);
        }
        ASSERT_EQ(set.m_FloatBindingCount, c.floatAfter ? 1u : 0u);
        if (c.floatAfter)
        {
            EXPECT_EQ(set.m_FloatBindings[0].attribute, ComputeCRC32("speed"));
            EXPECT_EQ(binding.m_FloatBindings[0], int16_t(c.axes));
        }
    }
}

// An override controller makes its bindings record by record under its own
// label, so a set an animator still holds outlives the controller; the
// controller it overrides carves its set from blocks of the set's own.
TEST_F(ClipBindingSetTest, AnOverrideControllersBindingsComeFromItsOwnLabelAndOutliveIt)
{
    std::vector<BakeCurve> curves;
    Position(curves, "bone", {0, 0, 0}, true);
    AnimationClip& first = Clip(curves, {});
    AnimationClip& second = Clip(curves, {});
    SetOf(first, second);
    EXPECT_EQ(dynamic_cast<const memory::KinemoAllocator*>(&m_Shared->GetAllocator()), nullptr);

    auto* override =
        static_cast<AnimatorOverrideController*>(Object::Produce(AnimatorOverrideController::GetClassIDStatic(), 0, kMemAnimation));
    override->m_Controller = m_Controller;
    std::shared_ptr<const SharedClipBindingSet> held = override->GetClipBindingSet();
    ASSERT_NE(held, nullptr);
    const auto* own = dynamic_cast<const memory::KinemoAllocator*>(&held->GetAllocator());
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->GetLabel(), override->GetMemoryLabel());
    DestroyObjectWithChecks(override, true);
    EXPECT_EQ(held->set->m_TransformBindingCount, 1u);
}
} // namespace ClipBindingSetTestsFile
