/*
 * Turns a game object's sound settings into kit voices: one main voice that Play starts, and a
 * list of one-shots that PlayOneShot adds, both routed through channel groups that SetupGroups
 * creates on demand. The setters store a value and push it to the live voices, and ApplyParameters
 * runs them again for a new voice. UpdateVoices feeds position, velocity and the distance curves
 * to the voices, while RolloffCallback answers with the distance gain for a kit channel. Voices
 * point back here through m_Source, so stopping or destroying the source has to clear that
 * pointer. Groups come before routing, and the pause state is pushed last.
 */
#include "Runtime/Media/Audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Media/Audio/AudioCustomFilter.h"
#include "Runtime/Media/Audio/AudioListener.h"
#include "Runtime/Media/Audio/AudioManager.h"
#include "Runtime/Media/Audio/SoundManager.h"
#include "Runtime/Objects/BaseClasses/MessageHandler.h"
#include "Runtime/Objects/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Objects/BaseClasses/TimeManager.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Serialize/TransferKinds.h"
#include "Core/Strings/StringUtilities.h"
#include "Runtime/Simulation/Physics/IPhysics.h"
#include "Runtime/Simulation/Physics/PhysicsModuleInterfaces.h"

namespace
{
const char* const kAudioSourcePath = "Runtime/Media/Audio/AudioSource";

AudioKit::Vector ToKitVector(const Vector3f& v)
{
    return {v.x, v.y, v.z};
}

// Makes the curve a constant. The key's time of 0 has no effect on the result, because
// EvaluateDistanceCurve returns the value of a lone key without looking at the time.
void SetSingleKey(AnimationCurve& curve, float value)
{
    curve.RemoveKeys(0, curve.GetKeyCount());
    curve.AddKey(AnimationCurve::Keyframe(0.0f, value));
}

// Limits a constant curve and leaves a curve with several keys as it is. The key is copied,
// changed and assigned back as a one-element range.
void ClampSingleKey(AnimationCurve& curve, float low, float high)
{
    if (curve.GetKeyCount() == 1)
    {
        AnimationCurve::Keyframe key = curve.GetKey(0);
        key.value = std::clamp(key.value, low, high);
        curve.Assign(&key, &key + 1);
    }
}

// The added component may be a filter, so the groups and the filter chain are built again. The
// cast relies on InitializeClass registering this handler for ClassID::AudioSource.
void HandleAudioSourceAddComponent(Component* receiver, int, MessageData&)
{
    static_cast<AudioSource*>(receiver)->AttachGroups();
}

// Guards the paths that use the kit system: it is true when the manager exists, audio is not
// disabled and the system has been created. SetupGroups does not test this itself, so its callers
// do so first.
bool IsAudioOn()
{
    AudioManager* manager = GetAudioManagerPtr();
    return manager != nullptr && !manager->IsAudioDisabled() && manager->GetKitSystem() != nullptr;
}
} // namespace

// The rolloff curve stays empty here and gets its two default keys in CheckConsistency.
AudioSource::AudioSource(MemLabelIdentifier label, ObjectCreationMode mode) : AudioBehaviour(label, mode)
{
    SetSingleKey(panLevelCustomCurve, 1.0f);
    SetSingleKey(reverbZoneMixCustomCurve, 1.0f);
    SetSingleKey(spreadCustomCurve, 0.0f);
}

AudioSource::~AudioSource() = default;

void AudioSource::InitializeClass()
{
    RegisterMessageHandler(ClassID::AudioSource, kOnDidAddComponent, &HandleAudioSourceAddComponent, kOnDidAddComponent.parameterType);
}

// Restores the default settings but leaves m_audioClip and OutputAudioMixerGroup alone, and does
// not touch voices that already play.
void AudioSource::Reset()
{
    Super::Reset();
    m_Volume = 1.0f;
    m_Pitch = 1.0f;
    Priority = 128;
    Loop = false;
    Pan2D = 0.0f;
    DopplerLevel = 1.0f;
    MinDistance = 1.0f;
    MaxDistance = 500.0f;
    m_ConeInsideAngle = m_ConeOutsideAngle = 360.0f;
    m_ConeOutsideVolume = 1.0f;
    rolloffMode = 0;
    Mute = BypassEffects = BypassListenerEffects = BypassReverbZones = false;
    m_PlayOnAwake = true;
    // The curves are emptied so that CheckConsistency fills in its own defaults. For the pan level
    // that is 0, unlike the 1 which the constructor sets.
    for (AnimationCurve* curve : {&panLevelCustomCurve, &reverbZoneMixCustomCurve, &spreadCustomCurve, &rolloffCustomCurve})
        curve->RemoveKeys(0, curve->GetKeyCount());
    CheckConsistency();
}

