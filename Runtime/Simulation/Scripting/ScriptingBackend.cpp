/*
 * Implements the scripting layer's functions on top of the Trellis runtime, from wrappers,
 * exceptions and strings to method search, calls and threads. Many functions only forward; those
 * with logic of their own find wrapper classes, convert text, look up methods and box arguments.
 * Engine knowledge such as class IDs comes through one shared services pointer, which may be null,
 * so its users here fall back to Trellis or return null. Found methods are cached per thread and
 * checked against a generation counter. The functions that raise exceptions do not return to their
 * caller.
 */
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>

#include "Platform/Trellis/TrellisClass.h"
#include "Platform/Trellis/TrellisException.h"
#include "Platform/Trellis/TrellisRegistration.h"
#include "Platform/Trellis/TrellisRuntime.h"
#include "Runtime/Simulation/Scripting/ScriptingArguments.h"
#include "Runtime/Simulation/Scripting/ScriptingEngineClasses.h"
#include "Runtime/Simulation/Scripting/ScriptingEngineServices.h"
#include "Runtime/Simulation/Scripting/ScriptingUnicode.h"

using namespace Trellis;

// ---- Services seam -------------------------------------------------------

namespace
{
// Shared by all threads and null until SetScriptingEngineServices is called. Only the pointer is
// atomic and the object is not owned here, so whoever sets it must keep it alive while it is in
// use.
std::atomic<ScriptingEngineServices*> s_Services{nullptr};
}

void SetScriptingEngineServices(ScriptingEngineServices* services)
{
    s_Services.store(services);
}

ScriptingEngineServices* GetScriptingEngineServices()
{
    return s_Services.load();
}

// ---- Wrappers ------------------------------------------------------------

void* ScriptingObjectGetCachedPtr(ScriptingObjectPtr wrapper)
{
    // A null wrapper reads as a null pointer, but the setter below has no such check and needs a
    // real wrapper. The cast is unchecked, so the object must be a ScriptingObjectWrapper.
    return wrapper != nullptr ? static_cast<ScriptingObjectWrapper*>(wrapper)->m_CachedPtr : nullptr;
}

void ScriptingObjectSetCachedPtr(ScriptingObjectPtr wrapper, void* cachedPtr)
{
    static_cast<ScriptingObjectWrapper*>(wrapper)->m_CachedPtr = cachedPtr;
}

int32_t ScriptingObjectGetInstanceID(ScriptingObjectPtr wrapper)
{
    return wrapper != nullptr ? static_cast<ScriptingObjectWrapper*>(wrapper)->m_InstanceID : 0;
}

void ScriptingObjectSetInstanceID(ScriptingObjectPtr wrapper, int32_t instanceID)
{
    static_cast<ScriptingObjectWrapper*>(wrapper)->m_InstanceID = instanceID;
}

ScriptingObjectPtr CreateScriptingWrapperForClassID(int classID)
{
    ScriptingEngineServices* services = GetScriptingEngineServices();
    if (services == nullptr)
        return nullptr;
    // Class IDs form a tree rooted at 0; the depth bound guards against a
    // table that loops.
    for (int depth = 0; classID != 0 && depth < 256; ++depth)
    {
        // Tries the class itself, then its bases, until one has a script class. If class 30 has
        // none and its base 8 has one, the wrapper is of the class for 8. The root, 0, is not
        // asked, since the loop ends there.
        if (ScriptingClassPtr klass = services->GetScriptingClassForClassID(classID))
            return NewObject(klass);
        classID = services->GetBaseClassID(classID);
    }
    return nullptr;
}

// ---- Exceptions ----------------------------------------------------------

namespace
{
std::string FormatExceptionMessage(const char* format, va_list args)
{
    char buffer[kScriptingExceptionMessageSize];
    if (format == nullptr)
        return std::string();
    // A longer text is cut to kScriptingExceptionMessageSize - 1 characters and still gets its
    // terminator. The call uses up args, so the caller must not read from it again.
    std::vsnprintf(buffer, sizeof(buffer), format, args);
    return buffer;
}

[[noreturn]] void RaiseInImage(ScriptingImagePtr image, const char* nameSpace, const char* className, const std::string& message)
{
    // Raise does not come back, so the functions here that start a va_list end it before they call
    // this one.
    Raise(MakeException(image, nameSpace, className, message.c_str()));
}
} // namespace

