/*
 * Ties the scripting API into the engine as one module made of three functions: one registers
 * internal calls and links script classes, one fills hooks that engine areas call, and one clears
 * hooks again. The hooks let physics, navigation, networking, primitives and bundle loading reach
 * script-side code through stored function pointers instead of including it. The tables handed out
 * by address are namespace-scope constants, so they outlive every call that stores them. A hook
 * added to the install function usually needs its counterpart in the cleanup.
 */
#include "scripting-api/ScriptingAPIModule.h"

#include "Runtime/Objects/AssetLoading/ResourceManager.h"
#include "Runtime/Rendering/Renderers/Renderer.h"
#include "Runtime/Rendering/Renderers/RendererBounds.h"
#include "Runtime/Objects/Geometry/Primitives.h"
#include "Runtime/Device/Meshes/Mesh.h"
#include "Runtime/Device/Meshes/MeshFilter.h"
#include "Runtime/Simulation/Navigation/NavMeshAgent.h"
#include "Runtime/Simulation/Physics/Collider.h"
#include "Runtime/Simulation/SceneManager/LevelLoad.h"
#include "Runtime/Simulation/Scripting/AssetBundleLoading.h"
#include "Runtime/Simulation/Scripting/ScriptingModule.h"
#include "Runtime/Simulation/Scripting/ScriptingObjectServices.h"
#include "Runtime/Device/Hooks/PlayerLoopHooks.h"
#include "Runtime/Device/Shaders/Material.h"

#include "scripting-api/Application/ApplicationBindings.h"
#include "scripting-api/Audio/Audio.h"
#include "scripting-api/Input/InputInternalCalls.h"
#include "scripting-api/Math/MathScriptRegistration.h"
#include "scripting-api/Animation/Animation.h"
#include "scripting-api/ParticleSystem/ParticleSystem.h"
#include "scripting-api/Physics/Physics.h"
#include "scripting-api/Physics2D/Physics2D.h"
#include "scripting-api/Rendering/RenderingInternalCalls.h"
#include "scripting-api/Resources/AssetBundle.h"
#include "scripting-api/ScriptingAPIClasses.h"
#include "Runtime/Media/Network/NetworkView.h"
#include "scripting-api/Network/Network.h"
#include "scripting-api/Network/NetworkEngineCalls.h"
#include "scripting-api/Network/NetworkInstantiateNotify.h"
#include "scripting-api/Network/WWW.h"
#include "scripting-api/Navigation/NavMeshAgent.h"
#include "scripting-api/Social/GameCenterBridge.h"
#include "scripting-api/Social/GameCenterPlatform.h"
#include "scripting-api/Text/Text.h"
#include "scripting-api/Text/TextInternalCalls.h"
#include "scripting-api/Transform/RectTransform.h"
#include "scripting-api/Transform/Transform.h"
#include "scripting-api/gui/GUIContentNative.h"

