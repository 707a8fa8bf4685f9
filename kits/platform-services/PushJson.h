#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "Platform/Shell/PlatformValue.h"

// The push wrapper's JSON: a forgiving reader (optional and repeated commas,
// a cut-off object or array or an unknown word reads as null) and a compact
// writer, over platform values: objects are dictionaries, arrays arrays,
// numbers without a decimal point 64-bit integers ("q"), others doubles
// ("d"), true and false booleans ("c"). Answers come from outside the
// program, so the reader bounds what it takes: a text longer than
// kMaxPushJsonBytes, or nesting deeper than kMaxPushJsonDepth, fails the read
// with an error, as does a \u escape that is cut off or not hexadecimal.
namespace PushJson
{
constexpr size_t kMaxPushJsonBytes = size_t(1) << 20;
constexpr int kMaxPushJsonDepth = 64;

enum class TOKEN : int32_t
{
    NONE = 0,
    CURLY_OPEN = 1,
    CURLY_CLOSE = 2,
    SQUARED_OPEN = 3,
    SQUARED_CLOSE = 4,
    COLON = 5,
    COMMA = 6,
    STRING = 7,
    NUMBER = 8,
    TRUE = 9,
    FALSE = 10,
    NULL_ = 11,
};

// The first value of the text (text after it is ignored); null for a null
// or empty text. False, with the reason in `error` and `out` null, when the
// read fails.
bool Deserialize(const std::string* text, PlatformValue& out, std::string& error);
// The value's JSON text, with no white space. Data and dates, which JSON
// has no form for, are written as their text form.
std::string Serialize(const PlatformValue& value);
} // namespace PushJson
