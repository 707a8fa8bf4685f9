#pragma once

#include "Platform/Trellis/TrellisRegistration.h"
#include "Runtime/Simulation/Scripting/ScriptingTypes.h"

namespace VelkoEngine::Detail
{
// The value inside `other` when it is a boxed T (exactly that class), else
// null: Equals of a math type is false for anything else.
template <class T> const T* UnboxAs(ScriptingObjectPtr other)
{
    if (other == nullptr || Trellis::GetObjectClass(other) != Trellis::ClassOf<T>())
        return nullptr;
    return static_cast<const T*>(Trellis::Unbox(other));
}
} // namespace VelkoEngine::Detail
