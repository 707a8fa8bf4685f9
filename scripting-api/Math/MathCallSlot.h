#pragma once

#include <bit>
#include <type_traits>

#include "Runtime/Scripting/ScriptingEngineClasses.h"

namespace VelkoEngine::Detail
{
// A script member whose native function it cannot see (one of an area not
// built yet) resolves the call once by its signature name; a missing one
// raises the missing-method error, one of another type stops start-up.
template <class Function> using MathCallSlot = ::ScriptingInternalCall<Function>;

// Values cross into the engine in its own types, which share the layouts of
// the script types.
template <class To, class From> To AsNative(const From& value)
{
    static_assert(sizeof(To) == sizeof(From), "script and engine types share one layout");
    return std::bit_cast<To>(value);
}
} // namespace VelkoEngine::Detail
