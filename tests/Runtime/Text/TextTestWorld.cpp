// The text tests' one engine: the object model, meshes and the text classes.
#include "Runtime/BaseClasses/ObjectsModule.h"
#include "Runtime/Meshes/MeshesModule.h"
#include "Runtime/Text/TextModule.h"
#include "tests/Support/TestWorld.h"

VELKO_TEST_WORLD(&kObjectsModule, &kMeshesModule, &kTextModule);
