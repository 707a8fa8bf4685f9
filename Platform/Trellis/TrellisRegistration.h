#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "Platform/Trellis/TrellisClass.h"
#include "Platform/Trellis/TrellisObject.h"
#include "Platform/Trellis/TrellisRuntime.h"

// One registration per C++ script class, kept next to the class. It feeds
// every user: field serialization, calls by name, coroutines, delegates.
//
//   struct spawnPoint : Trellis::ScriptObject { float radius; void Spawn(); };
//   const Trellis::ClassRegistrationOf<spawnPoint> s_SpawnPoint(
//       "GameScripts.dll", "", "spawnPoint", [](auto& c) {
//           c.Field("radius", &spawnPoint::radius);
//           c.template Method<&spawnPoint::Spawn>("Spawn");
//       });
//
// Game scripts register through GameScript<T> (game/GameScripts.h), which
// adds the parent and the engine's message methods; script API classes
// through the rows of scripting-api/ScriptApi.h.
//
// Reference classes derive from ScriptObject (directly or through their
// script parent). The object header sits at offset 0 where a virtual table
// pointer would go, so a polymorphic script class is refused at compile time:
// hold a polymorphic object as a member instead. A reference class may hold
// members with destructors (std::unique_ptr, std::vector, std::string): the
// constructor runs when the object is made, and the destructor when the
// collector frees it, on whichever thread collects. The collector does not
// scan the native memory such members own, so script pointers kept there need
// gc_allocator, and a destructor must not reach other script objects (they may
// be gone first). Value types are copied as bytes: plain data only.
// Plain structs register as value types, C++ enums as enums.
// Registrations made while static constructors run are built when the runtime
// starts; later ones are built at once. A registration in a static library is
// only linked when something references its translation unit.
namespace Trellis
{
template <class T> struct ClassSlot
{
    static inline ScriptClass* s_Class = nullptr;
};

// Ends the process with a message: a C++ type used in a script signature or
// field was never registered.
[[noreturn]] void ReportUnregisteredType(const char* cppTypeName);
ScriptClass* GetIntPtrClass();

template <class T> struct TypeOf
{
    static ScriptClass* Class()
    {
        ScriptClass* klass = ClassSlot<T>::s_Class;
        if (klass == nullptr)
            ReportUnregisteredType(typeid(T).name());
        return klass;
    }
};
template <class T> struct TypeOf<const T> : TypeOf<T>
{
};
template <class T> struct TypeOf<T*>
{
    static_assert(std::is_base_of_v<ScriptObject, T>, "only script objects are passed by pointer");
    static ScriptClass* Class() { return TypeOf<T>::Class(); }
};
template <> struct TypeOf<void*>
{
    static ScriptClass* Class() { return GetIntPtrClass(); }
};
template <> struct TypeOf<void>
{
    static ScriptClass* Class() { return GetVoidClass(); }
};
template <class E> struct TypeOf<ScriptArrayOf<E>>
{
    static ScriptClass* Class() { return GetArrayClass(TypeOf<E>::Class()); }
};
template <class E> struct TypeOf<ScriptListOf<E>>
{
    static ScriptClass* Class() { return GetListClass(TypeOf<E>::Class()); }
};

// The pointer a type of one script reference holds: a script class pointer
// itself, or a handle a higher layer defines over one (it specialises this
// with `using Pointer = T*;`), passed and returned as that pointer.
template <class T> struct HeldScriptReference
{
    using Pointer = std::conditional_t<std::is_pointer_v<T> && std::is_base_of_v<ScriptObject, std::remove_cv_t<std::remove_pointer_t<T>>>, T, void>;
};
template <class T> constexpr bool kIsScriptReference = !std::is_void_v<typename HeldScriptReference<T>::Pointer>;

namespace Detail
{
template <class P> const ScriptType* ParamTypeOf()
{
    if constexpr (std::is_lvalue_reference_v<P>)
    {
        using U = std::remove_reference_t<P>;
        if constexpr (std::is_const_v<U>)
            return TypeOf<std::remove_cv_t<U>>::Class()->GetType();
        else
            return TypeOf<U>::Class()->GetByRefType();
    }
    else
    {
        return TypeOf<std::remove_cv_t<P>>::Class()->GetType();
    }
}

template <class P> decltype(auto) ArgFrom(void* arg)
{
    using U = std::remove_cvref_t<P>;
    if constexpr (std::is_lvalue_reference_v<P>)
        return *static_cast<std::remove_reference_t<P>*>(arg);
    else if constexpr (kIsScriptReference<U>)
        return U(static_cast<typename HeldScriptReference<U>::Pointer>(static_cast<ScriptObject*>(arg)));
    else
        return *static_cast<U*>(arg);
}

template <class R> ScriptObject* ResultToObject(R&& result)
{
    using U = std::remove_cvref_t<R>;
    if constexpr (kIsScriptReference<U>)
        return const_cast<ScriptObject*>(static_cast<const ScriptObject*>(static_cast<typename HeldScriptReference<U>::Pointer>(result)));
    else
        return Box(TypeOf<U>::Class(), &result);
}

template <class Self> Self* SelfPointer(void* self)
{
    if constexpr (std::is_base_of_v<ScriptObject, Self>)
        return static_cast<Self*>(static_cast<ScriptObject*>(self));
    else
        return static_cast<Self*>(Unbox(static_cast<ScriptObject*>(self)));
}

template <class C, class R, class... A> struct MemberFunctionTraits
{
    typedef C Class;
    typedef R Return;
    static constexpr bool kStatic = false;
    static std::vector<const ScriptType*> Params() { return {ParamTypeOf<A>()...}; }

    template <auto Fn, class Self> static ScriptObject* Call(void* self, void** args)
    {
        return CallWith<Fn, Self>(self, args, std::index_sequence_for<A...>{});
    }

    template <auto Fn, class Self, size_t... I> static ScriptObject* CallWith(void* self, void** args, std::index_sequence<I...>)
    {
        (void)args;
        Self* object = SelfPointer<Self>(self);
        if constexpr (std::is_void_v<R>)
        {
            (object->*Fn)(ArgFrom<A>(args[I])...);
            return nullptr;
        }
        else
        {
            return ResultToObject<R>((object->*Fn)(ArgFrom<A>(args[I])...));
        }
    }
};

template <class R, class... A> struct FreeFunctionTraits
{
    typedef R Return;
    static constexpr bool kStatic = true;
    static std::vector<const ScriptType*> Params() { return {ParamTypeOf<A>()...}; }

    template <auto Fn, class Self> static ScriptObject* Call(void* self, void** args)
    {
        (void)self;
        return CallWith<Fn>(args, std::index_sequence_for<A...>{});
    }

    template <auto Fn, size_t... I> static ScriptObject* CallWith(void** args, std::index_sequence<I...>)
    {
        (void)args;
        if constexpr (std::is_void_v<R>)
        {
            Fn(ArgFrom<A>(args[I])...);
            return nullptr;
        }
        else
        {
            return ResultToObject<R>(Fn(ArgFrom<A>(args[I])...));
        }
    }
};

template <class F> struct FunctionTraits;
template <class C, class R, class... A> struct FunctionTraits<R (C::*)(A...)> : MemberFunctionTraits<C, R, A...>
{
};
template <class C, class R, class... A> struct FunctionTraits<R (C::*)(A...) const> : MemberFunctionTraits<const C, R, A...>
{
};
template <class C, class R, class... A> struct FunctionTraits<R (C::*)(A...) noexcept> : MemberFunctionTraits<C, R, A...>
{
};
template <class C, class R, class... A> struct FunctionTraits<R (C::*)(A...) const noexcept> : MemberFunctionTraits<const C, R, A...>
{
};
template <class R, class... A> struct FunctionTraits<R (*)(A...)> : FreeFunctionTraits<R, A...>
{
};
template <class R, class... A> struct FunctionTraits<R (*)(A...) noexcept> : FreeFunctionTraits<R, A...>
{
};

template <auto Fn, class Self> ScriptObject* MethodThunk(const ScriptMethod*, void* self, void** args)
{
    return FunctionTraits<decltype(Fn)>::template Call<Fn, Self>(self, args);
}

// Runs T's constructor in place, keeping the header that allocation wrote.
// Default-initialisation, as a script constructor does: members with an
// initialiser get it, the others keep what the object holds (zero from
// allocation, or what the engine bound before the constructor ran).
template <class T> void DestroyThunk(ScriptObject* object)
{
    static_cast<T*>(object)->~T();
}

template <class T> void Construct(void* self)
{
    ScriptObject header;
    std::memcpy(&header, self, sizeof(header));
    new (self) T;
    std::memcpy(self, &header, sizeof(header));
    if constexpr (!std::is_trivially_destructible_v<T>)
        DestroyWhenCollected(static_cast<ScriptObject*>(self), &DestroyThunk<T>);
}

template <class T> ScriptObject* ConstructorThunk(const ScriptMethod*, void* self, void**)
{
    Construct<T>(self);
    return nullptr;
}

template <class T, class M, class B> int32_t MemberOffset(M B::*member)
{
    alignas(T) unsigned char storage[sizeof(T)];
    T* object = reinterpret_cast<T*>(storage);
    return static_cast<int32_t>(reinterpret_cast<unsigned char*>(&(object->*member)) - storage);
}

template <class T> constexpr ClassKind KindOf()
{
    if constexpr (std::is_enum_v<T>)
        return kClassEnum;
    else if constexpr (std::is_base_of_v<ScriptObject, T>)
        return kClassReference;
    else
        return kClassValueType;
}

template <class T> constexpr TypeCode TypeCodeOf()
{
    if constexpr (std::is_same_v<T, bool>)
        return kTypeBoolean;
    else if constexpr (std::is_same_v<T, char16_t>)
        return kTypeChar;
    else if constexpr (std::is_same_v<T, int8_t>)
        return kTypeI1;
    else if constexpr (std::is_same_v<T, uint8_t>)
        return kTypeU1;
    else if constexpr (std::is_same_v<T, int16_t>)
        return kTypeI2;
    else if constexpr (std::is_same_v<T, uint16_t>)
        return kTypeU2;
    else if constexpr (std::is_same_v<T, int32_t>)
        return kTypeI4;
    else if constexpr (std::is_same_v<T, uint32_t>)
        return kTypeU4;
    else if constexpr (std::is_same_v<T, int64_t>)
        return kTypeI8;
    else if constexpr (std::is_same_v<T, uint64_t>)
        return kTypeU8;
    else if constexpr (std::is_same_v<T, float>)
        return kTypeR4;
    else if constexpr (std::is_same_v<T, double>)
        return kTypeR8;
    else if constexpr (std::is_same_v<T, ScriptVoid>)
        return kTypeVoid;
    else if constexpr (std::is_same_v<T, ScriptObject>)
        return kTypeObject;
    else if constexpr (std::is_same_v<T, ScriptString>)
        return kTypeString;
    else if constexpr (std::is_base_of_v<ScriptObject, T>)
        return kTypeClass;
    else
        return kTypeValueType;
}

template <class T> constexpr int32_t InstanceSizeOf()
{
    if constexpr (std::is_same_v<T, ScriptVoid>)
        return static_cast<int32_t>(kObjectHeaderSize);
    else if constexpr (std::is_base_of_v<ScriptObject, T>)
        return static_cast<int32_t>(sizeof(T));
    else
        return static_cast<int32_t>(kObjectHeaderSize + sizeof(T));
}
} // namespace Detail

class FieldBuilder
{
public:
    explicit FieldBuilder(ScriptField* field) : m_Field(field) {}
    FieldBuilder& Flags(uint32_t flags);
    template <class A> FieldBuilder& Attribute() { return AddAttribute(TypeOf<A>::Class()); }
    FieldBuilder& AddAttribute(ScriptClass* attributeClass);
    ScriptField* Get() const { return m_Field; }

private:
    ScriptField* m_Field;
};

class MethodBuilder
{
public:
    explicit MethodBuilder(ScriptMethod* method) : m_Method(method) {}
    MethodBuilder& OpenGeneric();
    template <class A> MethodBuilder& Attribute() { return AddAttribute(TypeOf<A>::Class()); }
    MethodBuilder& AddAttribute(ScriptClass* attributeClass);
    ScriptMethod* Get() const { return m_Method; }

private:
    ScriptMethod* m_Method;
};

// Untyped part of the builder, shared by every ClassBuilder<T>.
class ClassBuilderBase
{
public:
    explicit ClassBuilderBase(ScriptClass* klass) : m_Class(klass) {}
    ScriptClass* GetClass() const { return m_Class; }

