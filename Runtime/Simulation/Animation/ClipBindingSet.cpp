#include "Runtime/Simulation/Animation/ClipBindingSet.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "Runtime/Simulation/Animation/AnimationClip.h"
#include "Runtime/Simulation/Animation/kinemo/NameHash.h"
#include "Runtime/Simulation/Animation/kinemo/RootMotion.h"

using namespace kinemo;

namespace
{
const uint16_t kTransformClass = 4;
const uint16_t kAnimatorClass = 95;
// Animator curves of this custom type drive nothing stored.
const uint8_t kAnimatorUnstoredType = 8;

// Every binding of a transform sorts, merges and lists as a transform value;
// only its position (1), rotation (2) and scale (3) are stored, another
// attribute of the transform drives nothing.
bool IsTransformBinding(const GenericBinding& binding)
{
    return binding.classID == kTransformClass;
}

bool IsTransformChannel(const GenericBinding& binding)
{
    return IsTransformBinding(binding) && binding.attribute >= 1 && binding.attribute <= 3;
}

uint32_t CurvesOf(const GenericBinding& binding)
{
    if (!IsTransformChannel(binding))
        return 1;
    return binding.attribute == 2 ? 4 : 3;
}

struct Entry
{
    enum State
    {
        kUnseen,
        kConstant,
        kVarying,
    };
    State state = kUnseen;
    std::vector<float> values;
    uint32_t type = kLastType;
    uint32_t index = 0;
};

struct Less
{
    bool operator()(const GenericBinding& a, const GenericBinding& b) const { return ClipBindingLess(a, b); }
};

uint32_t TransformType(uint32_t attribute)
{
    return attribute == 1 ? kPositionType : attribute == 2 ? kQuaternionType : attribute == 3 ? kScaleType : kLastType;
}

uint32_t TypeOf(const GenericBinding& binding)
{
    if (IsTransformBinding(binding))
        return TransformType(binding.attribute);
    if (binding.isPPtrCurve != 0)
        return kInt32Type;
    if (binding.classID == kAnimatorClass && binding.customType == kAnimatorUnstoredType)
        return kLastType;
    return kFloatType;
}

uint32_t TransformTypeID(uint32_t type)
{
    return type == kPositionType     ? GetBuiltinValueID(kBuiltinPositionX)
           : type == kQuaternionType ? GetBuiltinValueID(kBuiltinQuaternionX)
                                     : GetBuiltinValueID(kBuiltinScaleX);
}

const ClipMuscleConstant* MuscleOf(const ClipBindingSetClip& reference)
{
    AnimationClip* clip = reference.clip;
    const ClipMuscleConstant* muscle = clip != nullptr ? clip->GetValidMuscleClip() : nullptr;
    return muscle != nullptr && !muscle->m_Clip.IsNull() ? muscle : nullptr;
}

// One binding per group of the muscle clip's curves, as the curves lie: a
// transform channel (3 or 4 curves) as its curves name it, any other curve
// by the clip's binding of that place; a curve without a fitting binding
// drives nothing stored.
struct CurveGroup
{
    GenericBinding binding;
    uint32_t curves = 1;
};

GenericBinding UnstoredBinding(uint32_t id)
{
    GenericBinding binding;
    binding.attribute = id;
    binding.classID = kAnimatorClass;
    binding.customType = kAnimatorUnstoredType;
    return binding;
}

std::vector<CurveGroup> CurveGroupsOf(const AnimationClip& clip, const ClipMuscleConstant& muscle)
{
    std::vector<CurveGroup> groups;
    const ValueArrayConstant* curves = muscle.m_Clip->m_Binding.Get();
    const uint32_t held = curves != nullptr ? std::min(curves->m_Count, ClipTotalCurveCount(muscle)) : 0;
    const uint32_t positionID = GetBuiltinValueID(kBuiltinPositionX);
    const uint32_t rotationID = GetBuiltinValueID(kBuiltinQuaternionX);
    const uint32_t scaleID = GetBuiltinValueID(kBuiltinScaleX);
    size_t generic = 0;
    for (uint32_t c = 0; c < held; ++generic)
    {
        const ValueConstant& value = curves->m_ValueArray[c];
        CurveGroup group;
        if (value.m_TypeID == positionID || value.m_TypeID == rotationID || value.m_TypeID == scaleID)
        {
            group.binding.path = value.m_ID;
            group.binding.classID = kTransformClass;
            group.binding.attribute = value.m_TypeID == positionID ? 1 : value.m_TypeID == rotationID ? 2 : 3;
            const int builtin = value.m_TypeID == positionID ? kBuiltinPositionX : value.m_TypeID == rotationID ? kBuiltinQuaternionX : kBuiltinScaleX;
            const uint32_t width = CurvesOf(group.binding);
            group.curves = std::max(1u, ClipChannelCurveCount(muscle, c, builtin, width));
            // A channel the clip holds only part of drives nothing: its
            // reads would run onto the next curves or past the clip's.
            if (group.curves < width)
                group.binding = UnstoredBinding(value.m_ID);
        }
        else
        {
            const bool fits = generic < clip.m_GenericBindings.size() && (value.m_Type == kFloatType || value.m_Type == kInt32Type) &&
                              (value.m_Type == kInt32Type) == (clip.m_GenericBindings[generic].isPPtrCurve != 0) &&
                              !IsTransformChannel(clip.m_GenericBindings[generic]);
            group.binding = fits ? clip.m_GenericBindings[generic] : UnstoredBinding(value.m_ID);
        }
        c += group.curves;
        groups.push_back(group);
    }
    return groups;
}

int16_t* CurveMap(uint32_t count, memory::Allocator& allocator)
{
    int16_t* map = allocator.Construct<int16_t>(count);
    std::fill_n(map, count, int16_t(-1));
    return map;
}
} // namespace

