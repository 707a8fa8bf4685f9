/*
 * Builds the runtime's class metadata from registrations and answers lookups on it. Registrations
 * queue in a linked list; Registry::BuildPending first creates a class for each, then describes
 * them through the builders, which append fields, methods, interfaces and attributes. Array
 * classes, list classes and type objects are made on first demand and cached in atomics on the
 * class they belong to. One recursive mutex guards the registry's tables, and because no code here
 * frees a class, field or method, the raw pointers handed out stay valid.
 */
#include "Platform/Trellis/TrellisClass.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Platform/Trellis/TrellisInternal.h"
#include "Platform/Trellis/TrellisRegistration.h"
#include "Core/Logging/LogAssert.h"

namespace Trellis
{
namespace
{
// Image "mscorlib", namespace "System" and name "String" give "mscorlib:System:String". An empty
// namespace keeps both colons. The image name must already be without its extension, as
// ScriptImage stores it.
std::string ClassKey(const char* image, const char* nameSpace, const char* name)
{
    std::string key = image;
    key += ':';
    key += nameSpace;
    key += ':';
    key += name;
    return key;
}
} // namespace

std::string StripDllExtension(const char* name)
{
    std::string result = name != nullptr ? name : "";
    // The match is case-sensitive and needs at least one character before the extension:
    // "mscorlib.dll" gives "mscorlib", while ".dll" and "A.DLL" stay as they are. Null gives an
    // empty string.
    if (result.size() > 4 && result.compare(result.size() - 4, 4, ".dll") == 0)
        result.resize(result.size() - 4);
    return result;
}

// ---- Types, fields, methods, classes -----------------------------------

bool ScriptType::IsReference() const
{
    // Tested before the code, because a class's by-ref type carries the same code as its plain
    // type: a by-ref string is the address of a variable, not an object reference.
    if (m_ByRef)
        return false;
    switch (m_Code)
    {
    case kTypeString:
    case kTypeClass:
    case kTypeObject:
    case kTypeSZArray:
    case kTypeArray:
    case kTypeGenericInst:
        return true;
    default:
        return false;
    }
}

std::string ScriptType::GetName() const
{
    // Works inward by recursion: an array of arrays of System.String gives "System.String[][]",
    // and a generic instance puts its element's name in brackets after the definition's name. The
    // by-ref mark comes last, after any brackets.
    std::string name;
    if (m_Class == nullptr)
        name = "<unknown>";
    else if (m_Class->IsArray())
        name = m_Class->GetElementClass()->GetType()->GetName() + "[]";
    else if (m_Class->GetGenericDefinition() != nullptr)
        name = m_Class->GetGenericDefinition()->GetFullName() + "[" + m_Class->GetElementClass()->GetType()->GetName() + "]";
    else
        name = m_Class->GetFullName();
    if (m_ByRef)
        name += '&';
    return name;
}

bool ScriptField::HasAttribute(const ScriptClass* attributeClass) const
{
    // An attribute whose class derives from the wanted one counts as a match. A null
    // attributeClass matches nothing, since IsSubclassOf returns false for it.
    for (ScriptClass* attribute : m_Attributes)
        if (attribute->IsSubclassOf(attributeClass))
            return true;
    return false;
}

// Gives for example "Game.Player::Move(System.Single,System.Int32)". The return type is left out,
// so overloads differ only by their parameters.
std::string ScriptMethod::GetFullName() const
{
    std::string name = m_Class != nullptr ? m_Class->GetFullName() : std::string();
    name += "::";
    name += m_Name;
    name += '(';
    for (size_t i = 0; i < m_Params.size(); ++i)
    {
        if (i != 0)
            name += ',';
        name += m_Params[i]->GetName();
    }
    name += ')';
    return name;
}

std::string ScriptClass::GetFullName() const
{
    if (m_Namespace.empty())
        return m_Name;
    return m_Namespace + "." + m_Name;
}

// The space a value takes in a field or array element. A value type's instance size counts the
// object header of its boxed form, so with a 16-byte header an instance size of 28 means 12 bytes
// of value; anything else is held as a pointer.
int32_t ScriptClass::GetValueSize() const
{
    if (IsValueType())
        return m_InstanceSize - static_cast<int32_t>(kObjectHeaderSize);
    return static_cast<int32_t>(sizeof(void*));
}

// A class counts as a subclass of itself. At each step up the parent chain the interfaces are
// searched by recursion, so an interface inherited from a parent or extended by another interface
// is found too. The search ends only if parents and interfaces form no cycle.
bool ScriptClass::IsSubclassOf(const ScriptClass* base) const
{
    if (base == nullptr)
        return false;
    for (const ScriptClass* klass = this; klass != nullptr; klass = klass->m_Parent)
    {
        if (klass == base)
            return true;
        for (const ScriptClass* interfaceClass : klass->m_Interfaces)
            if (interfaceClass->IsSubclassOf(base))
                return true;
    }
    return false;
}

bool ScriptClass::HasAttribute(const ScriptClass* attributeClass) const
{
    // Looks at this class's own attributes only; those of its parents are not inherited here.
    for (ScriptClass* attribute : m_Attributes)
        if (attribute->IsSubclassOf(attributeClass))
            return true;
    return false;
}

ScriptField* ScriptClass::GetFieldFromName(const char* name) const
{
    // Goes from the class itself upward, so a field hides one of the same name in a parent.
    for (const ScriptClass* klass = this; klass != nullptr; klass = klass->m_Parent)
        for (ScriptField* field : klass->m_Fields)
            if (std::strcmp(field->GetName(), name) == 0)
                return field;
    return nullptr;
}

ScriptMethod* ScriptClass::FindOwnMethod(const char* name, int paramCount) const
{
    // A negative paramCount accepts any number of parameters, and then the overload added first
    // wins. Parents are not searched.
    for (ScriptMethod* method : m_Methods)
        if (std::strcmp(method->GetName(), name) == 0 && (paramCount < 0 || method->GetParamCount() == paramCount))
            return method;
    return nullptr;
}

// ---- Builders ----------------------------------------------------------

FieldBuilder& FieldBuilder::Flags(uint32_t flags)
{
    // Flags are only added, never cleared, so several calls accumulate.
    m_Field->m_Flags |= flags;
    return *this;
}

FieldBuilder& FieldBuilder::AddAttribute(ScriptClass* attributeClass)
{
    m_Field->m_Attributes.push_back(attributeClass);
    return *this;
}

bool ScriptMethod::HasAttribute(const ScriptClass* attributeClass) const
{
    for (ScriptClass* attribute : m_Attributes)
        if (attributeClass != nullptr && attribute->IsSubclassOf(attributeClass))
            return true;
    return false;
}

MethodBuilder& MethodBuilder::AddAttribute(ScriptClass* attributeClass)
{
    m_Method->m_Attributes.push_back(attributeClass);
    return *this;
}

MethodBuilder& MethodBuilder::OpenGeneric()
{
    m_Method->m_OpenGeneric = true;
    return *this;
}

ClassBuilderBase& ClassBuilderBase::Flags(uint32_t flags)
{
    m_Class->m_Flags |= flags;
    return *this;
}

ClassBuilderBase& ClassBuilderBase::Generic()
{
    m_Class->m_Generic = true;
    return *this;
}

ClassBuilderBase& ClassBuilderBase::SetParent(ScriptClass* parent)
{
    m_Class->m_Parent = parent;
    return *this;
}

ClassBuilderBase& ClassBuilderBase::AddInterface(ScriptClass* interfaceClass)
{
    m_Class->m_Interfaces.push_back(interfaceClass);
    return *this;
}

ClassBuilderBase& ClassBuilderBase::AddAttribute(ScriptClass* attributeClass)
{
    m_Class->m_Attributes.push_back(attributeClass);
    return *this;
}

ClassBuilderBase& ClassBuilderBase::SetThrower(ExceptionThrower thrower)
{
    m_Class->m_Thrower = thrower;
    return *this;
}

FieldBuilder ClassBuilderBase::AddField(const char* name, const ScriptType* type, int32_t offset, uint32_t flags)
{
    ScriptField* field = new ScriptField();
    field->m_Name = name;
    field->m_Type = type;
    // The static bit is masked out even if the caller passes it, so that the flags agree with
    // m_Offset, which is what locates an instance field.
    field->m_Flags = flags & ~static_cast<uint32_t>(kFieldAttrStatic);
    field->m_Parent = m_Class;
    field->m_Offset = offset;
    // The order of adding is kept and matters: Registry::Describe reads an enum's element class
    // from the first field.
    m_Class->m_Fields.push_back(field);
    return FieldBuilder(field);
}

FieldBuilder ClassBuilderBase::AddStaticField(const char* name, const ScriptType* type, void* address, uint32_t flags)
{
    ScriptField* field = new ScriptField();
    field->m_Name = name;
    field->m_Type = type;
    field->m_Flags = flags | kFieldAttrStatic;
    field->m_Parent = m_Class;
    // A static field has no place inside an instance; m_StaticAddress locates it instead.
    field->m_Offset = -1;
    field->m_StaticAddress = address;
    m_Class->m_Fields.push_back(field);
    return FieldBuilder(field);
}

namespace
{
// Rises by one for each method added to any class, so a changed value says that some method table
// grew, not which one.
std::atomic<uint32_t> s_MethodTableGeneration{0};
}

uint32_t GetMethodTableGeneration()
{
    // Pairs with the release in AddMethod: a thread that reads the new count also sees the append
    // made before it.
    return s_MethodTableGeneration.load(std::memory_order_acquire);
}

MethodBuilder ClassBuilderBase::AddMethod(const char* name, std::vector<const ScriptType*> params, const ScriptType* returnType,
                                          bool isStatic, MethodInvoker invoker)
{
    ScriptMethod* method = new ScriptMethod();
    method->m_Name = name;
    method->m_Class = m_Class;
    method->m_Params = std::move(params);
    // A null returnType means void, so the void class must already have been created when a method
    // without a return type is added.
    method->m_Return = returnType != nullptr ? returnType : GetVoidClass()->GetType();
    method->m_Static = isStatic;
    method->m_Invoker = invoker;
    m_Class->m_Methods.push_back(method);
    // Counted after the append; the other way round, a reader could note the new generation while
    // the table still lacked the method.
    s_MethodTableGeneration.fetch_add(1, std::memory_order_release);
    return MethodBuilder(method);
}

// ---- Registrations -----------------------------------------------------

ClassRegistration::ClassRegistration(const char* image, const char* nameSpace, const char* name, ClassKind kind, TypeCode code,
                                     int32_t instanceSize, ScriptClass** slot)
    : m_Image(image), m_Namespace(nameSpace), m_Name(name), m_Kind(kind), m_Code(code), m_InstanceSize(instanceSize), m_Slot(slot)
{
}

// Once the registry has been built, this call creates and describes the class before it returns,
// so the registration must be fully constructed by then.
void ClassRegistration::Enlist()
{
    Registry::Get().Enlist(this);
}

void ReportUnregisteredType(const char* cppTypeName)
{
    std::fprintf(stderr, "Trellis: no script class is registered for the C++ type '%s'\n", cppTypeName);
    std::abort();
}

// ---- Registry ----------------------------------------------------------

Registry& Registry::Get()
{
    // Never destroyed: classes outlive every static destructor that may
    // still touch script objects.
    static Registry* registry = new Registry();
    return *registry;
}

void Registry::Enlist(ClassRegistration* registration)
{
    // The mutex has to be recursive: BuildPending below takes it again on the same thread.
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    // Appending at the tail keeps the enlisting order, which decides who wins when a class is
    // registered twice.
    if (m_PendingTail != nullptr)
        m_PendingTail->m_Next = registration;
    else
        m_PendingHead = registration;
    m_PendingTail = registration;
    if (m_Built)
        BuildPending();
}

void Registry::BuildPending()
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    // The list is detached and m_Built set before any class is made. A registration enlisted while
    // a description runs therefore starts a fresh list and is built by a nested call, instead of
    // being linked into the list walked here.
    ClassRegistration* head = m_PendingHead;
    m_PendingHead = nullptr;
    m_PendingTail = nullptr;
    m_Built = true;

