#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/kinemo/Allocator.h"
#include "Runtime/Animation/kinemo/Controller.h"
#include "Runtime/Animation/kinemo/ControllerBuilder.h"
#include "Runtime/BaseClasses/NamedObject.h"

// What an animator plays: the controller constant (layers, state machines,
// parameters) and the clips its leaves name by clip ID.
class RuntimeAnimatorController : public NamedObject
{
    VELKO_DECLARE_OBJECT_CLASS(RuntimeAnimatorController, NamedObject)

    RuntimeAnimatorController(MemLabelIdentifier label, ObjectCreationMode mode);
    ~RuntimeAnimatorController() override;

    // Null while the controller has no constant.
    virtual const kinemo::ControllerConstant* GetControllerConstant() const { return nullptr; }
    // The clip a leaf's clip ID plays; null when there is none.
    virtual AnimationClip* GetClipForID(uint32_t clipID) const
    {
        (void)clipID;
        return nullptr;
    }
    virtual std::vector<AnimationClip*> GetAnimationClips() const { return {}; }
};

VELKO_DECLARE_CLASS_CALLBACKS(RuntimeAnimatorController)

// A controller made from a description: clip ID k plays the k-th clip of
// the clip list.
class AnimatorController : public RuntimeAnimatorController
{
    VELKO_DECLARE_OBJECT_CLASS(AnimatorController, RuntimeAnimatorController)
    VELKO_DECLARE_OBJECT_SERIALIZE(AnimatorController)

    AnimatorController(MemLabelIdentifier label, ObjectCreationMode mode);
    ~AnimatorController() override;

    // Builds the constant afresh; the description's clip IDs index `clips`.
    void Build(const kinemo::ControllerDescription& description, const std::vector<AnimationClip*>& clips);

    const kinemo::ControllerConstant* GetControllerConstant() const override { return m_Controller; }
    AnimationClip* GetClipForID(uint32_t clipID) const override;
    std::vector<AnimationClip*> GetAnimationClips() const override;

    std::vector<PPtr<AnimationClip>> m_AnimationClips;

private:
    kinemo::memory::ChainedAllocator m_Allocator{4096};
    kinemo::ControllerConstant* m_Controller = nullptr;
};

VELKO_DECLARE_CLASS_CALLBACKS(AnimatorController)

struct AnimationClipOverride
{
    PPtr<AnimationClip> m_OriginalClip;
    PPtr<AnimationClip> m_OverrideClip;

    static const char* GetTypeString() { return "AnimationClipOverride"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_OriginalClip);
        TRANSFER(m_OverrideClip);
    }
};

// Another controller's layers and states with some of its clips swapped.
class AnimatorOverrideController : public RuntimeAnimatorController
{
    VELKO_DECLARE_OBJECT_CLASS(AnimatorOverrideController, RuntimeAnimatorController)
    VELKO_DECLARE_OBJECT_SERIALIZE(AnimatorOverrideController)

    AnimatorOverrideController(MemLabelIdentifier label, ObjectCreationMode mode);
    ~AnimatorOverrideController() override;

    const kinemo::ControllerConstant* GetControllerConstant() const override;
    AnimationClip* GetClipForID(uint32_t clipID) const override;
    std::vector<AnimationClip*> GetAnimationClips() const override;
    // Null `replacement` removes the override of `original`.
    void SetOverride(AnimationClip& original, AnimationClip* replacement);

    PPtr<RuntimeAnimatorController> m_Controller;
    std::vector<AnimationClipOverride> m_Clips;

private:
    AnimationClip* Replace(AnimationClip* clip) const;
};

VELKO_DECLARE_CLASS_CALLBACKS(AnimatorOverrideController)

template <class TransferFunction> void AnimatorController::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_AnimationClips, "m_AnimationClips");
}

template <class TransferFunction> void AnimatorOverrideController::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Controller, "m_Controller");
    transfer.Transfer(m_Clips, "m_Clips");
}
