/*
 * Ties a clip binding set and an avatar to the transforms and component fields of one hierarchy,
 * then carries evaluated values back through those ties. The bind functions build records whose
 * arrays run parallel to the value arrays, so an entry's position selects its value and an entry
 * without a target stays in place, empty. Defaults are read from the scene or the avatar pose
 * while binding, and the write functions later walk the same records. Each record is registered by
 * address as callback data on its targets, which lets a destroyed target clear its entries. A
 * record therefore stays where it was made until the matching release function has removed those
 * callbacks.
 */
#include "Runtime/Simulation/Animation/AnimatorBindings.h"

#include <cmath>
#include <vector>

#include "Runtime/Simulation/Animation/kinemo/DataSet.h"
#include "Runtime/Simulation/Animation/kinemo/Math.h"
#include "Runtime/Simulation/Animation/kinemo/NameHash.h"
#include "Runtime/Simulation/Animation/kinemo/Skeleton.h"
#include "Runtime/Simulation/Animation/kinemo/ValueArray.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/RectTransform.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Runtime/Device/Meshes/Mesh.h"
#include "Runtime/Rendering/SkinnedMesh/SkinnedMeshRenderer.h"

using namespace kinemo;

namespace
{
// Curves of the animator's own parameters, not of a scene property.
const uint16_t kAnimatorCurveClassID = 95;
// Objects whose fields a write changed hear of it in this mode (scripts get
// "OnDidApplyAnimationProperties").
const AwakeFromLoadMode kAwakeAnimatedWrite = AwakeFromLoadMode(16);

// The avatar's skeleton when it has nodes.
const Skeleton* SkeletonOf(const AvatarConstant& avatar)
{
    // A skeleton with a count of 0 is reported as null, so callers need only the null test before
    // they index nodes.
    return !avatar.m_AvatarSkeleton.IsNull() && avatar.m_AvatarSkeleton->m_Count > 0 ? avatar.m_AvatarSkeleton.Get() : nullptr;
}

// A bound object being destroyed: every entry of the record naming it is
// cleared, so the writes skip it. The object drops its own event nodes.
void OnAvatarBindingTargetEvent(void* userData, Object* sender, int eventCode)
{
    if (eventCode != kObjectWillBeDestroyed)
        return;
    AvatarBindings& bindings = *static_cast<AvatarBindings*>(userData);
    // The scan goes on after a match, because one object may stand in several entries.
    for (uint32_t i = 0; i < bindings.skeletonTransformCount; ++i)
        if (bindings.skeletonTransforms[i] == sender)
            bindings.skeletonTransforms[i] = nullptr;
    for (uint32_t i = 0; i < bindings.exposedTransformCount; ++i)
        if (bindings.exposedTransforms[i].transform == sender)
            bindings.exposedTransforms[i].transform = nullptr;
}

// Transform entries lose only their pointer and keep their type, since WriteTransformValues counts
// entries by type to find the value index. Removing an entry or clearing its type would shift the
// values of those behind it.
void OnGenericBindingTargetEvent(void* userData, Object* sender, int eventCode)
{
    if (eventCode != kObjectWillBeDestroyed)
        return;
    GenericBindings& bindings = *static_cast<GenericBindings*>(userData);
    for (uint32_t i = 0; i < bindings.transformBindingCount; ++i)
        if (bindings.transformBindings[i].transform == sender)
            bindings.transformBindings[i].transform = nullptr;
    // The entry is reset in place and the count stays, because the entry's index also selects its
    // slot in the float or integer values.
    auto clear = [sender](GenericBoundValue* bound, uint32_t count)
    {
        for (uint32_t i = 0; i < count; ++i)
            if (bound[i].targetObject == sender)
                bound[i] = GenericBoundValue();
    };
    clear(bindings.floatBindings, bindings.floatBindingCount);
    clear(bindings.objectReferenceBindings, bindings.objectReferenceBindingCount);
}

// Once per object and record.
void Watch(Object* target, ObjectEventCallback callback, void* record)
{
    // A transform with position, rotation and scale values appears in three entries, and the
    // HasEvent test leaves it with one registration, so its destruction runs the clearing scan
    // once.
    if (target != nullptr && !target->HasEvent(callback, record))
        target->AddEvent(callback, record);
}

void Unwatch(Object* target, ObjectEventCallback callback, void* record)
{
    // Called per entry, not per object: a transform named by three entries gets three removal
    // calls for the one event Watch added. Entries already cleared by a destroyed target are null
    // and skipped.
    if (target != nullptr)
        target->RemoveEvent(callback, record);
}

void WatchTargets(AvatarBindings& bindings)
{
    // Runs when the arrays are filled, since a target entered later would have no callback and its
    // pointer would dangle after its destruction.
    for (uint32_t i = 0; i < bindings.skeletonTransformCount; ++i)
        Watch(bindings.skeletonTransforms[i], &OnAvatarBindingTargetEvent, &bindings);
    for (uint32_t i = 0; i < bindings.exposedTransformCount; ++i)
        Watch(bindings.exposedTransforms[i].transform, &OnAvatarBindingTargetEvent, &bindings);
}

void WatchTargets(GenericBindings& bindings)
{
    for (uint32_t i = 0; i < bindings.transformBindingCount; ++i)
        Watch(bindings.transformBindings[i].transform, &OnGenericBindingTargetEvent, &bindings);
    for (uint32_t i = 0; i < bindings.floatBindingCount; ++i)
        Watch(bindings.floatBindings[i].targetObject, &OnGenericBindingTargetEvent, &bindings);
    for (uint32_t i = 0; i < bindings.objectReferenceBindingCount; ++i)
        Watch(bindings.objectReferenceBindings[i].targetObject, &OnGenericBindingTargetEvent, &bindings);
}

// The value components of a transform's position, rotation or scale.
float4 TransformValue(const Transform& transform, uint32_t type)
{
    // Whatever is neither position nor rotation is read as scale, so callers test IsTransformValue
    // first. All three are local values; the fourth component of position and scale is filler.
    if (type == kPositionType)
    {
        const Vector3f p = transform.GetLocalPosition();
        return float4(p.x, p.y, p.z, 0.0f);
    }
    if (type == kQuaternionType)
    {
        const Quaternionf q = transform.GetLocalRotation();
        return float4(q.x, q.y, q.z, q.w);
    }
    const Vector3f s = transform.GetLocalScale();
    return float4(s.x, s.y, s.z, 1.0f);
}

bool IsTransformValue(uint32_t type)
{
    return type == kPositionType || type == kQuaternionType || type == kScaleType;
}

// Shared by both binding modes: null avatarBindings binds values to the hierarchy's transforms, a
// record binds them to skeleton nodes instead (optimized). The order matters: the number of kept
// transform values is settled first, because the layout, the default values and the later loops
// are all sized by it.
GenericBindings* BindGenericValues(const ClipBindingSet& set, Transform& root, const AvatarConstant& avatar, const ControllerConstant& controller,
                                   const AvatarBindings* avatarBindings, bool allowConstantOptimization, memory::Allocator& allocator)
{
    GenericBindings* bindings = allocator.Construct<GenericBindings>();
    const bool optimized = avatarBindings != nullptr;
    const Skeleton* skeleton = SkeletonOf(avatar);
    // The humanoid pose drives the human bones' transforms.
    const bool human = !optimized && skeleton != nullptr && avatar.IsHuman();
    // Goes from path hash to skeleton node to the human skeleton's reverse index, where -1 marks a
    // node outside the human skeleton. False for every path in optimized mode or with an avatar
    // that is not human, as the node is then -1.
    auto isHumanBone = [&](uint32_t pathHash)
    {
        const int32_t node = human ? FindSkeletonNode(*skeleton, pathHash) : -1;
        return node >= 0 && uint32_t(node) < avatar.m_HumanSkeletonReverseIndexCount && avatar.m_HumanSkeletonReverseIndexArray[uint32_t(node)] != -1;
    };

    // The set's values bound to this hierarchy: every transform value and
    // float the hierarchy has a target for. Without a transform hierarchy the
    // transform values drive skeleton nodes, and only the root and the
    // exposed transforms (under their nodes' paths) take other values.
    std::map<uint32_t, Transform*> paths;
    if (optimized)
    {
        // The root goes in first: emplace keeps an existing key, so no exposed transform can take
        // the root's place.
        paths.emplace(ComputeCRC32(""), &root);
        for (uint32_t i = 0; skeleton != nullptr && i < avatarBindings->exposedTransformCount; ++i)
        {
            // An exposed transform can have a placement but no node of its own (-1); it has no
            // path here and must not be used to index m_ID.
            const AvatarBindings::ExposedTransform& exposed = avatarBindings->exposedTransforms[i];
            if (exposed.node >= 0 && exposed.transform != nullptr)
                paths.emplace(skeleton->m_ID[uint32_t(exposed.node)], exposed.transform);
        }
    }
    else
        CollectTransformPaths(root, paths);
    // Constant transform values every target already holds need no binding:
    // they are the set's last values, so this animator keeps a prefix.
    const uint32_t firstTransformValue = set.m_FloatBindingCount + set.m_ObjectReferenceBindingCount;
    // Values lie in the order floats, object references, transforms. With 4 floats and 2
    // references, transform binding 3 is value 4 + 2 + 3 = 9.
    uint32_t retainedTransforms = set.m_TransformBindingCount;
    const ValueArrayConstant* values = set.m_Values;
    // The avatar's pose stands in for the scene in optimized mode, where most nodes need no
    // transform. It stays null when the avatar has no pose.
    const xform* pose = optimized && skeleton != nullptr && !avatar.m_AvatarSkeletonPose.IsNull() ? avatar.m_AvatarSkeletonPose->m_X.Get() : nullptr;
    // A negative or out of range index keeps all transform values. An index equal to the count is
    // accepted: the loop below does not run, nothing is cut, and the optimization still counts as
    // reached.
    if (allowConstantOptimization && set.m_FirstConstantTransformIndex >= 0 &&
        uint32_t(set.m_FirstConstantTransformIndex) <= set.m_TransformBindingCount)
    {
        // Starts by dropping every constant and grows to just past the last one that differs. With
        // 10 bindings and constants from 6 on, a difference at 8 keeps 9 values: 6 and 7 stay even
        // when equal, because only a prefix can be kept, and 9 is dropped.
        retainedTransforms = uint32_t(set.m_FirstConstantTransformIndex);
        uint32_t component = 0;
        for (uint32_t i = retainedTransforms; i < set.m_TransformBindingCount; ++i)
        {
            const ValueConstant& value = set.m_Values->m_ValueArray[firstTransformValue + i];
            // A transform attribute other than position, rotation and scale
            // holds one constant and is stored nowhere: it never differs.
            const uint32_t attribute = set.m_TransformBindings[i].type;
            // The constants are packed without gaps, so each binding's size moves the offset of
            // the next. Position, rotation, position start at 0, 3 and 7, and the next one at 10;
            // the offset must therefore advance for bindings without a target too.
            const uint32_t size = attribute == 2 ? 4 : attribute == 1 || attribute == 3 ? 3 : 1;
            // Keeps the reads inside the constant array: at offset 8 with 10 constants, a rotation
            // would need 12 and the scan ends.
            if (component + size > set.m_ConstantValueCount)
                break;
            const float* constantValue = set.m_ConstantValues + component;
            component += size;
            float4 current;
            // A value whose target is not found cannot differ and so never lengthens the kept
            // prefix.
            bool found = false;
            const bool stored = IsTransformValue(value.m_Type);
            if (stored && optimized)
            {
                const int32_t node = pose != nullptr ? FindSkeletonNode(*skeleton, value.m_ID) : -1;
                if ((found = node >= 0))
                    current = value.m_Type == kPositionType ? pose[node].t : value.m_Type == kQuaternionType ? pose[node].q : pose[node].s;
            }
            else if (auto target = paths.find(value.m_ID); stored && target != paths.end())
            {
                found = true;
                current = TransformValue(*target->second, value.m_Type);
            }
            // Components are compared one by one, so a rotation stored with the opposite sign
            // counts as different although it is the same rotation. That only keeps a binding that
            // could have been dropped. The bound on size leaves the filler component of positions
            // and scales out.
            bool differs = false;
            for (uint32_t k = 0; found && k < size && !differs; ++k)
                differs = std::fabs(current[int(k)] - constantValue[k]) > 0.00001f;
            if (differs)
                retainedTransforms = i + 1;
        }
        // True only when not one constant had to be kept. A single kept constant turns it off, as
        // the evaluation then still needs the clips' curves beyond the reduced counts.
        bindings->constantOptimization = retainedTransforms == uint32_t(set.m_FirstConstantTransformIndex);
        // The shortened layout has its own count but shares the set's elements, so the set must
        // outlive this record. From here on `values` is the shortened layout, and it is also what
        // the evaluation is given.
        if (retainedTransforms < set.m_TransformBindingCount)
        {
            ValueArrayConstant* retained = allocator.Construct<ValueArrayConstant>();
            retained->m_Count = firstTransformValue + retainedTransforms;
            retained->m_ValueArray.Set(set.m_Values->m_ValueArray.Get());
            values = bindings->retainedValues = retained;
        }
    }
    // Made from the layout chosen above, so it must follow the choice of kept values: slots beyond
    // the prefix are not part of it.
    bindings->defaults = CreateValueArray(values, allocator);
    ValueArray& defaults = *bindings->defaults;
    const ValueArrayConstant* parameters = controller.m_Values.Get();
    const ValueArray* parameterDefaults = controller.m_DefaultValues.Get();

    // Floats and object references: component fields, script fields, values
    // other areas bind, and the animator's own parameters.
    bindings->floatBindingCount = set.m_FloatBindingCount;
    // One entry for each of the set's bindings, found or not, so that entry i always belongs to
    // float value i. The same holds for the object references below.
    bindings->floatBindings = allocator.Construct<GenericBoundValue>(set.m_FloatBindingCount);
    bindings->objectReferenceBindingCount = set.m_ObjectReferenceBindingCount;
    bindings->objectReferenceBindings = allocator.Construct<GenericBoundValue>(set.m_ObjectReferenceBindingCount);
    // Without a cache no scene property binds, but curves of the animator's own parameters still
    // get their defaults.
    GenericBindingCache* cache = GetGenericBindingCache();
    auto bindProperty = [&](const GenericBinding& property, uint32_t type, uint32_t index)
    {
        // Such a curve has no scene target: only its default is set here and its entry stays
        // empty, so WriteFloatValues passes over it.
        if (property.classID == kAnimatorCurveClassID)
        {
            // A curve of the animator's own float parameter of that name.
            const int32_t p = parameters != nullptr && type == kFloatType ? FindValueIndex(parameters, property.attribute) : -1;
            // The parameter found by name must itself be a float. Its m_Index counts among the
            // floats alone: a parameter at position 3 with m_Index 1 takes its default from float
            // slot 1.
            if (p >= 0 && parameters->m_ValueArray[uint32_t(p)].m_Type == kFloatType)
            {
                const uint32_t from = parameters->m_ValueArray[uint32_t(p)].m_Index;
                defaults.m_FloatValues[index] = parameterDefaults != nullptr ? parameterDefaults->m_FloatValues[from] : 0.0f;
            }
            return;
        }
        auto found = paths.find(property.path);
        if (found == paths.end() || cache == nullptr)
            return;
        GenericBoundValue bound;
        if (type == kInt32Type)
        {
            // A property that turns out to be a float or a bool is refused here, since its slot
            // holds an integer reference value. The entry then stays empty and its default
            // untouched.
            const int32_t result = cache->BindObjectReference(property, *found->second, bound);
            if (result == kNotBound || result == kBoundAsFloat || result == kBoundAsBool || bound.targetObject == nullptr)
                return;
            defaults.m_IntValues[index] = ReadObjectReferenceValue(bound);
            bindings->objectReferenceBindings[index] = bound;
            return;
        }
        // Bound into a local first, so a refused or partly filled result never reaches the record.
        const int32_t result = cache->BindFloat(property, *found->second, bound);
        if ((result != kBoundAsFloat && result != kBoundAsBool) || bound.targetObject == nullptr)
            return;
        // The default is the property's value in the scene at the moment of binding; rebinding
        // reads it anew.
        defaults.m_FloatValues[index] = ReadFloatValue(bound);
        bindings->floatBindings[index] = bound;
    };
    for (uint32_t i = 0; i < set.m_FloatBindingCount; ++i)
        bindProperty(set.m_FloatBindings[i], kFloatType, i);
    for (uint32_t i = 0; i < set.m_ObjectReferenceBindingCount; ++i)
        bindProperty(set.m_ObjectReferenceBindings[i], kInt32Type, i);

    // Transform values: the transform of the path, or (optimized) the
    // skeleton node, whose default is the avatar's pose of it.
    if (!optimized)
    {
        // Only the hierarchy mode has transform entries. In optimized mode the values reach the
        // skeleton pose through the node indices built further down.
        bindings->transformBindingCount = retainedTransforms;
        bindings->transformBindings = allocator.Construct<GenericBindings::TransformBinding>(retainedTransforms);
    }
    for (uint32_t i = 0; i < retainedTransforms; ++i)
    {
        const ValueConstant& value = values->m_ValueArray[firstTransformValue + i];
        // The type is recorded before any of the skips below, because the writer's running index
        // counts entries without a target as well.
        if (!optimized)
            bindings->transformBindings[i].type = value.m_Type;
        if (!IsTransformValue(value.m_Type))
            continue;
        float4* slot = value.m_Type == kPositionType     ? &defaults.m_PositionValues[value.m_Index]
                       : value.m_Type == kQuaternionType ? &defaults.m_QuaternionValues[value.m_Index]
                                                         : &defaults.m_ScaleValues[value.m_Index];
        // A node missing from the skeleton leaves the slot as it was created; a node found without
        // an avatar pose takes the parts of a default xform.
        if (optimized)
        {
            const int32_t node = skeleton != nullptr ? FindSkeletonNode(*skeleton, value.m_ID) : -1;
            if (node >= 0)
                *slot = pose != nullptr ? (value.m_Type == kPositionType     ? pose[node].t
                                           : value.m_Type == kQuaternionType ? pose[node].q
                                                                             : pose[node].s)
                                        : (value.m_Type == kPositionType ? xform().t : value.m_Type == kQuaternionType ? xform().q : xform().s);
            continue;
        }
        auto found = paths.find(value.m_ID);
        // A human bone keeps its entry with a null transform. Its value still takes an index when
        // written, but the transform is left to WriteSkeletonPose, and the two would otherwise
        // overwrite each other.
        if (found == paths.end() || isHumanBone(value.m_ID))
            continue;
        Transform& transform = *found->second;
        *slot = TransformValue(transform, value.m_Type);
        bindings->transformBindings[i].transform = &transform;
        // One rect transform among the targets switches the whole record to compared writes, for
        // its plain transforms too.
        bindings->hasRectTransforms |= transform.IsDerivedFrom<RectTransform>();
        // Any bound value sets both the position and the rotation bit; the scale bit needs a bound
        // scale value.
        bindings->changeMask |= kPositionChanged | kRotationChanged | (value.m_Type == kScaleType ? kScaleChanged : 0);
        // The root's value indices are kept apart because WriteTransformValues passes over the
        // root. WriteRootTransformValues writes it from these, depending on whether root motion is
        // applied.
        if (&transform == &root)
            (value.m_Type == kPositionType     ? bindings->rootPositionIndex
             : value.m_Type == kQuaternionType ? bindings->rootRotationIndex
                                               : bindings->rootScaleIndex) = int32_t(value.m_Index);
    }

    // Per avatar skeleton node, the values that animate it.
    if (skeleton != nullptr)
    {
        bindings->nodeCount = skeleton->m_Count;
        // Built in both modes and also for values without a transform, human bones included, since
        // the evaluation and WriteNodeValues work on nodes. A node with position value 4 and no
        // scale value gets m_Position 4 and keeps its unset m_Scale.
        bindings->nodeValueIndices = allocator.Construct<AvatarNodeBindings>(skeleton->m_Count);
        for (uint32_t i = 0; i < retainedTransforms; ++i)
        {
            const ValueConstant& value = values->m_ValueArray[firstTransformValue + i];
            const int32_t node = FindSkeletonNode(*skeleton, value.m_ID);
            if (node < 0)
                continue;
            AvatarNodeBindings& binding = bindings->nodeValueIndices[uint32_t(node)];
            if (value.m_Type == kPositionType)
                binding.m_Position = int32_t(value.m_Index);
            else if (value.m_Type == kQuaternionType)
                binding.m_Rotation = int32_t(value.m_Index);
            else if (value.m_Type == kScaleType)
                binding.m_Scale = int32_t(value.m_Index);
        }
    }
    // Per layer, whether its skeleton mask lets it drive the root motion.
    const int32_t rootMotionBone = avatar.m_RootMotionBoneIndex;
    // The ID is 0 when there is no skeleton or the bone index is outside it, so m_ID is never read
    // out of range.
    const uint32_t rootMotionBoneID =
        skeleton != nullptr && rootMotionBone >= 0 && uint32_t(rootMotionBone) < skeleton->m_Count ? skeleton->m_ID[uint32_t(rootMotionBone)] : 0;
    bindings->layerCount = controller.m_LayerArray.size();
    bindings->layerRootMotion = allocator.Construct<uint8_t>(bindings->layerCount);
    for (uint32_t layer = 0; layer < bindings->layerCount; ++layer)
        bindings->layerRootMotion[layer] = LayerDrivesRootMotion(controller.m_LayerArray[layer], rootMotionBoneID) ? 1 : 0;

    // Without a transform hierarchy, per exposed transform whether its node
    // is scaled: a scale value animates it, or its parent is scaled and it is
    // not a human bone (parents first; a human bone never needs scale).
    if (optimized && skeleton != nullptr && avatarBindings->exposedTransformCount > 0)
    {
        // The first loop marks nodes with a scale value, the second hands the mark down from
        // parent to child in one sweep. A human bone clears its mark at its turn, which also stops
        // the inheritance: with 2 scaled, 3 a human child of 2 and 4 a child of 3, only 2 stays
        // marked unless 4 has a scale value itself.
        std::vector<uint8_t> needs(skeleton->m_Count, 0);
        for (uint32_t node = 0; node < skeleton->m_Count; ++node)
            needs[node] = bindings->nodeValueIndices[node].m_Scale >= 0 ? 1 : 0;
        for (uint32_t node = 0; node < skeleton->m_Count; ++node)
        {
            const bool humanBone = node < avatar.m_HumanSkeletonReverseIndexCount && avatar.m_HumanSkeletonReverseIndexArray[node] != -1;
            // Only a parent with a smaller index is used, because its mark is already final at
            // that point.
            const int32_t parent = skeleton->m_Node[node].m_ParentId;
            if (humanBone)
                needs[node] = 0;
            else if (parent >= 0 && uint32_t(parent) < node && needs[uint32_t(parent)] != 0)
                needs[node] = 1;
        }
        bindings->exposedCount = avatarBindings->exposedTransformCount;
        bindings->exposedNeedsScale = allocator.Construct<uint8_t>(bindings->exposedCount);
        for (uint32_t i = 0; i < bindings->exposedCount; ++i)
        {
            // Scale follows the transform's own node, not its placement, so an exposed transform
            // that is only placed by its mesh's root bone is never scaled.
            const int32_t node = avatarBindings->exposedTransforms[i].node;
            bindings->exposedNeedsScale[i] = node >= 0 && needs[uint32_t(node)] != 0 ? 1 : 0;
        }
    }

    // The bound values record the evaluation reads.
    ControllerBindings& bound = bindings->boundValues;
    // These are borrowed pointers: the avatar, the controller and the clip set have to outlive the
    // record, and the rest points into arrays the record itself frees.
    bound.m_Avatar = &avatar;
    bound.m_Controller = &controller;
    bound.m_Values = values;
    bound.m_DefaultValues = bindings->defaults;
    bound.m_Clips = set.m_ClipEvaluationSet;
    // Clips with motion curves move the root (generic root motion).
    bound.m_RootMotion = set.m_ClipEvaluationSet != nullptr && set.m_ClipEvaluationSet->m_HasRootMotion;
    // The set may have no clip evaluation data, so each use tests for it; a map without values is
    // passed as null as well.
    bound.m_ParameterToValue =
        set.m_ClipEvaluationSet != nullptr && set.m_ClipEvaluationSet->m_ValueCount > 0 ? set.m_ClipEvaluationSet->m_ValueToAnimatedValue : nullptr;
    bound.m_NodeBindings = bindings->nodeValueIndices;
    bound.m_LayerRootMotion = bindings->layerCount > 0 ? bindings->layerRootMotion : nullptr;
    // Without the constant values no clip needs its curves past its used ones.
    bound.m_ReducedCurveCounts = bindings->constantOptimization;
    // Comes last, when every target is final and the record can be handed out.
    WatchTargets(*bindings);
    return bindings;
}

// One bound transform value into its transform; true when it was stored.
// With rect transforms among the targets a value equal to the transform's
// (within 1e-10 squared) is not written; without them every write leaves
// its pending change bit.
bool StoreTransformValue(Transform& transform, uint32_t type, uint32_t index, const ValueArray& values, bool compare)
{
    // Without comparison everything counts as different. With it, a move of 0.00002 gives 4e-10
    // squared and is written, while one of 0.000005 gives 2.5e-11 and is not.
    auto differs = [compare](const Vector3f& a, const Vector3f& b) { return !compare || SqrMagnitude(a - b) > 1e-10f; };
    bool stored = false;
    if (type == kPositionType)
    {
        const float4 p = values.m_PositionValues[index];
        const Vector3f position(p.x, p.y, p.z);
        if ((stored = differs(transform.GetLocalPosition(), position)))
            transform.StoreLocalPositionDeferred(position);
    }
    else if (type == kQuaternionType)
    {
        // Blended rotations need not have unit length, so the value is normalized before it is
        // compared or stored.
        const float4 q = NormalizeQ(values.m_QuaternionValues[index]);
        const Quaternionf old = transform.GetLocalRotation();
        const float4 o(old.x, old.y, old.z, old.w);
        // q and -q are the same rotation, so the value counts as unchanged when either the
        // difference or the sum is near zero.
        const float4 d = o - q, e = o + q;
        if ((stored = !compare || (Dot4(d, d) > 1e-10f && Dot4(e, e) > 1e-10f)))
            transform.StoreLocalRotationDeferred(Quaternionf(q.x, q.y, q.z, q.w));
    }
    else
    {
        const float4 s = values.m_ScaleValues[index];
        const Vector3f scale(s.x, s.y, s.z);
        if ((stored = differs(transform.GetLocalScale(), scale)))
            transform.StoreLocalScaleDeferred(scale);
    }
    if (!compare)
        transform.AddPendingChangesDeferred(type == kPositionType ? kPositionChanged : type == kQuaternionType ? kRotationChanged : kScaleChanged);
    // Each true result obliges the caller to finish one deferred store, either at once or through
    // the list.
    return stored;
}

// With a list, the transform is only noted and the finishing is left to whoever owns the list,
// which is what lets write jobs avoid touching state shared between animators. The list takes one
// entry per store, so a transform may stand in it several times.
void Finish(Transform& transform, dynamic_array<Transform*>* stores)
{
    if (stores != nullptr)
        stores->push_back(&transform);
    else
        transform.FinishDeferredStore();
}

// Each written object hears of its new values once per run of writes; only
// a target whose stored value changed hears of it.
template <class Write> void WriteFieldValues(const GenericBoundValue* fields, uint32_t count, Write write)
{
    // The notification is held back until another object is written or the run ends. If all writes
    // change something, targets A, A, B, A give three calls: A, B, A. Bindings of one object that
    // lie side by side thus cost one call.
    Object* last = nullptr;
    for (uint32_t i = 0; i < count; ++i)
    {
        const GenericBoundValue& bound = fields[i];
        // The write happens inside this test. An unchanged value leaves `last` alone, so it
        // neither causes a notification nor splits a run of the same object.
        if (bound.targetObject == nullptr || !write(bound, i))
            continue;
        if (bound.targetObject != last && last != nullptr)
            last->AwakeAfterLoad(kAwakeAnimatedWrite);
        last = bound.targetObject;
    }
    if (last != nullptr)
        last->AwakeAfterLoad(kAwakeAnimatedWrite);
}
} // namespace

