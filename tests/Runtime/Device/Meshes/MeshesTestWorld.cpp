/*
 * Hands the objects and meshes modules to the test world, objects first.
 */
#include "Runtime/Objects/BaseClasses/ObjectsModule.h"
#include "Runtime/Device/Meshes/MeshesModule.h"
#include "tests/Support/TestWorld.h"

VELKO_TEST_WORLD(&kObjectsModule, &kMeshesModule);
