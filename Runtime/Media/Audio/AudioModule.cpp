/*
 * Ties the audio area to the engine through the kAudioModule record, whose callbacks register the
 * classes, publish one AudioModule as the IAudio interface and later take it down. Pause, fixed
 * update, update, awake and quit calls are forwarded to the audio manager when there is one and
 * are otherwise dropped, not queued. The same object also walks the registered video textures,
 * builds clips from web requests and hands out script filter units. s_AudioModuleInstance is the
 * shared state: set by the start callback, cleared by the cleanup callback.
 */
#include "Runtime/Media/Audio/AudioModule.h"

#include "Runtime/Media/Audio/AudioClip.h"
#include "Runtime/Media/Audio/AudioCustomFilter.h"
#include "Runtime/Media/Audio/AudioFilters.h"
#include "Runtime/Media/Audio/AudioListener.h"
#include "Runtime/Media/Audio/AudioManager.h"
#include "Runtime/Media/Audio/AudioMixer.h"
#include "Runtime/Media/Audio/AudioReverbZone.h"
#include "Runtime/Media/Audio/AudioSource.h"
#include "Runtime/Media/Audio/SoundManager.h"
#include "Runtime/Media/Audio/ScriptAudioFilters.h"
#include "Runtime/Media/WebRequest/WWW.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/ObjectsModule.h"
#include "Runtime/Objects/BaseClasses/TimeManager.h"
#include "Runtime/Device/Hooks/ModuleInterfaces.h"
#include "Runtime/Device/Textures/VideoTexture.h"

namespace
{
// Owned here: created in StartAudioModule and deleted in CleanupAudioModule. Everyone else holds
// it without owning it.
AudioModule* s_AudioModuleInstance = nullptr;

void RegisterAudioClasses()
{
    RegisterClassCallbacks_AudioManager();
    RegisterClassCallbacks_AudioListener();
    RegisterClassCallbacks_AudioSource();
    RegisterClassCallbacks_AudioClip();
    RegisterClassCallbacks_AudioBehaviour();
    RegisterClassCallbacks_SampleClip();
    RegisterClassCallbacks_AudioReverbFilter();
    RegisterClassCallbacks_AudioHighPassFilter();
    RegisterClassCallbacks_AudioChorusFilter();
    RegisterClassCallbacks_AudioReverbZone();
    RegisterClassCallbacks_AudioEchoFilter();
    RegisterClassCallbacks_AudioLowPassFilter();
    RegisterClassCallbacks_AudioDistortionFilter();
    RegisterClassCallbacks_AudioFilter();
    RegisterClassCallbacks_AudioMixer();
    RegisterClassCallbacks_AudioMixerSnapshot();
    RegisterClassCallbacks_AudioMixerGroup();
    // The video texture classes are registered with the audio ones because this module also stops,
    // updates and pauses those textures.
    RegisterClassCallbacks_BaseVideoTexture();
    RegisterClassCallbacks_WebCamTexture();
}

void StartAudioModule()
{
    s_AudioModuleInstance = new AudioModule();
    SetIAudio(s_AudioModuleInstance);
    InstallScriptAudioFilters(s_AudioModuleInstance);
}

// Both places that were given the pointer at start are set to null before the delete, so neither
// is left holding a destroyed module.
void CleanupAudioModule()
{
    SetIAudio(nullptr);
    InstallScriptAudioFilters(nullptr);
    delete s_AudioModuleInstance;
    s_AudioModuleInstance = nullptr;
}
} // namespace

void AudioModule::SetApplicationPause(bool paused)
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->SetApplicationPause(paused);
}

void AudioModule::SetListenerPause(bool paused)
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->SetListenerPause(paused);
}

void AudioModule::FixedUpdate()
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->FixedUpdate();
}

// The two managers are tested separately, so the sound manager is still updated when there is no
// audio manager.
void AudioModule::Update()
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->Update();
    // After the whole manager update, the kit's included: the loads it
    // finished are polled and their waiting voices started.
    if (SoundManager* sounds = GetSoundManager())
        sounds->Update();
}

void AudioModule::Quit()
{
    // The WAV output is complete only once its stream is closed.
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->StopSystem();
}

bool AudioModule::IsFormatSupported(const std::string& extension) const
{
    return IsFormatSupportedByExtension(extension);
}

