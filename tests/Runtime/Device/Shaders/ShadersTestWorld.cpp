// The shader tests' one engine start: the object model with the shader and
// material classes.
#include "Runtime/Objects/BaseClasses/ObjectsModule.h"
#include "Runtime/Device/Shaders/ShadersModule.h"
#include "tests/Support/TestWorld.h"

VELKO_TEST_WORLD(&kObjectsModule, &kShadersModule);
