/*
 * Exercises a background reader that serves queued file requests on its own thread and keeps a
 * small cache of open files. A test fills in a request, queues it, waits for it and then looks at
 * its status and buffer. Most tests mount an in-memory handler behind the "asynctest:" prefix, so
 * the opens, reads and closes can be compared with an exact log; the others read real files in a
 * temporary folder. Where timing matters, a gate holds the reader thread inside one read while the
 * test queues, cancels or destroys. The handler is mounted before the manager is created and
 * unmounted after it is gone.
 */
#include <gtest/gtest.h>

#include <condition_variable>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <pthread.h>
#include <string>
#include <thread>
#include <vector>

#include "Core/Files/AsyncReadManager.h"
#include "Core/Files/FileSystem.h"
#include "Core/Files/FileSystemEntry.h"
#include "Core/Logging/LogAssert.h"
#include "TempFolderFixture.h"

namespace
{
// Serves "asynctest:" paths from strings and logs every call the reader
// thread makes, so order, opens and closes can be checked exactly. Reads of
// the gated path block until the gate opens.
class RecordingHandler : public FileSystemHandler
{
public:
    // The reader thread looks at m_Files without taking the mutex, so add files only while no
    // request is in progress.
    void AddFile(const std::string& path, const std::string& content) { m_Files[path] = content; }

    // Compares just the 10 characters of the prefix, so a path such as "asynctest:none" is
    // accepted here even when no such file was added; Open then fails for it.
    bool HandlesPath(const char* path) const override { return std::strncmp(path, "asynctest:", 10) == 0; }
    const char* Name() const override { return "AsyncTest"; }

    // Logs before looking the path up, so a failed open also leaves an "open" line.
    bool Open(FileSystemEntry& entry, int mode, int) override
    {
        entry.SetHandlers(this, this);
        Log(std::string("open ") + entry.Path());
        auto it = m_Files.find(entry.Path());
        if (mode != kFileOpenRead || it == m_Files.end())
            return false;
        // The address of the stored string serves as the open file. A std::map does not move its
        // values when others are added, so the pointer stays valid while the entry is open.
        entry.SetOpenFile(&it->second);
        return true;
    }

    // An entry with no open file returns false without logging, and a successful close clears the
    // pointer. Each "close" line therefore stands for one real close.
    bool Close(FileSystemEntry& entry) override
    {
        if (entry.OpenFile() == nullptr)
            return false;
        Log(std::string("close ") + entry.Path());
        entry.SetOpenFile(nullptr);
        return true;
    }

    bool Read(FileSystemEntry& entry, uint64_t position, uint64_t size, void* buffer, uint64_t* bytesRead) override
    {
        *bytesRead = 0;
        const std::string* content = static_cast<const std::string*>(entry.OpenFile());
        if (content == nullptr)
            return false;
        // Log locks m_Mutex itself, so it has to run before the gate code below takes the same
        // mutex. It also means that a read held at the gate is already in the log.
        Log(std::string("read ") + entry.Path() + "@" + std::to_string(position));
        if (m_Gated == entry.Path())
        {
            {
                // The flag changes under the mutex so that a thread in WaitUntilGateReached cannot
                // test it, miss the notification and then sleep for good.
                std::lock_guard<std::mutex> lock(m_Mutex);
                m_GateReached = true;
            }
            m_Changed.notify_all();
            std::unique_lock<std::mutex> lock(m_Mutex);
            // m_GateOpen is never cleared, so once the gate has opened, later reads of the gated
            // path pass straight through.
            m_Changed.wait(lock, [this] { return m_GateOpen; });
        }
        if (position >= content->size())
            return true;
        // The check above keeps the subtraction from wrapping. With 8 bytes of content, position 6
        // and size 4, the count is min(4, 8 - 6) = 2; a position of 8 or more has already returned
        // true with zero bytes read.
        const uint64_t count = std::min<uint64_t>(size, content->size() - position);
        std::memcpy(buffer, content->data() + position, count);
        *bytesRead = count;
        return true;
    }

