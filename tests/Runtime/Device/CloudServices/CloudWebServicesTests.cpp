// The cloud web services: the manager's frame step, the data blocks on disk,
// the dispatcher's uploads, the request executor's waits and the downloads,
// with the two queues run in order on the test's thread.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "Runtime/Objects/BaseClasses/BaseObject.h"
#include "Runtime/Objects/BaseClasses/ManagerContext.h"
#include "Core/Files/FileUtilities.h"
#include "Core/Hash/SpookyHash.h"
#include "Core/Misc/Hook.h"
#include "Core/Utilities/GUID.h"
#include "Runtime/Device/CloudServices/CloudWebServices.h"
#include "Runtime/Device/Hooks/GlobalCallbackLists.h"

namespace CloudWebServicesTestsFile
{
using namespace VelkoEngine::CloudWebService;

// Both queues, run in the order the jobs were given, when asked.
class QueuedScheduler : public ICloudJobScheduler
{
public:
    bool Start() override { return true; }
    bool Stop() override { return true; }
    void Schedule(int queue, JobFunction job, void* data) override { m_Jobs.push_back({queue, job, data}); }
    // A job may schedule further jobs while it runs. It is therefore copied and taken off the list
    // before the call, and the loop goes on until a job chain ends by itself.
    void RunAll()
    {
        while (!m_Jobs.empty())
        {
            Job job = m_Jobs.front();
            m_Jobs.pop_front();
            job.function(job.data);
        }
    }

private:
    struct Job
    {
        int queue;
        JobFunction function;
        void* data;
    };
    std::deque<Job> m_Jobs;
};

// Stands in for the network: it records the body and headers of each send and answers from the
// fields a test has set. Poll reports true at once, so no test waits for an answer, and the size
// of sentBodies is the number of tries.
class FakeBackend : public IWebRequestBackend
{
public:
    bool Send(const std::string&, const std::map<std::string, std::string>& headers, const char* body, size_t length) override
    {
        sentBodies.emplace_back(body, length);
        sentHeaders.push_back(headers);
        return sendAccepted;
    }
    bool Poll() override { return true; }
    bool Response(int32_t& status, std::map<std::string, std::string>& headers, std::vector<char>& data) override
    {
        status = answerStatus;
        headers = answerHeaders;
        data.assign(answerBody.begin(), answerBody.end());
        // Any status but 200 counts as a failed answer, though status, headers and body are filled
        // in all the same.
        return answerStatus == 200;
    }
    void Reset() override {}

    bool sendAccepted = true;
    int32_t answerStatus = 200;
    std::map<std::string, std::string> answerHeaders;
    std::string answerBody;
    std::vector<std::string> sentBodies;
    std::vector<std::map<std::string, std::string>> sentHeaders;
};

// Gives each test an empty folder on disk plus a scheduler, backend and executor that work without
// threads, network or real waiting. The dispatcher of a test points into these members, so it must
// not outlive the fixture.
class CloudWebServicesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The process id keeps test runs that go on side by side out of each other's folder.
        // Whatever an earlier process with the same id left behind is removed first.
        m_Folder = std::filesystem::temp_directory_path() / ("velko-cloud-" + std::to_string(getpid()));
        std::filesystem::remove_all(m_Folder);
        std::filesystem::create_directories(m_Folder / "data");
        std::filesystem::create_directories(m_Folder / "downloads");
    }
    void TearDown() override { std::filesystem::remove_all(m_Folder); }

    std::string DataFolder() const { return (m_Folder / "data").string(); }
    static std::string ReadText(const std::filesystem::path& path)
    {
        std::string text;
        ReadStringFromFile(&text, path.string().c_str());
        return text;
    }
    // A dispatcher on the data folder with the fake backend, running.
    void SetUpDispatcher(DataDispatcher& dispatcher, uint32_t eventsPerRequest)
    {
        dispatcher.state = 1;
        dispatcher.folder = DataFolder();
        dispatcher.configuration.eventsPerRequest = eventsPerRequest;
        // Seven bytes are fewer than most stored files hold, so blocks are read in several pieces
        // and a line may be split between two of them.
        dispatcher.readBuffer.resize(7);
        dispatcher.scheduler = &m_Scheduler;
        dispatcher.request.executor = &m_Executor;
        m_Executor.state = 1;
        m_Executor.backend = &m_Backend;
        m_Executor.reachability = []() { return 1; };
        // Adds up the seconds asked for and returns at once, so waits cost no test time.
        m_Executor.sleep = [this](double seconds) { m_Slept += seconds; };
    }

    std::filesystem::path m_Folder;
    QueuedScheduler m_Scheduler;
    FakeBackend m_Backend;
    WebRequestExecutor m_Executor;
    double m_Slept = 0.0;
};

