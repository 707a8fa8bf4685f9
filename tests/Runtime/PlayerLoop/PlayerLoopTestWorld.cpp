// The frame loop and boot tests' one engine start: the object model and the
// player's settings classes. The player module's own start-up steps are what
// these tests drive themselves, so its classes come through the test module;
// the areas the loop calls directly stay out, so it skips their steps.
#include "Runtime/BaseClasses/ObjectsModule.h"
#include "Runtime/Player/BuildSettings.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Player/QualitySettings.h"
#include "tests/Support/TestWorld.h"

namespace SettingsTests
{
void RegisterSettingsTestClasses();
}

namespace
{
void RegisterPlayerLoopTestClasses()
{
    RegisterClassCallbacks_PlayerSettings();
    RegisterClassCallbacks_QualitySettings();
    RegisterClassCallbacks_BuildSettings();
    SettingsTests::RegisterSettingsTestClasses();
}

const EngineModule kPlayerLoopTestModule = {.name = "PlayerLoopTests", .registerClasses = &RegisterPlayerLoopTestClasses};

VELKO_TEST_WORLD(&kObjectsModule, &kPlayerLoopTestModule);
} // namespace
