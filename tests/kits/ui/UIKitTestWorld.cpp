// The UI kit tests' one engine start: objects, the scene layer, the
// scripting bridge and script API, rendering assets, cameras, text, the
// immediate-mode GUI (the debug overlay's), sprites, 3D and 2D colliders, audio (the
// kit's sounds), legacy animation, and the tween library.
#include "Runtime/Simulation/Animation/AnimationModule.h"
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
#include "Runtime/Interface/Text/TextModule.h"
#include "Runtime/Device/Textures/TexturesModule.h"
#include "Runtime/Interface/imgui/IMGUIModule.h"
#include "kits/tween/Swoosh.h"
#include "scripting-api/ScriptingAPIModule.h"
#include "tests/Support/TestWorld.h"

namespace UIKitTestWorldFile
{
VELKO_TEST_WORLD(&kObjectsModule, &kAssetLoadingModule, &kSceneManagerModule, &kScriptingModule, &kScriptingAPIModule, &kShadersModule,
                 &kTexturesModule, &kMeshesModule, &kLightingModule, &kCameraModule, &kRenderLoopModule, &kTextModule, &kIMGUIModule,
                 &kSpritesModule, &kPhysicsModule, &kPhysics2DModule, &kAudioModule, &kAnimationModule, &kTweenKitModule);
} // namespace UIKitTestWorldFile
