/*
 * Connects the audio code to the engine through a module record and a single AudioModule object.
 * Starting the module creates that object and publishes it through SetIAudio; from then on pause,
 * update and quit calls are passed to the audio manager, looked up afresh on each call and skipped
 * when there is none. Clean-up withdraws the interface and destroys the object.
 */
#include "Runtime/Audio/AudioModule.h"

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioFilters.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Player/ModuleInterfaces.h"

namespace
{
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
    RegisterClassCallbacks_AudioEchoFilter();
    RegisterClassCallbacks_AudioLowPassFilter();
    RegisterClassCallbacks_AudioDistortionFilter();
    RegisterClassCallbacks_AudioFilter();
}

void StartAudioModule()
{
    s_AudioModuleInstance = new AudioModule();
    SetIAudio(s_AudioModuleInstance);
}

void CleanupAudioModule()
{
    // Withdrawn before the delete, so the published pointer does not outlive the object.
    SetIAudio(nullptr);
    delete s_AudioModuleInstance;
    s_AudioModuleInstance = nullptr;
}
} // namespace

void AudioModule::SetPause(bool paused)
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

void AudioModule::Update()
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->Update();
}

void AudioModule::Quit()
{
    // The WAV output is complete only once its stream is closed.
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->StopSystem();
}

// Judged by the extension alone, without opening a file, so "ogg" gives false.
bool AudioModule::IsFormatSupported(const std::string& extension) const
{
    return IsFormatSupportedByExtension(extension);
}

// Acts on the unit directly, without the manager, and returns the kit's result code; a null unit
// gives kErrInvalidHandle.
int AudioModule::SetDSPBypass(AudioKit::DSP* dsp, bool bypass)
{
    return dsp != nullptr ? dsp->setBypass(bypass) : AudioKit::kErrInvalidHandle;
}

void AudioModule::AwakeAudioManager(AwakeFromLoadMode mode)
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->AwakeAfterLoad(mode);
}

// Null before the module starts and again after its clean-up.
AudioModule* GetAudioModule()
{
    return s_AudioModuleInstance;
}

const EngineModule kAudioModule = {
    .name = "Audio",
    .registerClasses = &RegisterAudioClasses,
    .start = &StartAudioModule,
    .cleanup = &CleanupAudioModule,
};
