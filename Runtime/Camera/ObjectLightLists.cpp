/*
 * Builds one flat array of light indices for the visible items, with an offsets array that marks
 * where each item's slice starts. Lights are read in five consecutive groups (directional,
 * on-screen spot, on-screen point, off-screen spot, off-screen point), so the index alone tells a
 * light's kind. Reset empties the results between uses while the light vector keeps its storage.
 */
#include <algorithm>

#include "Runtime/Camera/CullResults.h"
#include "Runtime/Lighting/ForwardLights.h"
#include "Runtime/Lighting/Light.h"

void CullResults::Reset()
{
    sceneCullParameters = SceneCullingParameters();
    lodDataArrays.clear();
    for (std::vector<int32_t>& visible : cullingOutput.visible)
        visible.clear();
    visibleNodes.clear();
    willRenderObjects.clear();
    // Replacing activeLights would free the vector's memory, so the vector is moved out first,
    // emptied and moved back in; its capacity survives for the next fill.
    std::vector<ActiveLight> lights = std::move(activeLights.lights);
    lights.clear();
    activeLights = ActiveLights();
    activeLights.lights = std::move(lights);
    lightIndices.clear();
    lightOffsets.clear();
    replacementShaderID = 0;
    replacementTag = -1;
    renderPath = kRenderPathForward;
    cullLights = false;
    isValid = false;
}

void ComputeObjectLightLists(int renderingPath, std::vector<VisibleItem>& items, const ActiveLights& lights,
                             std::vector<ObjectLightIndex>& lightIndices, std::vector<int32_t>& lightOffsets)
{
    if (items.empty() || lights.lights.empty())
        return;
    lightIndices.clear();
    // One entry more than there are items, so item i owns the range from lightOffsets[i] to
    // lightOffsets[i + 1]. Two items with 3 and 0 lights give 0, 3, 3.
    lightOffsets.assign(items.size() + 1, 0);
    const uint32_t spotStart = lights.directionalCount;
    const uint32_t pointStart = spotStart + lights.onScreenSpotCount;
    const uint32_t offSpotStart = pointStart + lights.onScreenPointCount;
    const uint32_t offPointStart = offSpotStart + lights.offScreenSpotCount;
    const uint32_t end = offPointStart + lights.offScreenPointCount;

    for (size_t i = 0; i < items.size(); ++i)
    {
        VisibleItem& item = items[i];
        lightOffsets[i] = int32_t(lightIndices.size());
        item.hasOffscreenLights = 0;
        // Deferred paths: lights only for items the forward loop draws; the
        // deferred loops are not built, so every item gets its list.
        (void)renderingPath;
        BaseRenderer& renderer = *item.renderer;
        const uint32_t layerBit = 1u << renderer.GetLayer();
        const bool noBakedLightmap = (renderer.GetLightmapIndices() & 0xFFFFu) >= 0xFFFEu;
        const bool unrestricted = noBakedLightmap;
        const size_t first = lightIndices.size();
        for (uint32_t l = 0; l < end; ++l)
        {
            const ActiveLight& light = lights.lights[l];
            if (!(unrestricted || light.lightmappingState != 1) || (light.cullingMask & layerBit) == 0)
                continue;
            if (l >= spotStart)
            {
                // With counts 1, 2, 3, 0, 1 the groups start at 0, 1, 3, 6, 6 and end at 7: light
                // 4 is an on-screen point, light 6 an off-screen one.
                const bool point = (l >= pointStart && l < offSpotStart) || l >= offPointStart;
                const bool touches = point ? IntersectSphereAABB(light.position, light.range, item.worldAABB)
                                           : IntersectAABBAABBStrict(item.worldAABB, light.bounds);
                if (!touches)
                    continue;
                if (l >= offSpotStart)
                    item.hasOffscreenLights = 1;
            }
            lightIndices.push_back({int32_t(l), ComputeLightImportance(light, item.worldAABB.m_Center)});
        }
        // Sorts this item's slice alone; the earlier slices stay as they are.
        std::sort(lightIndices.begin() + std::ptrdiff_t(first), lightIndices.end(),
                  [](const ObjectLightIndex& a, const ObjectLightIndex& b) { return a.importance > b.importance; });
    }
    lightOffsets[items.size()] = int32_t(lightIndices.size());
}
