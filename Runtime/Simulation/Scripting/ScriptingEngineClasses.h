#pragma once

#include <concepts>

#include <atomic>
#include <cstddef>
#include <string>
#include <type_traits>

#include "Platform/Trellis/TrellisException.h"
#include "Platform/Trellis/TrellisRegistration.h"
#include "Runtime/Simulation/Scripting/ScriptingTypes.h"

// Script classes the bridge itself relies on, in the engine image
// "VelkoEngine": the wrapper base "VelkoEngine.Object" (ScriptingObjectWrapper)
// and the engine's exception "VelkoEngine.VelkoException".

// The layout of VelkoEngine.VelkoException. The runtime's exception has no
// result code, so the engine's exception carries its own; the parameterless
// constructor sets the default message and that code.
struct VelkoExceptionObject : Trellis::ScriptExceptionObject
{
    VelkoExceptionObject();
    ScriptingStringPtr velkoStackTrace;
    int32_t _HResult;
};

// What raising a VelkoEngine.VelkoException throws in C++.
class VelkoException : public Trellis::ScriptException
{
public:
    explicit VelkoException(ScriptingObjectPtr exceptionObject) : Trellis::ScriptException(exceptionObject) {}
};

extern const char* const kEngineImageName;

// Links the registrations of these classes into the program; called before
// the runtime starts.
void LinkScriptingEngineClasses();
ScriptingClassPtr GetScriptingObjectWrapperClass();

// ---- Internal calls from script members --------------------------------------

// A missing internal call: the runtime's MissingMethodException with the
// signature name.
[[noreturn]] void RaiseMissingInternalCall(const char* signature);
// "The internal call <signature> is registered as '<type>' but called as
// '<type>'".
std::string MistypedInternalCallMessage(const char* signature, const Trellis::InternalCallType* registered,
                                        const Trellis::InternalCallType* called);

// The untyped part of ScriptingInternalCall. Every slot joins one list as it
// is constructed, so start-up can check each against the table.
class ScriptingInternalCallSlot
{
public:
    ScriptingInternalCallSlot(const char* signature, const Trellis::InternalCallType* type);
    ScriptingInternalCallSlot(const ScriptingInternalCallSlot&) = delete;
    ScriptingInternalCallSlot& operator=(const ScriptingInternalCallSlot&) = delete;

    const char* GetSignature() const { return m_Signature; }
    const Trellis::InternalCallType* GetType() const { return m_Type; }
    const ScriptingInternalCallSlot* GetNext() const { return m_Next; }
    static const ScriptingInternalCallSlot* GetFirst();

protected:
    // The registered function when its type is this slot's; a missing one
    // raises the missing-method error, a mistyped one reports and raises it.
    const void* Resolve() const;

private:
    const char* m_Signature;
    const Trellis::InternalCallType* m_Type;
    const ScriptingInternalCallSlot* m_Next;
};

// The process-wide slot of one internal call used by script-side members:
// empty at start, resolved by its full signature name on first use (the
// runtime falls back to the name before "(") and kept for the life of the
// process. Two threads racing on the first use store the same pointer. The
// registered function must have exactly the type Function.
template <class Function> class ScriptingInternalCall : public ScriptingInternalCallSlot
{
    static_assert(std::is_pointer_v<Function> && std::is_function_v<std::remove_pointer_t<Function>>, "a function pointer type");

public:
    explicit ScriptingInternalCall(const char* signature) : ScriptingInternalCallSlot(signature, Trellis::InternalCallTypeOf<Function>()) {}

    Function Get()
    {
        Function function = m_Function.load(std::memory_order_acquire);
        if (function == nullptr)
        {
            function = reinterpret_cast<Function>(const_cast<void*>(Resolve()));
            m_Function.store(function, std::memory_order_release);
        }
        return function;
    }

private:
    std::atomic<Function> m_Function{nullptr};
};

// Registers a parameterless script member whose result is a script class the
// registering unit only declares (its class may live in a library linked
// later): the result type is that class when it is registered, else
// `fallback`.
template <class Result, class Self, Result* (Self::*Member)()>
Trellis::ScriptObject* IncompleteResultThunk(const Trellis::ScriptMethod*, void* self, void**)
{
    return reinterpret_cast<Trellis::ScriptObject*>((static_cast<Self*>(static_cast<Trellis::ScriptObject*>(self))->*Member)());
}
template <class Result, class Self, Result* (Self::*Member)()>
void AddIncompleteResultMethod(Trellis::ClassBuilderBase& builder, const char* name, Trellis::ScriptClass* fallback)
{
    Trellis::ScriptClass* result = Trellis::ClassSlot<Result>::s_Class != nullptr ? Trellis::ClassSlot<Result>::s_Class : fallback;
    builder.AddMethod(name, {}, result->GetType(), false, &IncompleteResultThunk<Result, Self, Member>);
}

// ---- The script class VelkoEngine.Object --------------------------------------

