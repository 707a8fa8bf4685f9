#pragma once

#include <bit>
#include <cstring>
#include <type_traits>
#include <utility>

#include "Runtime/Simulation/Scripting/ScriptingEngineClasses.h"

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

__attribute__((always_inline)) inline float ScalarFromScript(const unsigned char* bytes)
{
    float value;
    std::memcpy(&value, bytes, sizeof(float));
#if defined(__x86_64__) || defined(__i386__)
    asm("" : "+x"(value));
#endif
    return value;
}

template <class To, class From, size_t... I> To FloatsFromScriptAt(const From& value, std::index_sequence<I...>)
{
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&value);
    return To(ScalarFromScript(bytes + I * sizeof(float))...);
}

// A colour or vector the script built on its stack, with stores of mixed
// widths, read into the engine's type. One wide load across those stores
// cannot take its bytes from them and stalls until they reach the cache,
// which costs more than a whole property set; so the floats are read one at
// a time (the empty asm keeps the compiler from merging them into that load).
template <class To, class From> To FloatsFromScript(const From& value)
{
    static_assert(sizeof(To) == sizeof(From) && sizeof(From) % sizeof(float) == 0, "script and engine types share one layout of floats");
    return FloatsFromScriptAt<To>(value, std::make_index_sequence<sizeof(From) / sizeof(float)>());
}
} // namespace VelkoEngine::Detail