// Brings stored values into the ranges the rest of the class relies on. It changes fields only;
// live voices get the values when ApplyParameters or a setter runs.
void AudioSource::CheckConsistency()
{
    Super::CheckConsistency();
    m_Volume = std::clamp(m_Volume, 0.0f, 1.0f);
    Priority = std::clamp(Priority, 0, 256);
    m_Pitch = std::clamp(m_Pitch, -3.0f, 3.0f);
    DopplerLevel = std::clamp(DopplerLevel, 0.0f, 5.0f);
    MinDistance = std::max(MinDistance, 0.0f);
    // The maximum is kept at or above the minimum, since distances are divided by the maximum and
    // by the gap between the two.
    MaxDistance = std::max(MaxDistance, MinDistance + 0.000001f);
    // Curve times are fractions of MaxDistance, so the default goes from full gain at the source
    // to silence at MaxDistance.
    if (rolloffCustomCurve.GetKeyCount() == 0)
    {
        rolloffCustomCurve.AddKey(AnimationCurve::Keyframe(0.0f, 1.0f));
        rolloffCustomCurve.AddKey(AnimationCurve::Keyframe(1.0f, 0.0f));
    }
    else
        ClampSingleKey(rolloffCustomCurve, 0.0f, 1.0f);
    for (AnimationCurve* curve : {&panLevelCustomCurve, &spreadCustomCurve})
    {
        if (curve->GetKeyCount() == 0)
            SetSingleKey(*curve, 0.0f);
        else
            ClampSingleKey(*curve, 0.0f, 1.0f);
    }
    // The reverb mix differs from the other curves: it defaults to 1, and its ceiling is 1.1
    // because ReverbRoomFromMix treats values above 1 as a boost. A mix of 1.1 gives a room level
    // of 1000.
    if (reverbZoneMixCustomCurve.GetKeyCount() == 0)
        SetSingleKey(reverbZoneMixCustomCurve, 1.0f);
    else
        ClampSingleKey(reverbZoneMixCustomCurve, 0.0f, 1.1f);
    AudioClip* clip = m_audioClip;
    if (m_LoadedOldVersion && clip != nullptr && panLevelCustomCurve.GetKeyCount() == 1 && !clip->m_Legacy3D)
    {
        // Old 2D clips stay 2D.
        SetSingleKey(panLevelCustomCurve, 0.0f);
        // A reverb curve with several keys is kept; just a constant one is silenced along with the
        // pan level.
        if (reverbZoneMixCustomCurve.GetKeyCount() == 1)
            SetSingleKey(reverbZoneMixCustomCurve, 0.0f);
    }
}

void AudioSource::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    if (GetEnabled() && IsActive() && IsAudioOn())
    {
        ApplyParameters();
        // Bits 0, 2 and 3: loaded, made by code or activated; the velocity
        // starts from here.
        constexpr int kRecordsPosition = 0x1 | 0x4 | 0x8;
        // Without this, the first velocity would be measured from the old position. An object at x
        // = 100 with m_LastPosition still at 0 and an inverse delta of 50 would seem to move at
        // 5000 units per second.
        if ((mode & kRecordsPosition) != 0)
            if (Transform* transform = QueryComponent<Transform>())
                m_LastPosition = transform->GetPosition();
    }
    Super::AwakeAfterLoad(mode);
}

// Cuts the ties to voices, kit and manager before the base class cleans up. After ReleaseKitState
// has stopped the voices, any instance still alive loses its m_Source, which RolloffCallback would
// otherwise follow into freed memory.
void AudioSource::CleanupBeforeDestroy()
{
    // Siblings may already be freed when a batch deletes this object (an
    // unload deletes by ID, not by game object), so the filters release
    // their own units in their own clean-up.
    ReleaseKitState(false);
    // Voices that still end later must not call back into a destroyed source.
    for (SoundChannel& voice : m_OneShots)
        if (voice.IsAlive())
            voice->m_Source = nullptr;
    m_OneShots.clear();
    if (m_Channel.IsAlive())
        m_Channel->m_Source = nullptr;
    m_Channel.Release();
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->RemoveSource(this);
    Super::CleanupBeforeDestroy();
}

void AudioSource::AddToManager()
{
    if (m_PlayOnAwake && IsWorldPlaying())
        Play(0.0);
}

// Disabling the source ends its one-shots too and gives back the groups and filter units. A later
// Play builds the groups again through SetupGroups.
void AudioSource::RemoveFromManager()
{
    Stop(true);
    ReleaseKitState();
}

// Creates whichever group is still null, so repeated calls reuse the existing ones. The caller
// must have checked IsAudioOn, because the kit system is used here without a test.
void AudioSource::SetupGroups()
{
    AudioKit::System* system = GetAudioManager().GetKitSystem();
    if (m_dryGroup == nullptr)
    {
        int result = system->createChannelGroup("ASrcDryGroup", &m_dryGroup);
        if (result != AudioKit::kOK)
            ReportAudioKitError(kAudioSourcePath, __LINE__, "GetAudioManager().GetKitSystem()->createChannelGroup(\"ASrcDryGroup\", &m_dryGroup)", result,
                                GetInstanceID());
    }
    if (m_wetGroup == nullptr)
    {
        int result = system->createChannelGroup("ASrcWetGroup", &m_wetGroup);
        if (result != AudioKit::kOK)
            ReportAudioKitError(kAudioSourcePath, __LINE__, "GetAudioManager().GetKitSystem()->createChannelGroup(\"ASrcWetGroup\", &m_wetGroup)", result,
                                GetInstanceID());
    }
    AttachGroups();
    if (AudioMixer* mixer = AudioMixer::MixerOfGroup(OutputAudioMixerGroup))
        mixer->ResumeProcessing();
}

