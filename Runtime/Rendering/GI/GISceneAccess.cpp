/*
 * Sits between realtime GI and the scene's lightmap settings and light probes, copying settings
 * out and handing results back. Nearly every function first looks at one shared override pointer:
 * while it is set, settings and mapping come from the override, the scene's probes count as absent
 * and lightmaps are only remembered here. Without an override, the calls go to the scene's own
 * objects, and a missing object gives defaults, null, zero or an empty list.
 */
#include "Runtime/Rendering/GI/GISceneAccess.h"

#include <cstring>

#include "Runtime/Rendering/Lightmaps/GISceneMapping.h"
#include "Runtime/Rendering/Lightmaps/LightmapSettings.h"
#include "Runtime/Device/Lighting/LightProbes.h"

namespace
{
// Borrowed, not copied: the object handed to SetGISceneOverride has to outlive its use here, until
// another pointer or null replaces it.
const GISceneOverride* s_GISceneOverride = nullptr;
std::vector<GIRealtimeLightmap> s_GIPublishedLightmaps;
RealtimeProbeBuffer s_GIRealtimeProbes;
} // namespace

void SetGISceneOverride(const GISceneOverride* sceneOverride)
{
    s_GISceneOverride = sceneOverride;
}

GIRuntimeSettings ReadGIRuntimeSettings()
{
    if (s_GISceneOverride != nullptr)
        return s_GISceneOverride->settings;
    // Without lightmap settings the defaults go back with hasLightmapSettings false, which is how
    // a caller tells them from real values.
    GIRuntimeSettings settings;
    const LightmapSettings* lightmaps = GetLightmapSettingsPtr();
    if (lightmaps == nullptr)
        return settings;
    const GISettings& gi = lightmaps->GetGISettings();
    settings.hasLightmapSettings = true;
    settings.enableRealtimeLightmaps = gi.m_EnableRealtimeLightmaps;
    settings.enableBakedLightmaps = gi.m_EnableBakedLightmaps;
    settings.giMode = lightmaps->GetGIMode();
    settings.environmentLightingMode = int32_t(gi.m_EnvironmentLightingMode);
    settings.runtimeCPUUsage = lightmaps->GetRuntimeCPUUsage();
    settings.bounceScale = gi.m_BounceScale;
    settings.indirectOutputScale = gi.m_IndirectOutputScale;
    settings.temporalCoherenceThreshold = gi.m_TemporalCoherenceThreshold;
    settings.albedoBoost = gi.m_AlbedoBoost;
    return settings;
}

const GISceneMapping* GetSceneGIMapping()
{
    if (s_GISceneOverride != nullptr)
        return s_GISceneOverride->mapping;
    const LightmapSettings* lightmaps = GetLightmapSettingsPtr();
    return lightmaps != nullptr ? &lightmaps->GetGISceneMapping() : nullptr;
}

void PublishRealtimeLightmapTextures(const std::vector<GIRealtimeLightmap>& lightmaps)
{
    // The copy is kept even under an override, so GetPublishedRealtimeLightmaps returns the last
    // published set in both cases.
    s_GIPublishedLightmaps = lightmaps;
    if (s_GISceneOverride != nullptr)
        return;
    if (LightmapSettings* settings = GetLightmapSettingsPtr())
    {
        std::vector<DynamicLightmapTextureIDs> ids;
        for (const GIRealtimeLightmap& lightmap : lightmaps)
            ids.push_back({lightmap.irradiance, lightmap.directionality, lightmap.normal});
        settings->SetDynamicLightmapTextures(ids.data(), int(ids.size()));
    }
}

const std::vector<GIRealtimeLightmap>& GetPublishedRealtimeLightmaps()
{
    return s_GIPublishedLightmaps;
}

bool SceneHasLightProbes()
{
    return s_GISceneOverride == nullptr && GetLightProbes() != nullptr;
}

void GetSceneProbeSets(std::vector<GIProbeSetEntry>& out)
{
    out.clear();
    LightProbes* probes = s_GISceneOverride == nullptr ? GetLightProbes() : nullptr;
    if (probes == nullptr)
        return;
    // The lookup is rebuilt before the loop so that the probe sets read below are current.
    probes->RebuildProbeSetLookup();
    for (const ProbeSetIndex& set : probes->m_Data.m_ProbeSets)
    {
        GIProbeSetEntry entry;
        std::memcpy(entry.key, set.m_Hash.bytes, 16);
        entry.firstProbe = set.m_Offset;
        out.push_back(entry);
    }
}

int32_t GetSceneProbeCount()
{
    const LightProbes* probes = s_GISceneOverride == nullptr ? GetLightProbes() : nullptr;
    return probes != nullptr ? probes->GetProbeCount() : 0;
}

void SetSceneRealtimeProbeBuffer(const float* coefficients, int32_t probeCount)
{
    LightProbes* probes = s_GISceneOverride == nullptr ? GetLightProbes() : nullptr;
    if (probes == nullptr)
        return;
    static_assert(sizeof(RealtimeProbeRecord) == 12 * sizeof(float));
    if (coefficients == nullptr)
    {
        probes->SetRealtimeProbeBuffer(nullptr);
        return;
    }
    // Only the pointer is stored, so the caller's floats must stay alive and in place until
    // another buffer or null is set. The array needs 12 floats a probe: 10 probes take 120.
    s_GIRealtimeProbes.records = reinterpret_cast<const RealtimeProbeRecord*>(coefficients);
    s_GIRealtimeProbes.count = probeCount;
    probes->SetRealtimeProbeBuffer(&s_GIRealtimeProbes);
}