TEST_F(CloudWebServicesTest, SmallHelpers)
{
    // Just the ASCII letters are raised; the bytes of the accented letter pass through unchanged.
    EXPECT_EQ(StringToUpperCopy("If-None-Match é z"), "IF-NONE-MATCH é Z");
    // The time is multiplied by the first factor and divided by the second: 10 * 3 / 2 = 15. A
    // zero divisor gives 0 where a plain division would fail.
    EXPECT_EQ(AbsoluteTimeToNanoseconds(10, 3, 2), 15u);
    EXPECT_EQ(AbsoluteTimeToNanoseconds(10, 3, 0), 0u);
}

TEST_F(CloudWebServicesTest, TheManagerDrivesNoHandlerUntilOneIsAdded)
{
    {
        CloudWebServicesManager manager(kMemBaseObject, kCreateObjectDefault);
        // Construction alone enters the manager in both callback lists. Leaving the inner scope
        // destroys it, and the count after the scope must be back at zero, or the list would go on
        // calling a dead object.
        EXPECT_EQ(GetGlobalCallbackLists().neverRun1.GetCount(), 1);
        EXPECT_EQ(GetGlobalCallbackLists().exitPlayMode.GetCount(), 1);
        manager.Update();
        manager.StopAll();
        EXPECT_EQ(manager.GetHandlerCount(), 0u);
        EXPECT_TRUE(std::filesystem::is_empty(m_Folder / "data"));
    }
    EXPECT_EQ(GetGlobalCallbackLists().neverRun1.GetCount(), 0);
}

TEST_F(CloudWebServicesTest, BlocksGoToDiskAndComeBack)
{
    DataBlock block;
    block.folder = DataFolder();
    block.number = 42;
    block.header = "{\"app\":1}";
    block.AddEvent("abc", 3);
    block.AddEvent("abc", 0);
    block.AddEvent("", 3);
    ASSERT_TRUE(block.Persist());
    // The two variables carry the seeds in and the hash out, so they need their values before the
    // call. The block's id is its number, a dot and the low 32 bits of the header's hash as eight
    // hex digits.
    uint64_t hash1 = 0x12345678, hash2 = 0x12345678;
    ComputeHash128(block.header.data(), block.header.size(), &hash1, &hash2);
    char expected[32];
    snprintf(expected, sizeof expected, "42.%08x", unsigned(hash1 & 0xffffffffu));
    EXPECT_EQ(block.id, expected);
    EXPECT_FALSE(block.dirty);
    // Each event takes one line in the file named e. A marker other than zero goes in front in
    // brackets, marker 0 is left out, and an event with empty text still gets its line.
    EXPECT_EQ(ReadText(m_Folder / "data" / block.id / "e"), "(3)abc\nabc\n(3)\n");
    EXPECT_EQ(ReadText(m_Folder / "data" / block.id / "s"), block.header);

    // A last line without its break is left out; pieces of 7 bytes.
    WriteBytesToFile("(3)abc\nabc\n(3)\n(9)cut", 22, (m_Folder / "data" / block.id / "e").string().c_str());
    // The first piece, (3)abc and its break, ends exactly with a line. The second holds abc, a
    // break and (3), so the third event is cut before its own break and has to be joined with the
    // next piece.
    std::vector<char> buffer(7);
    DataBlock read;
    read.folder = DataFolder();
    ASSERT_TRUE(read.ReadBack(block.id, buffer));
    ASSERT_EQ(read.events.size(), 3u);
    struct Expected
    {
        const char* text;
        uint32_t marker;
    };
    const Expected events[] = {{"abc", 3}, {"abc", 0}, {"", 3}};
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(read.events[i]->text, events[i].text) << i;
        EXPECT_EQ(read.events[i]->marker, events[i].marker) << i;
    }
    EXPECT_EQ(read.header, block.header);
    // A buffer without room cannot take in any piece, so reading back must report failure instead
    // of looping or returning no events as a success.
    std::vector<char> none;
    EXPECT_FALSE(read.ReadBack(block.id, none));

    DataBlock empty;
    empty.folder = DataFolder();
    empty.number = 7;
    EXPECT_FALSE(empty.Persist()) << "a block without events counts as failed";
}