void CollectTransformPaths(Transform& root, std::map<uint32_t, Transform*>& out)
{
    // Walks depth first with its own stack, so a deep hierarchy cannot exhaust the call stack. The
    // root is in the result too, and `out` is added to, not cleared.
    std::vector<Transform*> stack{&root};
    while (!stack.empty())
    {
        Transform* transform = stack.back();
        stack.pop_back();
        // Keys are hashes of the path relative to the root. emplace keeps the first transform of a
        // key, which is why the visiting order decides between equal paths.
        out.emplace(ComputeCRC32(transform->GetTransformPath(&root)), transform);
        // Children pushed last first: the walk visits them in child order,
        // so of same-named siblings the first keeps the path.
        for (int c = transform->GetChildrenCount() - 1; c >= 0; --c)
            stack.push_back(&transform->GetChild(c));
    }
}

AvatarBindings* BindAvatarTransforms(Transform& root, const AvatarConstant& avatar, memory::Allocator& allocator)
{
    AvatarBindings* bindings = allocator.Construct<AvatarBindings>();
    // 0 stands for a root without a game object.
    bindings->rootGameObjectID = root.GetGameObjectPtr() != nullptr ? root.GetGameObject().GetInstanceID() : 0;
    const Skeleton* skeleton = SkeletonOf(avatar);
    // An avatar without a skeleton gives an empty record, not null, so callers can write with it
    // and release it like any other.
    if (skeleton == nullptr)
        return bindings;
    bindings->skeletonTransformCount = skeleton->m_Count;
    // Indexed by skeleton node, with null for nodes that are not wanted or have no transform;
    // WriteSkeletonPose skips those.
    bindings->skeletonTransforms = allocator.Construct<Transform*>(skeleton->m_Count);
    // The human skeleton's nodes, and the nodes above the first of them.
    std::vector<bool> wanted(skeleton->m_Count, false);
    int32_t first = -1;
    for (uint32_t i = 0; i < avatar.m_HumanSkeletonIndexCount; ++i)
    {
        // Entries outside the skeleton are ignored, negative ones included.
        const int32_t node = avatar.m_HumanSkeletonIndexArray[i];
        if (node < 0 || uint32_t(node) >= skeleton->m_Count)
            continue;
        wanted[uint32_t(node)] = true;
        if (first < 0)
            first = node;
    }
    // Without a usable human node nothing is bound, and the walk over the hierarchy is saved.
    if (first < 0)
        return bindings;
    // Climbs from the first human node to the top, marking each ancestor: with 5 below 2, 2 below
    // 1 and 1 below 0, it marks 2, 1 and 0. The step limit ends the climb even if the parent
    // indices form a loop.
    for (uint32_t steps = 0; steps < skeleton->m_Count; ++steps)
    {
        first = skeleton->m_Node[uint32_t(first)].m_ParentId;
        if (first >= 0 && uint32_t(first) < skeleton->m_Count)
            wanted[uint32_t(first)] = true;
        else
            break;
    }
    std::map<uint32_t, Transform*> paths;
    CollectTransformPaths(root, paths);
    for (uint32_t node = 0; node < skeleton->m_Count; ++node)
    {
        // An unwanted node takes the same way out as one whose path the hierarchy does not have.
        auto found = wanted[node] ? paths.find(skeleton->m_ID[node]) : paths.end();
        if (found == paths.end())
            continue;
        bindings->skeletonTransforms[node] = found->second;
        bindings->bound = 3;
    }
    WatchTargets(*bindings);
    return bindings;
}

