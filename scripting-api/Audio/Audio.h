#pragma once

#include <cstdint>

#include "Runtime/Scripting/ScriptBehaviourClasses.h"

// The script face of the engine's audio: sources play clips, the listener's
// volume is the global volume. Members forward to AudioBindings.h; called on
// a dead object they raise the null-reference error.
namespace VelkoEngine
{
struct AudioClip : Object
{
    float length();
};

struct AudioSource : Behaviour
{
    float volume();
    void set_volume(float value);
    void set_pitch(float value);
    AudioClip* clip();
    void set_clip(AudioClip* value);
    // The delay counts samples at 44100 a second (deprecated; 0 plays at once).
    void Play(uint64_t delay);
    void Play();
    void Stop();
    void Pause();
    bool isPlaying();
    void PlayOneShot(AudioClip* clip, float volumeScale);
    void PlayOneShot(AudioClip* clip);
    void set_loop(bool value);
    void set_playOnAwake(bool value);
};

struct AudioListener : Behaviour
{
    static float volume();
    static void set_volume(float value);
};

void LinkAudioClasses();
} // namespace VelkoEngine
