/*
 * Turns script calls on audio clips, the listener and audio sources into calls on the engine's own
 * audio objects. Each instance function first resolves its `self` wrapper to a native object of
 * the expected class, so a bad wrapper raises before the call has any effect. The listener
 * functions take no wrapper and go to the audio manager instead. The tables at the end pair the
 * functions with their script-side names, grouped by managed class, and are either registered with
 * the scripting runtime or handed out as an array.
 */
#include "scripting-api/Audio/AudioBindings.h"

#include <cmath>

#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Scripting/ScriptingBackend.h"
#include "Runtime/Scripting/ScriptingObjectServices.h"

namespace
{
// The engine object of the class behind the wrapper, or the null-reference error.
template <class T> T& AudioSelf(ScriptingObjectPtr self)
{
    Object* object = static_cast<Object*>(ScriptingObjectGetCachedPtr(self));
    // The class check is what makes the static_cast below valid: a clip wrapper passed where T is
    // AudioSource raises just as a dead wrapper does. The raise must not return, since the next
    // statement dereferences the pointer.
    if (object == nullptr || !Object::IsDerivedFrom(object->GetClassID(), T::GetClassIDStatic()))
        RaiseNullExceptionForObject(self);
    return *static_cast<T*>(object);
}

// The clip behind a wrapper; null for a null or dead one.
AudioClip* ClipOf(ScriptingObjectPtr clip)
{
    // Null is tested before the cached pointer is read, because for a clip argument null is an
    // accepted value and not an error.
    Object* object = clip != nullptr ? static_cast<Object*>(ScriptingObjectGetCachedPtr(clip)) : nullptr;
    if (object == nullptr || !Object::IsDerivedFrom(object->GetClassID(), ClassID::AudioClip))
        return nullptr;
    return static_cast<AudioClip*>(object);
}
} // namespace

namespace AudioBindings
{
float AudioClip_get_length(ScriptingObjectPtr self)
{
    return AudioSelf<AudioClip>(self).GetLength();
}

float AudioListener_get_volume()
{
    AudioManager* manager = GetAudioManagerPtr();
    // Without a manager the volume reads as 1, and the setter below drops its value, so a volume
    // set in that state does not read back.
    return manager != nullptr ? manager->GetVolume() : 1.0f;
}

void AudioListener_set_volume(float volume)
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->SetVolume(volume);
}

float AudioSource_get_volume(ScriptingObjectPtr self)
{
    return AudioSelf<AudioSource>(self).GetVolume();
}

void AudioSource_set_volume(ScriptingObjectPtr self, float volume)
{
    AudioSelf<AudioSource>(self).SetVolume(volume);
}

void AudioSource_set_pitch(ScriptingObjectPtr self, float pitch)
{
    // The source is resolved before the pitch is looked at: a dead source raises even for a bad
    // pitch, and the warnings can name the object by its instance ID.
    AudioSource& source = AudioSelf<AudioSource>(self);
    if (std::isinf(pitch))
    {
        WarningStringObject("Attempt to set pitch to infinite value from script ignored!", source.GetInstanceID());
        return;
    }
    if (std::isnan(pitch))
    {
        WarningStringObject("Attempt to set pitch to NaN value from script ignored!", source.GetInstanceID());
        return;
    }
    source.SetPitch(pitch);
}

ScriptingObjectPtr AudioSource_get_clip(ScriptingObjectPtr self)
{
    return ScriptingWrapperFor(AudioSelf<AudioSource>(self).GetClip());
}

void AudioSource_set_clip(ScriptingObjectPtr self, ScriptingObjectPtr clip)
{
    // A null, dead or wrongly typed clip reaches SetClip as null instead of raising.
    AudioSelf<AudioSource>(self).SetClip(ClipOf(clip));
}

