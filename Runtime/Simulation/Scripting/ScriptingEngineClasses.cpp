/*
 * Describes the engine's base script classes to the runtime and implements the members scripts
 * call on an engine object. Static registration objects bind the C++ layouts to script names, and
 * a table at the end lists most of the object's methods and internal calls. A member call arrives
 * with a script wrapper, is turned into the native object or its instance ID, goes to an engine
 * function, and any resulting object is wrapped again. Equality and truth use only the wrapper's
 * two fields. Separately, internal call slots chain themselves into one list and look up their
 * functions by signature.
 */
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

// Constant-initialised, so the registration objects below can read it while they are being
// constructed.
const char* const kEngineImageName = "VelkoEngine";

// Fields declared by this struct go in the initialiser list; the inherited ones can't be named
// there and are assigned in the body.
VelkoExceptionObject::VelkoExceptionObject() : velkoStackTrace(nullptr), _HResult(-2147467261) // 0x80004003
{
    _message = Trellis::NewString("A Velko Runtime error occurred!");
    _innerException = nullptr;
    _stackTraceString = nullptr;
}

namespace
{

using VelkoEngine::HideFlags;
// Two types share the name Object: `::Object` is the engine's native class, `VelkoEngine::Object`
// the script side. The alias keeps them apart in this unnamed namespace.
typedef VelkoEngine::Object ScriptObjectClass;

// Scripts see these names as strings, so a new enumerator in the header stays invisible to them
// until it gets a line here.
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
                                                              // A combination, not a bit of its own:
                                                              // DontSaveInEditor 4 + DontUnloadUnusedAsset 16 +
                                                              // DontSaveInBuild 32 = 52.
                                                              c.EnumValue("DontSave", HideFlags::DontSave);
                                                              // DontSave 52 + HideInHierarchy 1 + NotEditable 8 =
                                                              // 61; HideInInspector (2) is not part of it.
                                                              c.EnumValue("HideAndDontSave", HideFlags::HideAndDontSave);
                                                          });

// Registered for the wrapper type rather than for VelkoEngine::Object, whose TypeOf forwards here.
// Both C++ types therefore yield one script class, which works because Object adds no fields.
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
                 // Each signature below names both value types, so one missing class leaves out
                 // all three methods.
                 if (vector3 != nullptr && quaternion != nullptr)
                 {
                     const Trellis::ScriptType* object = c.GetClass()->GetType();
                     // Built by hand because the parameter types are looked up at run time. The
                     // `true` marks a static method; instance members pass false there.
                     c.AddMethod("Internal_InstantiateSingle", {object, vector3->GetType(), quaternion->GetType()}, object, true,
                                 &Trellis::Detail::MethodThunk<&O::Internal_InstantiateSingle, O>);
                     // Takes by-ref types to match the non-const references of the C++ function,
                     // where the two neighbouring methods are declared with plain values.
                     c.AddMethod("INTERNAL_CALL_Internal_InstantiateSingle", {object, vector3->GetByRefType(), quaternion->GetByRefType()},
                                 object, true, &Trellis::Detail::MethodThunk<&O::INTERNAL_CALL_Internal_InstantiateSingle, O>);
                     c.AddMethod("Instantiate", {object, vector3->GetType(), quaternion->GetType()}, object, true,
                                 &Trellis::Detail::MethodThunk<&O::Instantiate, O>);
                 }
             });

// Throws ties the script class to the C++ type VelkoException, so raising one in a script can be
// caught by that type in C++.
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

// The empty body is enough: a reference to this symbol makes the linker keep this object file, and
// with it the static registrations above, when it comes from a static library.
void LinkScriptingEngineClasses() {}

ScriptingClassPtr GetScriptingObjectWrapperClass()
{
    return Trellis::ClassOf<ScriptingObjectWrapper>();
}

void RaiseMissingInternalCall(const char* signature)
{
    // The signature is passed as an argument, not as the format, so a percent sign in it is
    // printed as it stands.
    RaiseManagedException("System", "MissingMethodException", "%s", signature);
}

namespace
{
// Constant-initialised, so slots constructed in any order find it.
constinit const ScriptingInternalCallSlot* s_FirstSlot = nullptr;
} // namespace

