#pragma once

#include <cstdint>

#include "Core/Misc/Hook.h"

class Component;
class SharedMeshData;
class Matrix4x4f;
struct JobFence;
namespace Velko
{
class Material;
}

// The bone matrices of a skinned mesh whose bones have no transforms of
// their own, from the animated pose of the animator above it. Made by the
// renderer; the skinning hook frees it.
struct AnimatorSkinJob
{
    // The animator (a component of the animation module).
    Component* animator = nullptr;
    // Per bone, the skeleton node whose pose drives it (owned by the record).
    uint16_t* boneNodeIndices = nullptr;
    int32_t rootNodeIndex = 0;
    int32_t boneCount = 0;
    // When set (a reference the record holds): the root's inverse and the
    // bind poses are applied, and the reference is released at the end.
    SharedMeshData* meshData = nullptr;
    Matrix4x4f* output = nullptr;
};

// Filled by the animation module at start-up, cleared at shutdown; the
// skinned mesh renderers call them.
struct AnimatorSkinningHooks
{
    // Writes job->output and frees the record.
    Hook<void(AnimatorSkinJob* job)> skinBones{"AnimatorSkinningHooks.skinBones"};
    // The skeleton nodes of path hashes below the animator's avatar root;
    // false when the animator has no skeleton or one hash is not in it.
    Hook<bool(Component& animator, const uint32_t* hashes, int count, uint16_t* out)> resolveNodes{"AnimatorSkinningHooks.resolveNodes"};
    // The animator's fence of the skin-matrix jobs that read its pose: a
    // new job runs after it and takes its place; the animator syncs it
    // before it changes the pose or goes away.
    Hook<JobFence*(Component& animator)> skinMatrixFence{"AnimatorSkinningHooks.skinMatrixFence"};
};
AnimatorSkinningHooks& GetAnimatorSkinningHooks();

// What the animation module writes into the renderers it animates, filled
// by the renderers' own modules: the animation module links no renderer.
struct AnimatedRendererHooks
{
    // The renderer's own copy of the material in a slot (made on first
    // use), null for an empty slot. Filled by the camera module.
    Hook<Velko::Material*(Component& renderer, int slot)> materialInstance{"AnimatedRendererHooks.materialInstance"};
    // Sets a skinned mesh renderer's blend shape weight. Filled by the
    // skinned mesh module.
    Hook<void(Component& renderer, uint32_t channel, float weight)> setBlendShapeWeight{"AnimatedRendererHooks.setBlendShapeWeight"};
};
AnimatedRendererHooks& GetAnimatedRendererHooks();
