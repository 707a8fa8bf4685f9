#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Core/Misc/StaticInitialize.h"

namespace
{
// ---------------------------------------------------------------------------
// The process's own table, used as the engine uses it: registered by static
// initialisers of this unit, run by RuntimeInitialize in the test main.

std::vector<int> g_ProcessInitOrder;

void RecordProcessInit(void* userData)
{
    g_ProcessInitOrder.push_back(*static_cast<int*>(userData));
}

int g_LateOrder = 2;
int g_EarlyOrder = 1;
const int s_LateValue = RegisterStaticInitCallback(42, &RecordProcessInit, nullptr, 2, &g_LateOrder);
const char* const s_EarlyValue = RegisterStaticInitCallback("early", &RecordProcessInit, nullptr, 1, &g_EarlyOrder);

TEST(StaticInitialize, ProcessTableRanRegistrationsInOrder)
{
    EXPECT_EQ(s_LateValue, 42);
    EXPECT_STREQ(s_EarlyValue, "early");
    EXPECT_EQ(g_ProcessInitOrder, (std::vector<int>{1, 2}));
}

// ---------------------------------------------------------------------------
// The algorithm on a table of its own.

class StaticInitTableTest : public testing::Test
{
public:
    struct Probe
    {
        StaticInitTableTest* test;
        std::string name;
    };

    static void Init(void* userData)
    {
        Probe* probe = static_cast<Probe*>(userData);
        probe->test->m_Log.push_back("init " + probe->name);
    }
    static void Cleanup(void* userData)
    {
        Probe* probe = static_cast<Probe*>(userData);
        probe->test->m_Log.push_back("cleanup " + probe->name);
    }

    void Add(const std::string& name, int32_t order, bool withInit = true)
    {
        Probe* probe = MakeProbe(name);
        m_Table->Register(withInit ? &Init : nullptr, &Cleanup, order, probe);
    }

    Probe* MakeProbe(const std::string& name)
    {
        m_Probes.push_back(std::make_unique<Probe>(Probe{this, name}));
        return m_Probes.back().get();
    }

    std::vector<std::string> TakeLog()
    {
        std::vector<std::string> log;
        log.swap(m_Log);
        return log;
    }

    std::unique_ptr<StaticInitTable> m_Table = std::make_unique<StaticInitTable>();
    std::vector<std::unique_ptr<Probe>> m_Probes;
    std::vector<std::string> m_Log;
};

TEST_F(StaticInitTableTest, InitialisesByOrderAndCleansUpInReverse)
{
    Add("one", 1);
    Add("zeroA", 0);
    Add("zeroB", 0);
    m_Table->ExecuteInitializers();
    std::vector<std::string> log = TakeLog();
    ASSERT_EQ(log.size(), 3u);
    // Equal orders have no defined relative order.
    EXPECT_TRUE((log[0] == "init zeroA" && log[1] == "init zeroB") || (log[0] == "init zeroB" && log[1] == "init zeroA"));
    EXPECT_EQ(log[2], "init one");

    m_Table->ExecuteCleanup();
    std::vector<std::string> cleanup = TakeLog();
    ASSERT_EQ(cleanup.size(), 3u);
    EXPECT_EQ(cleanup[0], "cleanup one");
    EXPECT_EQ(cleanup[1], "cleanup " + log[1].substr(5));
    EXPECT_EQ(cleanup[2], "cleanup " + log[0].substr(5));
}

TEST_F(StaticInitTableTest, CleanupIncludesEntriesWhoseInitialiseNeverRan)
{
    Add("late", 5);
    Add("no-init", 1, false);
    Add("middle", 3);
    Add("null-both", 4, false);
    m_Table->Register(nullptr, nullptr, 2, nullptr);
    m_Table->ExecuteInitializers();
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"init middle", "init late"}));

    // Registered after the initialisation: never initialised, cleaned up first.
    Add("unrun", -10);
    m_Table->ExecuteCleanup();
    EXPECT_EQ(TakeLog(),
              (std::vector<std::string>{"cleanup unrun", "cleanup late", "cleanup null-both", "cleanup middle", "cleanup no-init"}));
    EXPECT_EQ(m_Table->GetCount(), 6);
}

