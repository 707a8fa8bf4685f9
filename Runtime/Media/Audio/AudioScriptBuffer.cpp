/*
 * Supplies script float arrays that native code can hold by pinned handle. Init makes the two kept
 * arrays; GetArray returns a kept one only on an exact length match and otherwise pins a new array
 * in a spare slot.
 */
#include "Runtime/Media/Audio/AudioScriptBuffer.h"

#include <algorithm>

#include "Platform/AudioKit/AudioKit.h"
#include "Platform/Trellis/TrellisRegistration.h"
#include "Platform/Trellis/TrellisRuntime.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"

AudioScriptBuffer::AudioScriptBuffer(AudioKit::System* system)
{
    Init(system);
}

AudioScriptBuffer::~AudioScriptBuffer()
{
    for (PinnedArray* pinned : {&m_SampleArray, &m_FilterArray, &m_OtherSampleArray, &m_OtherFilterArray})
        Free(*pinned);
}

void AudioScriptBuffer::Init(AudioKit::System* system)
{
    if (system == nullptr)
        return;
    std::lock_guard<std::recursive_mutex> filter(filterLock);
    std::lock_guard<std::recursive_mutex> sample(sampleLock);
    unsigned int blockLength = 0;
    int outputChannels = 0, maxInputChannels = 0;
    system->getDSPBufferSize(&blockLength, nullptr);
    system->getSoftwareFormat(nullptr, &outputChannels, &maxInputChannels);
    Pin(m_SampleArray, kSampleArrayCapacity);
    // For example, blocks of 1024 with 2 output and 6 input channels give 6144 elements.
    Pin(m_FilterArray, size_t(blockLength) * size_t(std::max(outputChannels, maxInputChannels)));
}

bool AudioScriptBuffer::Pin(PinnedArray& pinned, size_t length)
{
    // Freed first, so a failed allocation leaves an empty slot: no handle, length 0.
    Free(pinned);
    ScriptingArrayPtr array = Trellis::NewArray(Trellis::TypeOf<float>::Class(), intptr_t(length));
    if (array == nullptr)
        return false;
    pinned.handle = ScriptingGCHandleNewPinned(array);
    pinned.length = length;
    return true;
}

void AudioScriptBuffer::Free(PinnedArray& pinned)
{
    if (pinned.handle != 0)
        ScriptingGCHandleFree(pinned.handle);
    pinned = PinnedArray();
}

ScriptingArrayPtr AudioScriptBuffer::GetSampleArray(size_t length)
{
    return GetArray(m_SampleArray, m_OtherSampleArray, length);
}

ScriptingArrayPtr AudioScriptBuffer::GetFilterArray(size_t length)
{
    return GetArray(m_FilterArray, m_OtherFilterArray, length);
}

ScriptingArrayPtr AudioScriptBuffer::GetArray(PinnedArray& kept, PinnedArray& other, size_t length)
{
    // The handle test matters for a length of 0, which an empty slot would otherwise match.
    if (kept.handle != 0 && kept.length == length)
        return static_cast<ScriptingArrayPtr>(ScriptingGCHandleGetTarget(kept.handle));
    // This unpins the slot's previous array, so native code must be finished with that one.
    if (!Pin(other, length))
        return nullptr;
    return static_cast<ScriptingArrayPtr>(ScriptingGCHandleGetTarget(other.handle));
}
