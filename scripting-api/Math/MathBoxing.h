#pragma once

#include "Platform/Trellis/TrellisRegistration.h"
#include "Runtime/Scripting/ScriptingTypes.h"
#include "scripting-api/ScriptApi.h"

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

// What every value type answers, and the members written with their rows.
template <class T> void ValueTypeMembers(Trellis::ClassBuilder<T>& c)
{
    c.template Method<static_cast<ScriptingStringPtr (T::*)() const>(&T::ToString)>("ToString");
    c.template Method<&T::Equals>("Equals");
    c.template Method<&T::GetHashCode>("GetHashCode");
    AddScriptApiMethods<T>(c);
}
} // namespace VelkoEngine::Detail
