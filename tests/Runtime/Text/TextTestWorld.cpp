// The text tests' one engine: the object model, shaders, textures, meshes and the text classes.
#include "Runtime/BaseClasses/ObjectsModule.h"
#include "Runtime/Meshes/MeshesModule.h"
#include "Runtime/Shaders/ShadersModule.h"
#include "Runtime/Text/TextModule.h"
#include "Runtime/Textures/TexturesModule.h"
#include "tests/Support/TestWorld.h"

VELKO_TEST_WORLD(&kObjectsModule, &kShadersModule, &kTexturesModule, &kMeshesModule, &kTextModule);
