/*
 * Tears down the current scene and guards the set-up and clean-up of the built-in resources.
 * DestroyCurrentScene gathers IDs first and works from that list, destroying game objects, then
 * level managers, and then invoking the callbacks for unloading unused assets. The graphics pair
 * shares one flag, so a repeated call in either direction does nothing.
 */
#include "Runtime/Simulation/SceneManager/SceneLifetime.h"

#include <chrono>
#include <vector>

#include "Runtime/Objects/AssetLoading/ResourceManager.h"
#include "Runtime/Objects/BaseClasses/ClassIDs.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/GameManager.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Core/Logging/LogAssert.h"
#include "Runtime/Device/Hooks/GlobalCallbackLists.h"

namespace
{
// The hide-flag value of objects kept across scene loads.
const int kKeptAcrossLoadsFlag = 4;
bool s_GraphicsInitialized = false;

// A game object without a transform counts as a root too, so the first pass destroys it.
bool IsRootGameObject(Object& object)
{
    if (!Object::IsDerivedFrom(object.GetClassID(), ClassID::GameObject))
        return false;
    GameObject& gameObject = static_cast<GameObject&>(object);
    Transform* transform = static_cast<Transform*>(gameObject.QueryComponentDerived(ClassID::Transform));
    return transform == nullptr || transform->GetParent() == nullptr;
}
} // namespace

void DestroyCurrentScene()
{
    const auto start = std::chrono::steady_clock::now();

    // By instance ID, so the destruction order (and what OnDestroy sees)
    // does not follow the object table's layout.
    std::vector<Object*> gameObjects;
    Object::FindAllObjectsOfType(ClassID::GameObject, &gameObjects, true);
    std::vector<int32_t> ids;
    for (Object* object : gameObjects)
    {
        if (!object->IsPersistent() && (object->GetHideFlags() & kKeptAcrossLoadsFlag) == 0)
            ids.push_back(object->GetInstanceID());
    }
    // Roots first, taking their children with them; an ID destroyed that
    // way no longer resolves.
    for (int32_t id : ids)
    {
        Object* object = Object::IDToPointer(id);
        if (object != nullptr && IsRootGameObject(*object))
            DestroyObjectWithChecks(object, false);
    }
    // Catches what the root pass left, such as a child whose parent survives. If A carries the
    // kept flag and its child B does not, A is not in the list and B is no root, so B goes here.
    for (int32_t id : ids)
    {
        if (Object* object = Object::IDToPointer(id))
            DestroyObjectWithChecks(object, false);
    }

    // Level managers go after the game objects, so code run by an object's destruction can still
    // reach them.
    std::vector<int32_t> levelManagers;
    CollectLevelGameManagers(levelManagers);
    for (int32_t id : levelManagers)
        DestroyObjectWithChecks(Object::IDToPointer(id), false);

    GetGlobalCallbackLists().unloadUnusedAssets.Invoke();

    // The figure includes the unload callbacks: 2500000 ns becomes 0.0025 s and comes to about 2.5
    // ms.
    const auto elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count();
    PrintConsole("UnloadTime: %f ms\n", double(float(double(elapsed) * 1e-9) * 1000.0f));
}

void InitializeAssetLayerGraphics()
{
    if (s_GraphicsInitialized)
        return;
    GetBuiltinResourceManager().RegisterBuiltinResources();
    s_GraphicsInitialized = true;
}

void CleanupAssetLayerGraphics()
{
    if (!s_GraphicsInitialized)
        return;
    GetBuiltinResourceManager().DestroyAllResources();
    s_GraphicsInitialized = false;
}

bool IsAssetLayerGraphicsInitialized()
{
    return s_GraphicsInitialized;
}