AvatarBindings* BindAvatarExposedTransforms(Transform& root, const AvatarConstant& avatar, memory::Allocator& allocator)
{
    AvatarBindings* bindings = allocator.Construct<AvatarBindings>();
    bindings->rootGameObjectID = root.GetGameObjectPtr() != nullptr ? root.GetGameObject().GetInstanceID() : 0;
    const Skeleton* skeleton = SkeletonOf(avatar);
    if (skeleton == nullptr || root.GetChildrenCount() == 0)
        return bindings;
    bindings->exposedTransforms = allocator.Construct<AvatarBindings::ExposedTransform>(uint32_t(root.GetChildrenCount()));
    // Only the root's direct children are considered, not deeper descendants.
    for (int c = 0; c < root.GetChildrenCount(); ++c)
    {
        Transform& child = root.GetChild(c);
        AvatarBindings::ExposedTransform exposed;
        exposed.transform = &child;
        const uint32_t name = ComputeCRC32(child.GetName());
        // Matched by the hash of the bare name, not the path, so the child may stand for a node at
        // any depth. The first node of that name wins.
        for (uint32_t node = 0; node < avatar.m_SkeletonNameIDCount && node < skeleton->m_Count && exposed.node < 0; ++node)
            if (avatar.m_SkeletonNameIDArray[node] == name)
                exposed.node = int32_t(node);
        // node tells which bone the transform is and drives its path and scale; placement tells
        // which node's pose it takes. They part only for the skinned meshes below.
        exposed.placement = exposed.node;
        // A skinned mesh stands where its mesh's root bone is.
        const SkinnedMeshRenderer* renderer = child.GetGameObject().QueryComponent<SkinnedMeshRenderer>();
        const Mesh* mesh = renderer != nullptr ? renderer->GetMesh() : nullptr;
        const int32_t rootBone = mesh != nullptr ? FindSkeletonNode(*skeleton, mesh->GetRootBoneNameHash()) : -1;
        if (rootBone >= 0)
            exposed.placement = rootBone;
        // A child with neither a node nor a root bone is left out, so the entries are packed and
        // their index is not the child index.
        if (exposed.placement >= 0)
            bindings->exposedTransforms[bindings->exposedTransformCount++] = exposed;
    }
    WatchTargets(*bindings);
    return bindings;
}

