// The canvas tests' one engine start: objects, shaders, textures, meshes,
// lights, cameras, the canvas and the VR device.
#include "Runtime/Objects/BaseClasses/ObjectsModule.h"
#include "Runtime/Rendering/Camera/CameraModule.h"
#include "Runtime/Rendering/RenderLoop/RenderLoopModule.h"
#include "Runtime/Interface/Canvas/CanvasModule.h"
#include "Runtime/Device/Lighting/LightingModule.h"
#include "Runtime/Device/Meshes/MeshesModule.h"
#include "Runtime/Device/Shaders/ShadersModule.h"
#include "Runtime/Device/Textures/TexturesModule.h"
#include "Runtime/Media/VR/VRModule.h"
#include "tests/Support/TestWorld.h"

VELKO_TEST_WORLD(&kObjectsModule, &kShadersModule, &kTexturesModule, &kMeshesModule, &kLightingModule, &kCameraModule, &kRenderLoopModule,
                 &kCanvasModule, &kVRModule);