// Routes the groups: normally dry into wet into the target, or dry straight into the target when
// effects are bypassed. Safe to call at any time, as it returns early while the groups do not
// exist; the add-component message can arrive before the first Play.
void AudioSource::AttachGroups()
{
    if (m_dryGroup == nullptr || m_wetGroup == nullptr || !IsAudioOn())
        return;
    AudioManager& manager = GetAudioManager();
    AudioKit::ChannelGroup* target = nullptr;
    if (AudioMixerGroup* output = OutputAudioMixerGroup.Get())
        if (AudioMixer* mixer = output->m_AudioMixer.Get())
            target = mixer->GetGroupChannelGroup(output->m_GroupID);
    // Reached when no mixer group is set or it yields no channel group. BypassListenerEffects
    // therefore has no influence on a source that is routed to a mixer.
    if (target == nullptr)
        target = BypassListenerEffects ? manager.GetChannelGroup_NoFX_UseVolume() : manager.GetChannelGroup_FX_UseVolume();
    // A parent that cannot be read counts as none, so the group is added again.
    auto parentOf = [&](AudioKit::ChannelGroup* group, int line, const char* call) {
        AudioKit::ChannelGroup* parentGroup = nullptr;
        int result = group->getParentGroup(&parentGroup);
        if (result != AudioKit::kOK)
        {
            ReportAudioKitError(kAudioSourcePath, line, call, result, GetInstanceID());
            return static_cast<AudioKit::ChannelGroup*>(nullptr);
        }
        return parentGroup;
    };
    auto add = [&](AudioKit::ChannelGroup* newParentGroup, AudioKit::ChannelGroup* group, int line, const char* call) {
        int result = newParentGroup->addGroup(group);
        if (result != AudioKit::kOK)
            ReportAudioKitError(kAudioSourcePath, line, call, result, GetInstanceID());
    };
    // With the dry group attached to the target directly, the sound no longer passes the wet group
    // and its filter units. The parent is compared first so that a group already in place is not
    // added again.
    if (BypassEffects)
    {
        if (parentOf(m_dryGroup, __LINE__, "m_dryGroup->getParentGroup(&parentGroup)") != target)
            add(target, m_dryGroup, __LINE__, "newParentGroup->addGroup(m_dryGroup)");
    }
    else
    {
        if (parentOf(m_dryGroup, __LINE__, "m_dryGroup->getParentGroup(&parentGroup)") != m_wetGroup)
            add(m_wetGroup, m_dryGroup, __LINE__, "m_wetGroup->addGroup(m_dryGroup)");
        if (parentOf(m_wetGroup, __LINE__, "m_wetGroup->getParentGroup(&parentGroup)") != target)
            add(target, m_wetGroup, __LINE__, "newParentGroup->addGroup(m_wetGroup)");
    }
    // Routing covers the wet group's units; the active flag is set on each filter's unit as well,
    // so it follows BypassEffects in both directions.
    if (GameObject* gameObject = GetGameObjectPtr())
    {
        for (int i = 0; i < gameObject->GetComponentCount(); ++i)
            if (AudioFilter* filter = AudioFilter::IsAudioFilter(&gameObject->GetComponentAtIndex(i)))
                if (AudioKit::DSP* dsp = filter->GetOrCreateDSP())
                    dsp->setActive(!BypassEffects);
    }
    AttachFilters();
}

// Builds the wet group's filter chain anew from the units collected on the game object. Each unit
// is taken out and added again, so the chain follows the collected order even after a filter was
// added later.
void AudioSource::AttachFilters()
{
    if (m_wetGroup == nullptr || GetGameObjectPtr() == nullptr)
        return;
    for (AudioKit::DSP* dsp : AudioFilter::CollectChainUnits(GetGameObject()))
    {
        // This unit is the sound generator of the main voice, started by PlayFilterAsVoice.
        // Removing it here would cut it off from its channel and put it into the chain as an
        // effect.
        if (dsp == m_PlayingDSP)
            continue;
        int result = dsp->remove();
        if (result != AudioKit::kOK)
            ReportAudioKitError(kAudioSourcePath, __LINE__, "dsp->remove()", result, GetInstanceID());
        result = m_wetGroup->addDSP(dsp);
        if (result != AudioKit::kOK)
            ReportAudioKitError(kAudioSourcePath, __LINE__, "m_wetGroup->addDSP(dsp, 0)", result, GetInstanceID());
    }
}

// Visits the main voice and then the one-shots, skipping handles whose voice has ended. The
// callback must not add or remove one-shots, since the vector is being walked.
template <class F> void AudioSource::ForEachVoice(F&& apply)
{
    if (SoundChannelInstance* voice = m_Channel.Get())
        apply(*voice);
    for (SoundChannel& oneShot : m_OneShots)
        if (SoundChannelInstance* voice = oneShot.Get())
            apply(*voice);
}

// Passes the stored fields through their own setters, so a new voice receives them and the ranges
// are applied again. SetMinDistance has to come before SetMaxDistance, which limits its value by
// the stored minimum.
void AudioSource::ApplyParameters()
{
    AttachGroups();
    SetConeSettings(m_ConeInsideAngle, m_ConeOutsideAngle, m_ConeOutsideVolume);
    SetDopplerLevel(DopplerLevel);
    SetPitch(m_Pitch);
    SetPriority(Priority);
    SetMinDistance(MinDistance);
    SetMaxDistance(MaxDistance);
    SetPan(Pan2D);
    SetVolume(m_Volume);
    SetLoop(Loop);
    SetMute(Mute);
}

void AudioSource::SetVolume(float volume)
{
    m_Volume = std::clamp(volume, 0.0f, 1.0f);
    ForEachVoice([&](SoundChannelInstance& voice) {
        voice.m_SourceVolume = m_Volume;
        voice.UpdateVolume();
    });
}