void RaiseManagedExceptionV(const char* nameSpace, const char* className, const char* format, va_list args)
{
    RaiseInImage(GetCoreLibraryImage(), nameSpace, className, FormatExceptionMessage(format, args));
}

void RaiseManagedException(const char* nameSpace, const char* className, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string message = FormatExceptionMessage(format, args);
    va_end(args);
    RaiseInImage(GetCoreLibraryImage(), nameSpace, className, message);
}

// Generates one variadic function per exception class of the core library. The body is repeated in
// each because a variadic function cannot hand its arguments on directly; it has to turn them into
// a va_list itself.
#define SCRIPTING_DEFINE_RAISE(Function, NameSpace, ClassName)                                                                             \
    void Function(const char* format, ...)                                                                                                 \
    {                                                                                                                                      \
        va_list args;                                                                                                                      \
        va_start(args, format);                                                                                                            \
        std::string message = FormatExceptionMessage(format, args);                                                                        \
        va_end(args);                                                                                                                      \
        RaiseInImage(GetCoreLibraryImage(), NameSpace, ClassName, message);                                                                \
    }

SCRIPTING_DEFINE_RAISE(RaiseIndexOutOfRangeException, "System", "IndexOutOfRangeException")
SCRIPTING_DEFINE_RAISE(RaiseNullReferenceException, "System", "NullReferenceException")
SCRIPTING_DEFINE_RAISE(RaiseArgumentException, "System", "ArgumentException")
SCRIPTING_DEFINE_RAISE(RaiseSecurityException, "System.Security", "SecurityException")

#undef SCRIPTING_DEFINE_RAISE

void RaiseVelkoException(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string message = FormatExceptionMessage(format, args);
    va_end(args);
    ScriptingEngineServices* services = GetScriptingEngineServices();
    // This exception class is looked up in an engine image, not in the core library. The first
    // assembly from the services is preferred; without services, or when they have none, the image
    // is found by its name.
    ScriptingImagePtr image = services != nullptr ? services->GetFirstAssemblyImage() : nullptr;
    if (image == nullptr)
        image = FindImage(kEngineImageName);
    RaiseInImage(image, "VelkoEngine", "VelkoException", message);
}

void RaiseNullExceptionForObject(ScriptingObjectPtr)
{
    RaiseInImage(GetCoreLibraryImage(), "System", "NullReferenceException", std::string());
}

void RaiseNullArgument()
{
    RaiseInImage(GetCoreLibraryImage(), "System", "NullReferenceException", "(null)");
}

// ---- Arrays --------------------------------------------------------------

ScriptingArrayPtr ScriptingArrayNew(ScriptingClassPtr elementClass, int, intptr_t length)
{
    return NewArray(elementClass, length);
}

int ScriptingArraySize(ScriptingArrayPtr array)
{
    return static_cast<int>(ScriptArrayLength(array));
}

void* ScriptingArrayElementAddress(ScriptingArrayPtr array, int index, int elementSize)
{
    // The index is widened before the multiplication, so on a 64-bit platform index 600000000 with
    // 8-byte elements gives 4800000000 and does not overflow an int. Nothing is checked: the index
    // must lie inside the array, and elementSize must match its elements.
    return static_cast<char*>(ScriptArrayData(array)) + static_cast<ptrdiff_t>(index) * elementSize;
}

void ScriptingArraySetElement(ScriptingArrayPtr array, int index, ScriptingObjectPtr value)
{
    ScriptingArrayElement<ScriptingObjectPtr>(array, index) = value;
}

void ScriptingArraySetString(ScriptingArrayPtr array, int index, ScriptingStringPtr value)
{
    ScriptingArrayElement<ScriptingStringPtr>(array, index) = value;
}

ScriptingStringPtr* ScriptingArrayStringElementPtr(ScriptingArrayPtr array, int index)
{
    return &ScriptingArrayElement<ScriptingStringPtr>(array, index);
}

ScriptingStringPtr ScriptingArrayGetString(ScriptingArrayPtr array, int index)
{
    return ScriptingArrayElement<ScriptingStringPtr>(array, index);
}