GenericBindings* BindGenericBindings(const ClipBindingSet& set, Transform& root, const AvatarConstant& avatar, const ControllerConstant& controller,
                                     bool allowConstantOptimization, memory::Allocator& allocator)
{
    // Null avatar bindings select the mode with a transform hierarchy.
    return BindGenericValues(set, root, avatar, controller, nullptr, allowConstantOptimization, allocator);
}

GenericBindings* BindGenericBindingsOptimized(const ClipBindingSet& set, Transform& root, const AvatarConstant& avatar,
                                              const ControllerConstant& controller, const AvatarBindings& avatarBindings,
                                              bool allowConstantOptimization, memory::Allocator& allocator)
{
    // The avatar bindings are read during the call and not kept, but the scale flags are indexed
    // like their exposed transforms. WriteExposedTransforms must get the two records that were
    // bound together.
    return BindGenericValues(set, root, avatar, controller, &avatarBindings, allowConstantOptimization, allocator);
}

void ReleaseAvatarBindings(AvatarBindings* bindings, memory::Allocator& allocator)
{
    if (bindings == nullptr)
        return;
    // The callbacks go before the memory does: a target destroyed later would otherwise call back
    // with a freed record.
    for (uint32_t i = 0; i < bindings->skeletonTransformCount; ++i)
        Unwatch(bindings->skeletonTransforms[i], &OnAvatarBindingTargetEvent, bindings);
    for (uint32_t i = 0; i < bindings->exposedTransformCount; ++i)
        Unwatch(bindings->exposedTransforms[i].transform, &OnAvatarBindingTargetEvent, bindings);
    allocator.Destroy(bindings->skeletonTransforms, bindings->skeletonTransformCount);
    allocator.Destroy(bindings->exposedTransforms, bindings->exposedTransformCount);
    allocator.Destroy(bindings);
}

