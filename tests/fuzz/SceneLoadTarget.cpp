// A whole scene loaded from the input: read, woken and activated as a
// replacing scene load, then destroyed.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "Runtime/AssetLoading/LoadOperations.h"
#include "Runtime/AssetLoading/PathNamePersistentManager.h"
#include "Runtime/SceneManager/SceneLifetime.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "tests/fuzz/FuzzScene.h"
#include "tests/fuzz/FuzzSupport.h"

namespace
{
std::string s_ScenePath;

// What the scene's destruction left behind (a component its game object
// does not list), so that one input's objects never meet the next's.
void DestroyLeftovers()
{
    // Game objects first (with what they list), then loose components.
    std::vector<Object*> objects;
    Object::FindAllObjectsOfType(ClassID::EditorExtension, &objects, false);
    std::vector<int32_t> ids;
    for (Object* object : objects)
    {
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
    StartFuzzSceneWorld();
    s_ScenePath = std::filesystem::temp_directory_path() / ("velko-fuzz-scene-" + std::to_string(getpid()));
    WriteSeedsIfAsked(*argc, *argv);
    return 0;
}

FuzzSeeds VelkoFuzzSeeds()
{
    return FuzzSceneSeeds();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    {
        std::ofstream out(s_ScenePath, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    InitPersistentManager();
    // The operations of a replacing scene load, stepped here in order instead
    // of on the loading thread: the same reading and activation, without the
    // thread hand-offs that would slow the fuzzer down a hundredfold.
    LoadSceneOperation* operation = new LoadSceneOperation(s_ScenePath, "", 1, kSceneLoadReplace, true);
    operation->Perform();
    while (!operation->IntegrateTimeSliced(1000))
    {
    }
    operation->IntegrateMainThread();
    operation->Release();
    DestroyCurrentScene();
    DestroyLeftovers();
    CleanupPersistentManager();
    std::remove(s_ScenePath.c_str());
    return 0;
}
