// The text tests' one engine: the object model, shaders, textures, meshes,
// lights and cameras (a text mesh drawn by its renderer) and the text classes.
#include "Runtime/Objects/BaseClasses/ObjectsModule.h"
#include "Runtime/Rendering/Camera/CameraModule.h"
#include "Runtime/Rendering/RenderLoop/RenderLoopModule.h"
#include "Runtime/Device/Lighting/LightingModule.h"
#include "Runtime/Device/Meshes/MeshesModule.h"
#include "Runtime/Device/Shaders/ShadersModule.h"
#include "Runtime/Interface/Text/TextModule.h"
#include "Runtime/Device/Textures/TexturesModule.h"
#include "tests/Support/TestWorld.h"

VELKO_TEST_WORLD(&kObjectsModule, &kShadersModule, &kTexturesModule, &kMeshesModule, &kLightingModule, &kCameraModule, &kRenderLoopModule,
                 &kTextModule);
