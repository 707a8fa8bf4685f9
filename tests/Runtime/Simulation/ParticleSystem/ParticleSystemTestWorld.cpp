// The particle tests' one engine start: objects, shaders, textures, meshes,
// lights, cameras, sprites (the quads' shader) and the particle system.
#include "Runtime/Objects/BaseClasses/ObjectsModule.h"
#include "Runtime/Rendering/Camera/CameraModule.h"
#include "Runtime/Rendering/RenderLoop/RenderLoopModule.h"
#include "Runtime/Device/Lighting/LightingModule.h"
#include "Runtime/Device/Meshes/MeshesModule.h"
#include "Runtime/Simulation/ParticleSystem/ParticlesModule.h"
#include "Runtime/Device/Shaders/ShadersModule.h"
#include "Runtime/Rendering/Sprites/SpritesModule.h"
#include "Runtime/Device/Textures/TexturesModule.h"
#include "Runtime/Simulation/Physics/PhysicsModule.h"
#include "tests/Support/TestWorld.h"

VELKO_TEST_WORLD(&kObjectsModule, &kShadersModule, &kTexturesModule, &kMeshesModule, &kLightingModule, &kCameraModule, &kRenderLoopModule,
                 &kPhysicsModule, &kSpritesModule, &kParticleSystemModule);