namespace VelkoEngine
{
struct Vector3;
struct Quaternion;

// Which tools see and keep an object; a bit set.
enum class HideFlags : int32_t
{
    None = 0,
    HideInHierarchy = 1,
    HideInInspector = 2,
    DontSaveInEditor = 4,
    NotEditable = 8,
    DontUnloadUnusedAsset = 16,
    DontSaveInBuild = 32,
    DontSave = 52,
    HideAndDontSave = 61,
};

// The script side of every engine object: the members of
// VelkoEngine.Object. The layout is ScriptingObjectWrapper's; the engine
// fills both fields. Identity and truth are decided here, without a call into
// the engine; the rest forwards to internal calls, which raise the
// null-reference error for a null or destroyed object.
//
// C++ compares pointers with its own ==, so scripts ask op_Equality or
// op_Implicit (or CompareBaseObjects) where a destroyed object must count as
// null.
struct Object : ScriptingObjectWrapper
{
    static Object* Internal_CloneSingle(Object* data);
    static Object* Internal_InstantiateSingle(Object* data, const Vector3& pos, const Quaternion& rot);
    static Object* INTERNAL_CALL_Internal_InstantiateSingle(Object* data, Vector3& pos, Quaternion& rot);
    static Object* Instantiate(Object* original, const Vector3& position, const Quaternion& rotation);

    static void Destroy(Object* obj, float t);
    static void Destroy(Object* obj);
    static void DestroyImmediate(Object* obj, bool allowDestroyingAssets);
    static void DestroyImmediate(Object* obj);
    static Trellis::ScriptArrayOf<Object*>* FindObjectsOfType(Trellis::ScriptSystemType* type);
    static Object* FindObjectOfType(Trellis::ScriptSystemType* type);
    static void DontDestroyOnLoad(Object* target);

    Trellis::ScriptString* name();
    void set_name(Trellis::ScriptString* value);
    void set_hideFlags(HideFlags value);
    Trellis::ScriptString* ToString();

    int32_t GetInstanceID() const;
    int32_t GetHashCode() const;
    void* GetCachedPtr() const;
    // Null raises the null-reference error.
    static bool IsNativeObjectAlive(Object* o);
    static bool CompareBaseObjects(Object* lhs, Object* rhs);
    // An argument that is not an Object counts as null.
    bool Equals(Trellis::ScriptObject* o);
    static bool op_Equality(Object* x, Object* y);
    static bool op_Inequality(Object* x, Object* y);
    // The truth of an object: not null and not destroyed.
    static bool op_Implicit(Object* exists);
    // Null raises the argument error with the message.
    static void CheckNullArgument(Trellis::ScriptObject* arg, Trellis::ScriptString* message);
};
static_assert(sizeof(Object) == sizeof(ScriptingObjectWrapper), "VelkoEngine.Object adds no fields");

// A script's reference to an engine object that tests as the script side
// does: false when null or when the object's native side was destroyed.
// Otherwise it is the pointer it holds (`->`, `*`, comparisons, passing as
// T*), laid out as one, so a field of this type is bound and stored as a
// T* field. Default construction leaves it as a pointer member is left, so a
// script's constructor keeps what the engine bound. A condition tests the
// object; a copy into a bool goes through the pointer (`bool b = ref;` is
// `ref != nullptr`), so write `static_cast<bool>(ref)` there.
template <class T> struct Ref
{
    T* ptr;

    Ref() = default;
    constexpr Ref(std::nullptr_t) : ptr(nullptr) {}
    constexpr Ref(T* p) : ptr(p) {}
    template <class U>
        requires std::is_convertible_v<U*, T*>
    constexpr Ref(Ref<U> other) : ptr(other.ptr)
    {
    }

    constexpr operator T*() const { return ptr; }
    constexpr T* operator->() const { return ptr; }
    constexpr T& operator*() const { return *ptr; }
    constexpr T* get() const { return ptr; }
    explicit operator bool() const { return Object::op_Implicit(ptr); }
    // A copy into a bool would test the pointer through T*, not the object:
    // write static_cast<bool>(x).
    template <class U>
        requires std::same_as<U, bool>
    operator U() const = delete;
};
} // namespace VelkoEngine

template <class T> struct Trellis::HeldScriptReference<VelkoEngine::Ref<T>>
{
    using Pointer = T*;
};
template <class T> struct Trellis::TypeOf<VelkoEngine::Ref<T>> : Trellis::TypeOf<T*>
{
};

// VelkoEngine.Object is registered for ScriptingObjectWrapper; the script
// class of both C++ types is the same.
template <> struct Trellis::TypeOf<VelkoEngine::Object>
{
    static ScriptClass* Class() { return TypeOf<ScriptingObjectWrapper>::Class(); }
};
// System.Type in script signatures.
template <> struct Trellis::TypeOf<Trellis::ScriptSystemType>
{
    static ScriptClass* Class() { return GetSystemTypeClass(); }
};
