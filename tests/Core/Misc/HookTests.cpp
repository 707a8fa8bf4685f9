#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Core/Misc/Hook.h"

namespace HookTestsFile {

struct Service
{
    int calls = 0;
};

// Hooks live at namespace scope, as every program's do.
Hook<int(int value)> s_Doubler("HookTests.Doubler");
Hook<void(std::vector<int>& out)> s_Sink("HookTests.Sink");
Hook<Service*> s_Service("HookTests.Service");

bool Has(const std::vector<std::string>& names, const char* name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

TEST(Hook, EveryHookIsListedByNameAndTheEmptyOnesAreNamed)
{
    HookSnapshot saved;
    s_Doubler.Fill(nullptr);
    s_Sink.Fill(nullptr);
    s_Service.Fill(nullptr);
    const std::vector<std::string> all = FindAllHooks();
    EXPECT_TRUE(std::is_sorted(all.begin(), all.end()));
    for (const char* name : {"HookTests.Doubler", "HookTests.Sink", "HookTests.Service"})
    {
        EXPECT_TRUE(Has(all, name)) << name;
        EXPECT_TRUE(Has(FindEmptyHooks(), name)) << name;
    }
    Service service;
    s_Service.Fill(&service);
    s_Doubler.Fill([](int value) { return 2 * value; });
    const std::vector<std::string> empty = FindEmptyHooks();
    EXPECT_FALSE(Has(empty, "HookTests.Service"));
    EXPECT_FALSE(Has(empty, "HookTests.Doubler"));
    EXPECT_TRUE(Has(empty, "HookTests.Sink"));
    EXPECT_EQ(s_Service.Get(), &service);
}

TEST(Hook, AnEmptyHookIsSkippedOrAnswersTheFallback)
{
    HookSnapshot saved;
    s_Doubler.Fill(nullptr);
    s_Sink.Fill(nullptr);
    EXPECT_FALSE(s_Doubler);
    EXPECT_EQ(s_Doubler.CallOr(-1, 4), -1);
    std::vector<int> out;
    s_Sink.CallIfFilled(out);
    EXPECT_TRUE(out.empty());

    s_Doubler.Fill([](int value) { return 2 * value; });
    s_Sink.Fill([](std::vector<int>& values) { values.push_back(7); });
    EXPECT_TRUE(s_Doubler);
    EXPECT_EQ(s_Doubler.CallOr(-1, 4), 8);
    EXPECT_EQ(s_Doubler(5), 10);
    s_Sink.CallIfFilled(out);
    EXPECT_EQ(out, std::vector<int>{7});
}

TEST(Hook, ASnapshotPutsBackWhatEveryHookHeld)
{
    Service service;
    s_Service.Fill(&service);
    s_Doubler.Fill(nullptr);
    {
        HookSnapshot saved;
        s_Service.Fill(nullptr);
        s_Doubler.Fill([](int value) { return value + 1; });
    }
    EXPECT_EQ(s_Service.Get(), &service);
    EXPECT_FALSE(s_Doubler);
    s_Service.Fill(nullptr);
}

} // namespace HookTestsFile
