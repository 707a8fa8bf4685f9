// The scripting API tests' one engine start: the object model, asset
// loading and the scene layer, the scripting bridge with the script runtime, the scripting API's
// classes and internal calls, the loading tests' classes (the resource tests
// write their files with them), the settings managers the bindings read and
// 3D and 2D physics (the mouse events' colliders, the 2D bindings) and
// animation (the animator's script calls and events).
#include "Runtime/Animation/AnimationModule.h"
#include "Runtime/AssetLoading/AssetLoadingModule.h"
#include "Runtime/Audio/AudioModule.h"
#include "Runtime/BaseClasses/ObjectsModule.h"
#include "Runtime/Camera/CameraModule.h"
#include "Runtime/RenderLoop/RenderLoopModule.h"
#include "Runtime/SkinnedMesh/SkinnedMeshModule.h"
#include "Runtime/Lighting/LightingModule.h"
#include "Runtime/Meshes/MeshesModule.h"
#include "Runtime/Network/NetworkModule.h"
#include "Runtime/ParticleSystem/ParticlesModule.h"
#include "Runtime/Physics/PhysicsModule.h"
#include "Runtime/Physics2D/Physics2DModule.h"
#include "Runtime/Player/BuildSettings.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/SceneManager/SceneManagerModule.h"
#include "Runtime/Scripting/ScriptingModule.h"
#include "Runtime/Shaders/ShadersModule.h"
#include "Runtime/Sprites/SpritesModule.h"
#include "Runtime/Text/TextModule.h"
#include "Runtime/Textures/TexturesModule.h"
#include "Runtime/imgui/IMGUIModule.h"
#include "scripting-api/ScriptingAPIModule.h"
#include "tests/Runtime/AssetLoading/AssetLoadingTestSupport.h"
#include "tests/Support/TestWorld.h"
#include "tests/scripting-api/Rendering/RenderingTestSupport.h"

namespace ScriptingAPITestWorldFile
{

namespace
{
void RegisterSettingsClasses()
{
    RegisterClassCallbacks_PlayerSettings();
    RegisterClassCallbacks_QualitySettings();
    RegisterClassCallbacks_BuildSettings();
    RegisterClassCallbacks_ScriptTestRenderer();
}

const EngineModule kSettingsTestModule = {.name = "SettingsTests", .registerClasses = &RegisterSettingsClasses};

VELKO_TEST_WORLD(&kObjectsModule, &kAssetLoadingModule, &kSceneManagerModule, &kScriptingModule, &kScriptingAPIModule,
                 &kLoadTestClassesModule, &kSettingsTestModule, &kAudioModule, &kShadersModule, &kTexturesModule, &kMeshesModule,
                 &kLightingModule, &kCameraModule, &kRenderLoopModule, &kSkinnedMeshModule, &kTextModule, &kIMGUIModule, &kSpritesModule,
                 &kParticleSystemModule, &kPhysicsModule, &kPhysics2DModule, &kNetworkModule, &kAnimationModule);
} // namespace

} // namespace ScriptingAPITestWorldFile
