#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Trellis/TrellisObject.h"

namespace Trellis
{
class ScriptClass;
class ScriptImage;
class ScriptMethod;

// Element type codes as ECMA-335 numbers them.
enum TypeCode : uint8_t
{
    kTypeEnd = 0x00,
    kTypeVoid = 0x01,
    kTypeBoolean = 0x02,
    kTypeChar = 0x03,
    kTypeI1 = 0x04,
    kTypeU1 = 0x05,
    kTypeI2 = 0x06,
    kTypeU2 = 0x07,
    kTypeI4 = 0x08,
    kTypeU4 = 0x09,
    kTypeI8 = 0x0a,
    kTypeU8 = 0x0b,
    kTypeR4 = 0x0c,
    kTypeR8 = 0x0d,
    kTypeString = 0x0e,
    kTypePtr = 0x0f,
    kTypeByRef = 0x10,
    kTypeValueType = 0x11,
    kTypeClass = 0x12,
    kTypeVar = 0x13,
    kTypeArray = 0x14,
    kTypeGenericInst = 0x15,
    kTypeI = 0x18,
    kTypeU = 0x19,
    kTypeObject = 0x1c,
    kTypeSZArray = 0x1d,
    kTypeMVar = 0x1e,
};

// Type attribute flags (ECMA-335 TypeAttributes), as far as the engine reads them.
enum TypeAttributes : uint32_t
{
    kTypeAttrPublic = 0x00000001,
    kTypeAttrInterface = 0x00000020,
    kTypeAttrAbstract = 0x00000080,
    kTypeAttrSealed = 0x00000100,
    kTypeAttrSerializable = 0x00002000,
};

// Field attribute flags (ECMA-335 FieldAttributes).
enum FieldAttributes : uint32_t
{
    kFieldAttrAccessMask = 0x0007,
    kFieldAttrPrivate = 0x0001,
    kFieldAttrFamily = 0x0004,
    kFieldAttrPublic = 0x0006,
    kFieldAttrStatic = 0x0010,
    kFieldAttrInitOnly = 0x0020,
    kFieldAttrLiteral = 0x0040,
    kFieldAttrNotSerialized = 0x0080,
    kFieldAttrSpecialName = 0x0200,
    kFieldAttrRTSpecialName = 0x0400,
    kFieldAttrHasDefault = 0x8000,
};

// A type as fields, parameters and results carry it: a class, by value or by
// reference. Each class owns its two types, so type pointers are stable and
// can be compared.
class ScriptType
{
public:
    TypeCode GetTypeCode() const { return m_ByRef ? kTypeByRef : m_Code; }
    // The code of the type the reference points to, for a by-reference type.
    TypeCode GetElementTypeCode() const { return m_Code; }
    ScriptClass* GetClass() const { return m_Class; }
    bool IsByRef() const { return m_ByRef; }
    // True for types whose slots hold an object pointer (class, string,
    // object, arrays, generic instances of reference classes).
    bool IsReference() const;
    // "System.Int32", "System.Int32[]", "VelkoEngine.Vector3&".
    std::string GetName() const;

private:
    friend class ScriptClass;
    friend class Registry;
    TypeCode m_Code = kTypeEnd;
    bool m_ByRef = false;
    ScriptClass* m_Class = nullptr;
};

class ScriptField
{
public:
    const char* GetName() const { return m_Name.c_str(); }
    const ScriptType* GetType() const { return m_Type; }
    uint32_t GetFlags() const { return m_Flags; }
    ScriptClass* GetParent() const { return m_Parent; }
    bool IsStatic() const { return (m_Flags & kFieldAttrStatic) != 0; }
    // Byte offset from the object's start, the 16-byte header included (for
    // value types: as if boxed). -1 for static fields.
    int32_t GetOffset() const { return m_Offset; }
    // Storage of a static field (literals included), else null.
    void* GetStaticAddress() const { return m_StaticAddress; }
    bool HasAttribute(const ScriptClass* attributeClass) const;
    const std::vector<ScriptClass*>& GetAttributes() const { return m_Attributes; }

private:
    friend class Registry;
    friend class ClassBuilderBase;
    friend class FieldBuilder;
    std::string m_Name;
    const ScriptType* m_Type = nullptr;
    uint32_t m_Flags = 0;
    ScriptClass* m_Parent = nullptr;
    int32_t m_Offset = -1;
    void* m_StaticAddress = nullptr;
    std::vector<ScriptClass*> m_Attributes;
};

// Calls a method: `self` is the object (null for a static method; for a value
// type the boxed object), `args` one pointer per parameter: the address of a
// value for value types and by-reference parameters, the object itself for
// reference types. Yields the result object (boxed for value results, null for
// void). Script exceptions leave as C++ exceptions; Invoke catches them.
typedef ScriptObject* (*MethodInvoker)(const ScriptMethod* method, void* self, void** args);

class ScriptMethod
{
public:
    const char* GetName() const { return m_Name.c_str(); }
    ScriptClass* GetClass() const { return m_Class; }
    int GetParamCount() const { return static_cast<int>(m_Params.size()); }
    const ScriptType* GetParamType(int index) const { return m_Params[index]; }
    const ScriptType* GetReturnType() const { return m_Return; }
    bool IsStatic() const { return m_Static; }
    bool IsInstance() const { return !m_Static; }
    // Declared with type parameters of its own and not instantiated.
    bool IsOpenGeneric() const { return m_OpenGeneric; }
    // Abstract and interface methods have no invoker.
    bool IsAbstract() const { return m_Invoker == nullptr; }
    MethodInvoker GetInvoker() const { return m_Invoker; }
    // "Namespace.Class::Name(System.Int32,System.String)"
    std::string GetFullName() const;
    bool HasAttribute(const ScriptClass* attributeClass) const;
    const std::vector<ScriptClass*>& GetAttributes() const { return m_Attributes; }

private:
    friend class Registry;
    friend class ClassBuilderBase;
    friend class MethodBuilder;
    std::string m_Name;
    ScriptClass* m_Class = nullptr;
    std::vector<const ScriptType*> m_Params;
    const ScriptType* m_Return = nullptr;
    bool m_Static = false;
    bool m_OpenGeneric = false;
    MethodInvoker m_Invoker = nullptr;
    std::vector<ScriptClass*> m_Attributes;
};

// Changes whenever a method is added to any class, so that lookups by name
// remembered elsewhere know to search again.
uint32_t GetMethodTableGeneration();

enum ClassKind : uint8_t
{
    kClassReference,
    kClassValueType,
    kClassEnum,
    kClassArray,
};

typedef void (*ExceptionThrower)(ScriptObject* exception);

class ScriptClass
{
public:
    const char* GetName() const { return m_Name.c_str(); }
    const char* GetNamespace() const { return m_Namespace.c_str(); }
    // "Namespace.Name", or "Name" with an empty namespace.
    std::string GetFullName() const;
    ScriptClass* GetParent() const { return m_Parent; }
    ScriptImage* GetImage() const { return m_Image; }
    uint32_t GetFlags() const { return m_Flags; }
    ClassKind GetKind() const { return m_Kind; }