ScriptingArrayPtr ScriptingStringArrayFromVector(const std::vector<std::string>& strings)
{
    ScriptingArrayPtr array = ScriptingArrayNew(GetStringClass(), int(sizeof(ScriptingStringPtr)), intptr_t(strings.size()));
    for (size_t i = 0; i < strings.size(); ++i)
        ScriptingArraySetString(array, int(i), ScriptingStringNewLen(strings[i].data(), strings[i].size()));
    return array;
}

ScriptingObjectPtr ScriptingArrayGetObject(ScriptingArrayPtr array, int index)
{
    return ScriptingArrayElement<ScriptingObjectPtr>(array, index);
}

// ---- Strings -------------------------------------------------------------

ScriptingStringPtr ScriptingStringNew(const char* utf8)
{
    return NewString(utf8);
}

ScriptingStringPtr ScriptingStringNewLen(const char* utf8, size_t byteCount)
{
    return NewStringLen(utf8, byteCount);
}

namespace
{
// Managed text to engine text through the scripting layer's converter; plain
// ASCII is copied straight.
std::string ManagedStringToUTF8(const Trellis::ScriptString* s)
{
    if (s == nullptr || s->m_Length <= 0)
        return std::string();
    const uint16_t* units = reinterpret_cast<const uint16_t*>(s->m_Chars);
    const int length = s->m_Length;
    // Counts the leading units below 0x80. If that covers the whole length each unit fits one
    // byte, so "Start" takes the quick copy, while a single accented letter sends the whole text
    // to the converter.
    int ascii = 0;
    while (ascii < length && units[ascii] < 0x80)
        ++ascii;
    if (ascii == length)
        return std::string(s->m_Chars, s->m_Chars + length);
    // Room for the worst case: a UTF-16 unit needs at most three UTF-8 bytes, and a surrogate pair
    // four for its two units. A plain a followed by an accented e reserves 8 bytes; the converter
    // writes 3, and the string is cut to that.
    std::string text(size_t(length) * 4, '\0');
    int written = 0;
    ConvertUTF16toUTF8(units, length, text.data(), written);
    text.resize(size_t(written));
    return text;
}
} // namespace

std::string ScriptingStringToUTF8(ScriptingStringPtr s)
{
    return ManagedStringToUTF8(s);
}

bool ScriptingStringArgIsNull(const ICallString& s)
{
    // Null and empty strings both become empty text in ScriptingStringArgToUTF8, so a caller that
    // must tell them apart has to ask here.
    return s.str == nullptr;
}

std::string ScriptingStringArgToUTF8(const ICallString& s)
{
    return ManagedStringToUTF8(s.str);
}

// ---- Classes, fields, types, methods -------------------------------------

ScriptingClassPtr FindScriptingClass(const char* assemblyName, const char* nameSpace, const char* className)
{
    // With services installed their answer is final, even a null one; the direct lookup by image
    // name serves only when there are none.
    if (ScriptingEngineServices* services = GetScriptingEngineServices())
        return services->FindScriptingClass(assemblyName, nameSpace, className);
    return FindClass(FindImage(assemblyName), nameSpace, className);
}

const char* ScriptingClassGetName(ScriptingClassPtr klass)
{
    // Like the other accessors that go straight through their pointer, this needs a non-null
    // class; only the functions with a visible check accept null.
    return klass->GetName();
}

const char* ScriptingClassGetNamespace(ScriptingClassPtr klass)
{
    return klass->GetNamespace();
}

ScriptingClassPtr ScriptingClassGetParent(ScriptingClassPtr klass)
{
    return klass->GetParent();
}

ScriptingImagePtr ScriptingClassGetImage(ScriptingClassPtr klass)
{
    return klass->GetImage();
}

uint32_t ScriptingClassGetFlags(ScriptingClassPtr klass)
{
    return klass->GetFlags();
}

bool ScriptingClassIsAbstract(ScriptingClassPtr klass)
{
    return klass->IsAbstract();
}

bool ScriptingClassIsGeneric(ScriptingClassPtr klass)
{
    return klass->IsGeneric();
}