    uint64_t Size(FileSystemEntry& entry) override
    {
        // Goes by path and not by the open file, so it answers for a closed entry too; an unknown
        // path has size 0.
        auto it = m_Files.find(entry.Path());
        return it != m_Files.end() ? it->second.size() : 0;
    }

    // Set before any request; the gate opens once.
    void GatePath(const std::string& path) { m_Gated = path; }
    // When this returns, the reader thread has taken the gated request and is inside Read, so
    // whatever is queued next stays behind it until OpenGate.
    void WaitUntilGateReached()
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        m_Changed.wait(lock, [this] { return m_GateReached; });
    }
    void OpenGate()
    {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_GateOpen = true;
        }
        // Both directions of the gate share one condition variable, so everyone is woken and each
        // waiter tests its own flag.
        m_Changed.notify_all();
    }

    // Swapping empties the log, so each call returns just the lines written since the previous
    // one.
    std::vector<std::string> TakeLog()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        std::vector<std::string> log;
        log.swap(m_Log);
        return log;
    }
    std::string ThreadName()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_ThreadName;
    }

private:
    // Runs on whichever thread called the handler and notes that thread's name, which is how
    // ThreadName can tell who did the reads.
    void Log(const std::string& line)
    {
        // Linux needs room for at least 16 bytes here: 15 characters and the terminator.
        char name[32] = {};
        pthread_getname_np(pthread_self(), name, sizeof(name));
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Log.push_back(line);
        m_ThreadName = name;
    }

    std::map<std::string, std::string> m_Files;
    // Compared in Read without the lock, which is why it must not change once requests are
    // running.
    std::string m_Gated;
    // Guards the two gate flags, the log and the thread name, but not m_Files or m_Gated.
    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    bool m_GateReached = false;
    bool m_GateOpen = false;
    std::vector<std::string> m_Log;
    std::string m_ThreadName;
};

// Records the error reports raised while it lives and keeps them off the console.
class ErrorRecorder
{
public:
    // The hooks are static functions with no object to write to, so the messages live in static
    // storage and are cleared here. Keep one recorder alive at a time: a second would empty the
    // first one's list, and its destructor would remove the hooks for both.
    ErrorRecorder()
    {
        std::lock_guard<std::mutex> lock(Mutex());
        Messages().clear();
        SetReportPreprocessHook(&Record);
        SetConsoleHook(&Swallow);
    }
    ~ErrorRecorder()
    {
        SetReportPreprocessHook(nullptr);
        SetConsoleHook(nullptr);
    }
    std::vector<std::string> GetMessages() const
    {
        // The copy is made under the lock because reports can arrive from the reader thread.
        std::lock_guard<std::mutex> lock(Mutex());
        return Messages();
    }

private:
    static std::mutex& Mutex()
    {
        static std::mutex mutex;
        return mutex;
    }
    static std::vector<std::string>& Messages()
    {
        static std::vector<std::string> messages;
        return messages;
    }
    static void Record(const char* message, std::string&, std::string&, int, std::string&, int&, int mode, int32_t)
    {
        // The mode is a set of bits; reports without the error bit are ignored.
        if (mode & kError)
        {
            std::lock_guard<std::mutex> lock(Mutex());
            Messages().push_back(message);
        }
    }
    static int Swallow(int, const char*, va_list) { return 0; }
};

