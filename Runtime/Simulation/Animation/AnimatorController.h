#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <memory>

#include "Runtime/Simulation/Animation/AnimationClip.h"
#include "Runtime/Simulation/Animation/ClipBindingSet.h"
#include "Runtime/Simulation/Animation/kinemo/Allocator.h"
#include "Runtime/Simulation/Animation/kinemo/Controller.h"
#include "Runtime/Simulation/Animation/kinemo/ControllerBuilder.h"
#include "Runtime/Objects/BaseClasses/NamedObject.h"
#include "Runtime/Objects/BaseClasses/ObjectUserList.h"

// What an animator plays: the controller constant (layers, state machines,
// parameters) and the clips its leaves name by clip ID.
struct StateMachineBehaviourVectorDescription;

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
    // The states' behaviours (script objects) and which of them each state of
    // a layer has; null when the controller has none.
    virtual const std::vector<PPtr<Object>>* GetStateMachineBehaviours() const { return nullptr; }
    virtual const StateMachineBehaviourVectorDescription* GetStateMachineBehaviourDescription() const { return nullptr; }
    // False when the state machines must run where their behaviours can be
    // called (the state-machine enter and exit messages), not in a job.
    virtual bool IsMultiThreadedStateMachine() const { return true; }
    // The name a hash stands for; empty when the controller does not know it.
    virtual std::string NameFromHash(uint32_t id) const
    {
        (void)id;
        return std::string();
    }
    // The bindings of the clips the leaves play, in the order the leaves
    // index them: built on first use and again once the constant or a clip
    // changed; null without a constant.
    virtual std::shared_ptr<const SharedClipBindingSet> GetClipBindingSet();
    // What the bindings are made in: null, blocks of the set's own.
    virtual const kinemo::memory::KinemoAllocator* GetBindingsAllocator() const { return nullptr; }
    // A query the override controller passes on to the controller it wraps;
    // null here.
    virtual Object* ForwardedQuery(int32_t first, int32_t second) const
    {
        (void)first;
        (void)second;
        return nullptr;
    }
    // A copy of the clip list (instance IDs), as the clip dependencies see it.
    virtual std::vector<int32_t> CopyAnimationClips() const { return {}; }
    // Links the clip dependencies afresh with every clip of
    // CopyAnimationClips that resolves, so a changed clip reaches this
    // controller.
    void RegisterClipDependencies();
    UserList& GetClipDependencies() { return m_Dependencies; }
    // The clip ID of each leaf clip, in the order the leaves index them.
    static std::vector<uint32_t> LeafClipIDs(const kinemo::ControllerConstant& constant);
    // The animators bound to this controller (directly or through override
    // controllers standing on it): told "OnDidModifyAnimatorController"
    // before what they hold of it changes or goes away.
    UserList& GetUsers() { return m_Users; }
    void NotifyUsers(const MessageIdentifier& message);
    // The controller this one overrides; null for any other kind.
    virtual RuntimeAnimatorController* GetOverriddenController() const { return nullptr; }

protected:
    void CleanupBeforeDestroy() override;
    // A message one of the clips sent through the clip dependencies.
    virtual void ClipDependencyMessage(const MessageIdentifier& message) { (void)message; }
    void DropClipBindingSet() { m_ClipBindingSet.reset(); }
    bool HasClipBindingSet() const { return m_ClipBindingSet != nullptr; }

private:
    static void RelayClipDependencyMessage(Object& owner, const MessageIdentifier& message);
    UserList m_Users{this};
    UserList m_Dependencies{this};
    bool ClipBindingSetIsCurrent(const kinemo::ControllerConstant* constant, const std::vector<uint32_t>& clipIDs) const;
    std::shared_ptr<SharedClipBindingSet> m_ClipBindingSet;
};

VELKO_DECLARE_CLASS_CALLBACKS(RuntimeAnimatorController)

// Which behaviours of the shared list belong to a state of a layer.
struct StateKey
{
    uint32_t m_StateID = 0;
    int32_t m_LayerIndex = 0;

    static const char* GetTypeString() { return "StateKey"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_StateID);
        TRANSFER(m_LayerIndex);
    }
};

struct StateRange
{
    uint32_t m_StartIndex = 0;
    uint32_t m_Count = 0;

    static const char* GetTypeString() { return "StateRange"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_StartIndex);
        TRANSFER(m_Count);
    }
};

