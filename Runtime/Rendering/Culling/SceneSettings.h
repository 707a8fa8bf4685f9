#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Objects/BaseClasses/GameManager.h"
#include "Runtime/Objects/BaseClasses/PPtr.h"

struct OcclusionKitTome;
class Renderer;
class OcclusionPortal;

// A scene's baked occlusion data: the data itself (loaded through the
// occlusion module), the renderers its static objects stand for and its
// portals, by index. A per-scene manager.
class SceneSettings : public LevelGameManager
{
    VELKO_DECLARE_OBJECT_CLASS(SceneSettings, LevelGameManager)
    VELKO_DECLARE_OBJECT_SERIALIZE(SceneSettings)

public:
    SceneSettings(MemLabelIdentifier label, ObjectCreationMode mode);
    ~SceneSettings() override;

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CleanupBeforeDestroy() override;
    void Reset() override {}

    // Whether it carries loaded occlusion data.
    bool HasContent() const override { return m_Tome != nullptr; }
    OcclusionKitTome* GetTome() const { return m_Tome; }
    // Replaces the data by these bytes (none: no data).
    void SetOcclusionData(const uint8_t* bytes, size_t size);

    std::vector<PPtr<Renderer>> m_PVSObjectsArray;
    std::vector<PPtr<OcclusionPortal>> m_PVSPortalsArray;

private:
    void UnloadTome();

    OcclusionKitTome* m_Tome = nullptr;
};

VELKO_DECLARE_CLASS_CALLBACKS(SceneSettings)

// Null when the scene has none.
SceneSettings* GetSceneSettingsPtr();
