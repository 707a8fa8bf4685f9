#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Media/Audio/SoundUserData.h"

class AudioSource;
class SoundChannelInstance;
class SoundHandle;
class SoundManager;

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

    // A new voice of the sound, detached until the sound manager gives it a
    // kit channel (SetKitChannel).
    static SoundChannel Create(const SoundHandle& sound, bool paused);

    SoundChannelInstance* operator->() const;
    SoundChannelInstance* Get() const { return m_Record ? m_Record->target : nullptr; }
    bool IsAlive() const { return Get() != nullptr; }
    const std::shared_ptr<SoundChannelRecord>& GetRecord() const { return m_Record; }
    void Release() { m_Record.reset(); }

private:
    std::shared_ptr<SoundChannelRecord> m_Record;
};
template <> const char* SoundUserDataGeneric<SoundChannelInstance>::GetUserDataString();

// Stops a set of voices once it goes out of scope. The voices are collected
// first (each once) so that stopping, which removes a one-shot's record from
// its source, never disturbs the walk over that source's list.
class SoundChannelStopList
{
public:
    SoundChannelStopList() = default;
    SoundChannelStopList(const SoundChannelStopList&) = delete;
    SoundChannelStopList& operator=(const SoundChannelStopList&) = delete;
    ~SoundChannelStopList();
    void Add(const SoundChannel& channel);

private:
    std::vector<SoundChannel> m_Channels;
};

// The engine's wrapper of one kit voice. It exists before its kit channel
// does while its sound loads: every setting made meanwhile is kept and sent,
// in a fixed order, when the channel attaches; settings made on an attached
// voice go to the kit at once and are kept too. It composes the kit volume,
// frequency and pause from the source's factors, and destroys itself when
// the kit reports the voice's end (at the kit's update, on the main thread).
// Main thread only.
class SoundChannelInstance
{
public:
    enum DelayType
    {
        kDelayEndMS = 0,
        kDelayDSPClockStart = 1,
        kDelayDSPClockEnd = 2,
        kDelayDSPClockPause = 3,
    };

    // Every parameter last set, with what still waits for the kit channel.
    struct ParameterBuffer
    {
        AudioKit::Vector pos, vel, orientation;
        float insideconeangle = 0.0f, outsideconeangle = 0.0f, outsidevolume = 0.0f;
        float dopplerlevel = 0.0f;
        float minDist = 0.0f, maxDist = 0.0f;
        float panlevel = 0.0f;
        float spread = 0.0f;
        AudioKit::Channel::EndCallback callback = nullptr;
        AudioKit::ChannelGroup* group = nullptr;
        unsigned int delayhi[4] = {};
        unsigned int delaylo[4] = {};
        float pan = 0.0f;
        unsigned int position_pcm = 0;
        unsigned int position_ms = 0;
        int priority = 0;
        AudioKit::ReverbChannelProperties reverbproperties;
        bool mute = false;
        bool loop = false;
        // Bits: 0 pos, 1 vel, 2 orientation, 3-5 cone, 6 doppler, 7-8
        // distances, 9 pan level, 10 spread, 11 callback, 12 group.
        uint16_t pending3D = 0;
        // Bits: 0-3 delay hi, 4-7 delay lo (by type), 8 pan, 9 position_pcm,
        // 10 position_ms, 11 priority, 12 reverb, 13 mute, 14 loop, 15 any.
        uint16_t pending = 0;

        // Sends what is pending to the channel, in the order voices need it.
        void Apply(AudioKit::Channel* channel);
    };

    // Attaches the kit channel (a null one leaves the voice detached), then
    // sends the kept settings, volume, frequency and pause.
    void SetKitChannel(AudioKit::Channel* channel);
    void ApplyBufferedParameters();
    void UpdateVolume();
    void UpdatePitch();
    void UpdatePauseState();
    // Stops the kit channel; a voice still waiting for its sound is marked
    // and never started.
    void Stop();
    // Retries a sample position the stream was not ready for.
    void Update();

    AudioKit::Result set3DAttributes(const AudioKit::Vector* pos, const AudioKit::Vector* vel);
    AudioKit::Result set3DConeOrientation(const AudioKit::Vector* orientation);
    AudioKit::Result set3DConeSettings(float insideconeangle, float outsideconeangle, float outsidevolume);
    AudioKit::Result set3DDopplerLevel(float dopplerlevel);
    AudioKit::Result set3DMinMaxDistance(float minDist, float maxDist);
    // Kept as given; the kit gets it clamped to [0, 1].
    AudioKit::Result set3DPanLevel(float panlevel);
    AudioKit::Result set3DSpread(float spread);
    AudioKit::Result setChannelGroup(AudioKit::ChannelGroup* group);
    AudioKit::Result setDelay(DelayType delaytype, unsigned int delayhi, unsigned int delaylo);
    AudioKit::Result setMute(bool mute);
    AudioKit::Result setPan(float pan);
    AudioKit::Result setPriority(int priority);
    AudioKit::Result setReverbProperties(const AudioKit::ReverbChannelProperties* reverbproperties);
    AudioKit::Result SetPositionPCM(unsigned int position);
    AudioKit::Result SetLoop(bool loop);
    // From the kept settings, attached or not.
    AudioKit::Result getDelay(DelayType delaytype, unsigned int* delayhi, unsigned int* delaylo) const;
    AudioKit::Result getReverbProperties(AudioKit::ReverbChannelProperties* reverbproperties) const;
    AudioKit::Result isPlaying(bool* playing) const;

    AudioKit::Channel* GetKitChannel() const { return m_KitChannel; }
    bool IsAttached() const { return m_KitChannel != nullptr; }
    const ParameterBuffer& GetParameterBuffer() const { return m_Parameters; }
    bool IsStopRequested() const { return m_StopRequested; }

    float m_SourceVolume = 1.0f;
    float m_OneShotVolumeScale = 1.0f;
    float m_Pitch = 1.0f;
    float m_BaseFrequency = 1.0f;
    bool m_Paused = false;
    bool m_IsOneShot = false;
    AudioSource* m_Source = nullptr;

    // The instance a kit channel's user data names; null for foreign data.
    static SoundChannelInstance* FromKitChannel(AudioKit::Channel* channel);
    static AudioKit::Result KitChannelCallback(AudioKit::Channel* channel, void* userData);

private:
    friend class SoundChannel;
    friend class SoundHandle;
    friend class SoundManager;
    SoundChannelInstance(const SoundHandle& sound, bool paused);
    ~SoundChannelInstance();
    // Stores a parameter, marks it pending while detached or sends it.
    template <class Send> AudioKit::Result SetParameter(uint16_t bits3D, uint16_t bits, int line, const char* call, Send&& send);

    ParameterBuffer m_Parameters;
    SoundUserDataGeneric<SoundChannelInstance> m_UserData;
    AudioKit::Channel* m_KitChannel = nullptr;
    std::unique_ptr<SoundHandle> m_SoundHandle;
    SoundManager* m_Manager = nullptr;
    bool m_Waiting = false;
    bool m_StopRequested = false;
    std::shared_ptr<SoundChannelRecord> m_Record;
};
