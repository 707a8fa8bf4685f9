#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>

#include "Runtime/Objects/BaseClasses/BaseObject.h"
#include "Platform/Trellis/TrellisRegistration.h"
#include "Platform/Trellis/TrellisRuntime.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "Runtime/Simulation/Scripting/TrellisBehaviour.h"

// The engine objects behind the kit's script wrappers and instance IDs.
namespace VexoScripts
{
// The native object of a script wrapper, as T; null when none or another kind.
template <class T> T* KitNative(Trellis::ScriptObject* wrapper)
{
    return wrapper != nullptr ? dynamic_cast<T*>(static_cast<::Object*>(ScriptingObjectGetCachedPtr(wrapper))) : nullptr;
}

// The engine behaviour of a script component.
inline ::TrellisBehaviour* NativeBehaviourOf(Trellis::ScriptObject* component)
{
    return dynamic_cast<::TrellisBehaviour*>(static_cast<::Object*>(ScriptingObjectGetCachedPtr(component)));
}

// The live object of an instance ID, as T; null for 0, a dead or another kind.
template <class T> T* KitObject(int32_t id)
{
    return id != 0 ? dynamic_cast<T*>(::Object::IDToPointer(id)) : nullptr;
}

// The flags of a class constant scripts read by name.
inline constexpr uint32_t kKitConstant = Trellis::kFieldAttrPublic | Trellis::kFieldAttrLiteral | Trellis::kFieldAttrHasDefault;

// A new script array of the values, in order.
template <class T> Trellis::ScriptArrayOf<T>* ScriptArrayOfValues(std::initializer_list<T> values)
{
    auto* array = static_cast<Trellis::ScriptArrayOf<T>*>(Trellis::NewArray(Trellis::TypeOf<T>::Class(), intptr_t(values.size())));
    std::copy(values.begin(), values.end(), array->Data());
    return array;
}

// A new script list of the values, in order, with room for one at least.
template <class T, class Values> Trellis::ScriptListOf<T>* ScriptListOfRange(const Values& values)
{
    auto* list = static_cast<Trellis::ScriptListOf<T>*>(
        static_cast<Trellis::ScriptList*>(Trellis::NewObject(Trellis::TypeOf<Trellis::ScriptListOf<T>>::Class())));
    list->_items = Trellis::NewArray(Trellis::TypeOf<T>::Class(), intptr_t(std::max<size_t>(values.size(), 1)));
    std::copy(values.begin(), values.end(), static_cast<Trellis::ScriptArrayOf<T>*>(list->_items)->Data());
    list->_size = int32_t(values.size());
    return list;
}
template <class T> Trellis::ScriptListOf<T>* ScriptListOfValues(std::initializer_list<T> values)
{
    return ScriptListOfRange<T>(values);
}

// Entry i of a script list (0 <= i < its size).
template <class T> T ScriptListAt(Trellis::ScriptListOf<T>* list, int32_t i)
{
    return static_cast<Trellis::ScriptArrayOf<T>*>(list->_items)->Data()[i];
}

// Appends to a script list, its backing array doubled when full.
template <class T> void ScriptListAdd(Trellis::ScriptListOf<T>* list, T value)
{
    const size_t capacity = list->_items != nullptr ? static_cast<Trellis::ScriptArrayOf<T>*>(list->_items)->Length() : 0;
    if (static_cast<size_t>(list->_size) >= capacity)
    {
        auto* grown = static_cast<Trellis::ScriptArrayOf<T>*>(Trellis::NewArray(Trellis::TypeOf<T>::Class(), intptr_t(std::max<size_t>(capacity * 2, 4))));
        if (list->_items != nullptr)
            std::copy_n(static_cast<Trellis::ScriptArrayOf<T>*>(list->_items)->Data(), list->_size, grown->Data());
        list->_items = grown;
    }
    static_cast<Trellis::ScriptArrayOf<T>*>(list->_items)->Data()[list->_size++] = value;
    ++list->_version;
}
} // namespace VexoScripts