void ReleaseGenericBindings(GenericBindings* bindings, memory::Allocator& allocator)
{
    if (bindings == nullptr)
        return;
    // The targets are found through the arrays, so these loops must finish before any array is
    // destroyed.
    for (uint32_t i = 0; i < bindings->transformBindingCount; ++i)
        Unwatch(bindings->transformBindings[i].transform, &OnGenericBindingTargetEvent, bindings);
    for (uint32_t i = 0; i < bindings->floatBindingCount; ++i)
        Unwatch(bindings->floatBindings[i].targetObject, &OnGenericBindingTargetEvent, bindings);
    for (uint32_t i = 0; i < bindings->objectReferenceBindingCount; ++i)
        Unwatch(bindings->objectReferenceBindings[i].targetObject, &OnGenericBindingTargetEvent, bindings);
    allocator.Destroy(bindings->transformBindings, bindings->transformBindingCount);
    allocator.Destroy(bindings->floatBindings, bindings->floatBindingCount);
    allocator.Destroy(bindings->objectReferenceBindings, bindings->objectReferenceBindingCount);
    DestroyValueArray(bindings->defaults, allocator);
    // Only the shortened layout itself is freed here; the elements it points to belong to the clip
    // binding set.
    allocator.Destroy(bindings->retainedValues);
    allocator.Destroy(bindings->nodeValueIndices, bindings->nodeCount);
    allocator.Destroy(bindings->layerRootMotion, bindings->layerCount);
    allocator.Destroy(bindings->exposedNeedsScale, bindings->exposedCount);
    allocator.Destroy(bindings);
}

