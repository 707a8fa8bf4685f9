/*
 * Ties animation into the engine's module system and the player loop. The module record at the end
 * names the class registration, early start and cleanup functions; start-up builds the curve
 * table, fills the skinning hooks and publishes the network provider, and cleanup takes these
 * back. The three step functions drive the animators, whose evaluating and writing are separate
 * passes, and the legacy animations.
 */
#include "Runtime/Animation/AnimationModule.h"

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorManager.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/AvatarPoseSkinning.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/KinemoAnimation.h"
#include "Runtime/Animation/Motion.h"
#include "Runtime/Animation/TrellisBehaviourPropertyBinding.h"
#include "Runtime/Animation/kinemo/NameHash.h"
#include "Runtime/BaseClasses/ObjectsModule.h"
#include "Runtime/Camera/AnimatorSkinning.h"
#include "Runtime/Player/ModuleInterfaces.h"
#include "Runtime/Core/Serialize/TypeTreeConversion.h"

namespace
{
// Owned here: created in StartAnimationEarly and deleted in CleanupAnimation, while others reach
// it through the published interface.
AnimationStateNetworkProvider* s_NetworkProvider = nullptr;

void RegisterAnimationClasses()
{
    RegisterClassCallbacks_Motion();
    RegisterClassCallbacks_AnimationClip();
    RegisterClassCallbacks_Avatar();
    RegisterClassCallbacks_Animation();
    RegisterClassCallbacks_RuntimeAnimatorController();
    RegisterClassCallbacks_AnimatorController();
    RegisterClassCallbacks_AnimatorOverrideController();
    RegisterClassCallbacks_Animator();
}

// The curve-name table exists before any clip is read.
void StartAnimationEarly()
{
    kinemo::BuildMuscleCurveTable();
    // Other areas register their custom bindings while their classes start.
    CreateKinemoAnimation();
    // Script components are below the binding interface; their enabled
    // state binds here.
    RegisterTrellisBehaviourPropertyBinding();
    // Skinned meshes whose bones have no transforms follow an animator's pose.
    GetAnimatorSkinningHooks().skinBones.Fill(&SkinBonesFromAnimatorPose);
    // The hooks take a plain Component, and the cast to Animator is unchecked, so callers must
    // pass an Animator.
    GetAnimatorSkinningHooks().resolveNodes.Fill([](Component& animator, const uint32_t* hashes, int count, uint16_t* out)
                                                 { return static_cast<Animator&>(animator).ResolveSkeletonNodes(hashes, count, out); });
    GetAnimatorSkinningHooks().skinMatrixFence.Fill([](Component& animator) { return &static_cast<Animator&>(animator).GetSkinMatrixFence(); });
    s_NetworkProvider = new AnimationStateNetworkProvider();
    SetIAnimationStateNetworkProvider(s_NetworkProvider);
    // Data stored under the constants' former field names.
    RegisterAllowNameConversion("AvatarConstant", "m_Skeleton", "m_AvatarSkeleton");
    RegisterAllowNameConversion("AvatarConstant", "m_SkeletonPose", "m_AvatarSkeletonPose");
    RegisterAllowNameConversion("ControllerConstant", "m_HumanLayerCount", "m_LayerCount");
    RegisterAllowNameConversion("ControllerConstant", "m_HumanLayerArray", "m_LayerArray");
    RegisterAllowNameConversion("StateConstant", "m_ID", "m_PathID");
}

// Hooks and the published interface are emptied before what stands behind them goes. The curve
// table, built first at start-up, is cleared last.
void CleanupAnimation()
{
    GetAnimatorSkinningHooks().skinBones.Fill(nullptr);
    GetAnimatorSkinningHooks().resolveNodes.Fill(nullptr);
    GetAnimatorSkinningHooks().skinMatrixFence.Fill(nullptr);
    // Unpublished before the delete, so the interface does not point at a freed provider.
    SetIAnimationStateNetworkProvider(nullptr);
    delete s_NetworkProvider;
    s_NetworkProvider = nullptr;
    DestroyKinemoAnimation();
    kinemo::ClearMuscleCurveTable();
}

const EngineModule* const kAnimationNeeds[] = {&kObjectsModule};
} // namespace

void AnimationFixedUpdate()
{
    // Without an animator manager the legacy animations still step.
    if (AnimatorManager* animators = GetAnimatorManager())
        animators->FixedUpdateEvaluate();
    Animation::UpdateAll();
}

void AnimatorFixedWrite()
{
    if (AnimatorManager* animators = GetAnimatorManager())
        animators->FixedUpdateWrite();
}

void AnimationUpdate()
{
    // The legacy step sits between the animators' evaluation and their write, so where both drive
    // the same target the animators' values land last.
    AnimatorManager* animators = GetAnimatorManager();
    if (animators != nullptr)
        animators->UpdateEvaluate();
    Animation::UpdateAll();
    if (animators != nullptr)
        animators->UpdateWrite();
}

// The extern declaration in the header gives this const object external linkage; designated
// initializers have to follow the member order of EngineModule.
const EngineModule kAnimationModule = {
    .name = "Animation",
    .needs = kAnimationNeeds,
    .registerClasses = &RegisterAnimationClasses,
    .startEarly = &StartAnimationEarly,
    .cleanup = &CleanupAnimation,
};