bool ClipBindingLess(const GenericBinding& a, const GenericBinding& b)
{
    const bool ta = a.classID == kTransformClass, tb = b.classID == kTransformClass;
    if (ta != tb)
        return ta;
    if (ta)
        return a.attribute != b.attribute ? a.attribute < b.attribute : a.path < b.path;
    if (a.classID != b.classID)
        return a.classID < b.classID;
    if (a.isPPtrCurve != b.isPPtrCurve)
        return a.isPPtrCurve < b.isPPtrCurve;
    if (a.customType != b.customType)
        return a.customType < b.customType;
    if (a.path != b.path)
        return a.path < b.path;
    if (a.script.GetInstanceID() != b.script.GetInstanceID())
        return uint32_t(a.script.GetInstanceID()) < uint32_t(b.script.GetInstanceID());
    return a.attribute < b.attribute;
}

ClipBindingSet* BuildClipBindingSet(const ControllerConstant* constant, const std::vector<ClipBindingSetClip>& clips, memory::Allocator& allocator)
{
    if (constant == nullptr)
        return nullptr;
    ClipBindingSet* set = allocator.Construct<ClipBindingSet>();
    ClipEvaluationSet* evaluation = CreateClipEvaluationSet(constant, uint32_t(clips.size()), allocator);
    set->m_ClipEvaluationSet = evaluation;
    evaluation->m_ReferenceStride = 4;
    std::vector<const ClipMuscleConstant*> muscles(clips.size(), nullptr);
    for (size_t i = 0; i < clips.size(); ++i)
    {
        ClipRecord& record = evaluation->m_Clips[i];
        record.m_ClipID = clips[i].clipID;
        muscles[i] = MuscleOf(clips[i]);
        if (muscles[i] == nullptr)
            continue;
        record.m_Clip = muscles[i];
        record.m_BindingIndex = int32_t(i);
        if (HasMotionCurves(*muscles[i]))
            evaluation->m_HasRootMotion = true;
    }

    // Merge every clip's bindings; transform values held constant by the
    // curves of every clip that has them stay constant.
    std::map<GenericBinding, Entry, Less> entries;
    std::vector<std::vector<CurveGroup>> groups(clips.size());
    for (size_t i = 0; i < clips.size(); ++i)
    {
        if (muscles[i] == nullptr)
            continue;
        const Clip& curves = *muscles[i]->m_Clip;
        const uint32_t constantStart = curves.m_StreamedClip.curveCount + curves.m_DenseClip.m_CurveCount;
        const uint32_t total = ClipTotalCurveCount(*muscles[i]);
        uint32_t curve = 0;
        groups[i] = CurveGroupsOf(*static_cast<AnimationClip*>(clips[i].clip), *muscles[i]);
        for (const CurveGroup& group : groups[i])
        {
            const GenericBinding& binding = group.binding;
            const uint32_t count = group.curves;
            Entry& entry = entries[binding];
            if (IsTransformBinding(binding) && curve >= constantStart && curve + count <= total)
            {
                const float* values = curves.m_ConstantClip.data.Get() + (curve - constantStart);
                if (entry.state == Entry::kUnseen)
                {
                    entry.state = Entry::kConstant;
                    entry.values.assign(values, values + count);
                }
                else if (entry.state == Entry::kConstant &&
                         (entry.values.size() != count || std::memcmp(entry.values.data(), values, sizeof(float) * count) != 0))
                    entry.state = Entry::kVarying;
            }
            else
                entry.state = Entry::kVarying;
            curve += count;
        }
    }

    // Varying values first, then the constant ones, each in set order.
    std::vector<std::pair<const GenericBinding*, Entry*>> ordered;
    for (auto& [binding, entry] : entries)
        if (entry.state != Entry::kConstant)
            ordered.push_back({&binding, &entry});
    for (auto& [binding, entry] : entries)
        if (entry.state == Entry::kConstant)
            ordered.push_back({&binding, &entry});

    uint32_t counts[kLastType + 1] = {};
    uint32_t transforms = 0, varyingTransforms = 0, constantFloats = 0;
    for (auto& [binding, entry] : ordered)
    {
        entry->type = TypeOf(*binding);
        if (entry->type != kLastType)
            entry->index = counts[entry->type]++;
        if (IsTransformBinding(*binding))
        {
            ++transforms;
            if (entry->state == Entry::kConstant)
                constantFloats += uint32_t(entry->values.size());
            else
                ++varyingTransforms;
        }
    }
    set->m_FloatBindingCount = counts[kFloatType];
    set->m_FloatBindings = allocator.Construct<GenericBinding>(counts[kFloatType]);
    set->m_ObjectReferenceBindingCount = counts[kInt32Type];
    set->m_ObjectReferenceBindings = allocator.Construct<GenericBinding>(counts[kInt32Type]);
    set->m_TransformBindingCount = transforms;
    set->m_TransformBindings = allocator.Construct<ClipBindingSetTransform>(transforms);
    set->m_ConstantValueCount = constantFloats;
    set->m_ConstantValues = allocator.Construct<float>(constantFloats);
    set->m_FirstConstantTransformIndex = int32_t(varyingTransforms);
    uint32_t transform = 0, constantValue = 0;
    for (auto& [binding, entry] : ordered)
    {
        if (entry->type == kFloatType)
            set->m_FloatBindings[entry->index] = *binding;
        else if (entry->type == kInt32Type)
            set->m_ObjectReferenceBindings[entry->index] = *binding;
        if (!IsTransformBinding(*binding))
            continue;
        set->m_TransformBindings[transform++] = {binding->path, binding->attribute};
        if (entry->state == Entry::kConstant)
        {
            std::copy(entry->values.begin(), entry->values.end(), set->m_ConstantValues + constantValue);
            constantValue += uint32_t(entry->values.size());
        }
    }

    // Where each clip's curves land, and the curves its values need.
    set->m_ObjectReferenceTables.resize(clips.size());
    for (size_t i = 0; i < clips.size(); ++i)
    {
        if (muscles[i] == nullptr)
            continue;
        AnimationClip& clip = *static_cast<AnimationClip*>(clips[i].clip);
        ClipRecord& record = evaluation->m_Clips[i];
        ClipBinding& maps = record.m_Binding;
        maps.m_FloatBindings = CurveMap(counts[kFloatType], allocator);
        maps.m_IntBindings = CurveMap(counts[kInt32Type], allocator);
        maps.m_PositionBindings = CurveMap(counts[kPositionType], allocator);
        maps.m_QuaternionBindings = CurveMap(counts[kQuaternionType], allocator);
        maps.m_ScaleBindings = CurveMap(counts[kScaleType], allocator);
        int16_t* byType[kLastType + 1] = {};
        byType[kFloatType] = maps.m_FloatBindings;
        byType[kInt32Type] = maps.m_IntBindings;
        byType[kPositionType] = maps.m_PositionBindings;
        byType[kQuaternionType] = maps.m_QuaternionBindings;
        byType[kScaleType] = maps.m_ScaleBindings;
        uint32_t curve = 0, used = 0;
        for (const CurveGroup& group : groups[i])
        {
            const Entry& entry = entries.find(group.binding)->second;
            if (entry.type != kLastType && byType[entry.type] != nullptr && curve <= 0x7FFF)
                byType[entry.type][entry.index] = int16_t(curve);
            curve += group.curves;
            if (entry.state == Entry::kVarying)
                used = std::max(used, curve);
        }
        for (int32_t index : muscles[i]->m_IndexArray)
            if (index >= 0)
                used = std::max(used, uint32_t(index) + 1);
        record.m_UsedCurveCount = used;
        FindClipBindingRuns(maps, counts[kFloatType]);
        record.m_Motion = ComputeClipMotionConstants(*muscles[i]);
        if (!clip.m_PPtrCurveMapping.empty())
        {
            std::vector<int32_t>& table = set->m_ObjectReferenceTables[i];
            for (const PPtr<Object>& reference : clip.m_PPtrCurveMapping)
                table.push_back(reference.GetInstanceID());
            maps.m_ObjectReferences = table.data();
            maps.m_ObjectReferenceCount = uint32_t(table.size());
        }
    }

    // The values constant: floats, object references, then transforms.
    const uint32_t valueCount = counts[kFloatType] + counts[kInt32Type] + transforms;
    ValueArrayConstant* values = CreateValueArrayConstant(kFloatType, valueCount, allocator);
    set->m_Values = values;
    uint32_t v = 0;
    for (uint32_t i = 0; i < set->m_FloatBindingCount; ++i, ++v)
        values->m_ValueArray[v] = {set->m_FloatBindings[i].attribute, set->m_FloatBindings[i].classID, kFloatType, i};
    for (uint32_t i = 0; i < set->m_ObjectReferenceBindingCount; ++i, ++v)
        values->m_ValueArray[v] = {set->m_ObjectReferenceBindings[i].attribute, set->m_ObjectReferenceBindings[i].classID, kInt32Type, i};
    uint32_t transformCounts[kLastType + 1] = {};
    for (uint32_t i = 0; i < transforms; ++i, ++v)
    {
        const uint32_t type = TransformType(set->m_TransformBindings[i].type);
        ValueConstant& value = values->m_ValueArray[v];
        value.m_ID = set->m_TransformBindings[i].pathHash;
        value.m_Type = type;
        if (type == kLastType)
            continue;
        value.m_TypeID = TransformTypeID(type);
        value.m_Index = transformCounts[type]++;
    }
    // Per layer the values it may drive: the skeleton mask's paths.
    for (uint32_t layer = 0; layer < evaluation->m_LayerCount; ++layer)
    {
        const LayerConstant& constantLayer = constant->m_LayerArray[layer];
        ValueArrayMask* mask = CreateValueArrayMask(values, allocator);
        evaluation->m_LayerMasks[layer] = mask;
        for (uint32_t i = 0; i < values->m_Count; ++i)
        {
            const ValueConstant& value = values->m_ValueArray[i];
            OffsetPtr<uint8_t>* part = value.m_Type == kFloatType       ? &mask->m_FloatValues
                                       : value.m_Type == kInt32Type      ? &mask->m_IntValues
                                       : value.m_Type == kPositionType   ? &mask->m_PositionValues
                                       : value.m_Type == kQuaternionType ? &mask->m_QuaternionValues
                                       : value.m_Type == kScaleType      ? &mask->m_ScaleValues
                                                                         : nullptr;
            if (part == nullptr)
                continue;
            bool in = value.m_Type == kFloatType || value.m_ID == 0 || constantLayer.m_SkeletonMask.size() == 0;
            for (uint32_t k = 0; !in && k < constantLayer.m_SkeletonMask.size(); ++k)
                in = constantLayer.m_SkeletonMask[k].m_PathHash == value.m_ID && constantLayer.m_SkeletonMask[k].m_Weight > 0.0f;
            (*part)[value.m_Index] = in ? 1 : 0;
        }
    }

    // Animator curves drive the controller's parameters of their name.
    const ValueArrayConstant* parameters = constant->m_Values.Get();
    for (uint32_t i = 0; i < set->m_FloatBindingCount && parameters != nullptr; ++i)
    {
        const GenericBinding& binding = set->m_FloatBindings[i];
        if (binding.classID != kAnimatorClass || binding.customType == kAnimatorUnstoredType)
            continue;
        const int32_t p = FindValueIndex(parameters, binding.attribute);
        if (p >= 0 && uint32_t(p) < evaluation->m_ValueCount)
            evaluation->m_ValueToAnimatedValue[p] = int32_t(i);
    }
    evaluation->m_GravityWeightIndex = FindValueIndex(values, GetBuiltinValueID(kBuiltinGravityWeight));
    return set;
}

