// The texture tests' one engine: the object model and the texture classes.
#include "Runtime/Objects/BaseClasses/ObjectsModule.h"
#include "Runtime/Device/Textures/TexturesModule.h"
#include "tests/Support/TestWorld.h"

VELKO_TEST_WORLD(&kObjectsModule, &kTexturesModule);
