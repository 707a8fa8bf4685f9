#pragma once

#include <string>
#include <vector>

// The process's command line, saved once at start-up. The saved vector is
// the caller's and must outlive its readers (main's argv does).
void SaveCommandLine(int argc, const char* const* argv);

// Any argument equal to "-" + name, ignoring ASCII case.
bool HasCommandLineSwitch(const char* name);
// The arguments after the first "-" + name, up to the next argument that
// begins with "-"; empty when the switch is absent.
std::vector<std::string> GetCommandLineValues(const char* name);
// The first of those values, or the empty string.
std::string GetFirstCommandLineValue(const char* name);

// True unless "batchmode" or "automated" was given.
bool IsInteractiveSession();
bool IsRunUnitTestsSet();

int GetCommandLineArgumentCount();
const char* const* GetCommandLineArguments();
