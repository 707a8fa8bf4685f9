// The UI kit tests' one engine start: objects, the scene layer, the
// scripting bridge and script API, rendering assets, cameras, text, the
// immediate-mode GUI (the debug overlay's), sprites, 3D and 2D colliders, audio (the
// kit's sounds), legacy animation, and the tween library.
#include "Runtime/Animation/AnimationModule.h"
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
#include "Runtime/Text/TextModule.h"
#include "Runtime/Textures/TexturesModule.h"
#include "Runtime/imgui/IMGUIModule.h"
#include "kits/tween/Swoosh.h"
#include "scripting-api/ScriptingAPIModule.h"
#include "tests/Support/TestWorld.h"

namespace UIKitTestWorldFile
{
VELKO_TEST_WORLD(&kObjectsModule, &kAssetLoadingModule, &kSceneManagerModule, &kScriptingModule, &kScriptingAPIModule, &kShadersModule,
                 &kTexturesModule, &kMeshesModule, &kLightingModule, &kCameraModule, &kRenderLoopModule, &kTextModule, &kIMGUIModule,
                 &kSpritesModule, &kPhysicsModule, &kPhysics2DModule, &kAudioModule, &kAnimationModule, &kTweenKitModule);
} // namespace UIKitTestWorldFile
