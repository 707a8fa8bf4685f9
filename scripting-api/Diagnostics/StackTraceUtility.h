#pragma once

#include <string>
#include <vector>

#include "Platform/Trellis/TrellisClass.h"
#include "Platform/Trellis/TrellisObject.h"

// The texts the engine logs for script errors and logs: formatted script
// stack traces, exception texts, and cleaned native traces.
namespace VelkoEngine
{
// One frame of a script stack trace. A frame without method stands for code
// the runtime cannot name.
struct ScriptStackFrame
{
    const Trellis::ScriptMethod* method = nullptr;
    // Empty when the frame carries no file information.
    std::string fileName;
    int line = 0;
};
typedef std::vector<ScriptStackFrame> ScriptStackTrace;

// Where the current thread's script stack comes from: fills `out` innermost
// frame first, leaving out the `skipFrames` innermost ones. C++ scripts keep
// no frame records of their own, so without a provider the stack is empty.
typedef void (*ScriptStackProvider)(int skipFrames, bool withFileInfo, ScriptStackTrace& out);
void SetScriptStackProvider(ScriptStackProvider provider);

struct StackTraceUtility
{
    static void SetProjectFolder(Trellis::ScriptString* folder);
    static std::string GetProjectFolder();

    // The caller's stack, the frame of this call itself skipped.
    static Trellis::ScriptString* ExtractStackTrace();
    // "Namespace.Class:Method(Type, Type) (at file:line)\n" per frame.
    static std::string ExtractFormattedStackTrace(const ScriptStackTrace& stackTrace);
    // `name` must be a string: null raises the null-reference error, another
    // object the invalid-cast error.
    static bool IsSystemStacktraceType(Trellis::ScriptObject* name);
    static bool IsSystemStacktraceType(const std::string& name);
    // message, "\n", trace.
    static Trellis::ScriptString* ExtractStringFromException(Trellis::ScriptObject* exception);
    static void ExtractStringFromExceptionInternal(Trellis::ScriptObject* exceptiono, Trellis::ScriptString*& message,
                                                   Trellis::ScriptString*& stackTrace);
    static Trellis::ScriptString* PostprocessStacktrace(Trellis::ScriptString* oldString, bool stripEngineInternalInformation);
    static std::string PostprocessStacktrace(const std::string& oldString, bool stripEngineInternalInformation);
};

// The engine's exception class "VelkoEngine.VelkoException" as its
// constructors make it; each stores the result code kVelkoExceptionResult.
constexpr int32_t kVelkoExceptionResult = -2147467261; // 0x80004003
Trellis::ScriptObject* NewVelkoException();
Trellis::ScriptObject* NewVelkoException(const char* message);
Trellis::ScriptObject* NewVelkoException(const char* message, Trellis::ScriptObject* innerException);

// Composite formatting of the engine API (VelkoString.Format).
struct VelkoString
{
    static Trellis::ScriptString* Format(Trellis::ScriptString* fmt, Trellis::ScriptArrayOf<Trellis::ScriptObject*>* args);
};

void LinkStackTraceClasses();
} // namespace VelkoEngine