// A refused value leaves both m_Pitch and the voices as they were.
void AudioSource::SetPitch(float pitch)
{
    if (std::isinf(pitch))
    {
        WarningStringObject("Attempt to set pitch to infinite value in AudioSource::SetPitch ignored!", GetInstanceID());
        return;
    }
    if (std::isnan(pitch))
    {
        WarningStringObject("Attempt to set pitch to NaN value in AudioSource::SetPitch ignored!", GetInstanceID());
        return;
    }
    AudioClip* clip = m_audioClip;
    // Both conditions must hold for a refusal: a format value of 0 or a load type of 0 is enough
    // to allow backward play. Without a clip, a negative pitch is accepted.
    if (clip != nullptr && pitch < 0.0f && clip->m_CompressionFormat != 0 && clip->m_LoadType != 0)
    {
        WarningStringObject("Attempt to set pitch to a negative value in AudioSource::SetPitch ignored! This is only supported for AudioClips which are "
                            "stored in an uncompressed format or will be decompressed at load time.",
                            GetInstanceID());
        return;
    }
    m_Pitch = pitch;
    ForEachVoice([&](SoundChannelInstance& voice) {
        voice.m_Pitch = m_Pitch;
        voice.UpdatePitch();
    });
}

void AudioSource::SetPriority(int priority)
{
    Priority = std::clamp(priority, 0, 256);
    ForEachVoice([&](SoundChannelInstance& voice) { voice.setPriority(Priority); });
}

void AudioSource::SetDopplerLevel(float level)
{
    DopplerLevel = std::clamp(level, 0.0f, 5.0f);
    ForEachVoice([&](SoundChannelInstance& voice) { voice.set3DDopplerLevel(DopplerLevel); });
}

// May leave the stored MaxDistance below the new minimum, so the voices get the larger of the two.
// With a minimum of 10 and a stored maximum of 5 they receive 10 and 10; the next
// SetMaxDistance(5) then stores 10.
void AudioSource::SetMinDistance(float distance)
{
    MinDistance = std::max(distance, 0.0f);
    ForEachVoice([&](SoundChannelInstance& voice) {
        voice.set3DMinMaxDistance(MinDistance, std::max(MaxDistance, MinDistance));
    });
}

void AudioSource::SetMaxDistance(float distance)
{
    MaxDistance = std::max(distance, MinDistance);
    ForEachVoice([&](SoundChannelInstance& voice) {
        voice.set3DMinMaxDistance(MinDistance, MaxDistance);
    });
}

void AudioSource::SetPan(float pan)
{
    Pan2D = std::clamp(pan, -1.0f, 1.0f);
    ForEachVoice([&](SoundChannelInstance& voice) { voice.setPan(Pan2D); });
}

// The setting applies to the main voice. One-shots are forced to play once, because
// ApplyParameters runs this for them too and a looping one-shot would not end by itself.
void AudioSource::SetLoop(bool loop)
{
    Loop = loop;
    if (SoundChannelInstance* voice = m_Channel.Get())
        voice->SetLoop(loop);
    for (SoundChannel& oneShot : m_OneShots)
        if (SoundChannelInstance* voice = oneShot.Get())
            voice->SetLoop(false);
}

void AudioSource::SetMute(bool mute)
{
    Mute = mute;
    ForEachVoice([&](SoundChannelInstance& voice) { voice.setMute(Mute); });
}

void AudioSource::SetConeSettings(float insideAngle, float outsideAngle, float outsideVolume)
{
    m_ConeInsideAngle = insideAngle;
    m_ConeOutsideAngle = outsideAngle;
    m_ConeOutsideVolume = std::clamp(outsideVolume, 0.0f, 1.0f);
    ForEachVoice([&](SoundChannelInstance& voice) {
        voice.set3DConeSettings(m_ConeInsideAngle, m_ConeOutsideAngle, m_ConeOutsideVolume);
    });
}

// Compares instance IDs, with 0 standing for no clip, so setting the same clip again does not
// interrupt it. A real change stops the one-shots as well, before the reference is replaced.
void AudioSource::SetClip(AudioClip* clip)
{
    if (m_audioClip.GetInstanceID() == (clip ? clip->GetInstanceID() : 0))
        return;
    Stop(true);
    m_audioClip = clip;
}

// Starts the main voice, or resumes it when it is paused. Without a clip, the game object's first
// filter unit is tried as the sound. Nothing happens when audio is off, and a source that is not
// added to the manager gets a warning.
void AudioSource::Play(double time)
{
    if (!IsAudioOn())
        return;
    if (!IsAddedToManager())
    {
        WarningStringObject("Can not play a disabled audio source", GetInstanceID());
        return;
    }
    SetupGroups();
    AudioClip* clip = m_audioClip;
    if (clip != nullptr && clip->GetLoadState() == SampleClip::kUnloaded)
        clip->LoadAudioData();
    if (SoundChannelInstance* voice = m_Channel.Get())
    {
        voice->setChannelGroup(m_dryGroup);
        if (voice->m_Paused)
        {
            // A paused voice (by the source or the manager) resumes where it
            // was; the time is not used.
            ApplyParameters();
            m_SourcePaused = false;
            // The voice runs again unless the manager itself is paused; then m_Paused stays set
            // until a later update.
            UpdatePauseState();
            return;
        }
        // A running main voice is restarted, while one-shots go on. This also frees m_PlayingDSP,
        // so that PlayFilterAsVoice can take the unit again.
        Stop(false);
    }
    if (clip != nullptr)
    {
        m_Channel = clip->CreateChannel(true, 0);
        if (m_Channel.IsAlive())
            m_Channel->m_Source = this;
    }
    else if (!PlayFilterAsVoice())
        return;
    SoundChannelInstance* voice = m_Channel.Get();
    if (voice == nullptr)
        return;
    // From here the order matters: the voice gets its group, filters, settings, 3D state and start
    // position before the pause state is pushed, so nothing is heard with default values.
    voice->setChannelGroup(m_dryGroup);
    AttachFilters();
    ApplyParameters();
    UpdateVoices();
    voice->SetPositionPCM(0);
    // Passes the time on to the manager, which works with this source through SetHasScheduledStart
    // and SetScheduledTime.
    GetAudioManager().ScheduleSource(this, time);
    m_SourcePaused = false;
    UpdatePauseState();
}