    // Every class of the batch is created before one is described, so a description can name any
    // of them as a parent, interface or field type. A rejected duplicate is left out and never
    // described.
    std::vector<ClassRegistration*> built;
    for (ClassRegistration* registration = head; registration != nullptr; registration = registration->m_Next)
        if (Materialize(registration))
            built.push_back(registration);
    // The core library first: other descriptions instantiate its generic
    // classes, which copy the fields of the open definitions.
    std::stable_partition(built.begin(), built.end(),
                          [](const ClassRegistration* registration) { return StripDllExtension(registration->m_Image) == "mscorlib"; });
    // The partition is stable, so the enlisting order holds within each of the two groups.
    for (ClassRegistration* registration : built)
        Describe(registration);
}

// With addToImage false the class is listed in m_AllClasses but not under its image or name, so
// FindClass does not return it. List classes depend on this: each shares the name of the open
// definition and would otherwise replace it in m_ClassesByName.
ScriptClass* Registry::CreateClass(ScriptImage* image, const char* nameSpace, const char* name, ClassKind kind, TypeCode code,
                                   int32_t instanceSize, bool addToImage)
{
    ScriptClass* klass = new ScriptClass();
    klass->m_Name = name;
    klass->m_Namespace = nameSpace;
    klass->m_Image = image;
    klass->m_Kind = kind;
    klass->m_Flags = kTypeAttrPublic;
    if (kind == kClassValueType || kind == kClassEnum || kind == kClassArray)
        klass->m_Flags |= kTypeAttrSealed;
    klass->m_InstanceSize = instanceSize;
    klass->m_Type.m_Code = code;
    klass->m_Type.m_Class = klass;
    // The by-ref type differs from the plain one only in its flag; code and class must stay the
    // same in both, see SetTypeCode.
    klass->m_ByRefType.m_Code = code;
    klass->m_ByRefType.m_Class = klass;
    klass->m_ByRefType.m_ByRef = true;
    if (addToImage)
    {
        image->m_Classes.push_back(klass);
        m_ClassesByName[ClassKey(image->GetName(), nameSpace, name)] = klass;
    }
    m_AllClasses.push_back(klass);
    return klass;
}

