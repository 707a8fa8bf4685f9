// The scripting tests' one engine start: the object model and the scripting
// bridge with the script runtime, after the test has handed the runtime its
// command line (as the player's shell does).
#include "Platform/Trellis/TrellisRuntime.h"
#include "Runtime/Objects/BaseClasses/ObjectsModule.h"
#include "Runtime/Simulation/Scripting/ScriptingModule.h"
#include "tests/Support/TestWorld.h"

namespace
{
const char* const kArguments[] = {"velko_player", "-batchmode", "level 1"};

void HandTestCommandLine()
{
    Trellis::SetCommandLine(3, kArguments, nullptr);
}

const EngineModule kCommandLineTestModule = {.name = "CommandLine", .startEarly = &HandTestCommandLine};

VELKO_TEST_WORLD(&kCommandLineTestModule, &kObjectsModule, &kScriptingModule);
} // namespace