// Takes the first unit of the filter chain out of its place and plays it as a channel of its own.
// The filter and this source then refer to each other through m_PlayingSource and m_PlayingDSP
// until Stop undoes both.
bool AudioSource::PlayFilterAsVoice()
{
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr)
        return false;
    const std::vector<AudioKit::DSP*> units = AudioFilter::CollectChainUnits(*gameObject);
    if (units.empty())
        return false;
    // Just the first unit is considered. If a built-in filter comes first, nothing plays, even
    // when a custom filter follows it.
    AudioCustomFilter* filter = AudioCustomFilter::FromDSP(units.front());
    if (filter == nullptr)
    {
        WarningStringObject(
            FormatString("Only custom filters can be played. Please add a custom filter or an audioclip to the audiosource (%s).",
                         gameObject->GetName())
                .c_str(),
            GetInstanceID());
        return false;
    }
    if (filter->m_Listener != nullptr)
    {
        WarningStringObject(
            "GameObject has both an AudioSource and an AudioListener attached. While built-in filters like lowpass are instantiated "
            "separately, the custom script DSP filter components may only be used by either the AudioSource or AudioListener at a "
            "time. In this case it was attached to the AudioListener first, so it remains connected to this.",
            GetInstanceID());
        return false;
    }
    // The unit is marked as taken and removed from its current chain before the kit plays it,
    // because it cannot be an effect and a generator at once.
    filter->m_PlayingSource = this;
    m_PlayingDSP = units.front();
    int result = m_PlayingDSP->remove();
    if (result != AudioKit::kOK)
        ReportAudioKitError(kAudioSourcePath, __LINE__, "m_PlayingDSP->remove()", result, GetInstanceID());
    AudioKit::System* system = GetAudioManager().GetKitSystem();
    AudioKit::Channel* channel = nullptr;
    result = system->playDSP(m_PlayingDSP, true, &channel);
    if (result != AudioKit::kOK)
    {
        if (result == AudioKit::kErrChannelAlloc)
            WarningStringObject("Ran out of virtual channels. Sound will not be played.", GetInstanceID());
        else
            ErrorStringObject(FormatString("Sound could not be played. AudioKit Error: %s", AudioKit::ResultText(result)).c_str(),
                              GetInstanceID());
        // Nothing plays it: the unit goes back to the chains.
        filter->m_PlayingSource = nullptr;
        m_PlayingDSP = nullptr;
        return false;
    }
    // A generator has no natural end, so the channel loops until it is stopped, and it is made 3D
    // so that position and pan level apply.
    result = channel->setMode(AudioKit::kMode3D | AudioKit::kModeLoopNormal);
    if (result != AudioKit::kOK)
        ReportAudioKitError(kAudioSourcePath, __LINE__, "kitChannel->setMode (mode)", result, GetInstanceID());
    // The default remains in use if the query fails. Running the channel at the output rate lets
    // the generated samples play at their own speed.
    int rate = AudioKit::kOutputRate;
    result = system->getSoftwareFormat(&rate, nullptr);
    if (result != AudioKit::kOK)
        ReportAudioKitError(kAudioSourcePath, __LINE__, "GetAudioManager().GetKitSystem()->getSoftwareFormat(&samplerate, NULL)", result,
                            GetInstanceID());
    result = channel->setFrequency(float(rate));
    if (result != AudioKit::kOK)
        ReportAudioKitError(kAudioSourcePath, __LINE__, "kitChannel->setFrequency(samplerate)", result, GetInstanceID());
    m_Channel = SoundChannel::Create(SoundHandle(), true);
    m_Channel->SetKitChannel(channel);
    m_Channel->m_Source = this;
    return true;
}

// Adds an independent voice beside the main one, with volumeScale applied on top of the source
// volume. The source's own clip and schedule are not touched.
void AudioSource::PlayOneShot(AudioClip& clip, float volumeScale)
{
    if (!IsAudioOn())
        return;
    if (!IsAddedToManager())
    {
        WarningStringObject("Can not play a disabled audio source", GetInstanceID());
        return;
    }
    SetupGroups();
    if (clip.GetLoadState() == SampleClip::kUnloaded)
        clip.LoadAudioData();
    SoundChannel oneShot = clip.CreateChannel(true, 0);
    SoundChannelInstance* voice = oneShot.Get();
    if (voice == nullptr)
        return;
    voice->m_IsOneShot = true;
    voice->m_OneShotVolumeScale = volumeScale;
    voice->UpdateVolume();
    voice->SetLoop(false);
    voice->m_Source = this;
    AttachFilters();
    if (m_dryGroup != nullptr)
        voice->setChannelGroup(m_dryGroup);
    if (Transform* transform = QueryComponent<Transform>())
    {
        AudioKit::Vector position = ToKitVector(transform->GetPosition());
        voice->set3DAttributes(&position, nullptr);
    }
    // The voice must be in the list before ApplyParameters and UpdateVoices, since both reach
    // one-shots through m_OneShots.
    m_OneShots.push_back(oneShot);
    ApplyParameters();
    UpdateVoices();
    GetAudioManager().AddSource(this);
    // The pause flag is shared by the whole source, so a main voice that was paused runs again
    // too.
    m_SourcePaused = false;
    UpdatePauseState();
}

