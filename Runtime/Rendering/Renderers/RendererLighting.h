#pragma once

#include <cstdint>

#include "Runtime/Rendering/Probes/ReflectionProbeTypes.h"
#include "Runtime/Device/Meshes/AABB.h"

class BaseRenderer;
class LightmapSettings;
class ReflectionProbeManager;
struct GlobalShaderState;

enum ReflectionProbeUsage
{
    kReflectionProbesOff = 0,
    kReflectionProbesBlend = 1,
    kReflectionProbesBlendWithSkybox = 2,
    kReflectionProbesSimple = 3,
};

// A probe box that overlaps a renderer.
struct ProbeCandidate
{
    int64_t index = 0;
    float volume = 0.0f;
    int32_t importance = 0;
};
static_assert(sizeof(ProbeCandidate) == 16, "a candidate is 16 bytes");

// The lighting that depends on where a renderer stands, as the render loops
// ask for it per renderer.

// The two probes a renderer blends and the weight: the default blend data
// unchanged when its usage is off, else the choice among the manager's cube
// probes.
void GetRendererReflectionProbes(const BaseRenderer& renderer, const AABB& worldBounds, const ReflectionProbeBlendData& defaultData,
                                 ReflectionProbeBlendData& out);
// The choice itself, against the manager's cube slots and default.
void SelectReflectionProbes(const ReflectionProbeManager& manager, const BaseRenderer& renderer, const AABB& worldBounds, int usage,
                            ReflectionProbeBlendData& out);

// The lightmap keywords of the renderer's packed indices (static in the low
// half, dynamic in the high half) and the lightmaps they select.
void BindRendererLightmaps(const LightmapSettings& settings, uint32_t lightmapIndices, GlobalShaderState& keywords);
// "velko_Lightmap_HDR" and "velko_DynamicLightmap_HDR" on the device.
void SetLightmapDecodeValues(const LightmapSettings& settings);

// The lightmap keywords' bits in the built-in keyword order.
enum LightmapKeywordBit
{
    kKeywordLightmapOff = 13,
    kKeywordLightmapOn = 14,
    kKeywordDirLightmapOff = 15,
    kKeywordDirLightmapCombined = 16,
    kKeywordDirLightmapSeparate = 17,
    kKeywordDynamicLightmapOff = 18,
    kKeywordDynamicLightmapOn = 19,
};
