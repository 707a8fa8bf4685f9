#pragma once

#include <string>

#include "Runtime/Objects/BaseClasses/BaseObject.h"

class AudioClip;
class AudioCustomFilter;
class Behaviour;
class WWW;
namespace AudioKit
{
class DSP;
}

// The audio module's services that the scene layer and the script behaviours
// call (the player loop, above the audio, calls the module directly). The
// module stores its implementation with SetIAudio; every caller skips the
// step when GetIAudio answers null. The video textures' per-frame work rides
// on the same interface.
class IAudio
{
public:
    virtual ~IAudio() = default;

    virtual void SetListenerPause(bool paused) = 0;
    virtual void SetApplicationPause(bool paused) = 0;
    virtual void FixedUpdate() = 0;
    virtual void Update() = 0;
    virtual void StopVideoTextures() = 0;
    virtual void UpdateVideoTextures() = 0;
    virtual void PauseVideoTextures() = 0;
    virtual void VideoTexturesNotifyA() = 0;
    virtual void VideoTexturesNotifyB() = 0;
    // A new clip fed by the web request; null when the request cannot feed one.
    virtual AudioClip* CreateAudioClipFromWWW(WWW& request, bool stream, bool compressed, int audioType) = 0;
    // An extension such as "mp3" (any case).
    virtual bool IsFormatSupported(const std::string& extension) const = 0;
    virtual AudioKit::DSP* GetOrCreateCustomFilterDSP(AudioCustomFilter* filter) = 0;
    virtual AudioCustomFilter* CreateAudioCustomFilter(Behaviour* behaviour) = 0;
    virtual void DestroyAudioCustomFilter(AudioCustomFilter* filter) = 0;
    virtual AudioKit::DSP* GetCustomFilterDSP(AudioCustomFilter* filter) = 0;
    virtual int SetDSPBypass(AudioKit::DSP* dsp, bool bypass) = 0;
    virtual void AwakeAudioManager(AwakeFromLoadMode mode) = 0;

    // After the video textures are stopped on the quit path.
    virtual void Quit() = 0;
    // Before the unused assets of the previous level are unloaded.
    virtual void PrepareLevelLoad() = 0;
};
