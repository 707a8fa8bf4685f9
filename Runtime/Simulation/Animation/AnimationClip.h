#pragma once

#include <string>
#include <utility>
#include <vector>

#include "Runtime/Simulation/Animation/AnimationClipCurves.h"
#include "Runtime/Simulation/Animation/AnimationEvent.h"
#include "Runtime/Simulation/Animation/AnimationEventFiring.h"
#include "Runtime/Simulation/Animation/Motion.h"
#include "Runtime/Simulation/Animation/kinemo/Allocator.h"
#include "Runtime/Simulation/Animation/kinemo/ClipMuscle.h"
#include "Runtime/Device/Meshes/AABB.h"

// One piece of keyframed animation: legacy curves by transform path, float
// and reference curves, events, and the baked muscle clip the evaluation
// core samples, with the bindings of its curves.
class Component;
class AnimationClip;

// The legacy animation states playing a clip: an intrusive circular list
// whose head the clip holds; each state holds one node.
struct ClipStateListNode
{
    ClipStateListNode() = default;
    ClipStateListNode(const ClipStateListNode&) = delete;
    ClipStateListNode& operator=(const ClipStateListNode&) = delete;
    ~ClipStateListNode() { Unlink(); }

    ClipStateListNode* previous = this;
    ClipStateListNode* next = this;
    void* state = nullptr;

    bool IsLinked() const { return next != this; }
    // Links this node after the head.
    void InsertAfter(ClipStateListNode& head);
    void Unlink();
};

// Told about a clip after it loads (the clip) and before it goes away
// (null) with the states that play it; the legacy animation module sets it.
typedef void (*ClipStateRefreshHook)(AnimationClip* clip, ClipStateListNode& states);

class AnimationClip : public Motion
{
    VELKO_DECLARE_OBJECT_CLASS(AnimationClip, Motion)
    VELKO_DECLARE_OBJECT_SERIALIZE(AnimationClip)

    AnimationClip(MemLabelIdentifier label, ObjectCreationMode mode);
    ~AnimationClip() override;

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CleanupBeforeDestroy() override;
    static void SetStateRefreshHook(ClipStateRefreshHook hook);
    ClipStateListNode& GetStateUsers() { return m_StateUsers; }
    // A new name tells the clip's users.
    void SetName(const char* name) override;

    float GetClipDuration() const override;
    float GetAverageAngularSpeed() const override;
    Vector3f GetAverageSpeed() const override;
    float GetApparentSpeed() const override;
    bool IsLooping() const override;
    bool IsHumanMotion() const override;
    bool IsLegacy() const override { return m_Legacy; }

    // (start, stop) over curves, reference keys and events; (0, 1) for a clip
    // with none; (0, 0) until the first AwakeAfterLoad.
    std::pair<float, float> GetRange();
    float GetLength();
    bool HasEvents() const { return !m_Events.empty(); }
    // Fires the events the window from -> to crosses on the receiver's game
    // object, with the animator's state and clip records.
    void FireEventsInWindow(Component& receiver, const AnimatorStateRecord* stateInfo, const AnimatorClipRecord* clipInfo, bool includeFrom, bool reverse, float from, float to);
    // Null when there is none or its stored size is 0.
    kinemo::ClipMuscleConstant* GetValidMuscleClip() const;
    kinemo::ClipMuscleConstant* GetMuscleClip() const { return m_MuscleClip; }
    // Takes a muscle clip built in the clip's own allocator (the content
    // builder's and tests' clips) with the stored size it will have; the
    // animators playing the clip rebind to it. The allocator is never reset
    // directly: ClearMuscleClip frees it once the animators let go.
    kinemo::memory::ChainedAllocator& GetMuscleClipAllocator() { return m_MuscleClipAllocator; }
    void SetMuscleClip(kinemo::ClipMuscleConstant* clip, uint32_t size);
    // Drops the muscle clip and frees its storage (before it is baked anew),
    // after the animators bound to it have unbound.
    void ClearMuscleClip();