    bool IsAbstract() const { return (m_Flags & (kTypeAttrAbstract | kTypeAttrInterface)) != 0; }
    bool IsInterface() const { return (m_Flags & kTypeAttrInterface) != 0; }
    // An open generic class definition or a generic parameter.
    bool IsGeneric() const { return m_Generic; }
    bool IsEnum() const { return m_Kind == kClassEnum; }
    bool IsValueType() const { return m_Kind == kClassValueType || m_Kind == kClassEnum; }
    bool IsArray() const { return m_Kind == kClassArray; }

    // Bytes of an instance, the header included (value types: boxed).
    int32_t GetInstanceSize() const { return m_InstanceSize; }
    // Bytes one value takes in a field or an array element: the unboxed size
    // for value types, 8 for references.
    int32_t GetValueSize() const;

    const ScriptType* GetType() const { return &m_Type; }
    const ScriptType* GetByRefType() const { return &m_ByRefType; }
    // Arrays: the element class; enums: the underlying integer class;
    // generic instances: the first type argument.
    ScriptClass* GetElementClass() const { return m_ElementClass; }
    // For instantiated generic classes, the open definition.
    ScriptClass* GetGenericDefinition() const { return m_GenericDefinition; }

    // True for the class itself, its parents and the interfaces it or its
    // parents implement.
    bool IsSubclassOf(const ScriptClass* base) const;
    bool HasAttribute(const ScriptClass* attributeClass) const;
    const std::vector<ScriptClass*>& GetInterfaces() const { return m_Interfaces; }
    const std::vector<ScriptClass*>& GetAttributes() const { return m_Attributes; }

