/*
 * Registers the engine image's base script classes with the Trellis runtime and implements
 * script-side Object methods in C++. Many of those methods are thin: they fetch a function
 * registered under a textual signature and pass their arguments on, while the comparison methods
 * work from the wrapper's own two fields. ScriptingInternalCallSlot finds a function by its
 * signature and checks its type before handing it out. Registrations and call objects are
 * namespace-scope statics, so this object file has to be linked in for them to exist.
 */
#include "Runtime/Scripting/ScriptingEngineClasses.h"

#include <cstring>
#include <string>

#include "Platform/Trellis/TrellisRegistration.h"
#include "Platform/Trellis/TrellisRuntime.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Strings/StringUtilities.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Scripting/ScriptingBackend.h"

// The extern declaration in the header gives this constant external linkage; a const at namespace
// scope would otherwise be private to its file. Being initialised from a literal, it is already
// set when the static registrations that use it are constructed.
const char* const kEngineImageName = "VelkoEngine";

// The decimal is the 32-bit pattern 0x80004003 read as a signed number: 2147500035 - 4294967296 =
// -2147467261. Inherited fields are assigned in the body because an initialiser list cannot name
// members of a base class.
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

// A member of VelkoEngine::Object registered on the class of its layout,
// ScriptingObjectWrapper.
template <auto Fn> void AddObjectMethod(Trellis::ClassBuilderBase& c, const char* name)
{
    // Parameter and return types are read off the function pointer's own type, so the script
    // signature follows the C++ declaration. The return type loses its reference and const first,
    // because the class is looked up by the plain type: a const T& result is registered as T.
    typedef Trellis::Detail::FunctionTraits<decltype(Fn)> Traits;
    c.AddMethod(name, Traits::Params(),
                Trellis::TypeOf<std::remove_cv_t<std::remove_reference_t<typename Traits::Return>>>::Class()->GetType(), Traits::kStatic,
                &Trellis::Detail::MethodThunk<Fn, ScriptObjectClass>);
}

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
                 AddObjectMethod<&O::Internal_CloneSingle>(c, "Internal_CloneSingle");
                 // With the value types when their classes are there (the engine image
                 // alone has none).
                 Trellis::ScriptClass* vector3 = Trellis::ClassSlot<VelkoEngine::Vector3>::s_Class;
                 Trellis::ScriptClass* quaternion = Trellis::ClassSlot<VelkoEngine::Quaternion>::s_Class;
                 // Either slot is null while its value type has no class, and then the three
                 // methods below are left out together. They are added by hand because their C++
                 // forms take references, while the script signatures list plain values, except
                 // for the INTERNAL_CALL form, which lists by-ref types.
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
                 // The overloads share one script name and differ only in their parameter lists,
                 // so the cast is needed to say which C++ function a registration means.
                 AddObjectMethod<static_cast<void (*)(O*, float)>(&O::Destroy)>(c, "Destroy");
                 AddObjectMethod<static_cast<void (*)(O*)>(&O::Destroy)>(c, "Destroy");
                 AddObjectMethod<static_cast<void (*)(O*, bool)>(&O::DestroyImmediate)>(c, "DestroyImmediate");
                 AddObjectMethod<static_cast<void (*)(O*)>(&O::DestroyImmediate)>(c, "DestroyImmediate");
                 AddObjectMethod<&O::FindObjectsOfType>(c, "FindObjectsOfType");
                 AddObjectMethod<&O::FindObjectOfType>(c, "FindObjectOfType");
                 AddObjectMethod<&O::DontDestroyOnLoad>(c, "DontDestroyOnLoad");
                 AddObjectMethod<&O::get_name>(c, "get_name");
                 AddObjectMethod<&O::set_name>(c, "set_name");
                 AddObjectMethod<&O::set_hideFlags>(c, "set_hideFlags");
                 AddObjectMethod<&O::ToString>(c, "ToString");
                 AddObjectMethod<&O::GetInstanceID>(c, "GetInstanceID");
                 AddObjectMethod<&O::GetHashCode>(c, "GetHashCode");
                 AddObjectMethod<&O::GetCachedPtr>(c, "GetCachedPtr");
                 AddObjectMethod<&O::IsNativeObjectAlive>(c, "IsNativeObjectAlive");
                 AddObjectMethod<&O::CompareBaseObjects>(c, "CompareBaseObjects");
                 AddObjectMethod<&O::Equals>(c, "Equals");
                 AddObjectMethod<&O::op_Equality>(c, "op_Equality");
                 AddObjectMethod<&O::op_Inequality>(c, "op_Inequality");
                 AddObjectMethod<&O::op_Implicit>(c, "op_Implicit");
                 AddObjectMethod<&O::CheckNullArgument>(c, "CheckNullArgument");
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

