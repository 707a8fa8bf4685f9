// The text tests' one engine: the object model and the text classes.
#include "Runtime/BaseClasses/ObjectsModule.h"
#include "Runtime/Text/TextModule.h"
#include "tests/Support/TestWorld.h"

VELKO_TEST_WORLD(&kObjectsModule, &kTextModule);
