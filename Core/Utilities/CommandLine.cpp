/*
 * Answers questions about the saved argument vector by scanning it, without copying it.
 * SaveCommandLine has to run first: until then the count is 0, lookups miss and the session counts
 * as interactive. Three switches are looked up once there and kept as flags.
 */
#include "Core/Utilities/CommandLine.h"

#include "Core/Strings/StringUtilities.h"

namespace
{
int s_ArgumentCount = 0;
const char* const* s_Arguments = nullptr;
bool s_BatchMode = false;
bool s_Automated = false;
bool s_RunUnitTests = false;

bool IsSwitch(const char* argument, const char* name)
{
    return argument != nullptr && argument[0] == '-' && StrICmp(argument + 1, name) == 0;
}

// The first match wins, so values after a repeat of the same switch are not reached through it.
int FindSwitch(const char* name)
{
    for (int i = 0; i < s_ArgumentCount; ++i)
    {
        if (IsSwitch(s_Arguments[i], name))
            return i;
    }
    return -1;
}
} // namespace

void SaveCommandLine(int argc, const char* const* argv)
{
    // A null vector or a non-positive count becomes 0 arguments, which keeps the loops off the
    // pointer. Both statics must be set before the lookups below, which read them.
    s_ArgumentCount = argv != nullptr && argc > 0 ? argc : 0;
    s_Arguments = argv;
    s_BatchMode = HasCommandLineSwitch("batchmode");
    s_Automated = HasCommandLineSwitch("automated");
    s_RunUnitTests = HasCommandLineSwitch("runUnitTests");
}

bool HasCommandLineSwitch(const char* name)
{
    return FindSwitch(name) >= 0;
}

std::vector<std::string> GetCommandLineValues(const char* name)
{
    std::vector<std::string> values;
    int index = FindSwitch(name);
    if (index < 0)
        return values;
    for (int i = index + 1; i < s_ArgumentCount; ++i)
    {
        const char* argument = s_Arguments[i];
        // A value cannot begin with a dash: "-size 10 -5" gives only "10" for "size".
        if (argument == nullptr || argument[0] == '-')
            break;
        values.push_back(argument);
    }
    return values;
}

std::string GetFirstCommandLineValue(const char* name)
{
    int index = FindSwitch(name);
    if (index < 0 || index + 1 >= s_ArgumentCount)
        return std::string();
    const char* argument = s_Arguments[index + 1];
    if (argument == nullptr || argument[0] == '-')
        return std::string();
    return argument;
}

bool IsInteractiveSession()
{
    return !s_BatchMode && !s_Automated;
}

bool IsRunUnitTestsSet()
{
    return s_RunUnitTests;
}

int GetCommandLineArgumentCount()
{
    return s_ArgumentCount;
}

const char* const* GetCommandLineArguments()
{
    return s_Arguments;
}
