#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Core/Math/Color.h"
#include "Core/Math/Vector3.h"

class Object;
struct ProbeSetTetrahedralization;
template <class T> class dynamic_array;

// The cells of a probe set: the Delaunay tetrahedra of the positions, each
// with the matrix that gives its barycentric weights, and one outer cell over
// each hull triangle that reaches out along the hull rays (the averaged
// outward normals of the hull around each probe). False, with the reason,
// when the positions span no volume.
bool TetrahedralizeProbes(const dynamic_array<Vector3f>& positions, ProbeSetTetrahedralization& out, std::string& error);

// Triangles of a scene in world space with their surface colour, under a
// bounding-volume hierarchy for ray queries.
class BakeRayScene
{
public:
    void AddTriangle(const Vector3f& a, const Vector3f& b, const Vector3f& c, const ColorRGBAf& albedo);
    void Build();
    size_t GetTriangleCount() const { return m_Triangles.size(); }

    struct Hit
    {
        float distance = 0.0f;
        int triangle = -1;
        Vector3f normal;
        ColorRGBAf albedo;
    };
    // The nearest hit along the ray within the distance.
    bool Intersect(const Vector3f& origin, const Vector3f& direction, float maxDistance, Hit& hit) const;
    // Whether anything lies on the ray within the distance.
    bool Occluded(const Vector3f& origin, const Vector3f& direction, float maxDistance) const;
    // The same answers by testing every triangle (for checks of the hierarchy).
    bool IntersectEveryTriangle(const Vector3f& origin, const Vector3f& direction, float maxDistance, Hit& hit) const;

private:
    struct Triangle
    {
        Vector3f a, edge1, edge2, normal;
        ColorRGBAf albedo;
    };
    struct Node
    {
        Vector3f min, max;
        // A leaf holds [first, first + count) of the ordered triangles;
        // an inner node its two children at first and first + 1.
        int first = 0;
        int count = 0;
    };
    bool IntersectTriangle(const Triangle& triangle, const Vector3f& origin, const Vector3f& direction, float& distance) const;
    template <bool kAnyHit> bool Trace(const Vector3f& origin, const Vector3f& direction, float maxDistance, Hit* hit) const;
    int BuildNode(int first, int count, std::vector<Vector3f>& centres, int depth);

    std::vector<Triangle> m_Triangles;
    std::vector<Node> m_Nodes;
};

// Bakes the lighting of each scene file: its LightmapSettings' LightProbes
// described by positions alone get their cells and spherical harmonics, and
// renderers given a baked lightmap index get lightmap textures; both from the
// file's baked lights (direct light with shadows) plus one bounce by rays off
// the file's mesh renderers.
bool BakeSceneLighting(const std::map<std::string, std::map<int64_t, Object*>>& objectsByFile, std::string& error);
