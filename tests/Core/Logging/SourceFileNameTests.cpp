#include <gtest/gtest.h>

#include <string>

#include "Core/Logging/SourceFileName.h"

const char* SourceFileNameOfAUnitAlone();

namespace
{
struct SourceNameCase
{
    const char* name;
    const char* file;
    std::string expected;
};

TEST(SourceFileName, EveryUnitIsNamedFromTheRepositoryRoot)
{
    const SourceNameCase cases[] = {
        // This file shares a grouped unit in the build folder.
        {"a grouped unit", __FILE__, "tests/Core/Logging/SourceFileNameTests.cpp"},
        {"a unit of its own", SourceFileNameOfAUnitAlone(), "tests/Core/Logging/SourceFileNameAlone.cpp"},
        {"a name the repository's already", "game/world/deerSpawner.cpp", "game/world/deerSpawner.cpp"},
        {"dots folded", "Core/./Logging/../Logging/LogAssert.cpp", "Core/Logging/LogAssert.cpp"},
        {"a file outside the repository", "/usr/include/stdio.h", "/usr/include/stdio.h"},
        {"no name", "", ""},
        {"a null name", nullptr, ""},
    };
    for (const SourceNameCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RepositorySourceName(c.file), c.expected) << (c.file != nullptr ? c.file : "null");
    }
    // The build's own names are not the repository's: the cases above did
    // change them.
    EXPECT_NE(std::string(__FILE__), cases[0].expected);
    EXPECT_NE(std::string(SourceFileNameOfAUnitAlone()), cases[1].expected);
}
} // namespace
