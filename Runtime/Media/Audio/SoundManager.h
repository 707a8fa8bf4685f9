#pragma once

#include "Runtime/Media/Audio/SoundUserData.h"
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Media/Audio/SoundChannel.h"

class SampleClip;
class SoundManager;

// A counted handle on one kit sound owned by the sound manager. The sound
// outlives its last handle only while the kit may still be opening it; after
// a dispose the handle sees no sound.
class SoundHandle
{
public:
    enum LoadState
    {
        kUnloaded = 0,
        kOpeningBank = 1,
        kOpeningSubsound = 2,
        kLoaded = 3,
        kFailed = 4,
    };
    // Bit 0: an equal request may share the sound. Bit 1: each further
    // playback while a voice is attached opens its own kit sound.
    enum Flags : uint32_t
    {
        kShareable = 1,
        kInstancePerPlay = 2,
    };

    class Instance;
    struct SharedData
    {
        std::atomic<int> refs{1};
        Instance* instance = nullptr;
        // Set when the sound went because its load failed.
        bool failed = false;
    };

    SoundHandle() = default;
    explicit SoundHandle(Instance* instance);
    SoundHandle(const SoundHandle& other);
    SoundHandle& operator=(const SoundHandle& other);
    ~SoundHandle();

    Instance* GetInstance() const { return m_Shared != nullptr ? m_Shared->instance : nullptr; }
    bool IsValid() const { return GetInstance() != nullptr; }
    LoadState GetLoadState() const;
    // 0 unless loaded.
    float GetLengthMS() const;
    AudioKit::Sound* GetKitSound() const;
    // The load failed, whether or not the failed sound is gone yet.
    bool HasFailed() const;
    // A new voice (paused as asked); for a per-play sound that already has a
    // voice this handle moves to the fresh sibling sound. Empty on failure.
    SoundChannel CreateChannel(bool paused);
    void Release();

private:
    SharedData* m_Shared = nullptr;
};

class SoundHandle::Instance
{
public:
    using UserData = SoundUserDataGeneric<Instance>;

    // The instance a kit sound's user data names; null for foreign data.
    static Instance* FromKitSound(AudioKit::Sound* sound);

    void UpdateLoadState();
    void Dispose();
    void ReleaseIfNotReferenced();
    bool HasLiveChannel() const;
    Instance* GetRingNext() const { return m_RingNext; }
    Instance* GetRingPrevious() const { return m_RingPrevious; }
    int GetChannelCount() const;
    // Voices waiting for the sound to load.
    size_t GetPendingCount() const { return m_Pending.size(); }
    SoundManager* GetManager() const { return m_Manager; }
    void ForgetChannel(SoundChannelInstance* channel);

    UserData m_UserData;
    int m_SubsoundIndex = -1;
    // The sample bank the resource opened as; null once the bank itself
    // became the sound, and for sounds made directly.
    AudioKit::Sound* m_FSB = nullptr;
    AudioKit::Sound* m_Sound = nullptr;
    LoadState m_LoadState = kUnloaded;
    uint32_t m_Mode = 0;
    int32_t m_ClipID = 0;
    SampleClip* m_Clip = nullptr;
    uint32_t m_Flags = 0;
    std::string m_Path;
    uint64_t m_Offset = 0;
    uint64_t m_Size = 0;
    bool m_Disposed = false;

private:
    friend class SoundHandle;
    friend class SoundManager;
    explicit Instance(SoundManager* manager);
    ~Instance();
    SoundChannel CreateChannel(SoundHandle& handle, bool paused);
    void LinkIntoRingBefore(Instance* other);
    void LeaveRing();
    void StopChannelsAndLeaveOwner();

    SoundManager* m_Manager;
    std::vector<std::shared_ptr<SoundChannelRecord>> m_Channels;
    std::vector<std::shared_ptr<SoundChannelRecord>> m_Pending;
    Instance* m_RingNext = this;
    Instance* m_RingPrevious = this;
    SharedData* m_Shared = nullptr;
    int m_List = -1;
};
template <> const char* SoundUserDataGeneric<SoundHandle::Instance>::GetUserDataString();

// Owns every kit sound of the engine: opens them (blocking or in the
// background), polls their load once a frame, hands out a kit sound per
// extra playback of streamed clips and releases sounds only once the kit is
// done opening them. Main thread only.
class SoundManager
{
public:
    explicit SoundManager(AudioKit::System* system);
    ~SoundManager();
    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;

    SoundHandle GetHandle(const std::string& path, uint64_t offset, uint64_t size, int subsoundIndex, uint32_t mode, uint32_t flags,
                          SampleClip* clip, bool alwaysNew);
    SoundHandle GetHandleFromAudioKitSound(AudioKit::Sound* sound, uint32_t flags, SampleClip* clip);
    // Creates a sound from memory or a file name; the kit result (0 on success).
    int createSound(const std::string& name, uint32_t mode, const AudioKit::CreateSoundInfo* info, SoundHandle& out, uint32_t flags,
                    SampleClip* clip);

    void Update();
    void UpdateChannels();
    void FlushDisposedSounds();
    void DisposeSound(SoundHandle::Instance* instance);
    bool AwaitLoading(SoundHandle::Instance* instance);

    void RegisterModifiedClip(SampleClip* clip);
    void ForgetModifiedClip(SampleClip* clip);
    void UnloadDynamicClip(SampleClip* clip);
    void DynamicUnload(SoundHandle::Instance* instance);
    // Clips loaded on demand are put back as their files say.
    void OnExitPlayMode();

    AudioKit::System* GetKitSystem() const { return m_System; }
    size_t GetLoadingCount() const { return m_Lists[kLoading].size(); }
    size_t GetLoadedCount() const { return m_Lists[kLoaded].size(); }
    size_t GetDisposeCount() const { return m_Lists[kDispose].size(); }

    // Every voice instance is updated once a frame while it exists.
    void AddChannelInstance(SoundChannelInstance* channel) { m_ChannelInstances.push_back(channel); }
    void RemoveChannelInstance(SoundChannelInstance* channel);

private:
    friend class SoundHandle::Instance;
    enum ListIndex
    {
        kLoading = 0,
        kLoaded = 1,
        kDispose = 2,
    };
    void Link(SoundHandle::Instance* instance, int list);
    void Unlink(SoundHandle::Instance* instance);
    void Destroy(SoundHandle::Instance* instance);
    void ApplyLoopPoints(SoundHandle::Instance* instance, AudioKit::Sound* sound);
    void StartPendingChannels(SoundHandle::Instance* instance);
    // Plays the sound on a new kit channel for the voice; false (with the
    // message) when the kit gave none.
    bool StartChannel(SoundHandle::Instance* instance, SoundChannelInstance* channel, const std::shared_ptr<SoundChannelRecord>& record);

    AudioKit::System* m_System;
    std::vector<SoundHandle::Instance*> m_Lists[3];
    std::vector<SampleClip*> m_ModifiedClips;
    std::vector<SoundChannelInstance*> m_ChannelInstances;
};

// Halts the process, with the error, when not on the main thread.
void AssertAudioMainThread(const char* function);

// The audio manager's sound manager; null while the kit is stopped.
SoundManager* GetSoundManager();