bool ScriptingClassIsEnum(ScriptingClassPtr klass)
{
    return klass->IsEnum();
}

bool ScriptingClassIsValueType(ScriptingClassPtr klass)
{
    return klass->IsValueType();
}

int ScriptingClassGetInstanceSize(ScriptingClassPtr klass)
{
    return klass->GetInstanceSize();
}

bool ScriptingClassIsSubclassOf(ScriptingClassPtr klass, ScriptingClassPtr base)
{
    return klass != nullptr && klass->IsSubclassOf(base);
}

bool ScriptingClassHasAttribute(ScriptingClassPtr klass, ScriptingClassPtr attributeClass)
{
    return klass != nullptr && attributeClass != nullptr && klass->HasAttribute(attributeClass);
}

bool ScriptingFieldHasAttribute(ScriptingFieldPtr field, ScriptingClassPtr attributeClass)
{
    return field != nullptr && attributeClass != nullptr && field->HasAttribute(attributeClass);
}

void ScriptingClassGetFields(ScriptingClassPtr klass, std::vector<ScriptingFieldPtr>& outFields)
{
    // Appends to what the vector already holds, so a caller can gather the fields of several
    // classes, and must clear the vector to get a fresh list.
    outFields.insert(outFields.end(), klass->GetFields().begin(), klass->GetFields().end());
}

void ScriptingClassGetMethods(ScriptingClassPtr klass, std::vector<ScriptingMethodPtr>& outMethods)
{
    outMethods.insert(outMethods.end(), klass->GetMethods().begin(), klass->GetMethods().end());
}

ScriptingFieldPtr ScriptingClassGetFieldFromName(ScriptingClassPtr klass, const char* name)
{
    return klass->GetFieldFromName(name);
}

ScriptingSystemTypeObjectPtr ScriptingClassGetSystemType(ScriptingClassPtr klass)
{
    return GetSystemType(klass);
}

ScriptingClassPtr ScriptingClassFromSystemType(ScriptingSystemTypeObjectPtr type)
{
    return GetClassFromSystemType(type);
}

ScriptingClassPtr ScriptingClassFromType(ScriptingTypePtr type)
{
    return type != nullptr ? type->GetClass() : nullptr;
}

const char* ScriptingFieldGetName(ScriptingFieldPtr field)
{
    return field->GetName();
}

ScriptingTypePtr ScriptingFieldGetType(ScriptingFieldPtr field)
{
    return field->GetType();
}

uint32_t ScriptingFieldGetFlags(ScriptingFieldPtr field)
{
    return field->GetFlags();
}

ScriptingClassPtr ScriptingFieldGetParent(ScriptingFieldPtr field)
{
    return field->GetParent();
}

int ScriptingFieldGetOffset(ScriptingFieldPtr field)
{
    return field->GetOffset();
}

int ScriptingTypeGetTypeCode(ScriptingTypePtr type)
{
    return type->GetTypeCode();
}

std::string ScriptingTypeGetName(ScriptingTypePtr type)
{
    return type->GetName();
}

const char* ScriptingMethodGetName(ScriptingMethodPtr method)
{
    return method->GetName();
}

int ScriptingMethodGetParamCount(ScriptingMethodPtr method)
{
    return method->GetParamCount();
}

ScriptingTypePtr ScriptingMethodGetParamType(ScriptingMethodPtr method, int index)
{
    return method->GetParamType(index);
}

ScriptingTypePtr ScriptingMethodGetReturnType(ScriptingMethodPtr method)
{
    return method->GetReturnType();
}

bool ScriptingMethodIsInstance(ScriptingMethodPtr method)
{
    return method->IsInstance();
}

ScriptingImagePtr ScriptingGetCoreLibraryImage()
{
    return GetCoreLibraryImage();
}

// ---- Method search -------------------------------------------------------

ScriptingMethodPtr ScriptingClassFindMethod(ScriptingClassPtr klass, const char* name, int argumentCount)
{
    return ScriptingClassFindMethodWithFlags(klass, name, argumentCount, 0);
}

