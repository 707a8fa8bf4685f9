// The scripting API tests' one engine start: the object model, asset
// loading and the scene layer, the scripting bridge with the script runtime, the scripting API's
// classes and internal calls, the loading tests' classes (the resource tests
// write their files with them), the settings managers the bindings read and
// 3D and 2D physics (the mouse events' colliders, the 2D bindings) and
// animation (the animator's script calls and events).
#include "Runtime/Simulation/Animation/AnimationModule.h"
#include "Runtime/Objects/AssetLoading/AssetLoadingModule.h"
#include "Runtime/Media/Audio/AudioModule.h"
#include "Runtime/Objects/BaseClasses/ObjectsModule.h"
#include "Runtime/Rendering/Camera/CameraModule.h"
#include "Runtime/Rendering/RenderLoop/RenderLoopModule.h"
#include "Runtime/Rendering/SkinnedMesh/SkinnedMeshModule.h"
#include "Runtime/Device/Lighting/LightingModule.h"
#include "Runtime/Device/Meshes/MeshesModule.h"
#include "Runtime/Media/Network/NetworkModule.h"
#include "Runtime/Simulation/ParticleSystem/ParticlesModule.h"
#include "Runtime/Simulation/Physics/PhysicsModule.h"
#include "Runtime/Simulation/Physics2D/Physics2DModule.h"
#include "Runtime/Device/Settings/BuildSettings.h"
#include "Runtime/Device/Settings/PlayerSettings.h"
#include "Runtime/Device/Settings/QualitySettings.h"
#include "Runtime/Simulation/SceneManager/SceneManagerModule.h"
#include "Runtime/Simulation/Scripting/ScriptingModule.h"
#include "Runtime/Device/Shaders/ShadersModule.h"
#include "Runtime/Rendering/Sprites/SpritesModule.h"
#include "Runtime/Interface/Text/TextModule.h"
#include "Runtime/Device/Textures/TexturesModule.h"
#include "Runtime/Interface/imgui/IMGUIModule.h"
#include "scripting-api/ScriptingAPIModule.h"
#include "tests/Runtime/Objects/AssetLoading/AssetLoadingTestSupport.h"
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
