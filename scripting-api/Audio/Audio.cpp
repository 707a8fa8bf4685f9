#include "scripting-api/Audio/Audio.h"

#include <cstdlib>
#include <cstring>

#include "Platform/Trellis/TrellisRegistration.h"
#include "Runtime/Scripting/ScriptingEngineClasses.h"
#include "scripting-api/Audio/AudioBindings.h"
#include "scripting-api/Lang/DelegateChain.h"

namespace VelkoEngine
{
namespace
{
AudioClip* AsAudioClip(ScriptingObjectPtr wrapper)
{
    return static_cast<AudioClip*>(wrapper);
}
} // namespace

template <class Argument> AudioDelegate<Argument>* AudioDelegate<Argument>::New(Method method, Trellis::ScriptObject* target)
{
    AudioDelegate* made = Trellis::New<AudioDelegate>();
    made->m_Target = target;
    made->m_Method = method;
    made->m_Next = nullptr;
    return made;
}

template <class Argument> AudioDelegate<Argument>* AudioDelegate<Argument>::Combine(AudioDelegate* a, AudioDelegate* b)
{
    return CombineDelegateChains(a, b);
}

template <class Argument> void AudioDelegate<Argument>::Invoke(Argument argument)
{
    for (AudioDelegate* c = this; c != nullptr; c = c->m_Next)
        c->m_Method(c->m_Target, argument);
}

template struct AudioDelegate<bool>;
template struct AudioDelegate<Trellis::ScriptArrayOf<float>*>;
template struct AudioDelegate<int32_t>;

AudioConfigurationChangeHandler* AudioSettings::OnAudioConfigurationChanged = nullptr;

void AudioSettings::InvokeOnAudioConfigurationChanged(bool deviceWasChanged)
{
    if (OnAudioConfigurationChanged != nullptr)
        OnAudioConfigurationChanged->Invoke(deviceWasChanged);
}

float AudioClip::length()
{
    return AudioBindings::AudioClip_get_length(this);
}

void AudioClip::InvokePCMReaderCallback_Internal(Trellis::ScriptArrayOf<float>* data)
{
    if (m_PCMReaderCallback != nullptr)
        m_PCMReaderCallback->Invoke(data);
}

void AudioClip::InvokePCMSetPositionCallback_Internal(int32_t position)
{
    if (m_PCMSetPositionCallback != nullptr)
        m_PCMSetPositionCallback->Invoke(position);
}

WebCamDeviceNative WebCamDeviceToNative(const WebCamDevice& device)
{
    WebCamDeviceNative native{nullptr, device.m_Flags};
    if (device.m_Name != nullptr)
    {
        const std::string utf8 = Trellis::StringToUTF8(device.m_Name);
        native.name = static_cast<char*>(std::malloc(utf8.size() + 1));
        if (native.name != nullptr)
            std::memcpy(native.name, utf8.c_str(), utf8.size() + 1);
    }
    return native;
}

WebCamDevice WebCamDeviceFromNative(const WebCamDeviceNative& native)
{
    return WebCamDevice{native.name != nullptr ? Trellis::NewString(native.name) : nullptr, native.flags};
}

void WebCamDeviceCleanUpNative(WebCamDeviceNative& native)
{
    std::free(native.name);
    native.name = nullptr;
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
                                                                   c.Field("m_PCMReaderCallback", &AudioClip::m_PCMReaderCallback,
                                                                           Trellis::kFieldAttrPrivate);
                                                                   c.Field("m_PCMSetPositionCallback", &AudioClip::m_PCMSetPositionCallback,
                                                                           Trellis::kFieldAttrPrivate);
                                                                   c.template Method<&AudioClip::length>("get_length");
                                                                   c.template Method<&AudioClip::InvokePCMReaderCallback_Internal>(
                                                                       "InvokePCMReaderCallback_Internal");
                                                                   c.template Method<&AudioClip::InvokePCMSetPositionCallback_Internal>(
                                                                       "InvokePCMSetPositionCallback_Internal");
                                                               });

template <class Delegate> void RegisterDelegate(auto& c)
{
    c.Sealed();
    c.Field("m_Target", &Delegate::m_Target, Trellis::kFieldAttrPrivate);
    c.Field("m_Next", &Delegate::m_Next, Trellis::kFieldAttrPrivate);
    c.template Method<&Delegate::Invoke>("Invoke");
}

const Trellis::ClassRegistrationOf<AudioDelegate<bool>> s_ConfigurationHandlerClass(
    kEngineImageName, "VelkoEngine", "AudioSettings/AudioConfigurationChangeHandler",
    [](auto& c) { RegisterDelegate<AudioDelegate<bool>>(c); });
const Trellis::ClassRegistrationOf<AudioDelegate<Trellis::ScriptArrayOf<float>*>> s_PCMReaderClass(
    kEngineImageName, "VelkoEngine", "AudioClip/PCMReaderCallback",
    [](auto& c) { RegisterDelegate<AudioDelegate<Trellis::ScriptArrayOf<float>*>>(c); });
const Trellis::ClassRegistrationOf<AudioDelegate<int32_t>> s_PCMSetPositionClass(
    kEngineImageName, "VelkoEngine", "AudioClip/PCMSetPositionCallback",
    [](auto& c) { RegisterDelegate<AudioDelegate<int32_t>>(c); });

const Trellis::ClassRegistrationOf<AudioSettings> s_AudioSettingsClass(
    kEngineImageName, "VelkoEngine", "AudioSettings",
    [](auto& c)
    {
        c.Sealed();
        c.StaticField("OnAudioConfigurationChanged", &AudioSettings::OnAudioConfigurationChanged, Trellis::kFieldAttrPrivate);
        c.template Method<&AudioSettings::InvokeOnAudioConfigurationChanged>("InvokeOnAudioConfigurationChanged");
    });

const Trellis::ClassRegistrationOf<WebCamDevice> s_WebCamDeviceClass(kEngineImageName, "VelkoEngine", "WebCamDevice",
                                                                     [](auto& c)
                                                                     {
                                                                         c.Field("m_Name", &WebCamDevice::m_Name, Trellis::kFieldAttrPrivate);
                                                                         c.Field("m_Flags", &WebCamDevice::m_Flags, Trellis::kFieldAttrPrivate);
                                                                         c.template Method<&WebCamDevice::name>("get_name");
                                                                         c.template Method<&WebCamDevice::isFrontFacing>("get_isFrontFacing");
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