namespace
{
// Walks from klass up through its parents and returns the first match, so a method redeclared in a
// derived class is found before the parent's. Within one class the order of GetMethods decides. An
// argumentCount of -1 accepts any number of parameters: a search for Spin with -1 takes the first
// Spin, with 1 only one that has a single parameter. A null klass gives null.
ScriptingMethodPtr SearchMethod(ScriptingClassPtr klass, const char* name, int argumentCount, int flags)
{
    for (ScriptingClassPtr current = klass; current != nullptr; current = current->GetParent())
    {
        for (ScriptingMethodPtr method : current->GetMethods())
        {
            // Open generic methods still have unbound type parameters and cannot be called as they
            // are, so they are passed over even when the name matches.
            if (std::strcmp(method->GetName(), name) != 0 || method->IsOpenGeneric())
                continue;
            if (argumentCount != -1 && method->GetParamCount() != argumentCount)
                continue;
            if ((flags & kScriptingMethodInstanceOnly) && method->IsStatic())
                continue;
            if ((flags & kScriptingMethodStaticOnly) && method->IsInstance())
                continue;
            if ((flags & kScriptingMethodNoParameters) && method->GetParamCount() != 0)
                continue;
            return method;
        }
        if (flags & kScriptingMethodDontSearchParents)
            break;
    }
    return nullptr;
}

// Calls and messages by name ask for the same few names on the same classes
// over and over: the answers (misses included) are remembered per thread
// until any class gains a method.
struct MethodLookupEntry
{
    // klass, argumentCount, flags and name form the key. method is the answer, where null is a
    // remembered miss, and it holds only while generation equals the runtime's current one.
    ScriptingClassPtr klass;
    ScriptingMethodPtr method;
    uint32_t generation;
    int32_t argumentCount;
    int32_t flags;
    char name[36];
};
const size_t kMethodLookupEntries = 64;
// Each thread has its own table, so no lock is needed. A slot holds one entry: a second key that
// lands on it overwrites the first, which costs a new search later but does not change the answer.
thread_local MethodLookupEntry t_MethodLookup[kMethodLookupEntries];

// Mixes the length and the first and last (up to) eight bytes of the name.
uint64_t NameHash(const char* name, size_t length)
{
    // Both start at zero, so a name shorter than eight bytes leaves known bits in the rest. For
    // the 14 characters of OnTriggerEnter, head takes OnTrigge and tail takes gerEnter; the two
    // may overlap. Different names can share a hash, which is why the lookup compares the whole
    // name.
    uint64_t head = 0;
    uint64_t tail = 0;
    std::memcpy(&head, name, std::min<size_t>(length, 8));
    if (length > 8)
        std::memcpy(&tail, name + length - 8, 8);
    uint64_t hash = (head * 0x9E3779B97F4A7C15ull) ^ (tail * 0xC2B2AE3D27D4EB4Full) ^ length;
    // Folds the high bits into the low ones, because the remainder by 64 that picks the slot uses
    // only the low six bits.
    return hash ^ (hash >> 31);
}
} // namespace

ScriptingMethodPtr ScriptingClassFindMethodWithFlags(ScriptingClassPtr klass, const char* name, int argumentCount, int flags)
{
    if (name == nullptr)
        return nullptr;
    const size_t length = std::strlen(name);
    // The terminator must fit into the entry as well, so a name of 35 characters is cached and one
    // of 36 is searched each time.
    if (length >= sizeof(MethodLookupEntry::name))
        return SearchMethod(klass, name, argumentCount, flags);
    // The count goes through uint32_t so that -1 becomes 0xFFFFFFFF and is not sign-extended into
    // all the upper bits of the hash.
    uint64_t hash = NameHash(name, length) ^ (reinterpret_cast<uintptr_t>(klass) >> 4) ^
                    (static_cast<uint64_t>(static_cast<uint32_t>(argumentCount)) << 7) ^
                    (static_cast<uint64_t>(static_cast<uint32_t>(flags)) << 13);
    hash ^= hash >> 17;
    MethodLookupEntry& entry = t_MethodLookup[hash % kMethodLookupEntries];
    // Read before the search. If a class gains a method while the search runs, the entry is stored
    // under the older generation and the next lookup searches again instead of relying on it.
    const uint32_t generation = Trellis::GetMethodTableGeneration();
    // The hash only picks the slot, so the whole key is compared. Comparing length + 1 bytes takes
    // in the terminator, so Start does not match an entry for StartGame.
    if (entry.klass == klass && entry.generation == generation && entry.argumentCount == argumentCount && entry.flags == flags &&
        std::memcmp(entry.name, name, length + 1) == 0)
        return entry.method;
    ScriptingMethodPtr method = SearchMethod(klass, name, argumentCount, flags);
    entry.klass = klass;
    entry.method = method;
    entry.generation = generation;
    entry.argumentCount = argumentCount;
    entry.flags = flags;
    std::memcpy(entry.name, name, length + 1);
    return method;
}

