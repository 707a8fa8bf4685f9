#pragma once

#include <string>

#include "Runtime/Simulation/Scripting/ScriptingTypes.h"

// Text of single-precision numbers as the script runtime formats them for
// the math types' ToString. A single carries seven significant digits: the
// value is first rounded to those, then to the asked places, halves away from
// zero; a result that rounds to zero carries no sign. "NaN", "Infinity" and
// "-Infinity" stand for the special values. Numbers use '.' as the decimal
// separator.
namespace VelkoEngine
{
// The standard format "F<decimals>".
std::string FormatSingleFixed(float value, int decimals);
// A standard numeric format: "F", "N", "E" or "G" (either case) with an
// optional precision of up to two digits. Null or "" is "G"; any other
// format falls back to "G" as well.
std::string FormatSingle(float value, const char* format);
} // namespace VelkoEngine

namespace VelkoEngine::Detail
{
// "(a, b, c)" with each component in the "F1" form, as vectors and
// quaternions print.
std::string VectorText(const float* components, int count);
// The same under a caller's numeric format.
std::string VectorText(const float* components, int count, ScriptingStringPtr format);
ScriptingStringPtr ToScriptString(const std::string& text);
} // namespace VelkoEngine::Detail
