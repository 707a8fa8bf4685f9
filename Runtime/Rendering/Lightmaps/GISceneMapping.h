#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "Runtime/Objects/BaseClasses/PPtr.h"
#include "Runtime/Device/Lighting/RenderTypesSerialize.h"
#include "Core/Math/Vector4.h"
#include "Runtime/Device/Settings/BuildSettings.h"

class BaseRenderer;

// A 128-bit hash of the realtime GI data, compared as its two halves.
typedef BuildSettingsHash128 GIHash128;

struct GIRendererInformation
{
    // The renderer (or terrain) the record describes.
    PPtr<Object> renderer;
    // Scale x, y and offset x, y of the renderer in its system's lightmap.
    Vector4f dynamicLightmapSTInSystem{1, 1, 0, 0};
    int32_t systemId = -1;
    GIHash128 instanceHash;

    DECLARE_SERIALIZE(GIRendererInformation)
};

struct GISystemInformation
{
    uint32_t rendererIndex = 0;
    uint32_t rendererSize = 0;
    int32_t atlasIndex = 0;
    int32_t atlasOffsetX = 0;
    int32_t atlasOffsetY = 0;
    GIHash128 inputSystemHash;
    GIHash128 radiositySystemHash;

    DECLARE_SERIALIZE(GISystemInformation)
};

struct GISystemAtlasInformation
{
    int32_t atlasSize = 0;
    GIHash128 atlasHash;
    int32_t firstSystemId = 0;

    DECLARE_SERIALIZE(GISystemAtlasInformation)
};

// A terrain split into chunk systems stored one after the other from
// firstSystemId, in row order.
struct GITerrainChunksInformation
{
    int32_t firstSystemId = 0;
    int32_t numChunksInX = 0;
    int32_t numChunksInY = 0;

    DECLARE_SERIALIZE(GITerrainChunksInformation)
};

// Which renderers belong to which realtime GI system, where each system
// sits in its atlas and how terrains are split into chunk systems; the
// lookups the GI glue, the terrain and the renderers make at run time.
class GISceneMapping
{
public:
    std::vector<GIRendererInformation> m_Renderers;
    std::vector<GISystemInformation> m_Systems;
    std::vector<GISystemAtlasInformation> m_SystemAtlases;
    std::vector<GITerrainChunksInformation> m_TerrainChunks;

    DECLARE_SERIALIZE(GISceneMapping)

    // (instance ID, record index), sorted, one entry per ID (the earliest record).
    void BuildRendererIndex();
    const GIRendererInformation* FindRendererInformation(int32_t instanceID) const;
    const GIRendererInformation* GetRendererOfSystem(int systemIndex) const;
    uint32_t GetRendererCountOfSystem(int systemIndex) const;
    GIHash128 GetInputSystemHashOfRenderer(int32_t instanceID) const;
    GIHash128 GetInstanceHash(int32_t instanceID) const;
    bool FindTerrainChunks(int32_t terrainID, int& firstSystemId, int& numChunksInX, int& numChunksInY) const;
    bool GetTerrainChunkUVST(int32_t terrainID, const GIHash128& inputSystemHash, Vector4f& uvst) const;
    bool GetTerrainChunkCounts(const GIHash128& inputSystemHash, int& numChunksInX, int& numChunksInY) const;
    int FindSystemIndexByInputHash(const GIHash128& hash) const;
    const GISystemInformation* FindSystemByInputHash(const GIHash128& hash) const;
    bool HasRadiositySystem(const GIHash128& hash) const;
    void GetRadiositySystemHashes(std::vector<GIHash128>& out) const;
    const GISystemAtlasInformation* GetSystemAtlas(const GISystemInformation* system) const;
    const GISystemAtlasInformation* FindSystemAtlasByInputHash(const GIHash128& hash) const;
    // The record's placement, brought into the renderer's own lightmap
    // scale and offset when it keeps one for the record's system.
    Vector4f GetDynamicLightmapST(const BaseRenderer* renderer, const GIRendererInformation& record) const;

    const std::vector<std::pair<int32_t, int32_t>>& GetRendererIndex() const { return m_RendererIndex; }

private:
    // The terrain a chunk record belongs to: its first system's first renderer.
    int32_t TerrainOfChunks(const GITerrainChunksInformation& chunks) const;

    std::vector<std::pair<int32_t, int32_t>> m_RendererIndex;
};

template <class TransferFunction> void GIRendererInformation::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(renderer, "renderer");
    transfer.Transfer(dynamicLightmapSTInSystem, "dynamicLightmapSTInSystem", TransferMetaFlags(0x200000));
    transfer.Transfer(systemId, "systemId");
    transfer.Transfer(instanceHash, "instanceHash");
}

template <class TransferFunction> void GISystemInformation::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(rendererIndex, "rendererIndex");
    transfer.Transfer(rendererSize, "rendererSize");
    transfer.Transfer(atlasIndex, "atlasIndex");
    transfer.Transfer(atlasOffsetX, "atlasOffsetX");
    transfer.Transfer(atlasOffsetY, "atlasOffsetY");
    transfer.Transfer(inputSystemHash, "inputSystemHash");
    transfer.Transfer(radiositySystemHash, "radiositySystemHash");
}

template <class TransferFunction> void GISystemAtlasInformation::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(atlasSize, "atlasSize");
    transfer.Transfer(atlasHash, "atlasHash");
    transfer.Transfer(firstSystemId, "firstSystemId");
}

template <class TransferFunction> void GITerrainChunksInformation::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(firstSystemId, "firstSystemId");
    transfer.Transfer(numChunksInX, "numChunksInX");
    transfer.Transfer(numChunksInY, "numChunksInY");
}

template <class TransferFunction> void GISceneMapping::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Renderers, "m_Renderers");
    transfer.Transfer(m_Systems, "m_Systems");
    transfer.Transfer(m_SystemAtlases, "m_SystemAtlases");
    transfer.Transfer(m_TerrainChunks, "m_TerrainChunks");
    if constexpr (TransferFunction::IsReading())
        BuildRendererIndex();
}
