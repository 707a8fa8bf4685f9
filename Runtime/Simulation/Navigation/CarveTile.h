#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Core/Math/Vector3.h"
#include "Runtime/Simulation/Navigation/CarveHull.h"
#include "Runtime/Simulation/Navigation/DynamicMesh.h"

// A working copy of a tile's detail data in the tile frame, with a tree over
// the detail triangles of every polygon that has more than 6 of them.
struct DetailMesh
{
    struct PolyRecord
    {
        int32_t firstVertex, vertexCount, triBase, triCount, nodeBase, nodeCount;
    };
    struct Node
    {
        Vector3f min, max;
        int32_t i; // >= 0: leaf of the triangle within its polygon; < 0: -i nodes below it
    };
    std::vector<Vector3f> vertices;
    std::vector<uint16_t> triangles; // four per triangle: three indices and the edge flags
    std::vector<PolyRecord> polys;
    std::vector<Node> nodes;
};

// Receives up to 32 triangle indices (absolute in the triangle array) at a time.
class QueryDetailBVTreeCallback
{
public:
    virtual ~QueryDetailBVTreeCallback() = default;
    virtual void ProcessTriangles(const DetailMesh& mesh, const DetailMesh::PolyRecord& poly, const int* triangles, int count) = 0;
};

// Welds points within a tolerance into a vertex array: 64 buckets over
// cells ten tolerances wide; the first vertex found in the cells around a
// point wins, else the point is appended.
class ClipVertexWelder
{
public:
    ClipVertexWelder(float tolerance, std::vector<Vector3f>& vertices);
    int Weld(const Vector3f& point);

private:
    static uint32_t Bucket(int32_t cx, int32_t cy, int32_t cz) { return (uint32_t(cx) * 3u + uint32_t(cy) + uint32_t(cz) * 31u) & 0x3Fu; }
    // Clipping can make points far out (or not numbers) from a damaged tile:
    // their cells are held within a range that an int and the searches'
    // increments never overflow; they still weld by distance.
    int32_t Cell(float v) const
    {
        const float cell = v / m_Cell;
        if (!(cell > -kCellLimit))
            return -int32_t(kCellLimit);
        return cell < kCellLimit ? int32_t(cell) : int32_t(kCellLimit);
    }
    static constexpr float kCellLimit = 1073741824.0f; // 2^30

    float m_Tolerance;
    float m_Cell;
    std::vector<Vector3f>& m_Vertices;
    std::vector<int32_t> m_Chain;
    int32_t m_Buckets[64];
};

// The detail triangles a cut polygon keeps of its source polygon's surface,
// clipped to its edges; in world coordinates.
struct ClippedDetailMesh
{
    int polygon = -1;
    std::vector<Vector3f> vertices;
    std::vector<uint16_t> triangles; // three indices into `vertices` per triangle
};

// From a well-formed native blob.
void BuildDetailMesh(const unsigned char* blob, const Vector3f& centre, DetailMesh& out);
void QueryDetailTriangles(const DetailMesh& mesh, const DetailMesh::PolyRecord& poly, const Vector3f& boxMin, const Vector3f& boxMax,
                          QueryDetailBVTreeCallback& callback);
enum ClipPolygonResult
{
    kClipPolygonInside,
    kClipPolygonOutside,
    kClipPolygonClipped
};
// Keeps the side where the distance is at most 0 (unchanged when inside).
ClipPolygonResult ClipConvexPolygonToPlane(std::vector<Vector3f>& polygon, const NavPlane& plane);
// The planes in order; empty when outside one.
void ClipConvexPolygonToPlanes(std::vector<Vector3f>& polygon, const NavPlane* planes, int planeCount);
// One cut region per connected group of tile polygons the obstacle's hull meets.
void BuildDetailHulls(std::vector<DynamicMesh::DetailHull>& hulls, const std::vector<NavPlane>& planes, const Vector3f& boxMin,
                      const Vector3f& boxMax, const DetailMesh& mesh, const unsigned char* blob);
// One entry per polygon of the cut mesh: the clipped detail of each cut
// polygon that does not have as many corners as its source polygon had
// corners and detail vertices (null for the others, and where no triangle
// remains).
void ClipDetailMeshes(std::vector<std::unique_ptr<ClippedDetailMesh>>& clipped, const DynamicMesh& mesh, const DetailMesh& detail,
                      const unsigned char* blob, const Vector3f& centre, float weldTolerance);
// The surface height of a polygon at a point (its own y when nothing is near).
float PickDetailPolyHeight(const DetailMesh& mesh, int poly, const Vector3f& point);

struct CarveResult
{
    unsigned char* blob = nullptr;
    int32_t size = 0;
    int32_t status = 2; // 0 cut (blob null when nothing remains), 1 nothing cut, 2 unusable
};

// Rebuilds the tile with the shapes' footprints cut out; never changes the baked blob.
int32_t CarveTile(CarveResult& result, const unsigned char* blob, int shapeCount, const NavMeshCarveShape* shapes, float agentHeight,
                  float agentRadius, float tileSize);