// Ends the main voice, and the one-shots if asked. It can be called repeatedly and without a
// manager; each step tests whether there is something to undo.
void AudioSource::Stop(bool stopOneShots)
{
    m_HasScheduledStart = false;
    if (SoundChannelInstance* voice = m_Channel.Get())
    {
        voice->Stop();
        // The instance may live until the kit reports the end; it no longer belongs here.
        voice->m_Source = nullptr;
    }
    m_Channel.Release();
    if (stopOneShots)
    {
        // The handles are gathered in a list of their own while m_OneShots is walked.
        // OnChannelDestroyed erases from that vector, so voices should not be stopped from within
        // the loop.
        SoundChannelStopList stopping;
        for (const SoundChannel& oneShot : m_OneShots)
            stopping.Add(oneShot);
    }
    // Hands a played filter unit back: it leaves the channel, and its filter no longer names this
    // source, which lets the next AttachFilters treat it as an ordinary effect.
    if (m_PlayingDSP != nullptr)
    {
        int result = m_PlayingDSP->remove();
        if (result != AudioKit::kOK)
            ReportAudioKitError(kAudioSourcePath, __LINE__, "m_PlayingDSP->remove()", result, GetInstanceID());
        if (AudioCustomFilter* filter = AudioCustomFilter::FromDSP(m_PlayingDSP))
            filter->m_PlayingSource = nullptr;
        m_PlayingDSP = nullptr;
    }
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr)
        return;
    // One-shots that go on still need the filter chain and the manager's updates, so both are kept
    // until none remain or they are stopped as well.
    if (m_OneShots.empty() || stopOneShots)
    {
        if (m_wetGroup != nullptr && GetGameObjectPtr() != nullptr && IsAudioOn())
            for (AudioKit::DSP* dsp : AudioFilter::CollectChainUnits(GetGameObject(), false))
            {
                int result = dsp->remove();
                if (result != AudioKit::kOK)
                    ReportAudioKitError(kAudioSourcePath, __LINE__, "dsp->remove()", result, GetInstanceID());
            }
        manager->RemoveSource(this);
    }
}

void AudioSource::Pause()
{
    m_SourcePaused = true;
    UpdatePauseState();
}

bool AudioSource::IsPlaying() const
{
    SoundChannelInstance* voice = m_Channel.Get();
    if (voice == nullptr)
        return false;
    bool playing = false;
    if (voice->isPlaying(&playing) != AudioKit::kOK)
        return false;
    // While the source is not paused, a live voice counts as playing. That includes one waiting
    // for its scheduled start and one held by the manager's pause.
    if (!m_SourcePaused)
        return true;
    return playing && !voice->m_Paused;
}

// Combines the source's own pause with the manager's and pushes the result to the voices. It also
// notes when a manager pause began, so that a scheduled start can be moved once it ends.
void AudioSource::UpdatePauseState()
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr)
        return;
    const bool paused = manager->IsPaused();
    // Zero means that no pause is being timed, so a pause beginning at clock 0 is recorded as 1.
    // Later calls during the same pause keep the first value.
    if (paused && m_PauseStartClock == 0)
        m_PauseStartClock = std::max<uint64_t>(manager->GetDSPClock(), 1);
    if (!paused && m_PauseStartClock != 0)
    {
        // A scheduled start moves on by the time spent paused.
        SoundChannelInstance* voice = m_Channel.Get();
        if (m_HasScheduledStart && voice != nullptr)
        {
            unsigned int hi = 0, lo = 0;
            voice->getDelay(SoundChannelInstance::kDelayDSPClockStart, &hi, &lo);
            // The kit splits the 64-bit clock into two 32-bit halves. A start at 48000 with a
            // pause from 10000 to 30000 moves to 68000, so the remaining wait stays the same.
            const uint64_t start = ((uint64_t(hi) << 32) | lo) + (manager->GetDSPClock() - m_PauseStartClock);
            voice->setDelay(SoundChannelInstance::kDelayDSPClockStart, unsigned(start >> 32), unsigned(start));
        }
        m_PauseStartClock = 0;
    }
    ForEachVoice([&](SoundChannelInstance& voice) {
        voice.m_Paused = m_SourcePaused || paused;
        voice.UpdatePauseState();
    });
}

// Stops the voices first, then releases filter units if asked, and the groups last, since voices
// and units are attached to them.
void AudioSource::ReleaseKitState(bool releaseFilters)
{
    Stop(true);
    if (GameObject* gameObject = releaseFilters ? GetGameObjectPtr() : nullptr)
        ReleaseFilterUnits(*gameObject);
    if (IsAudioOn())
    {
        int result = m_dryGroup != nullptr ? m_dryGroup->release() : AudioKit::kOK;
        if (result != AudioKit::kOK)
            ReportAudioKitError(kAudioSourcePath, __LINE__, "m_dryGroup->release()", result, GetInstanceID());
        result = m_wetGroup != nullptr ? m_wetGroup->release() : AudioKit::kOK;
        if (result != AudioKit::kOK)
            ReportAudioKitError(kAudioSourcePath, __LINE__, "m_wetGroup->release()", result, GetInstanceID());
    }
    // Cleared even when audio is off and nothing could be released, so that SetupGroups creates
    // new groups instead of using stale pointers.
    m_dryGroup = nullptr;
    m_wetGroup = nullptr;
}

