#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Runtime/Rendering/GI/GIHash.h"

class FileAccessor;

// A system's normal texture (the engine's own record): width x height RGBA8
// texels in one block after a 16-byte header.
struct RadiosityNormalTexture
{
    int32_t width = 0;
    int32_t height = 0;
    uint8_t* texels = nullptr;
};
// The chart number of each texel of the albedo render (twice the albedo
// size): the albedo dilation mixes only texels of one chart.
struct ChartImage
{
    int32_t* pixels = nullptr;
    int32_t width = 0;
    int32_t height = 0;
};

struct SystemRadiosityData
{
    GIKit::InputWorkspace* inputWorkspace = nullptr;
    GIKit::VisibilityData* visibility = nullptr;
    GIKit::RadSystemCore* systemCore = nullptr;
    GIKit::TextureAlbedoWorkspaceMaterialData* albedoWorkspace = nullptr;
    RadiosityNormalTexture* normalTexture = nullptr;
    ChartImage* chartImage = nullptr;
    uint8_t* albedoTexture = nullptr;
    uint8_t* emissiveTexture = nullptr;
};

struct CubeMapRadiosityData
{
    GIKit::RadCubeMapCore* core = nullptr;
    uint8_t placement[64] = {};
};

struct GICubeMapKeyElement
{
    GIKey key;
    uint32_t value = 0;
};

// Everything loaded of the current scene's precomputed GI data, by key.
class RadiosityDataStore
{
public:
    ~RadiosityDataStore() { ClearAll(); }

    bool LoadSystemInputWorkspace(const std::string& folder, const GIKey& key);
    bool LoadSystemVisibility(const std::string& folder, const GIKey& key);
    bool LoadSystemAlbedoWorkspace(const std::string& folder, const GIKey& key);
    bool LoadSystemCore(const std::string& folder, const GIKey& key);
    void RemoveSystem(const GIKey& key);
    bool LoadProbeSet(const std::string& folder, const GIKey& key);
    void CommitProbeSets();
    void RemoveCubeMap(const GIKey& key);
    // Takes a cube map made in code (there is no stored form).
    void AddCubeMap(const GIKey& key, GIKit::RadCubeMapCore* core, uint32_t value);

    SystemRadiosityData* FindSystem(const GIKey& key);
    GIKit::RadProbeSetCore** FindProbeSet(const GIKey& key);
    CubeMapRadiosityData* FindCubeMap(const GIKey& key);

    void ReleaseAlbedoBuffers();
    void ClearSystems();
    void ClearProbeSets();
    void ClearCubeMaps();
    void ClearAll();

    static bool GetAlbedoSize(const SystemRadiosityData& record, int32_t& width, int32_t& height);
    static uint8_t* GetAlbedoBuffer(SystemRadiosityData& record);
    static uint8_t* GetEmissiveBuffer(SystemRadiosityData& record);

    const SortedHashVector<GIKeyElement>& GetLoadedSystems() const { return m_LoadedSystems; }
    const SortedHashVector<GIKeyElement>& GetLoadedProbeSets() const { return m_LoadedProbeSets; }
    const SortedHashVector<GICubeMapKeyElement>& GetLoadedCubeMaps() const { return m_LoadedCubeMaps; }
    const std::map<GIKey, SystemRadiosityData>& GetSystems() const { return m_Systems; }

private:
    static void ReleaseSystemRecord(SystemRadiosityData& record);
    static bool MakeAlbedoBuffers(SystemRadiosityData& record);

    SortedHashVector<GIKeyElement> m_LoadedSystems;
    std::map<GIKey, SystemRadiosityData> m_Systems;
    SortedHashVector<GIKeyElement> m_LoadedProbeSets;
    SortedHashVector<GIKeyElement> m_PendingProbeSets;
    std::map<GIKey, GIKit::RadProbeSetCore*> m_ProbeSets;
    SortedHashVector<GICubeMapKeyElement> m_LoadedCubeMaps;
    std::map<GIKey, CubeMapRadiosityData> m_CubeMaps;
};

// "ab/ab12...ef.ext": the key's 32 hexadecimal characters under a folder of
// their first two.
std::string GetGIFileName(const GIKey& key, const char* extension);
// The kit's data-platform name by index 0 to 5; -1 is the current one.
const char* GetGIDataPlatformName(int32_t index);
// Opens folder/name; in an "archive:/" folder it also tries "Lightmaps" two
// levels up. Reports "Failed opening GI file: '%s'.\n" when both fail.
bool OpenGIFile(FileAccessor& accessor, const std::string& folder, const std::string& name);

// The loaders, each from folder and key into its output (null on failure).
bool LoadGIInputWorkspace(const std::string& folder, const GIKey& key, GIKit::InputWorkspace*& out);
bool LoadGIVisibility(const std::string& folder, const GIKey& key, GIKit::VisibilityData*& out);
bool LoadGIAlbedoWorkspace(const std::string& folder, const GIKey& key, GIKit::TextureAlbedoWorkspaceMaterialData*& out);
bool LoadGISystemCore(const std::string& folder, const GIKey& key, GIKit::RadSystemCore*& out);
bool LoadGINormalTexture(const std::string& folder, const GIKey& key, RadiosityNormalTexture*& out);
bool LoadGIChartImage(const std::string& folder, const GIKey& key, ChartImage*& out);
bool LoadGIProbeSetCore(const std::string& folder, const GIKey& key, GIKit::RadProbeSetCore*& out);
// The engine's own records read from a stream (the loaders' second half).
RadiosityNormalTexture* ReadRadiosityNormalTexture(GIKit::IGeoStream& stream);
ChartImage* ReadChartImage(GIKit::IGeoStream& stream);
void ReleaseRadiosityNormalTexture(RadiosityNormalTexture* texture);
// Their stored forms: width, height, then the texels (4 bytes each).
std::vector<uint8_t> WriteRadiosityNormalTexture(int32_t width, int32_t height, const std::vector<uint8_t>& texels);
std::vector<uint8_t> WriteChartImage(int32_t width, int32_t height, const std::vector<int32_t>& charts);
void ReleaseChartImage(ChartImage* image);
