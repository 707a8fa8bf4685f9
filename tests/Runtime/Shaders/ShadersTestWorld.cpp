// The shader tests' one engine start: the object model with the shader and
// material classes.
#include "Runtime/BaseClasses/ObjectsModule.h"
#include "Runtime/Shaders/ShadersModule.h"
#include "tests/Support/TestWorld.h"

VELKO_TEST_WORLD(&kObjectsModule, &kShadersModule);
