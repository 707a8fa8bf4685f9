/*
 * Checks how switches and their values are found in a process-wide saved command line. Each test
 * saves its own argument vector, which replaces the previous one and sets the interactive and
 * unit-test flags anew, then queries it by switch name without the hyphen. The saved vector is the
 * caller's own array, so the arrays here are static and the fixture can restore the earlier state
 * by saving the old pointer again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/Utilities/CommandLine.h"

namespace
{
// Puts back the process's saved command line after each test.
class CommandLineTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_SavedCount = GetCommandLineArgumentCount();
        m_SavedArguments = GetCommandLineArguments();
    }
    void TearDown() override { SaveCommandLine(m_SavedCount, m_SavedArguments); }

    // The count comes from the array's type, so it cannot disagree with the vector passed along.
    template <size_t N> static void Save(const char* const (&arguments)[N]) { SaveCommandLine(static_cast<int>(N), arguments); }

private:
    int m_SavedCount = 0;
    const char* const* m_SavedArguments = nullptr;
};

TEST_F(CommandLineTest, SwitchNeedsExactlyOneHyphenAndIgnoresCase)
{
    struct Case
    {
        const char* argument;
        bool isSwitch;
    };
    const Case cases[] = {
        {"-batchmode", true}, {"-BatchMode", true},   {"-BATCHMODE", true}, {"--batchmode", false},
        {"batchmode", false}, {"-batchmode2", false}, {"-batch", false},    {"-", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.argument);
        // Static because the saved command line keeps pointing at this array after the loop body
        // ends, until TearDown saves the old one.
        static const char* arguments[2];
        arguments[0] = "player";
        arguments[1] = c.argument;
        SaveCommandLine(2, arguments);
        EXPECT_EQ(c.isSwitch, HasCommandLineSwitch("batchmode"));
        EXPECT_EQ(c.isSwitch, HasCommandLineSwitch("BATCHMODE"));
        EXPECT_EQ(!c.isSwitch, IsInteractiveSession());
    }
}

TEST_F(CommandLineTest, ValuesRunUpToTheNextSwitch)
{
    // The values of kitdebuglevel start after the switch and stop at "-x", giving "3" and "4". The
    // single-value getter takes the first of them.
    static const char* const arguments[] = {"player", "-kitdebuglevel", "3", "4", "-x", "5"};
    Save(arguments);
    EXPECT_EQ((std::vector<std::string>{"3", "4"}), GetCommandLineValues("kitdebuglevel"));
    EXPECT_EQ("3", GetFirstCommandLineValue("kitdebuglevel"));
    EXPECT_EQ("3", GetFirstCommandLineValue("KitDebugLevel"));
    EXPECT_EQ((std::vector<std::string>{"5"}), GetCommandLineValues("x"));

    EXPECT_TRUE(GetCommandLineValues("kitprofiler").empty());
    EXPECT_EQ("", GetFirstCommandLineValue("kitprofiler"));
    // A value is never the switch itself.
    EXPECT_TRUE(GetCommandLineValues("3").empty());
}

TEST_F(CommandLineTest, SwitchWithoutValues)
{
    // The first "-a" is followed directly by "-b", so it has no values, and the "2" behind the
    // second "-a" is not picked up.
    static const char* const arguments[] = {"player", "-a", "-b", "1", "-a", "2", "-c"};
    Save(arguments);
    EXPECT_TRUE(GetCommandLineValues("a").empty()); // only the first match counts
    EXPECT_EQ("", GetFirstCommandLineValue("a"));
    EXPECT_TRUE(GetCommandLineValues("c").empty()); // last argument
    EXPECT_EQ("", GetFirstCommandLineValue("c"));
    EXPECT_EQ("1", GetFirstCommandLineValue("b"));
}

TEST_F(CommandLineTest, FlagsAreEvaluatedWhenSaved)
{
    struct Case
    {
        const char* argument;
        bool interactive;
        bool runUnitTests;
    };
    const Case cases[] = {
        {"-nothing", true, false},     {"-batchmode", false, false},  {"-Automated", false, false},
        {"-runUnitTests", true, true}, {"-rununittests", true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.argument);
        static const char* arguments[2];
        arguments[0] = "player";
        arguments[1] = c.argument;
        // Each save starts the flags afresh: the session is interactive again for "-runUnitTests"
        // although "-Automated" was saved just before.
        SaveCommandLine(2, arguments);
        EXPECT_EQ(c.interactive, IsInteractiveSession());
        EXPECT_EQ(c.runUnitTests, IsRunUnitTestsSet());
    }
}

TEST_F(CommandLineTest, SavedCountAndVector)
{
    static const char* const arguments[] = {"player", "-logFile", "out.txt"};
    Save(arguments);
    EXPECT_EQ(3, GetCommandLineArgumentCount());
    // Compares pointers, not texts: the very array that was saved comes back.
    EXPECT_EQ(arguments, GetCommandLineArguments());

    // A count of 0 with a null vector is valid input and leaves nothing of the previous arguments
    // behind.
    SaveCommandLine(0, nullptr);
    EXPECT_EQ(0, GetCommandLineArgumentCount());
    EXPECT_FALSE(HasCommandLineSwitch("logFile"));
    EXPECT_TRUE(GetCommandLineValues("logFile").empty());
    EXPECT_TRUE(IsInteractiveSession());
}
} // namespace
