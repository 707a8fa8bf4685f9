// The native side of the script classes Object, Component, Behaviour and
// TrellisBehaviour, whose script side is the bridge's own (it calls these
// through typed slots).
#include <string>

#include "Platform/Trellis/TrellisRuntime.h"
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/CloneObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/HierarchyQueries.h"
#include "Runtime/SceneManager/LevelLoad.h"
#include "Runtime/Scripting/GetComponentsOfType.h"
#include "Runtime/Scripting/ScriptingObjectServices.h"
#include "Runtime/Scripting/TagConversion.h"
#include "Runtime/Scripting/TrellisBehaviour.h"
#include "scripting-api/Object/ObjectBindings.h"
#include "scripting-api/Object/ObjectNativeSupport.h"

namespace
{
// A component's game object; one without raises the engine error, as
// reading its transform does.
GameObject& AttachedGameObject(ScriptingObjectPtr self)
{
    Component& component = NativeObjectFor<Component>(self);
    GameObject* gameObject = component.GetGameObjectPtr();
    if (gameObject == nullptr)
        RaiseVelkoException("The component is not attached to any game object!");
    return *gameObject;
}

// The live engine object behind a wrapper, or null.
Object* AliveObjectOf(ScriptingObjectPtr wrapper)
{
    return static_cast<Object*>(ScriptingObjectGetCachedPtr(wrapper));
}

// ---- Object ----

ScriptingObjectPtr ObjectInternalCloneSingle(ScriptingObjectPtr data)
{
    return ScriptingWrapperFor(CloneObject(NativeObjectFor<Object>(data)));
}

ScriptingObjectPtr ObjectInstantiateSingle(ScriptingObjectPtr data, const Vector3f& position, const Quaternionf& rotation)
{
    return ScriptingWrapperFor(InstantiateObject(NativeObjectFor<Object>(data), position, rotation));
}

void ObjectDestroy(ScriptingObjectPtr object, float t)
{
    // A destroyed object keeps its ID, which names nothing any more.
    DestroyObjectDelayed(ScriptingObjectGetInstanceID(object), t);
}

void ObjectDestroyImmediate(ScriptingObjectPtr object, bool)
{
    if (Object* native = AliveObjectOf(object))
        DestroyObjectImmediateChecked(native);
}

ScriptingArrayPtr ObjectFindObjectsOfType(ScriptingSystemTypeObjectPtr type)
{
    return FindAllObjectsOfType(type, kFindSceneObjects);
}

ScriptingStringPtr ObjectGetName(ScriptingObjectPtr self)
{
    return ScriptingStringNew(NativeObjectFor<Object>(self).GetName());
}

void ObjectSetName(ScriptingObjectPtr self, ScriptingStringPtr value)
{
    Object& object = NativeObjectFor<Object>(self);
    object.SetName(ScriptingStringToUTF8(value).c_str());
}

void ObjectDontDestroyOnLoad(ScriptingObjectPtr target)
{
    if (Object* native = AliveObjectOf(target))
        MarkDontDestroyOnLoad(native);
}

void ObjectSetHideFlags(ScriptingObjectPtr self, int32_t value)
{
    NativeObjectFor<Object>(self).SetHideFlags(value);
}

ScriptingStringPtr ObjectToStringCall(ScriptingObjectPtr self)
{
    return ScriptingStringNew(ObjectToString(AliveObjectOf(self)).c_str());
}

// ---- Component ----

ScriptingObjectPtr ComponentGetTransform(ScriptingObjectPtr self)
{
    return TransformWrapperOf(AttachedGameObject(self));
}

ScriptingObjectPtr ComponentGetGameObject(ScriptingObjectPtr self)
{
    return ScriptingWrapperFor(NativeObjectFor<Component>(self).GetGameObjectPtr());
}

void ComponentGetComponentFastPath(ScriptingObjectPtr self, ScriptingSystemTypeObjectPtr type, void* oneFurtherThanResultValue)
{
    ScriptingObjectPtr* result = static_cast<ScriptingObjectPtr*>(oneFurtherThanResultValue) - 1;
    *result = nullptr;
    Component* component = dynamic_cast<Component*>(AliveObjectOf(self));
    if (component == nullptr || component->GetGameObjectPtr() == nullptr)
        RaiseNullExceptionForObject(self);
    *result = GameObjectGetComponentOfSystemType(component->GetGameObject(), type);
}

bool ComponentCompareTag(ScriptingObjectPtr self, ScriptingStringPtr tag)
{
    // The name first: an undefined tag raises even for a null component.
    const uint32_t wanted = TagStringToTag(tag);
    return AttachedGameObject(self).GetTag() == wanted;
}

void ComponentSendMessageUpwards(ScriptingObjectPtr self, ScriptingStringPtr methodName, ScriptingObjectPtr value, int32_t options)
{
    SendScriptMessage(AttachedGameObject(self), kScriptMessageUpwards, methodName, value, options);
}

void ComponentSendMessage(ScriptingObjectPtr self, ScriptingStringPtr methodName, ScriptingObjectPtr value, int32_t options)
{
    SendScriptMessage(AttachedGameObject(self), kScriptMessageSend, methodName, value, options);
}

void ComponentBroadcastMessage(ScriptingObjectPtr self, ScriptingStringPtr methodName, ScriptingObjectPtr value, int32_t options)
{
    SendScriptMessage(AttachedGameObject(self), kScriptMessageBroadcast, methodName, value, options);
}

// ---- Behaviour ----

bool BehaviourGetEnabled(ScriptingObjectPtr self)
{
    return NativeObjectFor<Behaviour>(self).GetEnabled();
}

void BehaviourSetEnabled(ScriptingObjectPtr self, bool value)
{
    NativeObjectFor<Behaviour>(self).SetEnabled(value);
}

// ---- TrellisBehaviour ----

void TrellisBehaviourCancelInvokeAll(ScriptingObjectPtr self)
{
    NativeObjectFor<TrellisBehaviour>(self).CancelInvokeAll();
}

void TrellisBehaviourInvoke(ScriptingObjectPtr self, ScriptingStringPtr methodName, float time)
{
    TrellisBehaviour& behaviour = NativeObjectFor<TrellisBehaviour>(self);
    behaviour.InvokeDelayed(ScriptingStringToUTF8(methodName).c_str(), time, 0.0f);
}

void TrellisBehaviourInvokeRepeating(ScriptingObjectPtr self, ScriptingStringPtr methodName, float time, float repeatRate)
{
    TrellisBehaviour& behaviour = NativeObjectFor<TrellisBehaviour>(self);
    if (!(repeatRate > 0.00001f) && repeatRate != 0.0f)
        RaiseVelkoException("Invoke repeat rate has to be larger than 0.00001F)");
    behaviour.InvokeDelayed(ScriptingStringToUTF8(methodName).c_str(), time, repeatRate);
}

void TrellisBehaviourCancelInvoke(ScriptingObjectPtr self, ScriptingStringPtr methodName)
{
    TrellisBehaviour& behaviour = NativeObjectFor<TrellisBehaviour>(self);
    behaviour.CancelInvoke(ScriptingStringToUTF8(methodName).c_str());
}

ScriptingObjectPtr TrellisBehaviourStartCoroutineAuto(ScriptingObjectPtr self, ScriptingObjectPtr routine)
{
    if (routine == nullptr)
        RaiseNullReferenceException("(null)");
    TrellisBehaviour* behaviour = dynamic_cast<TrellisBehaviour*>(AliveObjectOf(self));
    if (ScriptingObjectGetInstanceID(self) == 0 || behaviour == nullptr)
        RaiseArgumentException("Coroutines can only be started from a TrellisBehaviour");
    return behaviour->StartCoroutineFromEnumerator(routine);
}

void TrellisBehaviourStopAllCoroutines(ScriptingObjectPtr self)
{
    NativeObjectFor<TrellisBehaviour>(self).StopAllCoroutines();
}

void TrellisBehaviourSetUseGUILayout(ScriptingObjectPtr self, bool value)
{
    NativeObjectFor<TrellisBehaviour>(self).SetUseGUILayout(value);
}

// ---- Registration ----

// One table per script class: its script-side method names and native functions.
const InternalCallEntry kBehaviourCalls[] = {
    InternalCall<&BehaviourGetEnabled>("get_enabled"),
    InternalCall<&BehaviourSetEnabled>("set_enabled"),
};
const InternalCallEntry kComponentCalls[] = {
    InternalCall<&ComponentGetTransform>("get_transform"),
    InternalCall<&ComponentGetGameObject>("get_gameObject"),
    InternalCall<&ComponentGetComponentFastPath>("GetComponentFastPath"),
    InternalCall<&ComponentCompareTag>("CompareTag"),
    InternalCall<&ComponentSendMessageUpwards>("SendMessageUpwards"),
    InternalCall<&ComponentSendMessage>("SendMessage"),
    InternalCall<&ComponentBroadcastMessage>("BroadcastMessage"),
};
const InternalCallEntry kObjectCalls[] = {
    InternalCall<&ObjectInternalCloneSingle>("Internal_CloneSingle"),
    InternalCall<&ObjectInstantiateSingle>("INTERNAL_CALL_Internal_InstantiateSingle"),
    InternalCall<&ObjectDestroy>("Destroy"),
    InternalCall<&ObjectDestroyImmediate>("DestroyImmediate"),
    InternalCall<&ObjectFindObjectsOfType>("FindObjectsOfType"),
    InternalCall<&ObjectGetName>("get_name"),
    InternalCall<&ObjectSetName>("set_name"),
    InternalCall<&ObjectDontDestroyOnLoad>("DontDestroyOnLoad"),
    InternalCall<&ObjectSetHideFlags>("set_hideFlags"),
    InternalCall<&ObjectToStringCall>("ToString"),
};
const InternalCallEntry kTrellisBehaviourCalls[] = {
    InternalCall<&TrellisBehaviourCancelInvokeAll>("Internal_CancelInvokeAll"),
    InternalCall<&TrellisBehaviourInvoke>("Invoke"),
    InternalCall<&TrellisBehaviourInvokeRepeating>("InvokeRepeating"),
    InternalCall<&TrellisBehaviourCancelInvoke>("CancelInvoke"),
    InternalCall<&TrellisBehaviourStartCoroutineAuto>("StartCoroutine_Auto"),
    InternalCall<&TrellisBehaviourStopAllCoroutines>("StopAllCoroutines"),
    InternalCall<&TrellisBehaviourSetUseGUILayout>("set_useGUILayout"),
};
} // namespace