// Pushes the slot on the front of the list: constructing A and then B gives B, A, null. Only the
// signature pointer is kept, so the string has to outlive the slot. Nothing takes a slot off the
// list again, so it must live as long as the list may be walked.
ScriptingInternalCallSlot::ScriptingInternalCallSlot(const char* signature, const Trellis::InternalCallType* type)
    : m_Signature(signature), m_Type(type), m_Next(s_FirstSlot)
{
    s_FirstSlot = this;
}

const ScriptingInternalCallSlot* ScriptingInternalCallSlot::GetFirst()
{
    return s_FirstSlot;
}

// ScriptingInternalCall::Get stores the pointer only after this returns. A failed lookup raises
// instead, so nothing is cached and the next call tries again.
const void* ScriptingInternalCallSlot::Resolve() const
{
    const Trellis::InternalCallFound found = Trellis::FindInternalCall(m_Signature);
    if (found.function == nullptr)
        RaiseMissingInternalCall(m_Signature);
    // Type descriptors are compared by address, which relies on each function type having a single
    // descriptor. The caller casts the result to its own function type, so a mismatch let through
    // here would call the function with the wrong signature.
    if (found.type != m_Type)
    {
        // The exception below carries only the signature, so the two differing types are logged
        // first.
        ErrorString(MistypedInternalCallMessage(m_Signature, found.type, m_Type).c_str());
        RaiseMissingInternalCall(m_Signature);
    }
    return found.function;
}

std::string MistypedInternalCallMessage(const char* signature, const Trellis::InternalCallType* registered,
                                        const Trellis::InternalCallType* called)
{
    // The temporary strings behind c_str() live until the end of the full expression, so they are
    // still valid while the message is formatted.
    return FormatString("The internal call %s is registered as '%s' but called as '%s'", signature,
                        Trellis::InternalCallTypeName(registered).c_str(), Trellis::InternalCallTypeName(called).c_str());
}

// ---- VelkoEngine.Object ------------------------------------------------------------

namespace
{
// The live engine object behind a wrapper, or null.
::Object* AliveObjectOf(ScriptingObjectPtr wrapper)
{
    // Used by members that let a destroyed object pass without an error; the others go through
    // NativeObjectFor, which yields a reference and so has no null to return.
    return static_cast<::Object*>(ScriptingObjectGetCachedPtr(wrapper));
}

// Signatures for the table below, written with the general wrapper pointer instead of
// VelkoEngine::Object*.
typedef ScriptingObjectPtr (*ObjectToObjectCall)(ScriptingObjectPtr);
typedef ScriptingStringPtr (*ObjectToStringCall)(ScriptingObjectPtr);
} // namespace

