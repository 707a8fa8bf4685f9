// The engine that writes the data and the engine that reads it: the content
// builder and the player start from module lists of their own, and must
// register the same classes and internal calls.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "tests/Support/ChildProcess.h"

namespace
{
// What one program printed, split by kind, with each line's prefix cut off. Names keep the printed
// order and duplicates stay, so comparing two of these is sensitive to order and count as well as
// to names.
struct Registrations
{
    std::vector<std::string> classes;
    std::vector<std::string> internalCalls;
};

// Runs `command` with its home in a scratch folder and sorts its output lines into the two lists.
// A non-zero exit is reported with the output but does not stop the test, so the lists may come
// back short or empty. Lines with neither prefix are ignored.
Registrations ListRegistrations(const std::string& command)
{
    ScratchFolder home;
    const ProcessResult result = RunCommand(ScratchHomeEnvironment(home.Path()) + command);
    EXPECT_EQ(result.exitCode, 0) << result.output;
    Registrations registrations;
    std::istringstream lines(result.output);
    const std::string classPrefix = "class ";
    const std::string callPrefix = "internal call ";
    for (std::string line; std::getline(lines, line);)
    {
        // rfind with position 0 can match only at the start of the line: "class Transform" gives
        // "Transform", while a line with "class " further along is passed over.
        if (line.rfind(classPrefix, 0) == 0)
            registrations.classes.push_back(line.substr(classPrefix.size()));
        else if (line.rfind(callPrefix, 0) == 0)
            registrations.internalCalls.push_back(line.substr(callPrefix.size()));
    }
    return registrations;
}

// The names in `a` that are missing from `b`, one indented line each. set_difference needs both
// lists sorted in ascending order. The result only explains a failure; the comparison itself does
// not depend on it.
std::string Difference(const std::vector<std::string>& a, const std::vector<std::string>& b)
{
    std::vector<std::string> only;
    std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(only));
    std::string text;
    for (const std::string& name : only)
        text += "  " + name + "\n";
    return text;
}

bool Contains(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

TEST(RegistrationParityTest, TheBuilderRegistersTheClassesAndInternalCallsOfThePlayer)
{
    // The path macros must be string literals, since they are joined to their neighbours when
    // compiled. The single quotes keep a path with blanks in one piece.
    const Registrations player = ListRegistrations("'" VELKO_PLAYER_PATH "' -registrations");
    const Registrations builder = ListRegistrations("'" VELKO_CONTENT_BUILDER_PATH "' --registrations");

    // Every area's part is there: objects, settings, loading, scripting, the
    // scripting API's calls.
    for (const char* name : {"GameObject", "Transform", "BuildSettings", "PreloadData", "TrellisBehaviour", "TrellisManager"})
        EXPECT_TRUE(Contains(player.classes, name)) << name;
    // Two empty lists would be equal too, so the player's lists must first be shown to have
    // content. The builder needs no such check: the comparisons below carry it over.
    EXPECT_TRUE(std::any_of(player.internalCalls.begin(), player.internalCalls.end(),
                            [](const std::string& name) { return name.rfind("VelkoEngine.Transform::", 0) == 0; }));
    EXPECT_TRUE(std::any_of(player.internalCalls.begin(), player.internalCalls.end(),
                            [](const std::string& name) { return name.rfind("VelkoEngine.ScriptableObject::", 0) == 0; }));

    EXPECT_EQ(player.classes, builder.classes) << "only the player:\n"
                                               << Difference(player.classes, builder.classes) << "only the builder:\n"
                                               << Difference(builder.classes, player.classes);
    EXPECT_EQ(player.internalCalls, builder.internalCalls) << "only the player:\n"
                                                           << Difference(player.internalCalls, builder.internalCalls)
                                                           << "only the builder:\n"
                                                           << Difference(builder.internalCalls, player.internalCalls);
}
} // namespace
