/*
 * Declares the audio source component, with its stored settings, its runtime voice state and the
 * template that reads and writes it. The public fields are the stored form; changing one directly
 * does not reach a playing voice, whereas the setters store the value and forward it. The private
 * members track voices, groups, pause and movement, and are not serialized. Transfer also accepts
 * older data, converts it to the present curves and sets a flag that CheckConsistency uses later.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Runtime/Media/Audio/AudioClip.h"
#include "Runtime/Media/Audio/AudioFilters.h"
#include "Runtime/Media/Audio/AudioMixer.h"
#include "Runtime/Media/Audio/SoundChannel.h"
#include "Runtime/Objects/BaseClasses/PPtr.h"
#include "Core/Math/AnimationCurve.h"
#include "Core/Math/Vector3.h"


// The component that plays clips at its game object's place: one main voice
// and any number of one-shots, through its own dry and wet groups (the wet
// group carries the game object's filter units). Main thread.
class AudioSource : public AudioBehaviour
{
    VELKO_DECLARE_OBJECT_CLASS(AudioSource, AudioBehaviour)
    VELKO_DECLARE_OBJECT_SERIALIZE(AudioSource)

public:
    AudioSource(MemLabelIdentifier label, ObjectCreationMode mode);
    ~AudioSource() override;

    static void InitializeClass();

    void Reset() override;
    void CheckConsistency() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CleanupBeforeDestroy() override;
    void Update() override;
    void FixedUpdate() override;

    // 0 at once; -d: d seconds from now; t > 0: at t on the pause-free clock.
    void Play(double time = 0.0);
    void PlayOneShot(AudioClip& clip, float volumeScale = 1.0f);
    void Stop(bool stopOneShots);
    void Pause();
    bool IsPlaying() const;

    AudioClip* GetClip() const { return m_audioClip; }
    void SetClip(AudioClip* clip);
    void SetPlayOnAwake(bool playOnAwake) { m_PlayOnAwake = playOnAwake; }
    bool GetPlayOnAwake() const { return m_PlayOnAwake; }

    float GetVolume() const { return m_Volume; }
    void SetVolume(float volume);
    float GetPitch() const { return m_Pitch; }
    void SetPitch(float pitch);
    void SetPriority(int priority);
    void SetDopplerLevel(float level);
    void SetMinDistance(float distance);
    void SetMaxDistance(float distance);
    float GetMinDistance() const { return MinDistance; }
    float GetMaxDistance() const { return MaxDistance; }
    void SetPan(float pan);
    void SetLoop(bool loop);
    bool GetLoop() const { return Loop; }
    void SetMute(bool mute);
    // Needs no push to the voices, since GetRolloff reads the mode anew on each call.
    void SetRolloffMode(int mode) { rolloffMode = mode; }
    int GetRolloffMode() const { return rolloffMode; }
    void SetConeSettings(float insideAngle, float outsideAngle, float outsideVolume);
    // Gives direct access to the stored curve. Edits made through it take effect at the next
    // GetRolloff in mode 2, without passing CheckConsistency.
    AnimationCurve& GetCustomRolloffCurve() { return rolloffCustomCurve; }

    // Distance gain in [0, 1] by the rolloff mode.
    float GetRolloff(float distance);
    // Static because the kit's channel is all it is given; the source is found through the voice.
    static float RolloffCallback(AudioKit::Channel* channel, float distance);
    // The reverb room level (millibels) for a send mix: above 1 boosts, 1 is
    // full, below fades logarithmically, 0 or less is silent.
    static int ReverbRoomFromMix(float mix);

    void UpdatePauseState();
    void AttachGroups();
    // CleanupBeforeDestroy passes false, as the sibling filters may no longer exist by then.
    void ReleaseKitState(bool releaseFilters = true);
    void OnChannelDestroyed(const std::shared_ptr<SoundChannelRecord>& record);
    void SetHasScheduledStart(bool value) { m_HasScheduledStart = value; }
    double GetScheduledTime() const { return m_ScheduledTime; }
    void SetScheduledTime(double time) { m_ScheduledTime = time; }
    const SoundChannel& GetMainChannel() const { return m_Channel; }
    int GetOneShotCount() const { return int(m_OneShots.size()); }
    const std::vector<SoundChannel>& GetOneShots() const { return m_OneShots; }
    void SetVelocityUpdateMode(int mode) { m_VelocityUpdateMode = mode; }
    // The script filter unit the main voice plays when there is no clip.
    AudioKit::DSP* GetPlayingDSP() const { return m_PlayingDSP; }

    // The curves are read at distance divided by MaxDistance, and a single key means a constant. A
    // pan level of 0 is 2D and 1 is fully 3D.
    AnimationCurve panLevelCustomCurve;
    AnimationCurve reverbZoneMixCustomCurve;
    AnimationCurve spreadCustomCurve;
    AnimationCurve rolloffCustomCurve;
    float m_ConeInsideAngle = 360.0f;
    float m_ConeOutsideAngle = 360.0f;
    float m_ConeOutsideVolume = 1.0f;
    int32_t Priority = 128;
    float DopplerLevel = 1.0f;
    float MinDistance = 1.0f;
    float MaxDistance = 500.0f;
    float Pan2D = 0.0f;
    float m_Pitch = 1.0f;
    float m_Volume = 1.0f;
    // 0 is inverse distance, 1 is linear and 2 uses rolloffCustomCurve; other values give no
    // attenuation.
    int32_t rolloffMode = 0;
    bool Loop = false;
    bool Mute = false;
    bool BypassEffects = false;
    bool BypassListenerEffects = false;
    bool BypassReverbZones = false;
    PPtr<AudioClip> m_audioClip;
    PPtr<AudioMixerGroup> OutputAudioMixerGroup;
    bool m_PlayOnAwake = true;

protected:
    void AddToManager() override;
    void RemoveFromManager() override;

private:
    void SetupGroups();
    void AttachFilters();
    // Without a clip: the first script filter of the game object as the
    // main voice; false when nothing plays.
    bool PlayFilterAsVoice();
    void ApplyParameters();
    template <class F> void ForEachVoice(F&& apply);
    void UpdateVoices();
    bool UpdateVoice3D(SoundChannelInstance& voice, const Vector3f& position, const Vector3f& velocity, const Vector3f& forward);
    float EvaluateDistanceCurve(AnimationCurve& curve, float t);

    std::vector<SoundChannel> m_OneShots;
    // The main voice, either from the clip or from a played filter unit. The handle can outlive
    // its voice, so Get is tested for null before use.
    SoundChannel m_Channel;
    double m_ScheduledTime = 0.0;
    // Both groups are null until the first play and again after ReleaseKitState. The main voice
    // and the one-shots feed the dry group.
    AudioKit::ChannelGroup* m_dryGroup = nullptr;
    AudioKit::ChannelGroup* m_wetGroup = nullptr;
    // Set while a filter unit is the main voice. It belongs to the filter, so Stop detaches it and
    // does not release it.
    AudioKit::DSP* m_PlayingDSP = nullptr;
    bool m_HasScheduledStart = false;
    // 0 is undecided, 1 follows FixedUpdate and 2 follows Update.
    int32_t m_VelocityUpdateMode = 0;
    Vector3f m_LastPosition = Vector3f(0.0f, 0.0f, 0.0f);
    // The DSP clock at which the manager's pause was first noticed; 0 while it is not paused.
    uint64_t m_PauseStartClock = 0;
    // Starts out true; Play and PlayOneShot clear it.
    bool m_SourcePaused = true;
    // Set when the data read was older than the present version. CheckConsistency then turns a
    // constant pan level to 2D for clips that are not marked as 3D.
    bool m_LoadedOldVersion = false;

    // Older stored forms: a rolloff curve from a factor and volume limits,
    // and curves keyed by distance rather than by fractions of MaxDistance.
    void ConvertLegacyRolloff(float rolloffFactor, float minVolume, float maxVolume);
    void ScaleCurvesToMaxDistance();
};

VELKO_DECLARE_CLASS_CALLBACKS(AudioSource)

template <class TransferFunction> void AudioSource::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(4);
    // The two references come first, outside the conditional block below, so that a pass which
    // just remaps references visits them too.
    transfer.Transfer(OutputAudioMixerGroup, "OutputAudioMixerGroup");
    transfer.Transfer(m_audioClip, "m_audioClip");
    if constexpr (TransferFunction::IsSafeBinaryRead())
    {
        // The first stored form: volumes and a rolloff factor in place of curves.
        if (transfer.IsVersionSmallerOrEqual(1))
        {
            float minVolume = 0.0f, maxVolume = 1.0f, rolloffFactor = 1.0f;
            transfer.Transfer(m_PlayOnAwake, "m_PlayOnAwake");
            transfer.Transfer(m_Volume, "m_Volume");
            transfer.Transfer(m_Pitch, "m_Pitch");
            transfer.Transfer(minVolume, "m_MinVolume");
            transfer.Transfer(maxVolume, "m_MaxVolume");
            transfer.Transfer(rolloffFactor, "m_RolloffFactor");
            transfer.Transfer(Loop, "Loop");
            // The conversion uses m_Volume, so it has to follow the reads above.
            ConvertLegacyRolloff(rolloffFactor, minVolume, maxVolume);
            rolloffMode = 2;
            m_LoadedOldVersion = true;
            // The old form ends here; settings it does not hold keep the values they had before.
            return;
        }
    }
    if constexpr (!TransferFunction::IsRemapPPtrTransfer())
    {
        transfer.Transfer(m_PlayOnAwake, "m_PlayOnAwake", kMetaFlag0x800);
        // Bools take less room than the values after them, so the stream is padded before the next
        // float or integer. The order of these calls is the stored layout and must not change
        // without a new version.
        transfer.Align();
        transfer.Transfer(m_Volume, "m_Volume");
        transfer.Transfer(m_Pitch, "m_Pitch");
        transfer.Transfer(Loop, "Loop");
        transfer.Transfer(Mute, "Mute");
        transfer.Align();
        transfer.Transfer(Priority, "Priority");
        transfer.Transfer(DopplerLevel, "DopplerLevel");
        transfer.Transfer(MinDistance, "MinDistance");
        transfer.Transfer(MaxDistance, "MaxDistance");
        transfer.Transfer(Pan2D, "Pan2D");
        transfer.Transfer(rolloffMode, "rolloffMode");
        transfer.Transfer(BypassEffects, "BypassEffects");
        transfer.Transfer(BypassListenerEffects, "BypassListenerEffects");
        transfer.Transfer(BypassReverbZones, "BypassReverbZones");
        transfer.Align();
        transfer.Transfer(rolloffCustomCurve, "rolloffCustomCurve");
        transfer.Transfer(panLevelCustomCurve, "panLevelCustomCurve");
        transfer.Transfer(spreadCustomCurve, "spreadCustomCurve");
        transfer.Transfer(reverbZoneMixCustomCurve, "reverbZoneMixCustomCurve");
        if constexpr (TransferFunction::IsReading())
            m_LoadedOldVersion = !transfer.IsCurrentVersion();
        // Has to come after MaxDistance and the curves are read, because it divides the key times
        // by that distance.
        if constexpr (TransferFunction::IsSafeBinaryRead())
            if (transfer.IsVersionSmallerOrEqual(2))
                ScaleCurvesToMaxDistance();
    }
}
