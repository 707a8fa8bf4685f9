#include <cstdio>

#include "Platform/Shell/UserDefaults.h"
#include "Runtime/Core/Misc/RuntimeInitialize.h"
#include "Runtime/Core/Utilities/CommandLine.h"

int main(int argc, char** argv)
{
    SaveCommandLine(argc, argv);
    RuntimeInitialize();
    // Preferences live in the user-defaults file from here on.
    InstallStandardUserDefaults();
    // The player has no frame loop yet: it starts, says who it is and ends.
    std::printf("Velko player %s\n", VELKO_VERSION);
    RemoveUserDefaults();
    RuntimeCleanup();
    return 0;
}
