// The sprite kit tests' one engine start: objects, the scene layer, the
// scripting bridge and script API, rendering assets and cameras, both
// physics (the sprites keep colliders), audio (the UI's sounds), the kit.
#include "Runtime/AssetLoading/AssetLoadingModule.h"
#include "Runtime/Audio/AudioModule.h"
#include "Runtime/BaseClasses/ObjectsModule.h"
#include "Runtime/Camera/CameraModule.h"
#include "Runtime/RenderLoop/RenderLoopModule.h"
#include "Runtime/Lighting/LightingModule.h"
#include "Runtime/Meshes/MeshesModule.h"
#include "Runtime/Physics/PhysicsModule.h"
#include "Runtime/Physics2D/Physics2DModule.h"
#include "Runtime/SceneManager/SceneManagerModule.h"
#include "Runtime/Scripting/ScriptingModule.h"
#include "Runtime/Shaders/ShadersModule.h"
#include "Runtime/Sprites/SpritesModule.h"
#include "Runtime/Textures/TexturesModule.h"
#include "kits/sprite/SpriteKitModule.h"
#include "scripting-api/ScriptingAPIModule.h"
#include "tests/Support/TestWorld.h"

namespace SpriteKitTestWorldFile
{
VELKO_TEST_WORLD(&kObjectsModule, &kAssetLoadingModule, &kSceneManagerModule, &kScriptingModule, &kScriptingAPIModule, &kShadersModule,
                 &kTexturesModule, &kMeshesModule, &kLightingModule, &kCameraModule, &kRenderLoopModule, &kSpritesModule, &kPhysicsModule,
                 &kPhysics2DModule, &kAudioModule, &kSpriteKitModule);
} // namespace SpriteKitTestWorldFile