    // The class's own fields and methods, in declaration order.
    const std::vector<ScriptField*>& GetFields() const { return m_Fields; }
    const std::vector<ScriptMethod*>& GetMethods() const { return m_Methods; }
    // Searches the class, then its parents.
    ScriptField* GetFieldFromName(const char* name) const;
    // The first own method with that name and parameter count (-1: any).
    ScriptMethod* FindOwnMethod(const char* name, int paramCount) const;

    ExceptionThrower GetThrower() const { return m_Thrower; }

private:
    friend class Registry;
    friend class ClassBuilderBase;
    std::string m_Name;
    std::string m_Namespace;
    ScriptImage* m_Image = nullptr;
    ScriptClass* m_Parent = nullptr;
    uint32_t m_Flags = 0;
    ClassKind m_Kind = kClassReference;
    bool m_Generic = false;
    int32_t m_InstanceSize = 0;
    ScriptType m_Type;
    ScriptType m_ByRefType;
    ScriptClass* m_ElementClass = nullptr;
    ScriptClass* m_GenericDefinition = nullptr;
    std::vector<ScriptClass*> m_Interfaces;
    std::vector<ScriptClass*> m_Attributes;
    std::vector<ScriptField*> m_Fields;
    std::vector<ScriptMethod*> m_Methods;
    ExceptionThrower m_Thrower = nullptr;
    // Created on first use, under the registry lock.
    std::atomic<ScriptClass*> m_ArrayClass{nullptr};
    std::atomic<ScriptClass*> m_ListClass{nullptr};
    std::atomic<ScriptSystemType*> m_SystemType{nullptr};
};

// An assembly image: a named set of classes ("mscorlib", "VelkoEngine",
// "GameScripts"); names carry no ".dll".
class ScriptImage
{
public:
    const char* GetName() const { return m_Name.c_str(); }
    // In registration order.
    const std::vector<ScriptClass*>& GetClasses() const { return m_Classes; }

private:
    friend class Registry;
    std::string m_Name;
    std::vector<ScriptClass*> m_Classes;
};

// Finds an image by assembly or image name; a trailing ".dll" is ignored.
ScriptImage* FindImage(const char* name);
ScriptImage* GetCoreLibraryImage();
// Images in creation order; the core library is first.
std::vector<ScriptImage*> GetImages();
ScriptClass* FindClass(const ScriptImage* image, const char* nameSpace, const char* name);

// The class of one-dimensional arrays of `elementClass`, made on first use.
ScriptClass* GetArrayClass(ScriptClass* elementClass);
// System.Collections.Generic.List`1 of `elementClass`, made on first use.
ScriptClass* GetListClass(ScriptClass* elementClass);

// The reflection type object of a class (never collected) and back; null
// gives null, and an object that is no type object gives null.
ScriptSystemType* GetSystemType(ScriptClass* klass);
ScriptClass* GetClassFromSystemType(ScriptObject* typeObject);

// Well-known classes of the core library.
ScriptClass* GetSystemObjectClass();
ScriptClass* GetStringClass();
ScriptClass* GetValueTypeClass();
ScriptClass* GetEnumClass();
ScriptClass* GetArrayBaseClass();
ScriptClass* GetExceptionClass();
ScriptClass* GetVoidClass();
ScriptClass* GetSystemTypeClass();
ScriptClass* GetOpenListClass();
} // namespace Trellis
