// The navigation tests' one engine start: objects and the navigation module
// (its classes, and the manager its settings class makes).
#include "Runtime/Objects/BaseClasses/ObjectsModule.h"
#include "Runtime/Simulation/Navigation/NavigationModule.h"
#include "tests/Support/TestWorld.h"

namespace
{
VELKO_TEST_WORLD(&kObjectsModule, &kNavigationModule);
} // namespace