    ClassBuilderBase& Flags(uint32_t flags);
    ClassBuilderBase& Serializable() { return Flags(kTypeAttrSerializable); }
    ClassBuilderBase& Abstract() { return Flags(kTypeAttrAbstract); }
    ClassBuilderBase& Sealed() { return Flags(kTypeAttrSealed); }
    ClassBuilderBase& Interface() { return Flags(kTypeAttrInterface | kTypeAttrAbstract); }
    // An open generic class definition.
    ClassBuilderBase& Generic();
    ClassBuilderBase& SetParent(ScriptClass* parent);
    ClassBuilderBase& AddInterface(ScriptClass* interfaceClass);
    ClassBuilderBase& AddAttribute(ScriptClass* attributeClass);
    ClassBuilderBase& SetThrower(ExceptionThrower thrower);

    FieldBuilder AddField(const char* name, const ScriptType* type, int32_t offset, uint32_t flags);
    FieldBuilder AddStaticField(const char* name, const ScriptType* type, void* address, uint32_t flags);
    // A method with an invoker of its own (null: abstract).
    MethodBuilder AddMethod(const char* name, std::vector<const ScriptType*> params, const ScriptType* returnType, bool isStatic,
                            MethodInvoker invoker);

    template <class I> ClassBuilderBase& Implements() { return AddInterface(TypeOf<I>::Class()); }
    template <class A> ClassBuilderBase& Attribute() { return AddAttribute(TypeOf<A>::Class()); }

protected:
    ScriptClass* m_Class;
};

template <class T> class ClassBuilder : public ClassBuilderBase
{
public:
    explicit ClassBuilder(ScriptClass* klass) : ClassBuilderBase(klass) {}

    template <class P> ClassBuilder& Parent()
    {
        static_assert(std::is_base_of_v<P, T>, "the C++ class derives from its script parent, so the fields line up");
        SetParent(TypeOf<P>::Class());
        return *this;
    }

    // E is a C++ exception type constructible from the exception object:
    // raising an object of this class (or of a subclass without a thrower of
    // its own) throws E.
    template <class E> ClassBuilder& Throws()
    {
        SetThrower([](ScriptObject* exception) { throw E(exception); });
        return *this;
    }

    template <class M, class B> FieldBuilder Field(const char* name, M B::*member, uint32_t flags = kFieldAttrPublic)
    {
        static_assert(std::is_base_of_v<B, T> || std::is_same_v<B, T>, "a field of this class");
        int32_t offset = Detail::MemberOffset<T>(member);
        if constexpr (!std::is_base_of_v<ScriptObject, T>)
            offset += static_cast<int32_t>(kObjectHeaderSize);
        return AddField(name, TypeOf<M>::Class()->GetType(), offset, flags);
    }

    template <class V> FieldBuilder StaticField(const char* name, V* address, uint32_t flags = kFieldAttrPublic)
    {
        return AddStaticField(name, TypeOf<std::remove_cv_t<V>>::Class()->GetType(), const_cast<std::remove_cv_t<V>*>(address),
                              flags | kFieldAttrStatic);
    }

    // A named constant of an enum class.
    FieldBuilder EnumValue(const char* name, T value)
    {
        static_assert(std::is_enum_v<T>, "enum values belong to enums");
        T* storage = new T(value);
        return AddStaticField(name, m_Class->GetType(), storage,
                              kFieldAttrPublic | kFieldAttrStatic | kFieldAttrLiteral | kFieldAttrHasDefault);
    }

    // A C++ member function of T (or of a parent) or a free/static function.
    // Parameter and result types come from the signature: script pointers for
    // references, values for value types, non-const references for
    // by-reference parameters.
    template <auto Fn> MethodBuilder Method(const char* name)
    {
        typedef Detail::FunctionTraits<decltype(Fn)> Traits;
        if constexpr (!Traits::kStatic)
            static_assert(std::is_base_of_v<std::remove_const_t<typename Traits::Class>, T>, "a member function of this class");
        return AddMethod(name, Traits::Params(),
                         TypeOf<std::remove_cv_t<std::remove_reference_t<typename Traits::Return>>>::Class()->GetType(), Traits::kStatic,
                         &Detail::MethodThunk<Fn, T>);
    }
};

class ClassRegistration
{
public:
    ClassRegistration(const ClassRegistration&) = delete;
    ClassRegistration& operator=(const ClassRegistration&) = delete;

protected:
    ClassRegistration(const char* image, const char* nameSpace, const char* name, ClassKind kind, TypeCode code, int32_t instanceSize,
                      ScriptClass** slot);
    ~ClassRegistration() = default;
    // Queues the registration, or builds it when the runtime already runs.
    void Enlist();
    virtual void Describe(ScriptClass* klass) = 0;
    // Parts every class of the C++ type gets before its own description.
    virtual void DescribeDefaults(ScriptClass* klass) = 0;
    // Parts that depend on the description (the constructor of a class that
    // is not abstract).
    virtual void DescribeAfter(ScriptClass* klass) = 0;

private:
    friend class Registry;
    const char* m_Image;
    const char* m_Namespace;
    const char* m_Name;
    ClassKind m_Kind;
    TypeCode m_Code;
    int32_t m_InstanceSize;
    ScriptClass** m_Slot;
    ClassRegistration* m_Next = nullptr;
};

template <class T> class ClassRegistrationOf : public ClassRegistration
{
public:
    typedef void (*DescribeFunction)(ClassBuilder<T>& builder);

    ClassRegistrationOf(const char* image, const char* nameSpace, const char* name, DescribeFunction describe = nullptr)
        : ClassRegistrationOf(image, nameSpace, name, describe, kDeferEnlist)
    {
        Enlist();
    }

protected:
    // For registrations that describe more: they enlist once constructed, so
    // a registration built at once already describes itself fully.
    enum DeferEnlist
    {
        kDeferEnlist
    };
    ClassRegistrationOf(const char* image, const char* nameSpace, const char* name, DescribeFunction describe, DeferEnlist)
        : ClassRegistration(image, nameSpace, name, Detail::KindOf<T>(), Detail::TypeCodeOf<T>(), Detail::InstanceSizeOf<T>(),
                            &ClassSlot<T>::s_Class),
          m_Describe(describe)
    {
        static_assert(!std::is_polymorphic_v<T>, "a script class keeps the object header at offset 0, where a virtual table pointer "
                                                  "would go: hold the polymorphic object as a member instead");
        static_assert(std::is_base_of_v<ScriptObject, T> || std::is_trivially_destructible_v<T>,
                      "a value type is copied as bytes: no members that need a destructor (make it a reference class)");
    }

    void DescribeDefaults(ScriptClass* klass) override
    {
        if constexpr (std::is_enum_v<T>)
        {
            ClassBuilderBase builder(klass);
            typedef std::underlying_type_t<T> Underlying;
            builder.AddField("value__", TypeOf<Underlying>::Class()->GetType(), static_cast<int32_t>(kObjectHeaderSize),
                             kFieldAttrPublic | kFieldAttrSpecialName | kFieldAttrRTSpecialName);
        }
    }

    void Describe(ScriptClass* klass) override
    {
        ClassBuilder<T> builder(klass);
        if (m_Describe != nullptr)
            m_Describe(builder);
    }

    void DescribeAfter(ScriptClass* klass) override
    {
        if constexpr (std::is_base_of_v<ScriptObject, T> && std::is_default_constructible_v<T>)
        {
            if (!klass->IsAbstract())
            {
                ClassBuilderBase builder(klass);
                builder.AddMethod(".ctor", {}, GetVoidClass()->GetType(), false, &Detail::ConstructorThunk<T>);
            }
        }
    }

private:
    DescribeFunction m_Describe;
};

// The script class registered for a C++ type.
template <class T> ScriptClass* ClassOf()
{
    return TypeOf<T>::Class();
}

// A new object of T with its constructor run (and its destructor when it is
// collected). The header stays in place while the constructor runs, so the
// constructor may ask for the class.
template <class T> T* New()
{
    ScriptObject* object = NewObject(ClassOf<T>());
    Detail::Construct<T>(object);
    return static_cast<T*>(object);
}
} // namespace Trellis
