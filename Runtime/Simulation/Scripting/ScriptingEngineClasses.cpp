#include "Runtime/Simulation/Scripting/ScriptingEngineClasses.h"

#include <cstring>
#include <string>

#include "Platform/Trellis/TrellisRegistration.h"
#include "Platform/Trellis/TrellisRuntime.h"
#include "Runtime/Objects/BaseClasses/CloneObject.h"
#include "Runtime/Objects/BaseClasses/HierarchyQueries.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Strings/StringUtilities.h"
#include "Core/Math/Quaternion.h"
#include "Core/Math/Vector3.h"
#include "Runtime/Simulation/Scripting/NativeObjectFor.h"
#include "Runtime/Simulation/Scripting/ScriptApi.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "Runtime/Simulation/Scripting/ScriptingObjectServices.h"

const char* const kEngineImageName = "VelkoEngine";

VelkoExceptionObject::VelkoExceptionObject() : velkoStackTrace(nullptr), _HResult(-2147467261) // 0x80004003
{
    _message = Trellis::NewString("A Velko Runtime error occurred!");
    _innerException = nullptr;
    _stackTraceString = nullptr;
}

namespace
{

using VelkoEngine::HideFlags;
typedef VelkoEngine::Object ScriptObjectClass;

const Trellis::ClassRegistrationOf<HideFlags> s_HideFlags(kEngineImageName, "VelkoEngine", "HideFlags",
                                                          [](auto& c)
                                                          {
                                                              c.EnumValue("None", HideFlags::None);
                                                              c.EnumValue("HideInHierarchy", HideFlags::HideInHierarchy);
                                                              c.EnumValue("HideInInspector", HideFlags::HideInInspector);
                                                              c.EnumValue("DontSaveInEditor", HideFlags::DontSaveInEditor);
                                                              c.EnumValue("NotEditable", HideFlags::NotEditable);
                                                              c.EnumValue("DontUnloadUnusedAsset", HideFlags::DontUnloadUnusedAsset);
                                                              c.EnumValue("DontSaveInBuild", HideFlags::DontSaveInBuild);
                                                              c.EnumValue("DontSave", HideFlags::DontSave);
                                                              c.EnumValue("HideAndDontSave", HideFlags::HideAndDontSave);
                                                          });

const Trellis::ClassRegistrationOf<ScriptingObjectWrapper>
    s_Object(kEngineImageName, "VelkoEngine", "Object",
             [](auto& c)
             {
                 c.Field("m_InstanceID", &ScriptingObjectWrapper::m_InstanceID, Trellis::kFieldAttrPrivate);
                 c.Field("m_CachedPtr", &ScriptingObjectWrapper::m_CachedPtr, Trellis::kFieldAttrPrivate);
                 typedef ScriptObjectClass O;
                 AddScriptApiMethods<O>(c);
                 // With the value types when their classes are there (the engine image
                 // alone has none).
                 Trellis::ScriptClass* vector3 = Trellis::ClassSlot<VelkoEngine::Vector3>::s_Class;
                 Trellis::ScriptClass* quaternion = Trellis::ClassSlot<VelkoEngine::Quaternion>::s_Class;
                 if (vector3 != nullptr && quaternion != nullptr)
                 {
                     const Trellis::ScriptType* object = c.GetClass()->GetType();
                     c.AddMethod("Internal_InstantiateSingle", {object, vector3->GetType(), quaternion->GetType()}, object, true,
                                 &Trellis::Detail::MethodThunk<&O::Internal_InstantiateSingle, O>);
                     c.AddMethod("INTERNAL_CALL_Internal_InstantiateSingle", {object, vector3->GetByRefType(), quaternion->GetByRefType()},
                                 object, true, &Trellis::Detail::MethodThunk<&O::INTERNAL_CALL_Internal_InstantiateSingle, O>);
                     c.AddMethod("Instantiate", {object, vector3->GetType(), quaternion->GetType()}, object, true,
                                 &Trellis::Detail::MethodThunk<&O::Instantiate, O>);
                 }
             });

const Trellis::ClassRegistrationOf<VelkoExceptionObject>
    s_VelkoException(kEngineImageName, "VelkoEngine", "VelkoException",
                     [](auto& c)
                     {
                         c.template Parent<Trellis::ScriptExceptionObject>();
                         c.Serializable();
                         c.template Throws<VelkoException>();
                         c.Field("velkoStackTrace", &VelkoExceptionObject::velkoStackTrace, Trellis::kFieldAttrPrivate);
                         c.Field("_HResult", &VelkoExceptionObject::_HResult, Trellis::kFieldAttrPrivate);
                     });
} // namespace

void LinkScriptingEngineClasses() {}

ScriptingClassPtr GetScriptingObjectWrapperClass()
{
    return Trellis::ClassOf<ScriptingObjectWrapper>();
}