// ---- Objects and calls ---------------------------------------------------

ScriptingObjectPtr ScriptingObjectNew(ScriptingClassPtr klass)
{
    return NewObject(klass);
}

void ScriptingObjectInvokeDefaultConstructor(ScriptingObjectPtr object, ScriptingExceptionPtr* exception)
{
    RunDefaultConstructor(object, exception);
}

void RunDefaultConstructorLogException(ScriptingObjectPtr object)
{
    if (object == nullptr)
        return;
    ScriptingExceptionPtr exception = nullptr;
    if (!RunDefaultConstructor(object, &exception))
        ScriptingLogException(exception, 0);
}

ScriptingClassPtr ScriptingObjectGetClass(ScriptingObjectPtr object)
{
    return GetObjectClass(object);
}

ScriptingObjectPtr ScriptingValueBox(ScriptingClassPtr klass, const void* value)
{
    return Box(klass, value);
}

void* ScriptingObjectUnbox(ScriptingObjectPtr object)
{
    return Unbox(object);
}

ScriptingMethodPtr ScriptingObjectGetVirtualMethod(ScriptingObjectPtr object, ScriptingMethodPtr method)
{
    return GetVirtualMethod(object, method);
}

ScriptingObjectPtr ScriptingRuntimeInvokeArgs(ScriptingMethodPtr method, ScriptingObjectPtr object, ScriptingArguments& arguments,
                                              ScriptingExceptionPtr* exception)
{
    return Invoke(method, object, arguments.GetArgumentPointers(), exception);
}

namespace
{
// One argument of the block as an object: values boxed by their kind
// (structs by the parameter's class), references as they are.
ScriptingObjectPtr ArgumentAsObject(ScriptingMethodPtr method, const ScriptingArguments& arguments, int index)
{
    void* argument = arguments.GetArgumentPointers()[index];
    switch (arguments.GetTypeAt(index))
    {
    case ScriptingArguments::ARGTYPE_BOOLEAN:
    {
        // The slot holds a 32-bit 0 or 1, but boxing a bool reads a bool, so the value is
        // converted first instead of passing the slot's address.
        bool value = *static_cast<int32_t*>(argument) != 0;
        return Box(ClassOf<bool>(), &value);
    }
    case ScriptingArguments::ARGTYPE_INT:
        return Box(ClassOf<int32_t>(), argument);
    case ScriptingArguments::ARGTYPE_FLOAT:
        return Box(ClassOf<float>(), argument);
    case ScriptingArguments::ARGTYPE_INTPTR:
        return Box(GetIntPtrClass(), argument);
    case ScriptingArguments::ARGTYPE_STRUCT:
        // The block stores only the address of a struct, so its class has to come from the
        // method's parameter. An argument beyond the parameter list, or one whose parameter is not
        // a value type, becomes null.
        if (index < method->GetParamCount() && method->GetParamType(index)->GetClass()->IsValueType())
            return Box(method->GetParamType(index)->GetClass(), argument);
        return nullptr;
    default:
        return static_cast<ScriptingObjectPtr>(argument);
    }
}
} // namespace

