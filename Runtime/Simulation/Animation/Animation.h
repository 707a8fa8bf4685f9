#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Simulation/Animation/AnimationClip.h"
#include "Runtime/Simulation/Animation/AnimationState.h"
#include "Runtime/Objects/BaseClasses/Behaviour.h"

class Transform;

// The time (seconds) the legacy animation plays at: the time manager's
// current time, or what a test installed.
double CurrentAnimationTime();
typedef double (*AnimationClockFunction)();
// Null goes back to the time manager.
void SetAnimationClock(AnimationClockFunction clock);

// One distinct animated property of the component's hierarchy.
struct AnimationBoundCurveRecord
{
    enum Type : int32_t
    {
        kUnbound = 0,
        kLocalPosition = 1,
        kLocalRotation = 2,
        kLocalScale = 3,
        kFloatField = 5,
        kBoolField = 6,
        kBlendShape = 7,
        kGameObjectActive = 8,
        kMaterialReference = 9,
        kSpriteReference = 10,
        kMaterialFloat = 11,
        kMaterialColor = 12,
        kMaterialScaleOffset = 13,
    };
    int32_t targetInstanceID = 0;
    // Address of the written value, or the material index of material curves.
    uintptr_t address = 0;
    int32_t type = kUnbound;
    uint32_t activeMask = 0;
    Object* target = nullptr;
};

// A curve's key in the binding set: the path below the component's
// transform, the class, the attribute and the script of script components.
struct AnimationCurveKey
{
    std::string path;
    int32_t classID = 0;
    std::string attribute;
    const Object* script = nullptr;
    uint32_t hash = 0;

    bool operator==(const AnimationCurveKey& other) const
    {
        return hash == other.hash && classID == other.classID && path == other.path && attribute == other.attribute && script == other.script;
    }
};
// ELF hash of the path, XOR 4, XOR the ELF hash of the attribute; never below 2.
uint32_t ComputeAnimationCurveHash(const std::string& path, const std::string& attribute);

// The legacy animation component: plays, cross-fades and queues the states
// of its legacy clips by name and blends their curves into its hierarchy.
class Renderer;

class Animation : public Behaviour
{
    VELKO_DECLARE_OBJECT_CLASS(Animation, Behaviour)
    VELKO_DECLARE_OBJECT_SERIALIZE(Animation)

public:
    enum PlayMode
    {
        kStopSameLayer = 0,
        kQueueBehind = 1,
        kStopAll = 4,
    };

    struct QueuedAnimation
    {
        int mode = 0;
        float fade = 0.0f;
        AnimationState* state = nullptr;
    };

    Animation(MemLabelIdentifier label, ObjectCreationMode mode);
    ~Animation() override;

    static void InitializeClass();
    static void CleanupClass();

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void Deactivate(DeactivateOperation operation) override;

    // False, with the error reported, when no state has the name.
    bool Play(const std::string& name, int mode);
    void Play(AnimationState& state, int mode);
    bool PlayDefaultAnimation(int mode);
    void CrossFade(const std::string& name, float fade, int mode);
    void CrossFade(AnimationState& state, int mode, float fade, bool clearQueued);
    AnimationState* QueueCrossFade(const std::string& name, float fade, bool playNow, int mode);
    AnimationState* QueueCrossFade(AnimationState& state, float fade, bool playNow, int mode);
    void Stop();
    void Stop(const std::string& name);
    void Sample();
    bool IsPlaying() const;
    bool IsPlaying(const std::string& name);
    AnimationState* GetState(const std::string& name);
    AnimationState* GetState(const AnimationClip& clip);
    int GetStateCount();
    AnimationState* GetStateAtIndex(int index);
    void BuildAnimationStates();
    void UpdateAnimation(double now);
    void AddClip(AnimationClip& clip, const std::string& name);

    // Adds a clip for the tests and the scripts' AddClip.
    std::vector<PPtr<AnimationClip>>& GetClips() { return m_Animations; }
    void SetClip(AnimationClip* clip) { m_Animation = clip; }
    AnimationClip* GetClip() const { return m_Animation; }
    const std::vector<AnimationBoundCurveRecord>& GetBoundCurves() const { return m_BoundCurves; }
    const std::vector<AnimationCurveKey>& GetBoundKeys() const { return m_BoundKeys; }
    const std::vector<QueuedAnimation>& GetQueue() const { return m_Queued; }

