#pragma once

#include <algorithm>
#include <cstdint>

#include "Runtime/Objects/BaseClasses/BaseObject.h"
#include "Core/Math/Color.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "scripting-api/Math/Color.h"

// The engine's side of the text classes' members.
namespace VelkoEngine
{
// The engine object of the class behind the wrapper; a gone one, or one of
// another class, raises the null-reference error (empty message).
template <class T> T& EngineText(ScriptingObjectPtr self)
{
    ::Object* object = self != nullptr ? static_cast<::Object*>(ScriptingObjectGetCachedPtr(self)) : nullptr;
    if (object == nullptr || !::Object::IsDerivedFrom(object->GetClassID(), T::GetClassIDStatic()))
        RaiseNullExceptionForObject(self);
    return *static_cast<T*>(object);
}

// Each component clamped to 0..1, times 255, plus 0.5, truncated.
inline ColorRGBA32 TextColorBytes(const Color& c)
{
    auto byte = [](float v) { return uint8_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return ColorRGBA32(byte(c.r), byte(c.g), byte(c.b), byte(c.a));
}
} // namespace VelkoEngine
