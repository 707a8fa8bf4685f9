// The navigation tests' one engine start: objects, the terrain area the
// height query reads (with the physics its module needs) and the navigation
// module (its classes, and the manager its settings class makes).
#include "Runtime/Objects/BaseClasses/ObjectsModule.h"
#include "Runtime/Simulation/Navigation/NavigationModule.h"
#include "Runtime/Simulation/Physics/PhysicsModule.h"
#include "Runtime/Simulation/Terrain/TerrainModule.h"
#include "tests/Support/TestWorld.h"

namespace
{
VELKO_TEST_WORLD(&kObjectsModule, &kPhysicsModule, &kTerrainModule, &kNavigationModule);
} // namespace