// Googletest builds a new fixture object for each test, so the handler's files, log and gate do
// not carry over from one test to the next.
class AsyncReadTest : public TempFolderTest
{
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        GetFileSystem().Mount(&m_Handler);
        m_Manager = std::make_unique<AsyncReadManager>();
    }

    void TearDown() override
    {
        // The manager goes first, so its thread is finished with the handler before the handler is
        // unmounted. Resetting an already empty pointer does nothing, which lets a test destroy
        // the manager itself.
        m_Manager.reset();
        GetFileSystem().Unmount(&m_Handler);
        TempFolderTest::TearDown();
    }

    // Reads a range and waits for it; returns the status, the bytes in `out`.
    int32_t ReadNow(const std::string& path, uint64_t offset, uint64_t size, std::string* out = nullptr)
    {
        // The buffer and the request are locals whose addresses the reader thread uses, so this
        // function must not return before WaitForRequest does. On failure `out` still receives
        // `size` characters, zero wherever nothing was read.
        std::string buffer(size, '\0');
        AsyncReadCommand request;
        request.path = path;
        request.offset = offset;
        request.size = size;
        request.buffer = buffer.data();
        m_Manager->QueueRequest(request);
        m_Manager->WaitForRequest(request);
        if (out != nullptr)
            *out = buffer;
        return request.status.load();
    }

    // For requests that are not expected to read: offset, size and buffer keep their defaults.
    int32_t Run(int32_t kind, const std::string& path = std::string())
    {
        AsyncReadCommand request;
        request.kind = kind;
        request.path = path;
        m_Manager->QueueRequest(request);
        m_Manager->WaitForRequest(request);
        return request.status.load();
    }

    RecordingHandler m_Handler;
    // Declared after the handler, so it is destroyed before it even if TearDown did not reset it.
    std::unique_ptr<AsyncReadManager> m_Manager;
};
} // namespace

TEST_F(AsyncReadTest, RequestsAreServedInArrivalOrderByTheNamedThread)
{
    m_Handler.AddFile("asynctest:a", "aaaaAAAA");
    m_Handler.AddFile("asynctest:b", "bbbbBBBB");
    m_Handler.AddFile("asynctest:c", "ccccCCCC");
    struct Step
    {
        const char* path;
        uint64_t offset;
        const char* expected;
    };
    const Step steps[] = {{"asynctest:a", 0, "aaaa"}, {"asynctest:a", 4, "AAAA"}, {"asynctest:b", 2, "bbBB"},
                          {"asynctest:c", 4, "CCCC"}, {"asynctest:a", 2, "aaAA"}, {"asynctest:b", 0, "bbbb"}};
    const size_t count = sizeof(steps) / sizeof(steps[0]);

    // The reader works on the queued objects themselves, so their addresses must hold while the
    // vector grows; hence the pointers. The buffers are all created up front for the same reason.
    std::vector<std::unique_ptr<AsyncReadCommand>> requests;
    std::vector<std::string> buffers(count, std::string(4, '\0'));
    for (size_t i = 0; i < count; ++i)
    {
        requests.push_back(std::make_unique<AsyncReadCommand>());
        AsyncReadCommand& request = *requests.back();
        EXPECT_EQ(request.status.load(), kAsyncReadNotQueued);
        request.path = steps[i].path;
        request.offset = steps[i].offset;
        request.size = 4;
        request.buffer = buffers[i].data();
        m_Manager->QueueRequest(request);
    }
    for (size_t i = 0; i < count; ++i)
    {
        m_Manager->WaitForRequest(*requests[i]);
        EXPECT_EQ(requests[i]->status.load(), kAsyncReadComplete) << i;
        EXPECT_EQ(buffers[i], steps[i].expected) << i;
    }

    // Each file is opened once, and every read happens in queue order.
    const std::vector<std::string> expected = {"open asynctest:a",   "read asynctest:a@0", "read asynctest:a@4",
                                               "open asynctest:b",   "read asynctest:b@2", "open asynctest:c",
                                               "read asynctest:c@4", "read asynctest:a@2", "read asynctest:b@0"};
    // All requests have been waited for, so the log is complete. It has no "close" line because
    // three files fit in the cache, and the later reads of a and b need no second open.
    EXPECT_EQ(m_Handler.TakeLog(), expected);
    EXPECT_EQ(m_Manager->GetFileOpenCount(), 3u);
    // The platform keeps 15 characters of a thread name.
    EXPECT_EQ(m_Handler.ThreadName(), "AsyncReadManage");
}