namespace VelkoEngine
{
Object* Object::Internal_CloneSingle(Object* data)
{
    // Unwraps, clones, then wraps the clone. The downcast changes only the static type, since
    // Object has the same layout as the wrapper.
    return static_cast<Object*>(ScriptingWrapperFor(CloneObject(NativeObjectFor<::Object>(data))));
}

namespace
{
// The internal call behind Internal_InstantiateSingle takes the engine's
// layouts, which the value types only declared here cannot be converted to.
ScriptingObjectPtr InstantiateSingle(ScriptingObjectPtr data, const Vector3f& position, const Quaternionf& rotation)
{
    // Reached in two ways: directly as the internal call named in the table, and from
    // Object::Internal_InstantiateSingle after it has converted the value types.
    return ScriptingWrapperFor(InstantiateObject(NativeObjectFor<::Object>(data), position, rotation));
}
} // namespace

// Its methods are added with the value types' classes (see the registration).
Object* Object::Internal_InstantiateSingle(Object* data, const Vector3& pos, const Quaternion& rot)
{
    // The script value types share the engine's layouts.
    Vector3f position;
    Quaternionf rotation;
    // The sizes come from the engine types because the script types are incomplete here. The
    // script structs must keep the same fields in the same order, or the copy would scramble them.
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
    // Tests the raw pointer only. A wrapper whose native object was destroyed passes and is dealt
    // with further on by NativeObjectFor.
    if (original == nullptr)
        throw Trellis::ArgumentException("The thing you want to instantiate is null.");
    return Internal_InstantiateSingle(original, position, rotation);
}

// Hands over the instance ID instead of a native pointer, so no alive check is made here.
void Object::Destroy(Object* obj, float t)
{
    // A destroyed object keeps its ID, which names nothing any more.
    DestroyObjectDelayed(ScriptingObjectGetInstanceID(obj), t);
}

void Object::Destroy(Object* obj)
{
    Destroy(obj, 0.0f);
}

// The flag is unnamed and unused, so both overloads behave alike. A wrapper without a live native
// object is skipped silently.
void Object::DestroyImmediate(Object* obj, bool)
{
    // Never assets, whatever the script asked.
    if (::Object* native = AliveObjectOf(obj))
        DestroyObjectImmediateChecked(native);
}

void Object::DestroyImmediate(Object* obj)
{
    DestroyImmediate(obj, false);
}

Trellis::ScriptArrayOf<Object*>* Object::FindObjectsOfType(Trellis::ScriptSystemType* type)
{
    return static_cast<Trellis::ScriptArrayOf<Object*>*>(FindAllObjectsOfType(type, kFindSceneObjects));
}

// Runs the full search and keeps the first element, so it costs as much as FindObjectsOfType. An
// empty array gives null; a missing array raises.
Object* Object::FindObjectOfType(Trellis::ScriptSystemType* type)
{
    Trellis::ScriptArrayOf<Object*>* found = FindObjectsOfType(type);
    if (found == nullptr)
        throw Trellis::NullReferenceException();
    return found->Length() == 0 ? nullptr : found->Data()[0];
}

void Object::DontDestroyOnLoad(Object* target)
{
    if (::Object* native = AliveObjectOf(target))
        MarkScriptObjectDontDestroyOnLoad(native);
}

Trellis::ScriptString* Object::name()
{
    return ScriptingStringNew(NativeObjectFor<::Object>(this).GetName());
}

void Object::set_name(Trellis::ScriptString* value)
{
    ::Object& object = NativeObjectFor<::Object>(this);
    // The native object is resolved before the string is converted, so a dead wrapper fails before
    // the value is looked at.
    object.SetName(ScriptingStringToUTF8(value).c_str());
}

void Object::set_hideFlags(HideFlags value)
{
    // The bits pass through unchanged: DontSave arrives as 52.
    NativeObjectFor<::Object>(this).SetHideFlags(static_cast<int32_t>(value));
}

Trellis::ScriptString* Object::ToString()
{
    // Takes the alive lookup rather than NativeObjectFor, so a destroyed object still yields a
    // text instead of an error; ObjectToString is then given null.
    return ScriptingStringNew(ObjectToString(AliveObjectOf(this)).c_str());
}

// Reads the wrapper's own field, so it still answers after the native object is gone.
int32_t Object::GetInstanceID() const
{
    return m_InstanceID;
}

// Has to stay the same value CompareBaseObjects compares, so that two equal wrappers also hash
// alike.
int32_t Object::GetHashCode() const
{
    return m_InstanceID;
}

void* Object::GetCachedPtr() const
{
    return m_CachedPtr;
}

bool Object::IsNativeObjectAlive(Object* o)
{
    // CompareBaseObjects calls this only with the side it knows is not null, so the error is for
    // direct callers.
    if (o == nullptr)
        throw Trellis::NullReferenceException();
    return o->m_CachedPtr != nullptr;
}

// A destroyed object equals null, but two wrappers are compared by ID alone. With destroyed
// wrappers 12 and 14, each equals null, yet 12 against 14 is false. The both-null test comes first
// so that the next two can rely on the other side being present.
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
    // The type test must precede the cast, which checks nothing itself. Any other object becomes
    // null, so the answer is then true only if this object is destroyed.
    Object* other = o != nullptr && Trellis::IsInstanceOf(o, Trellis::ClassOf<Object>()) ? static_cast<Object*>(o) : nullptr;
    return CompareBaseObjects(this, other);
}

bool Object::op_Equality(Object* x, Object* y)
{
    return CompareBaseObjects(x, y);
}

bool Object::op_Inequality(Object* x, Object* y)
{
    return !CompareBaseObjects(x, y);
}

bool Object::op_Implicit(Object* exists)
{
    // Null compares equal to null and gives false, a destroyed object also gives false, a live one
    // true. Ref's bool conversion relies on this.
    return !CompareBaseObjects(exists, nullptr);
}

void Object::CheckNullArgument(Trellis::ScriptObject* arg, Trellis::ScriptString* message)
{
    // A plain pointer test: a destroyed object is not null here and passes. The message is
    // converted only on failure.
    if (arg == nullptr)
        throw Trellis::ArgumentException(Trellis::StringToUTF8(message).c_str());
}

