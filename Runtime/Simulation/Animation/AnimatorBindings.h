#pragma once

#include <cstdint>
#include <map>

#include "Runtime/Simulation/Animation/ClipBindingSet.h"
#include "Runtime/Simulation/Animation/GenericBindingCache.h"
#include "Runtime/Simulation/Animation/kinemo/Allocator.h"
#include "Runtime/Simulation/Animation/kinemo/AvatarConstant.h"
#include "Runtime/Simulation/Animation/kinemo/Controller.h"
#include "Runtime/Simulation/Animation/kinemo/Evaluation.h"
#include "Core/Containers/dynamic_array.h"

class Transform;

// What binding the avatar to a hierarchy left. With a transform hierarchy:
// a transform per skeleton node (null where unbound: only the human nodes
// and those above the first are wanted). Without one: the root's direct
// children that stand for skeleton nodes, placed from the pose. Every array
// comes from the allocator that made the record; a bound object being
// destroyed clears its entries.
struct AvatarBindings
{
    struct ExposedTransform
    {
        Transform* transform = nullptr;
        // Its own skeleton node (-1: none) and the node it is placed at.
        int32_t node = -1;
        int32_t placement = -1;
    };
    uint32_t skeletonTransformCount = 0;
    Transform** skeletonTransforms = nullptr;
    uint32_t exposedTransformCount = 0;
    ExposedTransform* exposedTransforms = nullptr;
    // 3 once a skeleton transform was bound.
    uint8_t bound = 0;
    int32_t rootGameObjectID = 0;
};
static_assert(sizeof(AvatarBindings::ExposedTransform) == 16, "an exposed transform is its transform and two nodes");

// What binding the controller's clip values to a hierarchy left: one entry
// per retained value of the clip binding set, its target null where nothing
// in the hierarchy answers to it. The arrays come from the record's
// allocator.
struct GenericBindings
{
    struct TransformBinding
    {
        // Position, rotation or scale; anything else is stored nowhere.
        uint32_t type = 0;
        Transform* transform = nullptr;
    };
    uint32_t transformBindingCount = 0;
    TransformBinding* transformBindings = nullptr;
    // Resolved through the generic binding cache, one per float value and
    // one per object-reference value of the set.
    uint32_t floatBindingCount = 0;
    GenericBoundValue* floatBindings = nullptr;
    uint32_t objectReferenceBindingCount = 0;
    GenericBoundValue* objectReferenceBindings = nullptr;
    // The values this animator evaluates: the set's values constant cut to
    // the retained values with their defaults, per skeleton node the values
    // that animate it, per layer whether it drives the root motion bone, and
    // the avatar, controller and clips they go with.
    kinemo::ControllerBindings boundValues;
    // The cut constant when values were dropped, and the arrays behind the
    // bound values record.
    kinemo::ValueArrayConstant* retainedValues = nullptr;
    kinemo::ValueArray* defaults = nullptr;
    uint32_t nodeCount = 0;
    kinemo::AvatarNodeBindings* nodeValueIndices = nullptr;
    uint32_t layerCount = 0;
    uint8_t* layerRootMotion = nullptr;
    // 1 | 2 for any position or rotation binding, 8 more for scale.
    int32_t changeMask = 0;
    // A rect transform among the targets: values are then written only
    // where they differ from the transform's.
    bool hasRectTransforms = false;
    // Every constant transform value already matched its target.
    bool constantOptimization = false;
    // The values that animate the root transform itself (-1: none).
    int32_t rootPositionIndex = -1;
    int32_t rootRotationIndex = -1;
    int32_t rootScaleIndex = -1;
    // Without a transform hierarchy: per exposed transform, whether its node
    // is scaled.
    uint32_t exposedCount = 0;
    uint8_t* exposedNeedsScale = nullptr;
};

// Every transform of the hierarchy under its path hash below the root; of
// transforms sharing a path, the first in a depth-first walk in child order.
void CollectTransformPaths(Transform& root, std::map<uint32_t, Transform*>& out);

// The avatar's skeleton bound below `root` (its skeleton's root stands
// there). With a transform hierarchy: a slot per skeleton node, holding the
// transform of its path for the human nodes and those above the first of
// them. Without one: the root's direct children that stand for skeleton
// nodes (by name; a skinned mesh at its mesh's root bone).
AvatarBindings* BindAvatarTransforms(Transform& root, const kinemo::AvatarConstant& avatar, kinemo::memory::Allocator& allocator);
AvatarBindings* BindAvatarExposedTransforms(Transform& root, const kinemo::AvatarConstant& avatar, kinemo::memory::Allocator& allocator);

// The clip binding set's values bound to the hierarchy below `root`: to
// transforms (but the human bones the humanoid pose drives), fields and
// object references, each target read for the value's default. Constant
// transform values every target already holds are dropped when allowed.
GenericBindings* BindGenericBindings(const ClipBindingSet& set, Transform& root, const kinemo::AvatarConstant& avatar,
                                     const kinemo::ControllerConstant& controller, bool allowConstantOptimization,
                                     kinemo::memory::Allocator& allocator);
// Without a transform hierarchy: the transform values drive the avatar's
// skeleton nodes (their defaults its pose), and only the root and the
// exposed transforms take the other values.
GenericBindings* BindGenericBindingsOptimized(const ClipBindingSet& set, Transform& root, const kinemo::AvatarConstant& avatar,
                                              const kinemo::ControllerConstant& controller, const AvatarBindings& avatarBindings,
                                              bool allowConstantOptimization, kinemo::memory::Allocator& allocator);

// Each release takes the bound objects' callbacks back, then frees the
// arrays and the record (null is ignored).
void ReleaseAvatarBindings(AvatarBindings* bindings, kinemo::memory::Allocator& allocator);
void ReleaseGenericBindings(GenericBindings* bindings, kinemo::memory::Allocator& allocator);

// The writes of an evaluation. The transform writes store values and
// pending change bits only; given `stores`, one entry per store is added
// for the main thread to finish (Transform::FinishDeferredStore) after a
// batch of writers on worker threads, else each store is finished at once.
// The pending changes are dispatched by the caller.
//
// The local pose of every bound skeleton transform but the root's.
void WriteSkeletonPose(const AvatarBindings& avatar, const kinemo::SkeletonPose& pose, dynamic_array<Transform*>* stores = nullptr);
// The exposed transforms at their placement nodes of the global pose.
void WriteExposedTransforms(const AvatarBindings& avatar, const GenericBindings& generic, const kinemo::SkeletonPose& globalPose);
// Every transform value but those of `root`.
void WriteTransformValues(const GenericBindings& generic, const kinemo::ValueArray& values, const Transform* root,
                          dynamic_array<Transform*>* stores = nullptr);
// The root's own values: its position and rotation only when root motion is
// not applied; then its pending changes are dispatched.
bool NeedsRootWrite(const GenericBindings& generic, bool rootMotionApplied);
void WriteRootTransformValues(const GenericBindings& generic, const kinemo::ValueArray& values, Transform& root, bool rootMotionApplied);
// Main thread: each changed target hears of its new values once per run of
// writes.
void WriteFloatValues(const GenericBindings& generic, const kinemo::ValueArray& values);
void WriteObjectReferenceValues(const GenericBindings& generic, const kinemo::ValueArray& values);
// Without a transform hierarchy: the output values as the local pose of the
// skeleton nodes they animate.
void WriteNodeValues(const GenericBindings& generic, const kinemo::ValueArray& values, kinemo::SkeletonPose& pose);