TEST_F(CloudWebServicesTest, ABlockGoesUpInRequestsOfTheConfiguredSize)
{
    DataBlock block;
    block.folder = DataFolder();
    block.number = 5;
    block.header = "{\"h\":0}";
    // The texts go into the request as they are, without quotes, so each has to be a JSON value by
    // itself. The empty one is there to show what becomes of an event without text.
    for (const char* event : {"1", "2", "", "4", "5"})
        block.AddEvent(event, 0);
    ASSERT_TRUE(block.Persist());
    // A folder that is no block goes first and is deleted.
    std::filesystem::create_directories(m_Folder / "data" / "0.broken");

    DataDispatcher dispatcher;
    SetUpDispatcher(dispatcher, 2);
    // Starts the chain; RunAll then runs the queued jobs, and those they queue in turn, until no
    // block is left.
    dispatcher.ChooseNextBlock();
    m_Scheduler.RunAll();
    // The limit of 2 counts stored events, not written ones. The second request takes the empty
    // event and 4 but writes just the 4, because an empty entry would break the JSON list. The
    // fifth event is left for a third request.
    EXPECT_EQ(m_Backend.sentBodies,
              (std::vector<std::string>{"{\"header\":{\"h\":0},\"events\":[1,2]}", "{\"header\":{\"h\":0},\"events\":[4]}",
                                        "{\"header\":{\"h\":0},\"events\":[5]}"}));
    // The request's id is the hash of the body, seeded with zeros, unlike the block's id with its
    // own seed.
    uint64_t hash1 = 0, hash2 = 0;
    ComputeHash128(m_Backend.sentBodies[0].data(), m_Backend.sentBodies[0].size(), &hash1, &hash2);
    uint8_t bytes[16];
    for (int i = 0; i < 8; ++i)
    {
        // Both halves are written with their lowest byte first, then turned into 32 hex digits.
        // The shifts fix that order whatever the byte order of the machine.
        bytes[i] = uint8_t(hash1 >> (8 * i));
        bytes[8 + i] = uint8_t(hash2 >> (8 * i));
    }
    EXPECT_EQ(m_Backend.sentHeaders[0].at("data_block_id"), BytesToHexString(bytes));
    EXPECT_TRUE(std::filesystem::is_empty(m_Folder / "data")) << "the sent block and the broken folder are gone";
    EXPECT_TRUE(dispatcher.idle);
}

TEST_F(CloudWebServicesTest, AFailedRequestKeepsItsBlock)
{
    DataBlock block;
    block.folder = DataFolder();
    block.number = 9;
    block.AddEvent("1", 0);
    ASSERT_TRUE(block.Persist());
    // Makes the fake backend report failure for the request.
    m_Backend.answerStatus = 500;
    DataDispatcher dispatcher;
    SetUpDispatcher(dispatcher, 4);
    dispatcher.ChooseNextBlock();
    m_Scheduler.RunAll();
    // One body means that no second try was made. The dispatcher does not become idle and the
    // event file stays on disk, so the events are still there to be sent later.
    EXPECT_EQ(m_Backend.sentBodies.size(), 1u);
    EXPECT_FALSE(dispatcher.idle);
    EXPECT_TRUE(std::filesystem::exists(m_Folder / "data" / block.id / "e"));
}