// A member backed by an engine call has two rows under one name: the CallAs form gives the
// internal call's signature in general wrapper types, the Method form the script member. Members
// answered from the wrapper's fields or built on other members have only the latter. Overloads
// need the static_cast to pick one, so a changed signature must be changed in its rows too. The
// methods taking Vector3 and Quaternion are added by the registration above.
static const ScriptApiRows<Object> s_ObjectRows{
    ScriptApiRow::StaticCallAs<&Object::Internal_CloneSingle, ObjectToObjectCall>("Internal_CloneSingle"),
    ScriptApiRow::MethodOnly<&Object::Internal_CloneSingle>("Internal_CloneSingle"),
    ScriptApiRow::Internal<&InstantiateSingle>("INTERNAL_CALL_Internal_InstantiateSingle"),
    ScriptApiRow::StaticCallAs<static_cast<void (*)(Object*, float)>(&Object::Destroy), void (*)(ScriptingObjectPtr, float)>("Destroy"),
    ScriptApiRow::MethodOnly<static_cast<void (*)(Object*, float)>(&Object::Destroy)>("Destroy"),
    ScriptApiRow::MethodOnly<static_cast<void (*)(Object*)>(&Object::Destroy)>("Destroy"),
    ScriptApiRow::StaticCallAs<static_cast<void (*)(Object*, bool)>(&Object::DestroyImmediate), void (*)(ScriptingObjectPtr, bool)>(
        "DestroyImmediate"),
    ScriptApiRow::MethodOnly<static_cast<void (*)(Object*, bool)>(&Object::DestroyImmediate)>("DestroyImmediate"),
    ScriptApiRow::MethodOnly<static_cast<void (*)(Object*)>(&Object::DestroyImmediate)>("DestroyImmediate"),
    ScriptApiRow::StaticCallAs<&Object::FindObjectsOfType, ScriptingArrayPtr (*)(ScriptingSystemTypeObjectPtr)>("FindObjectsOfType"),
    ScriptApiRow::MethodOnly<&Object::FindObjectsOfType>("FindObjectsOfType"),
    ScriptApiRow::MethodOnly<&Object::FindObjectOfType>("FindObjectOfType"),
    ScriptApiRow::StaticCallAs<&Object::DontDestroyOnLoad, void (*)(ScriptingObjectPtr)>("DontDestroyOnLoad"),
    ScriptApiRow::MethodOnly<&Object::DontDestroyOnLoad>("DontDestroyOnLoad"),
    ScriptApiRow::CallAs<&Object::name, ObjectToStringCall>("get_name"),
    ScriptApiRow::Method<&Object::name>("get_name"),
    ScriptApiRow::CallAs<&Object::set_name, void (*)(ScriptingObjectPtr, ScriptingStringPtr)>("set_name"),
    ScriptApiRow::Method<&Object::set_name>("set_name"),
    ScriptApiRow::CallAs<&Object::set_hideFlags, void (*)(ScriptingObjectPtr, int32_t)>("set_hideFlags"),
    ScriptApiRow::Method<&Object::set_hideFlags>("set_hideFlags"),
    ScriptApiRow::CallAs<&Object::ToString, ObjectToStringCall>("ToString"),
    ScriptApiRow::Method<&Object::ToString>("ToString"),
    ScriptApiRow::Method<&Object::GetInstanceID>("GetInstanceID"),
    ScriptApiRow::Method<&Object::GetHashCode>("GetHashCode"),
    ScriptApiRow::Method<&Object::GetCachedPtr>("GetCachedPtr"),
    ScriptApiRow::MethodOnly<&Object::IsNativeObjectAlive>("IsNativeObjectAlive"),
    ScriptApiRow::MethodOnly<&Object::CompareBaseObjects>("CompareBaseObjects"),
    ScriptApiRow::Method<&Object::Equals>("Equals"),
    ScriptApiRow::MethodOnly<&Object::op_Equality>("op_Equality"),
    ScriptApiRow::MethodOnly<&Object::op_Inequality>("op_Inequality"),
    ScriptApiRow::MethodOnly<&Object::op_Implicit>("op_Implicit"),
    ScriptApiRow::MethodOnly<&Object::CheckNullArgument>("CheckNullArgument"),
};

} // namespace VelkoEngine
