#pragma once

#include <atomic>
#include <bit>
#include <type_traits>

#include "Platform/Trellis/TrellisRuntime.h"

// The process-wide slot of one internal call of the math types: empty at
// start, resolved by its signature name on first use and kept for the life of
// the process. Two threads racing on the first use store the same pointer.
namespace VelkoEngine::Detail
{
template <class Function> class MathCallSlot
{
    static_assert(std::is_pointer_v<Function> && std::is_function_v<std::remove_pointer_t<Function>>, "a function pointer type");

public:
    constexpr explicit MathCallSlot(const char* signature) : m_Signature(signature) {}
    MathCallSlot(const MathCallSlot&) = delete;
    MathCallSlot& operator=(const MathCallSlot&) = delete;

    // Callers do not check: every name used here is registered at start-up.
    Function Get()
    {
        Function function = m_Function.load(std::memory_order_acquire);
        if (function == nullptr)
        {
            function = reinterpret_cast<Function>(const_cast<void*>(Trellis::LookupInternalCall(m_Signature)));
            m_Function.store(function, std::memory_order_release);
        }
        return function;
    }

    const char* GetSignature() const { return m_Signature; }

private:
    const char* m_Signature;
    std::atomic<Function> m_Function{nullptr};
};

// Values cross into the engine in its own types, which share the layouts of
// the script types.
template <class To, class From> To AsNative(const From& value)
{
    static_assert(sizeof(To) == sizeof(From), "script and engine types share one layout");
    return std::bit_cast<To>(value);
}
} // namespace VelkoEngine::Detail
