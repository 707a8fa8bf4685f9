/*
 * Turns reports into console text and offers them to replaceable hooks. ReportMessage lets the
 * preprocess hook fill in stack traces and change the file name, then hands over to
 * PrintReportedMessage, which prints under a console type derived from the mode bits and calls the
 * listener last. Reports and plain console text both end in PrintConsoleV, where the console hook
 * can take the text instead of stdout. The hooks are process-wide atomics, while the recursion
 * flag is kept per thread. ReportMessageOnce filters repeats through a mutex-guarded set before it
 * calls ReportMessage.
 */
#include "Core/Logging/LogAssert.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>

#include "Core/Allocator/STLAllocator.h"
#include "Core/Misc/StaticInitialize.h"

namespace
{
// Console type of direct console output.
const int kConsoleTypePrint = 5;

// Null means no hook is installed. Constant initialization makes the three pointers usable even by
// reports raised from other static constructors.
constinit std::atomic<ConsoleHookFunction> s_ConsoleHook{nullptr};
constinit std::atomic<ReportPreprocessHook> s_PreprocessHook{nullptr};
constinit std::atomic<ReportListener> s_ReportListener{nullptr};

// True while this thread is inside the reporter: a report raised meanwhile
// (from a hook, or from an allocation failing while the text is built) is
// dropped instead of recursing.
thread_local bool t_InsideReporter = false;

// Does not nest: the destructor clears the flag outright instead of restoring its old value, so a
// scope may be opened only after checking that the flag is false.
class ReporterScope
{
public:
    ReporterScope() { t_InsideReporter = true; }
    ~ReporterScope() { t_InsideReporter = false; }
    ReporterScope(const ReporterScope&) = delete;
    ReporterScope& operator=(const ReporterScope&) = delete;
};

typedef std::basic_string<char, std::char_traits<char>, stl_allocator<char, kMemUtility>> UtilityString;

// Identity of a report that is printed once. The same text under another mode or instance ID is a
// different key and is printed again.
struct ReportOnceKey
{
    UtilityString message;
    int mode;
    int32_t instanceID;
};

// Instance ID first, then mode, then the text byte by byte.
struct ReportOnceKeyLess
{
    bool operator()(const ReportOnceKey& a, const ReportOnceKey& b) const
    {
        if (a.instanceID != b.instanceID)
            return a.instanceID < b.instanceID;
        if (a.mode != b.mode)
            return a.mode < b.mode;
        return a.message < b.message;
    }
};

typedef std::set<ReportOnceKey, ReportOnceKeyLess, stl_allocator<ReportOnceKey, kMemUtility>> ReportOnceSet;

constinit StaticGlobal<ReportOnceSet> s_LogMessages("LogMessages", kMemUtility);
// The variable exists so that its initializer registers the set during static initialization.
int s_LogMessagesRegistered = s_LogMessages.Register(kStaticGlobalCreateOnInitialize);

// The set is meant for the main thread; the lock keeps a stray caller on
// another thread from corrupting it.
constinit std::mutex s_LogMessagesMutex;

FILE* GetConsoleFile()
{
    static FILE* const file = stdout;
    return file;
}

void PrintConsoleWithType(int consoleType, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    PrintConsoleV(consoleType, format, args);
    va_end(args);
}

// Prints `text` followed by the console text's format, choosing the one- or
// two-line form by whether `text` holds a line break.
void PrintConsoleText(const char* text, int errorNum, const char* file, int line, int consoleType)
{
    const bool multiLine = std::strchr(text, '\n') != nullptr;
    if (errorNum != 0)
    {
        if (multiLine)
            PrintConsoleWithType(consoleType, "%s \n(Error: %i Filename: %s Line: %i)\n\n", text, errorNum, file, line);
        else
            PrintConsoleWithType(consoleType, "%s (Error: %i Filename: %s Line: %i)\n", text, errorNum, file, line);
    }
    else
    {
        if (multiLine)
            PrintConsoleWithType(consoleType, "%s \n(Filename: %s Line: %i)\n\n", text, file, line);
        else
            PrintConsoleWithType(consoleType, "%s (Filename: %s Line: %i)\n", text, file, line);
    }
}
} // namespace

// The tests run from the highest type down, so the first matching mask wins: mode 0x204 matches
// both 0x404 and 0x280 and gives 3, mode 0x200 gives 2, and a mode with none of these bits gives
// 0.
int GetConsoleTypeForMode(int mode)
{
    if (mode & 0x404)
        return 3;
    if (mode & 0x280)
        return 2;
    if (mode & 0x200002)
        return 1;
    return 0;
}

void ReportMessage(const char* message, int errorNum, const char* file, int line, int mode, int32_t contextInstanceID)
{
    // Would be dropped by the output stage anyway; spare the hook's work.
    if (t_InsideReporter)
        return;
    if (message == nullptr)
        message = "";
    if (file == nullptr)
        file = "";

    std::string processedStackTrace;
    std::string rawStackTrace;
    std::string fileText;
    if (ReportPreprocessHook hook = s_PreprocessHook.load(std::memory_order_acquire))
    {
        // The hook may rewrite fileText, so file is pointed at it again afterwards. The string is
        // declared outside this block because file must stay valid until the print call below.
        fileText = file;
        hook(message, processedStackTrace, rawStackTrace, errorNum, fileText, line, mode, contextInstanceID);
        file = fileText.c_str();
    }
    PrintReportedMessage(message, processedStackTrace.c_str(), rawStackTrace.c_str(), errorNum, file, line, mode, contextInstanceID);
}