void AudioSource_Play(ScriptingObjectPtr self, uint64_t delay)
{
    AudioSource& source = AudioSelf<AudioSource>(self);
    // The warning does not stop the call; playback is still requested with the delay.
    if (delay != 0)
        WarningStringObject("Delayed playback via the optional argument of Play is deprecated. Use PlayDelayed instead!", source.GetInstanceID());
    // The negative sign marks the value as a delay in seconds. Converting to double before
    // dividing keeps the fraction: 22050 samples give -0.5, where integer division would give 0.
    // The rate is fixed and does not follow the clip's own.
    source.Play(-(double(delay) / 44100.0));
}

void AudioSource_Stop(ScriptingObjectPtr self)
{
    AudioSelf<AudioSource>(self).Stop(true);
}

void AudioSource_INTERNAL_CALL_Pause(ScriptingObjectPtr self)
{
    AudioSelf<AudioSource>(self).Pause();
}

bool AudioSource_get_isPlaying(ScriptingObjectPtr self)
{
    return AudioSelf<AudioSource>(self).IsPlaying();
}

void AudioSource_PlayOneShot(ScriptingObjectPtr self, ScriptingObjectPtr clip, float volumeScale)
{
    // Resolved ahead of the clip, so a dead source raises even when the clip is null.
    AudioSource& source = AudioSelf<AudioSource>(self);
    if (AudioClip* native = ClipOf(clip))
        source.PlayOneShot(*native, volumeScale);
}

void AudioSource_set_loop(ScriptingObjectPtr self, bool loop)
{
    AudioSelf<AudioSource>(self).SetLoop(loop);
}

void AudioSource_set_playOnAwake(ScriptingObjectPtr self, bool playOnAwake)
{
    AudioSelf<AudioSource>(self).SetPlayOnAwake(playOnAwake);
}
} // namespace AudioBindings

namespace
{
const InternalCallEntry kAudioClipCalls[] = {
    InternalCall<&AudioBindings::AudioClip_get_length>("get_length"),
};

const InternalCallEntry kAudioListenerCalls[] = {
    InternalCall<&AudioBindings::AudioListener_get_volume>("get_volume"),
    InternalCall<&AudioBindings::AudioListener_set_volume>("set_volume"),
};

// The strings are the names by which the script class finds its calls, so renaming one means
// changing the script side as well.
const InternalCallEntry kAudioSourceCalls[] = {
    InternalCall<&AudioBindings::AudioSource_get_volume>("get_volume"),
    InternalCall<&AudioBindings::AudioSource_set_volume>("set_volume"),
    InternalCall<&AudioBindings::AudioSource_set_pitch>("set_pitch"),
    InternalCall<&AudioBindings::AudioSource_get_clip>("get_clip"),
    InternalCall<&AudioBindings::AudioSource_set_clip>("set_clip"),
    InternalCall<&AudioBindings::AudioSource_Play>("Play"),
    InternalCall<&AudioBindings::AudioSource_Stop>("Stop"),
    InternalCall<&AudioBindings::AudioSource_INTERNAL_CALL_Pause>("INTERNAL_CALL_Pause"),
    InternalCall<&AudioBindings::AudioSource_get_isPlaying>("get_isPlaying"),
    InternalCall<&AudioBindings::AudioSource_PlayOneShot>("PlayOneShot"),
    InternalCall<&AudioBindings::AudioSource_set_loop>("set_loop"),
    InternalCall<&AudioBindings::AudioSource_set_playOnAwake>("set_playOnAwake"),
};

const InternalCallTable kAudioTables[] = {
    MakeInternalCallTable("VelkoEngine.AudioClip", kAudioClipCalls),
    MakeInternalCallTable("VelkoEngine.AudioListener", kAudioListenerCalls),
    MakeInternalCallTable("VelkoEngine.AudioSource", kAudioSourceCalls),
};
} // namespace

const InternalCallTable* GetAudioInternalCallTables(int& outCount)
{
    // The array has static storage, so the pointer stays valid after the return and the caller
    // must not free it.
    outCount = CountOf(kAudioTables);
    return kAudioTables;
}

void RegisterAudioInternalCalls()
{
    RegisterInternalCallTables(kAudioTables, CountOf(kAudioTables));
}
