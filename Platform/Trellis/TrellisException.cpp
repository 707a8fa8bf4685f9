/*
 * Carries script exception objects through C++ throw and catch, and builds, describes and raises
 * them. A ScriptException holds its object through a pinned handle and keeps the text for what()
 * as a native string, made once at construction. MakeException creates the objects, and Raise
 * picks the C++ type to throw by walking up the object's class chain. RecordThrowingMethod later
 * writes the text from TraceFrameText into the object itself, so copies of the exception that pin
 * the same object share that trace.
 */
#include "Platform/Trellis/TrellisException.h"

#include "Platform/Trellis/TrellisInternal.h"
#include "Platform/Trellis/TrellisRuntime.h"

namespace Trellis
{
namespace
{
// An empty message leaves the class name alone: "System.ArgumentException", not
// "System.ArgumentException: ".
std::string DescribeException(const ScriptObject* exceptionObject)
{
    if (exceptionObject == nullptr)
        return "<null exception>";
    std::string text = exceptionObject->m_Class->GetFullName();
    std::string message = GetExceptionMessage(exceptionObject);
    if (!message.empty())
        text += ": " + message;
    return text;
}
} // namespace

// m_Handle is declared before m_What, so the object is pinned before its text is read.
ScriptException::ScriptException(ScriptObject* exceptionObject)
    : m_Handle(NewPinnedHandle(exceptionObject)), m_What(DescribeException(exceptionObject))
{
}

ScriptException::ScriptException(const char* nameSpace, const char* name, const char* message)
    : ScriptException(MakeException(GetCoreLibraryImage(), nameSpace, name, message))
{
}

// Each copy pins the object in a slot of its own, because every destructor frees its handle.
ScriptException::ScriptException(const ScriptException& other)
    : std::exception(other), m_Handle(NewPinnedHandle(other.GetException())), m_What(other.m_What)
{
}

ScriptException& ScriptException::operator=(const ScriptException& other)
{
    if (this != &other)
    {
        // The new handle is taken before the old one is freed, so an object held by both sides
        // stays pinned throughout.
        uint32_t handle = NewPinnedHandle(other.GetException());
        FreeHandle(m_Handle);
        m_Handle = handle;
        m_What = other.m_What;
    }
    return *this;
}

ScriptException::~ScriptException()
{
    FreeHandle(m_Handle);
}

ScriptObject* ScriptException::GetException() const
{
    return GetHandleTarget(m_Handle);
}

// #Name makes the C++ class name the script class name to look up, so the two must stay spelled
// alike.
#define TRELLIS_DEFINE_EXCEPTION(Name, NameSpace)                                                                                          \
    Name::Name(const char* message) : ScriptException(NameSpace, #Name, message) {}

TRELLIS_DEFINE_EXCEPTION(NullReferenceException, "System")
TRELLIS_DEFINE_EXCEPTION(IndexOutOfRangeException, "System")
TRELLIS_DEFINE_EXCEPTION(InvalidCastException, "System")
TRELLIS_DEFINE_EXCEPTION(ArgumentException, "System")
TRELLIS_DEFINE_EXCEPTION(OverflowException, "System")
TRELLIS_DEFINE_EXCEPTION(InvalidOperationException, "System")

#undef TRELLIS_DEFINE_EXCEPTION

ScriptObject* MakeException(ScriptClass* exceptionClass, const char* message)
{
    // Null is accepted here because the overload by name passes on the result of FindClass
    // unchecked.
    if (exceptionClass == nullptr || !exceptionClass->IsSubclassOf(GetExceptionClass()) || exceptionClass->IsAbstract())
        exceptionClass = GetExceptionClass();
    ScriptExceptionObject* exception = static_cast<ScriptExceptionObject*>(NewObject(exceptionClass));
    exception->_message = NewString(message != nullptr ? message : "");
    return exception;
}

ScriptObject* MakeException(const ScriptImage* image, const char* nameSpace, const char* name, const char* message)
{
    return MakeException(FindClass(image, nameSpace, name), message);
}

void Raise(ScriptObject* exceptionObject)
{
    if (exceptionObject == nullptr)
        throw NullReferenceException();
    // The walk starts at the object's own class, so the most derived thrower runs first. If a
    // thrower returns, the walk goes on, and the final throw keeps the [[noreturn]] promise.
    for (ScriptClass* klass = exceptionObject->m_Class; klass != nullptr; klass = klass->GetParent())
        if (ExceptionThrower thrower = klass->GetThrower())
            thrower(exceptionObject);
    throw ScriptException(exceptionObject);
}

// A by-reference second parameter gives "Game.Player:Hit(Int32, Single&)"; without a namespace the
// text starts at "Player".
std::string TraceFrameText(const ScriptMethod* method)
{
    const ScriptClass* klass = method->GetClass();
    std::string text;
    if (klass != nullptr)
    {
        const std::string nameSpace = klass->GetNamespace();
        if (!nameSpace.empty())
            text += nameSpace + ".";
        text += klass->GetName();
    }
    text += ":";
    text += method->GetName();
    text += "(";
    for (int i = 0; i < method->GetParamCount(); ++i)
    {
        if (i != 0)
            text += ", ";
        const ScriptType* type = method->GetParamType(i);
        text += type->GetClass() != nullptr ? type->GetClass()->GetName() : "<unknown>";
        if (type->IsByRef())
            text += '&';
    }
    text += ")";
    return text;
}

void RecordThrowingMethod(ScriptObject* exceptionObject, const ScriptMethod* method)
{
    // The static_cast below checks nothing at run time, so other objects must be turned away
    // first.
    if (exceptionObject == nullptr || method == nullptr || !exceptionObject->m_Class->IsSubclassOf(GetExceptionClass()))
        return;
    auto* exception = static_cast<ScriptExceptionObject*>(exceptionObject);
    // An empty trace string counts as none and is replaced.
    if (exception->_stackTraceString == nullptr || GetStringLength(exception->_stackTraceString) == 0)
        exception->_stackTraceString = NewString(TraceFrameText(method).c_str());
}

std::string GetExceptionMessage(const ScriptObject* exceptionObject)
{
    if (exceptionObject == nullptr || !exceptionObject->m_Class->IsSubclassOf(GetExceptionClass()))
        return std::string();
    return StringToUTF8(static_cast<const ScriptExceptionObject*>(exceptionObject)->_message);
}
} // namespace Trellis
