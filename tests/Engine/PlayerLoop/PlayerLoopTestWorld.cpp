// The frame loop tests' one engine start: the player tests' world, the
// shaders, whose queued repairs the frame carries out, and the 3D physics,
// whose cloth step the frame runs only when it renders.
#include "Runtime/BaseClasses/ObjectsModule.h"
#include "Runtime/Physics/PhysicsModule.h"
#include "Runtime/Shaders/ShadersModule.h"
#include "tests/Runtime/Player/PlayerTestSupport.h"
#include "tests/Support/TestWorld.h"

VELKO_TEST_WORLD(&kObjectsModule, &kShadersModule, &kPhysicsModule, &kPlayerTestModule);
