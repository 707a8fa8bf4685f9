#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Runtime/Rendering/Renderers/RendererAnimationBinding.h"
#include "Runtime/Rendering/GI/GIAtlases.h"
#include "Runtime/Rendering/GI/GISceneAccess.h"
#include "Runtime/Rendering/GI/GISceneManager.h"
#include "Runtime/Rendering/GI/RadiosityData.h"

class HLRTManager;
class Texture2D;
struct GISystemInformation;

struct GISystemElement
{
    GIKey key;
    GIKey guid;
};
struct GIProbeSetElement
{
    GIKey key;
    GIKey guid;
};
struct GICubeMapElement
{
    GIKey key;
    GIKey guid;
    uint32_t instanceID = 0;
};
struct GICubeMapTexture
{
    int32_t instanceID = 0;
    uint8_t placement[64] = {};
};

// Drives realtime GI: keeps the kit's systems, probe sets and cube maps equal
// to what the scene asks for, gives the kit the scene's lights, environment
// and albedo, runs one kit step a frame and uploads the atlases it wrote.
class GIRuntimeManager final : public GISceneManagerClient, public IGlobalIllumination
{
public:
    GIRuntimeManager();
    ~GIRuntimeManager() override;

    // GISceneManagerClient
    int32_t GetUpdateOrder() const override { return 3; }
    uint32_t GetUpdatePasses() const override;
    bool OnEnterPlayMode() override { return RenderAllSystemAlbedo(); }
    bool OnExitPlayMode() override { return RenderAllSystemAlbedo(); }
    void OnLevelLoaded(const std::string& scenePath) override { LoadScene(scenePath); }
    void UpdateLights(const GILightChanges& changes) override;
    void UpdateEnvironment(const GIKey& hash) override;
    int32_t GetLightBakeTypeMask() const override;
    void Update() override;
    void Clear() override;
    GIKey GetEnvironmentHash() const override;
    // A system, probe set or cube map is loaded: what reads the environment.
    bool EnvironmentHasReaders() const;

    // IGlobalIllumination
    bool SetRendererEmission(Renderer& renderer, const ColorRGBAf& color) override;
    bool RequestAlbedoUpdate(int32_t rendererInstanceID);

    void LoadScene(const std::string& scenePath);
    // The scene's GI folder: its directory, "GI", its name without extension.
    static std::string GetGIFolder(const std::string& scenePath);
    GIKey GetSystemKey(const GIKey& guid) const;
    Texture2D* GetSystemOutputTexture(const GIKey& radiosityKey, int textureIndex);
    void PublishRealtimeLightmaps();
    // A new texture showing one aspect of a system (1 albedo, 2 emission,
    // 3 irradiance, 4 directionality, 7 input lighting), null for other
    // types or on any failure; and a hash that changes whenever it would.
    Texture2D* GetGIDebugTexture(const GIKey& systemGuid, int32_t type);
    GIKey GetGIDebugTextureVersion(const GIKey& systemGuid, int32_t type) const;
    bool RenderAllSystemAlbedo();
    bool RenderSystemAlbedo(const GIKey& guid);
    bool SendSystemAlbedo(const GIKey& guid);
    void ResizeProbeOutputBuffer(int32_t count);

    // Reconciliation with the request; the change count out.
    void RepairSystemState(const SortedHashVector<GIKeyElement>& requested, int32_t& changes);
    void RepairProbeSetState(const SortedHashVector<GIKeyElement>& requested, int32_t& changes, const std::vector<GIProbeSetEntry>& table);
    void UpdateCubeMaps();

    HLRTManager* GetUpdateManager();
    bool RecreateUpdateManager();
    bool UpdateWorkerProperties(bool force);
    void ReleaseAllAtlases();

