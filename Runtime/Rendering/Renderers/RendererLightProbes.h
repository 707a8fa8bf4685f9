#pragma once

#include "Runtime/Device/Meshes/AABB.h"

class BaseRenderer;
class LightmapSettings;

// The light-probe lighting of a renderer, as the render loops ask for it.

// Whether the renderer takes its ambient from probes: usage 1 with probe
// cells in the scene, or usage 2 (one probe by index) with probes, and no
// baked or realtime lightmap.
bool RendererUsesLightProbes(const BaseRenderer& renderer, bool lightProbesPresent, bool secondProbeSourcePresent);
// The probes' lighting at the renderer (27 floats): for usage 2 its probe by
// the index its hint holds; for usage 1 interpolated at its probe anchor, else
// its bounds centre, from the cell its hint names (the hint is updated).
// False for any other usage or without lightmap settings.
bool InterpolateRendererLightProbes(BaseRenderer& renderer, const AABB& worldBounds, float* sh);
// The interpolated lighting when `useProbes` is set and there is any, else a
// copy of the default coefficients.
void GetRendererLightProbeSH(BaseRenderer& renderer, const AABB& worldBounds, const float* defaultSH, bool useProbes, float* out);
// The scene's two probe flags the light choice and the light lists read:
// probe cells, and probes at all.
void GetSceneLightProbeFlags(bool& lightProbesPresent, bool& secondProbeSourcePresent);
