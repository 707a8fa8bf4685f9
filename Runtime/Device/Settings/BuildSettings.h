#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Objects/BaseClasses/GameManager.h"
#include "Core/Containers/dynamic_array.h"
#include "Core/Serialize/SerializeTraits.h"
#include "Core/Serialize/StoredContainers.h"

// The build's hashes: sixteen bytes stored in order.
typedef StoredHash128 BuildSettingsHash128;

// What the build contains and how it was built: the scenes in build order
// (which name the level data files), the content version, the build switches
// read at run time and the graphics APIs in order of preference. A global
// manager in slot 10, read-only after loading.
class BuildSettings : public GlobalGameManager
{
    VELKO_DECLARE_OBJECT_CLASS(BuildSettings, GlobalGameManager)
    VELKO_DECLARE_OBJECT_SERIALIZE(BuildSettings)

    // Graphics device codes of "m_GraphicsAPIs" and the rendering API codes
    // they select.
    enum
    {
        kDeviceOpenGLES2 = 8,
        kDeviceOpenGLES3 = 11,
        kDeviceMetal = 16,
        kAPIOpenGLES2 = 2,
        kAPIOpenGLES3 = 3,
        kAPIMetal = 4,
    };

    // The content version of settings that were never loaded: older than
    // every version that changes run-time behaviour.
    static constexpr const char* kDefaultVersion = "1.0.0a1";

    BuildSettings(MemLabelIdentifier label, ObjectCreationMode mode);
    ~BuildSettings() override;

    // Names the level data files and parses the content version.
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;

    // The data file of level `index`; empty outside the list.
    std::string GetLevelPathName(int index) const;
    // The scene's file name without folder and extension; empty outside the list.
    std::string GetSceneName(int index) const;
    // The first scene whose file name (no folder, no extension) equals `name`
    // ignoring ASCII case; -1 when there is none.
    int GetSceneIndex(const std::string& name) const;
    // Writes the rendering APIs of the first `maxCount` entries of
    // "m_GraphicsAPIs" in order, skipping codes the shell does not know, and
    // returns how many were written; OpenGL ES 2 alone when none was. Nothing
    // for a count of 0 or less.
    int SelectRenderingAPIs(int maxCount, int* outAPIs) const;

    const std::vector<std::string>& GetScenes() const { return m_Scenes; }
    const std::vector<std::string>& GetLevelFileNames() const { return m_LevelFileNames; }
    int GetLevelCount() const { return int(m_LevelFileNames.size()); }
    bool GetEnableDynamicBatching() const { return m_EnableDynamicBatching; }
    bool GetIsDebugBuild() const { return m_IsDebugBuild; }
    bool GetUsesOnMouseEvents() const { return m_UsesOnMouseEvents; }
    const std::string& GetVersion() const { return m_Version; }
    // The packed form of the content version (ParseVersionNumber).
    uint32_t GetNumericVersion() const { return m_NumericVersion; }
    const dynamic_array<int32_t>& GetGraphicsAPIs() const { return m_GraphicsAPIs; }

private:
    std::vector<std::string> m_Scenes;
    std::vector<std::string> m_PreloadedPlugins;
    // Stored in place, not used: eleven before the three switches, two after.
    bool m_ReservedFlags[13] = {};
    bool m_EnableDynamicBatching = true;
    bool m_IsDebugBuild = true;
    bool m_UsesOnMouseEvents = true;
    std::string m_Version;
    std::string m_ReservedText;
    StoredPairMap<int32_t, BuildSettingsHash128> m_RuntimeClassHashes;
    StoredPairMap<BuildSettingsHash128, BuildSettingsHash128> m_ScriptHashes;
    dynamic_array<int32_t> m_GraphicsAPIs;

    // Derived after loading.
    std::vector<std::string> m_LevelFileNames;
    uint32_t m_NumericVersion = 0;
};

VELKO_DECLARE_CLASS_CALLBACKS(BuildSettings)

// The build settings of manager slot 10: GetBuildSettings expects them to be
// loaded, GetBuildSettingsPtr answers null when there are none.
BuildSettings& GetBuildSettings();
BuildSettings* GetBuildSettingsPtr();

template <class TransferFunction> void BuildSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Scenes, "scenes");
    transfer.Transfer(m_PreloadedPlugins, "preloadedPlugins");
    static const char* const kReservedNames[13] = {"m_Reserved0",  "m_Reserved1",  "m_Reserved2", "m_Reserved3", "m_Reserved4",
                                                   "m_Reserved5",  "m_Reserved6",  "m_Reserved7", "m_Reserved8", "m_Reserved9",
                                                   "m_Reserved10", "m_Reserved11", "m_Reserved12"};
    for (int i = 0; i < 11; ++i)
        transfer.Transfer(m_ReservedFlags[i], kReservedNames[i]);
    transfer.Transfer(m_EnableDynamicBatching, "enableDynamicBatching");
    transfer.Transfer(m_IsDebugBuild, "isDebugBuild");
    transfer.Transfer(m_UsesOnMouseEvents, "usesOnMouseEvents");
    for (int i = 11; i < 13; ++i)
        transfer.Transfer(m_ReservedFlags[i], kReservedNames[i]);
    transfer.Align();
    transfer.Transfer(m_Version, "m_Version");
    transfer.Transfer(m_ReservedText, "m_ReservedText");
    transfer.Transfer(m_RuntimeClassHashes, "runtimeClassHashes");
    transfer.Transfer(m_ScriptHashes, "scriptHashes");
    transfer.Transfer(m_GraphicsAPIs, "m_GraphicsAPIs");
}
