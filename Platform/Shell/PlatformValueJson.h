#pragma once

#include <string>

#include "Platform/Shell/PlatformValue.h"

// A notification payload written as JSON (an input script's notification
// lines): objects become dictionaries, arrays arrays, strings strings, whole
// numbers 64-bit integers ("q"), other numbers doubles ("d"), true and false
// booleans ("c"); a null member is left out. The text is outside input:
// nesting deeper than kMaxPlatformValueDepth, a bad escape or trailing text
// is refused with the reason in `error`.
constexpr int kMaxPlatformValueDepth = 64;
bool ParsePlatformValueJson(const std::string& text, PlatformValue& out, std::string& error);
