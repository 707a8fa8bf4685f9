// The game tests' one engine start: the object model, asset loading and the
// scene layer, physics with meshes (the deer's collisions), the scripting
// bridge and the script API the game's scripts are written against, lights
// and shaders (the day's look on the scene), renderers and particles (the
// deer's splashes), the network layer (multiplayer), navigation agents (the
// actor kit's motor), textures, text and the immediate-mode GUI (the
// scripts' OnGUI buttons and labels), and the game's scripts.
#include "Runtime/Objects/AssetLoading/AssetLoadingModule.h"
#include "Runtime/Objects/BaseClasses/ObjectsModule.h"
#include "Runtime/Rendering/Camera/CameraModule.h"
#include "Runtime/Rendering/RenderLoop/RenderLoopModule.h"
#include "Runtime/Device/Lighting/LightingModule.h"
#include "Runtime/Device/Meshes/MeshesModule.h"
#include "Runtime/Simulation/Navigation/NavigationModule.h"
#include "Runtime/Media/Network/NetworkModule.h"
#include "Runtime/Simulation/ParticleSystem/ParticlesModule.h"
#include "Runtime/Simulation/Physics/PhysicsModule.h"
#include "Runtime/Simulation/SceneManager/SceneManagerModule.h"
#include "Runtime/Device/Shaders/ShadersModule.h"
#include "Runtime/Interface/Text/TextModule.h"
#include "Runtime/Device/Textures/TexturesModule.h"
#include "Runtime/Interface/imgui/IMGUIModule.h"
#include "Runtime/Simulation/Scripting/ScriptingModule.h"
#include "game/GameModule.h"
#include "scripting-api/ScriptingAPIModule.h"
#include "tests/Support/TestWorld.h"

namespace
{
VELKO_TEST_WORLD(&kObjectsModule, &kAssetLoadingModule, &kSceneManagerModule, &kPhysicsModule, &kNetworkModule, &kNavigationModule,
                 &kScriptingModule, &kScriptingAPIModule, &kMeshesModule, &kLightingModule, &kShadersModule, &kTexturesModule,
                 &kCameraModule, &kRenderLoopModule, &kParticleSystemModule, &kTextModule, &kIMGUIModule, &kGameModule);
} // namespace
