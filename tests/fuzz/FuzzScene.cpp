#include "tests/fuzz/FuzzScene.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <unistd.h>

#include "Runtime/Objects/AssetLoading/PathNamePersistentManager.h"
#include "Runtime/Objects/AssetLoading/AssetLoadingModule.h"
#include "Runtime/Objects/BaseClasses/BaseObject.h"
#include "Runtime/Objects/BaseClasses/ClassIDs.h"
#include "Runtime/Objects/BaseClasses/EngineStartup.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/MessageHandler.h"
#include "Runtime/Objects/BaseClasses/ObjectsModule.h"
#include "Runtime/Objects/BaseClasses/RectTransform.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Runtime/Simulation/SceneManager/SceneManagerModule.h"
#include "tests/Runtime/Objects/AssetLoading/SceneObjectHelpers.h"

void StartFuzzSceneWorld()
{
    // The object model, asset loading and the scene layer that activates
    // what a load integrates: the same modules the player starts.
    static const EngineModule* const kModules[] = {&kObjectsModule, &kAssetLoadingModule, &kSceneManagerModule};
    if (!IsEngineStarted())
        StartEngine(kModules);
}

std::vector<uint8_t> WriteFuzzScene(const SerializedFileWriter::Settings& settings)
{
    InitPersistentManager();
    PathNamePersistentManager& manager = *GetPersistentManager();
    const std::string path = std::filesystem::temp_directory_path() / ("velko-fuzz-seed-" + std::to_string(getpid()));
    std::map<int64_t, Object*> objects;
    GameObject& world = MakeStoredGameObject(manager, path, 1, "World", {ClassID::Transform}, objects);
    GameObject& deer = MakeStoredGameObject(manager, path, 3, "Deer", {ClassID::Transform}, objects);
    GameObject& antler = MakeStoredGameObject(manager, path, 5, "Antler", {ClassID::Transform}, objects);
    GameObject& panel = MakeStoredGameObject(manager, path, 7, "Panel", {ClassID::RectTransform}, objects);
    GameObject& button = MakeStoredGameObject(manager, path, 9, "Button", {ClassID::RectTransform}, objects);
    auto transformOf = [](GameObject& gameObject) { return static_cast<Transform*>(&gameObject.GetComponentAtIndex(0)); };
    transformOf(deer)->SetParent(transformOf(world));
    transformOf(antler)->SetParent(transformOf(deer));
    transformOf(button)->SetParent(transformOf(panel));
    (void)transformOf(antler);
    const bool written = WriteObjectsToFile(manager, path, path, objects, settings);
    for (const auto& object : objects)
        DeleteObjectUnderLock(object.second);
    std::vector<uint8_t> bytes;
    if (written)
    {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::remove(path.c_str());
    CleanupPersistentManager();
    return bytes;
}

std::vector<std::vector<uint8_t>> FuzzSceneSeeds()
{
    std::vector<std::vector<uint8_t>> seeds;
    SerializedFileWriter::Settings settings;
    seeds.push_back(WriteFuzzScene(settings));
    settings.bigEndian = true;
    seeds.push_back(WriteFuzzScene(settings));
    settings.bigEndian = false;
    settings.version = 9;
    seeds.push_back(WriteFuzzScene(settings));
    settings.version = 14;
    settings.typeTreesPresent = false;
    seeds.push_back(WriteFuzzScene(settings));
    return seeds;
}
