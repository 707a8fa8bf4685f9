#pragma once

#include <cstdint>

#include "Platform/Trellis/TrellisObject.h"

namespace VelkoEngine
{
// The root of the API's handles to native objects that are not engine
// objects. Equal when both are null, when the null side faces a zero
// pointer, or when both hold the same address.
struct TrackedReference : Trellis::ScriptObject
{
    void* m_Ptr;

    static bool op_Equality(TrackedReference* x, TrackedReference* y);
    static bool op_Inequality(TrackedReference* x, TrackedReference* y);
    // An argument that is not a TrackedReference counts as null.
    bool Equals(Trellis::ScriptObject* o);
    int32_t GetHashCode() const;
};
} // namespace VelkoEngine