// Drops the handle of a voice that has ended. Records are compared by identity: a match with the
// main voice also cancels a pending start, otherwise the one-shot with that record is erased. An
// unknown record changes nothing.
void AudioSource::OnChannelDestroyed(const std::shared_ptr<SoundChannelRecord>& record)
{
    if (m_Channel.GetRecord() == record)
    {
        m_Channel.Release();
        m_HasScheduledStart = false;
        if (AudioManager* manager = GetAudioManagerPtr())
            manager->RemoveScheduledSource(this);
        return;
    }
    m_OneShots.erase(std::remove_if(m_OneShots.begin(), m_OneShots.end(), [&](const SoundChannel& c) { return c.GetRecord() == record; }),
                     m_OneShots.end());
}

// --- Older stored forms ---

void AudioSource::ConvertLegacyRolloff(float rolloffFactor, float minVolume, float maxVolume)
{
    const float volume = m_Volume, maxDistance = MaxDistance;
    auto level = [&](float d) {
        // With a factor of 1 and a volume of 1, distance 4 gives a denominator of 4 and a gain of
        // 0.25. Close to the source the denominator can reach zero or below, as at distance 0
        // here, and the plain volume is used.
        const float denominator = (d - 1.0f) * rolloffFactor + 1.0f;
        const float gain = denominator > 0.0f ? volume / denominator : volume;
        return std::max(minVolume, std::min(maxVolume, gain));
    };
    std::vector<AnimationCurve::Keyframe> keys;
    keys.emplace_back(0.0f, level(0.0f));
    // Distances double from 0.1, which puts most keys near the source where the gain changes
    // fastest. A maximum of 500 gives 13 keys, the last at 409.6, besides the two end keys.
    if (maxDistance > 0.1f)
        for (float d = 0.1f; d < maxDistance; d *= 2.0f)
        {
            AnimationCurve::Keyframe key(d, level(d));
            // The slopes are measured separately on both sides, a tenth of the distance away, so a
            // bend where the gain meets a volume limit is kept.
            const float step = d / 10.0f;
            key.inSlope = (level(d) - level(d - step)) / step;
            key.outSlope = (level(d + step) - level(d)) / step;
            keys.push_back(key);
        }
    keys.emplace_back(maxDistance, level(maxDistance));
    rolloffCustomCurve.Assign(keys.data(), keys.data() + keys.size());
}

void AudioSource::ScaleCurvesToMaxDistance()
{
    // Written as a negation so that NaN is refused along with zero and negative values.
    if (!(MaxDistance > 0.0f))
        return;
    for (AnimationCurve* curve : {&rolloffCustomCurve, &panLevelCustomCurve, &spreadCustomCurve})
    {
        std::vector<AnimationCurve::Keyframe> keys(curve->GetKeys().begin(), curve->GetKeys().end());
        for (AnimationCurve::Keyframe& key : keys)
        {
            // Dividing the times needs the slopes multiplied to keep the shape. With a maximum of
            // 500, a key at 250 moves to 0.5 and a slope of -0.002 becomes -1.
            key.time /= MaxDistance;
            key.inSlope *= MaxDistance;
            key.outSlope *= MaxDistance;
        }
        curve->Assign(keys.data(), keys.data() + keys.size());
    }
}

// --- Spatial update ---

void AudioSource::Update()
{
    // The mode is chosen once, on whichever of the two updates runs first. After that either
    // Update or FixedUpdate moves the voices, so the position change is not measured at two
    // different rates.
    if (m_VelocityUpdateMode == 0)
        m_VelocityUpdateMode = AudioManager::GetAutomaticVelocityUpdateMode(GetGameObjectPtr());
    if (m_VelocityUpdateMode == 2)
        UpdateVoices();
}

void AudioSource::FixedUpdate()
{
    if (m_VelocityUpdateMode == 0)
        m_VelocityUpdateMode = AudioManager::GetAutomaticVelocityUpdateMode(GetGameObjectPtr());
    if (m_VelocityUpdateMode == 1)
        UpdateVoices();
}

void AudioSource::UpdateVoices()
{
    Transform* transform = QueryComponent<Transform>();
    if (transform == nullptr || !GetEnabled() || !IsActive())
        return;
    const Vector3f position = transform->GetPosition();
    // The object's own rigidbody knows its velocity; else the movement
    // since the last update, the same for every voice.
    const float invDelta = GetTimeManagerPtr() != nullptr ? GetTimeManager().GetInvDeltaTime() : 1.0f;
    // A move of 0.5 units with an inverse delta of 50 gives 25 units per second. The value is
    // replaced below if a rigidbody is found.
    Vector3f velocity = (position - m_LastPosition) * invDelta;
    if (IPhysics* physics = GetPhysicsInterface())
        if (Rigidbody* body = physics->FindRigidbody(GetGameObject()))
            velocity = physics->GetRigidbodyVelocity(*body);
    // The cone points where the object faces.
    Vector3f forward = transform->TransformDirection(Vector3f(0.0f, 0.0f, 1.0f));
    const float length = Magnitude(forward);
    // A forward vector of almost no length, as from a zero scale, becomes zero instead of being
    // divided into huge or NaN values.
    forward = length > 0.00001f ? forward / length : Vector3f(0.0f, 0.0f, 0.0f);
    for (SoundChannel& oneShot : m_OneShots)
        if (SoundChannelInstance* voice = oneShot.Get())
            UpdateVoice3D(*voice, position, velocity, forward);
    if (SoundChannelInstance* voice = m_Channel.Get())
        UpdateVoice3D(*voice, position, velocity, forward);
    // Stored after the voices are updated, as the starting point for the next velocity.
    m_LastPosition = position;
}

