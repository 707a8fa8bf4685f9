#include "scripting-api/Audio/Audio.h"

#include "Platform/Trellis/TrellisRegistration.h"
#include "Runtime/Scripting/ScriptingEngineClasses.h"
#include "scripting-api/Audio/AudioBindings.h"

namespace VelkoEngine
{
namespace
{
AudioClip* AsAudioClip(ScriptingObjectPtr wrapper)
{
    return static_cast<AudioClip*>(wrapper);
}
} // namespace

float AudioClip::length()
{
    return AudioBindings::AudioClip_get_length(this);
}

float AudioSource::volume()
{
    return AudioBindings::AudioSource_get_volume(this);
}

void AudioSource::set_volume(float value)
{
    AudioBindings::AudioSource_set_volume(this, value);
}

void AudioSource::set_pitch(float value)
{
    AudioBindings::AudioSource_set_pitch(this, value);
}

AudioClip* AudioSource::clip()
{
    return AsAudioClip(AudioBindings::AudioSource_get_clip(this));
}

void AudioSource::set_clip(AudioClip* value)
{
    AudioBindings::AudioSource_set_clip(this, value);
}

void AudioSource::Play(uint64_t delay)
{
    AudioBindings::AudioSource_Play(this, delay);
}

void AudioSource::Play()
{
    AudioBindings::AudioSource_Play(this, 0);
}

void AudioSource::Stop()
{
    AudioBindings::AudioSource_Stop(this);
}

void AudioSource::Pause()
{
    AudioBindings::AudioSource_INTERNAL_CALL_Pause(this);
}

bool AudioSource::isPlaying()
{
    return AudioBindings::AudioSource_get_isPlaying(this);
}

void AudioSource::PlayOneShot(AudioClip* clip, float volumeScale)
{
    AudioBindings::AudioSource_PlayOneShot(this, clip, volumeScale);
}

void AudioSource::PlayOneShot(AudioClip* clip)
{
    AudioBindings::AudioSource_PlayOneShot(this, clip, 1.0f);
}

void AudioSource::set_loop(bool value)
{
    AudioBindings::AudioSource_set_loop(this, value);
}

void AudioSource::set_playOnAwake(bool value)
{
    AudioBindings::AudioSource_set_playOnAwake(this, value);
}

float AudioListener::volume()
{
    return AudioBindings::AudioListener_get_volume();
}

void AudioListener::set_volume(float value)
{
    AudioBindings::AudioListener_set_volume(value);
}

namespace
{
typedef void (AudioSource::*PlayDelayed)(uint64_t);
typedef void (AudioSource::*PlayNow)();
typedef void (AudioSource::*OneShotScaled)(AudioClip*, float);
typedef void (AudioSource::*OneShotPlain)(AudioClip*);

const Trellis::ClassRegistrationOf<AudioClip> s_AudioClipClass(kEngineImageName, "VelkoEngine", "AudioClip",
                                                               [](auto& c)
                                                               {
                                                                   c.template Parent<Object>();
                                                                   c.template Method<&AudioClip::length>("get_length");
                                                               });

const Trellis::ClassRegistrationOf<AudioSource>
    s_AudioSourceClass(kEngineImageName, "VelkoEngine", "AudioSource",
                       [](auto& c)
                       {
                           c.template Parent<Behaviour>();
                           c.template Method<&AudioSource::volume>("get_volume");
                           c.template Method<&AudioSource::set_volume>("set_volume");
                           c.template Method<&AudioSource::set_pitch>("set_pitch");
                           c.template Method<&AudioSource::clip>("get_clip");
                           c.template Method<&AudioSource::set_clip>("set_clip");
                           c.template Method<static_cast<PlayDelayed>(&AudioSource::Play)>("Play");
                           c.template Method<static_cast<PlayNow>(&AudioSource::Play)>("Play");
                           c.template Method<&AudioSource::Stop>("Stop");
                           c.template Method<&AudioSource::Pause>("Pause");
                           c.template Method<&AudioSource::isPlaying>("get_isPlaying");
                           c.template Method<static_cast<OneShotScaled>(&AudioSource::PlayOneShot)>("PlayOneShot");
                           c.template Method<static_cast<OneShotPlain>(&AudioSource::PlayOneShot)>("PlayOneShot");
                           c.template Method<&AudioSource::set_loop>("set_loop");
                           c.template Method<&AudioSource::set_playOnAwake>("set_playOnAwake");
                       });

const Trellis::ClassRegistrationOf<AudioListener> s_AudioListenerClass(kEngineImageName, "VelkoEngine", "AudioListener",
                                                                       [](auto& c)
                                                                       {
                                                                           c.template Parent<Behaviour>();
                                                                           c.template Method<&AudioListener::volume>("get_volume");
                                                                           c.template Method<&AudioListener::set_volume>("set_volume");
                                                                       });
} // namespace

void LinkAudioClasses()
{
    LinkScriptBehaviourClasses();
}
} // namespace VelkoEngine
