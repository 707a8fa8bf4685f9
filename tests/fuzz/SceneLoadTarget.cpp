// A whole scene loaded from the input into the player's engine: read, woken
// and activated as a replacing scene load, then destroyed. Its references
// into the game's shared assets find the content builder's data, so its
// scripts, cameras, renderers, audio sources, colliders and particles wake
// as they would in the player. The seeds are the builder's scenes and the
// writer's small hierarchy in its several forms.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "Runtime/Objects/AssetLoading/LoadOperations.h"
#include "Runtime/Objects/AssetLoading/PathNamePersistentManager.h"
#include "Runtime/Simulation/SceneManager/SceneLifetime.h"
#include "Runtime/Objects/BaseClasses/ClassIDs.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/ManagerContext.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "tests/fuzz/FuzzPlayerWorld.h"
#include "tests/fuzz/FuzzScene.h"
#include "tests/fuzz/FuzzSupport.h"

namespace
{
std::string s_ScenePath;
// The scripts of every scene are in the first shared assets, which the player
// opens with the boot scene and keeps: here they come with each input.
const char* const kSharedAssets = "sharedassets0.assets";

// Every object an input brought in, including the game managers a scene file
// may carry (they enter the manager slots and outlive the scene), so that one
// input's objects never meet the next's: the next input's persistent manager
// hands out the same instance IDs again.
std::vector<int32_t> ObjectIDsBefore()
{
    std::vector<int32_t> ids;
    Object::FindAllObjectsOfTypeIDs(ClassID::EditorExtension, &ids, true);
    std::vector<int32_t> managers;
    Object::FindAllObjectsOfTypeIDs(ClassID::GameManager, &managers, true);
    ids.insert(ids.end(), managers.begin(), managers.end());
    std::sort(ids.begin(), ids.end());
    return ids;
}

void DestroyLeftovers(const std::vector<int32_t>& before)
{
    auto isNew = [&before](int32_t id) { return !std::binary_search(before.begin(), before.end(), id); };
    for (int slot = 0; slot < ManagerContext::kManagerCount; ++slot)
    {
        Object* manager = GetManagerFromContext(slot);
        if (manager != nullptr && isNew(manager->GetInstanceID()))
            SetManagerPtrInContext(slot, nullptr);
    }
    // Game objects first (with what they list), then loose components, assets
    // and managers.
    std::vector<Object*> objects;
    Object::FindAllObjectsOfType(ClassID::EditorExtension, &objects, false);
    std::vector<Object*> managers;
    Object::FindAllObjectsOfType(ClassID::GameManager, &managers, false);
    objects.insert(objects.end(), managers.begin(), managers.end());
    std::vector<int32_t> ids;
    for (Object* object : objects)
    {
        if (!isNew(object->GetInstanceID()))
            continue;
        if (object->GetClassID() == ClassID::GameObject)
            ids.insert(ids.begin(), object->GetInstanceID());
        else
            ids.push_back(object->GetInstanceID());
    }
    for (int32_t id : ids)
    {
        if (Object* object = Object::IDToPointer(id))
            DestroyObjectWithChecks(object, true);
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    StartFuzzRuntime();
    s_ScenePath = StartFuzzPlayerWorld() + "/fuzzScene";
    WriteSeedsIfAsked(*argc, *argv);
    // The content build's script objects are collected, their destructors
    // freeing what they hold: the leak checker does not see into the
    // collector's heap and took the blocks of uncollected ones for leaks.
    ScriptingGCCollect();
    return 0;
}

FuzzSeeds VelkoFuzzSeeds()
{
    FuzzSeeds seeds = FuzzSceneSeeds();
    // The boot scene (after the managers in "mainData") and every level.
    const std::string& data = StartFuzzPlayerWorld();
    for (const char* name : {"mainData", "level0", "level1", "level2", "level3", "level4"})
        seeds.push_back(ReadFuzzFile(data + "/" + name));
    return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    {
        std::ofstream out(s_ScenePath, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    const std::vector<int32_t> before = ObjectIDsBefore();
    InitPersistentManager();
    // The operations of a replacing scene load, stepped here in order instead
    // of on the loading thread: the same reading and activation, without the
    // thread hand-offs that would slow the fuzzer down a hundredfold.
    LoadSceneOperation* operation = new LoadSceneOperation(s_ScenePath, kSharedAssets, 1, kSceneLoadReplace, true);
    operation->Perform();
    while (!operation->IntegrateTimeSliced(1000))
    {
    }
    operation->IntegrateMainThread();
    operation->Release();
    DestroyCurrentScene();
    DestroyLeftovers(before);
    CleanupPersistentManager();
    std::remove(s_ScenePath.c_str());
    // The input's script objects, likewise.
    ScriptingGCCollect();
    return 0;
}
