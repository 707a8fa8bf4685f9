#include "Runtime/Audio/AudioScriptBuffer.h"

#include "Platform/Trellis/TrellisRegistration.h"
#include "Platform/Trellis/TrellisRuntime.h"
#include "Runtime/Scripting/ScriptingBackend.h"

AudioScriptBuffer::~AudioScriptBuffer()
{
    if (m_SampleArray != 0)
        ScriptingGCHandleFree(m_SampleArray);
}

ScriptingArrayPtr AudioScriptBuffer::GetSampleArray(size_t length)
{
    if (m_SampleArray != 0 && m_SampleLength == length)
        return static_cast<ScriptingArrayPtr>(ScriptingGCHandleGetTarget(m_SampleArray));
    ScriptingArrayPtr array = Trellis::NewArray(Trellis::TypeOf<float>::Class(), intptr_t(length));
    if (array == nullptr)
        return nullptr;
    if (m_SampleArray != 0)
        ScriptingGCHandleFree(m_SampleArray);
    m_SampleArray = ScriptingGCHandleNewPinned(array);
    m_SampleLength = length;
    return array;
}
