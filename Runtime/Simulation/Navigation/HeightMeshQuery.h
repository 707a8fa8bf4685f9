#pragma once

#include <map>
#include <vector>

#include "Core/Math/Vector3.h"

struct HeightMeshData;
struct HeightmapData;

// The true ground height under a point, from the height meshes and terrain
// heightmaps that the loaded data assets list: the ground nearest below the
// point raised by the climb height. Refers to the assets' arrays.
class HeightMeshQuery
{
public:
    virtual ~HeightMeshQuery() = default;

    void Init(float maxClimb, float cellSize);
    // Nothing is registered for a surface with neither.
    void AddHeightData(int surfaceId, const std::vector<HeightMeshData>* heightMeshes, const std::vector<HeightmapData>* heightmaps);
    void RemoveHeightData(int surfaceId);
    // On true pos.y is the ground height; on false pos is unchanged.
    bool GetHeight(Vector3f& pos) const;

    float GetMaxClimb() const { return m_MaxClimb; }
    float GetSampleRadius() const { return m_SampleRadius; }

private:
    bool SampleHeightMeshes(const Vector3f& q, float& height) const;
    bool SampleTerrains(const Vector3f& q, float& height) const;

    std::map<int, std::pair<const std::vector<HeightMeshData>*, const std::vector<HeightmapData>*>> m_Surfaces;
    float m_MaxClimb = 0.0f;
    float m_SampleRadius = 0.001f;
};
