// The text tests' one engine: the object model, shaders, textures, meshes,
// lights and cameras (a text mesh drawn by its renderer) and the text classes.
#include "Runtime/BaseClasses/ObjectsModule.h"
#include "Runtime/Camera/CameraModule.h"
#include "Runtime/RenderLoop/RenderLoopModule.h"
#include "Runtime/Lighting/LightingModule.h"
#include "Runtime/Meshes/MeshesModule.h"
#include "Runtime/Shaders/ShadersModule.h"
#include "Runtime/Text/TextModule.h"
#include "Runtime/Textures/TexturesModule.h"
#include "tests/Support/TestWorld.h"

VELKO_TEST_WORLD(&kObjectsModule, &kShadersModule, &kTexturesModule, &kMeshesModule, &kLightingModule, &kCameraModule, &kRenderLoopModule,
                 &kTextModule);
