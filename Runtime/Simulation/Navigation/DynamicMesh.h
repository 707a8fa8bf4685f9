#pragma once

#include <cstdint>
#include <vector>

#include "Core/Math/Vector3.h"

// A vertical cut plane: a point p is inside (behind) it when normal . p + distance <= 0.
struct NavPlane
{
    Vector3f normal;
    float distance = 0.0f;
    float SignedDistance(const Vector3f& p) const { return Dot(normal, p) + distance; }
};

// The editable polygon mesh one tile is cut in: filled with the tile's
// polygons, each polygon a hull names replaced by the convex pieces of it
// outside the hull, then cleaned and its adjacency rebuilt. Coordinates are
// relative to the tile's centre. One instance per job and thread.
class DynamicMesh
{
public:
    static constexpr int kMaxVerts = 6;
    static constexpr int kMaxClipPoints = 32;
    static constexpr int kBuckets = 2048;

    struct Polygon
    {
        uint16_t neighbours[kMaxVerts]; // 0: none across edge j, else polygon index + 1
        uint16_t vertices[kMaxVerts];
        uint8_t vertexCount;
        uint8_t status; // 0 taken over unchanged, 1 produced by cutting
    };

    // One convex cut region and the tile polygons it may cut.
    struct DetailHull
    {
        std::vector<NavPlane> planes;
        std::vector<int32_t> polygons;
    };

    explicit DynamicMesh(float tolerance);

    void Reserve(int polygonCount, int vertexCount);
    // Appends without looking for a match.
    int AddVertex(const Vector3f& point);
    // The first vertex within the tolerance, else a new one.
    int FindOrAddVertex(const Vector3f& point);
    void AddPolygon(const uint16_t* vertexIndices, int count, int32_t data);
    // Up to 6 points, welded; the polygon counts as cut.
    void AddPolygon(const Vector3f* points, int count, int32_t data);
    // True when any polygon of any hull had a part inside it.
    bool ClipPolygons(const std::vector<DetailHull>& hulls);
    // Slivers, repeated vertices, vertex numbering, adjacency.
    void Cleanup();

    int PolygonCount() const { return int(m_Polygons.size()); }
    const Polygon& GetPolygon(int i) const { return m_Polygons[size_t(i)]; }
    const std::vector<Vector3f>& Vertices() const { return m_Vertices; }
    std::vector<Vector3f>& Vertices() { return m_Vertices; }
    int32_t PolygonData(int i) const { return m_PolygonData[size_t(i)]; }

private:
    uint32_t BucketOf(int32_t cx, int32_t cy, int32_t cz) const
    {
        return (uint32_t(cx) * 835u + uint32_t(cy) * 65u + uint32_t(cz) * 799u) & 0x7FFu;
    }
    void RemovePolygonBySwap(size_t index);
    void CollapseSlivers();
    void RemoveRepeatedVertices();
    void RenumberVertices();
    void BuildAdjacency();

    float m_Tolerance;
    float m_PlaneEpsilon;
    std::vector<Polygon> m_Polygons;
    std::vector<Vector3f> m_Vertices;
    std::vector<int32_t> m_PolygonData;
    std::vector<int32_t> m_Chain;
    int32_t m_Buckets[kBuckets];
};

// Clips a convex polygon (at most 32 points) to the inside of every plane;
// labels name the edge ending at each point (below 0x80: source edge k, from
// point k - 1 to k; 0x80 | p: plane p). Returns the point count, 0 when outside.
int ClipPolygonToPlanes(const Vector3f* points, int count, const NavPlane* planes, int planeCount, float epsilon, Vector3f* outPoints,
                        uint8_t* outLabels);
// Triangles covering the source polygon minus the inside part.
void SubtractPolygon(const Vector3f* source, int sourceCount, const Vector3f* inside, const uint8_t* labels, int insideCount,
                     const NavPlane* planes, float epsilon, std::vector<std::vector<Vector3f>>& outTriangles);
// Merges pieces sharing an edge while they stay convex and within 6 points.
void MergeConvexPieces(std::vector<std::vector<Vector3f>>& pieces);
