/*
 * Adds script stack traces to engine reports, passes reports on to the script log callback, and
 * turns script exceptions into reports. ScriptingPreprocessReport and
 * ScriptingForwardReportToLogCallback are the hooks that InitializeScriptingRuntime installs;
 * ScriptingLogException is the way in for exceptions. Both the log path and the exception path
 * send their raw trace through PostprocessScriptStacktrace. The formatting itself is done by
 * script methods, so each step copes with a missing method or a thrown exception. A per-thread
 * flag stops trace extraction from nesting, and a process-wide flag limits the project folder call
 * to one attempt.
 */
#include <atomic>

#include "Platform/Trellis/TrellisRuntime.h"
#include "Runtime/Objects/BaseClasses/Component.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Strings/StringUtilities.h"
#include "Core/Threads/Thread.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "Runtime/Simulation/Scripting/ScriptingEngineServices.h"
#include "Runtime/Simulation/Scripting/ScriptingRuntime.h"
#include "Runtime/Simulation/Scripting/ScriptingThreadAttach.h"

namespace
{
// Goes out as the file of every exception report, together with line -1.
const char* const kExceptionFileText = "currently not available on trellis";
std::atomic<bool> s_ProjectFolderSet{false};

// Set while this thread runs script code for a report: script code that
// reports in turn must not start another trace.
thread_local bool t_InScriptTrace = false;

// The destructor clears the flag instead of restoring an earlier value. That is enough because
// ExtractScriptStackTraceForLog returns on a set flag before it makes a scope, so scopes never
// nest on a thread.
struct ScriptTraceScope
{
    ScriptTraceScope() { t_InScriptTrace = true; }
    ~ScriptTraceScope() { t_InScriptTrace = false; }
};

// "on the game object 'Name'" for a component's instance ID; empty for
// anything else.
std::string DescribeContextGameObject(int32_t instanceID)
{
    if (instanceID == 0)
        return std::string();
    Object* object = Object::IDToPointer(instanceID);
    // The class check is what makes the cast below valid; the ID may belong to an object of
    // another class.
    if (object == nullptr || !Object::IsDerivedFrom(object->GetClassID(), ClassID::Component))
        return std::string();
    const GameObject* gameObject = static_cast<Component*>(object)->GetGameObjectPtr();
    if (gameObject == nullptr)
        return std::string();
    return FormatString("on the game object '%s'", gameObject->GetName());
}

// Null when the services do not exist, so callers test a single pointer for both a missing service
// and a missing method.
ScriptingMethodPtr GetCommonMethod(CommonScriptingMethod which)
{
    ScriptingEngineServices* services = GetScriptingEngineServices();
    return services != nullptr ? services->GetCommonMethod(which) : nullptr;
}
} // namespace

void ExtractScriptStackTraceForLog(const char* message, std::string& outProcessedStackTrace, std::string& outStackTrace, const char* file,
                                   int line, int mode)
{
    (void)message;
    // Worker threads and threads without a runtime record get no script trace. On this and every
    // other early return before the trace is stored, both outputs keep what the caller put in
    // them.
    if (!IsScriptingRuntimeRunning() || !CurrentThread::IsMainThread() || ScriptingThreadCurrent() == nullptr)
        return;
    if (mode & kDontExtractStacktrace)
        return;
    if (t_InScriptTrace)
        return;
    ScriptTraceScope scope;

    ScriptingClassPtr utility = FindScriptingClass("VelkoEngine.dll", "VelkoEngine", "StackTraceUtility");
    if (utility == nullptr)
        return;
    ScriptingMethodPtr extract = ScriptingClassFindMethodWithFlags(utility, "ExtractStackTrace", 0, kScriptingMethodStaticOnly);
    if (extract == nullptr)
        return;
    ScriptingExceptionPtr exception = nullptr;
    // The method is static and gets no arguments, hence the two nulls.
    ScriptingObjectPtr result = Trellis::Invoke(extract, nullptr, nullptr, &exception);
    if (exception != nullptr)
    {
        PrintConsole("Failed to extract trellis stacktrace from Log message\n");
        return;
    }
    std::string trace = ScriptingStringToUTF8(static_cast<ScriptingStringPtr>(result));
    if (trace.empty())
        return;
    if (!(mode & kMayIgnoreLineNumber))
        trace = FormatString("%s\n[%s line %d]", trace.c_str(), file != nullptr ? file : "", line);
    // The raw trace is stored before post-processing, so it survives when that step fails and
    // leaves the processed text as it was.
    outStackTrace = trace;
    PostprocessScriptStacktrace(outStackTrace.c_str(), outProcessedStackTrace);
}

