/*
 * Runs a preload manager on operations that write each perform and completion to a shared log,
 * then compares the log, reference counts and callback counters with fixed expectations. Perform
 * and the main-thread integration may append from different threads, so the log sits behind a
 * mutex, and TakeOrder hands it out and empties it between tests. An operation enters through
 * AddToQueue and completes inside an update, step or wait call; the test keeps its own reference
 * for as long as it inspects the operation. The last test also fills the global loading-thread
 * services, which a scope object empties again.
 */
#include <gtest/gtest.h>

#include <mutex>
#include <thread>
#include <string>
#include <vector>

#include "Runtime/Objects/AssetLoading/PreloadManager.h"

namespace
{
std::mutex s_OrderMutex;
std::vector<std::string> s_Order;

// Swapping under the lock reads and clears the log in one step, so a line is neither lost nor
// returned twice. Tests also call it only to drop what an earlier test left behind.
std::vector<std::string> TakeOrder()
{
    std::lock_guard<std::mutex> lock(s_OrderMutex);
    std::vector<std::string> order;
    order.swap(s_Order);
    return order;
}

// Keeps the name as a bare pointer, so the text has to outlive the operation; the tests pass
// string literals. The deletion counter has to outlive it too, since the destructor writes to it.
class RecordingOperation : public PreloadManagerOperation
{
public:
    RecordingOperation(const char* name, int32_t priority, int* deletions = nullptr) : m_Name(name), m_Deletions(deletions)
    {
        SetPriority(priority);
    }
    ~RecordingOperation() override
    {
        if (m_Deletions != nullptr)
            ++*m_Deletions;
    }
    void Perform() override
    {
        std::lock_guard<std::mutex> lock(s_OrderMutex);
        s_Order.push_back(std::string("perform ") + m_Name);
        // The test reads this value back after completion, so completing must leave the progress
        // alone.
        SetProgress(0.9f);
    }
    void IntegrateMainThread() override
    {
        std::lock_guard<std::mutex> lock(s_OrderMutex);
        s_Order.push_back(std::string("complete ") + m_Name);
    }
    bool GetAllowSceneActivation() override { return m_Allow; }
    void SetAllowSceneActivation(bool allow) override { m_Allow = allow; }

private:
    const char* m_Name;
    int* m_Deletions;
    bool m_Allow = true;
};

struct CallbackRecord
{
    int calls = 0;
    int cleanups = 0;
};
} // namespace

TEST(PreloadManager, PerformsByPriorityThenAgeAndCompletesInPickOrder)
{
    TakeOrder();
    PreloadManager manager;
    EXPECT_STREQ("VelkoPreload", manager.GetName());
    EXPECT_EQ(kBelowNormalPriority, manager.GetPriority());

    int deletions = 0;
    RecordingOperation* first = new RecordingOperation("first", 0, &deletions);
    RecordingOperation* second = new RecordingOperation("second", 0, &deletions);
    RecordingOperation* urgent = new RecordingOperation("urgent", 3, &deletions);
    for (RecordingOperation* operation : {first, second, urgent})
        manager.AddToQueue(operation);
    // One reference comes from creation and one from the manager.
    EXPECT_EQ(2, first->GetRefCount());
    // The caller's reference goes; the lists keep theirs.
    second->Release();
    EXPECT_TRUE(manager.HasPendingOperations());

    manager.WaitForAllOperations();
    EXPECT_FALSE(manager.HasPendingOperations());
    EXPECT_EQ(kBelowNormalPriority, manager.GetPriority());
    // The loading thread may perform ahead of the completions; compare each side.
    std::vector<std::string> performs, completes;
    // rfind with start 0 can match only at the beginning, which makes it a starts-with test.
    for (const std::string& line : TakeOrder())
        (line.rfind("perform", 0) == 0 ? performs : completes).push_back(line);
    EXPECT_EQ((std::vector<std::string>{"perform urgent", "perform first", "perform second"}), performs);
    EXPECT_EQ((std::vector<std::string>{"complete urgent", "complete first", "complete second"}), completes);

    EXPECT_TRUE(first->IsDone());
    EXPECT_FLOAT_EQ(0.9f, first->GetProgress());
    // The manager held the last reference to second, so only that one is gone; first and urgent
    // live until the test releases them, which brings the count to 3.
    EXPECT_EQ(1, deletions);
    first->Release();
    urgent->Release();
    EXPECT_EQ(3, deletions);
}