void WriteSkeletonPose(const AvatarBindings& avatar, const SkeletonPose& pose, dynamic_array<Transform*>* stores)
{
    // The root node stands for the avatar root and is not written.
    for (uint32_t node = 1; node < avatar.skeletonTransformCount && node < pose.m_Count; ++node)
    {
        Transform* transform = avatar.skeletonTransforms[node];
        if (transform == nullptr)
            continue;
        // The pose is local to each node's parent. Its scale is not written, so the bones keep the
        // scale they have in the scene.
        const xform& x = pose.m_X[node];
        const float4 q = NormalizeQ(x.q);
        transform->StoreLocalPositionDeferred(Vector3f(x.t.x, x.t.y, x.t.z));
        transform->StoreLocalRotationDeferred(Quaternionf(q.x, q.y, q.z, q.w));
        transform->AddPendingChangesDeferred(kPositionChanged | kRotationChanged);
        // Once for each of the two stores.
        Finish(*transform, stores);
        Finish(*transform, stores);
    }
}

void WriteExposedTransforms(const AvatarBindings& avatar, const GenericBindings& generic, const SkeletonPose& globalPose)
{
    for (uint32_t i = 0; i < avatar.exposedTransformCount; ++i)
    {
        const AvatarBindings::ExposedTransform& exposed = avatar.exposedTransforms[i];
        // The cast turns a negative placement into a huge number, so one comparison rejects both
        // ends of the range.
        if (exposed.transform == nullptr || uint32_t(exposed.placement) >= globalPose.m_Count)
            continue;
        const xform& x = globalPose.m_X[uint32_t(exposed.placement)];
        const float4 r = NormalizeQ(x.q);
        // Sets world position and rotation, so the pose passed in must already be global.
        exposed.transform->SetPositionAndRotation(Vector3f(x.t.x, x.t.y, x.t.z), Quaternionf(r.x, r.y, r.z, r.w));
        // The generic record may hold no scale flags at all, in which case its count ends the
        // access before the array is touched.
        if (i >= generic.exposedCount || generic.exposedNeedsScale[i] == 0)
            continue;
        // The node's world scale, over what the parent already scales.
        const Transform* parent = exposed.transform->GetParent();
        const Vector3f by = parent != nullptr ? parent->GetLocalScale() : Vector3f(1.0f, 1.0f, 1.0f);
        // A node scale of 3 under a parent scale of 1.5 gives 2; a parent scale of 0 leaves the 3
        // as it is instead of dividing by zero.
        auto over = [](float a, float b) { return b != 0.0f ? a / b : a; };
        exposed.transform->SetLocalScale(Vector3f(over(x.s.x, by.x), over(x.s.y, by.y), over(x.s.z, by.z)));
    }
}

