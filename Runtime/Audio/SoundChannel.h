#pragma once

#include <cstdint>
#include <memory>

#include "Platform/AudioKit/AudioKit.h"

class AudioSource;
class SoundChannelInstance;
class SoundHandle;

// The weak record every SoundChannel shares: its target is cleared when the
// instance dies (or when a holder lets go of it early).
struct SoundChannelRecord
{
    SoundChannelInstance* target = nullptr;
};

// A weak handle on one playing voice; empty when the voice is gone.
class SoundChannel
{
public:
    SoundChannel() = default;
    explicit SoundChannel(std::shared_ptr<SoundChannelRecord> record) : m_Record(std::move(record)) {}

    SoundChannelInstance* operator->() const { return m_Record ? m_Record->target : nullptr; }
    SoundChannelInstance* Get() const { return operator->(); }
    bool IsAlive() const { return Get() != nullptr; }
    const std::shared_ptr<SoundChannelRecord>& GetRecord() const { return m_Record; }
    void Release() { m_Record.reset(); }

private:
    std::shared_ptr<SoundChannelRecord> m_Record;
};

// The engine's wrapper of one kit voice: it composes the kit volume,
// frequency and pause from the source's factors, and destroys itself when the
// kit reports the voice's end (at the kit's update, on the main thread).
class SoundChannelInstance
{
public:
    // Takes over the kit channel (already started paused); the voice keeps
    // its sound alive while it plays.
    static SoundChannel Create(AudioKit::Channel* channel, bool paused, const SoundHandle* sound = nullptr);

    void UpdateVolume();
    void UpdatePitch();
    void UpdatePauseState();
    void Stop();
    AudioKit::Result isPlaying(bool* playing) const;

    AudioKit::Channel* GetKitChannel() const { return m_KitChannel; }

    float m_SourceVolume = 1.0f;
    float m_OneShotVolumeScale = 1.0f;
    float m_Pitch = 1.0f;
    float m_BaseFrequency = 1.0f;
    bool m_Paused = false;
    bool m_IsOneShot = false;
    AudioSource* m_Source = nullptr;

    // The instance a kit channel's user data names; null for foreign data.
    static SoundChannelInstance* FromKitChannel(AudioKit::Channel* channel);

private:
    SoundChannelInstance() = default;
    ~SoundChannelInstance();
    static AudioKit::Result ChannelEndCallback(AudioKit::Channel* channel, void* userData);

    uint32_t m_TypeTag = 0;
    AudioKit::Channel* m_KitChannel = nullptr;
    std::shared_ptr<SoundChannelRecord> m_Record;
    std::unique_ptr<SoundHandle> m_Sound;
};
