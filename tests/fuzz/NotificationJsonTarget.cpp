// Notification payloads an input script names: JSON read into platform
// values. What reads must nest no deeper than the reader's bound.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "Platform/Shell/PlatformValueJson.h"
#include "tests/fuzz/FuzzSupport.h"

namespace
{
// Counts nesting by recursion: a value without children is 1 and a parent is one more than its
// deepest child, so [[1]] gives 3. The call stack grows with the value, so it relies on the
// parser's own bound.
int NotificationDepth(const PlatformValue& value)
{
    int deepest = 0;
    for (const PlatformValue& child : value.values)
        deepest = std::max(deepest, NotificationDepth(child));
    return deepest + 1;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    PlatformValue value;
    std::string error;
    const std::string text(reinterpret_cast<const char*>(data), size);
    // Both outcomes are checked: a parsed value must keep the depth bound, and a refusal must
    // leave a message. Abort makes the fuzzer record the input as a crash.
    if (ParsePlatformValueJson(text, value, error))
    {
        if (NotificationDepth(value) > kMaxPlatformValueDepth)
            std::abort();
    }
    else if (error.empty())
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    StartFuzzRuntime();
    WriteSeedsIfAsked(*argc, *argv);
    return 0;
}

FuzzSeeds VelkoFuzzSeeds()
{
    // The last seed nests arrays around an escaped surrogate pair, reaching recursion and
    // character joining together.
    return {FuzzBytesOf("{\"aps\": {\"alert\": {\"body\": \"Wolves\", \"show-view\": false}, \"badge\": 4, \"sound\": \"bell.caf\"}, \"slot\": 2}"),
            FuzzBytesOf("{\"alertBody\": \"Dawn\", \"userInfo\": {\"day\": 3, \"list\": [1, 2.5, true, null, \"caf\\u00e9\"]}}"),
            FuzzBytesOf("[[[[[[[[[[\"\\ud83e\\udd8c\"]]]]]]]]]]")};
}
