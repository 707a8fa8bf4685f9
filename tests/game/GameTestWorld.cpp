// The game tests' one engine start: the object model, asset loading and the
// scene layer, physics with meshes (the deer's collisions), the scripting
// bridge and the script API the game's scripts are written against, lights
// and shaders (the day's look on the scene), renderers and particles (the
// deer's splashes), the network layer (multiplayer), navigation agents (the
// actor kit's motor), textures, text and the immediate-mode GUI (the
// scripts' OnGUI buttons and labels), the sprite kit (the actors' sprite
// animators) and the game's scripts.
#include "Runtime/AssetLoading/AssetLoadingModule.h"
#include "Runtime/BaseClasses/ObjectsModule.h"
#include "Runtime/Camera/CameraModule.h"
#include "Runtime/RenderLoop/RenderLoopModule.h"
#include "Runtime/Lighting/LightingModule.h"
#include "Runtime/Meshes/MeshesModule.h"
#include "Runtime/Navigation/NavigationModule.h"
#include "Runtime/Network/NetworkModule.h"
#include "Runtime/ParticleSystem/ParticlesModule.h"
#include "Runtime/Physics/PhysicsModule.h"
#include "Runtime/SceneManager/SceneManagerModule.h"
#include "Runtime/Shaders/ShadersModule.h"
#include "Runtime/Text/TextModule.h"
#include "Runtime/Textures/TexturesModule.h"
#include "Runtime/imgui/IMGUIModule.h"
#include "Runtime/Scripting/ScriptingModule.h"
#include "game/GameModule.h"
#include "kits/sprite/SpriteKitModule.h"
#include "scripting-api/ScriptingAPIModule.h"
#include "tests/Support/TestWorld.h"

namespace
{
VELKO_TEST_WORLD(&kObjectsModule, &kAssetLoadingModule, &kSceneManagerModule, &kPhysicsModule, &kNetworkModule, &kNavigationModule,
                 &kScriptingModule, &kScriptingAPIModule, &kMeshesModule, &kLightingModule, &kShadersModule, &kTexturesModule,
                 &kCameraModule, &kRenderLoopModule, &kParticleSystemModule, &kTextModule, &kIMGUIModule, &kSpriteKitModule, &kGameModule);
} // namespace
