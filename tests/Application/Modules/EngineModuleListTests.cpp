// The one module list that the player, the content builder and the
// benchmarks start from.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "Application/Modules/EngineModuleList.h"
#include "Runtime/Objects/BaseClasses/EngineStartup.h"

namespace EngineModuleListTestsFile
{

// A list the start-up would refuse stops every program at its first line;
// a name twice would make the start-up's messages and the optional areas'
// log ambiguous.
TEST(EngineModuleList, KeepsEachModuleAfterThoseItNeedsAndNamesEachOnce)
{
    const auto modules = GetEngineModuleList();
    ASSERT_FALSE(modules.empty());
    EXPECT_EQ(CheckModuleOrder(modules), "");
    std::set<std::string> names;
    for (const EngineModule* module : modules)
    {
        ASSERT_NE(module, nullptr);
        ASSERT_NE(module->name, nullptr);
        EXPECT_TRUE(names.insert(module->name).second) << module->name << " is in the list twice";
    }
}
} // namespace EngineModuleListTestsFile
