/*
 * Builds the mesh tests' engine from the objects and meshes modules.
 */
#include "Runtime/BaseClasses/ObjectsModule.h"
#include "Runtime/Meshes/MeshesModule.h"
#include "tests/Support/TestWorld.h"

VELKO_TEST_WORLD(&kObjectsModule, &kMeshesModule);
