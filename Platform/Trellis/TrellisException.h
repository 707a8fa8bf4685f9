#pragma once

#include <cstdint>
#include <exception>
#include <string>

#include "Platform/Trellis/TrellisObject.h"

// Script exceptions are C++ exceptions that carry the script exception object
// (a System.Exception or a subclass). Script code throws and catches them like
// any C++ exception; every invocation boundary catches them into its
// exception slot.
namespace Trellis
{
class ScriptClass;
class ScriptImage;

class ScriptException : public std::exception
{
public:
    // Takes an existing exception object (kept alive while the C++ exception lives).
    explicit ScriptException(ScriptObject* exceptionObject);
    ScriptException(const ScriptException& other);
    ScriptException& operator=(const ScriptException& other);
    ~ScriptException() override;

    ScriptObject* GetException() const;
    // "Namespace.Class: message"
    const char* what() const noexcept override { return m_What.c_str(); }

protected:
    // Makes a new exception object of the core library class.
    ScriptException(const char* nameSpace, const char* name, const char* message);

private:
    uint32_t m_Handle = 0;
    std::string m_What;
};

#define TRELLIS_DECLARE_EXCEPTION(Name)                                                                                                    \
    class Name : public ScriptException                                                                                                    \
    {                                                                                                                                      \
    public:                                                                                                                                \
        explicit Name(const char* message = "");                                                                                           \
        explicit Name(ScriptObject* exceptionObject) : ScriptException(exceptionObject) {}                                                 \
    };

TRELLIS_DECLARE_EXCEPTION(NullReferenceException)
TRELLIS_DECLARE_EXCEPTION(IndexOutOfRangeException)
TRELLIS_DECLARE_EXCEPTION(InvalidCastException)
TRELLIS_DECLARE_EXCEPTION(ArgumentException)
TRELLIS_DECLARE_EXCEPTION(OverflowException)
TRELLIS_DECLARE_EXCEPTION(InvalidOperationException)

#undef TRELLIS_DECLARE_EXCEPTION

// A new exception object of the class with the message (the message field is
// the only one set). A class that is not an exception class gives
// System.Exception with the message.
ScriptObject* MakeException(ScriptClass* exceptionClass, const char* message);
// The same, by image, namespace and class name; a missing class gives
// System.Exception with the message.
ScriptObject* MakeException(const ScriptImage* image, const char* nameSpace, const char* name, const char* message);
// Throws the C++ exception type of the object's class (its nearest parent that
// has one; ScriptException otherwise).
[[noreturn]] void Raise(ScriptObject* exceptionObject);
// The message text of an exception object.
std::string GetExceptionMessage(const ScriptObject* exceptionObject);
class ScriptMethod;
// One frame of a script stack trace: "Namespace.Class:Method(Type, Type)"
// ("&" after a by-reference parameter's type).
std::string TraceFrameText(const ScriptMethod* method);
// C++ script code keeps no frame records, so an exception that escapes a
// method an invocation called gets that method as its trace, unless it
// already has one (the innermost invocation names it).
void RecordThrowingMethod(ScriptObject* exceptionObject, const ScriptMethod* method);
} // namespace Trellis