struct StateMachineBehaviourVectorDescription
{
    // Ascending by state, then layer; stored as a map.
    std::vector<std::pair<StateKey, StateRange>> m_StateMachineBehaviourRanges;
    std::vector<uint32_t> m_StateMachineBehaviourIndices;

    static const char* GetTypeString() { return "StateMachineBehaviourVectorDescription"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

// The compiled state machine of a controller, stored as one block, with the
// names of its hashes, its clips and its states' behaviours. Clip ID k of the
// block plays the k-th clip of the clip list.
class AnimatorController : public RuntimeAnimatorController
{
    VELKO_DECLARE_OBJECT_CLASS(AnimatorController, RuntimeAnimatorController)
    VELKO_DECLARE_OBJECT_SERIALIZE(AnimatorController)

    AnimatorController(MemLabelIdentifier label, ObjectCreationMode mode);
    ~AnimatorController() override;

    // Builds the constant afresh; the description's clip IDs index `clips`.
    void Build(const kinemo::ControllerDescription& description, const std::vector<AnimationClip*>& clips);
    // A constant read anew: the animators bound to the old one let it go,
    // and the clip dependencies and bindings are built for it.
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;

    const kinemo::ControllerConstant* GetControllerConstant() const override { return m_Controller; }
    AnimationClip* GetClipForID(uint32_t clipID) const override;
    std::vector<AnimationClip*> GetAnimationClips() const override;
    const std::vector<PPtr<Object>>* GetStateMachineBehaviours() const override { return &m_StateMachineBehaviours; }
    const StateMachineBehaviourVectorDescription* GetStateMachineBehaviourDescription() const override { return &m_StateMachineBehaviourVectorDescription; }
    // The name a hash stands for; empty when the table lacks it.
    std::string StringFromID(uint32_t id) const;
    std::string NameFromHash(uint32_t id) const override { return StringFromID(id); }
    void AddString(uint32_t id, const std::string& name) { m_TOS.emplace(id, name); }
    uint32_t GetControllerSize() const { return m_ControllerSize; }
    bool IsMultiThreadedStateMachine() const override { return m_MultiThreadedStateMachine; }
    void SetMultiThreadedStateMachine(bool value) { m_MultiThreadedStateMachine = value; }
    std::vector<int32_t> CopyAnimationClips() const override;
    // Frees the constant, the strings, the clip and behaviour lists.
    void ClearData();

    std::vector<PPtr<AnimationClip>> m_AnimationClips;
    StateMachineBehaviourVectorDescription m_StateMachineBehaviourVectorDescription;
    std::vector<PPtr<Object>> m_StateMachineBehaviours;

protected:
    void CleanupBeforeDestroy() override;
    // A clip changed: the animators let go of what they hold of it.
    void ClipDependencyMessage(const MessageIdentifier& message) override;

private:
    // A root without layers, state machines or parameters.
    kinemo::ControllerConstant* MakeEmptyConstant();
    // A constant read short or pointing outside itself is replaced by an empty one.
    void DropCorruptConstant(bool readError);

    kinemo::memory::ChainedAllocator m_Allocator{4096};
    kinemo::ControllerConstant* m_Controller = nullptr;
    uint32_t m_ControllerSize = 0;
    std::map<uint32_t, std::string> m_TOS;
    bool m_MultiThreadedStateMachine = true;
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
    // The base's clips with the overrides in their places, as many as the
    // base has.
    std::vector<AnimationClip*> GetAnimationClips() const override;
    // The base's clips; none without a base.
    std::vector<AnimationClip*> GetBaseClips() const;
    // The overridden controller's.
    const std::vector<PPtr<Object>>* GetStateMachineBehaviours() const override;
    const StateMachineBehaviourVectorDescription* GetStateMachineBehaviourDescription() const override;
    bool IsMultiThreadedStateMachine() const override;
    std::string NameFromHash(uint32_t id) const override;
    // Null `replacement` removes the override of `original`.
    void SetOverride(AnimationClip& original, AnimationClip* replacement);
    RuntimeAnimatorController* GetOverriddenController() const override { return Base(); }
    // Links to the base's users, then the animators bound before rebind.
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    Object* ForwardedQuery(int32_t first, int32_t second) const override;
    // The base's clips with every pair's override, even one that does not
    // resolve.
    std::vector<int32_t> CopyAnimationClips() const override;
    // The cached bindings, built when there are none; without a base (or
    // its constant) null, and the pairs are dropped.
    std::shared_ptr<const SharedClipBindingSet> GetClipBindingSet() override;
    std::shared_ptr<const SharedClipBindingSet> BuildBindingsCache();
    void ReleaseBindingsCache() { DropClipBindingSet(); }
    bool HasBindingsCache() const { return HasClipBindingSet(); }
    // The bindings are made and freed record by record under this
    // controller's own label.
    const kinemo::memory::KinemoAllocator* GetBindingsAllocator() const override { return &m_BindingsAllocator; }
    bool IsLinkedToBase() const { return m_BaseLink.GetCount() != 0; }

    PPtr<RuntimeAnimatorController> m_Controller;
    std::vector<AnimationClipOverride> m_Clips;

protected:
    void CleanupBeforeDestroy() override;
    // A substituted clip changed: the bindings go, the users are not told.
    void ClipDependencyMessage(const MessageIdentifier& message) override;

private:
    // This controller's entry among the base's users: a changed base drops
    // the bindings and tells this controller's users.
    UserList m_BaseLink{this};
    kinemo::memory::KinemoAllocator m_BindingsAllocator;
    static void RelayBaseMessage(Object& owner, const MessageIdentifier& message);
    // A stored loop of override controllers passes a message round once.
    bool m_Relaying = false;
    // The controller this one overrides; null without one, for itself, and
    // past a depth no sound chain reaches.
    RuntimeAnimatorController* Base() const;
    AnimationClip* Replace(AnimationClip* clip) const;
};

VELKO_DECLARE_CLASS_CALLBACKS(AnimatorOverrideController)

// The behaviour ranges in stored order, described and streamed as a map.
struct StateRangeMapRef
{
    std::vector<std::pair<StateKey, StateRange>>& ranges;
};

template <> struct SerializeTraits<StateRangeMapRef> : SerializeTraitsBase<StateRangeMapRef>
{
    static constexpr bool MightContainPPtr() { return false; }
    static const char* GetTypeString() { return "map"; }
    template <class TransferFunction> static void Transfer(StateRangeMapRef& data, TransferFunction& transfer)
    {
        transfer.TransferSTLStyleArray(data.ranges);
    }
};

template <class TransferFunction> void StateMachineBehaviourVectorDescription::Transfer(TransferFunction& transfer)
{
    StateRangeMapRef ranges{m_StateMachineBehaviourRanges};
    transfer.Transfer(ranges, "m_StateMachineBehaviourRanges");
    TRANSFER(m_StateMachineBehaviourIndices);
}

template <class TransferFunction> void AnimatorController::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(5);
    if constexpr (TransferFunction::IsWriting())
    {
        // The size goes out as it stands (0 for a controller never built or
        // read): writing changes nothing but the empty root it may make.
        if (m_Controller == nullptr)
            m_Controller = MakeEmptyConstant();
    }
    // A read changes the constant in place: bindings built on it are stale.
    if constexpr (TransferFunction::IsReading() && !TransferFunction::IsRemapPPtrTransfer())
        DropClipBindingSet();
    transfer.Transfer(m_ControllerSize, "m_ControllerSize");
    kinemo::TransferBlobRoot(transfer, m_Allocator, m_Controller, m_ControllerSize, "m_Controller",
                             [this](bool readError) { DropCorruptConstant(readError); });
    if constexpr (!TransferFunction::IsRemapPPtrTransfer())
    {
        if constexpr (TransferFunction::IsReading())
            m_TOS.clear();
        transfer.Transfer(m_TOS, "m_TOS");
    }
    transfer.Transfer(m_AnimationClips, "m_AnimationClips");
    if constexpr (!TransferFunction::IsRemapPPtrTransfer())
        transfer.Transfer(m_StateMachineBehaviourVectorDescription, "m_StateMachineBehaviourVectorDescription");
    transfer.Transfer(m_StateMachineBehaviours, "m_StateMachineBehaviours");
    transfer.Transfer(m_MultiThreadedStateMachine, "m_MultiThreadedStateMachine", TransferMetaFlags(1));
    transfer.Align();
}

template <class TransferFunction> void AnimatorOverrideController::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Controller, "m_Controller");
    transfer.Transfer(m_Clips, "m_Clips");
}