// The expected numbers rest on a cache of five files. GetFileOpenCount counts the opens made so
// far, not the files open now, so it goes 5, 5, 6, 7 while the cache stays at five.
TEST_F(AsyncReadTest, SixthFileClosesTheLeastRecentlyUsed)
{
    std::vector<std::string> paths;
    for (int i = 0; i < 7; ++i)
    {
        WriteText("f" + std::to_string(i), "file" + std::to_string(i));
        paths.push_back(Path("f" + std::to_string(i)));
    }
    std::string bytes;
    for (int i = 0; i < 5; ++i)
    {
        ASSERT_EQ(ReadNow(paths[i], 0, 5, &bytes), kAsyncReadComplete);
        EXPECT_EQ(bytes, "file" + std::to_string(i));
    }
    EXPECT_EQ(m_Manager->GetFileOpenCount(), 5u);
    // Touching f0 again leaves f1 the least recently used.
    ASSERT_EQ(ReadNow(paths[0], 1, 3, &bytes), kAsyncReadComplete);
    // Three bytes from offset 1 of "file0".
    EXPECT_EQ(bytes, "ile");
    EXPECT_EQ(m_Manager->GetFileOpenCount(), 5u);

    ASSERT_EQ(ReadNow(paths[5], 0, 5), kAsyncReadComplete);
    EXPECT_EQ(m_Manager->GetFileOpenCount(), 6u);
    std::vector<std::string> cached = m_Manager->GetCachedPaths();
    EXPECT_EQ(cached.size(), 5u);
    EXPECT_EQ(std::count(cached.begin(), cached.end(), paths[1]), 0);
    EXPECT_EQ(std::count(cached.begin(), cached.end(), paths[0]), 1);

    // Reading f1 again reopens it and pushes out f2, now the oldest.
    ASSERT_EQ(ReadNow(paths[1], 0, 5, &bytes), kAsyncReadComplete);
    EXPECT_EQ(bytes, "file1");
    EXPECT_EQ(m_Manager->GetFileOpenCount(), 7u);
    cached = m_Manager->GetCachedPaths();
    EXPECT_EQ(std::count(cached.begin(), cached.end(), paths[2]), 0);
    EXPECT_EQ(std::count(cached.begin(), cached.end(), paths[1]), 1);
}

TEST_F(AsyncReadTest, FailuresCompleteWithTheFailedStatus)
{
    WriteText("data", "0123456789");
    const std::string data = Path("data");
    const std::string missing = Path("missing");

    struct Case
    {
        const char* name;
        std::string path;
        uint64_t offset;
        uint64_t size;
        bool opens;
    };
    // The file has 10 bytes. Offset 11 lies past its end, and 8 + 3 = 11 runs over it. The last
    // two rows wrap in 64 bits: 2 + (2^64 - 2) gives 0 and (2^64 - 1) + 2 gives 1, so a plain
    // check of offset + size against the file size would let them through.
    const Case cases[] = {
        {"missing file", missing, 0, 4, false},       {"offset past the end", data, 11, 1, true},
        {"range over the end", data, 8, 3, true},     {"huge size", data, 2, ~uint64_t(0) - 1, true},
        {"huge offset", data, ~uint64_t(0), 2, true},
    };
    for (const Case& c : cases)
    {
        // Created anew for each case, which clears the messages of the case before.
        ErrorRecorder recorder;
        std::string guard(4, '#');
        AsyncReadCommand request;
        request.path = c.path;
        request.offset = c.offset;
        request.size = c.size;
        // The buffer is smaller than the size asked for: nothing may be read.
        request.buffer = guard.data();
        m_Manager->QueueRequest(request);
        m_Manager->WaitForRequest(request);
        EXPECT_EQ(request.status.load(), kAsyncReadFailed) << c.name;
        EXPECT_EQ(guard, "####") << c.name;
        const std::vector<std::string> messages = recorder.GetMessages();
        // Only a failed open is reported as an error; a bad range shows in the status alone.
        if (c.opens)
            EXPECT_TRUE(messages.empty()) << c.name;
        else
            EXPECT_EQ(messages, std::vector<std::string>{"Could not open file " + missing + " for read"}) << c.name;
    }

    // The file itself is still readable, from the cache.
    const uint32_t opens = m_Manager->GetFileOpenCount();
    std::string bytes;
    EXPECT_EQ(ReadNow(data, 6, 4, &bytes), kAsyncReadComplete);
    EXPECT_EQ(bytes, "6789");
    // Offset 10 with size 0 ends exactly at the end of the file, so it is a valid, empty read.
    EXPECT_EQ(ReadNow(data, 10, 0), kAsyncReadComplete);
    EXPECT_EQ(m_Manager->GetFileOpenCount(), opens);

    // An unknown kind fails without touching any file.
    m_Handler.AddFile("asynctest:x", "x");
    // 7 is used as a kind the manager does not serve. The path does exist in the handler, so the
    // empty log shows that the kind was rejected before any open.
    EXPECT_EQ(Run(7, "asynctest:x"), kAsyncReadFailed);
    EXPECT_TRUE(m_Handler.TakeLog().empty());
}