// The body is empty because only the reference to it matters: a linker may drop an object file of
// a static library that nothing refers to, and the static registrations above would go with it.
void LinkScriptingEngineClasses() {}

ScriptingClassPtr GetScriptingObjectWrapperClass()
{
    return Trellis::ClassOf<ScriptingObjectWrapper>();
}

void RaiseMissingInternalCall(const char* signature)
{
    // The signature is passed as an argument and not as the format, so a percent sign in it would
    // be printed as it stands. Resolve has no return of its own after this call and so relies on
    // the raise leaving by exception.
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
    // Each new slot becomes the head, so a walk from GetFirst meets the slots in reverse order of
    // construction: A, B, C are visited as C, B, A. The list links the slots themselves, not
    // copies, so a slot must stay at its address for as long as the list is walked.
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
    // The result is an untyped pointer, so this check is what keeps a function from being called
    // through the wrong signature. Types are compared by address, which needs one shared
    // descriptor per call type. A mismatch is logged with both types first, because the exception
    // raised next carries only the signature.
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

namespace VelkoEngine
{
namespace
{
typedef ScriptingObjectPtr (*ObjectToObjectCall)(ScriptingObjectPtr);
// Position and rotation are references here because the registered signature names by-ref types,
// Vector3& and Quaternion&.
typedef ScriptingObjectPtr (*InstantiateCall)(ScriptingObjectPtr, const Vector3f&, const Quaternionf&);
} // namespace

namespace
{
ScriptingInternalCall<ObjectToObjectCall> s_Object_Internal_CloneSingle("VelkoEngine.Object::Internal_CloneSingle(VelkoEngine.Object)");
} // namespace

Object* Object::Internal_CloneSingle(Object* data)
{
    return static_cast<Object*>(s_Object_Internal_CloneSingle.Get()(data));
}

namespace
{
ScriptingInternalCall<InstantiateCall> s_Object_INTERNAL_CALL_Internal_InstantiateSingle(
    "VelkoEngine.Object::INTERNAL_CALL_Internal_InstantiateSingle(VelkoEngine.Object,VelkoEngine.Vector3&,VelkoEngine.Quaternion&)");
} // namespace

Object* Object::Internal_InstantiateSingle(Object* data, const Vector3& pos, const Quaternion& rot)
{
    // The script value types share the engine's layouts.
    Vector3f position;
    Quaternionf rotation;
    // The byte counts come from the engine types, so the script types must be at least as large
    // and hold their components in the same order. Copying into locals gives the call real engine
    // objects to refer to, and they live until it returns.
    std::memcpy(static_cast<void*>(&position), &pos, sizeof(position));
    std::memcpy(static_cast<void*>(&rotation), &rot, sizeof(rotation));
    return static_cast<Object*>(s_Object_INTERNAL_CALL_Internal_InstantiateSingle.Get()(data, position, rotation));
}

Object* Object::INTERNAL_CALL_Internal_InstantiateSingle(Object* data, Vector3& pos, Quaternion& rot)
{
    // Despite its by-ref parameters this writes nothing back; the values are copied on the way,
    // and both entry points end in the same internal call.
    return Internal_InstantiateSingle(data, pos, rot);
}

Object* Object::Instantiate(Object* original, const Vector3& position, const Quaternion& rotation)
{
    // Only a null reference is rejected here. A wrapper whose m_CachedPtr is null still passes
    // this test and goes on to the internal call.
    if (original == nullptr)
        throw Trellis::ArgumentException("The thing you want to instantiate is null.");
    return Internal_InstantiateSingle(original, position, rotation);
}

namespace
{
ScriptingInternalCall<void (*)(ScriptingObjectPtr, float)>
    s_Object_Destroy("VelkoEngine.Object::Destroy(VelkoEngine.Object,System.Single)");
} // namespace

void Object::Destroy(Object* obj, float t)
{
    s_Object_Destroy.Get()(obj, t);
}

void Object::Destroy(Object* obj)
{
    Destroy(obj, 0.0f);
}

namespace
{
ScriptingInternalCall<void (*)(ScriptingObjectPtr, bool)>
    s_Object_DestroyImmediate("VelkoEngine.Object::DestroyImmediate(VelkoEngine.Object,System.Boolean)");
} // namespace

void Object::DestroyImmediate(Object* obj, bool allowDestroyingAssets)
{
    s_Object_DestroyImmediate.Get()(obj, allowDestroyingAssets);
}

void Object::DestroyImmediate(Object* obj)
{
    DestroyImmediate(obj, false);
}

namespace
{
ScriptingInternalCall<ScriptingArrayPtr (*)(ScriptingSystemTypeObjectPtr)>
    s_Object_FindObjectsOfType("VelkoEngine.Object::FindObjectsOfType(System.Type)");
} // namespace

Trellis::ScriptArrayOf<Object*>* Object::FindObjectsOfType(Trellis::ScriptSystemType* type)
{
    return static_cast<Trellis::ScriptArrayOf<Object*>*>(s_Object_FindObjectsOfType.Get()(type));
}

Object* Object::FindObjectOfType(Trellis::ScriptSystemType* type)
{
    // Runs the full search and keeps just the first element, so it costs as much as
    // FindObjectsOfType. An empty array gives null, while a null array raises a
    // NullReferenceException; which object comes first is up to the internal call.
    Trellis::ScriptArrayOf<Object*>* found = FindObjectsOfType(type);
    if (found == nullptr)
        throw Trellis::NullReferenceException();
    return found->Length() == 0 ? nullptr : found->Data()[0];
}

namespace
{
ScriptingInternalCall<void (*)(ScriptingObjectPtr)> s_Object_DontDestroyOnLoad("VelkoEngine.Object::DontDestroyOnLoad(VelkoEngine.Object)");
} // namespace

void Object::DontDestroyOnLoad(Object* target)
{
    s_Object_DontDestroyOnLoad.Get()(target);
}

namespace
{
ScriptingInternalCall<ScriptingStringPtr (*)(ScriptingObjectPtr)> s_Object_get_name("VelkoEngine.Object::get_name()");
} // namespace

Trellis::ScriptString* Object::get_name()
{
    return s_Object_get_name.Get()(this);
}

namespace
{
ScriptingInternalCall<void (*)(ScriptingObjectPtr, ScriptingStringPtr)> s_Object_set_name("VelkoEngine.Object::set_name(System.String)");
} // namespace

void Object::set_name(Trellis::ScriptString* value)
{
    s_Object_set_name.Get()(this, value);
}

namespace
{
ScriptingInternalCall<void (*)(ScriptingObjectPtr, int32_t)>
    s_Object_set_hideFlags("VelkoEngine.Object::set_hideFlags(VelkoEngine.HideFlags)");
} // namespace

void Object::set_hideFlags(HideFlags value)
{
    // The call's C++ type takes an int32_t although its signature names HideFlags, so the enum is
    // converted explicitly.
    s_Object_set_hideFlags.Get()(this, static_cast<int32_t>(value));
}

namespace
{
ScriptingInternalCall<ScriptingStringPtr (*)(ScriptingObjectPtr)> s_Object_ToString("VelkoEngine.Object::ToString()");
} // namespace

Trellis::ScriptString* Object::ToString()
{
    return s_Object_ToString.Get()(this);
}

// Answers from the wrapper's cached pointer without calling into native code. A null argument
// throws, so CompareBaseObjects tests for null before it asks.
bool Object::IsNativeObjectAlive(Object* o)
{
    if (o == nullptr)
        throw Trellis::NullReferenceException();
    return o->m_CachedPtr != nullptr;
}

// Makes a wrapper without a native object equal to null. With one side null, the answer is whether
// the other has lost its native object: null against a wrapper with a null m_CachedPtr is true,
// against a live one false. With both sides present only the instance IDs count, so two wrappers
// with ID 42 are equal even if m_CachedPtr is null in one of them.
bool Object::CompareBaseObjects(Object* lhs, Object* rhs)
{
    if (lhs == nullptr && rhs == nullptr)
        return true;
    if (lhs == nullptr)
        return !IsNativeObjectAlive(rhs);
    if (rhs == nullptr)
        return !IsNativeObjectAlive(lhs);
    return lhs->m_InstanceID == rhs->m_InstanceID;
}

bool Object::Equals(Trellis::ScriptObject* o)
{
    // The class test has to come before the cast, which checks nothing itself. An argument of
    // another class is treated as null, so the result is then true exactly when this wrapper has
    // no native object.
    Object* other = o != nullptr && Trellis::IsInstanceOf(o, Trellis::ClassOf<Object>()) ? static_cast<Object*>(o) : nullptr;
    return CompareBaseObjects(this, other);
}

void Object::CheckNullArgument(Trellis::ScriptObject* arg, Trellis::ScriptString* message)
{
    // The message is converted to UTF-8 only on the failing path, so a passing check costs one
    // comparison.
    if (arg == nullptr)
        throw Trellis::ArgumentException(Trellis::StringToUTF8(message).c_str());
}
} // namespace VelkoEngine