bool Registry::Materialize(ClassRegistration* registration)
{
    ScriptImage* image = GetOrCreateImage(registration->m_Image);
    // Two cases are refused: the slot is already filled, or another registration has taken the
    // name in this image. Either way the class made first stays.
    if (*registration->m_Slot != nullptr || FindClass(image, registration->m_Namespace, registration->m_Name) != nullptr)
    {
        std::string message = "Trellis: the script class '" + ClassKey(image->GetName(), registration->m_Namespace, registration->m_Name) +
                              "' is registered twice; the later registration is ignored";
        ErrorString(message.c_str());
        return false;
    }
    *registration->m_Slot = CreateClass(image, registration->m_Namespace, registration->m_Name, registration->m_Kind, registration->m_Code,
                                        registration->m_InstanceSize, true);
    return true;
}

void Registry::Describe(ClassRegistration* registration)
{
    ScriptClass* klass = *registration->m_Slot;
    registration->DescribeDefaults(klass);
    registration->Describe(klass);
    // Runs after the description, so a parent set there is kept. Interfaces and System.Object
    // itself stay without a parent, and System.Object thereby ends the walks up the parent chain.
    if (klass->m_Parent == nullptr && !klass->IsInterface() && klass != GetSystemObjectClass())
    {
        if (klass->m_Kind == kClassEnum)
            klass->m_Parent = GetEnumClass();
        else if (klass->m_Kind == kClassValueType)
            klass->m_Parent = GetValueTypeClass();
        else
            klass->m_Parent = GetSystemObjectClass();
    }
    // Whichever field was added first supplies the element class, so an enum's underlying integer
    // field has to come before any other.
    if (klass->m_Kind == kClassEnum && !klass->m_Fields.empty())
        klass->m_ElementClass = klass->m_Fields.front()->GetType()->GetClass();
    registration->DescribeAfter(klass);
}