// The file has 3 bytes when it is first opened, and the second read needs 6. It can only succeed
// if the size is looked up again and not remembered from the open.
TEST_F(AsyncReadTest, FileThatGrowsAfterOpeningIsReadToItsNewEnd)
{
    WriteText("growing", "abc");
    ASSERT_EQ(ReadNow(Path("growing"), 0, 3), kAsyncReadComplete);
    WriteText("growing", "abcdef");
    std::string bytes;
    EXPECT_EQ(ReadNow(Path("growing"), 3, 3, &bytes), kAsyncReadComplete);
    EXPECT_EQ(bytes, "def");
}

TEST_F(AsyncReadTest, ClosingCachedFiles)
{
    m_Handler.AddFile("asynctest:a", "a");
    m_Handler.AddFile("asynctest:b", "b");
    ASSERT_EQ(ReadNow("asynctest:a", 0, 1), kAsyncReadComplete);
    ASSERT_EQ(ReadNow("asynctest:b", 0, 1), kAsyncReadComplete);
    // Drops the opens and reads made so far, so the checks below see just what the closing calls
    // do.
    m_Handler.TakeLog();

    // A path that is not cached completes at once and closes nothing.
    m_Manager->CloseCachedFile("asynctest:none");
    EXPECT_TRUE(m_Handler.TakeLog().empty());

    m_Manager->CloseCachedFile("asynctest:a");
    // Nothing waits between the call and this check, so CloseCachedFile must not return before the
    // close is done.
    EXPECT_EQ(m_Handler.TakeLog(), std::vector<std::string>{"close asynctest:a"});
    EXPECT_EQ(m_Manager->GetCachedPaths(), std::vector<std::string>{"asynctest:b"});

    // Closing everything is itself a queued request, so it takes its turn behind earlier ones.
    EXPECT_EQ(Run(kAsyncCloseAllCachedFiles), kAsyncReadComplete);
    EXPECT_EQ(m_Handler.TakeLog(), std::vector<std::string>{"close asynctest:b"});
    EXPECT_TRUE(m_Manager->GetCachedPaths().empty());

    // A completed request is queued again and read again (reopening the file).
    std::string buffer(1, '\0');
    AsyncReadCommand request;
    request.path = "asynctest:a";
    request.size = 1;
    request.buffer = buffer.data();
    for (int round = 0; round < 2; ++round)
    {
        // The request is queued again only after its wait has returned. The log below must show
        // one open and two reads, since the second round finds the file in the cache.
        m_Manager->QueueRequest(request);
        m_Manager->WaitForRequest(request);
        EXPECT_EQ(request.status.load(), kAsyncReadComplete);
        // Waiting on a completed request returns at once.
        m_Manager->WaitForRequest(request);
    }
    EXPECT_EQ(buffer, "a");
    EXPECT_EQ(m_Handler.TakeLog(), (std::vector<std::string>{"open asynctest:a", "read asynctest:a@0", "read asynctest:a@0"}));

    // A request never queued is not waited for.
    AsyncReadCommand idle;
    // Nothing would ever complete this request, so the wait has to return on its status alone.
    m_Manager->WaitForRequest(idle);
    EXPECT_EQ(idle.status.load(), kAsyncReadNotQueued);
}

