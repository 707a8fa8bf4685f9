#pragma once

#include <cstddef>
#include <mutex>

#include "Runtime/Simulation/Scripting/ScriptingTypes.h"

namespace AudioKit
{
class System;
}

// The script arrays the kit's threads hand to script callbacks, each behind
// its own lock (the filter lock is taken before the sample lock). The arrays
// are made once on the main thread, sized for the kit's blocks, and pinned,
// so no collection moves or frees them while native code holds them and the
// usual block allocates nothing on the mixer thread.
struct AudioScriptBuffer
{
    static constexpr size_t kSampleArrayCapacity = 4096;

    // `system` null (audio disabled): no arrays are made ahead.
    explicit AudioScriptBuffer(AudioKit::System* system);
    ~AudioScriptBuffer();
    AudioScriptBuffer(const AudioScriptBuffer&) = delete;
    AudioScriptBuffer& operator=(const AudioScriptBuffer&) = delete;

    // Under the sample lock: a float array of exactly `length` elements, the
    // sample array when it has that length, else one made for this call only.
    ScriptingArrayPtr GetSampleArray(size_t length);
    // The same under the filter lock, for script sound filters; the filter
    // array holds the kit's block length times its most channels.
    ScriptingArrayPtr GetFilterArray(size_t length);
    size_t GetFilterArrayLength() const { return m_FilterArray.length; }
    size_t GetSampleArrayLength() const { return m_SampleArray.length; }

    std::recursive_mutex filterLock;
    std::recursive_mutex sampleLock;

private:
    struct PinnedArray
    {
        ScriptingGCHandle handle{};
        size_t length = 0;
    };
    void Init(AudioKit::System* system);
    static bool Pin(PinnedArray& pinned, size_t length);
    static void Free(PinnedArray& pinned);
    // The kept array, or a new one pinned in `other` until the next call
    // that needs one.
    static ScriptingArrayPtr GetArray(PinnedArray& kept, PinnedArray& other, size_t length);

    PinnedArray m_SampleArray;
    PinnedArray m_FilterArray;
    PinnedArray m_OtherSampleArray;
    PinnedArray m_OtherFilterArray;
};