// Reads a curve at a fraction of MaxDistance. The time is held within the curve's own keys, so
// beyond the last key its value goes on: at 750 units with a maximum of 500, t is 1.5 and is cut
// to the end of the range.
float AudioSource::EvaluateDistanceCurve(AnimationCurve& curve, float t)
{
    if (curve.GetKeyCount() == 1)
        return curve.GetKey(0).value;
    if (curve.GetKeyCount() == 0)
        return 0.0f;
    std::pair<float, float> range = curve.GetTimeRange();
    return curve.Evaluate(std::clamp(t, range.first, range.second));
}

bool AudioSource::UpdateVoice3D(SoundChannelInstance& voice, const Vector3f& position, const Vector3f& velocity, const Vector3f& forward)
{
    SoundChannelInstance* channel = &voice;
    AudioKit::Vector kitForward = ToKitVector(forward);
    channel->set3DConeOrientation(&kitForward);
    AudioKit::Vector kitPosition = ToKitVector(position), kitVelocity = ToKitVector(velocity);
    channel->set3DAttributes(&kitPosition, &kitVelocity);
    AudioListener* listener = GetAudioManager().GetActiveListener();
    // Without a listener there is no distance, so the voice keeps its former pan level, reverb and
    // spread.
    if (listener == nullptr)
        return true;
    const float distance = Magnitude(position - listener->GetLastPosition());
    const float t = MaxDistance > 0.0f ? distance / MaxDistance : 0.0f;
    channel->set3DPanLevel(EvaluateDistanceCurve(panLevelCustomCurve, t));
    AudioKit::ReverbChannelProperties reverb;
    channel->getReverbProperties(&reverb);
    // Bypassing the zones gives a mix of 0, which ReverbRoomFromMix turns into -10000.
    reverb.Room = ReverbRoomFromMix(BypassReverbZones ? 0.0f : EvaluateDistanceCurve(reverbZoneMixCustomCurve, t));
    channel->setReverbProperties(&reverb);
    // The curve holds a fraction of a full circle, so 0.5 becomes 180 degrees. A filter played as
    // the voice has no clip and is left out.
    if (m_audioClip.Get() != nullptr)
        channel->set3DSpread(EvaluateDistanceCurve(spreadCustomCurve, t) * 360.0f);
    if (AudioLowPassFilter* lowPass = QueryComponent<AudioLowPassFilter>())
    {
        AnimationCurve& curve = lowPass->GetCustomLowpassLevelCurve();
        // A curve with a single key does not depend on distance, so the filter then keeps the
        // cutoff that was set on it.
        if (curve.GetKeyCount() > 1)
        {
            // Maps level 0 to 22000, 0.5 to 11005 and 1 to 10; a higher level muffles the sound
            // more.
            lowPass->m_CutoffFrequency = 22000.0f - 21990.0f * EvaluateDistanceCurve(curve, t);
            lowPass->Update();
        }
    }
    return true;
}

float AudioSource::GetRolloff(float distance)
{
    const float minDistance = MinDistance, maxDistance = MaxDistance;
    AudioManager* manager = GetAudioManagerPtr();
    const float scale = manager != nullptr ? manager->GetRolloffScale() : 1.0f;
    float gain = 1.0f;
    switch (rolloffMode)
    {
    case 0:
        // The global scale stretches the part beyond MinDistance. With a minimum of 1, distance 4
        // gives 0.25 at scale 1; at scale 2 it counts as 7 and gives about 0.14. Inside the
        // minimum the quotient exceeds 1 and is clamped below.
        if (minDistance < distance && scale != 1.0f)
            distance = minDistance + scale * (distance - minDistance);
        gain = minDistance / std::max(distance, 0.000001f);
        break;
    case 1:
        // Falls in a straight line between the two distances: from 1 to 500, distance 250.5 gives
        // 0.5. SetMaxDistance allows equal distances, hence the test before dividing.
        gain = maxDistance - minDistance > 0.0f ? (maxDistance - distance) / (maxDistance - minDistance) : 1.0f;
        break;
    case 2:
        gain = maxDistance > 0.0f ? rolloffCustomCurve.Evaluate(distance / maxDistance) : 1.0f;
        break;
    default:
        gain = 1.0f;
        break;
    }
    return std::clamp(gain, 0.0f, 1.0f);
}

int AudioSource::ReverbRoomFromMix(float mix)
{
    if (mix > 1.0f)
        return int((mix - 1.0f) * 10000.0f);
    // Half the mix gives about -602 and a tenth gives -2000, while exactly 1 gives 0. Zero is kept
    // out because it has no logarithm.
    if (mix > 0.0f)
        return int(std::log10(mix) * 2000.0f);
    return -10000;
}

// Finds the source through the voice's back pointer. A channel without an instance, or one whose
// source has let go of it, gets full gain.
float AudioSource::RolloffCallback(AudioKit::Channel* channel, float distance)
{
    SoundChannelInstance* instance = SoundChannelInstance::FromKitChannel(channel);
    if (instance == nullptr || instance->m_Source == nullptr)
        return 1.0f;
    return instance->m_Source->GetRolloff(distance);
}

VELKO_IMPLEMENT_CLASS_FULL(AudioSource, &ProduceObjectHelper<AudioSource>, false, &AudioSource::InitializeClass, nullptr, nullptr)
VELKO_IMPLEMENT_OBJECT_SERIALIZE(AudioSource)
