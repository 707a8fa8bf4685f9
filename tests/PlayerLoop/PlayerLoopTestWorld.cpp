// The frame loop tests' one engine start: the player tests' world, the
// shaders, whose queued repairs the frame carries out, the 3D physics,
// whose cloth step the frame runs only when it renders, and the audio, whose
// steps the frame, the pause and the quit run.
#include "Runtime/Media/Audio/AudioModule.h"
#include "Runtime/Objects/BaseClasses/ObjectsModule.h"
#include "Runtime/Simulation/Physics/PhysicsModule.h"
#include "Runtime/Device/Shaders/ShadersModule.h"
#include "tests/Runtime/Device/Settings/PlayerTestSupport.h"
#include "tests/Support/TestWorld.h"

VELKO_TEST_WORLD(&kObjectsModule, &kShadersModule, &kPhysicsModule, &kAudioModule, &kPlayerTestModule);
