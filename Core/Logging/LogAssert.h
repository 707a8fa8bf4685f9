#pragma once

#include <cstdarg>
#include <cstdint>
#include <string>

// Mode flags of a report. The reporter itself only derives the console type
// from them; the scripting bridge's pre-processing hook reads a few more.
enum LogMessageFlags : int32_t
{
    kError = 1,
    kAssert = 2,
    kLog = 4,
    kFatal = 16,
    kScriptingError = 256,
    kScriptingWarning = 512,
    kScriptingLog = 1024,
    kScriptCompileError = 2048,
    kScriptCompileWarning = 4096,
    kStickyError = 8192,
    kMayIgnoreLineNumber = 16384,
    kReportBug = 32768,
    kDisplayPreviousErrorInStatusBar = 65536,
    kScriptingException = 131072,
    kDontExtractStacktrace = 262144,
    kAssetImportError = 64,
    kAssetImportWarning = 128,
    kScriptingAssertion = 2097152,

    kErrorMode = kError,
    kWarningMode = kScriptingWarning,
    kLogMode = kLog,
    kScriptMessageMode = 2052,
    kOutOfMemoryMode = 32785,
    kScriptExceptionMode = 131332,
};

// The one reporter of errors, warnings and log lines. Never fatal: it always
// returns to its caller.
void ReportMessage(const char* message, int errorNum, const char* file, int line, int mode, int32_t contextInstanceID);

// Output stage; the scripting bridge calls it directly with script traces.
// A given raw trace (even an empty one) follows the message on its own line;
// a null rawStackTrace means "no trace given". A report raised while the same
// thread is already in here is dropped.
void PrintReportedMessage(const char* message, const char* processedStackTrace, const char* rawStackTrace, int errorNum, const char* file,
                          int line, int mode, int32_t contextInstanceID);

// Reports once per {message, mode, context instance ID} until cleared. Before
// the static initialisation has created the set it reports every time.
void ReportMessageOnce(const std::string& message, int mode, int32_t contextInstanceID);
void ClearReportMessageOnce();

// Console type handed to the console hook for a mode (0, 1, 2 or 3);
// PrintConsole uses 5.
int GetConsoleTypeForMode(int mode);

// Sees every console text before standard output does; returns 0 when it has
// consumed the text, nonzero to let it through. The arguments are only valid
// during the call.
typedef int (*ConsoleHookFunction)(int consoleType, const char* format, va_list args);
void SetConsoleHook(ConsoleHookFunction hook);

// Runs first in ReportMessage: may fill both stack traces and change the file
// and line the report shows. Null removes it.
typedef void (*ReportPreprocessHook)(const char* message, std::string& processedStackTrace, std::string& rawStackTrace, int errorNum,
                                     std::string& file, int& line, int mode, int32_t contextInstanceID);
void SetReportPreprocessHook(ReportPreprocessHook hook);

// Runs last in the output stage with each printed report (the message, the
// raw trace or null, the mode), on the reporting thread; a report it raises is
// dropped. Null removes it.
typedef void (*ReportListener)(const char* message, const char* rawStackTrace, int mode);
void SetReportListener(ReportListener listener);

// Console output: the console hook first, then standard output, flushed.
void PrintConsoleV(int consoleType, const char* format, va_list args);
void PrintConsole(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;
// Prints a long text line by line; -1 means lines of at most 1,023 characters.
void PrintConsoleLines(const char* text, int maxLineLength);

#define ErrorString(message) ReportMessage((message), 0, __FILE__, __LINE__, kErrorMode, 0)
#define ErrorStringObject(message, instanceID) ReportMessage((message), 0, __FILE__, __LINE__, kErrorMode, (instanceID))
#define WarningString(message) ReportMessage((message), 0, __FILE__, __LINE__, kWarningMode, 0)
#define WarningStringObject(message, instanceID) ReportMessage((message), 0, __FILE__, __LINE__, kWarningMode, (instanceID))
#define LogString(message) ReportMessage((message), 0, __FILE__, __LINE__, kLogMode, 0)