ScriptImage* Registry::FindImage(const char* name)
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    // Stored names have no extension, so "Game.dll" and "Game" find the same image.
    std::string wanted = StripDllExtension(name);
    for (ScriptImage* image : m_Images)
        if (image->m_Name == wanted)
            return image;
    return nullptr;
}

ScriptImage* Registry::GetOrCreateImage(const char* name)
{
    // Held over both the search and the insertion, so two threads asking for a new name cannot
    // each create an image.
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    if (ScriptImage* image = FindImage(name))
        return image;
    ScriptImage* image = new ScriptImage();
    image->m_Name = StripDllExtension(name);
    m_Images.push_back(image);
    return image;
}

std::vector<ScriptImage*> Registry::GetImages()
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    // Returned as a copy, which the caller can walk without the lock while other threads add
    // images.
    return m_Images;
}

std::vector<ScriptClass*> Registry::GetAllClasses()
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    return m_AllClasses;
}

ScriptClass* Registry::FindClass(const ScriptImage* image, const char* nameSpace, const char* name)
{
    if (image == nullptr || nameSpace == nullptr || name == nullptr)
        return nullptr;
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    auto found = m_ClassesByName.find(ClassKey(image->GetName(), nameSpace, name));
    return found != m_ClassesByName.end() ? found->second : nullptr;
}

ScriptClass* Registry::GetArrayClass(ScriptClass* elementClass)
{
    // The common path takes no lock. The check is repeated under the mutex, because another thread
    // may have made the class in between, and a second one would break comparison of classes by
    // pointer.
    if (ScriptClass* existing = elementClass->m_ArrayClass.load(std::memory_order_acquire))
        return existing;
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    if (ScriptClass* existing = elementClass->m_ArrayClass.load(std::memory_order_acquire))
        return existing;
    // The element may be an array itself: "String[]" gives "String[][]".
    std::string name = std::string(elementClass->GetName()) + "[]";
    ScriptClass* klass = CreateClass(elementClass->m_Image, elementClass->GetNamespace(), name.c_str(), kClassArray, kTypeSZArray,
                                     static_cast<int32_t>(kArrayHeaderSize), false);
    klass->m_Parent = GetArrayBaseClass();
    klass->m_ElementClass = elementClass;
    // Stored last, with release, so a thread that gets the pointer from the acquire load above
    // also sees the parent and element class.
    elementClass->m_ArrayClass.store(klass, std::memory_order_release);
    return klass;
}