TEST(PreloadManager, DisallowedActivationHoldsBackLaterOperationsUntilWaitingForAll)
{
    TakeOrder();
    PreloadManager manager;
    RecordingOperation* held = new RecordingOperation("held", 0);
    held->SetAllowSceneActivation(false);
    RecordingOperation* later = new RecordingOperation("later", 0);
    manager.AddToQueue(held);
    manager.AddToQueue(later);

    // Frame by frame: both get performed, neither completes.
    while (later->GetState() != PreloadManagerOperation::kPerformed || held->GetState() != PreloadManagerOperation::kPerformed)
    {
        manager.UpdatePreloadingSingleStep(0);
        Thread::Sleep(0.001);
    }
    // Both are performed by now, so these extra steps could complete them if the disallowed
    // activation did not hold them back.
    for (int frame = 0; frame < 5; ++frame)
        manager.UpdatePreloadingSingleStep(0);
    EXPECT_FALSE(held->IsDone());
    EXPECT_FALSE(later->IsDone());
    EXPECT_EQ(held, manager.GetFrontProcessingOperation());

    // Waiting for all completes it regardless.
    manager.WaitForAllOperations();
    EXPECT_TRUE(held->IsDone());
    EXPECT_TRUE(later->IsDone());
    held->Release();
    later->Release();
}

TEST(PreloadManager, MustCompleteNextFrameBlocksTheFrame)
{
    class Urgent : public RecordingOperation
    {
    public:
        Urgent() : RecordingOperation("urgent", 0) {}
        bool MustCompleteNextFrame() override { return true; }
    };
    PreloadManager manager;
    Urgent* operation = new Urgent();
    manager.AddToQueue(operation);
    manager.UpdatePreloading();
    EXPECT_TRUE(operation->IsDone());
    EXPECT_FALSE(manager.HasPendingOperations());
    operation->Release();
    TakeOrder();
}

TEST(PreloadManager, CoroutineCallbackAndCleanup)
{
    PreloadManager manager;
    CallbackRecord record;
    auto callback = [](Object*, void* data) { ++static_cast<CallbackRecord*>(data)->calls; };
    auto cleanup = [](void* data) { ++static_cast<CallbackRecord*>(data)->cleanups; };

    // A waiter that is gone (no behaviour) is not called back; the clean-up runs once.
    RecordingOperation* operation = new RecordingOperation("waited", 0);
    operation->SetCoroutineCallback(callback, nullptr, &record, cleanup);
    manager.AddToQueue(operation);
    // From here the manager holds the last reference, so the checks go through the record and not
    // through the operation.
    operation->Release();
    manager.WaitForAllOperations();
    EXPECT_EQ(0, record.calls);
    EXPECT_EQ(1, record.cleanups);
    TakeOrder();
}

TEST(PreloadManager, StopReleasesUnperformedOperationsWithTheirCleanup)
{
    TakeOrder();
    // Counter and record are declared outside the block because destroying the manager still leads
    // to writes to both.
    int deletions = 0;
    CallbackRecord record;
    {
        PreloadManager manager;
        RecordingOperation* operation = new RecordingOperation("never", 0, &deletions);
        operation->SetCoroutineCallback([](Object*, void* data) { ++static_cast<CallbackRecord*>(data)->calls; }, nullptr, &record,
                                        [](void* data) { ++static_cast<CallbackRecord*>(data)->cleanups; });
        manager.AddToQueue(operation);
        operation->Release();
        // The thread never started: the destructor stops and discards.
    }
    EXPECT_EQ(1, deletions);
    EXPECT_EQ(0, record.calls);
    EXPECT_EQ(1, record.cleanups);
    EXPECT_TRUE(TakeOrder().empty());
}

