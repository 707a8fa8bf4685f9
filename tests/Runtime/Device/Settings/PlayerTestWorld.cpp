// The player tests' one engine start: the object model and the player's
// settings classes. The player module's own start-up steps (the module
// callbacks, the deferred deletion, the loop's services) are what these
// tests drive themselves, so its classes come through the test module.
#include "Runtime/Objects/BaseClasses/ObjectsModule.h"
#include "tests/Runtime/Device/Settings/PlayerTestSupport.h"
#include "tests/Support/TestWorld.h"

VELKO_TEST_WORLD(&kObjectsModule, &kPlayerTestModule);