// After each failed answer the executor waits the next table entry plus a quarter second, and just
// the quarter second once the table is used up. Four failures with 2, 5 and 10 wait 2.25 + 5.25 +
// 10.25 + 0.25 = 18 seconds. A table holding a single 0 still allows retries, at 0.25 each.
TEST_F(CloudWebServicesTest, RetriesWaitTheirTableThenAQuarterSecond)
{
    struct Case
    {
        std::vector<uint32_t> table;
        double slept;
    };
    // Four failed answers, then a good one.
    const Case cases[] = {{{2, 5, 10}, 2.25 + 5.25 + 10.25 + 0.25}, {{0}, 0.25 * 4}};
    for (const Case& c : cases)
    {
        struct Failing : FakeBackend
        {
            bool Response(int32_t& status, std::map<std::string, std::string>& headers, std::vector<char>& data) override
            {
                // The count goes up before it is compared, so answers 1 to 4 are 503 and the fifth
                // is 200.
                status = ++answers > 4 ? 200 : 503;
                headers.clear();
                data.clear();
                return status == 200;
            }
            int answers = 0;
        } backend;
        WebRequestExecutor executor;
        double slept = 0.0;
        executor.state = 1;
        executor.backend = &backend;
        executor.reachability = []() { return 1; };
        executor.sleep = [&slept](double seconds) { slept += seconds; };
        WebRequest request;
        request.retryTable = c.table;
        executor.Execute(request);
        EXPECT_FALSE(request.failed);
        // Each try sends the body anew: four failed ones and the good one.
        EXPECT_EQ(backend.sentBodies.size(), 5u);
        EXPECT_DOUBLE_EQ(slept, c.slept);
    }
    // No table: the first bad answer fails the request.
    WebRequestExecutor executor;
    FakeBackend backend;
    backend.answerStatus = 404;
    executor.state = 1;
    executor.backend = &backend;
    executor.reachability = []() { return 1; };
    // Its retry table is left empty, which differs from a table holding 0: an empty table allows
    // no second try at all.
    WebRequest request;
    executor.Execute(request);
    EXPECT_TRUE(request.failed);
}

TEST_F(CloudWebServicesTest, DownloadsAreSavedUnlessNotModifiedAndToldAtTheNextFrame)
{
    HookSnapshot saved;
    // The function given to Fill captures nothing, so the list it writes to has to be static. It
    // outlives the test and is cleared for a repeated run.
    static std::vector<std::string> s_told;
    s_told.clear();
    g_CloudDownloadScriptCall.Fill(
        [](uint32_t, const std::string& method, const std::string& file, const std::string& text, bool result, int32_t status)
        { s_told.push_back(method + " " + file + " " + text + " " + (result ? "true" : "false") + " " + std::to_string(status)); });

    CloudServiceHandlerBehaviour handler(kMemBaseObject, kCreateObjectDefault);
    handler.m_Texts.texts[3] = (m_Folder / "downloads").string();
    handler.m_Initialised = 1;
    struct Case
    {
        const char* etag;
        const char* noneMatch;
        bool saved;
    };
    // Equal tags mean the content is unchanged, so nothing is saved and the script is told false.
    // A different tag, or no tags at all, saves the file. The status told is 200 in all three
    // cases.
    const Case cases[] = {{"\"v1\"", "\"v1\"", false}, {"\"v2\"", "\"v1\"", true}, {nullptr, nullptr, true}};
    for (const Case& c : cases)
    {
        auto job = std::make_unique<DownloadJob>();
        job->fileName = "levels.json";
        job->secondText = "second";
        job->scriptTarget = 1;
        job->methodName = "OnDownloaded";
        job->status = 200;
        job->response.assign({'o', 'k'});
        if (c.etag != nullptr)
            job->responseHeaders["ETAG"] = c.etag;
        if (c.noneMatch != nullptr)
            job->headers["If-None-Match"] = c.noneMatch;
        // The file is written here, before any frame, while the script call waits for FrameUpdate.
        // Hence the number of calls still equals the index of the case until the frame has run.
        handler.RequestDone(*job);
        // The handler owns the job from here on, and the local pointer is empty.
        handler.m_Jobs.push_back(std::move(job));
        EXPECT_TRUE(s_told.empty() || s_told.size() == size_t(&c - cases)) << "told only at a frame";
        EXPECT_TRUE(handler.FrameUpdate());
        ASSERT_EQ(s_told.size(), size_t(&c - cases) + 1);
        EXPECT_EQ(s_told.back(), std::string("OnDownloaded levels.json second ") + (c.saved ? "true" : "false") + " 200");
        // The first case must leave no file behind. In the later cases it exists either way, since
        // nothing removes it between the rounds.
        EXPECT_EQ(std::filesystem::exists(m_Folder / "downloads" / "levels.json"), c.saved || &c != cases);
    }
    handler.m_Initialised = 0;
    EXPECT_FALSE(handler.FrameUpdate()) << "a handler not started leaves the list";
}
} // namespace CloudWebServicesTestsFile