ScriptClass* Registry::GetListClass(ScriptClass* elementClass)
{
    if (ScriptClass* existing = elementClass->m_ListClass.load(std::memory_order_acquire))
        return existing;
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    if (ScriptClass* existing = elementClass->m_ListClass.load(std::memory_order_acquire))
        return existing;
    ScriptClass* definition = GetOpenListClass();
    // Copies the open definition as it stands now: fields or interfaces added to it later do not
    // reach this class. Its methods are not copied; m_GenericDefinition leads back to them.
    ScriptClass* klass = CreateClass(definition->m_Image, definition->GetNamespace(), definition->GetName(), kClassReference,
                                     kTypeGenericInst, definition->m_InstanceSize, false);
    klass->m_Parent = definition->m_Parent;
    klass->m_Flags = definition->m_Flags;
    klass->m_Interfaces = definition->m_Interfaces;
    klass->m_GenericDefinition = definition;
    klass->m_ElementClass = elementClass;
    // The open definition's fields with the element type filled in.
    for (ScriptField* openField : definition->m_Fields)
    {
        ScriptField* field = new ScriptField(*openField);
        field->m_Parent = klass;
        // Only the backing array depends on the element: for a list of Int32 this field becomes
        // Int32[]. The copied offsets remain right, as an array reference has the same size
        // whatever it holds. GetArrayClass locks the mutex again here.
        if (field->m_Name == "_items")
            field->m_Type = GetArrayClass(elementClass)->GetType();
        klass->m_Fields.push_back(field);
    }
    elementClass->m_ListClass.store(klass, std::memory_order_release);
    return klass;
}

ScriptSystemType* Registry::GetSystemType(ScriptClass* klass)
{
    if (ScriptSystemType* existing = klass->m_SystemType.load(std::memory_order_acquire))
        return existing;
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    if (ScriptSystemType* existing = klass->m_SystemType.load(std::memory_order_acquire))
        return existing;
    // Uncollectable: the class holds it from native memory for ever.
    ScriptSystemType* type = static_cast<ScriptSystemType*>(GC_MALLOC_UNCOLLECTABLE(sizeof(ScriptSystemType)));
    // The memory comes straight from the collector, not from the usual object creation, so the
    // header is filled in by hand before the object is published.
    type->m_Class = GetSystemTypeClass();
    type->m_Reserved = 0;
    type->m_NativeClass = klass;
    klass->m_SystemType.store(type, std::memory_order_release);
    return type;
}

// Changes both types together, since the by-ref one mirrors the code of the plain one.
void Registry::SetTypeCode(ScriptClass* klass, TypeCode code)
{
    klass->m_Type.m_Code = code;
    klass->m_ByRefType.m_Code = code;
}

// ---- Free functions ----------------------------------------------------

ScriptImage* FindImage(const char* name)
{
    return Registry::Get().FindImage(name);
}

ScriptImage* GetCoreLibraryImage()
{
    // Null until a class of that library has been built, because images are created on demand.
    return Registry::Get().FindImage("mscorlib");
}

std::vector<ScriptImage*> GetImages()
{
    return Registry::Get().GetImages();
}

ScriptClass* FindClass(const ScriptImage* image, const char* nameSpace, const char* name)
{
    return Registry::Get().FindClass(image, nameSpace, name);
}

ScriptClass* GetArrayClass(ScriptClass* elementClass)
{
    // The registry's method reads elementClass at once, so null is answered here; GetListClass and
    // GetSystemType below do the same.
    return elementClass != nullptr ? Registry::Get().GetArrayClass(elementClass) : nullptr;
}

ScriptClass* GetListClass(ScriptClass* elementClass)
{
    return elementClass != nullptr ? Registry::Get().GetListClass(elementClass) : nullptr;
}

ScriptSystemType* GetSystemType(ScriptClass* klass)
{
    return klass != nullptr ? Registry::Get().GetSystemType(klass) : nullptr;
}

ScriptClass* GetClassFromSystemType(ScriptObject* typeObject)
{
    // The exact class is compared, and only that makes the cast below valid. Null or an object of
    // another class gives null.
    if (typeObject == nullptr || typeObject->m_Class != GetSystemTypeClass())
        return nullptr;
    return static_cast<ScriptSystemType*>(typeObject)->m_NativeClass;
}
} // namespace Trellis
