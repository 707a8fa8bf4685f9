#pragma once

#include <cstdint>

#include "Core/Math/Matrix4x4.h"
#include "Core/Math/Vector3.h"

// Boxes in the two forms the renderers and culling use, and the tests on them.

struct AABB
{
    Vector3f m_Center;
    Vector3f m_Extent; // half sizes

    AABB() = default;
    AABB(const Vector3f& center, const Vector3f& extent) : m_Center(center), m_Extent(extent) {}

    Vector3f GetMin() const { return m_Center - m_Extent; }
    Vector3f GetMax() const { return m_Center + m_Extent; }

    static const char* GetTypeString() { return "AABB"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Center, "m_Center", kCompoundValueMetaFlag);
        transfer.Transfer(m_Extent, "m_Extent", kCompoundValueMetaFlag);
    }
};

struct MinMaxAABB
{
    Vector3f m_Min;
    Vector3f m_Max;

    // The empty box: minimum +inf, maximum -inf.
    MinMaxAABB();
    MinMaxAABB(const Vector3f& minimum, const Vector3f& maximum) : m_Min(minimum), m_Max(maximum) {}

    // Widens to the point; a NaN coordinate never replaces.
    // (Written as selects so that it compiles to min and max instructions.)
    void Encapsulate(const Vector3f& p)
    {
        const float x = p.x, y = p.y, z = p.z;
        m_Min.x = x < m_Min.x ? x : m_Min.x;
        m_Min.y = y < m_Min.y ? y : m_Min.y;
        m_Min.z = z < m_Min.z ? z : m_Min.z;
        m_Max.x = x > m_Max.x ? x : m_Max.x;
        m_Max.y = y > m_Max.y ? y : m_Max.y;
        m_Max.z = z > m_Max.z ? z : m_Max.z;
    }
    AABB ToAABB() const { return AABB((m_Max + m_Min) * 0.5f, (m_Max - m_Min) * 0.5f); }
};

struct Plane
{
    Vector3f normal;
    float d = 0.0f;
    float GetDistanceToPoint(const Vector3f& p) const { return Dot(normal, p) + d; }
};

struct Ray
{
    Vector3f origin;
    Vector3f direction;
};

struct Sphere
{
    Vector3f center;
    float radius = 0.0f;
};

void GetAABBCorners(const AABB& box, Vector3f out[8]);
void TransformAABB(const AABB& box, const Matrix4x4f& matrix, AABB& out);
void TransformAABBCorners(const AABB& box, const Matrix4x4f& matrix, AABB& out);

bool AABBContains(const AABB& box, const Vector3f& point);
bool IsAABBInsideAABB(const AABB& inner, const AABB& outer);
float CalculateSqrDistance(const Vector3f& point, const AABB& box);
bool IntersectAABBAABB(const AABB& a, const AABB& b);
bool IntersectAABBAABBStrict(const AABB& a, const AABB& b);
bool MinMaxAABBOverlap(const MinMaxAABB& a, const MinMaxAABB& b);
bool IntersectSphereAABB(const AABB& box, const Sphere& sphere);
float TriangleArea(const Vector3f& a, const Vector3f& b, const Vector3f& c);

bool IntersectRayAABBRange(const Ray& ray, const AABB& box, float& tNear, float& tFar);
bool IntersectRayAABB(const Ray& ray, const AABB& box, float& t);
bool IntersectRayPlane(const Ray& ray, const Plane& plane, float& t);
bool IntersectSegmentPlane(const Vector3f& p0, const Vector3f& p1, const Plane& plane, Vector3f& point);
// False as soon as the box lies wholly behind one plane; true for no planes.
bool IntersectAABBPlaneBounds(const AABB& box, const Plane* planes, int count);
bool IntersectAABBFrustumFull(const AABB& box, const Plane planes[6]);

// Smooth normals: each the normalised sum of the unnormalised face vectors
// of the triangles using it; an unused vertex keeps (0, 0, 0).
void CalculateVertexNormals(const uint8_t* positions, uint32_t positionStride, const uint32_t* triangles, uint32_t vertexCount,
                            uint32_t triangleCount, uint8_t* normals, uint32_t normalStride);

// --- Frustum and light-volume geometry ---

// Corner k of the normalised-device cube through the matrix (divided by w);
// order (-,-,-), (+,-,-), (+,+,-), (-,+,-), then the same at z = +1.
void GetFrustumCorners(const Matrix4x4f& matrix, Vector3f out[8]);
void InterpolateFrustumCorners(const Vector3f corners[8], float a, float b, Vector3f out[8]);
// Sutherland-Hodgman on one plane; the crossing points also go to newPoints.
bool ClipPolygonByPlane(int count, const Vector3f* points, const Plane& plane, int& outCount, Vector3f* outPoints, int& newPointCount,
                        Vector3f* newPoints);