TEST(PreloadManager, IntegrationBudgetByLoadingThreadPriority)
{
    // Each row is a priority and its budget in milliseconds; 3, 7 and -1 share the 4 that priority
    // 1 gets.
    const int expected[][2] = {{0, 2}, {1, 4}, {2, 10}, {3, 4}, {4, 50}, {7, 4}, {-1, 4}};
    for (const auto& row : expected)
        EXPECT_EQ(row[1], PreloadManager::GetIntegrationBudgetMilliseconds(row[0])) << row[0];
}

namespace
{
struct LoadingThreadRecord
{
    std::mutex mutex;
    std::thread::id attachedOn;
    std::thread::id detachedOn;
    void* attachedDomain = nullptr;
    int uploads = 0;
};
// The services are filled with lambdas without captures, so this pointer is their way to the
// current record; it is null outside a scope.
LoadingThreadRecord* s_LoadingThread = nullptr;
int s_Domain = 0;

// Fills the loading-thread services for one test and empties them after.
struct LoadingThreadServicesScope
{
    LoadingThreadServicesScope()
    {
        s_LoadingThread = &record;
        LoadingThreadServices& services = GetLoadingThreadServices();
        services.getDomain.Fill([]() -> void* { return &s_Domain; });
        services.attachThread.Fill(
            [](void* domain)
            {
                std::lock_guard<std::mutex> lock(s_LoadingThread->mutex);
                s_LoadingThread->attachedOn = std::this_thread::get_id();
                s_LoadingThread->attachedDomain = domain;
            });
        services.detachCurrentThread.Fill(
            []()
            {
                std::lock_guard<std::mutex> lock(s_LoadingThread->mutex);
                s_LoadingThread->detachedOn = std::this_thread::get_id();
            });
        services.uploadPendingThreadedTextures.Fill([]() { ++s_LoadingThread->uploads; });
    }
    // The services are emptied before the pointer is cleared, since a callback still filled would
    // dereference null. A manager using them has to be destroyed first.
    ~LoadingThreadServicesScope()
    {
        LoadingThreadServices& services = GetLoadingThreadServices();
        services.getDomain.Fill(nullptr);
        services.attachThread.Fill(nullptr);
        services.detachCurrentThread.Fill(nullptr);
        services.uploadPendingThreadedTextures.Fill(nullptr);
        s_LoadingThread = nullptr;
    }
    LoadingThreadRecord record;
};
} // namespace

// The loading thread joins the script runtime's domain of the main thread
// before its first operation and leaves it when it stops; every main-thread
// step uploads what it read first.
TEST(PreloadManager, LoadingThreadJoinsTheScriptDomainAndStepsUploadTextures)
{
    TakeOrder();
    LoadingThreadServicesScope services;
    {
        PreloadManager manager;
        manager.UpdatePreloadingSingleStep(0);
        EXPECT_EQ(1, services.record.uploads);
        {
            std::lock_guard<std::mutex> lock(services.record.mutex);
            // A default-constructed ID belongs to no thread, so it shows that attachThread has not
            // run.
            EXPECT_EQ(std::thread::id(), services.record.attachedOn) << "the thread starts with the first operation";
        }
        RecordingOperation* operation = new RecordingOperation("one", 0);
        manager.AddToQueue(operation);
        manager.WaitForAllOperations();
        EXPECT_TRUE(operation->IsDone());
        operation->Release();
        EXPECT_GE(services.record.uploads, 2);
        // Declared after the manager, so it unlocks first at the end of the block; the manager's
        // destructor then stops the thread, whose detach callback needs this mutex.
        std::lock_guard<std::mutex> lock(services.record.mutex);
        EXPECT_EQ(&s_Domain, services.record.attachedDomain);
        EXPECT_NE(std::this_thread::get_id(), services.record.attachedOn);
    }
    std::lock_guard<std::mutex> lock(services.record.mutex);
    // Read after the block, because the detach happens while the manager is destroyed.
    EXPECT_EQ(services.record.attachedOn, services.record.detachedOn);
    EXPECT_EQ((std::vector<std::string>{"perform one", "complete one"}), TakeOrder());
}