TEST_F(AsyncReadTest, RequestsQueuedAndWaitedForFromOtherThreads)
{
    m_Handler.AddFile("asynctest:gate", "gate");
    m_Handler.GatePath("asynctest:gate");
    const int kThreads = 4;
    for (int i = 0; i < kThreads; ++i)
        m_Handler.AddFile("asynctest:t" + std::to_string(i), std::string(64, char('a' + i)));

    // The reader thread is held inside the first read while the others queue.
    std::string gateBuffer(4, '\0');
    AsyncReadCommand gate;
    gate.path = "asynctest:gate";
    gate.size = 4;
    gate.buffer = gateBuffer.data();
    m_Manager->QueueRequest(gate);
    m_Handler.WaitUntilGateReached();

    std::vector<std::string> results(kThreads);
    // Each thread writes only its own slot in results and statuses, and the main thread reads them
    // after the joins, so no lock is needed.
    std::vector<int32_t> statuses(kThreads, -1);
    std::vector<std::thread> threads;
    // Waits on a request that another thread queued, while the main thread goes on.
    std::thread gateWaiter([&] { m_Manager->WaitForRequest(gate); });
    for (int i = 0; i < kThreads; ++i)
    {
        // `i` is captured by value because the loop changes it while the threads run; the rest is
        // by reference and outlives the joins below.
        threads.emplace_back(
            [&, i]
            {
                std::string buffer(64, '\0');
                for (int round = 0; round < 20; ++round)
                {
                    AsyncReadCommand request;
                    request.path = "asynctest:t" + std::to_string(i);
                    // Offset and size add up to 64 in each round, for example 19 + 45 in the last.
                    // Shorter reads overwrite just the front of the buffer, and as the file is one
                    // repeated letter, the buffer still holds 64 of that letter at the end.
                    request.offset = round;
                    request.size = 64 - round;
                    request.buffer = buffer.data();
                    m_Manager->QueueRequest(request);
                    m_Manager->WaitForRequest(request);
                    statuses[i] = request.status.load();
                    if (statuses[i] != kAsyncReadComplete)
                        return;
                }
                results[i] = buffer;
            });
    }
    // Must come before the joins: the threads wait for requests that sit behind the held read.
    m_Handler.OpenGate();
    gateWaiter.join();
    for (std::thread& thread : threads)
        thread.join();

    EXPECT_EQ(gate.status.load(), kAsyncReadComplete);
    EXPECT_EQ(gateBuffer, "gate");
    for (int i = 0; i < kThreads; ++i)
    {
        EXPECT_EQ(statuses[i], kAsyncReadComplete) << i;
        EXPECT_EQ(results[i], std::string(64, char('a' + i))) << i;
    }
}

TEST_F(AsyncReadTest, DestroyingLeavesNoRequestQueued)
{
    m_Handler.AddFile("asynctest:gate", "gate");
    m_Handler.AddFile("asynctest:a", "a");
    m_Handler.GatePath("asynctest:gate");

    std::string gateBuffer(4, '\0');
    AsyncReadCommand gate;
    gate.path = "asynctest:gate";
    gate.size = 4;
    gate.buffer = gateBuffer.data();
    m_Manager->QueueRequest(gate);
    m_Handler.WaitUntilGateReached();

    // Queued behind the held read: the thread has not taken it.
    std::string buffer(1, '\0');
    AsyncReadCommand pending;
    pending.path = "asynctest:a";
    pending.size = 1;
    pending.buffer = buffer.data();
    m_Manager->QueueRequest(pending);

    // Destruction has to wait for the read in progress, and this thread is the one that opens the
    // gate. Resetting here directly would block before OpenGate is reached.
    std::thread destroyer([&] { m_Manager.reset(); });
    m_Handler.OpenGate();
    destroyer.join();

    // The taken batch finished; the rest either ran or was failed, never left queued.
    EXPECT_EQ(gate.status.load(), kAsyncReadComplete);
    // Either result is right, because the gate may open before or after the destructor starts, and
    // the reader may or may not get to this request.
    EXPECT_TRUE(pending.status.load() == kAsyncReadComplete || pending.status.load() == kAsyncReadFailed);
}

