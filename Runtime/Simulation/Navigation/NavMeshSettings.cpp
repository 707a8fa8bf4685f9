/*
 * Ties a scene's baked navigation data to the navigation manager. On load, the settings object
 * hands its data to the manager and records the returned id under a key for the scene; merging
 * adds another scene's data to the same map, and cleanup unloads what the map lists. A count of
 * live settings objects decides whether a newly loaded one acts at once or waits to be merged.
 */
#include "Runtime/Simulation/Navigation/NavMeshSettings.h"

#include "Runtime/Objects/BaseClasses/ManagerContext.h"
#include "Runtime/Objects/BaseClasses/PersistentManager.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Serialize/TransferKinds.h"
#include "Runtime/Simulation/Navigation/NavMeshManager.h"

namespace
{
int s_LiveNavMeshSettings = 0;
} // namespace

NavMeshObsolete::NavMeshObsolete(MemLabelIdentifier label, ObjectCreationMode mode) : NamedObject(label, mode) {}
NavMeshObsolete::~NavMeshObsolete() = default;

NavMeshSettings::NavMeshSettings(MemLabelIdentifier label, ObjectCreationMode mode) : LevelGameManager(label, mode)
{
    ++s_LiveNavMeshSettings;
}

NavMeshSettings::~NavMeshSettings() = default;

int NavMeshSettings::LiveCount()
{
    return s_LiveNavMeshSettings;
}

void NavMeshSettings::CleanupBeforeDestroy()
{
    UnloadAll();
    // The count falls here and not in the destructor, so each object needs exactly one cleanup to
    // keep it balanced.
    --s_LiveNavMeshSettings;
    Super::CleanupBeforeDestroy();
}

bool NavMeshSettings::HasNavMeshData() const
{
    return m_NavMeshData.Get() != nullptr;
}

std::string NavMeshSettings::SceneKey() const
{
    std::string path;
    int64_t pathID = 0;
    if (PersistentManager* manager = GetPersistentManagerPtr();
        manager != nullptr && manager->GetFileOfObject(GetInstanceID(), path, pathID))
        return path;
    // Reached without a persistent manager or a file for this object. Instance 42 then gets the
    // key "#42".
    return "#" + std::to_string(GetInstanceID());
}

void NavMeshSettings::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    // A scene loaded beside the current one waits to be merged into its settings.
    if (s_LiveNavMeshSettings != 1)
        return;
    NavMeshManager* manager = GetNavMeshManager();
    if (manager == nullptr)
        return;
    if (m_NavMeshData.Get() == nullptr)
    {
        // The only live settings carry no data, so the manager is cleaned up instead of loaded.
        manager->Cleanup();
        return;
    }
    LoadSceneData(SceneKey(), m_NavMeshData);
}

void NavMeshSettings::LoadSceneData(const std::string& sceneKey, PPtr<NavMeshData> data)
{
    // A key loads once; a repeated call would otherwise overwrite the id needed for unloading.
    if (m_SceneSurfaces.count(sceneKey) != 0)
        return;
    NavMeshManager* manager = GetNavMeshManager();
    NavMeshData* asset = data;
    if (manager == nullptr || asset == nullptr)
        return;
    // An id of 0 is not recorded, so the key stays free for another try.
    if (const int id = manager->LoadData(*asset))
        m_SceneSurfaces[sceneKey] = id;
}

void NavMeshSettings::MergeSceneSettings(const std::string& sceneKey, NavMeshSettings& other)
{
    if (other.m_NavMeshData.Get() == nullptr)
        return;
    LoadSceneData(sceneKey, other.m_NavMeshData);
    // Emptied so that the data is referenced from one settings object only.
    other.m_NavMeshData = PPtr<NavMeshData>();
}

void NavMeshSettings::UnloadAll()
{
    if (NavMeshManager* manager = GetNavMeshManager())
        for (const auto& entry : m_SceneSurfaces)
            manager->UnloadData(entry.second);
    // Cleared even without a manager, so no old id survives to be unloaded twice.
    m_SceneSurfaces.clear();
    m_NavMeshData = PPtr<NavMeshData>();
}

NavMeshSettings* GetNavMeshSettings()
{
    // Null when the context slot is empty or holds another type.
    return dynamic_cast<NavMeshSettings*>(GetManagerFromContext(ManagerContext::kNavMeshSettings));
}

std::vector<int32_t> LoadedNavMeshDataIDs()
{
    // The set sorts and removes duplicates: 7, 3, 7 come out as 3, 7. Without a manager the result
    // is empty.
    std::set<int32_t> ids;
    if (const NavMeshManager* manager = GetNavMeshManager())
        manager->CollectDataInstanceIDs(ids);
    return std::vector<int32_t>(ids.begin(), ids.end());
}

void ReportObsoleteNavMesh()
{
    ErrorString("NavMesh asset format has changed. Please rebake the NavMesh data.");
}

// The manager's create and destroy functions are passed with the class registration, not called by
// any settings object.
VELKO_IMPLEMENT_OBJECT_SERIALIZE(NavMeshObsolete)
VELKO_IMPLEMENT_CLASS(NavMeshObsolete)
VELKO_IMPLEMENT_OBJECT_SERIALIZE(NavMeshSettings)
VELKO_IMPLEMENT_CLASS_WITH_CALLBACKS(NavMeshSettings, &CreateNavMeshManager, nullptr, &DestroyNavMeshManager)
