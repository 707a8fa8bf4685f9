#pragma once

#include <mutex>

#include "Runtime/Scripting/ScriptingTypes.h"

// The script arrays the kit's threads hand to script callbacks, each behind
// its own lock (the filter lock is taken before the sample lock). The arrays
// are pinned, so no collection moves or frees them while native code holds
// them.
struct AudioScriptBuffer
{
    AudioScriptBuffer() = default;
    ~AudioScriptBuffer();
    AudioScriptBuffer(const AudioScriptBuffer&) = delete;
    AudioScriptBuffer& operator=(const AudioScriptBuffer&) = delete;

    // Under the sample lock: a float array of exactly `length` elements,
    // made again when the last one had another length.
    ScriptingArrayPtr GetSampleArray(size_t length);
    // The same under the filter lock, for script sound filters.
    ScriptingArrayPtr GetFilterArray(size_t length);

    std::recursive_mutex filterLock;
    std::recursive_mutex sampleLock;

private:
    struct PinnedArray
    {
        ScriptingGCHandle handle{};
        size_t length = 0;
    };
    static ScriptingArrayPtr GetArray(PinnedArray& pinned, size_t length);

    PinnedArray m_SampleArray;
    PinnedArray m_FilterArray;
};
