#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Lighting/LightCulling.h"

// One visible renderer of a cull.
struct VisibleItem
{
    Matrix4x4f worldMatrix;
    AABB worldAABB;
    AABB localAABB;
    uint32_t transformType = 0;
    BaseRenderer* renderer = nullptr;
    float lodFade = 0.0f;
    uint8_t hasOffscreenLights = 0;
};

// A light index and its importance at one renderer.
struct ObjectLightIndex
{
    int32_t lightIndex;
    float importance;
};

enum RenderingPath
{
    kRenderPathVertexLit = 0,
    kRenderPathForward = 1,
    kRenderPathDeferredLighting = 2,
    kRenderPathDeferredShading = 3,
};

// What one camera cull produced, read by its render.
struct CullResults
{
    SceneCullingParameters sceneCullParameters;
    // Per LOD manager: the camera's active masks and fades.
    std::vector<LODDataArray> lodDataArrays;
    CullingOutput cullingOutput;
    std::vector<VisibleItem> visibleNodes;
    std::vector<BaseRenderer*> willRenderObjects;
    ActiveLights activeLights;
    // Item i's lights are lightIndices[lightOffsets[i], lightOffsets[i + 1]).
    std::vector<ObjectLightIndex> lightIndices;
    std::vector<int32_t> lightOffsets;
    int32_t replacementShaderID = 0;
    int32_t replacementTag = -1;
    int renderPath = kRenderPathForward;
    bool cullLights = false;
    bool isValid = false;

    // Back to a fresh record's values; the arrays keep their room, so a cull
    // each frame into the same record writes pages it already has.
    void Reset();
};

// The light lists of every visible renderer, most important first.
// `probesPresent` tells whether the scene's light probes hold probes.
void ComputeObjectLightLists(int renderingPath, std::vector<VisibleItem>& items, const ActiveLights& lights,
                             std::vector<ObjectLightIndex>& lightIndices, std::vector<int32_t>& lightOffsets);
