// The sprite tests' one engine start: objects, shaders, textures, meshes,
// lights, cameras and the sprites.
#include "Runtime/BaseClasses/ObjectsModule.h"
#include "Runtime/Camera/CameraModule.h"
#include "Runtime/RenderLoop/RenderLoopModule.h"
#include "Runtime/Lighting/LightingModule.h"
#include "Runtime/Meshes/MeshesModule.h"
#include "Runtime/Shaders/ShadersModule.h"
#include "Runtime/Sprites/SpritesModule.h"
#include "Runtime/Textures/TexturesModule.h"
#include "tests/Support/TestWorld.h"

VELKO_TEST_WORLD(&kObjectsModule, &kShadersModule, &kTexturesModule, &kMeshesModule, &kLightingModule, &kCameraModule, &kRenderLoopModule,
                 &kSpritesModule);
