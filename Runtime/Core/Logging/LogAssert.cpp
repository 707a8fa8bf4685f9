// Minimal stand-in of the reporter; replaced by the full reporter.
#include "Runtime/Core/Logging/LogAssert.h"

#include <cstdio>

void ReportMessage(const char* message, int errorNum, const char* file, int line, int mode, int32_t contextInstanceID)
{
    // The two empty strings fill parameters that the printer leaves unnamed and ignores.
    PrintReportedMessage(message, "", "", errorNum, file, line, mode, contextInstanceID);
}

void PrintReportedMessage(const char* message, const char*, const char*, int, const char* file, int line, int, int32_t)
{
    // A null file prints as an empty name. The message is an argument and not the format, so a
    // percent sign in it comes out unchanged.
    std::printf("%s \n(Filename: %s Line: %i)\n\n", message, file ? file : "", line);
    std::fflush(stdout);
}

void ReportMessageOnce(const std::string& message, int mode, int32_t contextInstanceID)
{
    ReportMessage(message.c_str(), 0, "", 0, mode, contextInstanceID);
}

void ClearReportMessageOnce() {}
int GetConsoleTypeForMode(int) { return 0; }
void SetConsoleHook(ConsoleHookFunction) {}
void SetReportPreprocessHook(ReportPreprocessHook) {}

void PrintConsoleV(int, const char* format, va_list args)
{
    std::vfprintf(stdout, format, args);
    std::fflush(stdout);
}

void PrintConsole(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    // The 5 has no effect here: PrintConsoleV ignores its first parameter.
    PrintConsoleV(5, format, args);
    va_end(args);
}

void PrintConsoleLines(const char* text, int)
{
    PrintConsole("%s\n", text);
}