    void CompressRotationCurves(std::vector<CompressedAnimationCurve>& output);
    void DecompressRotationCurves(const std::vector<CompressedAnimationCurve>& input);

    GenericBinding& AppendGenericBinding();
    // Room for n bindings, for lists built at run time.
    void ReserveGenericBindings(size_t n);
    // The clips this motion plays: this one.
    dynamic_array<int32_t> CollectClips() const;

    float m_SampleRate = 60.0f;
    bool m_Compressed = false;
    bool m_UseHighQualityCurve = true;
    int32_t m_WrapMode = 0;
    bool m_Legacy = false;
    std::vector<QuaternionCurve> m_RotationCurves;
    std::vector<Vector3Curve> m_PositionCurves;
    std::vector<Vector3Curve> m_ScaleCurves;
    std::vector<FloatCurve> m_FloatCurves;
    std::vector<PPtrCurve> m_PPtrCurves;
    std::vector<AnimationEvent> m_Events;
    uint32_t m_MuscleClipSize = 0;
    dynamic_array<GenericBinding> m_GenericBindings;
    dynamic_array<PPtr<Object>> m_PPtrCurveMapping;
    AABB m_Bounds;

private:
    template <class TransferFunction> void TransferMuscleClip(TransferFunction& transfer);
    template <class TransferFunction> void TransferRotationCurves(TransferFunction& transfer);
    template <class TransferFunction> void TransferClipBindingConstant(TransferFunction& transfer);
    void RenameOldRootMotionCurves();
    // Only for a clip read without bindings: stored ones are its own.
    void RebuildGenericBindingsFromMuscleClip();
    // Drops a muscle clip whose counts, indices or key blocks do not hold.
    void CheckReadMuscleClip(bool readError);
    void DropMuscleClip();

    kinemo::memory::ChainedAllocator m_MuscleClipAllocator{4096};
    ClipStateListNode m_StateUsers;
    kinemo::ClipMuscleConstant* m_MuscleClip = nullptr;
    std::pair<float, float> m_CachedRange{0.0f, 0.0f};
};

VELKO_DECLARE_CLASS_CALLBACKS(AnimationClip)

template <class TransferFunction> void AnimationClip::TransferMuscleClip(TransferFunction& transfer)
{
    transfer.Transfer(m_MuscleClipSize, "m_MuscleClipSize");
    kinemo::TransferBlobRoot(transfer, m_MuscleClipAllocator, m_MuscleClip, m_MuscleClipSize, "m_MuscleClip",
                             [this](bool readError) { CheckReadMuscleClip(readError); });
}

