#pragma once

#include <string>
#include <vector>
#include <type_traits>

namespace Trellis
{
// ---- Internal calls ------------------------------------------------------

// The exact C++ type of an internal call's function: one object per type,
// so the table compares types by address and names them in its errors.
struct InternalCallType
{
    const char* signature;
};

template <class Function> const InternalCallType* InternalCallTypeOf()
{
    static_assert(std::is_pointer_v<Function> && std::is_function_v<std::remove_pointer_t<Function>>, "a function pointer type");
    // Not const: the compiler may fold equal constants of different
    // instantiations into one object, which would make two types one.
    static InternalCallType type{__PRETTY_FUNCTION__};
    return &type;
}

// The C++ spelling of the type, e.g. "float (*)()".
std::string InternalCallTypeName(const InternalCallType* type);

// One function per name, with its type; a later add replaces the earlier one.
void AddInternalCall(const char* name, const void* function, const InternalCallType* type);
template <class R, class... A> void AddInternalCall(const char* name, R (*function)(A...))
{
    AddInternalCall(name, reinterpret_cast<const void*>(function), InternalCallTypeOf<R (*)(A...)>());
}

struct InternalCallFound
{
    const void* function;
    const InternalCallType* type;
};
// The exact name first, then the part before "(": nulls when neither is there.
InternalCallFound FindInternalCall(const char* name);
// The function whatever its type (for comparing addresses).
inline const void* LookupInternalCall(const char* name)
{
    return FindInternalCall(name).function;
}
// Every registered name, sorted.
std::vector<std::string> GetInternalCallNames();
} // namespace Trellis
