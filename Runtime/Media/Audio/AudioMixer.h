#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Media/Audio/mixer/AudioMixerConstant.h"
#include "Runtime/Objects/BaseClasses/NamedObject.h"
#include "Runtime/Objects/BaseClasses/PPtr.h"
#include "Core/Allocator/KinemoAllocator.h"
#include "Core/Containers/dynamic_array.h"

class AudioMixer;
class AudioMixerRuntime;

// "Unable to generate valid runtime data for serialization of AudioMixer: <name>."
void ReportMissingMixerConstant(const char* name);

// A named parameter set of a mixer; found at run time by its name's hash.
class AudioMixerSnapshot : public NamedObject
{
    VELKO_DECLARE_OBJECT_CLASS(AudioMixerSnapshot, NamedObject)
    VELKO_DECLARE_OBJECT_SERIALIZE(AudioMixerSnapshot)

public:
    AudioMixerSnapshot(MemLabelIdentifier label, ObjectCreationMode mode);
    ~AudioMixerSnapshot() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;

    PPtr<AudioMixer> m_AudioMixer;
    MixerGUID m_SnapshotID;
};

// A mixing group of a mixer; sources and other mixers name one as their output.
class AudioMixerGroup : public NamedObject
{
    VELKO_DECLARE_OBJECT_CLASS(AudioMixerGroup, NamedObject)
    VELKO_DECLARE_OBJECT_SERIALIZE(AudioMixerGroup)

public:
    AudioMixerGroup(MemLabelIdentifier label, ObjectCreationMode mode);
    ~AudioMixerGroup() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;

    std::vector<PPtr<AudioMixerGroup>> m_Children;
    PPtr<AudioMixer> m_AudioMixer;
    MixerGUID m_GroupID;
};

// A mixer asset: its compiled mixing description, and on first use a live
// graph of kit channel groups and units built from it. The audio manager
// updates every mixer once a frame. Main thread.
class AudioMixer : public NamedObject
{
    VELKO_DECLARE_OBJECT_CLASS(AudioMixer, NamedObject)
    VELKO_DECLARE_OBJECT_SERIALIZE(AudioMixer)

public:
    AudioMixer(MemLabelIdentifier label, ObjectCreationMode mode);
    ~AudioMixer() override;

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void CleanupBeforeDestroy() override;

    bool EnsureRuntime();
    virtual bool SetExposedParameter(const char* name, float value);
    virtual bool ClearExposedParameter(const char* name);
    virtual bool CanSetExposedParameters() const { return true; }
    virtual void ClearAllExposedParameters();
    virtual void ResetToStartSnapshot();
    // The mixing description made from authoring data, from the mixer's
    // allocator; a player has none, so a mixer whose description was freed
    // stays uninitialised until loaded.
    virtual AudioMixerConstant* BuildConstant() { return nullptr; }
    void JumpToSnapshot(const PPtr<AudioMixerSnapshot>& snapshot);
    // Moves to the snapshot over `duration` seconds.
    void TransitionToSnapshot(const PPtr<AudioMixerSnapshot>& snapshot, float duration);
    uint32_t FindSnapshotIndex(AudioMixerSnapshot* snapshot);
    virtual int32_t GetStartSnapshotIndex();
    void Update(float deltaTime);
    AudioKit::ChannelGroup* GetGroupChannelGroup(const MixerGUID& groupID);
    void RouteOutput();
    void ResumeProcessing();
    void ApplyMuteSolo();
    void ReleaseRuntime();
    void Cleanup();
    // The suspend threshold as the power ratio the runtime compares with.
    float GetSuspendThresholdRatio() const;

