#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Device/GfxDevice/GfxDeviceTypes.h"

class GISceneMapping;

// What realtime GI reads of the scene's lightmap settings and light probes,
// and what it hands back (the realtime lightmaps, the probes' realtime
// harmonics). One place, so the runtime does not spread over the settings'
// layout.
struct GIRuntimeSettings
{
    bool hasLightmapSettings = false;
    bool enableRealtimeLightmaps = false;
    bool enableBakedLightmaps = true;
    int32_t giMode = 1;
    int32_t environmentLightingMode = 0;
    int32_t runtimeCPUUsage = 25;
    float bounceScale = 1.0f;
    float indirectOutputScale = 1.0f;
    float temporalCoherenceThreshold = 1.0f;
    float albedoBoost = 1.0f;
};

GIRuntimeSettings ReadGIRuntimeSettings();
// The scene's mapping; null without one.
const GISceneMapping* GetSceneGIMapping();

// Stands in for the scene's lightmap settings (tests and scenes built in
// code); null goes back to the scene's own.
struct GISceneOverride
{
    GIRuntimeSettings settings;
    const GISceneMapping* mapping = nullptr;
};
void SetGISceneOverride(const GISceneOverride* sceneOverride);

struct GIRealtimeLightmap
{
    TextureID irradiance = 0;
    TextureID directionality = 0;
    TextureID normal = 0;
};
// The realtime lightmaps, one triple per atlas in the mapping's order.
void PublishRealtimeLightmapTextures(const std::vector<GIRealtimeLightmap>& lightmaps);
const std::vector<GIRealtimeLightmap>& GetPublishedRealtimeLightmaps();

// Light probes: the probe-set keys the scene's probes list with the place
// of each set's first probe, the probe count, and where the realtime
// harmonics (12 floats a probe) go.
struct GIProbeSetEntry
{
    uint8_t key[16];
    int32_t firstProbe;
};
bool SceneHasLightProbes();
void GetSceneProbeSets(std::vector<GIProbeSetEntry>& out);
int32_t GetSceneProbeCount();
void SetSceneRealtimeProbeBuffer(const float* coefficients, int32_t probeCount);
