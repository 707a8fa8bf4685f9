#include <cstdio>

#include "Runtime/Core/Misc/RuntimeInitialize.h"
#include "Runtime/Core/Utilities/CommandLine.h"

int main(int argc, char** argv)
{
    SaveCommandLine(argc, argv);
    RuntimeInitialize();
    // The player has no frame loop yet: it starts, says who it is and ends.
    std::printf("Velko player %s\n", VELKO_VERSION);
    RuntimeCleanup();
    return 0;
}
