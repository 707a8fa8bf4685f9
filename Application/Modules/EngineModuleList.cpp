/*
 * Collects the addresses of the engine, kit, scripting API and game module objects in one constant
 * table and hands it out as a read-only view. A caller that walks the view from front to back
 * meets the modules in start order, so the place of an entry decides when its module has its turn.
 * Nothing is started or copied here.
 */
#include "Application/Modules/EngineModuleList.h"

#include "Runtime/Simulation/Animation/AnimationModule.h"
#include "Runtime/Objects/AssetLoading/AssetLoadingModule.h"
#include "Runtime/Media/Audio/AudioModule.h"
#include "Runtime/Objects/BaseClasses/ObjectsModule.h"
#include "Runtime/Rendering/Camera/CameraModule.h"
#include "Runtime/Interface/Canvas/CanvasModule.h"
#include "Runtime/Rendering/GI/GIModule.h"
#include "Runtime/Objects/Input/InputModule.h"
#include "Runtime/Device/Lighting/LightingModule.h"
#include "Runtime/Device/Meshes/MeshesModule.h"
#include "Runtime/Simulation/Navigation/NavigationModule.h"
#include "Runtime/Media/Network/NetworkModule.h"
#include "Runtime/Simulation/ParticleSystem/ParticlesModule.h"
#include "Runtime/Simulation/Physics/PhysicsModule.h"
#include "Runtime/Simulation/Physics2D/Physics2DModule.h"
#include "Runtime/Rendering/RenderLoop/RenderLoopModule.h"
#include "Runtime/Device/Settings/PlayerModule.h"
#include "Runtime/Simulation/SceneManager/SceneManagerModule.h"
#include "Runtime/Simulation/Scripting/ScriptingModule.h"
#include "Runtime/Device/Shaders/ShadersModule.h"
#include "Runtime/Rendering/SkinnedMesh/SkinnedMeshModule.h"
#include "Runtime/Rendering/Sprites/SpritesModule.h"
#include "Runtime/Simulation/Terrain/TerrainModule.h"
#include "Runtime/Interface/Text/TextModule.h"
#include "Runtime/Device/Textures/TexturesModule.h"
#include "Runtime/Media/VR/VRModule.h"
#include "Runtime/Simulation/Wind/WindModule.h"
#include "Runtime/Interface/imgui/IMGUIModule.h"
#include "game/GameModule.h"
#include "kits/platform-services/PlatformServicesModule.h"
#include "kits/sprite/SpriteKitModule.h"
#include "kits/tween/Swoosh.h"
#include "kits/ui/UIKitModule.h"
#include "scripting-api/ScriptingAPIModule.h"

namespace
{
// A new module goes after those it needs and before those that need it; sorting the entries by
// name or by folder would break the start order. The array takes its length from its entries, so
// adding or removing one needs no count changed elsewhere.
const EngineModule* const kEngineModuleList[] = {
    &kObjectsModule,
    &kInputModule,
    &kPlayerModule,
    &kAssetLoadingModule,
    &kSceneManagerModule,
    &kPhysicsModule,
    &kPhysics2DModule,
    // Before the camera: terrains take their lightmap offset from an
    // additive load before the lightmap settings merge it (both wait for
    // the loaded objects to be awoken).
    &kTerrainModule,
    &kScriptingModule,
    &kScriptingAPIModule,
    &kShadersModule,
    &kTexturesModule,
    &kMeshesModule,
    &kLightingModule,
    &kCameraModule,
    &kRenderLoopModule,
    &kSkinnedMeshModule,
    &kGIModule,
    &kSpritesModule,
    &kParticleSystemModule,
    &kWindModule,
    &kTextModule,
    &kIMGUIModule,
    &kAudioModule,
    &kAnimationModule,
    &kCanvasModule,
    &kVRModule,
    &kNavigationModule,
    &kNetworkModule,
    &kSpriteKitModule,
    &kTweenKitModule,
    &kUIKitModule,
    &kPlatformServicesModule,
    &kGameModule,
};
} // namespace

std::span<const EngineModule* const> GetEngineModuleList()
{
    // The span points into the array and takes its length from it. The array has static storage,
    // so the view stays valid for the whole run and a caller may keep it.
    return kEngineModuleList;
}
