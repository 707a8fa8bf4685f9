#pragma once

#include <cstdint>

#include "Platform/Trellis/TrellisAsyncCall.h"
#include "Platform/Trellis/TrellisObject.h"

struct InternalCallTable;

#include "Runtime/Simulation/Scripting/ScriptBehaviourClasses.h"

// The script face of the engine's audio: sources play clips, the listener's
// volume is the global volume. Called on a null or dead object, members
// raise the null-reference error (empty message) before anything changes.
namespace VelkoEngine
{
// A script delegate of one argument: a target, a method and the methods
// subscribed after it. Invoking it calls every one in subscription order.
template <class Argument> struct AudioDelegate : Trellis::ScriptObject
{
    typedef void (*Method)(Trellis::ScriptObject* target, Argument argument);

    Trellis::ScriptObject* m_Target;
    Method m_Method;
    AudioDelegate* m_Next;

    static AudioDelegate* New(Method method, Trellis::ScriptObject* target);
    // A delegate calling a's methods, then b's; either may be null.
    static AudioDelegate* Combine(AudioDelegate* a, AudioDelegate* b);
    void Invoke(Argument argument);
    // The runtime's asynchronous call: it runs now, EndInvoke raises what it
    // raised.
    Trellis::ScriptAsyncResult* BeginInvoke(Argument argument, Trellis::ScriptAsyncCallback* callback, Trellis::ScriptObject* object);
    void EndInvoke(Trellis::ScriptAsyncResult* result);
};

// Native code calling the delegates with native arguments: the sample
// buffer is copied into a script array for the call and back after it.
void InvokeWithNativeArgument(AudioDelegate<bool>* handler, bool deviceWasChanged);
void InvokeWithNativeArgument(AudioDelegate<Trellis::ScriptArrayOf<float>*>* callback, float* data, int32_t count);
void InvokeWithNativeArgument(AudioDelegate<int32_t>* callback, int32_t position);

using AudioConfigurationChangeHandler = AudioDelegate<bool>;
using PCMReaderCallback = AudioDelegate<Trellis::ScriptArrayOf<float>*>;
using PCMSetPositionCallback = AudioDelegate<int32_t>;

struct AudioClip : Object
{
    float length();
    // Called by the engine for a clip fed by script callbacks; nothing
    // happens without a callback.
    void InvokePCMReaderCallback_Internal(Trellis::ScriptArrayOf<float>* data);
    void InvokePCMSetPositionCallback_Internal(int32_t position);

    PCMReaderCallback* m_PCMReaderCallback;
    PCMSetPositionCallback* m_PCMSetPositionCallback;
};

// Tells scripts that the audio output changed (deviceWasChanged: a new
// output device rather than new settings).
struct AudioSettings : Trellis::ScriptObject
{
    static void InvokeOnAudioConfigurationChanged(bool deviceWasChanged);
    static AudioConfigurationChangeHandler* OnAudioConfigurationChanged;
};

// One camera of the device. Bit 0 of the flags: it faces the user.
struct WebCamDevice
{
    Trellis::ScriptString* m_Name;
    int32_t m_Flags;

    Trellis::ScriptString* name() const;
    bool isFrontFacing() const;
};

// The native form: a UTF-8 copy of the name, then the flags.
struct WebCamDeviceNative
{
    char* name;
    int32_t flags;
};
WebCamDeviceNative WebCamDeviceToNative(const WebCamDevice& device);
WebCamDevice WebCamDeviceFromNative(const WebCamDeviceNative& native);
// Frees the native copy of the name and clears it.
void WebCamDeviceCleanUpNative(WebCamDeviceNative& native);

struct AudioSource : Behaviour
{
    float volume();
    // Clamped to [0, 1].
    void set_volume(float value);
    // Infinite and NaN pitches are refused with a warning; the pitch stays.
    void set_pitch(float value);
    AudioClip* clip();
    void set_clip(AudioClip* value);
    // The delay counts samples at 44100 a second (deprecated; 0 plays at once).
    void Play(uint64_t delay);
    void Play();
    void Stop();
    void Pause();
    bool isPlaying();
    // A null or dead clip does nothing.
    void PlayOneShot(AudioClip* clip, float volumeScale);
    void PlayOneShot(AudioClip* clip);
    void set_loop(bool value);
    void set_playOnAwake(bool value);
};

// The audio manager's current volume, not clamped.
struct AudioListener : Behaviour
{
    static float volume();
    static void set_volume(float value);
};

void LinkAudioClasses();
} // namespace VelkoEngine

// The internal calls of AudioClip, AudioListener and AudioSource, in that
// order, and their registration (before the script runtime starts).
const InternalCallTable* GetAudioInternalCallTables(int& outCount);
void RegisterAudioInternalCalls();
