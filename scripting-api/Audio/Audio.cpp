/*
 * Connects script audio classes to the engine in both directions. Property and playback calls on a
 * clip or source go through NativeObjectFor to the native object, while the listener's volume goes
 * to the audio manager; audio events come back to scripts through linked chains of AudioDelegate
 * objects. Inside the namespace a bare AudioClip or AudioSource is the script wrapper, and a
 * leading :: names the native class. Static registrations describe the classes to the runtime, and
 * the static rows near the end bind script names to the C++ methods. RegisterAudioInternalCalls
 * must run before the script runtime starts.
 */
#include "scripting-api/Audio/Audio.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "Platform/Trellis/TrellisRegistration.h"
#include "Platform/Trellis/TrellisRuntime.h"
#include "Runtime/Media/Audio/AudioManager.h"
#include "Runtime/Media/Audio/AudioSource.h"
#include "Core/Logging/LogAssert.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "Runtime/Simulation/Scripting/ScriptingEngineClasses.h"
#include "Runtime/Simulation/Scripting/ScriptingObjectServices.h"
#include "scripting-api/Lang/DelegateChain.h"
#include "scripting-api/Object/ObjectNativeSupport.h"
#include "scripting-api/ScriptApi.h"

namespace VelkoEngine
{
namespace
{
// These pointer types pick one overload of Play or PlayOneShot where a row needs the address of a
// member; without the cast the name would be ambiguous. The clip parameters are script wrappers,
// not native clips.
typedef void (AudioSource::*PlayDelayed)(uint64_t);
typedef void (AudioSource::*PlayNow)();
typedef void (AudioSource::*OneShotScaled)(AudioClip*, float);
typedef void (AudioSource::*OneShotPlain)(AudioClip*);

// The clip behind a wrapper; null for a null or dead one.
::AudioClip* ClipOf(ScriptingObjectPtr clip)
{
    ::Object* object = clip != nullptr ? static_cast<::Object*>(ScriptingObjectGetCachedPtr(clip)) : nullptr;
    // The checked cast also gives null when the wrapper holds a native object that is not a clip,
    // so callers have a single case to test.
    return dynamic_cast<::AudioClip*>(object);
}
} // namespace

template <class Argument> AudioDelegate<Argument>* AudioDelegate<Argument>::New(Method method, Trellis::ScriptObject* target)
{
    // The argument type alone selects the script class here: AudioDelegate<bool>, for instance, is
    // the type registered below as AudioConfigurationChangeHandler. A second script delegate
    // taking a bool would therefore need a C++ type of its own.
    AudioDelegate* made = Trellis::New<AudioDelegate>();
    made->m_Target = target;
    made->m_Method = method;
    // A null link ends the chain, so a new delegate calls exactly one method until it is combined
    // with another.
    made->m_Next = nullptr;
    return made;
}

template <class Argument> AudioDelegate<Argument>* AudioDelegate<Argument>::Combine(AudioDelegate* a, AudioDelegate* b)
{
    return CombineDelegateChains(a, b);
}

template <class Argument> void AudioDelegate<Argument>::Invoke(Argument argument)
{
    // Every link gets the same argument value. For the sample reader that value is one shared
    // array, so a later subscriber sees, and may overwrite, what an earlier one wrote.
    for (AudioDelegate* c = this; c != nullptr; c = c->m_Next)
        c->m_Method(c->m_Target, argument);
}

template <class Argument>
Trellis::ScriptAsyncResult* AudioDelegate<Argument>::BeginInvoke(Argument argument, Trellis::ScriptAsyncCallback* callback,
                                                                 Trellis::ScriptObject* object)
{
    // The lambda captures the argument by reference. That holds because the call runs before
    // BeginAsyncCall returns; if it were ever deferred, the capture would have to be by value,
    // since the parameter dies with this function.
    return Trellis::BeginAsyncCall(
        this, [&] { Invoke(argument); }, callback, object);
}

template <class Argument> void AudioDelegate<Argument>::EndInvoke(Trellis::ScriptAsyncResult* result)
{
    Trellis::EndAsyncCall(this, result);
}

void InvokeWithNativeArgument(AudioDelegate<bool>* handler, bool deviceWasChanged)
{
    handler->Invoke(deviceWasChanged);
}

// Passes a native sample buffer through a script array, because the callback takes an array object
// and not a raw pointer. The count is in floats, not bytes: 1024 allocates an array of 1024
// elements and copies 4096 bytes each way. The callback must not be null, and with a positive
// count the buffer must hold at least that many floats, both readable and writable.
void InvokeWithNativeArgument(AudioDelegate<Trellis::ScriptArrayOf<float>*>* callback, float* data, int32_t count)
{
    // A zero or negative count becomes length 0. A negative value cast straight to size_t would
    // turn into a huge length. The callback still runs in that case, with an empty array, and the
    // buffer is not touched.
    const size_t length = count > 0 ? static_cast<size_t>(count) : 0;
    auto* samples = static_cast<Trellis::ScriptArrayOf<float>*>(Trellis::NewArray(Trellis::ClassOf<float>(), static_cast<intptr_t>(length)));
    if (length != 0)
        std::memcpy(samples->Data(), data, length * sizeof(float));
    callback->Invoke(samples);
    // The copy back is what delivers the callback's samples to the native side. Elements the
    // callback leaves alone return with the values copied in before the call.
    if (length != 0)
        std::memcpy(data, samples->Data(), length * sizeof(float));
}

void InvokeWithNativeArgument(AudioDelegate<int32_t>* callback, int32_t position)
{
    callback->Invoke(position);
}

// The member templates are defined in this file and merely declared in the header, so other files
// can link against these three argument types alone. A delegate with a new argument type needs its
// own instantiation here.
template struct AudioDelegate<bool>;
template struct AudioDelegate<Trellis::ScriptArrayOf<float>*>;
template struct AudioDelegate<int32_t>;

// Head of the subscriber chain, null while nobody has subscribed. It is also registered below as a
// static field of the same name, so the runtime and this code share one variable.
AudioConfigurationChangeHandler* AudioSettings::OnAudioConfigurationChanged = nullptr;

void AudioSettings::InvokeOnAudioConfigurationChanged(bool deviceWasChanged)
{
    if (OnAudioConfigurationChanged != nullptr)
        OnAudioConfigurationChanged->Invoke(deviceWasChanged);
}

float AudioClip::length()
{
    return NativeObjectFor<::AudioClip>(this).GetLength();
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

Trellis::ScriptString* WebCamDevice::name() const
{
    return m_Name;
}

bool WebCamDevice::isFrontFacing() const
{
    // Tests bit 0 and ignores the others: flags of 3 give true, flags of 2 give false.
    return (m_Flags & 1) != 0;
}

// Builds the native form with a name buffer that the caller owns and must release through
// WebCamDeviceCleanUpNative. The name is null both when the script name is null and when the
// allocation fails; the flags are filled in either way.
WebCamDeviceNative WebCamDeviceToNative(const WebCamDevice& device)
{
    WebCamDeviceNative native{nullptr, device.m_Flags};
    if (device.m_Name != nullptr)
    {
        const std::string utf8 = Trellis::StringToUTF8(device.m_Name);
        // The extra byte holds the terminating zero, which the copy below takes along from
        // c_str(): a name of 5 UTF-8 bytes allocates and copies 6. The size is that of the UTF-8
        // form, which can exceed the number of characters. malloc is paired with the free in
        // WebCamDeviceCleanUpNative.
        native.name = static_cast<char*>(std::malloc(utf8.size() + 1));
        if (native.name != nullptr)
            std::memcpy(native.name, utf8.c_str(), utf8.size() + 1);
    }
    return native;
}

WebCamDevice WebCamDeviceFromNative(const WebCamDeviceNative& native)
{
    // A null native name stays a null script string. The native buffer is not released here, so
    // whoever owns it still has to clean it up.
    return WebCamDevice{native.name != nullptr ? Trellis::NewString(native.name) : nullptr, native.flags};
}

void WebCamDeviceCleanUpNative(WebCamDeviceNative& native)
{
    std::free(native.name);
    // Clearing the pointer makes a repeated clean-up harmless, since free accepts null. The flags
    // keep their value.
    native.name = nullptr;
}

float AudioSource::volume()
{
    return NativeObjectFor<::AudioSource>(this).GetVolume();
}

void AudioSource::set_volume(float value)
{
    // The value is handed on as it came; no range check happens at this level.
    NativeObjectFor<::AudioSource>(this).SetVolume(value);
}

void AudioSource::set_pitch(float value)
{
    ::AudioSource& source = NativeObjectFor<::AudioSource>(this);
    // Infinity and NaN are tested separately so that each gets its own message. Both checks come
    // after the source is resolved, because the warning carries its instance ID, and both return
    // before SetPitch, which leaves the old pitch in place. Finite values, negative ones included,
    // pass through.
    if (std::isinf(value))
    {
        WarningStringObject("Attempt to set pitch to infinite value from script ignored!", source.GetInstanceID());
        return;
    }
    if (std::isnan(value))
    {
        WarningStringObject("Attempt to set pitch to NaN value from script ignored!", source.GetInstanceID());
        return;
    }
    source.SetPitch(value);
}

AudioClip* AudioSource::clip()
{
    return static_cast<AudioClip*>(ScriptingWrapperFor(NativeObjectFor<::AudioSource>(this).GetClip()));
}

void AudioSource::set_clip(AudioClip* value)
{
    // A null or dead clip reaches SetClip as null, so the call still goes through. PlayOneShot
    // differs: it skips the native call for such a clip.
    NativeObjectFor<::AudioSource>(this).SetClip(ClipOf(value));
}

// The delay counts samples at 44100 a second; a delay other than 0 is
// deprecated (warning) and starts that long from now.
void AudioSource::Play(uint64_t delay)
{
    ::AudioSource& source = NativeObjectFor<::AudioSource>(this);
    if (delay != 0)
        WarningStringObject("Delayed playback via the optional argument of Play is deprecated. Use PlayDelayed instead!",
                            source.GetInstanceID());
    // A delay is handed to the native Play as negative seconds. A delay of 22050 samples becomes
    // -0.5, half a second from now, and 0 starts at once. The divisor is fixed, so the clip's own
    // sample rate plays no part.
    source.Play(-(double(delay) / 44100.0));
}

void AudioSource::Play()
{
    // Goes through the delayed overload with 0, which raises no deprecation warning.
    Play(0);
}

void AudioSource::Stop()
{
    NativeObjectFor<::AudioSource>(this).Stop(true);
}

void AudioSource::Pause()
{
    NativeObjectFor<::AudioSource>(this).Pause();
}

bool AudioSource::isPlaying()
{
    return NativeObjectFor<::AudioSource>(this).IsPlaying();
}

void AudioSource::PlayOneShot(AudioClip* clip, float volumeScale)
{
    ::AudioSource& source = NativeObjectFor<::AudioSource>(this);
    // The source is resolved before the clip, so a null or dead source raises the error even when
    // there is no clip to play.
    if (::AudioClip* native = ClipOf(clip))
        source.PlayOneShot(*native, volumeScale);
}

void AudioSource::PlayOneShot(AudioClip* clip)
{
    PlayOneShot(clip, 1.0f);
}

void AudioSource::set_loop(bool value)
{
    NativeObjectFor<::AudioSource>(this).SetLoop(value);
}

void AudioSource::set_playOnAwake(bool value)
{
    NativeObjectFor<::AudioSource>(this).SetPlayOnAwake(value);
}

float AudioListener::volume()
{
    AudioManager* manager = GetAudioManagerPtr();
    // Without an audio manager the volume reads as 1, full volume.
    return manager != nullptr ? manager->GetVolume() : 1.0f;
}

void AudioListener::set_volume(float value)
{
    // Without an audio manager the new value is dropped, and a later read still gives 1.
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->SetVolume(value);
}

namespace
{
const Trellis::ClassRegistrationOf<AudioClip>
    s_AudioClipClass(kEngineImageName, "VelkoEngine", "AudioClip",
                     [](auto& c)
                     {
                         c.template Parent<Object>();
                         c.Field("m_PCMReaderCallback", &AudioClip::m_PCMReaderCallback, Trellis::kFieldAttrPrivate);
                         c.Field("m_PCMSetPositionCallback", &AudioClip::m_PCMSetPositionCallback, Trellis::kFieldAttrPrivate);
                         // The rows this call relies on are defined further down and so are
                         // constructed after this registration object. They have to be in place by
                         // the time the lambda runs.
                         AddScriptApiMethods<AudioClip>(c);
                     });

// One registration serves the three delegate classes.
template <class Delegate> void RegisterDelegate(auto& c)
{
    c.Sealed();
    // The two fields declared here refer to other script objects. m_Method is a plain native
    // function pointer and is not declared as a field.
    c.Field("m_Target", &Delegate::m_Target, Trellis::kFieldAttrPrivate);
    c.Field("m_Next", &Delegate::m_Next, Trellis::kFieldAttrPrivate);
    c.template Method<&Delegate::Invoke>("Invoke");
    c.template Method<&Delegate::BeginInvoke>("BeginInvoke");
    c.template Method<&Delegate::EndInvoke>("EndInvoke");
}

const Trellis::ClassRegistrationOf<AudioDelegate<bool>> s_ConfigurationHandlerClass(kEngineImageName, "VelkoEngine",
                                                                                    "AudioSettings/AudioConfigurationChangeHandler",
                                                                                    [](auto& c)
                                                                                    { RegisterDelegate<AudioDelegate<bool>>(c); });
const Trellis::ClassRegistrationOf<AudioDelegate<Trellis::ScriptArrayOf<float>*>>
    s_PCMReaderClass(kEngineImageName, "VelkoEngine", "AudioClip/PCMReaderCallback",
                     [](auto& c) { RegisterDelegate<AudioDelegate<Trellis::ScriptArrayOf<float>*>>(c); });
const Trellis::ClassRegistrationOf<AudioDelegate<int32_t>> s_PCMSetPositionClass(kEngineImageName, "VelkoEngine",
                                                                                 "AudioClip/PCMSetPositionCallback",
                                                                                 [](auto& c)
                                                                                 { RegisterDelegate<AudioDelegate<int32_t>>(c); });

const Trellis::ClassRegistrationOf<AudioSettings> s_AudioSettingsClass(kEngineImageName, "VelkoEngine", "AudioSettings",
                                                                       [](auto& c)
                                                                       {
                                                                           c.Sealed();
                                                                           c.StaticField("OnAudioConfigurationChanged",
                                                                                         &AudioSettings::OnAudioConfigurationChanged,
                                                                                         Trellis::kFieldAttrPrivate);
                                                                           AddScriptApiMethods<AudioSettings>(c);
                                                                       });

const Trellis::ClassRegistrationOf<WebCamDevice>
    s_WebCamDeviceClass(kEngineImageName, "VelkoEngine", "WebCamDevice",
                        [](auto& c)
                        {
                            c.Field("m_Name", &WebCamDevice::m_Name, Trellis::kFieldAttrPrivate);
                            c.Field("m_Flags", &WebCamDevice::m_Flags, Trellis::kFieldAttrPrivate);
                            AddScriptApiMethods<WebCamDevice>(c);
                        });

const Trellis::ClassRegistrationOf<AudioSource> s_AudioSourceClass(kEngineImageName, "VelkoEngine", "AudioSource",
                                                                   [](auto& c)
                                                                   {
                                                                       c.template Parent<Behaviour>();
                                                                       AddScriptApiMethods<AudioSource>(c);
                                                                   });

const Trellis::ClassRegistrationOf<AudioListener> s_AudioListenerClass(kEngineImageName, "VelkoEngine", "AudioListener",
                                                                       [](auto& c)
                                                                       {
                                                                           c.template Parent<Behaviour>();
                                                                           AddScriptApiMethods<AudioListener>(c);
                                                                       });
} // namespace

void LinkAudioClasses()
{
    // A call to this function from elsewhere also makes the linker keep this file's object code
    // when it sits in a static library, and with it the static registrations above, which nothing
    // else needs to name.
    LinkScriptBehaviourClasses();
}

static const ScriptApiRows<AudioSettings> s_AudioSettingsRows{
    ScriptApiRow::MethodOnly<&AudioSettings::InvokeOnAudioConfigurationChanged>("InvokeOnAudioConfigurationChanged"),
};

// A CallAs row gives the method a free function signature, with the object as a ScriptingObjectPtr
// in first place; the Method row beside it binds the member itself under the script name. A new
// member has to be added here to be visible under its name.
static const ScriptApiRows<AudioClip> s_AudioClipRows{
    ScriptApiRow::CallAs<&AudioClip::length, float (*)(ScriptingObjectPtr)>("get_length"),
    ScriptApiRow::Method<&AudioClip::length>("get_length"),
    ScriptApiRow::Method<&AudioClip::InvokePCMReaderCallback_Internal>("InvokePCMReaderCallback_Internal"),
    ScriptApiRow::Method<&AudioClip::InvokePCMSetPositionCallback_Internal>("InvokePCMSetPositionCallback_Internal"),
};

static const ScriptApiRows<WebCamDevice> s_WebCamDeviceRows{
    ScriptApiRow::Method<&WebCamDevice::name>("get_name"),
    ScriptApiRow::Method<&WebCamDevice::isFrontFacing>("get_isFrontFacing"),
};

// Overloads share one name and are told apart by the cast member pointer. The short forms of Play
// and PlayOneShot have a Method row alone, as they forward to the longer overloads. Pause is the
// one member whose two rows carry different names, so renaming either must not be done by analogy
// with its neighbours.
static const ScriptApiRows<AudioSource> s_AudioSourceRows{
    ScriptApiRow::CallAs<&AudioSource::volume, float (*)(ScriptingObjectPtr)>("get_volume"),
    ScriptApiRow::Method<&AudioSource::volume>("get_volume"),
    ScriptApiRow::CallAs<&AudioSource::set_volume, void (*)(ScriptingObjectPtr, float)>("set_volume"),
    ScriptApiRow::Method<&AudioSource::set_volume>("set_volume"),
    ScriptApiRow::CallAs<&AudioSource::set_pitch, void (*)(ScriptingObjectPtr, float)>("set_pitch"),
    ScriptApiRow::Method<&AudioSource::set_pitch>("set_pitch"),
    ScriptApiRow::CallAs<&AudioSource::clip, ScriptingObjectPtr (*)(ScriptingObjectPtr)>("get_clip"),
    ScriptApiRow::Method<&AudioSource::clip>("get_clip"),
    ScriptApiRow::CallAs<&AudioSource::set_clip, void (*)(ScriptingObjectPtr, ScriptingObjectPtr)>("set_clip"),
    ScriptApiRow::Method<&AudioSource::set_clip>("set_clip"),
    ScriptApiRow::CallAs<static_cast<PlayDelayed>(&AudioSource::Play), void (*)(ScriptingObjectPtr, uint64_t)>("Play"),
    ScriptApiRow::Method<static_cast<PlayDelayed>(&AudioSource::Play)>("Play"),
    ScriptApiRow::Method<static_cast<PlayNow>(&AudioSource::Play)>("Play"),
    ScriptApiRow::CallAs<&AudioSource::Stop, void (*)(ScriptingObjectPtr)>("Stop"),
    ScriptApiRow::Method<&AudioSource::Stop>("Stop"),
    ScriptApiRow::CallAs<&AudioSource::Pause, void (*)(ScriptingObjectPtr)>("INTERNAL_CALL_Pause"),
    ScriptApiRow::Method<&AudioSource::Pause>("Pause"),
    ScriptApiRow::CallAs<&AudioSource::isPlaying, bool (*)(ScriptingObjectPtr)>("get_isPlaying"),
    ScriptApiRow::Method<&AudioSource::isPlaying>("get_isPlaying"),
    ScriptApiRow::CallAs<static_cast<OneShotScaled>(&AudioSource::PlayOneShot), void (*)(ScriptingObjectPtr, ScriptingObjectPtr, float)>(
        "PlayOneShot"),
    ScriptApiRow::Method<static_cast<OneShotScaled>(&AudioSource::PlayOneShot)>("PlayOneShot"),
    ScriptApiRow::Method<static_cast<OneShotPlain>(&AudioSource::PlayOneShot)>("PlayOneShot"),
    ScriptApiRow::CallAs<&AudioSource::set_loop, void (*)(ScriptingObjectPtr, bool)>("set_loop"),
    ScriptApiRow::Method<&AudioSource::set_loop>("set_loop"),
    ScriptApiRow::CallAs<&AudioSource::set_playOnAwake, void (*)(ScriptingObjectPtr, bool)>("set_playOnAwake"),
    ScriptApiRow::Method<&AudioSource::set_playOnAwake>("set_playOnAwake"),
};

// Both members are static, so no row takes an object parameter.
static const ScriptApiRows<AudioListener> s_AudioListenerRows{
    ScriptApiRow::Method<&AudioListener::volume>("get_volume"),
    ScriptApiRow::Method<&AudioListener::set_volume>("set_volume"),
};

} // namespace VelkoEngine

// Built at first use: the generated tables are complete only once every
// static row is.
const InternalCallTable* GetAudioInternalCallTables(int& outCount)
{
    // The array is filled once, on the first call, and lives until the program ends, so the
    // returned pointer stays valid. AudioSettings and WebCamDevice have rows but no table here.
    static const InternalCallTable tables[] = {
        ScriptApiInternalCalls<VelkoEngine::AudioClip>("VelkoEngine.AudioClip"),
        ScriptApiInternalCalls<VelkoEngine::AudioListener>("VelkoEngine.AudioListener"),
        ScriptApiInternalCalls<VelkoEngine::AudioSource>("VelkoEngine.AudioSource"),
    };
    // The count follows the array, currently 3, so adding a class above needs no change here.
    outCount = static_cast<int>(std::size(tables));
    return tables;
}

void RegisterAudioInternalCalls()
{
    // Passes the function's address and does not call it, which leaves building the tables to
    // whoever asks for them first.
    RegisterInternalCallTables(&GetAudioInternalCallTables);
}
