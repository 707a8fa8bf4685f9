#pragma once

#include <bit>
#include <type_traits>

#include "Runtime/Scripting/ScriptingEngineClasses.h"

namespace VelkoEngine::Detail
{
// The script side of the API resolves each internal call once by its
// signature name; a missing one raises the missing-method error.
template <class Function> using MathCallSlot = ::ScriptingInternalCall<Function>;

// Values cross into the engine in its own types, which share the layouts of
// the script types.
template <class To, class From> To AsNative(const From& value)
{
    static_assert(sizeof(To) == sizeof(From), "script and engine types share one layout");
    return std::bit_cast<To>(value);
}
} // namespace VelkoEngine::Detail