TEST_F(StaticInitTableTest, SecondPassRunsOnlyNewEntries)
{
    Add("a", 1);
    Add("b", 2);
    m_Table->ExecuteInitializers();
    TakeLog();

    Add("c", 0);
    Add("d", 3);
    m_Table->ExecuteInitializers();
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"init c", "init d"}));

    // Clean-up resets nothing: a further pass runs nothing, the count stays.
    m_Table->ExecuteCleanup();
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"cleanup d", "cleanup b", "cleanup a", "cleanup c"}));
    m_Table->ExecuteInitializers();
    EXPECT_TRUE(TakeLog().empty());
    EXPECT_EQ(m_Table->GetCount(), 4);
}

TEST_F(StaticInitTableTest, EntriesAppendedDuringTheWalkRunInTheSamePass)
{
    struct Appender
    {
        StaticInitTableTest* test;
    };
    Appender appender{this};
    m_Table->Register(
        [](void* userData)
        {
            StaticInitTableTest* test = static_cast<Appender*>(userData)->test;
            test->m_Log.push_back("init appender");
            // A lower order than everything, yet it runs at the end: the walk
            // does not sort again.
            test->Add("appended", -100);
        },
        nullptr, 0, &appender);
    Add("after", 1);
    m_Table->ExecuteInitializers();
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"init appender", "init after", "init appended"}));
    m_Table->ExecuteInitializers();
    EXPECT_TRUE(TakeLog().empty());
}

TEST_F(StaticInitTableTest, RegistrationBeyondCapacityTerminates)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (int i = 0; i < kMaxStaticInitEntries; ++i)
        m_Table->Register(nullptr, nullptr, i, nullptr);
    EXPECT_EQ(m_Table->GetCount(), 350);
    EXPECT_DEATH(m_Table->Register(nullptr, nullptr, 0, nullptr), "");
}

// ---------------------------------------------------------------------------
// Static globals on a table of their own.

struct Counted
{
    static int s_Alive;
    Counted() { ++s_Alive; }
    ~Counted() { --s_Alive; }
    int value = 7;
};
int Counted::s_Alive = 0;

struct alignas(64) Wide
{
    char bytes[64];
};

TEST(StaticGlobal, CreatedByTheInitialisersAndDestroyedByTheCleanup)
{
    auto table = std::make_unique<StaticInitTable>();
    StaticGlobal<Counted> global("Counted", kMemUtility);
    EXPECT_EQ(global.Register(*table, kStaticGlobalCreateOnInitialize, 3), 0);
    EXPECT_EQ(global.Get(), nullptr);
    EXPECT_EQ(Counted::s_Alive, 0);

    table->ExecuteInitializers();
    ASSERT_NE(global.Get(), nullptr);
    EXPECT_EQ(global->value, 7);
    EXPECT_EQ(Counted::s_Alive, 1);

    Counted* created = global.Get();
    table->ExecuteInitializers();
    EXPECT_EQ(global.Get(), created);
    EXPECT_EQ(Counted::s_Alive, 1);

    table->ExecuteCleanup();
    EXPECT_EQ(global.Get(), nullptr);
    EXPECT_EQ(Counted::s_Alive, 0);
}

TEST(StaticGlobal, CreateNowRegistersOnlyTheCleanup)
{
    auto table = std::make_unique<StaticInitTable>();
    StaticGlobal<Counted> global("Counted", kMemUtility);
    global.Register(*table, kStaticGlobalCreateNow);
    ASSERT_NE(global.Get(), nullptr);
    EXPECT_EQ(Counted::s_Alive, 1);
    EXPECT_EQ(table->GetCount(), 1);

    Counted* created = global.Get();
    table->ExecuteInitializers();
    EXPECT_EQ(global.Get(), created);

    table->ExecuteCleanup();
    EXPECT_EQ(global.Get(), nullptr);
    EXPECT_EQ(Counted::s_Alive, 0);
}

TEST(StaticGlobal, HonoursTheAlignment)
{
    auto table = std::make_unique<StaticInitTable>();
    StaticGlobal<Wide> global("Wide", kMemUtility);
    StaticGlobal<Counted> aligned("Aligned", kMemUtility, 128);
    global.Register(*table, kStaticGlobalCreateOnInitialize);
    aligned.Register(*table, kStaticGlobalCreateOnInitialize);
    table->ExecuteInitializers();
    EXPECT_EQ(reinterpret_cast<uintptr_t>(global.Get()) % 64, 0u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(aligned.Get()) % 128, 0u);
    table->ExecuteCleanup();
}
} // namespace