void WriteTransformValues(const GenericBindings& generic, const ValueArray& values, const Transform* root, dynamic_array<Transform*>* stores)
{
    // One running index per type, over the bound and the unbound values.
    uint32_t next[kLastType + 1] = {};
    for (uint32_t i = 0; i < generic.transformBindingCount; ++i)
    {
        const GenericBindings::TransformBinding& bound = generic.transformBindings[i];
        // Other attributes have no slot in the position, rotation or scale values and so take no
        // index.
        if (!IsTransformValue(bound.type))
            continue;
        // Advanced before the target is looked at. For position A, rotation A, an unbound position
        // and position B, B reads position slot 2; counting only bound entries would give it slot
        // 1. This relies on the set numbering each type's values in binding order.
        const uint32_t index = next[bound.type]++;
        if (bound.transform != nullptr && bound.transform != root &&
            StoreTransformValue(*bound.transform, bound.type, index, values, generic.hasRectTransforms))
            Finish(*bound.transform, stores);
    }
}

bool NeedsRootWrite(const GenericBindings& generic, bool rootMotionApplied)
{
    // Mirrors the conditions of WriteRootTransformValues and must change with them. With root
    // motion applied and only a position bound it is false; a bound scale makes it true either
    // way.
    return (!rootMotionApplied && (generic.rootPositionIndex >= 0 || generic.rootRotationIndex >= 0)) || generic.rootScaleIndex >= 0;
}