    AudioMixerConstant* GetConstant() const { return m_Constant.get(); }
    // A description made in code (tests, the content builder): compiled from
    // authoring data, or copied (null: none), into the mixer's allocator.
    void SetConstant(const MixerAuthoring& authoring);
    void SetConstant(const AudioMixerConstant* constant);
    AudioMixerRuntime* GetRuntime() const { return m_Runtime; }
    kinemo::memory::Allocator& GetAllocator() { return m_Allocator; }
    // The mixer that `group` resolves to and its group's mixer, or null.
    static AudioMixer* MixerOfGroup(const PPtr<AudioMixerGroup>& group);

    PPtr<AudioMixerGroup> m_OutputGroup;
    PPtr<AudioMixerGroup> m_MasterGroup;
    dynamic_array<PPtr<AudioMixerSnapshot>> m_Snapshots{kMemDynamicArray};
    PPtr<AudioMixerSnapshot> m_StartSnapshot;
    float m_SuspendThreshold = -80.0f;
    bool m_EnableSuspend = true;

private:
    bool IsAudioOff() const;
    // Lets this mixer's graph run again; false (reported) when it has none.
    bool ResumeOne();
    // Leaves the manager the mixer joined, which a loaded scene may have
    // replaced in the manager slot since.
    void LeaveManager();

    // Gives a constant back to the allocator its lists came from.
    struct ConstantFree
    {
        kinemo::memory::Allocator* allocator;
        void operator()(AudioMixerConstant* constant) const { AudioMixerConstant::Free(constant, *allocator); }
    };
    // Before a read: a constant of its own, empty (a runtime built from an
    // earlier one is let go first).
    void PrepareConstantForRead();

    // Under the mixer's own memory label; the constant, the runtime and
    // every array of them come from it.
    kinemo::memory::KinemoAllocator m_Allocator;
    std::unique_ptr<AudioMixerConstant, ConstantFree> m_Constant{nullptr, ConstantFree{&m_Allocator}};
    AudioMixerRuntime* m_Runtime = nullptr;
    int32_t m_JoinedManagerID = 0;
    // Set while the mixer cleans up or routes, so a loop of mixers that feed
    // each other stops instead of coming back here.
    bool m_InCleanup = false;
    bool m_Routing = false;
};

VELKO_DECLARE_CLASS_CALLBACKS(AudioMixerSnapshot)
VELKO_DECLARE_CLASS_CALLBACKS(AudioMixerGroup)
VELKO_DECLARE_CLASS_CALLBACKS(AudioMixer)

template <class TransferFunction> void AudioMixerSnapshot::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_AudioMixer, "m_AudioMixer");
    transfer.Transfer(m_SnapshotID, "m_SnapshotID");
}

template <class TransferFunction> void AudioMixerGroup::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_AudioMixer, "m_AudioMixer");
    transfer.Transfer(m_GroupID, "m_GroupID");
    transfer.Transfer(m_Children, "m_Children");
}

template <class TransferFunction> void AudioMixer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_OutputGroup, "m_OutputGroup");
    transfer.Transfer(m_MasterGroup, "m_MasterGroup");
    transfer.Transfer(m_Snapshots, "m_Snapshots");
    transfer.Transfer(m_StartSnapshot, "m_StartSnapshot");
    transfer.Transfer(m_SuspendThreshold, "m_SuspendThreshold");
    transfer.Transfer(m_EnableSuspend, "m_EnableSuspend");
    transfer.Align();
    if constexpr (TransferFunction::IsReading())
        PrepareConstantForRead();
    else if (m_Constant == nullptr && TransferFunction::IsWriting())
        m_Constant.reset(BuildConstant());
    if (m_Constant == nullptr)
    {
        if constexpr (TransferFunction::IsWriting())
            ReportMissingMixerConstant(GetName());
        // Lists stay empty: nothing is allocated for it.
        AudioMixerConstant empty;
        transfer.Transfer(empty, "m_MixerConstant");
        transfer.Align();
        return;
    }
    // The lists a read makes come from the mixer's allocator.
    kinemo::BlobTransferAllocatorScope scope(&m_Allocator);
    transfer.Transfer(*m_Constant, "m_MixerConstant");
    transfer.Align();
}