    void SetAnimatePhysics(bool value) { m_AnimatePhysics = value; }
    bool GetAnimatePhysics() const { return m_AnimatePhysics; }
    int GetCullingType() const { return m_CullingType; }
    void SetCullingType(int type) { m_CullingType = type; }
    // Culling type 1: the first renderer of each game object of the
    // hierarchy tells this component when it becomes visible or invisible.
    void RegisterRendererEvents();
    void RemoveRendererEvents();
    bool IsVisible() const { return m_Visible; }
    // In play mode the component joins or leaves its update list; coming
    // into a list it catches up at once.
    void SetVisible(bool visible);
    int GetWrapMode() const { return m_WrapMode; }
    void SetWrapMode(int mode);
    bool GetPlayAutomatically() const { return m_PlayAutomatically; }
    void SetPlayAutomatically(bool value) { m_PlayAutomatically = value; }

    // The update lists' walk (the legacy animation's frame and fixed step).
    static void UpdateAll();

    int32_t m_WrapMode = 0;
    bool m_PlayAutomatically = true;
    bool m_AnimatePhysics = false;
    int32_t m_CullingType = 0;
    PPtr<AnimationClip> m_Animation;
    std::vector<PPtr<AnimationClip>> m_Animations;

protected:
    void AddToManager() override;
    void RemoveFromManager() override;
    void CleanupBeforeDestroy() override;

private:
    friend class AnimationUpdateLists;

    void DestroyStates();
    void BlendAndApply();
    bool ValidateBindings();
    void RebuildBindings();
    void BindCurves();
    bool BindCurve(const AnimationCurveKey& key, Transform& transform, AnimationBoundCurveRecord& bound);
    void SortStates();
    bool CollectActiveStates();
    void BlendMasked();
    void BlendGeneral();
    void ClearBindings();
    void ReportNotFound(const std::string& name);
    void ReportNotAttached(const AnimationState& state);
    bool StartQueuedAnimations();
    AnimationState* MakeQueuedClone(AnimationState& source);

    struct ListNode
    {
        ListNode* previous = this;
        ListNode* next = this;
        Animation* owner = nullptr;
        bool IsLinked() const { return next != this; }
        void Unlink()
        {
            previous->next = next;
            next->previous = previous;
            previous = next = this;
        }
        void InsertBefore(ListNode& at)
        {
            Unlink();
            next = &at;
            previous = at.previous;
            at.previous->next = this;
            at.previous = this;
        }
    };

    static void OnCullingRendererEvent(void* userData, Object* sender, int eventCode);

    bool m_Visible = false;
    std::vector<Renderer*> m_CullingRenderers;
    std::vector<Transform*> m_AffectedTransforms;
    int32_t m_TransformChangeMask = 0;
    std::vector<AnimationBoundCurveRecord> m_BoundCurves;
    std::vector<AnimationCurveKey> m_BoundKeys;
    std::vector<AnimationState*> m_States;
    AnimationState* m_ActiveStates[32] = {};
    int m_ActiveCount = 0;
    uint32_t m_DirtyMask = 0;
    ListNode m_Node;
    std::vector<QueuedAnimation> m_Queued;
};

VELKO_DECLARE_CLASS_CALLBACKS(Animation)

template <class TransferFunction> void Animation::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    if constexpr (TransferFunction::IsSafeBinaryRead())
    {
        if (transfer.IsVersionSmallerOrEqual(2))
        {
            bool onlyIfVisible = false;
            transfer.Transfer(onlyIfVisible, "m_AnimateOnlyIfVisible");
            m_CullingType = onlyIfVisible ? 1 : 0;
        }
    }
    transfer.Transfer(m_Animation, "m_Animation", TransferMetaFlags(0x800));
    transfer.Transfer(m_Animations, "m_Animations", TransferMetaFlags(0x800));
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
        return;
    transfer.Transfer(m_WrapMode, "m_WrapMode");
    transfer.Transfer(m_PlayAutomatically, "m_PlayAutomatically", TransferMetaFlags(0x800));
    transfer.Transfer(m_AnimatePhysics, "m_AnimatePhysics");
    transfer.Align();
    transfer.Transfer(m_CullingType, "m_CullingType");
    if constexpr (TransferFunction::IsReading())
    {
        if (m_CullingType == 2 || m_CullingType == 3)
            m_CullingType = 1;
    }
}

#include "Runtime/Device/Hooks/AnimationStateNetworkProvider.h"

// The module's provider of the legacy states to the network layer.
class AnimationStateNetworkProvider : public IAnimationStateNetworkProvider
{
public:
    int GetNetworkAnimationStateCount(Object& component) override;
    void GetNetworkAnimationState(Object& component, uint8_t* buffer, int count) override;
    void SetNetworkAnimationState(Object& component, const uint8_t* buffer, int count) override;
};

// The provider lives from the Animation class's start to its clean-up:
// allocated under the "Physics" label and published; destroying frees
// whatever is published (nothing when nothing is) and publishes null.
void CreateAnimationStateNetworkProvider();
void DestroyAnimationStateNetworkProvider();