ScriptingObjectPtr TransformWrapperOf(GameObject& gameObject)
{
    return gameObject.GetComponentCount() > 0 ? ScriptingWrapperFor(gameObject.GetComponentPtrAtIndex(0)) : nullptr;
}

void SendScriptMessage(GameObject& gameObject, ScriptMessageKind kind, ScriptingStringPtr methodName, ScriptingObjectPtr value,
                       int32_t options)
{
    const std::string name = ScriptingStringToUTF8(methodName);
    switch (kind)
    {
    case kScriptMessageSend:
        SendScriptingMessage(gameObject, name.c_str(), value, options);
        break;
    case kScriptMessageBroadcast:
        BroadcastScriptingMessage(gameObject, name.c_str(), value, options);
        break;
    case kScriptMessageUpwards:
        SendScriptingMessageUpwards(gameObject, name.c_str(), value, options);
        break;
    }
}

const InternalCallTable* GetObjectInternalCallTables(int& outCount)
{
    // In order of the managed class name.
    static const InternalCallTable kTables[] = {
        MakeInternalCallTable("VelkoEngine.Behaviour", kBehaviourCalls),
        MakeInternalCallTable("VelkoEngine.Component", kComponentCalls),
        GetGameObjectInternalCalls(),
        VelkoEngine::GetLayerMaskInternalCalls(),
        MakeInternalCallTable("VelkoEngine.Object", kObjectCalls),
        MakeInternalCallTable("VelkoEngine.TrellisBehaviour", kTrellisBehaviourCalls),
    };
    outCount = CountOf(kTables);
    return kTables;
}

void RegisterObjectInternalCalls()
{
    VelkoEngine::LinkGameObjectScriptClass();
    VelkoEngine::LinkLayerMaskScriptClass();
    VelkoEngine::LinkTrackedReferenceScriptClass();
    int count = 0;
    const InternalCallTable* tables = GetObjectInternalCallTables(count);
    RegisterInternalCallTables(tables, count);
    VelkoEngine::InstallGenericEngineCalls();
}
