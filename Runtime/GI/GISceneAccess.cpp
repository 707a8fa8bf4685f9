/*
 * Answers the global illumination code's questions about the scene from an installed override,
 * falling back to default settings and no mapping, and keeps the lightmaps last published; light
 * probes are reported as absent.
 */
#include "Runtime/GI/GISceneAccess.h"

#include "Runtime/Camera/GISceneMapping.h"

namespace
{
const GISceneOverride* s_GISceneOverride = nullptr;
std::vector<GIRealtimeLightmap> s_GIPublishedLightmaps;
} // namespace

void SetGISceneOverride(const GISceneOverride* sceneOverride)
{
    // Only the pointer is kept, so the override must outlive its use here; null uninstalls it.
    s_GISceneOverride = sceneOverride;
}

GIRuntimeSettings ReadGIRuntimeSettings()
{
    if (s_GISceneOverride != nullptr)
        return s_GISceneOverride->settings;
    return GIRuntimeSettings();
}

const GISceneMapping* GetSceneGIMapping()
{
    return s_GISceneOverride != nullptr ? s_GISceneOverride->mapping : nullptr;
}

void PublishRealtimeLightmapTextures(const std::vector<GIRealtimeLightmap>& lightmaps)
{
    // Replaces the whole previous set, so publishing an empty vector clears it.
    s_GIPublishedLightmaps = lightmaps;
}

const std::vector<GIRealtimeLightmap>& GetPublishedRealtimeLightmaps()
{
    return s_GIPublishedLightmaps;
}

bool SceneHasLightProbes()
{
    return false;
}

void GetSceneProbeSets(std::vector<GIProbeSetEntry>& out)
{
    out.clear();
}

int32_t GetSceneProbeCount()
{
    return 0;
}

void SetSceneRealtimeProbeBuffer(const float*, int32_t) {}