void RaiseMissingInternalCall(const char* signature)
{
    RaiseManagedException("System", "MissingMethodException", "%s", signature);
}

namespace
{
// Constant-initialised, so slots constructed in any order find it.
constinit const ScriptingInternalCallSlot* s_FirstSlot = nullptr;
} // namespace

ScriptingInternalCallSlot::ScriptingInternalCallSlot(const char* signature, const Trellis::InternalCallType* type)
    : m_Signature(signature), m_Type(type), m_Next(s_FirstSlot)
{
    s_FirstSlot = this;
}

const ScriptingInternalCallSlot* ScriptingInternalCallSlot::GetFirst()
{
    return s_FirstSlot;
}

const void* ScriptingInternalCallSlot::Resolve() const
{
    const Trellis::InternalCallFound found = Trellis::FindInternalCall(m_Signature);
    if (found.function == nullptr)
        RaiseMissingInternalCall(m_Signature);
    if (found.type != m_Type)
    {
        ErrorString(MistypedInternalCallMessage(m_Signature, found.type, m_Type).c_str());
        RaiseMissingInternalCall(m_Signature);
    }
    return found.function;
}

std::string MistypedInternalCallMessage(const char* signature, const Trellis::InternalCallType* registered,
                                        const Trellis::InternalCallType* called)
{
    return FormatString("The internal call %s is registered as '%s' but called as '%s'", signature,
                        Trellis::InternalCallTypeName(registered).c_str(), Trellis::InternalCallTypeName(called).c_str());
}

// ---- VelkoEngine.Object ------------------------------------------------------------

namespace
{
// The live engine object behind a wrapper, or null.
::Object* AliveObjectOf(ScriptingObjectPtr wrapper)
{
    return static_cast<::Object*>(ScriptingObjectGetCachedPtr(wrapper));
}

typedef ScriptingObjectPtr (*ObjectToObjectCall)(ScriptingObjectPtr);
typedef ScriptingStringPtr (*ObjectToStringCall)(ScriptingObjectPtr);
} // namespace

