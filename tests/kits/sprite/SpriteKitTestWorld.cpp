// The sprite kit tests' one engine start: objects, the scene layer, the
// scripting bridge and script API, rendering assets and cameras, both
// physics (the sprites keep colliders), audio (the UI's sounds), the kit.
#include "Runtime/Objects/AssetLoading/AssetLoadingModule.h"
#include "Runtime/Media/Audio/AudioModule.h"
#include "Runtime/Objects/BaseClasses/ObjectsModule.h"
#include "Runtime/Rendering/Camera/CameraModule.h"
#include "Runtime/Rendering/RenderLoop/RenderLoopModule.h"
#include "Runtime/Device/Lighting/LightingModule.h"
#include "Runtime/Device/Meshes/MeshesModule.h"
#include "Runtime/Simulation/Physics/PhysicsModule.h"
#include "Runtime/Simulation/Physics2D/Physics2DModule.h"
#include "Runtime/Simulation/SceneManager/SceneManagerModule.h"
#include "Runtime/Simulation/Scripting/ScriptingModule.h"
#include "Runtime/Device/Shaders/ShadersModule.h"
#include "Runtime/Rendering/Sprites/SpritesModule.h"
#include "Runtime/Device/Textures/TexturesModule.h"
#include "kits/sprite/SpriteKitModule.h"
#include "scripting-api/ScriptingAPIModule.h"
#include "tests/Support/TestWorld.h"

namespace SpriteKitTestWorldFile
{
VELKO_TEST_WORLD(&kObjectsModule, &kAssetLoadingModule, &kSceneManagerModule, &kScriptingModule, &kScriptingAPIModule, &kShadersModule,
                 &kTexturesModule, &kMeshesModule, &kLightingModule, &kCameraModule, &kRenderLoopModule, &kSpritesModule, &kPhysicsModule,
                 &kPhysics2DModule, &kAudioModule, &kSpriteKitModule);
} // namespace SpriteKitTestWorldFile