SharedClipBindingSet::SharedClipBindingSet(const memory::KinemoAllocator* bindings)
{
    if (bindings != nullptr)
        bindingsAllocator.emplace(*bindings);
}

SharedClipBindingSet::~SharedClipBindingSet()
{
    ReleaseClipBindingSet(set, GetAllocator());
}

memory::Allocator& SharedClipBindingSet::GetAllocator()
{
    if (bindingsAllocator)
        return *bindingsAllocator;
    return allocator;
}

const memory::Allocator& SharedClipBindingSet::GetAllocator() const
{
    if (bindingsAllocator)
        return *bindingsAllocator;
    return allocator;
}

void ReleaseClipBindingSet(ClipBindingSet* set, memory::Allocator& allocator)
{
    if (set == nullptr)
        return;
    allocator.Destroy(set->m_FloatBindings, set->m_FloatBindingCount);
    allocator.Destroy(set->m_ObjectReferenceBindings, set->m_ObjectReferenceBindingCount);
    allocator.Destroy(set->m_TransformBindings, set->m_TransformBindingCount);
    allocator.Deallocate(set->m_ConstantValues);
    DestroyValueArrayConstant(set->m_Values, allocator);
    DestroyClipEvaluationSet(set->m_ClipEvaluationSet, allocator);
    allocator.Destroy(set);
}
