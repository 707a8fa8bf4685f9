/*
 * Runs a script's audio method inside the kit's mixing graph. CreateDSP makes a unit whose user
 * data points back at the filter; ReadCallback follows that pointer through FromDSP to the script,
 * copies the block into a shared script array, invokes the method and copies the result back. If a
 * step before the copy back fails, the block stays as it came. The destructor releases the unit
 * first, because the unit still points at the filter.
 */
#include "Runtime/Media/Audio/AudioCustomFilter.h"

#include <cstring>
#include <mutex>

#include "Runtime/Media/Audio/AudioManager.h"
#include "Runtime/Media/Audio/AudioScriptBuffer.h"
#include "Runtime/Media/Audio/AudioSource.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "Runtime/Simulation/Scripting/ScriptingInvocation.h"
#include "Runtime/Simulation/Scripting/ScriptingThreadAttach.h"
#include "Runtime/Simulation/Scripting/TrellisBehaviour.h"
#include "Runtime/Simulation/Scripting/TrellisScriptCache.h"

namespace
{
// Marks unit user data as a filter record; other units carry none or other data.
constexpr uint32_t kAudioCustomFilterTypeTag = 0x41434654;
const char* const kAudioCustomFilterPath = "Runtime/Media/Audio/AudioCustomFilter";
} // namespace

// The cast gives null when the behaviour is not a TrellisBehaviour; a unit can still be made, but
// ReadCallback then leaves its blocks unchanged.
AudioCustomFilter::AudioCustomFilter(Behaviour* behaviour)
    : m_TypeTag(kAudioCustomFilterTypeTag), m_Behaviour(behaviour), m_Script(dynamic_cast<TrellisBehaviour*>(behaviour))
{
    CreateDSP();
}

AudioCustomFilter::~AudioCustomFilter()
{
    ReleaseDSP();
    m_TypeTag = 0;
}

void AudioCustomFilter::CreateDSP()
{
    AudioManager* manager = GetAudioManagerPtr();
    AudioKit::System* system = manager != nullptr && !manager->IsAudioDisabled() ? manager->GetKitSystem() : nullptr;
    if (system == nullptr || m_DSP != nullptr)
        return;
    // Made here, on the main thread, before the mixer first asks for it.
    manager->GetScriptBuffer();
    int result = system->createCustomDSP("AudioCustomFilter", &AudioCustomFilter::ReadCallback, &m_DSP);
    if (result != AudioKit::kOK)
    {
        ReportAudioKitError(kAudioCustomFilterPath, 71, "GetAudioManager().GetKitSystem()->createDSP(&dspdesc, &m_DSP)", result);
        m_DSP = nullptr;
        return;
    }
    // ReadCallback is static and receives only the unit, so this pointer is its one way back to
    // the filter.
    m_DSP->setUserData(this);
    m_DSP->setBypass(true);
}

AudioKit::DSP* AudioCustomFilter::GetOrCreateDSP()
{
    if (m_DSP == nullptr)
        CreateDSP();
    return m_DSP;
}

void AudioCustomFilter::ReleaseDSP()
{
    if (m_DSP == nullptr)
        return;
    // Stopped before the release, or the source would go on playing a unit that no longer exists.
    if (m_PlayingSource != nullptr)
        m_PlayingSource->Stop(true);
    int result = m_DSP->release();
    if (result != AudioKit::kOK)
        ReportAudioKitError(kAudioCustomFilterPath, 92, "m_DSP->release()", result);
    // Cleared even after a failed release, so GetOrCreateDSP makes a new unit instead of returning
    // the old one.
    m_DSP = nullptr;
}

AudioCustomFilter* AudioCustomFilter::FromDSP(AudioKit::DSP* dsp)
{
    void* data = nullptr;
    if (dsp == nullptr || dsp->getUserData(&data) != AudioKit::kOK || data == nullptr)
        return nullptr;
    AudioCustomFilter* filter = static_cast<AudioCustomFilter*>(data);
    return filter->m_TypeTag == kAudioCustomFilterTypeTag ? filter : nullptr;
}

void AudioCustomFilter::ReadCallback(AudioKit::DSP* dsp, float* samples, int frames, int channels)
{
    // A disabled behaviour's unit is bypassed, so the kit (under its lock)
    // does not call this for it; its enabled byte belongs to the main thread.
    AudioCustomFilter* filter = FromDSP(dsp);
    AudioManager* manager = GetAudioManagerPtr();
    if (filter == nullptr || filter->m_Script == nullptr || manager == nullptr || frames <= 0 || channels <= 0)
        return;
    TrellisBehaviour& script = *filter->m_Script;
    ScriptingThreadAttachScope attach;
    AudioScriptBuffer& buffer = manager->GetScriptBuffer();
    // Filters share this array, so the lock spans the copy in, the script call and the copy out;
    // another filter entering between them could overwrite the samples.
    std::lock_guard<std::recursive_mutex> lock(buffer.filterLock);
    // 1024 frames of 2 channels give 2048 floats, 8192 bytes for memcpy. Widening before the
    // product keeps it out of int arithmetic.
    const size_t count = size_t(frames) * size_t(channels);
    ScriptingArrayPtr data = buffer.GetFilterArray(count);
    ScriptingObjectPtr instance = script.GetInstance();
    ScriptingMethodPtr method = script.GetMethod(kScriptOnAudioFilterRead);
    if (data == nullptr || instance == nullptr || method == nullptr)
        return;
    float* elements = &ScriptingArrayElement<float>(data, 0);
    std::memcpy(elements, samples, count * sizeof(float));
    ScriptingInvocation invocation(method);
    invocation.object = instance;
    invocation.logContext = script.GetInstanceID();
    invocation.Arguments().AddArray(data);
    invocation.Arguments().AddInt(channels);
    ScriptingExceptionPtr exception = nullptr;
    invocation.Invoke(&exception);
    // After a script error the block goes on as the kit gave it.
    if (exception == nullptr)
        std::memcpy(samples, elements, count * sizeof(float));
}