    RadiosityDataStore& GetDataStore() { return m_DataStore; }
    std::map<GIKey, GIAtlasRecord*>& GetAtlasMap() { return m_Atlases; }
    const SortedHashVector<GISystemElement>& GetCurrentSystems() const { return m_CurrentSystems; }
    const SortedHashVector<GIProbeSetElement>& GetCurrentProbeSets() const { return m_CurrentProbeSets; }
    const std::vector<float>& GetProbeOutput() const { return m_ProbeOutput; }
    int32_t GetWorkerCount() const { return m_WorkerCount; }
    int32_t GetAlbedoUpdateCount() const { return m_AlbedoUpdateCount; }
    int32_t GetOutputTextureCount() const { return m_OutputTextureCount; }
    uint64_t GetUpdateCount() const { return m_UpdateCounter; }
    const GIKey& GetEnvironmentGuid() const { return m_EnvironmentGuid; }
    const GIKit::WorkerProperties& GetWorkerProperties() const { return m_WorkerProperties; }
    void SetProcessorCount(int32_t count) { m_ProcessorCount = count; }

private:
    bool UpdateSystems(const std::vector<GIKey>& add, const std::vector<GISystemElement>& remove);
    bool UpdateProbeSets(const std::vector<GIKey>& add, const std::vector<GIProbeSetElement>& remove,
                         const std::vector<GIProbeSetEntry>& table);
    bool AddProbeSet(const GIKey& key, GIKit::RadProbeSetCore* core, const std::vector<GIProbeSetEntry>& table);
    void RemoveAllProbeSets();
    bool RenderSystemAlbedoAndEmission(const GIKey& guid, bool emission, bool bakedEmission);
    void LoadSystemData(const std::string& folder, const std::vector<GIKey>& keys);
    void LoadProbeSetData(const std::string& folder, const std::vector<GIProbeSetEntry>& table);
    void ClearMaps();
    // Flushes, stops and frees the kit's update manager, if there is one.
    void ReleaseUpdateManager();
    bool FetchDebugTexels(const GISystemInformation& system, int32_t type, int32_t& width, int32_t& height, std::vector<uint8_t>& texels);
    bool FetchTerrainDebugTexels(const GISceneMapping& mapping, const GISystemInformation& first, int32_t type, int nx, int ny,
                                 int32_t& width, int32_t& height, std::vector<uint8_t>& texels);

    std::vector<GIKey> m_AlbedoRequests;
    std::vector<GIKey> m_PendingAlbedo;
    int32_t m_AlbedoUpdateCount = 0;
    int32_t m_OutputTextureCount = 0;
    RadiosityDataStore m_DataStore;
    int32_t m_WorkerCount = 1;
    HLRTManager* m_UpdateManager = nullptr;
    GIKit::WorkerProperties m_WorkerProperties;
    VelkoGPUTextureAllocator m_TextureAllocator;
    std::map<GIKey, GIKey> m_SystemKeys;
    std::map<GIKey, GIKit::BaseSystem*> m_SystemObjects;
    std::map<GIKey, GIAtlasRecord*> m_Atlases;
    std::map<GIKey, GIKit::BaseProbeSet*> m_ProbeSetObjects;
    std::vector<float> m_ProbeOutput;
    std::map<GIKey, GIKit::BaseCubeMap*> m_CubeMapObjects;
    std::map<int32_t, GIKey> m_CubeMapOwners;
    std::map<GIKey, GICubeMapTexture> m_CubeMapTextures;
    SortedHashVector<GISystemElement> m_CurrentSystems;
    SortedHashVector<GIProbeSetElement> m_CurrentProbeSets;
    SortedHashVector<GICubeMapElement> m_CurrentCubeMaps;
    int32_t m_EnvironmentResolution = 8;
    float* m_EnvironmentBuffer = nullptr;
    int32_t m_EnvironmentBufferSize = 0;
    GIKey m_EnvironmentGuid{0, 8};
    uint64_t m_UpdateCounter = 0;
    int32_t m_ProcessorCount = 1;
};

bool IsGIRuntimeManager();
GIRuntimeManager* GetGIRuntimeManager();
void CreateGIRuntimeManager();
void DestroyGIRuntimeManager();

// A per-frame GI step for the player loop and a level's load for scene
// loading: what the module hands the player.
void GIFrameUpdate();
void GISceneLoaded(const std::string& scenePath);
// The meta pass's list of a system's renderers: each one's placement in the
// system's lightmap (a terrain chunk's brought into its chunk).
struct GIRendererEntry;
void BuildSystemRendererEntries(const GIKey& systemGuid, std::vector<GIRendererEntry>& entries);
// The emission of one material's texels in the system's emissive buffer,
// the colour taken to linear first; false when the record cannot take it.
bool UpdateMaterialEmission(const GIKey& materialGuid, SystemRadiosityData* record, const ColorRGBAf& color);
void GISceneCleared();