namespace
{
// What building a primitive asks of the areas below: the built-in meshes,
// the default material, the mesh filter, the renderer and the capsule
// collider. Installed in every program that runs the script API, so
// GameObject.CreatePrimitive makes drawable objects.
const PrimitiveServices kPrimitiveServices = {
    [](int32_t classID, const char* name) -> Object* { return GetBuiltinResourceManager().GetResource(classID, name); },
    []() -> Object* { return Velko::Material::GetDefaultStandardMaterial(); },
    [](Component& meshFilter, Object* mesh)
    {
        // The class is compared before the cast, so a built-in resource of another class is
        // treated like a missing one and the filter gets a null mesh. The filter itself is cast
        // unchecked: the caller has to pass a mesh filter.
        Mesh* asMesh = mesh != nullptr && mesh->GetClassID() == ClassID::Mesh ? static_cast<Mesh*>(mesh) : nullptr;
        static_cast<MeshFilter&>(meshFilter).SetSharedMesh(PPtr<Mesh>(asMesh));
    },
    [](Component& component, Object* material, int index)
    {
        // The cast is unchecked, so the caller has to pass a component that is a renderer.
        Renderer& renderer = static_cast<Renderer&>(component);
        // Grows the material list just far enough for the index and never shrinks it: index 2 on a
        // renderer with one material makes the count 3, while index 0 leaves it at 1.
        if (index >= renderer.GetMaterialCount())
            renderer.SetMaterialCount(index + 1);
        // Materials are stored by instance ID; a null material is written as ID 0.
        renderer.SetMaterialInstanceID(material != nullptr ? material->GetInstanceID() : 0, index);
    },
    [](Component& capsule, float height) { static_cast<CapsuleCollider&>(capsule).SetHeight(height); },
};

// Runs the registration of each area and ends with the linking of the script classes. Because of
// that last call, this step as a whole has to run before the runtime starts.
void RegisterScriptingAPIInternalCalls()
{
    RegisterMathInternalCalls();
    const InternalCallTable transformCalls = VelkoEngine::GetTransformInternalCalls();
    // The transform calls come as a single table, hence the count of 1; the social platform passes
    // a function that supplies its tables instead.
    RegisterInternalCallTables(&transformCalls, 1);
    RegisterApplicationInternalCalls();
    RegisterInputInternalCalls();
    RegisterPhysicsInternalCalls();
    VelkoEngine::RegisterPhysics2DInternalCalls();
    RegisterAudioInternalCalls();
    RegisterNetworkInternalCalls();
    RegisterWWWInternalCalls();
    RegisterInternalCallTables(&GetSocialPlatformInternalCallTables);
    RegisterNavigationInternalCalls();
    RegisterParticleSystemInternalCalls();
    RegisterAnimationInternalCalls();
    RegisterRenderingInternalCalls();
    LinkRenderingScriptClasses();
    RegisterTextInternalCalls();
    VelkoEngine::RegisterGUIInternalCalls();
    VelkoEngine::LinkTextClasses();
    LinkScriptingAPIClasses();
}

// Installed by address, so it must live as long as the hook is set; as a namespace-scope constant
// it does.
const AssetBundleLoadFunctions kBundleLoader = {&LoadAssetFromBundleObject, &LoadAllAssetsFromBundleObject};

// Navigation sizes an agent to its renderer through this.
bool NavMeshRendererBoundsOf(const GameObject& gameObject, Vector3f& center, Vector3f& extents)
{
    // Both outputs are written even when the object has no renderer bounds. A caller must look at
    // the returned flag before using them.
    AABB bounds;
    const bool found = GetRendererAABBOfGameObject(gameObject, bounds);
    center = bounds.m_Center;
    extents = bounds.m_Extent;
    return found;
}

// Fills the hooks through which engine areas call the script API. Until this has run, those areas
// find the hooks in whatever state they had before, so nothing that depends on them should run
// earlier.
void InstallScriptingAPIConverters()
{
    SetAssetBundleLoadFunctions(&kBundleLoader);
    g_NavMeshRendererBounds.Fill(&NavMeshRendererBoundsOf);
    VelkoEngine::InstallPhysicsScriptConverters();
    VelkoEngine::InstallPhysics2DScriptConverters(true);
    SetPrimitiveServices(&kPrimitiveServices);
    // The returned reference is to shared state: the cleanup fetches the same serializers again to
    // clear them.
    NetworkObservedSerializers& observed = GetNetworkObservedSerializers();
    observed.rigidbody.Fill(&VelkoEngine::SerializeRigidbodyNetworkState);
    observed.animation.Fill(&VelkoEngine::SerializeAnimationNetworkState);
    observed.script.Fill(&VelkoEngine::SerializeScriptNetworkState);
    GetNetworkScriptCalls().invoke.Fill(&VelkoEngine::InvokeScriptRPC);
    GetNetworkScriptCalls().registerNames.Fill(&VelkoEngine::RegisterScriptRPCNames);
    GetNetworkScriptCalls().instantiated.Fill(&VelkoEngine::NotifyNetworkInstantiated);
    SetDontDestroyOnLoadFunction(&MarkDontDestroyOnLoad);
    VelkoEngine::InstallRectTransformReapplyHook(true);
    VelkoEngine::InstallGUIScriptCallbacks(true);
    // This makes the player loop deliver the queued game service answers; without it they would
    // stay in the queue.
    g_PlayerLoopHooks.DeliverGameCenterCallback.Fill(&VelkoEngine::GameCenterBridge::ProcessGameCenterCallbacks);
}

// Sets the hooks listed here back to null, or switches them off with false, so that the engine
// areas no longer call into the scripting API after it has gone.
void CleanupScriptingAPI()
{
    SetAssetBundleLoadFunctions(nullptr);
    g_NavMeshRendererBounds.Fill(nullptr);
    SetPrimitiveServices(nullptr);
    NetworkObservedSerializers& observed = GetNetworkObservedSerializers();
    observed.rigidbody.Fill(nullptr);
    observed.animation.Fill(nullptr);
    observed.script.Fill(nullptr);
    GetNetworkScriptCalls().invoke.Fill(nullptr);
    GetNetworkScriptCalls().registerNames.Fill(nullptr);
    GetNetworkScriptCalls().instantiated.Fill(nullptr);
    SetDontDestroyOnLoadFunction(nullptr);
    VelkoEngine::InstallPhysics2DScriptConverters(false);
    VelkoEngine::InstallRectTransformReapplyHook(false);
    VelkoEngine::InstallGUIScriptCallbacks(false);
    g_PlayerLoopHooks.DeliverGameCenterCallback.Fill(nullptr);
    // Comes after the delivery hook is cleared, so the player loop has no way left to deliver from
    // a queue that is being emptied.
    VelkoEngine::GameCenterBridge::ResetGameCenterBridge();
}
} // namespace

const EngineModule* const kScriptingAPIModuleNeeds[] = {&kScriptingModule};

// The header's extern declaration gives this constant external linkage; without that include, a
// namespace-scope const would be visible in this source only.
const EngineModule kScriptingAPIModule = {
    .name = "ScriptingAPI",
    .needs = kScriptingAPIModuleNeeds,
    .registerInternalCalls = &RegisterScriptingAPIInternalCalls,
    .installFrameSteps = &InstallScriptingAPIConverters,
    .cleanup = &CleanupScriptingAPI,
};