void WriteRootTransformValues(const GenericBindings& generic, const ValueArray& values, Transform& root, bool rootMotionApplied)
{
    const bool compare = generic.hasRectTransforms;
    auto write = [&](uint32_t type, int32_t index)
    {
        // The store is finished on the spot, not collected in a list as the write jobs do. A
        // negative index means the root has no value of that type.
        if (index >= 0 && StoreTransformValue(root, type, uint32_t(index), values, compare))
            root.FinishDeferredStore();
    };
    // Applied root motion already moves and turns the root, and writing the clips' values here
    // would overwrite that movement.
    if (!rootMotionApplied)
    {
        write(kPositionType, generic.rootPositionIndex);
        write(kQuaternionType, generic.rootRotationIndex);
    }
    write(kScaleType, generic.rootScaleIndex);
    // Sent even when nothing was stored here, so changes left pending on the root earlier go out
    // as well.
    root.FlushPendingChanges();
}

void WriteFloatValues(const GenericBindings& generic, const ValueArray& values)
{
    WriteFieldValues(generic.floatBindings, generic.floatBindingCount,
                     [&values](const GenericBoundValue& bound, uint32_t index)
                     {
                         // An unchanged field returns false, which keeps its object from being
                         // notified.
                         if (!WriteFloatValue(bound, values.m_FloatValues[index]))
                             return false;
                         // A rect transform whose field changed moves.
                         if (bound.targetObject->IsDerivedFrom<RectTransform>())
                             static_cast<Transform*>(bound.targetObject)->AddPendingChanges(kPositionChanged);
                         return true;
                     });
}

void WriteObjectReferenceValues(const GenericBindings& generic, const ValueArray& values)
{
    // The values are the integers in the slots that ReadObjectReferenceValue gave their defaults,
    // with the entry index as slot number.
    WriteFieldValues(generic.objectReferenceBindings, generic.objectReferenceBindingCount, [&values](const GenericBoundValue& bound, uint32_t index)
                     { return WriteObjectReferenceValue(bound, values.m_IntValues[index]); });
}

// Works in place, with the pose as both source and destination. The values must have the layout
// this record was bound with, since its node indices point straight into them.
void WriteNodeValues(const GenericBindings& generic, const ValueArray& values, SkeletonPose& pose)
{
    // The pose's own values stand for the unbound parts.
    PoseFromValueArray(generic.nodeCount, pose, values, generic.nodeValueIndices, pose, nullptr, 0);
}
