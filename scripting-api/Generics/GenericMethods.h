#pragma once

#include <cstring>
#include <string>

#include "Platform/Trellis/TrellisException.h"
#include "Platform/Trellis/TrellisRegistration.h"
#include "Platform/Trellis/TrellisRuntime.h"
#include "Runtime/Simulation/Scripting/ScriptingTypes.h"

// The generic methods of the engine API and the generic kit utilities built
// on them. A C++ script names T as a template argument; the body sees T as
// its script class and otherwise behaves the same for every class T.
namespace VelkoEngine
{
// The non-generic engine API calls these generics forward to. The object,
// component and game-object bindings install them; a call whose entry is not
// installed raises the null-reference error.
struct GenericEngineCalls
{
    // Writes the component found (or null) into the slot just before
    // `slotAfterResult`.
    void (*GetComponentFastPath)(Trellis::ScriptObject* self, Trellis::ScriptClass* type, void** slotAfterResult) = nullptr;
    Trellis::ScriptArray* (*GetComponentsInternal)(Trellis::ScriptObject* gameObject, Trellis::ScriptClass* type,
                                                   bool useSearchTypeAsArrayReturnType, bool recursive, bool includeInactive, bool reverse,
                                                   Trellis::ScriptObject* resultList) = nullptr;
    Trellis::ScriptObject* (*GetComponentInChildren)(Trellis::ScriptObject* self, Trellis::ScriptClass* type) = nullptr;
    Trellis::ScriptObject* (*AddComponent)(Trellis::ScriptObject* gameObject, Trellis::ScriptClass* type) = nullptr;
    Trellis::ScriptObject* (*CloneSingle)(Trellis::ScriptObject* original) = nullptr;
    Trellis::ScriptObject* (*CreateInstance)(Trellis::ScriptClass* type) = nullptr;
    // The game object of a component (null when it has none), the transform
    // of a game object, the parent of a transform (null at the root).
    Trellis::ScriptObject* (*GetGameObject)(Trellis::ScriptObject* component) = nullptr;
    Trellis::ScriptObject* (*GetTransform)(Trellis::ScriptObject* gameObject) = nullptr;
    Trellis::ScriptObject* (*GetParent)(Trellis::ScriptObject* transform) = nullptr;
};

// Not owned; null removes them.
void SetGenericEngineCalls(const GenericEngineCalls* calls);
const GenericEngineCalls& GetGenericEngineCalls();

namespace Detail
{
// The entry, or the null-reference error when it is not installed.
template <class F> F Require(F entry)
{
    if (entry == nullptr)
        throw Trellis::NullReferenceException();
    return entry;
}

// Null and dead wrappers compare equal to null.
inline bool IsNullObject(const Trellis::ScriptObject* object)
{
    if (object == nullptr)
        return true;
    Trellis::ScriptClass* wrapperClass = Trellis::FindClass(Trellis::FindImage("VelkoEngine"), "VelkoEngine", "Object");
    if (wrapperClass != nullptr && object->m_Class->IsSubclassOf(wrapperClass))
        return static_cast<const ScriptingObjectWrapper*>(object)->m_CachedPtr == nullptr;
    return false;
}
} // namespace Detail

// A cast to T: null passes; an object of another class raises the
// invalid-cast error.
template <class T> T* CastTo(Trellis::ScriptObject* object)
{
    if (object != nullptr && !Trellis::IsInstanceOf(object, Trellis::ClassOf<T>()))
        throw Trellis::InvalidCastException("Cannot cast from source type to destination type.");
    return static_cast<T*>(object);
}

// A cast to an array of T: null passes; an array of another element class
// raises the invalid-cast error.
template <class T> Trellis::ScriptArrayOf<T*>* CastToArrayOf(Trellis::ScriptArray* array)
{
    if (array != nullptr && !(array->m_Class->IsArray() && array->m_Class->GetElementClass()->IsSubclassOf(Trellis::ClassOf<T>())))
        throw Trellis::InvalidCastException("Cannot cast from source type to destination type.");
    return static_cast<Trellis::ScriptArrayOf<T*>*>(array);
}

// T when the object is one, else null.
template <class T> T* As(Trellis::ScriptObject* object)
{
    return object != nullptr && Trellis::IsInstanceOf(object, Trellis::ClassOf<T>()) ? static_cast<T*>(object) : nullptr;
}

// Of a game object or a component: the result goes into the first of two
// adjacent slots, the engine being handed the address of the second.
template <class T> T* GetComponent(Trellis::ScriptObject* self)
{
    void* slots[2] = {nullptr, nullptr};
    Detail::Require(GetGenericEngineCalls().GetComponentFastPath)(self, Trellis::ClassOf<T>(), &slots[1]);
    return CastTo<T>(static_cast<Trellis::ScriptObject*>(slots[0]));
}

// Of a game object.
template <class T> Trellis::ScriptArrayOf<T*>* GetComponents(Trellis::ScriptObject* gameObject)
{
    Trellis::ScriptArray* found = Detail::Require(GetGenericEngineCalls().GetComponentsInternal)(gameObject, Trellis::ClassOf<T>(), true,
                                                                                                 false, true, false, nullptr);
    return CastToArrayOf<T>(found);
}

// Of a component: through its game object (the null-reference error when it
// has none).
template <class T> Trellis::ScriptArrayOf<T*>* GetComponentsOfComponent(Trellis::ScriptObject* component)
{
    Trellis::ScriptObject* gameObject = Detail::Require(GetGenericEngineCalls().GetGameObject)(component);
    if (gameObject == nullptr)
        throw Trellis::NullReferenceException();
    return GetComponents<T>(gameObject);
}

template <class T> Trellis::ScriptArrayOf<T*>* GetComponentsInChildren(Trellis::ScriptObject* gameObject, bool includeInactive)
{
    Trellis::ScriptArray* found = Detail::Require(GetGenericEngineCalls().GetComponentsInternal)(gameObject, Trellis::ClassOf<T>(), true,
                                                                                                 true, includeInactive, false, nullptr);
    return CastToArrayOf<T>(found);
}

template <class T> T* GetComponentInChildren(Trellis::ScriptObject* self)
{
    return CastTo<T>(Detail::Require(GetGenericEngineCalls().GetComponentInChildren)(self, Trellis::ClassOf<T>()));
}

// The added component as T; null when the engine added something else.
template <class T> T* AddComponent(Trellis::ScriptObject* gameObject)
{
    return As<T>(Detail::Require(GetGenericEngineCalls().AddComponent)(gameObject, Trellis::ClassOf<T>()));
}

template <class T> T* Instantiate(Trellis::ScriptObject* original)
{
    if (Detail::IsNullObject(original))
        throw Trellis::ArgumentException("The thing you want to instantiate is null.");
    return CastTo<T>(Detail::Require(GetGenericEngineCalls().CloneSingle)(original));
}

template <class T> T* CreateInstance()
{
    return CastTo<T>(Detail::Require(GetGenericEngineCalls().CreateInstance)(Trellis::ClassOf<T>()));
}

namespace Detail
{
// The first T on the game objects of `parent` and its ancestors.
template <class T> T* FindOnAncestors(Trellis::ScriptObject* parent)
{
    const GenericEngineCalls& calls = GetGenericEngineCalls();
    T* found = nullptr;
    while (found == nullptr && parent != nullptr)
    {
        found = GetComponent<T>(Require(calls.GetGameObject)(parent));
        parent = calls.GetParent(parent);
    }
    return found;
}
} // namespace Detail

// The UI kit's search upwards: the object itself first, then its ancestors'
// game objects; null for a null object.
template <class T> T* FindInParents(Trellis::ScriptObject* gameObject)
{
    if (Detail::IsNullObject(gameObject))
        return nullptr;
    if (T* found = GetComponent<T>(gameObject))
        return found;
    const GenericEngineCalls& calls = GetGenericEngineCalls();
    return Detail::FindOnAncestors<T>(Detail::Require(calls.GetParent)(Detail::Require(calls.GetTransform)(gameObject)));
}

// The same from a transform: the transform itself (as a component) first.
template <class T> T* FindInParentsOfTransform(Trellis::ScriptObject* transform)
{
    if (Detail::IsNullObject(transform))
        return nullptr;
    if (T* found = GetComponent<T>(transform))
        return found;
    return Detail::FindOnAncestors<T>(Detail::Require(GetGenericEngineCalls().GetParent)(transform));
}

// The UI kit's type name: a leading "UI" is dropped, else a leading
// "VelkoEngine.".
std::string TypeNameWithoutKitPrefix(const Trellis::ScriptClass* klass);
template <class T> std::string GetTypeName()
{
    return TypeNameWithoutKitPrefix(Trellis::ClassOf<T>());
}

// The component of T, added when the object has none (null object: the
// null-reference error).
template <class T> T* AddMissingComponent(Trellis::ScriptObject* gameObject)
{
    if (gameObject == nullptr)
        throw Trellis::NullReferenceException();
    T* found = GetComponent<T>(gameObject);
    return found != nullptr ? found : AddComponent<T>(gameObject);
}
} // namespace VelkoEngine
