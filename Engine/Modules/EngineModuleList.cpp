/*
 * Gathers the modules of the runtime, the kits and the game into one ordered table and hands out a
 * read-only view of it. The table holds just the address of each module object, so an entry here
 * is what makes a module part of the result. The order carries meaning, as the note at the terrain
 * entry shows.
 */
#include "Engine/Modules/EngineModuleList.h"

#include "Runtime/Animation/AnimationModule.h"
#include "Runtime/AssetLoading/AssetLoadingModule.h"
#include "Runtime/Audio/AudioModule.h"
#include "Runtime/BaseClasses/ObjectsModule.h"
#include "Runtime/Camera/CameraModule.h"
#include "Runtime/Canvas/CanvasModule.h"
#include "Runtime/GI/GIModule.h"
#include "Runtime/Input/InputModule.h"
#include "Runtime/Lighting/LightingModule.h"
#include "Runtime/Meshes/MeshesModule.h"
#include "Runtime/Navigation/NavigationModule.h"
#include "Runtime/Network/NetworkModule.h"
#include "Runtime/ParticleSystem/ParticlesModule.h"
#include "Runtime/Physics/PhysicsModule.h"
#include "Runtime/Physics2D/Physics2DModule.h"
#include "Runtime/RenderLoop/RenderLoopModule.h"
#include "Runtime/Player/PlayerModule.h"
#include "Runtime/SceneManager/SceneManagerModule.h"
#include "Runtime/Scripting/ScriptingModule.h"
#include "Runtime/Shaders/ShadersModule.h"
#include "Runtime/SkinnedMesh/SkinnedMeshModule.h"
#include "Runtime/Sprites/SpritesModule.h"
#include "Runtime/Terrain/TerrainModule.h"
#include "Runtime/Text/TextModule.h"
#include "Runtime/Textures/TexturesModule.h"
#include "Runtime/VR/VRModule.h"
#include "Runtime/Wind/WindModule.h"
#include "Runtime/imgui/IMGUIModule.h"
#include "game/GameModule.h"
#include "kits/platform-services/PlatformServicesModule.h"
#include "kits/sprite/SpriteKitModule.h"
#include "kits/tween/Swoosh.h"
#include "kits/ui/UIKitModule.h"
#include "scripting-api/ScriptingAPIModule.h"

namespace
{
// A new module needs its header included above and an entry here, at a place chosen for its order:
// terrain must stay ahead of the camera. The entries are addresses, so building the table reads
// nothing from the module objects and does not depend on their having been constructed.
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

// The span takes its length from the array, so no count has to be kept in step. The array is
// static, so the view stays valid for the whole run and callers need not copy it.
std::span<const EngineModule* const> GetEngineModuleList()
{
    return kEngineModuleList;
}
