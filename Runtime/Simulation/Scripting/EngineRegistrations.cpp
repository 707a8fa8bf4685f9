/*
 * Writes the registered class names, then the internal call names, to standard output and flushes
 * it, so the listing is out before the caller continues.
 */
#include "Runtime/Simulation/Scripting/EngineRegistrations.h"

#include <cstdio>

#include "Platform/Trellis/TrellisRuntime.h"
#include "Runtime/Objects/BaseClasses/EngineStartup.h"

void PrintEngineRegistrations()
{
    for (const std::string& name : GetRegisteredClassNames())
        std::printf("class %s\n", name.c_str());
    for (const std::string& name : Trellis::GetInternalCallNames())
        std::printf("internal call %s\n", name.c_str());
    std::fflush(stdout);
}
