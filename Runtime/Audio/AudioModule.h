#pragma once

#include <string>

#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Core/Misc/EngineModule.h"
#include "Runtime/Player/IAudio.h"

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
    void SetPause(bool paused) override;
    void FixedUpdate() override;
    void Update() override;
    void LateUpdate() override {}
    void Quit() override;
    void PrepareLevelLoad() override {}

    void SetListenerPause(bool paused);
    // An extension such as "mp3" (any case): a known type other than Ogg.
    bool IsFormatSupported(const std::string& extension) const;
    // The kit result; a null unit is an invalid handle.
    int SetDSPBypass(AudioKit::DSP* dsp, bool bypass);
    void AwakeAudioManager(AwakeFromLoadMode mode);

    // Video textures: every registered one stopped (then its two texture
    // operations), updated when playing, paused, or notified.
    void StopVideoTextures();
    void UpdateVideoTextures();
    void PauseVideoTextures();
    void VideoTexturesNotifyA();
    void VideoTexturesNotifyB();

    // A new clip fed by the web request; null (the clip destroyed) when the
    // request cannot feed one.
    AudioClip* CreateAudioClipFromWWW(WWW& request, bool stream, bool compressed, int audioType);

    // Script behaviours that filter sound.
    AudioKit::DSP* GetOrCreateCustomFilterDSP(AudioCustomFilter* filter);
    AudioCustomFilter* CreateAudioCustomFilter(Behaviour* behaviour);
    void DestroyAudioCustomFilter(AudioCustomFilter* filter);
    AudioKit::DSP* GetCustomFilterDSP(AudioCustomFilter* filter);
};

// The published module, or null while the area is not started.
AudioModule* GetAudioModule();
