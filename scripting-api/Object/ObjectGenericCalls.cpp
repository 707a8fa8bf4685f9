// The engine calls behind the generic getters: the script members
// themselves.
#include "Platform/Trellis/TrellisRuntime.h"
#include "Runtime/Simulation/Scripting/ScriptBehaviourClasses.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "Runtime/Simulation/Scripting/ScriptingEngineClasses.h"
#include "scripting-api/Generics/GenericMethods.h"
#include "scripting-api/Object/GameObject.h"
#include "scripting-api/Object/ObjectBindings.h"
#include "scripting-api/Transform/Transform.h"

namespace VelkoEngine
{
namespace
{
// Null gives false, so the type test runs only on a real object. Callers take false to mean a
// Component.
bool IsGameObject(Trellis::ScriptObject* object)
{
    return object != nullptr && Trellis::IsInstanceOf(object, Trellis::ClassOf<GameObject>());
}

// Serves both kinds of caller, as the generic getter exists on game objects and on components. The
// result travels through slotAfterResult, which is handed on unchanged.
void GetComponentFastPath(Trellis::ScriptObject* self, Trellis::ScriptClass* type, void** slotAfterResult)
{
    Trellis::ScriptSystemType* systemType = Trellis::GetSystemType(type);
    if (IsGameObject(self))
        static_cast<GameObject*>(self)->GetComponentFastPath(systemType, slotAfterResult);
    else
        static_cast<Component*>(self)->GetComponentFastPath(systemType, slotAfterResult);
}

// Only game objects may come in here: the cast below does not check the type. The four flags are
// all bool, so two swapped arguments would still compile; keep their order equal to that of the
// member.
Trellis::ScriptArray* GetComponentsInternal(Trellis::ScriptObject* gameObject, Trellis::ScriptClass* type,
                                            bool useSearchTypeAsArrayReturnType, bool recursive, bool includeInactive, bool reverse,
                                            Trellis::ScriptObject* resultList)
{
    if (gameObject == nullptr)
        throw Trellis::NullReferenceException();
    return static_cast<GameObject*>(gameObject)
        ->GetComponentsInternal(Trellis::GetSystemType(type), useSearchTypeAsArrayReturnType, recursive, includeInactive, reverse,
                                resultList);
}

Trellis::ScriptObject* GetComponentInChildren(Trellis::ScriptObject* self, Trellis::ScriptClass* type)
{
    if (self == nullptr)
        throw Trellis::NullReferenceException();
    // The two script classes each have their own member, so the type is settled before the cast.
    // Anything that is not a game object has to be a Component.
    if (IsGameObject(self))
        return static_cast<GameObject*>(self)->GetComponentInChildren(Trellis::GetSystemType(type));
    return static_cast<Component*>(self)->GetComponentInChildren(Trellis::GetSystemType(type));
}

Trellis::ScriptObject* AddComponent(Trellis::ScriptObject* gameObject, Trellis::ScriptClass* type)
{
    if (gameObject == nullptr)
        throw Trellis::NullReferenceException();
    return static_cast<GameObject*>(gameObject)->AddComponent(Trellis::GetSystemType(type));
}

Trellis::ScriptObject* CloneSingle(Trellis::ScriptObject* original)
{
    // No null test is made at this level; the argument reaches Internal_CloneSingle as it came.
    return Object::Internal_CloneSingle(static_cast<Object*>(original));
}

Trellis::ScriptObject* CreateInstance(Trellis::ScriptClass* type)
{
    return ScriptableObject::CreateInstanceFromType(Trellis::GetSystemType(type));
}

Trellis::ScriptObject* GetGameObject(Trellis::ScriptObject* component)
{
    if (component == nullptr)
        throw Trellis::NullReferenceException();
    // reinterpret_cast does not adjust the pointer, so this holds only while the wrapper begins
    // with its ScriptObject part. GetTransform and GetParent rely on the same layout.
    return reinterpret_cast<Trellis::ScriptObject*>(static_cast<Component*>(component)->gameObject());
}

Trellis::ScriptObject* GetTransform(Trellis::ScriptObject* gameObject)
{
    if (gameObject == nullptr)
        throw Trellis::NullReferenceException();
    return reinterpret_cast<Trellis::ScriptObject*>(static_cast<GameObject*>(gameObject)->transform());
}

Trellis::ScriptObject* GetParent(Trellis::ScriptObject* transform)
{
    // This call must leave the function by raising, because the next statement uses transform
    // without another test.
    if (transform == nullptr)
        RaiseNullExceptionForObject(nullptr);
    return reinterpret_cast<Trellis::ScriptObject*>(static_cast<Transform*>(transform)->parentInternal());
}

// Fills the table by member name, so the order of the lines is free. A call added to
// GenericEngineCalls needs its own line here.
GenericEngineCalls MakeCalls()
{
    GenericEngineCalls calls;
    calls.GetComponentFastPath = &GetComponentFastPath;
    calls.GetComponentsInternal = &GetComponentsInternal;
    calls.GetComponentInChildren = &GetComponentInChildren;
    calls.AddComponent = &AddComponent;
    calls.CloneSingle = &CloneSingle;
    calls.CreateInstance = &CreateInstance;
    calls.GetGameObject = &GetGameObject;
    calls.GetTransform = &GetTransform;
    calls.GetParent = &GetParent;
    return calls;
}

// Lives as long as the program, because InstallGenericEngineCalls passes on its address and not a
// copy.
const GenericEngineCalls s_ObjectGenericCalls = MakeCalls();
} // namespace

// Belongs in start-up code that runs after static initialisation, when the table is filled;
// RegisterObjectInternalCalls makes it its last step.
void InstallGenericEngineCalls()
{
    SetGenericEngineCalls(&s_ObjectGenericCalls);
}
} // namespace VelkoEngine
