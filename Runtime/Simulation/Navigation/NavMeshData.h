#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Objects/BaseClasses/NamedObject.h"
#include "Runtime/Objects/BaseClasses/PPtr.h"
#include "Core/Math/Vector3.h"
#include "Runtime/Simulation/Navigation/NavMesh.h"

// One tile blob; empty for no tile.
struct NavMeshTileData
{
    std::vector<uint8_t> m_MeshData;
    static const char* GetTypeString() { return "NavMeshTileData"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

// A terrain whose height field gives the ground height inside its area.
struct HeightmapData
{
    Vector3f position;
    PPtr<Object> terrainData;
    static const char* GetTypeString() { return "HeightmapData"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(position, "position");
        transfer.Transfer(terrainData, "terrainData");
    }
};

struct HeightMeshBVNode
{
    Vector3f min;
    Vector3f max;
    int32_t i = 0; // >= 0: leaf of triangles i to i + n - 1; < 0: -i nodes in the subtree
    int32_t n = 0;
    static const char* GetTypeString() { return "HeightMeshBVNode"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(min, "min");
        transfer.Transfer(max, "max");
        transfer.Transfer(i, "i");
        transfer.Transfer(n, "n");
    }
};

// Centre and extent, stored as the engine's boxes are.
struct NavMeshBounds
{
    Vector3f m_Center;
    Vector3f m_Extent;
    static const char* GetTypeString() { return "AABB"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Center, "m_Center");
        transfer.Transfer(m_Extent, "m_Extent");
    }
};

// The detailed ground surface in world coordinates.
struct HeightMeshData
{
    std::vector<Vector3f> m_Vertices;
    std::vector<int32_t> m_Indices;
    NavMeshBounds m_Bounds;
    std::vector<HeightMeshBVNode> m_Nodes;
    static const char* GetTypeString() { return "HeightMeshData"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Vertices, "m_Vertices");
        transfer.Transfer(m_Indices, "m_Indices");
        transfer.Transfer(m_Bounds, "m_Bounds");
        transfer.Transfer(m_Nodes, "m_Nodes");
    }
};

// A link the bake made between separate pieces of the surface.
struct AutoOffMeshLinkData
{
    Vector3f m_Start;
    Vector3f m_End;
    float m_Radius = 0.0f;
    uint16_t m_LinkType = 0;
    uint8_t m_Area = 0;
    uint8_t m_LinkDirection = 0;
    static const char* GetTypeString() { return "AutoOffMeshLinkData"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Start, "m_Start");
        transfer.Transfer(m_End, "m_End");
        transfer.Transfer(m_Radius, "m_Radius");
        transfer.Transfer(m_LinkType, "m_LinkType");
        transfer.Transfer(m_Area, "m_Area");
        transfer.Transfer(m_LinkDirection, "m_LinkDirection");
    }
};

// The stored bake parameters, in the mesh's own order.
struct NavMeshParamsData : NavMeshParams
{
    static const char* GetTypeString() { return "NavMeshParams"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(tileSize, "tileSize");
        transfer.Transfer(walkableHeight, "walkableHeight");
        transfer.Transfer(walkableRadius, "walkableRadius");
        transfer.Transfer(walkableClimb, "walkableClimb");
        transfer.Transfer(cellSize, "cellSize");
    }
};

// The baked navigation mesh of one scene: tile blobs, bake parameters,
// height data and the links the bake made. Read only after loading; the
// navigation mesh reads its blobs in place while a surface of it is loaded.
class NavMeshData : public NamedObject
{
    VELKO_DECLARE_OBJECT_CLASS(NavMeshData, NamedObject)
    VELKO_DECLARE_OBJECT_SERIALIZE(NavMeshData)

public:
    NavMeshData(MemLabelIdentifier label, ObjectCreationMode mode);
    ~NavMeshData() override;

    // Unloads every surface made from this asset.
    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(AwakeFromLoadMode) override {}

    NavMeshParamsData m_NavMeshParams;
    std::vector<NavMeshTileData> m_NavMeshTiles;
    std::vector<HeightmapData> m_Heightmaps;
    std::vector<HeightMeshData> m_HeightMeshes;
    std::vector<AutoOffMeshLinkData> m_OffMeshLinks;
};

VELKO_DECLARE_CLASS_CALLBACKS(NavMeshData)

// A blob read in the other byte order, brought to the machine's: false, with
// the error of the step that failed.
bool ConvertNavMeshTileToNative(std::vector<uint8_t>& data);
// The other way, for writing: the data first, then the header.
void ConvertNavMeshTileToOther(std::vector<uint8_t>& data);

template <class TransferFunction> void NavMeshTileData::Transfer(TransferFunction& transfer)
{
    if constexpr (TransferFunction::IsWriting())
        if (transfer.ConvertEndianess() && !m_MeshData.empty())
        {
            // Written for the other byte order: the blob goes in that order too.
            std::vector<uint8_t> other = m_MeshData;
            ConvertNavMeshTileToOther(other);
            transfer.Transfer(other, "m_MeshData");
            transfer.Align();
            return;
        }
    transfer.Transfer(m_MeshData, "m_MeshData");
    transfer.Align();
    if constexpr (TransferFunction::IsReading())
        if (transfer.ConvertEndianess() && !m_MeshData.empty())
            ConvertNavMeshTileToNative(m_MeshData);
}

template <class TransferFunction> void NavMeshData::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_NavMeshTiles, "m_NavMeshTiles");
    transfer.Transfer(m_NavMeshParams, "m_NavMeshParams");
    transfer.Transfer(m_Heightmaps, "m_Heightmaps");
    transfer.Transfer(m_HeightMeshes, "m_HeightMeshes");
    transfer.Transfer(m_OffMeshLinks, "m_OffMeshLinks");
}
