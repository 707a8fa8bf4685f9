#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "Runtime/Objects/BaseClasses/GameManager.h"
#include "Runtime/Objects/BaseClasses/NamedObject.h"
#include "Runtime/Objects/BaseClasses/PPtr.h"
#include "Core/Serialize/TransferFlags.h"
#include "Runtime/Simulation/Navigation/NavMeshData.h"

// The asset class of an earlier navigation-mesh format: old scenes that
// still name one read, and are told to rebake.
class NavMeshObsolete : public NamedObject
{
    VELKO_DECLARE_OBJECT_CLASS(NavMeshObsolete, NamedObject)
    VELKO_DECLARE_OBJECT_SERIALIZE(NavMeshObsolete)

public:
    NavMeshObsolete(MemLabelIdentifier label, ObjectCreationMode mode);
    ~NavMeshObsolete() override;
};

VELKO_DECLARE_CLASS_CALLBACKS(NavMeshObsolete)

template <class TransferFunction> void NavMeshObsolete::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

// A scene's navigation: the reference to its baked data, loaded as a
// surface while the scene is, and merged from additively loaded scenes.
// Its class's start-up and shutdown make and end the navigation manager.
class NavMeshSettings : public LevelGameManager
{
    VELKO_DECLARE_OBJECT_CLASS(NavMeshSettings, LevelGameManager)
    VELKO_DECLARE_OBJECT_SERIALIZE(NavMeshSettings)

public:
    NavMeshSettings(MemLabelIdentifier label, ObjectCreationMode mode);
    ~NavMeshSettings() override;

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void Reset() override {}

    bool HasNavMeshData() const;
    void LoadSceneData(const std::string& sceneKey, PPtr<NavMeshData> data);
    void MergeSceneSettings(const std::string& sceneKey, NavMeshSettings& other);
    void UnloadAll();
    // The key of this object's scene: its file's path, or its instance ID for one made in code.
    std::string SceneKey() const;
    static int LiveCount();

    PPtr<NavMeshData> m_NavMeshData;
    std::map<std::string, int32_t> m_SceneSurfaces;
};

VELKO_DECLARE_CLASS_CALLBACKS(NavMeshSettings)

NavMeshSettings* GetNavMeshSettings();
// The rebake message for an old file that still names an obsolete asset.
void ReportObsoleteNavMesh();
// The instance IDs of every loaded surface's data asset, ascending.
std::vector<int32_t> LoadedNavMeshDataIDs();

template <class TransferFunction> void NavMeshSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_NavMeshData, "m_NavMeshData");
    // The unused-asset walk keeps every asset the mesh reads in place alive.
    if (transfer.HasAnyFlag(kUnusedAssetWalk))
        for (int32_t id : LoadedNavMeshDataIDs())
        {
            PPtr<Object> data = PPtr<Object>::FromInstanceID(id);
            transfer.Transfer(data, "");
        }
    if constexpr (TransferFunction::IsSafeBinaryRead())
        if (transfer.IsVersionSmallerOrEqual(1))
        {
            PPtr<NavMeshObsolete> old;
            transfer.Transfer(old, "m_NavMesh");
            if (transfer.DidReadLastProperty() && old.GetInstanceID() != 0)
                ReportObsoleteNavMesh();
        }
}