namespace
{
void PrintReportText(const char* message, const char* rawStackTrace, int errorNum, const char* file, int line, int mode)
{
    const int consoleType = GetConsoleTypeForMode(mode);

    // Only a null trace takes this path. ReportMessage passes an empty string when it has no
    // trace, so its text still gains a line break and is printed in the two-line form.
    if (rawStackTrace == nullptr)
    {
        PrintConsoleText(message, errorNum, file, line, consoleType);
        return;
    }

    // Message, a line break, then the trace; most reports fit on the stack.
    const size_t messageLength = std::strlen(message);
    const size_t traceLength = std::strlen(rawStackTrace);
    const size_t textLength = messageLength + 1 + traceLength;
    char buffer[1024];
    // Strictly less, to leave room for the terminator: a text of 1023 characters fills the buffer
    // exactly, and one of 1024 goes to the heap.
    if (textLength < sizeof(buffer))
    {
        std::memcpy(buffer, message, messageLength);
        buffer[messageLength] = '\n';
        // The extra byte copies the trace's terminator, which ends the joined text.
        std::memcpy(buffer + messageLength + 1, rawStackTrace, traceLength + 1);
        PrintConsoleText(buffer, errorNum, file, line, consoleType);
        return;
    }
    try
    {
        std::string text;
        text.reserve(textLength);
        text.append(message, messageLength).append(1, '\n').append(rawStackTrace, traceLength);
        PrintConsoleText(text.c_str(), errorNum, file, line, consoleType);
    }
    catch (...)
    {
        // The reporter never fails: without memory for the trace, the message
        // goes out alone.
        PrintConsoleText(message, errorNum, file, line, consoleType);
    }
}
} // namespace

void PrintReportedMessage(const char* message, const char* processedStackTrace, const char* rawStackTrace, int errorNum, const char* file,
                          int line, int mode, int32_t contextInstanceID)
{
    (void)processedStackTrace;
    (void)contextInstanceID;
    if (t_InsideReporter)
        return;
    // Must follow the check above, and covers the listener call too, so a report raised by the
    // listener on this thread is dropped.
    ReporterScope scope;

    if (message == nullptr)
        message = "";
    if (file == nullptr)
        file = "";
    PrintReportText(message, rawStackTrace, errorNum, file, line, mode);
    if (ReportListener listener = s_ReportListener.load(std::memory_order_acquire))
        listener(message, rawStackTrace, mode);
}

void ReportMessageOnce(const std::string& message, int mode, int32_t contextInstanceID)
{
    {
        // The lock ends with this block, before ReportMessage runs. The mutex is not recursive, so
        // a hook or listener that called ReportMessageOnce or ClearReportMessageOnce would
        // otherwise block on its own thread.
        std::lock_guard<std::mutex> lock(s_LogMessagesMutex);
        // While the set does not exist, nothing is filtered and the message is reported on each
        // call.
        if (ReportOnceSet* reported = s_LogMessages.Get())
        {
            ReportOnceKey key{UtilityString(message.data(), message.size()), mode, contextInstanceID};
            if (!reported->insert(std::move(key)).second)
                return;
        }
    }
    ReportMessage(message.c_str(), 0, "", 0, mode, contextInstanceID);
}

void ClearReportMessageOnce()
{
    std::lock_guard<std::mutex> lock(s_LogMessagesMutex);
    if (ReportOnceSet* reported = s_LogMessages.Get())
        reported->clear();
}

// The release store pairs with the acquire load at the call site, so data written before
// installing a hook is visible to it. Null removes the hook, but a call that has already loaded
// the old pointer still runs it. The two setters below work alike.
void SetConsoleHook(ConsoleHookFunction hook)
{
    s_ConsoleHook.store(hook, std::memory_order_release);
}

void SetReportPreprocessHook(ReportPreprocessHook hook)
{
    s_PreprocessHook.store(hook, std::memory_order_release);
}

void SetReportListener(ReportListener listener)
{
    s_ReportListener.store(listener, std::memory_order_release);
}

void PrintConsoleV(int consoleType, const char* format, va_list args)
{
    if (format == nullptr)
        return;
    if (ConsoleHookFunction hook = s_ConsoleHook.load(std::memory_order_acquire))
    {
        // The hook gets its own copy because reading a va_list uses it up, and vfprintf still
        // needs the arguments when the hook returns nonzero. Zero means the hook has dealt with
        // the text.
        va_list hookArgs;
        va_copy(hookArgs, args);
        const int result = hook(consoleType, format, hookArgs);
        va_end(hookArgs);
        if (result == 0)
            return;
    }
    FILE* file = GetConsoleFile();
    if (file == nullptr)
        return;
    std::vfprintf(file, format, args);
    // Flushed each time so that the text is not left in the stdio buffer if the process aborts
    // next.
    std::fflush(file);
}

void PrintConsole(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    PrintConsoleV(kConsoleTypePrint, format, args);
    va_end(args);
}

// Prints each piece with its own PrintConsole call, so a console hook sees one line at a time.
// Runs of line breaks count as one, which drops blank lines, and longer lines are cut at the
// limit: with a limit of 4, "abcdef\n\ngh" comes out as "abcd", "ef" and "gh".
void PrintConsoleLines(const char* text, int maxLineLength)
{
    if (text == nullptr)
        return;
    // -1 asks for the default; other values that would never advance get it too.
    const size_t limit = maxLineLength > 0 ? size_t(maxLineLength) : 1023;
    auto isBreak = [](char c) { return c == '\n' || c == '\r'; };

    std::string line;
    const char* p = text;
    while (isBreak(*p))
        ++p;
    while (*p != '\0')
    {
        size_t length = 0;
        while (length < limit && p[length] != '\0' && !isBreak(p[length]))
            ++length;
        line.assign(p, length);
        // The text goes in as an argument, not as the format, so percent signs in it are printed
        // unchanged.
        PrintConsole("%s\n", line.c_str());
        p += length;
        while (isBreak(*p))
            ++p;
    }
}