namespace VelkoEngine
{
VELKO_API_STATIC_AS(Object, Object*, Internal_CloneSingle, (Object * data), "Internal_CloneSingle", "Internal_CloneSingle",
                    ObjectToObjectCall)
{
    return static_cast<Object*>(ScriptingWrapperFor(CloneObject(NativeObjectFor<::Object>(data))));
}

namespace
{
// The internal call behind Internal_InstantiateSingle takes the engine's
// layouts, which the value types only declared here cannot be converted to.
ScriptingObjectPtr InstantiateSingle(ScriptingObjectPtr data, const Vector3f& position, const Quaternionf& rotation)
{
    return ScriptingWrapperFor(InstantiateObject(NativeObjectFor<::Object>(data), position, rotation));
}
} // namespace

// Its methods are added with the value types' classes (see the registration).
VELKO_API_INTERNAL_ROW(Object, "INTERNAL_CALL_Internal_InstantiateSingle", &InstantiateSingle)
Object* Object::Internal_InstantiateSingle(Object* data, const Vector3& pos, const Quaternion& rot)
{
    // The script value types share the engine's layouts.
    Vector3f position;
    Quaternionf rotation;
    std::memcpy(static_cast<void*>(&position), &pos, sizeof(position));
    std::memcpy(static_cast<void*>(&rotation), &rot, sizeof(rotation));
    return static_cast<Object*>(InstantiateSingle(data, position, rotation));
}

Object* Object::INTERNAL_CALL_Internal_InstantiateSingle(Object* data, Vector3& pos, Quaternion& rot)
{
    return Internal_InstantiateSingle(data, pos, rot);
}

Object* Object::Instantiate(Object* original, const Vector3& position, const Quaternion& rotation)
{
    if (original == nullptr)
        throw Trellis::ArgumentException("The thing you want to instantiate is null.");
    return Internal_InstantiateSingle(original, position, rotation);
}

VELKO_API_STATIC_OVERLOAD_AS(Object, void, Destroy, (Object*, float), (Object * obj, float t), "Destroy", "Destroy",
                             void (*)(ScriptingObjectPtr, float))
{
    // A destroyed object keeps its ID, which names nothing any more.
    DestroyObjectDelayed(ScriptingObjectGetInstanceID(obj), t);
}

VELKO_API_METHOD_ROW(Object, "Destroy", (static_cast<void (*)(Object*)>(&Object::Destroy)))
void Object::Destroy(Object* obj)
{
    Destroy(obj, 0.0f);
}

VELKO_API_STATIC_OVERLOAD_AS(Object, void, DestroyImmediate, (Object*, bool), (Object * obj, bool), "DestroyImmediate", "DestroyImmediate",
                             void (*)(ScriptingObjectPtr, bool))
{
    // Never assets, whatever the script asked.
    if (::Object* native = AliveObjectOf(obj))
        DestroyObjectImmediateChecked(native);
}

VELKO_API_METHOD_ROW(Object, "DestroyImmediate", (static_cast<void (*)(Object*)>(&Object::DestroyImmediate)))
void Object::DestroyImmediate(Object* obj)
{
    DestroyImmediate(obj, false);
}

VELKO_API_STATIC_AS(Object, Trellis::ScriptArrayOf<Object*>*, FindObjectsOfType, (Trellis::ScriptSystemType * type), "FindObjectsOfType",
                    "FindObjectsOfType", ScriptingArrayPtr (*)(ScriptingSystemTypeObjectPtr))
{
    return static_cast<Trellis::ScriptArrayOf<Object*>*>(FindAllObjectsOfType(type, kFindSceneObjects));
}

VELKO_API_METHOD(Object, Object*, FindObjectOfType, (Trellis::ScriptSystemType * type), "FindObjectOfType")
{
    Trellis::ScriptArrayOf<Object*>* found = FindObjectsOfType(type);
    if (found == nullptr)
        throw Trellis::NullReferenceException();
    return found->Length() == 0 ? nullptr : found->Data()[0];
}

VELKO_API_STATIC_AS(Object, void, DontDestroyOnLoad, (Object * target), "DontDestroyOnLoad", "DontDestroyOnLoad",
                    void (*)(ScriptingObjectPtr))
{
    if (::Object* native = AliveObjectOf(target))
        MarkScriptObjectDontDestroyOnLoad(native);
}

VELKO_API_GET_CALL_AS(Object, Trellis::ScriptString*, name, ObjectToStringCall)
{
    return ScriptingStringNew(NativeObjectFor<::Object>(this).GetName());
}

VELKO_API_AS(Object, void, set_name, (Trellis::ScriptString * value), void (*)(ScriptingObjectPtr, ScriptingStringPtr))
{
    ::Object& object = NativeObjectFor<::Object>(this);
    object.SetName(ScriptingStringToUTF8(value).c_str());
}

VELKO_API_AS(Object, void, set_hideFlags, (HideFlags value), void (*)(ScriptingObjectPtr, int32_t))
{
    NativeObjectFor<::Object>(this).SetHideFlags(static_cast<int32_t>(value));
}

VELKO_API_AS(Object, Trellis::ScriptString*, ToString, (), ObjectToStringCall)
{
    return ScriptingStringNew(ObjectToString(AliveObjectOf(this)).c_str());
}

VELKO_API(Object, int32_t, GetInstanceID, () const, "GetInstanceID")
{
    return m_InstanceID;
}

VELKO_API(Object, int32_t, GetHashCode, () const, "GetHashCode")
{
    return m_InstanceID;
}

VELKO_API(Object, void*, GetCachedPtr, () const, "GetCachedPtr")
{
    return m_CachedPtr;
}

VELKO_API_METHOD(Object, bool, IsNativeObjectAlive, (Object * o), "IsNativeObjectAlive")
{
    if (o == nullptr)
        throw Trellis::NullReferenceException();
    return o->m_CachedPtr != nullptr;
}

VELKO_API_METHOD(Object, bool, CompareBaseObjects, (Object * lhs, Object* rhs), "CompareBaseObjects")
{
    if (lhs == nullptr && rhs == nullptr)
        return true;
    if (lhs == nullptr)
        return !IsNativeObjectAlive(rhs);
    if (rhs == nullptr)
        return !IsNativeObjectAlive(lhs);
    return lhs->m_InstanceID == rhs->m_InstanceID;
}

VELKO_API(Object, bool, Equals, (Trellis::ScriptObject * o), "Equals")
{
    Object* other = o != nullptr && Trellis::IsInstanceOf(o, Trellis::ClassOf<Object>()) ? static_cast<Object*>(o) : nullptr;
    return CompareBaseObjects(this, other);
}

VELKO_API_METHOD(Object, bool, op_Equality, (Object * x, Object* y), "op_Equality")
{
    return CompareBaseObjects(x, y);
}

VELKO_API_METHOD(Object, bool, op_Inequality, (Object * x, Object* y), "op_Inequality")
{
    return !CompareBaseObjects(x, y);
}

VELKO_API_METHOD(Object, bool, op_Implicit, (Object * exists), "op_Implicit")
{
    return !CompareBaseObjects(exists, nullptr);
}

VELKO_API_METHOD(Object, void, CheckNullArgument, (Trellis::ScriptObject * arg, Trellis::ScriptString* message), "CheckNullArgument")
{
    if (arg == nullptr)
        throw Trellis::ArgumentException(Trellis::StringToUTF8(message).c_str());
}
} // namespace VelkoEngine