ScriptingObjectPtr ScriptingRuntimeInvokeConvertArgs(ScriptingMethodPtr method, ScriptingObjectPtr object, ScriptingArguments& arguments,
                                                     ScriptingExceptionPtr* exception, bool convert)
{
    // Conversion reads the method's parameter types, so a null method takes the plain path.
    if (!convert || method == nullptr)
        return ScriptingRuntimeInvokeArgs(method, object, arguments, exception);
    // Holds one object per argument, in order: AddInt(5) followed by AddString("a") gives a boxed
    // 5 and then the string. InvokeArray takes these objects, where Invoke takes the raw pointers
    // of the block.
    ScriptArrayOf<ScriptingObjectPtr>* array =
        static_cast<ScriptArrayOf<ScriptingObjectPtr>*>(NewArray(GetSystemObjectClass(), arguments.GetCount()));
    for (int i = 0; i < arguments.GetCount(); ++i)
        array->Data()[i] = ArgumentAsObject(method, arguments, i);
    return InvokeArray(method, object, array, exception);
}

// ---- Collector, domain and threads ---------------------------------------

ScriptingGCHandle ScriptingGCHandleNewPinned(ScriptingObjectPtr object)
{
    return NewPinnedHandle(object);
}

void ScriptingGCHandleFree(ScriptingGCHandle handle)
{
    FreeHandle(handle);
}

ScriptingObjectPtr ScriptingGCHandleGetTarget(ScriptingGCHandle handle)
{
    return GetHandleTarget(handle);
}

int ScriptingPrepareCollectNoOp()
{
    return 0;
}

void ScriptingGCCollect()
{
    CollectGarbage();
}

ScriptingLivenessWalkPtr ScriptingLivenessCalculationBegin(ScriptingClassPtr filter, int expectedCount, ScriptingLivenessCallback callback,
                                                           void* userData)
{
    // Starts a walk whose pointer the next three functions take. Roots and statics are visited in
    // between, and ScriptingLivenessCalculationEnd comes last.
    return LivenessBegin(filter, expectedCount, callback, userData);
}

void ScriptingLivenessCalculationFromRoot(ScriptingObjectPtr root, ScriptingLivenessWalkPtr walk)
{
    LivenessFromRoot(root, walk);
}

void ScriptingLivenessCalculationFromStatics(ScriptingLivenessWalkPtr walk)
{
    LivenessFromStatics(walk);
}

void ScriptingLivenessCalculationEnd(ScriptingLivenessWalkPtr walk)
{
    LivenessEnd(walk);
}

ScriptingDomainPtr ScriptingDomainGet()
{
    return GetCurrentDomain();
}

ScriptingThreadPtr ScriptingThreadCurrent()
{
    return GetCurrentThread();
}

ScriptingThreadPtr ScriptingThreadAttach(ScriptingDomainPtr domain)
{
    return AttachCurrentThread(domain);
}

void ScriptingThreadDetach(ScriptingThreadPtr thread)
{
    DetachThread(thread);
}

// ---- Field checks for serialization --------------------------------------

bool IsPublicField(uint32_t fieldAttributes)
{
    // The low four bits are compared as one value, so attributes held in higher bits have no
    // influence.
    return (fieldAttributes & 0xF) == kFieldAttrPublic;
}

bool IsGenericList(ScriptingClassPtr klass)
{
    // The number after the backtick is the count of type parameters, so this is the list with one.
    // The image is compared too, since another assembly may have a class of the same name.
    return klass != nullptr && std::strcmp(klass->GetName(), "List`1") == 0 && klass->GetImage() == GetCoreLibraryImage();
}

ScriptingFieldPtr GetListItemsField(ScriptingClassPtr klass)
{
    if (!IsGenericList(klass) || klass->GetFields().size() < 2)
        return nullptr;
    // Relies on position: the second field of the core library's list is taken as the one that
    // holds the items, so a change of field order there changes the result.
    return klass->GetFields()[1];
}

std::string FormatUnsupportedEnumTypeMessage(ScriptingFieldPtr field)
{
    ScriptingClassPtr enumClass = field->GetType()->GetClass();
    ScriptingClassPtr underlying = enumClass != nullptr ? enumClass->GetElementClass() : nullptr;
    // If the enum's class or underlying type is missing the name stays empty and the message is
    // still built. snprintf cuts the whole text to 1023 characters.
    std::string typeName = underlying != nullptr ? underlying->GetType()->GetName() : std::string();
    char buffer[1024];
    std::snprintf(buffer, sizeof(buffer), "Unsupported enum type '%s' used for field '%s' in class '%s'", typeName.c_str(),
                  field->GetName(), field->GetParent()->GetName());
    return buffer;
}
