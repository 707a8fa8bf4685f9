/*
 * Runs the log reporter with hooks installed and checks what reaches the console, standard output
 * and those hooks. The fixture installs a hook that stores each console call in one mutex-guarded
 * list; a test then calls the reporter and empties the list to compare format, text, console type
 * and thread. Taking the records also clears them, so a comparison sees only what was printed
 * since the previous take. The hooks, the hook result and the report-once set outlive a single
 * test, which is why the fixture resets them around each one.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Core/Logging/LogAssert.h"

namespace
{
// One call of a console hook. Both the raw format and the expanded text are kept, so a test can
// tell a wrong choice of format from wrong arguments.
struct ConsoleRecord
{
    int consoleType;
    std::string format;
    std::string text;
    std::thread::id thread;
};

// Guards g_Records, since the hook runs on whichever thread reports and some tests report from
// several.
std::mutex g_RecordsMutex;
std::vector<ConsoleRecord> g_Records;
// What RecordingHook returns: 0 consumes the text, anything else lets it go on to standard output.
std::atomic<int> g_HookResult{0};

// Expands the format in two passes: the first only measures, the second writes into a string of
// exactly that length.
std::string FormatV(const char* format, va_list args)
{
    // vsnprintf uses up the va_list it is given, so the measuring pass works on a copy and leaves
    // args intact for the second pass.
    va_list sizeArgs;
    va_copy(sizeArgs, args);
    const int size = std::vsnprintf(nullptr, 0, format, sizeArgs);
    va_end(sizeArgs);
    // A negative size means the format could not be expanded; the string is then empty instead of
    // being sized by a huge unsigned number.
    std::string text(size_t(size > 0 ? size : 0), '\0');
    // The limit counts the terminator: for "abc" the size is 3 and the limit 4, and the last byte
    // written is the null the string already ends with.
    std::vsnprintf(text.data(), text.size() + 1, format, args);
    return text;
}

// The arguments are valid only during the hook call, so the text is expanded here and not when a
// test looks at the record. This happens before the lock is taken, which keeps the locked part
// down to the push.
void Record(int consoleType, const char* format, va_list args)
{
    ConsoleRecord record{consoleType, format, FormatV(format, args), std::this_thread::get_id()};
    std::lock_guard<std::mutex> lock(g_RecordsMutex);
    g_Records.push_back(std::move(record));
}

int RecordingHook(int consoleType, const char* format, va_list args)
{
    Record(consoleType, format, args);
    return g_HookResult.load();
}

// Swaps the list out under the lock, so the caller owns its copy and the shared list is empty for
// the next step of the test.
std::vector<ConsoleRecord> TakeRecords()
{
    std::lock_guard<std::mutex> lock(g_RecordsMutex);
    std::vector<ConsoleRecord> records;
    records.swap(g_Records);
    return records;
}

// Shorthand for tests that compare only the text; like TakeRecords it empties the list.
std::vector<std::string> TakeTexts()
{
    std::vector<std::string> texts;
    for (const ConsoleRecord& record : TakeRecords())
        texts.push_back(record.text);
    return texts;
}

// Every test starts with the recording hook consuming the console text, no
// pre-processing hook and an empty report-once set, and leaves no hook behind.
class ReporterTest : public testing::Test
{
protected:
    void SetUp() override
    {
        TakeRecords();
        g_HookResult = 0;
        ClearReportMessageOnce();
        SetConsoleHook(&RecordingHook);
    }
    void TearDown() override
    {
        // The hooks go first, so that nothing can be recorded after the list is emptied for the
        // last time.
        SetConsoleHook(nullptr);
        SetReportPreprocessHook(nullptr);
        TakeRecords();
    }
};

// ---------------------------------------------------------------------------
// Console text

struct ReportTextCase
{
    const char* name;
    bool throughReportMessage; // else PrintReportedMessage with `rawTrace`
    std::string message;
    // Null and "" are different cases: with null a one-line message keeps its location on the same
    // line, with "" the location moves to a line of its own.
    const char* rawTrace;
    int errorNum;
    const char* file;
    int line;
    std::string expectedFormat;
    std::string expectedText;
};

TEST_F(ReporterTest, ConsoleTextAndFormat)
{
    // The case below keeps only a pointer into this string, so it has to live as long as the
    // table.
    const std::string longTrace(2000, 't');
    // Where a trace is given, even an empty one, the %s argument is the message, a line break and
    // the trace. "Hello" with "" becomes "Hello\n", and the format adds " \n(Filename: ...", which
    // gives the "Hello\n \n(" seen in the rows. The error number appears only when it is not 0,
    // and -3 counts as an error too.
    const ReportTextCase cases[] = {
        {"report, no error, empty file, line 0", true, "Hello", nullptr, 0, "", 0, "%s \n(Filename: %s Line: %i)\n\n",
         "Hello\n \n(Filename:  Line: 0)\n\n"},
        {"report with error number", true, "Hello", nullptr, 7, "a.cpp", 12, "%s \n(Error: %i Filename: %s Line: %i)\n\n",
         "Hello\n \n(Error: 7 Filename: a.cpp Line: 12)\n\n"},
        {"report of a null message and file", true, "", nullptr, 0, nullptr, 3, "%s \n(Filename: %s Line: %i)\n\n",
         "\n \n(Filename:  Line: 3)\n\n"},
        {"no trace, one line", false, "Hello", nullptr, 0, "a.cpp", 12, "%s (Filename: %s Line: %i)\n",
         "Hello (Filename: a.cpp Line: 12)\n"},
        {"no trace, one line, error", false, "Hello", nullptr, -3, "a.cpp", 12, "%s (Error: %i Filename: %s Line: %i)\n",
         "Hello (Error: -3 Filename: a.cpp Line: 12)\n"},
        {"no trace, two lines", false, "one\ntwo", nullptr, 0, "a.cpp", 1, "%s \n(Filename: %s Line: %i)\n\n",
         "one\ntwo \n(Filename: a.cpp Line: 1)\n\n"},
        {"no trace, two lines, error", false, "one\ntwo", nullptr, 2, "a.cpp", 1, "%s \n(Error: %i Filename: %s Line: %i)\n\n",
         "one\ntwo \n(Error: 2 Filename: a.cpp Line: 1)\n\n"},
        {"empty trace", false, "Hello", "", 0, "a.cpp", 1, "%s \n(Filename: %s Line: %i)\n\n", "Hello\n \n(Filename: a.cpp Line: 1)\n\n"},
        {"trace", false, "Hello", "at Foo()\nat Bar()", 0, "a.cpp", 1, "%s \n(Filename: %s Line: %i)\n\n",
         "Hello\nat Foo()\nat Bar() \n(Filename: a.cpp Line: 1)\n\n"},
        {"trace longer than the stack buffer", false, std::string(600, 'm'), longTrace.c_str(), 0, "a.cpp", 1,
         "%s \n(Filename: %s Line: %i)\n\n", std::string(600, 'm') + "\n" + longTrace + " \n(Filename: a.cpp Line: 1)\n\n"},
    };
    for (const ReportTextCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const char* message = c.message.c_str();
        // An empty message in the table stands for a null pointer here; PrintReportedMessage gets
        // its message as it is.
        if (c.throughReportMessage)
            ReportMessage(c.message.empty() ? nullptr : message, c.errorNum, c.file, c.line, kLogMode, 0);
        else
            PrintReportedMessage(message, "", c.rawTrace, c.errorNum, c.file, c.line, kLogMode, 0);
        std::vector<ConsoleRecord> records = TakeRecords();
        // Exactly one console call per report. The assertion ends the test on a mismatch, so
        // records[0] is not read from an empty list.
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].format, c.expectedFormat);
        EXPECT_EQ(records[0].text, c.expectedText);
    }
}

TEST_F(ReporterTest, ConsoleTypeFollowsModeFlags)
{
    // The last two rows combine flags and fix their precedence: a warning flag wins over an assert
    // flag (2, not 1), and a log flag wins over a warning flag (3, not 2). A mode without flags
    // gets type 0.
    const struct
    {
        int mode;
        int consoleType;
    } cases[] = {
        {kErrorMode, 0},
        {kWarningMode, 2},
        {kLogMode, 3},
        {kScriptMessageMode, 3},
        {kScriptExceptionMode, 3},
        {kOutOfMemoryMode, 0},
        {0, 0},
        {kAssert, 1},
        {kScriptingAssertion, 1},
        {kAssetImportError, 0},
        {kAssetImportWarning, 2},
        {kScriptingLog, 3},
        {kAssert | kScriptingWarning, 2},
        {kScriptingWarning | kLog, 3},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode);
        EXPECT_EQ(GetConsoleTypeForMode(c.mode), c.consoleType);
        // Checks that a real report hands the hook the same type that GetConsoleTypeForMode
        // answers.
        ReportMessage("typed", 0, "", 0, c.mode, 0);
        std::vector<ConsoleRecord> records = TakeRecords();
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].consoleType, c.consoleType);
        // The text does not depend on the mode.
        EXPECT_EQ(records[0].text, "typed\n \n(Filename:  Line: 0)\n\n");
    }
}

// Direct printing carries its own type and adds neither a location nor a line break to the text.
TEST_F(ReporterTest, PrintConsoleUsesConsoleType5)
{
    PrintConsole("value %d and %s", 42, "text");
    std::vector<ConsoleRecord> records = TakeRecords();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].consoleType, 5);
    EXPECT_EQ(records[0].text, "value 42 and text");
}

// ---------------------------------------------------------------------------
// Console hook and standard output

TEST_F(ReporterTest, ConsoleHookConsumesOrPassesThrough)
{
    const struct
    {
        const char* name;
        bool installHook;
        int hookResult;
        bool expectStdout;
    } cases[] = {
        {"hook consumes", true, 0, false},
        {"hook passes through", true, 1, true},
        {"hook passes through with any nonzero", true, -1, true},
        {"no hook", false, 0, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        g_HookResult = c.hookResult;
        SetConsoleHook(c.installHook ? &RecordingHook : nullptr);
        // Capturing starts after the hook is set and ends with GetCapturedStdout, so it holds just
        // the two calls between them.
        testing::internal::CaptureStdout();
        PrintConsole("direct %d\n", 1);
        ReportMessage("reported", 5, "f.cpp", 9, kErrorMode, 0);
        const std::string out = testing::internal::GetCapturedStdout();
        const std::string expected = "direct 1\nreported\n \n(Error: 5 Filename: f.cpp Line: 9)\n\n";
        EXPECT_EQ(out, c.expectStdout ? expected : "");
        const std::vector<std::string> seen = TakeTexts();
        if (c.installHook)
        {
            ASSERT_EQ(seen.size(), 2u);
            // The hook gets one call per print, while standard output is one stream; joined, the
            // two texts must equal the same expected string.
            EXPECT_EQ(seen[0] + seen[1], expected);
        }
        else
        {
            EXPECT_TRUE(seen.empty());
        }
    }
}

// ---------------------------------------------------------------------------
// Re-entry

std::atomic<int> g_NestedReports{0};

// Reports again, but only on its first call. Should the nested report get through, the hook would
// run a second time, find the counter at 1 and stop, so the test fails on the count instead of
// recursing without end.
int NestingHook(int consoleType, const char* format, va_list args)
{
    Record(consoleType, format, args);
    if (g_NestedReports.fetch_add(1) == 0)
        ReportMessage("nested", 0, "", 0, kErrorMode, 0);
    return 0;
}

TEST_F(ReporterTest, ReportFromInsideTheReporterOnTheSameThreadIsDropped)
{
    g_NestedReports = 0;
    SetConsoleHook(&NestingHook);
    ReportMessage("outer", 0, "", 0, kErrorMode, 0);
    // A count of 1 shows that the nested report did not reach the hook at all.
    EXPECT_EQ(g_NestedReports.load(), 1);
    EXPECT_EQ(TakeTexts(), std::vector<std::string>{"outer\n \n(Filename:  Line: 0)\n\n"});

    // The slot is cleared afterwards: the next report goes out.
    ReportMessage("after", 0, "", 0, kErrorMode, 0);
    EXPECT_EQ(TakeTexts(), std::vector<std::string>{"after\n \n(Filename:  Line: 0)\n\n"});
}

std::atomic<bool> g_ReportFromOtherThread{false};

// The exchange lets only the first call start a thread. That thread's report enters this same
// hook, finds the flag already false and returns.
int CrossThreadHook(int consoleType, const char* format, va_list args)
{
    Record(consoleType, format, args);
    if (g_ReportFromOtherThread.exchange(false))
    {
        // While this thread is still inside the reporter.
        std::thread other([] { ReportMessage("other thread", 0, "", 0, kWarningMode, 0); });
        // Joining here keeps the first report open until the second is done. A reporter that held
        // a lock across the hook call would hang at this point.
        other.join();
    }
    return 0;
}

TEST_F(ReporterTest, ReportOnAnotherThreadWhileReportingIsNotDropped)
{
    g_ReportFromOtherThread = true;
    SetConsoleHook(&CrossThreadHook);
    ReportMessage("this thread", 0, "", 0, kErrorMode, 0);
    const std::vector<ConsoleRecord> records = TakeRecords();
    // The order is fixed: the hook records the outer report before it starts the other thread.
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].text, "this thread\n \n(Filename:  Line: 0)\n\n");
    EXPECT_EQ(records[1].text, "other thread\n \n(Filename:  Line: 0)\n\n");
    EXPECT_EQ(records[1].consoleType, 2);
    EXPECT_NE(records[0].thread, records[1].thread);
}

TEST_F(ReporterTest, ConcurrentReportsAllArrive)
{
    const int kThreads = 4;
    const int kReports = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back(
            [t]
            {
                // The thread number is captured by value because the loop variable changes while
                // the threads run; kReports is a constant and needs no capture.
                for (int i = 0; i < kReports; ++i)
                    ReportMessage(("thread " + std::to_string(t)).c_str(), i, "", i, kLogMode, 0);
            });
    }
    // All threads must have ended before the list is taken, or late records would be missing from
    // the 4 * 200 = 800.
    for (std::thread& thread : threads)
        thread.join();
    const std::vector<ConsoleRecord> records = TakeRecords();
    EXPECT_EQ(records.size(), size_t(kThreads * kReports));
    // The threads interleave freely, so only the start of each text is checked, not its place in
    // the list.
    for (const ConsoleRecord& record : records)
        EXPECT_EQ(record.text.compare(0, 7, "thread "), 0) << record.text;
}

// ---------------------------------------------------------------------------
// Pre-processing hook

struct PreprocessCall
{
    std::string message;
    int errorNum = 0;
    std::string file;
    int line = 0;
    int mode = 0;
    int32_t instanceID = 0;
};
PreprocessCall g_PreprocessCall;

void RewritingPreprocessHook(const char* message, std::string& processedStackTrace, std::string& rawStackTrace, int errorNum,
                             std::string& file, int& line, int mode, int32_t contextInstanceID)
{
    // Copied before the assignments below: file and line are references, and afterwards they would
    // show the replaced values.
    g_PreprocessCall = PreprocessCall{message, errorNum, file, line, mode, contextInstanceID};
    // The two traces differ so that the test can tell which one is printed: the expected console
    // text contains the raw trace and not "processed".
    rawStackTrace = "Script.Update ()";
    processedStackTrace = "processed";
    file = "Assets/Script.cs";
    line = 99;
}

TEST_F(ReporterTest, PreprocessHookChangesTraceFileAndLine)
{
    SetReportPreprocessHook(&RewritingPreprocessHook);
    ReportMessage("hooked", 4, "Engine.cpp", 10, kScriptMessageMode, -12);
    EXPECT_EQ(g_PreprocessCall.message, "hooked");
    EXPECT_EQ(g_PreprocessCall.errorNum, 4);
    EXPECT_EQ(g_PreprocessCall.file, "Engine.cpp");
    EXPECT_EQ(g_PreprocessCall.line, 10);
    EXPECT_EQ(g_PreprocessCall.mode, kScriptMessageMode);
    EXPECT_EQ(g_PreprocessCall.instanceID, -12);
    EXPECT_EQ(TakeTexts(), std::vector<std::string>{"hooked\nScript.Update () \n(Error: 4 Filename: Assets/Script.cs Line: 99)\n\n"});

    // Removed again: the caller's file and line show.
    SetReportPreprocessHook(nullptr);
    ReportMessage("plain", 4, "Engine.cpp", 10, kScriptMessageMode, -12);
    EXPECT_EQ(TakeTexts(), std::vector<std::string>{"plain\n \n(Error: 4 Filename: Engine.cpp Line: 10)\n\n"});
}

// ---------------------------------------------------------------------------
// Report once

TEST_F(ReporterTest, ReportMessageOnceKeysOnTextModeAndInstanceID)
{
    // The second call repeats the whole key, so one record is expected for the two.
    ReportMessageOnce("once", kWarningMode, -12);
    ReportMessageOnce("once", kWarningMode, -12);
    EXPECT_EQ(TakeRecords().size(), 1u);

    // Any part of the key differing reports again; a prefix is a different text.
    ReportMessageOnce("once", kWarningMode, -14);
    ReportMessageOnce("once", kErrorMode, -12);
    ReportMessageOnce("onc", kWarningMode, -12);
    ReportMessageOnce("once ", kWarningMode, -12);
    // Built with an explicit length of 6 so that the embedded null and the x after it survive; a
    // key cut at the null would equal "once" and not be reported.
    ReportMessageOnce(std::string("once\0x", 6), kWarningMode, -12);
    std::vector<ConsoleRecord> records = TakeRecords();
    ASSERT_EQ(records.size(), 5u);
    EXPECT_EQ(records[0].text, "once\n \n(Filename:  Line: 0)\n\n");
    EXPECT_EQ(records[1].consoleType, 0);

    // All of them are known now.
    ReportMessageOnce("once", kWarningMode, -14);
    ReportMessageOnce("once", kErrorMode, -12);
    ReportMessageOnce("onc", kWarningMode, -12);
    EXPECT_TRUE(TakeRecords().empty());

    // After clearing, a known key counts as new once, and its repetition is dropped again.
    ClearReportMessageOnce();
    ReportMessageOnce("once", kWarningMode, -12);
    ReportMessageOnce("once", kWarningMode, -12);
    EXPECT_EQ(TakeRecords().size(), 1u);
}

// ---------------------------------------------------------------------------
// Printing long texts line by line

TEST_F(ReporterTest, PrintConsoleLinesSplitsAtBreaksAndLength)
{
    const struct
    {
        const char* name;
        std::string text;
        // Both -1 and 0 select the default limit, which the first three rows pin at 1023: 3000
        // splits into 1023 + 1023 + 954.
        int maxLength;
        std::vector<size_t> lengths; // checked when `lines` is empty
        std::vector<std::string> lines;
    } cases[] = {
        {"3,000 characters, default limit", std::string(3000, 'x'), -1, {1023, 1023, 954}, {}},
        {"exactly the limit", std::string(1023, 'x'), -1, {1023}, {}},
        {"one over the limit", std::string(1024, 'x'), -1, {1023, 1}, {}},
        {"line breaks of every kind", "\r\n\nfirst\r\nsecond\n\n\rthird\n", -1, {}, {"first", "second", "third"}},
        {"cut runs continue", "abcdefg\nhi", 3, {}, {"abc", "def", "g", "hi"}},
        {"cut just before a break", "abc\ndef", 3, {}, {"abc", "def"}},
        {"zero limit takes the default", "abc", 0, {}, {"abc"}},
        {"empty", "", -1, {}, {}},
        {"only breaks", "\n\r\n", -1, {}, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        PrintConsoleLines(c.text.c_str(), c.maxLength);
        const std::vector<ConsoleRecord> records = TakeRecords();
        std::vector<std::string> lines;
        std::vector<size_t> lengths;
        for (const ConsoleRecord& record : records)
        {
            EXPECT_EQ(record.format, "%s\n");
            EXPECT_EQ(record.consoleType, 5);
            ASSERT_FALSE(record.text.empty());
            EXPECT_EQ(record.text.back(), '\n');
            // Strips the line break that the format adds, so a full line counts as 1023 and not
            // 1024.
            lines.push_back(record.text.substr(0, record.text.size() - 1));
            lengths.push_back(lines.back().size());
        }
        // Rows that expect no output leave both lists empty and compare lines, which then must be
        // empty as well.
        if (!c.lengths.empty())
            EXPECT_EQ(lengths, c.lengths);
        else
            EXPECT_EQ(lines, c.lines);
    }
}
} // namespace