int AudioModule::SetDSPBypass(AudioKit::DSP* dsp, bool bypass)
{
    return dsp != nullptr ? dsp->setBypass(bypass) : AudioKit::kErrInvalidHandle;
}

void AudioModule::AwakeAudioManager(AwakeFromLoadMode mode)
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->AwakeAfterLoad(mode);
}

namespace
{
// A texture's operation may take it off the list: walk a copy.
template <class F> void ForEachVideoTexture(F&& apply)
{
    // The temporary copy lives for the whole loop. A texture registered while the walk runs is not
    // in it and is first visited by the next walk.
    for (BaseVideoTexture* texture : std::vector<BaseVideoTexture*>(GetVideoTextureList()))
        apply(*texture);
}
} // namespace

void AudioModule::StopVideoTextures()
{
    ForEachVideoTexture(
        [](BaseVideoTexture& texture)
        {
            // Unload comes before reload, so each texture ends the walk loaded again, with its
            // playback already stopped.
            texture.Stop();
            texture.UnloadFromDevice(false);
            texture.ReloadToDevice();
        });
}

void AudioModule::UpdateVideoTextures()
{
    // The cameras' new pictures reach their textures first, on the game's
    // clock (so a camera source file plays the same in every fixed-rate run).
    const TimeManager* time = GetTimeManagerPtr();
    // Without a time manager the frames are delivered for time 0.0 instead of being skipped.
    CameraCaptureDeliverFrames(time != nullptr ? time->GetCurTime() : 0.0);
    ForEachVideoTexture(
        [](BaseVideoTexture& texture)
        {
            // Cleared for every texture, playing or not, so a paused one does not keep last
            // frame's mark. It comes before Update, because clearing afterwards would wipe a mark
            // set there.
            texture.SetUpdatedThisFrame(false);
            if (texture.IsPlaying())
                texture.Update();
        });
}

void AudioModule::PauseVideoTextures()
{
    ForEachVideoTexture([](BaseVideoTexture& texture) { texture.Pause(); });
}

void AudioModule::VideoTexturesNotifyA()
{
    ForEachVideoTexture([](BaseVideoTexture& texture) { texture.NotifyA(); });
}

void AudioModule::VideoTexturesNotifyB()
{
    ForEachVideoTexture([](BaseVideoTexture& texture) { texture.NotifyB(); });
}

// Returns null in two cases: the clip object cannot be produced, or it cannot be set up from the
// request. Callers must test the result.
AudioClip* AudioModule::CreateAudioClipFromWWW(WWW& request, bool stream, bool compressed, int audioType)
{
    AudioClip* clip = static_cast<AudioClip*>(Object::Produce(ClassID::AudioClip));
    if (clip == nullptr)
        return nullptr;
    clip->Reset();
    if (!clip->InitWWWStream(&request, nullptr, stream, compressed, audioType))
    {
        // No caller has seen this clip yet, so nobody else could destroy it.
        DestroyObjectWithChecks(clip, true);
        return nullptr;
    }
    return clip;
}

AudioKit::DSP* AudioModule::GetOrCreateCustomFilterDSP(AudioCustomFilter* filter)
{
    return filter != nullptr ? filter->GetOrCreateDSP() : nullptr;
}

// The caller gets a plain heap object and must give it back through DestroyAudioCustomFilter,
// which deletes it.
AudioCustomFilter* AudioModule::CreateAudioCustomFilter(Behaviour* behaviour)
{
    return new AudioCustomFilter(behaviour);
}

void AudioModule::DestroyAudioCustomFilter(AudioCustomFilter* filter)
{
    delete filter;
}

AudioKit::DSP* AudioModule::GetCustomFilterDSP(AudioCustomFilter* filter)
{
    return filter != nullptr ? filter->GetDSP() : nullptr;
}

// The pointer is good only until CleanupAudioModule runs, so fetch it again rather than keep it
// across a shutdown.
AudioModule* GetAudioModule()
{
    return s_AudioModuleInstance;
}

const EngineModule* const kAudioModuleNeeds[] = {&kObjectsModule};

// The extern declaration in the header gives this const object external linkage; without it, a
// const at namespace scope would be visible in this source file only.
const EngineModule kAudioModule = {
    .name = "Audio",
    .needs = kAudioModuleNeeds,
    .registerClasses = &RegisterAudioClasses,
    .start = &StartAudioModule,
    .cleanup = &CleanupAudioModule,
};