template <class TransferFunction> void AnimationClip::TransferRotationCurves(TransferFunction& transfer)
{
    const bool skipCompressed = transfer.HasAnyFlag(kUnusedAssetWalk);
    if constexpr (TransferFunction::IsReading())
    {
        if (m_Compressed)
        {
            std::vector<QuaternionCurve> discarded;
            transfer.Transfer(discarded, "m_RotationCurves", kMetaFlag0x1);
            if (!skipCompressed)
            {
                std::vector<CompressedAnimationCurve> compressed;
                bool stored = true;
                if constexpr (TransferFunction::IsSafeBinaryRead())
                {
                    transfer.Transfer(compressed, "m_CompressedRotationCurves", kMetaFlag0x1);
                    stored = transfer.DidReadLastProperty();
                }
                else
                    transfer.Transfer(compressed, "m_CompressedRotationCurves", kMetaFlag0x1);
                if (stored)
                    DecompressRotationCurves(compressed);
            }
        }
        else
        {
            transfer.Transfer(m_RotationCurves, "m_RotationCurves", kMetaFlag0x1);
            std::vector<CompressedAnimationCurve> discarded;
            transfer.Transfer(discarded, "m_CompressedRotationCurves", kMetaFlag0x1);
        }
    }
    else if constexpr (TransferFunction::IsGeneratingTypeTree())
    {
        std::vector<CompressedAnimationCurve> compressed;
        transfer.Transfer(m_RotationCurves, "m_RotationCurves", kMetaFlag0x1);
        if (!(m_Compressed && skipCompressed))
            transfer.Transfer(compressed, "m_CompressedRotationCurves", kMetaFlag0x1);
    }
    else if constexpr (TransferFunction::IsRemapPPtrTransfer())
    {
        if (m_Compressed && !skipCompressed)
        {
            std::vector<CompressedAnimationCurve> scratch;
            CompressRotationCurves(scratch);
        }
    }
    else
    {
        if (m_Compressed)
        {
            std::vector<QuaternionCurve> empty;
            transfer.Transfer(empty, "m_RotationCurves", kMetaFlag0x1);
            if (!skipCompressed)
            {
                std::vector<CompressedAnimationCurve> compressed;
                CompressRotationCurves(compressed);
                transfer.Transfer(compressed, "m_CompressedRotationCurves", kMetaFlag0x1);
            }
        }
        else
        {
            transfer.Transfer(m_RotationCurves, "m_RotationCurves", kMetaFlag0x1);
            std::vector<CompressedAnimationCurve> empty;
            transfer.Transfer(empty, "m_CompressedRotationCurves", kMetaFlag0x1);
        }
    }
}

template <class TransferFunction> void AnimationClip::TransferClipBindingConstant(TransferFunction& transfer)
{
    struct BindingConstant
    {
        AnimationClip& clip;
        static const char* GetTypeString() { return "AnimationClipBindingConstant"; }
        void Transfer(TransferFunction& inner)
        {
            inner.Transfer(clip.m_GenericBindings, "genericBindings");
            inner.Transfer(clip.m_PPtrCurveMapping, "pptrCurveMapping");
        }
    };
    BindingConstant constant{*this};
    transfer.Transfer(constant, "m_ClipBindingConstant");
}

template <class TransferFunction> void AnimationClip::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(6);
    transfer.Transfer(m_Legacy, "m_Legacy");
    transfer.Transfer(m_Compressed, "m_Compressed", kMetaFlag0x10);
    transfer.Transfer(m_UseHighQualityCurve, "m_UseHighQualityCurve", kMetaFlag0x10);
    transfer.Align();
    TransferRotationCurves(transfer);
    transfer.Transfer(m_PositionCurves, "m_PositionCurves", kMetaFlag0x1);
    transfer.Transfer(m_ScaleCurves, "m_ScaleCurves", kMetaFlag0x1);
    transfer.Transfer(m_FloatCurves, "m_FloatCurves", kMetaFlag0x1);
    transfer.Transfer(m_PPtrCurves, "m_PPtrCurves", kMetaFlag0x1);
    transfer.Transfer(m_SampleRate, "m_SampleRate");
    transfer.Transfer(m_WrapMode, "m_WrapMode");
    transfer.Transfer(m_Bounds, "m_Bounds");
    if constexpr (TransferFunction::IsSafeBinaryRead())
    {
        if (transfer.IsVersionSmallerOrEqual(4) && !IsHumanMotion())
            RenameOldRootMotionCurves();
        if (transfer.IsVersionSmallerOrEqual(5))
        {
            int32_t animationType = 1;
            transfer.Transfer(animationType, "m_AnimationType");
            m_Legacy = animationType == 1;
        }
    }
    TransferMuscleClip(transfer);
    TransferClipBindingConstant(transfer);
    if constexpr (TransferFunction::IsSafeBinaryRead())
    {
        // Data without the bindings leaves none from before.
        if (!transfer.DidReadLastProperty())
            m_GenericBindings.clear();
        RebuildGenericBindingsFromMuscleClip();
    }
    transfer.Transfer(m_Events, "m_Events", kMetaFlag0x1);
}
