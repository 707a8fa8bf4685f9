#pragma once

#include <cstdint>
#include <string>
#include <vector>

class Object;
class ObjectLoadQueue;

// The loaded level: which one it is, and the objects kept across the next
// level change.
struct LoadedLevelState
{
    int32_t loadedLevelIndex = -1;
    std::string loadedLevelName;
    bool loadedFromBundle = false;
    std::vector<int32_t> keptObjects;
    std::string bundleSceneName;
    std::string pendingBundleSceneName;
};
// Null outside the runtime's initialise-to-cleanup span.
LoadedLevelState* GetLoadedLevelState();

// The scene and shared-assets paths of a level by name (index -1) or index;
// a bundle scene of that name comes first. Reports and answers false when
// the build settings do not hold it.
bool ResolveLevelPath(const std::string& name, int index, std::string& outScenePath, std::string& outSharedAssetsPath, int& outIndex);
void MarkDontDestroyOnLoad(Object* object);
std::string GetLoadedLevelName();

// The level change of a replacing scene load: the kept objects survive, the
// old scene goes, the loaded objects join and awake, "OnLevelWasLoaded"
// reaches every active game object.
void PlayerFinishLevelLoad(int index, const std::string& name, ObjectLoadQueue* loadData);
