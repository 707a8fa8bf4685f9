/*
 * Keeps one pinned script float array for samples and one for filters, and hands the same array
 * out again while callers ask for the same length. Both getters go through GetArray, which takes
 * no lock itself, so the caller must already hold the matching one.
 */
#include "Runtime/Audio/AudioScriptBuffer.h"

#include "Platform/Trellis/TrellisRegistration.h"
#include "Platform/Trellis/TrellisRuntime.h"
#include "Runtime/Scripting/ScriptingBackend.h"

AudioScriptBuffer::~AudioScriptBuffer()
{
    for (PinnedArray* pinned : {&m_SampleArray, &m_FilterArray})
        if (pinned->handle != 0)
            ScriptingGCHandleFree(pinned->handle);
}

ScriptingArrayPtr AudioScriptBuffer::GetSampleArray(size_t length)
{
    return GetArray(m_SampleArray, length);
}

ScriptingArrayPtr AudioScriptBuffer::GetFilterArray(size_t length)
{
    return GetArray(m_FilterArray, length);
}

ScriptingArrayPtr AudioScriptBuffer::GetArray(PinnedArray& pinned, size_t length)
{
    if (pinned.handle != 0 && pinned.length == length)
        return static_cast<ScriptingArrayPtr>(ScriptingGCHandleGetTarget(pinned.handle));
    ScriptingArrayPtr array = Trellis::NewArray(Trellis::TypeOf<float>::Class(), intptr_t(length));
    if (array == nullptr)
        return nullptr;
    // The old pin goes only once the new array exists, so a failed allocation leaves the previous
    // array and length in place.
    if (pinned.handle != 0)
        ScriptingGCHandleFree(pinned.handle);
    pinned.handle = ScriptingGCHandleNewPinned(array);
    pinned.length = length;
    return array;
}
