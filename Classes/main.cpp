#include <cstdio>

#include "Runtime/Core/Misc/RuntimeInitialize.h"

int main(int argc, char** argv)
{
    (void)argc;
    (void)argv;
    RuntimeInitialize();
    // The player has no frame loop yet: it starts, says who it is and ends.
    std::printf("Velko player %s\n", VELKO_VERSION);
    RuntimeCleanup();
    return 0;
}
