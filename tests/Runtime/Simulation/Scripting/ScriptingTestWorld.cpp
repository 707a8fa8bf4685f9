// The scripting tests' one engine start: the object model and the scripting
// bridge with the script runtime, after the test's command line is saved (the
// runtime start hands it over, as in the player).
#include "Runtime/Objects/BaseClasses/ObjectsModule.h"
#include "Core/Utilities/CommandLine.h"
#include "Runtime/Simulation/Scripting/ScriptingModule.h"
#include "tests/Support/TestWorld.h"

namespace
{
const char* const kArguments[] = {"velko_player", "-batchmode", "level 1"};

void SaveTestCommandLine()
{
    SaveCommandLine(3, kArguments);
}

const EngineModule kCommandLineTestModule = {.name = "CommandLine", .startEarly = &SaveTestCommandLine};

VELKO_TEST_WORLD(&kCommandLineTestModule, &kObjectsModule, &kScriptingModule);
} // namespace
