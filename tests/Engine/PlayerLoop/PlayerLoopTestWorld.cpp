// The frame loop tests' one engine start: the player tests' world, and the
// shaders, whose queued repairs the frame carries out.
#include "Runtime/BaseClasses/ObjectsModule.h"
#include "Runtime/Shaders/ShadersModule.h"
#include "tests/Runtime/Player/PlayerTestSupport.h"
#include "tests/Support/TestWorld.h"

VELKO_TEST_WORLD(&kObjectsModule, &kShadersModule, &kPlayerTestModule);