// A second create keeps the existing instance and a second destroy does nothing. The test needs to
// start without an instance and leaves none behind.
TEST(AsyncReadManager, ProcessInstanceIsCreatedOnceAndDestroyed)
{
    ASSERT_EQ(GetAsyncReadManagerPtr(), nullptr);
    CreateAsyncReadManager();
    AsyncReadManager* first = GetAsyncReadManagerPtr();
    ASSERT_NE(first, nullptr);
    CreateAsyncReadManager();
    EXPECT_EQ(GetAsyncReadManagerPtr(), first);
    GetAsyncReadManager().CloseCachedFile("/nothing/cached");
    DestroyAsyncReadManager();
    EXPECT_EQ(GetAsyncReadManagerPtr(), nullptr);
    DestroyAsyncReadManager();
}

// A request the reader has not taken can be taken back; one it has taken or
// finished cannot.
TEST_F(AsyncReadTest, CancelTakesBackOnlyRequestsNotYetStarted)
{
    m_Handler.AddFile("asynctest:slow", "ssss");
    m_Handler.AddFile("asynctest:a", "aaaa");
    m_Handler.GatePath("asynctest:slow");
    std::string slowBuffer(4, '\0');
    AsyncReadCommand slow;
    slow.path = "asynctest:slow";
    slow.size = 4;
    slow.buffer = slowBuffer.data();
    m_Manager->QueueRequest(slow);
    m_Handler.WaitUntilGateReached();
    // The reader is inside this request's read, so it is too late to take it back.
    EXPECT_FALSE(m_Manager->CancelRequest(slow));

    // The dashes show afterwards which buffers were written to.
    std::string buffers[2] = {std::string(4, '-'), std::string(4, '-')};
    AsyncReadCommand requests[2];
    for (int i = 0; i < 2; ++i)
    {
        requests[i].path = "asynctest:a";
        requests[i].size = 4;
        requests[i].buffer = buffers[i].data();
        m_Manager->QueueRequest(requests[i]);
    }
    // The reader is still held at the gate, so this request is certain to be in the queue. Taking
    // it back returns its status to not queued, which is why the second cancel finds nothing to
    // do.
    EXPECT_TRUE(m_Manager->CancelRequest(requests[0]));
    EXPECT_EQ(kAsyncReadNotQueued, requests[0].status.load());
    EXPECT_FALSE(m_Manager->CancelRequest(requests[0]));
    // Waiting on a taken-back request returns at once.
    m_Manager->WaitForRequest(requests[0]);

    m_Handler.OpenGate();
    m_Manager->WaitForRequest(slow);
    m_Manager->WaitForRequest(requests[1]);
    EXPECT_EQ(kAsyncReadComplete, requests[1].status.load());
    EXPECT_FALSE(m_Manager->CancelRequest(requests[1]));
    EXPECT_EQ("----", buffers[0]);
    EXPECT_EQ("aaaa", buffers[1]);
    // Two requests for a were queued but one read is expected, so the cancelled one never reached
    // the handler.
    const std::vector<std::string> expected = {"open asynctest:slow", "read asynctest:slow@0", "open asynctest:a",
                                               "read asynctest:a@0"};
    EXPECT_EQ(expected, m_Handler.TakeLog());
}
