#pragma once

#include <string>

#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Objects/BaseClasses/BaseObject.h"
#include "Core/Misc/EngineModule.h"
#include "Runtime/Device/Hooks/IAudio.h"

class AudioClip;
class AudioCustomFilter;
class Behaviour;
class WWW;

// The audio area as an engine module: its classes, and the module interface
// the player loop, the pause and the quit path call.
extern const EngineModule kAudioModule;

class AudioModule : public IAudio
{
public:
    void SetListenerPause(bool paused) override;
    void SetApplicationPause(bool paused) override;
    void FixedUpdate() override;
    void Update() override;

    // Video textures: every registered one stopped (then its two texture
    // operations), updated when playing, paused, or notified.
    void StopVideoTextures() override;
    void UpdateVideoTextures() override;
    void PauseVideoTextures() override;
    void VideoTexturesNotifyA() override;
    void VideoTexturesNotifyB() override;

    // The clip is destroyed when the request cannot feed it.
    AudioClip* CreateAudioClipFromWWW(WWW& request, bool stream, bool compressed, int audioType) override;
    // A known type other than Ogg.
    bool IsFormatSupported(const std::string& extension) const override;

    // Script behaviours that filter sound.
    AudioKit::DSP* GetOrCreateCustomFilterDSP(AudioCustomFilter* filter) override;
    AudioCustomFilter* CreateAudioCustomFilter(Behaviour* behaviour) override;
    void DestroyAudioCustomFilter(AudioCustomFilter* filter) override;
    AudioKit::DSP* GetCustomFilterDSP(AudioCustomFilter* filter) override;
    // The kit result; a null unit is an invalid handle.
    int SetDSPBypass(AudioKit::DSP* dsp, bool bypass) override;
    void AwakeAudioManager(AwakeFromLoadMode mode) override;

    void Quit() override;
    void PrepareLevelLoad() override {}
};

// The published module, or null while the area is not started.
AudioModule* GetAudioModule();
