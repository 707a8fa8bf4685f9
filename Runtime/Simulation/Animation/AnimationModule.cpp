#include "Runtime/Simulation/Animation/AnimationModule.h"

#include "Runtime/Simulation/Animation/Animation.h"
#include "Runtime/Simulation/Animation/AnimationClip.h"
#include "Runtime/Simulation/Animation/Animator.h"
#include "Runtime/Simulation/Animation/AnimatorController.h"
#include "Runtime/Simulation/Animation/AnimatorManager.h"
#include "Runtime/Simulation/Animation/Avatar.h"
#include "Runtime/Simulation/Animation/AvatarPoseSkinning.h"
#include "Runtime/Simulation/Animation/GenericBindingCache.h"
#include "Runtime/Simulation/Animation/KinemoAnimation.h"
#include "Runtime/Simulation/Animation/Motion.h"
#include "Runtime/Simulation/Animation/TrellisBehaviourPropertyBinding.h"
#include "Runtime/Simulation/Animation/kinemo/NameHash.h"
#include "Runtime/Objects/BaseClasses/ObjectsModule.h"
#include "Core/Serialize/TypeTreeConversion.h"
#include "Runtime/Device/Hooks/AnimatorSkinning.h"
#include "Runtime/Device/Hooks/ModuleInterfaces.h"

namespace
{
// In the order of the class table; the registry runs them by class ID.
void RegisterAnimationClasses()
{
    RegisterClassCallbacks_Animation();
    RegisterClassCallbacks_AnimationClip();
    RegisterClassCallbacks_RuntimeAnimatorController();
    RegisterClassCallbacks_AnimatorController();
    RegisterClassCallbacks_Animator();
    RegisterClassCallbacks_Avatar();
    RegisterClassCallbacks_Motion();
    RegisterClassCallbacks_AnimatorOverrideController();
}

void SetAnimatedPoseSkinning(bool on)
{
    AnimatorSkinningHooks& hooks = GetAnimatorSkinningHooks();
    if (!on)
    {
        hooks.skinBones.Fill(nullptr);
        hooks.resolveNodes.Fill(nullptr);
        hooks.skinMatrixFence.Fill(nullptr);
        return;
    }
    hooks.skinBones.Fill(&SkinBonesFromAnimatorPose);
    hooks.resolveNodes.Fill([](Component& animator, const uint32_t* hashes, int count, uint16_t* out)
                            { return static_cast<Animator&>(animator).ResolveSkeletonNodes(hashes, count, out); });
    hooks.skinMatrixFence.Fill([](Component& animator) { return &static_cast<Animator&>(animator).GetSkinMatrixFence(); });
}

// Skinned meshes whose bones have no transforms follow an animator's pose;
// the module object is published before any class starts, so that other
// areas can register their custom bindings while their classes start.
void CreateAnimationModule()
{
    SetAnimatedPoseSkinning(true);
    CreateGenericBindingCache();
    CreateKinemoAnimation();
}

// The skinning hook goes first: nothing may reach the module while it goes.
void DestroyAnimationModule()
{
    SetAnimatedPoseSkinning(false);
    DestroyKinemoAnimation();
    DestroyGenericBindingCache();
}

// The curve-name table exists before any clip is read.
void StartAnimationEarly()
{
    kinemo::BuildMuscleCurveTable();
    CreateAnimationModule();
    // Script components are below the binding interface; their enabled
    // state binds here.
    RegisterTrellisBehaviourPropertyBinding();
    // Data stored under the constants' former field names.
    RegisterAllowNameConversion("AvatarConstant", "m_Skeleton", "m_AvatarSkeleton");
    RegisterAllowNameConversion("AvatarConstant", "m_SkeletonPose", "m_AvatarSkeletonPose");
    RegisterAllowNameConversion("ControllerConstant", "m_HumanLayerCount", "m_LayerCount");
    RegisterAllowNameConversion("ControllerConstant", "m_HumanLayerArray", "m_LayerArray");
    RegisterAllowNameConversion("StateConstant", "m_ID", "m_PathID");
}

void CleanupAnimation()
{
    DestroyAnimationModule();
    kinemo::ClearMuscleCurveTable();
}

const EngineModule* const kAnimationNeeds[] = {&kObjectsModule};
} // namespace

void AnimatorFixedEvaluate()
{
    if (AnimatorManager* animators = GetAnimatorManager())
        animators->FixedUpdateEvaluate();
}

void AnimatorFixedWrite()
{
    if (AnimatorManager* animators = GetAnimatorManager())
        animators->FixedUpdateWrite();
}

void AnimatorEvaluate()
{
    if (AnimatorManager* animators = GetAnimatorManager())
        animators->UpdateEvaluate();
}

void AnimatorWrite()
{
    if (AnimatorManager* animators = GetAnimatorManager())
        animators->UpdateWrite();
}

void AnimationFixedUpdate()
{
    Animation::UpdateAll();
}

const EngineModule kAnimationModule = {
    .name = "Animation",
    .needs = kAnimationNeeds,
    .registerClasses = &RegisterAnimationClasses,
    .startEarly = &StartAnimationEarly,
    .cleanup = &CleanupAnimation,
};