void PostprocessScriptStacktrace(const char* stackTrace, std::string& outText)
{
    // The exchange sets the flag before the call, not after it. If the call throws,
    // ScriptingLogException comes back into this function through ExtractExceptionStrings; the
    // flag already set makes it skip this block instead of recursing. A missing method or a failed
    // call is not tried again.
    if (!s_ProjectFolderSet.exchange(true))
    {
        if (ScriptingMethodPtr setProjectFolder = GetCommonMethod(kCommonMethodSetProjectFolder))
        {
            void* args[] = {ScriptingStringNew("TrellisTOBEIMPLEMENTED")};
            ScriptingExceptionPtr exception = nullptr;
            Trellis::Invoke(setProjectFolder, nullptr, args, &exception);
            if (exception != nullptr)
                ScriptingLogException(exception, 0);
        }
    }
    ScriptingMethodPtr postprocess = GetCommonMethod(kCommonMethodPostprocessStacktrace);
    if (postprocess == nullptr)
        return;
    bool skipFrames = true;
    // A script object is passed as its own pointer, a plain value by its address, so skipFrames
    // must outlive the call.
    void* args[] = {ScriptingStringNew(stackTrace), &skipFrames};
    ScriptingExceptionPtr exception = nullptr;
    ScriptingObjectPtr result = Trellis::Invoke(postprocess, nullptr, args, &exception);
    if (exception != nullptr)
    {
        // outText is left untouched here and when the method is missing, so callers must pass a
        // string that is already in a usable state.
        PrintConsole("Failed to postprocess stacktrace\n");
        return;
    }
    outText = ScriptingStringToUTF8(static_cast<ScriptingStringPtr>(result));
}

void ExtractExceptionStrings(ScriptingExceptionPtr exception, ScriptingExceptionReport& outReport)
{
    ScriptingStringPtr message = nullptr;
    ScriptingStringPtr stackTrace = nullptr;
    if (ScriptingMethodPtr extract = GetCommonMethod(kCommonMethodExtractStringFromExceptionInternal))
    {
        // The exception goes in; the method hands both strings back through the addresses of the
        // two locals.
        void* args[] = {exception, &message, &stackTrace};
        ScriptingExceptionPtr thrown = nullptr;
        Trellis::Invoke(extract, nullptr, args, &thrown);
        if (thrown != nullptr)
        {
            std::string text = "Couldn't extract exception string from exception (another exception of class '";
            text += ScriptingClassGetName(ScriptingObjectGetClass(thrown));
            text += "' was thrown while processing the stack trace)";
            // The extraction failure is reported on its own, and outReport stays as the caller
            // made it.
            ReportMessage(text.c_str(), 0, "", 403, kError, 0);
            return;
        }
    }
    outReport.message = ScriptingStringToUTF8(message);
    std::string rawTrace = ScriptingStringToUTF8(stackTrace);
    PostprocessScriptStacktrace(rawTrace.c_str(), outReport.processedStackTrace);
    outReport.stackTrace = rawTrace;
    outReport.errorNum = 0;
    outReport.file = kExceptionFileText;
    outReport.line = -1;
}

// Adapter with the hook's signature. File and line arrive by reference but are only read, for the
// location line at the end of the trace.
void ScriptingPreprocessReport(const char* message, std::string& processedStackTrace, std::string& rawStackTrace, int, std::string& file,
                               int& line, int mode, int32_t)
{
    ExtractScriptStackTraceForLog(message, processedStackTrace, rawStackTrace, file.c_str(), line, mode);
}

void ScriptingForwardReportToLogCallback(const char* message, const char* rawStackTrace, int mode)
{
    if (!IsScriptingRuntimeRunning())
        return;
    ScriptingMethodPtr callLogCallback = GetCommonMethod(kCommonMethodApplicationCallLogCallback);
    if (callLogCallback == nullptr)
        return;
    // Has to precede the string creation below, since a worker thread must be attached before it
    // touches script objects. It does nothing on the main thread, and it comes after the early
    // returns so that reports without a callback attach nobody.
    ScriptingThreadAttachScope attach;
    // The script log types are the console types, with exceptions apart
    // (their mode carries the log bit too).
    int32_t type = (mode & kScriptingException) ? 4 : GetConsoleTypeForMode(mode);
    bool invokedOnMainThread = CurrentThread::IsMainThread();
    void* args[] = {ScriptingStringNew(message), ScriptingStringNew(rawStackTrace != nullptr ? rawStackTrace : ""), &type,
                    &invokedOnMainThread};
    // A handler's exception cannot be reported from inside the reporter; it
    // ends that handler only.
    ScriptingExceptionPtr exception = nullptr;
    Trellis::Invoke(callLogCallback, nullptr, args, &exception);
}

void ScriptingLogException(ScriptingExceptionPtr exception, int32_t contextInstanceID, const char* prefix)
{
    ScriptingExceptionReport report;
    ExtractExceptionStrings(exception, report);
    std::string message = prefix != nullptr ? prefix : "";
    message += report.message;
    // The trace names the script's class and method; the game object it sat
    // on follows.
    std::string trace = report.stackTrace;
    const std::string where = DescribeContextGameObject(contextInstanceID);
    // Starts a new line only when needed: "A:B ()" gets a line break before "on the game object
    // 'Door'", while an empty trace or one that ends in a line break gets none.
    if (!where.empty())
        trace += (trace.empty() || trace.back() == '\n' ? "" : "\n") + where;
    // The game object line is in the raw trace only; the processed one goes out as the script
    // method returned it.
    PrintReportedMessage(message.c_str(), report.processedStackTrace.c_str(), trace.c_str(), report.errorNum, kExceptionFileText,
                         report.line, kScriptExceptionMode, contextInstanceID);
}
