#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Objects/BaseClasses/GameManager.h"
#include "Runtime/Objects/BaseClasses/PPtr.h"
#include "Runtime/Rendering/Lightmaps/GISceneMapping.h"
#include "Core/Containers/dynamic_array.h"
#include "Runtime/Device/GfxDevice/GfxDeviceTypes.h"
#include "Core/Math/Vector3.h"
#include "Core/Math/Vector4.h"

class LightProbes;
class ObjectLoadQueue;
class Texture;
class Texture2D;

// One baked lightmap: its colour texture ("velko_Lightmap") and the second
// texture of the directional modes ("velko_LightmapInd").
struct LightmapData
{
    PPtr<Texture2D> m_Lightmap;
    PPtr<Texture2D> m_IndirectLightmap;

    DECLARE_SERIALIZE(LightmapData)
};

// The realtime GI settings; stored and converted here, read by the GI runtime.
struct GISettings
{
    float m_BounceScale = 1.0f;
    // The weight of the realtime GI part of each probe in probe evaluations.
    float m_IndirectOutputScale = 1.0f;
    float m_AlbedoBoost = 1.0f;
    float m_TemporalCoherenceThreshold = 1.0f;
    uint32_t m_EnvironmentLightingMode = 0;
    bool m_EnableBakedLightmaps = true;
    bool m_EnableRealtimeLightmaps = true;

    DECLARE_SERIALIZE(GISettings)
};

// Device identifiers of a baked lightmap entry.
struct LightmapTextureIDPair
{
    TextureID lightmap = 0;
    TextureID indirectLightmap = 0;
};

// Device identifiers of a realtime GI system atlas.
struct DynamicLightmapTextureIDs
{
    TextureID lightmap = 0;
    TextureID directionality = 0;
    TextureID normal = 0;
};

enum LightmapsMode
{
    kLightmapsModeNonDirectional = 0,
    kLightmapsModeCombinedDirectional = 1,
    kLightmapsModeSeparateDirectional = 2,
};

// The most baked lightmaps a scene (with what is loaded into it) keeps.
constexpr int kMaxLightmaps = 254;

// A scene's baked and realtime lightmap data: the lightmap textures, their
// mode, the scene's light probes, the realtime GI settings and mapping, and
// the tables of device texture identifiers the per-renderer binding reads.
// One per open scene, in the lightmap-settings manager slot.
class LightmapSettings : public LevelGameManager
{
    VELKO_DECLARE_OBJECT_CLASS(LightmapSettings, LevelGameManager)
    VELKO_DECLARE_OBJECT_SERIALIZE(LightmapSettings)

public:
    LightmapSettings(MemLabelIdentifier label, ObjectCreationMode mode);
    ~LightmapSettings() override;

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override {}
    void Reset() override;

    static void InitializeModule();
    static void CleanupModule();
    // Run after a loaded scene's objects are awoken: merges an additively
    // loaded scene's settings into the open scene's (load modes 1 and 5).
    static void OnObjectsLoaded(const std::string& scenePath, ObjectLoadQueue& queue, int loadMode);
    static void MergeAdditiveLoad(ObjectLoadQueue& queue);

    GISceneMapping& GetGISceneMapping() { return m_GISceneMapping; }
    const GISceneMapping& GetGISceneMapping() const { return m_GISceneMapping; }
    LightProbes* GetLightProbes() const;
    void SetLightProbes(LightProbes* probes);
    bool HasLightProbes() const;
    bool HasLightProbeTetrahedra() const;
    // Interpolated probe lighting at a position, walking from and updating
    // the caller's cell hint; zero without probes.
    void GetInterpolatedLightProbe(const Vector3f& position, int& cellHint, float* coefficients) const;
    // One probe's lighting by index; zero without probes.
    bool GetLightProbeCoefficients(int probeIndex, float* coefficients) const;
    Vector4f GetLightmapDecodeValues() const;
    Vector4f GetDynamicLightmapDecodeValues() const;
    void SetDynamicLightmapTextures(const DynamicLightmapTextureIDs* textures, int count);
    // Appends within the limit of 254 in all and rebuilds the identifiers.
    void AppendLightmaps(const dynamic_array<LightmapData>& lightmaps);
    void RebuildLightmapTextureIDs();
    int GetRenderLoopFlag() const { return 0; }
    int GetGIModeLightmapsMode() const { return 0; }

    const dynamic_array<LightmapData>& GetLightmaps() const { return m_Lightmaps; }
    void SetLightmaps(const dynamic_array<LightmapData>& lightmaps);
    int GetLightmapsMode() const { return m_LightmapsMode; }
    void SetLightmapsMode(int mode) { m_LightmapsMode = mode; }
    int GetGIMode() const { return m_GIMode; }
    void SetGIMode(int mode) { m_GIMode = mode; }
    const GISettings& GetGISettings() const { return m_GISettings; }
    GISettings& GetGISettings() { return m_GISettings; }
    int GetRuntimeCPUUsage() const { return m_RuntimeCPUUsage; }
    void SetRuntimeCPUUsage(int percent) { m_RuntimeCPUUsage = percent; }

    // The binding of renderers reads these directly.
    std::vector<LightmapTextureIDPair> m_LightmapTextureIDs;
    std::vector<DynamicLightmapTextureIDs> m_DynamicLightmapTextureIDs;
    // What a renderer whose index is past its table gets.
    LightmapTextureIDPair m_DefaultLightmapTextureIDs;
    DynamicLightmapTextureIDs m_DefaultDynamicLightmapTextureIDs;

    // The pair of a baked index, the default pair past the table.
    const LightmapTextureIDPair& GetLightmapTextureIDs(int index) const
    {
        return index >= 0 && size_t(index) < m_LightmapTextureIDs.size() ? m_LightmapTextureIDs[size_t(index)]
                                                                         : m_DefaultLightmapTextureIDs;
    }
    const DynamicLightmapTextureIDs& GetDynamicLightmapTextureIDs(int index) const
    {
        return index >= 0 && size_t(index) < m_DynamicLightmapTextureIDs.size() ? m_DynamicLightmapTextureIDs[size_t(index)]
                                                                                : m_DefaultDynamicLightmapTextureIDs;
    }

private:
    // After every transfer: the mode 2 only lives at run time.
    void ApplyGIModeAfterTransfer();

    PPtr<LightProbes> m_LightProbes;
    dynamic_array<LightmapData> m_Lightmaps;
    int32_t m_GIMode = 1;
    int32_t m_LightmapsMode = kLightmapsModeCombinedDirectional;
    GISettings m_GISettings;
    GISceneMapping m_GISceneMapping;
    int32_t m_RuntimeCPUUsage = 25;
};

VELKO_DECLARE_CLASS_CALLBACKS(LightmapSettings)

// The scene's lightmap settings (manager slot 22); GetLightmapSettingsPtr
// answers null while no scene has any.
LightmapSettings& GetLightmapSettings();
LightmapSettings* GetLightmapSettingsPtr();
// The scene's light probes, null without lightmap settings or probes.
LightProbes* GetLightProbes();
// A texture's device identifier, the built-in black texture's for none.
TextureID GetTextureIDOrBlack(const Texture* texture);

template <class TransferFunction> void LightmapData::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_Lightmap);
    TRANSFER(m_IndirectLightmap);
}
