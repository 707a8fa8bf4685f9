#pragma once

#include <cstdint>

#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingTypes.h"

// The engine side of the script classes VelkoEngine.AudioClip,
// VelkoEngine.AudioListener and VelkoEngine.AudioSource, one function per
// internal call, named as the script calls it. `self` is the script wrapper:
// a null wrapper or one whose object is gone raises the null-reference error
// (empty message) before anything changes. Main thread.
namespace AudioBindings
{
// AudioClip
float AudioClip_get_length(ScriptingObjectPtr self);
// AudioListener (static: the audio manager's current volume, not clamped)
float AudioListener_get_volume();
void AudioListener_set_volume(float volume);
// AudioSource
float AudioSource_get_volume(ScriptingObjectPtr self);
// Clamped to [0, 1].
void AudioSource_set_volume(ScriptingObjectPtr self, float volume);
// Infinite and NaN pitches are refused with a warning; the pitch stays.
void AudioSource_set_pitch(ScriptingObjectPtr self, float pitch);
// The clip's wrapper, or null.
ScriptingObjectPtr AudioSource_get_clip(ScriptingObjectPtr self);
void AudioSource_set_clip(ScriptingObjectPtr self, ScriptingObjectPtr clip);
// The delay counts samples at 44100 a second; a delay other than 0 is
// deprecated (warning) and starts that long from now.
void AudioSource_Play(ScriptingObjectPtr self, uint64_t delay);
void AudioSource_Stop(ScriptingObjectPtr self);
void AudioSource_INTERNAL_CALL_Pause(ScriptingObjectPtr self);
bool AudioSource_get_isPlaying(ScriptingObjectPtr self);
// A null or dead clip does nothing.
void AudioSource_PlayOneShot(ScriptingObjectPtr self, ScriptingObjectPtr clip, float volumeScale);
void AudioSource_set_loop(ScriptingObjectPtr self, bool loop);
void AudioSource_set_playOnAwake(ScriptingObjectPtr self, bool playOnAwake);
} // namespace AudioBindings

// The three tables, in the order of the managed class names.
const InternalCallTable* GetAudioInternalCallTables(int& outCount);
void RegisterAudioInternalCalls();
