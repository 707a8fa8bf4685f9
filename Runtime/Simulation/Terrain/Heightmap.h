#pragma once

#include <cstdint>
#include <memory>

#include "Core/Containers/dynamic_array.h"
#include "Core/Math/Vector3.h"
#include "Runtime/Device/Meshes/AABB.h"

class TerrainData;
class TerrainCollider;
namespace PhysicsKit
{
class HeightField;
}

// One height of the grid stands for the full height, the y of the scale.
const float kHeightmapFullHeight = 32766.0f;

// The neighbours a patch's normals look across: each link gives the
// heightmap beside it (sides 0 +z, 1 +x, 2 -z, 3 -x) and its own links.
class HeightmapNeighbours
{
public:
    virtual ~HeightmapNeighbours() = default;
    virtual const HeightmapNeighbours* GetNeighbour(int side) const = 0;
    virtual const class Heightmap* GetHeightmap() const = 0;
};

// A writer of one vertex stream: a base pointer and a byte stride (null
// base: not written).
struct HeightmapStream
{
    uint8_t* data = nullptr;
    int stride = 0;
};

// The height field of a terrain data: m_Width x m_Height 16-bit samples,
// sample (x, z) at z + x * m_Height, and per patch of the level-of-detail
// quad tree its height error and height range.
class Heightmap
{
public:
    explicit Heightmap(TerrainData* owner);
    virtual ~Heightmap();
    Heightmap(const Heightmap&) = delete;
    Heightmap& operator=(const Heightmap&) = delete;
    virtual Heightmap& GetHeightmap() { return *this; }

    Vector3f GetSize() const;
    float GetHeight(int x, int z) const;
    float GetInterpolatedHeight(float u, float v) const;
    Vector3f GetInterpolatedNormal(float u, float v, float* w = nullptr) const;
    Vector3f GetSampleNormal(int x, int z) const;
    Vector3f GetNeighbourAwareNormal(int x, int z, const HeightmapNeighbours* links) const;

    int GetPatchIndex(int x, int z, int level) const;
    int GetPatchCount() const;
    float GetPrecomputedError(int x, int z, int level) const;
    AABB GetPatchBounds(int x, int z, int level) const;
    AABB GetBounds() const { return GetPatchBounds(0, 0, m_Levels); }
    void FillPatchVertices(HeightmapStream positions, HeightmapStream normals, HeightmapStream uvs, int x, int z, int level,
                           const HeightmapNeighbours* links) const;

    // The content builder's and the tests' way in: new samples (m_Width x
    // m_Height, 2^levels * 16 + 1 per side), with the patch tables recomputed.
    bool SetHeights(int size, const int16_t* samples, const Vector3f& scale);
    void RecomputePatchData();
    // Whether the stored sizes agree with each other; the error names the asset.
    bool Validate(const char* assetName, std::string* error) const;
    void Clear();

    // Physics.
    PhysicsKit::HeightField* GetPhysicsHeightField();
    void RebuildPhysics();
    void UpdatePhysics();
    void AwakeAfterLoad();
    void AddCollider(TerrainCollider& collider);
    void RemoveCollider(TerrainCollider& collider);
    int GetColliderCount() const { return int(m_Colliders.size()); }

    int GetWidth() const { return m_Width; }
    int GetHeightSamples() const { return m_Height; }
    int GetLevels() const { return m_Levels; }
    float GetThickness() const { return m_Thickness; }
    const Vector3f& GetScale() const { return m_Scale; }
    TerrainData* GetOwner() const { return m_Owner; }
    int16_t GetRawHeight(int x, int z) const;

    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    static const char* GetTypeString() { return "Heightmap"; }

    TerrainData* m_Owner;
    dynamic_array<int16_t> m_Heights;
    dynamic_array<float> m_PrecomputedError;
    dynamic_array<float> m_MinMaxPatchHeights;
    dynamic_array<TerrainCollider*> m_Colliders;
    int32_t m_Width = 0;
    int32_t m_Height = 0;
    int32_t m_Levels = 0;
    float m_Thickness = 1.0f;
    Vector3f m_Scale{1.0f, 1.0f, 1.0f};

private:
    std::unique_ptr<PhysicsKit::HeightField> m_PhysicsField;
};

template <class TransferFunction> void Heightmap::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Heights, "m_Heights");
    transfer.Align();
    transfer.Transfer(m_PrecomputedError, "m_PrecomputedError");
    transfer.Transfer(m_MinMaxPatchHeights, "m_MinMaxPatchHeights");
    transfer.Transfer(m_Width, "m_Width");
    transfer.Transfer(m_Height, "m_Height");
    transfer.Transfer(m_Thickness, "m_Thickness");
    transfer.Transfer(m_Levels, "m_Levels");
    transfer.Transfer(m_Scale, "m_Scale");
}
