// Push answers are JSON from outside: read by the push wrapper's forgiving
// reader, which must stay inside its depth and size bounds, and whatever it
// reads must write a text that reads back as deep.
#include <cstdlib>
#include <string>

#include "kits/platform-services/PushJson.h"
#include "tests/fuzz/FuzzSupport.h"

namespace
{
int PushJsonDepth(const PlatformValue& value)
{
    int deepest = 0;
    for (const PlatformValue& child : value.values)
        deepest = std::max(deepest, PushJsonDepth(child));
    return value.kind == PlatformValue::kArray || value.kind == PlatformValue::kDictionary ? deepest + 1 : deepest;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    PlatformValue value;
    std::string error;
    if (!PushJson::Deserialize(&text, value, error))
    {
        if (error.empty() || !value.IsNull())
            std::abort();
        return 0;
    }
    if (PushJsonDepth(value) > PushJson::kMaxPushJsonDepth)
        std::abort();
    // The writer's text reads back without an error, to a value as deep.
    const std::string written = PushJson::Serialize(value);
    PlatformValue again;
    if (!PushJson::Deserialize(&written, again, error) || PushJsonDepth(again) != PushJsonDepth(value))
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
    return {
        FuzzBytesOf(
            "{\"custom\": {\"i\": \"7f1c\", \"a\": {\"biome\": \"swamp\", \"day\": 12}}, \"aps\": {\"alert\": \"Dawn\", \"badge\": 1}}"),
        FuzzBytesOf("{\"id\":\"P:1\",\"tags\":[\"fawn\",\"elder\"],,\"score\":-12.5e2,\"ok\":true,\"none\":null}"),
        FuzzBytesOf("[1 2 [\"\\u00e9\\ud83e\\udd8c\\q\"] {,} nil]"),
        FuzzBytesOf("[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[1]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]"
                    "]]]]]]]]]]]]]]]")};
}
