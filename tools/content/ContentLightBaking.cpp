/*
 * Bakes a scene's light into its light probes and lightmaps. BakeSceneLighting gathers ambient,
 * baked lights and static triangles into one BakeScene. BakeProbes then splits the probe positions
 * into tetrahedra and stores spherical harmonics per probe, while BakeLightmaps draws the
 * renderers' triangles into texture space and lights each texel. Both find direct light and one
 * bounce with rays against BakeRayScene, a bounding box tree that must be built after its last
 * triangle is added. The bake works in linear colour and goes back to gamma only when lightmap
 * bytes are written.
 */
#include "tools/content/ContentLightBaking.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <unordered_map>

#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Runtime/Rendering/Lightmaps/LightmapSettings.h"
#include "Runtime/Rendering/Renderers/Renderer.h"
#include "Core/Containers/dynamic_array.h"
#include "Runtime/Device/GfxDevice/FastPropertyName.h"
#include "Runtime/Device/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Objects/Images/ImagePixels.h"
#include "Runtime/Objects/Images/TextureFormat.h"
#include "Runtime/Device/Lighting/Light.h"
#include "Runtime/Device/Lighting/LightProbes.h"
#include "Runtime/Device/Lighting/RenderSettings.h"
#include "Core/Math/Matrix4x4.h"
#include "Runtime/Device/Meshes/Mesh.h"
#include "Runtime/Device/Meshes/MeshFilter.h"
#include "Runtime/Device/Shaders/Material.h"
#include "Runtime/Device/Shaders/ShaderColorSpace.h"
#include "Runtime/Device/Textures/BuiltinTextures.h"
#include "Runtime/Device/Textures/Texture2D.h"

namespace
{
// Double precision is needed by the tetrahedra: points are nudged by about 1e-5 of the set's size
// while the enclosing corners lie a thousand sizes away, a ratio that a float cannot resolve.
struct BakeVec
{
    double x = 0, y = 0, z = 0;
};

BakeVec operator-(const BakeVec& a, const BakeVec& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

BakeVec BakeCross(const BakeVec& a, const BakeVec& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

double BakeDot(const BakeVec& a, const BakeVec& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

BakeVec ToBakeVec(const Vector3f& v)
{
    return {v.x, v.y, v.z};
}

// Six times the signed volume of the tetrahedron. The origin followed by the unit x, y and z
// points gives +1; swapping any two points flips the sign, and four points in one plane give 0.
double Orientation(const BakeVec& a, const BakeVec& b, const BakeVec& c, const BakeVec& d)
{
    return BakeDot(b - a, BakeCross(c - a, d - a));
}

// One tetrahedron of the growing mesh, with its circumsphere kept ready for the test each new
// point makes. The radius stays squared so that test needs no root. A removed cell is only marked
// dead, and stays in the list until the next clean-up.
struct DelaunayCell
{
    std::array<int, 4> v;
    BakeVec centre;
    double radius2 = 0;
    bool alive = true;
};

// The circumsphere of a positively oriented tetrahedron.
void Circumsphere(DelaunayCell& cell, const std::vector<BakeVec>& points)
{
    // Solved relative to the first corner, so the result is an offset from it. For corners at the
    // origin and the unit x, y and z points, det is 2, the offset is (0.5, 0.5, 0.5) and the
    // squared radius 0.75.
    const BakeVec a = points[size_t(cell.v[0])];
    const BakeVec b = points[size_t(cell.v[1])] - a;
    const BakeVec c = points[size_t(cell.v[2])] - a;
    const BakeVec d = points[size_t(cell.v[3])] - a;
    const double det = 2.0 * BakeDot(b, BakeCross(c, d));
    const double b2 = BakeDot(b, b), c2 = BakeDot(c, c), d2 = BakeDot(d, d);
    const BakeVec cd = BakeCross(c, d), db = BakeCross(d, b), bc = BakeCross(b, c);
    // A flat cell has no finite sphere. A huge one makes the next point fall inside it, so the
    // cell is replaced instead of surviving.
    if (std::fabs(det) < 1e-300)
    {
        cell.centre = a;
        cell.radius2 = 1e300;
        return;
    }
    const BakeVec offset{(b2 * cd.x + c2 * db.x + d2 * bc.x) / det, (b2 * cd.y + c2 * db.y + d2 * bc.y) / det,
                         (b2 * cd.z + c2 * db.z + d2 * bc.z) / det};
    cell.centre = {a.x + offset.x, a.y + offset.y, a.z + offset.z};
    cell.radius2 = BakeDot(offset, offset);
}

typedef std::array<int, 3> FaceKey;

// Two cells sharing a face list its corners in different orders; sorting gives both the same key,
// such as (2, 5, 7) for 7, 2, 5.
FaceKey SortedFace(int a, int b, int c)
{
    FaceKey key{a, b, c};
    std::sort(key.begin(), key.end());
    return key;
}

struct FaceKeyHash
{
    size_t operator()(const FaceKey& key) const
    {
        // Each slot has its own multiplier, so equal faces hash alike only because their keys are
        // sorted.
        return size_t(key[0]) * 73856093u ^ size_t(key[1]) * 19349663u ^ size_t(key[2]) * 83492791u;
    }
};

// The three vertices of the face opposite vertex k.
std::array<int, 3> FaceOpposite(const std::array<int, 4>& v, int k)
{
    // The rows do not share one winding, so callers that care about a face's side work it out from
    // the opposite vertex.
    static const int kOthers[4][3] = {{1, 2, 3}, {0, 2, 3}, {0, 1, 3}, {0, 1, 2}};
    return {v[size_t(kOthers[k][0])], v[size_t(kOthers[k][1])], v[size_t(kOthers[k][2])]};
}

// Bowyer-Watson over a large enclosing tetrahedron. The positions are nudged
// in place by a tiny deterministic amount, so that probes on a grid (four or
// more on one sphere, four in one plane) still split into proper cells; the
// caller builds the cells' matrices from the same nudged positions.
std::vector<std::array<int, 4>> DelaunayTetrahedra(std::vector<BakeVec>& input, double scale)
{
    const size_t n = input.size();
    // A fixed seed makes the nudges, and so the baked cells, the same on each run. It must not be
    // zero, because these shifts would then return zero forever.
    uint32_t seed = 0x9E3779B9u;
    auto next = [&seed]()
    {
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        // The result lies between -0.5 and 0.5, so a set 10 units across moves a coordinate by at
        // most 0.00005.
        return double(seed) / 4294967296.0 - 0.5;
    };
    for (BakeVec& p : input)
    {
        p.x += next() * scale * 1e-5;
        p.y += next() * scale * 1e-5;
        p.z += next() * scale * 1e-5;
    }
    // A copy, so that the four enclosing corners are not added to the caller's probes. Indices
    // below n are probes, those from n on are the corners.
    std::vector<BakeVec> points(input);
    BakeVec centre;
    for (const BakeVec& p : points)
    {
        centre.x += p.x / double(n);
        centre.y += p.y / double(n);
        centre.z += p.z / double(n);
    }
    // The corners lie so far out that the tetrahedron surely holds all probes, and its own faces
    // hardly disturb the cells near the hull.
    const double big = scale * 1000.0;
    points.push_back({centre.x - big, centre.y - big, centre.z - big});
    points.push_back({centre.x + 3 * big, centre.y - big, centre.z - big});
    points.push_back({centre.x - big, centre.y + 3 * big, centre.z - big});
    points.push_back({centre.x - big, centre.y - big, centre.z + 3 * big});
    const int s0 = int(n);

    std::vector<DelaunayCell> cells;
    DelaunayCell first;
    first.v = {s0, s0 + 1, s0 + 2, s0 + 3};
    if (Orientation(points[size_t(s0)], points[size_t(s0 + 1)], points[size_t(s0 + 2)], points[size_t(s0 + 3)]) < 0)
        std::swap(first.v[2], first.v[3]);
    Circumsphere(first, points);
    cells.push_back(first);

    // A face of the cells being removed. A count of 1 means it bounds the cavity, 2 that it lies
    // inside. The face order and opposite vertex come from the last cell seen, so they are
    // meaningful only for a count of 1.
    struct CavityFace
    {
        int count = 0;
        std::array<int, 3> face;
        // The removed cell's vertex across the face.
        int opposite = 0;
    };
    std::unordered_map<FaceKey, CavityFace, FaceKeyHash> faces;
    std::vector<size_t> cavity;
    std::vector<char> inCavity;
    for (size_t i = 0; i < n; ++i)
    {
        const BakeVec& p = points[i];
        cavity.clear();
        // Sized anew for each point, since cells are added and erased in between.
        inCavity.assign(cells.size(), 0);
        for (size_t c = 0; c < cells.size(); ++c)
        {
            const DelaunayCell& cell = cells[c];
            const BakeVec d = p - cell.centre;
            // A cell whose sphere holds the new point can no longer stay, which is the Delaunay
            // rule. Together such cells form the cavity.
            if (cell.alive && BakeDot(d, d) < cell.radius2)
            {
                cavity.push_back(c);
                inCavity[c] = 1;
            }
        }
        // The cavity must be seen whole from the new point: a boundary face
        // the point does not see from inside takes the cell beyond it in too
        // (rounding in the sphere tests can leave such a face).
        for (bool grown = true; grown;)
        {
            // The face map is rebuilt after each growth, so when the loop ends it describes the
            // final cavity and can be used below to fill it.
            grown = false;
            faces.clear();
            for (size_t c : cavity)
                for (int k = 0; k < 4; ++k)
                {
                    const std::array<int, 3> face = FaceOpposite(cells[c].v, k);
                    CavityFace& entry = faces[SortedFace(face[0], face[1], face[2])];
                    ++entry.count;
                    entry.face = face;
                    entry.opposite = cells[c].v[size_t(k)];
                }
            for (const auto& [key, entry] : faces)
            {
                if (entry.count != 1)
                    continue;
                const BakeVec& a = points[size_t(entry.face[0])];
                const BakeVec& b = points[size_t(entry.face[1])];
                const BakeVec& c = points[size_t(entry.face[2])];
                const double inside = Orientation(a, b, c, points[size_t(entry.opposite)]);
                const double seen = Orientation(a, b, c, p);
                // The point sees the face from inside when it lies on the same side as the removed
                // cell's own vertex. Zero counts as unseen, since joining such a face to the point
                // would make a flat cell.
                if (seen * inside > 0.0)
                    continue;
                // The cell beyond is the living one outside the cavity that has all three corners
                // of the face. An outermost face has none, and then the cavity stays as it is.
                for (size_t other = 0; other < cells.size() && !grown; ++other)
                {
                    if (inCavity[other] || !cells[other].alive)
                        continue;
                    const std::array<int, 4>& v = cells[other].v;
                    int shared = 0;
                    for (int corner : v)
                        shared += corner == key[0] || corner == key[1] || corner == key[2];
                    if (shared == 3)
                    {
                        cavity.push_back(other);
                        inCavity[other] = 1;
                        grown = true;
                    }
                }
                // The cavity changed, so the rest of this face map is stale.
                if (grown)
                    break;
            }
        }
        for (size_t c : cavity)
            cells[c].alive = false;
        for (const auto& [key, entry] : faces)
        {
            if (entry.count != 1)
                continue;
            DelaunayCell cell;
            // Each boundary face joined to the new point closes the hole. Swapping two corners
            // where needed keeps the cells positively oriented.
            cell.v = {entry.face[0], entry.face[1], entry.face[2], int(i)};
            if (Orientation(points[size_t(cell.v[0])], points[size_t(cell.v[1])], points[size_t(cell.v[2])], points[size_t(cell.v[3])]) < 0)
                std::swap(cell.v[0], cell.v[1]);
            Circumsphere(cell, points);
            cells.push_back(cell);
        }
        // Drop the dead cells now and then: the walk above is over all of them.
        if (cells.size() > 4 * (i + 8) * 8)
            cells.erase(std::remove_if(cells.begin(), cells.end(), [](const DelaunayCell& c) { return !c.alive; }), cells.end());
    }
    std::vector<std::array<int, 4>> result;
    // Cells that touch an enclosing corner were scaffolding; the rest use probes alone.
    for (const DelaunayCell& cell : cells)
        if (cell.alive && cell.v[0] < s0 && cell.v[1] < s0 && cell.v[2] < s0 && cell.v[3] < s0)
            result.push_back(cell.v);
    return result;
}

// Stores an affine function of a position: the first three columns are multiplied with it, the
// fourth is added. Precision drops to float only here.
void SetCellRow(Matrix3x4f& matrix, int row, const BakeVec& linear, double constant)
{
    matrix.Get(row, 0) = float(linear.x);
    matrix.Get(row, 1) = float(linear.y);
    matrix.Get(row, 2) = float(linear.z);
    matrix.Get(row, 3) = float(constant);
}

// The rows of t^3 + a t^2 + b t + c = 0 (or of the quadratic when the rays
// leave the cubic term out) for the triangle moved out along its rays.
void SetOuterCellRows(Tetrahedron& cell, const BakeVec q[3], const BakeVec r[3])
{
    // A point p lies on the moved triangle when (p - q0 - t r0) dotted with (e1 + t d1) x (e2 + t
    // d2) is zero. The cross product expands to A + t B + t^2 C, and multiplying out gives the
    // coefficients below. With three equal rays B and C vanish, which leaves t = A.(p - q0) /
    // (r0.A), the distance along the ray.
    const BakeVec e1 = q[1] - q[0], e2 = q[2] - q[0];
    const BakeVec d1 = r[1] - r[0], d2 = r[2] - r[0];
    const BakeVec A = BakeCross(e1, e2);
    const BakeVec e1d2 = BakeCross(e1, d2), d1e2 = BakeCross(d1, e2);
    const BakeVec B{e1d2.x + d1e2.x, e1d2.y + d1e2.y, e1d2.z + d1e2.z};
    const BakeVec C = BakeCross(d1, d2);
    const double r0A = BakeDot(r[0], A), r0B = BakeDot(r[0], B), r0C = BakeDot(r[0], C);
    // Rows of the quadratic's coefficients t^2, t, 1 as affine functions of p.
    const BakeVec rowLinear[3] = {C, B, A};
    const double rowConstant[3] = {-BakeDot(C, q[0]) - r0B, -BakeDot(B, q[0]) - r0A, -BakeDot(A, q[0])};
    // Dividing by a cubic term that is tiny beside the others would blow the rows up, so below a
    // thousandth of them it is treated as absent.
    const bool cubic = std::fabs(r0C) > 1e-3 * (std::fabs(r0A) + std::fabs(r0B));
    const double divide = cubic ? -r0C : 1.0;
    for (int row = 0; row < 3; ++row)
    {
        const BakeVec l{rowLinear[row].x / divide, rowLinear[row].y / divide, rowLinear[row].z / divide};
        SetCellRow(cell.matrix, row, l, rowConstant[row] / divide);
    }
    // There is no fourth probe, so this slot tells a reader of the cell which equation its rows
    // hold: -1 for the cubic scaled to a leading 1, -2 for the unscaled quadratic.
    cell.indices[3] = cubic ? -1 : -2;
}

typedef std::array<int, 2> EdgeKey;
} // namespace

// Fills the output with the inner cells first and then one outer cell per hull face, linked
// through their neighbours so that a lookup can walk from cell to cell. The output is cleared
// first and filled only after the last check, so it is empty after a failure.
bool TetrahedralizeProbes(const dynamic_array<Vector3f>& positions, ProbeSetTetrahedralization& out, std::string& error)
{
    out.m_Tetrahedra.clear_dealloc();
    out.m_HullRays.clear_dealloc();
    const size_t n = positions.size();
    if (n < 4)
    {
        error = "a probe set needs at least 4 probes, it has " + std::to_string(n);
        return false;
    }
    std::vector<BakeVec> points;
    BakeVec low = ToBakeVec(positions[0]), high = low;
    for (const Vector3f& p : positions)
    {
        // These copies are what gets nudged; the caller's positions stay as they are.
        points.push_back(ToBakeVec(p));
        low = {std::min(low.x, double(p.x)), std::min(low.y, double(p.y)), std::min(low.z, double(p.z))};
        high = {std::max(high.x, double(p.x)), std::max(high.y, double(p.y)), std::max(high.z, double(p.z))};
    }
    const BakeVec extent = high - low;
    // The diagonal of the bounds, with a floor so that probes all at one place still give a usable
    // size.
    const double scale = std::max(1e-6, std::sqrt(BakeDot(extent, extent)));
    std::vector<std::array<int, 4>> cells = DelaunayTetrahedra(points, scale);

    // Flat cells on the hull (from probes lying in one plane there) are
    // peeled off: an outer cell over a face of no area would answer nothing.
    const double flat = 1e-3 * scale;
    for (bool peeled = true; peeled;)
    {
        // Taking a cell away turns its neighbours' faces into hull faces, so the test repeats
        // until a pass removes nothing. It ends because each further pass follows a removal.
        peeled = false;
        std::unordered_map<FaceKey, int, FaceKeyHash> faceUse;
        for (const auto& cell : cells)
            for (int k = 0; k < 4; ++k)
            {
                const auto f = FaceOpposite(cell, k);
                ++faceUse[SortedFace(f[0], f[1], f[2])];
            }
        std::vector<std::array<int, 4>> kept;
        for (const auto& cell : cells)
        {
            // Height over the largest face: six times the volume over twice its area.
            const double volume6 =
                std::fabs(Orientation(points[size_t(cell[0])], points[size_t(cell[1])], points[size_t(cell[2])], points[size_t(cell[3])]));
            bool onHull = false;
            double largestArea2 = 0;
            for (int k = 0; k < 4; ++k)
            {
                const auto f = FaceOpposite(cell, k);
                // A face used by one cell has nothing on its other side. Flat cells in the
                // interior are kept, since removing one would leave a hole.
                onHull = onHull || faceUse[SortedFace(f[0], f[1], f[2])] == 1;
                const BakeVec n = BakeCross(points[size_t(f[1])] - points[size_t(f[0])], points[size_t(f[2])] - points[size_t(f[0])]);
                largestArea2 = std::max(largestArea2, std::sqrt(BakeDot(n, n)));
            }
            // For a set 10 units across the limit is 0.01, so a hull cell 0.005 high over its
            // largest face is dropped.
            if (onHull && volume6 < flat * largestArea2)
                peeled = true;
            else
                kept.push_back(cell);
        }
        cells.swap(kept);
    }
    if (cells.empty())
    {
        error = "the probes span no volume (they lie in one plane or on one line)";
        return false;
    }

    // Inner cells, with the face map that finds their neighbours.
    std::unordered_map<FaceKey, std::pair<int, int>, FaceKeyHash> faceOwner;
    std::vector<std::pair<int, int>> hullFaces;
    const int inner = int(cells.size());
    out.m_Tetrahedra.resize(size_t(inner));
    for (int c = 0; c < inner; ++c)
    {
        const auto& v = cells[size_t(c)];
        // The reference stays valid because the array is sized before the loop and grows only
        // after it.
        Tetrahedron& cell = out.m_Tetrahedra[size_t(c)];
        for (int k = 0; k < 4; ++k)
            cell.indices[k] = v[size_t(k)];
        const BakeVec p3 = points[size_t(v[3])];
        // The rows are the inverse of the matrix whose columns are the edges from vertex 3.
        // Multiplied with p - p3 they give the weights of vertices 0 to 2, and vertex 3 gets what
        // is left to 1. The fourth column is 0, so the position must have vertex 3 subtracted
        // first.
        const BakeVec a = points[size_t(v[0])] - p3, b = points[size_t(v[1])] - p3, cc = points[size_t(v[2])] - p3;
        const double det = BakeDot(a, BakeCross(b, cc));
        const BakeVec rows[3] = {BakeCross(b, cc), BakeCross(cc, a), BakeCross(a, b)};
        for (int r = 0; r < 3; ++r)
            SetCellRow(cell.matrix, r, {rows[r].x / det, rows[r].y / det, rows[r].z / det}, 0.0);
        for (int k = 0; k < 4; ++k)
        {
            const auto f = FaceOpposite(v, k);
            const FaceKey key = SortedFace(f[0], f[1], f[2]);
            // The first cell to show a face is remembered with the face's number. The second finds
            // it, and both are linked to each other.
            auto found = faceOwner.find(key);
            if (found == faceOwner.end())
                faceOwner.emplace(key, std::make_pair(c, k));
            else
            {
                cell.neighbors[k] = found->second.first;
                out.m_Tetrahedra[size_t(found->second.first)].neighbors[found->second.second] = c;
                found->second.first = -1;
            }
        }
    }
    // A face still without a neighbour after all cells are seen lies on the hull.
    for (int c = 0; c < inner; ++c)
        for (int k = 0; k < 4; ++k)
            if (out.m_Tetrahedra[size_t(c)].neighbors[k] < 0)
                hullFaces.emplace_back(c, k);

    // Hull triangles turned so that (q2 - q0) x (q1 - q0) points outward, and
    // each hull probe's ray: the mean of its faces' outward normals.
    std::vector<std::array<int, 3>> triangles;
    // Indexed by probe. A probe inside the hull gets no normal added and keeps a zero ray.
    std::vector<BakeVec> rays(n);
    for (const auto& [c, k] : hullFaces)
    {
        const auto& v = cells[size_t(c)];
        std::array<int, 3> f = FaceOpposite(v, k);
        const BakeVec q0 = points[size_t(f[0])];
        BakeVec normal = BakeCross(points[size_t(f[2])] - q0, points[size_t(f[1])] - q0);
        // The vector from the cell's fourth vertex to the face leads outward. A normal against it
        // is flipped, and two corners are swapped with it so that winding and normal agree.
        if (BakeDot(normal, q0 - points[size_t(v[size_t(k)])]) < 0)
        {
            std::swap(f[1], f[2]);
            normal = {-normal.x, -normal.y, -normal.z};
        }
        // Scaled to unit length first, so a large face counts no more than a small one. A corner
        // with one triangle on each of three perpendicular sides gets a ray of about (0.58, 0.58,
        // 0.58).
        const double length = std::sqrt(BakeDot(normal, normal));
        for (int i = 0; i < 3; ++i)
        {
            BakeVec& ray = rays[size_t(f[size_t(i)])];
            ray = {ray.x + normal.x / length, ray.y + normal.y / length, ray.z + normal.z / length};
        }
        // Kept in step with hullFaces: entry h of both describes the same face.
        triangles.push_back(f);
    }
    out.m_HullRays.resize(n);
    for (size_t i = 0; i < n; ++i)
    {
        const double length = std::sqrt(BakeDot(rays[i], rays[i]));
        // Guards the division for probes with a zero ray.
        if (length > 0)
            rays[i] = {rays[i].x / length, rays[i].y / length, rays[i].z / length};
        out.m_HullRays[i] = Vector3f(float(rays[i].x), float(rays[i].y), float(rays[i].z));
    }

    // Outer cells: face 3 leads back to the inner cell, faces 0..2 to the outer
    // cells across the hull edges.
    std::map<EdgeKey, std::vector<std::pair<int, int>>> edges;
    for (size_t h = 0; h < triangles.size(); ++h)
    {
        // This is the position the push_back below will give the cell, so cells must be appended
        // in the order of the triangles.
        const int index = inner + int(h);
        const std::array<int, 3>& f = triangles[h];
        Tetrahedron cell;
        cell.indices[0] = f[0];
        cell.indices[1] = f[1];
        cell.indices[2] = f[2];
        const BakeVec q[3] = {points[size_t(f[0])], points[size_t(f[1])], points[size_t(f[2])]};
        const BakeVec r[3] = {rays[size_t(f[0])], rays[size_t(f[1])], rays[size_t(f[2])]};
        SetOuterCellRows(cell, q, r);
        cell.neighbors[3] = hullFaces[h].first;
        // Replaces the missing neighbour on the inner cell's side, so the link works in both
        // directions.
        out.m_Tetrahedra[size_t(hullFaces[h].first)].neighbors[hullFaces[h].second] = index;
        out.m_Tetrahedra.push_back(cell);
        for (int j = 0; j < 3; ++j)
        {
            // The edge opposite corner j, with its ends sorted so that both triangles sharing it
            // use one key. For j = 0 it runs between corners 1 and 2.
            EdgeKey key{f[size_t((j + 1) % 3)], f[size_t((j + 2) % 3)]};
            if (key[0] > key[1])
                std::swap(key[0], key[1]);
            edges[key].emplace_back(index, j);
        }
    }
    // Each edge shared by exactly two hull triangles links their outer cells; with any other
    // number the cells are left unlinked there.
    for (const auto& [key, users] : edges)
        if (users.size() == 2)
        {
            out.m_Tetrahedra[size_t(users[0].first)].neighbors[users[0].second] = users[1].first;
            out.m_Tetrahedra[size_t(users[1].first)].neighbors[users[1].second] = users[0].first;
        }
    return true;
}

// ---- Rays ----

void BakeRayScene::AddTriangle(const Vector3f& a, const Vector3f& b, const Vector3f& c, const ColorRGBAf& albedo)
{
    Triangle triangle;
    triangle.a = a;
    triangle.edge1 = b - a;
    triangle.edge2 = c - a;
    const Vector3f n(triangle.edge1.y * triangle.edge2.z - triangle.edge1.z * triangle.edge2.y,
                     triangle.edge1.z * triangle.edge2.x - triangle.edge1.x * triangle.edge2.z,
                     triangle.edge1.x * triangle.edge2.y - triangle.edge1.y * triangle.edge2.x);
    const float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    // Written this way round so that NaN is dropped too, along with triangles of no area, which
    // have no normal. Triangles are therefore not numbered as the caller added them.
    if (!(length > 0.0f))
        return;
    triangle.normal = n / length;
    triangle.albedo = albedo;
    m_Triangles.push_back(triangle);
}

// Builds the box tree over a range of triangles and returns the index of its root. A leaf has a
// count above 0 and first is a triangle; an inner node has count 0 and first is its left child,
// with the right one just after. It reorders the triangles and their centres so that each leaf
// covers one unbroken run.
int BakeRayScene::BuildNode(int first, int count, std::vector<Vector3f>& centres, int depth)
{
    const int index = int(m_Nodes.size());
    // Nodes are reached by index from here on, because the recursive calls append to the vector
    // and may move it.
    m_Nodes.push_back(Node());
    Vector3f low(1e30f, 1e30f, 1e30f), high(-1e30f, -1e30f, -1e30f);
    for (int i = first; i < first + count; ++i)
    {
        const Triangle& t = m_Triangles[size_t(i)];
        for (const Vector3f& p : {t.a, t.a + t.edge1, t.a + t.edge2})
        {
            low = Vector3f(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z));
            high = Vector3f(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z));
        }
    }
    m_Nodes[size_t(index)].min = low;
    m_Nodes[size_t(index)].max = high;
    // Four triangles are cheap enough to test one by one. The depth limit bounds the recursion and
    // the stack used by Trace.
    if (count <= 4 || depth > 40)
    {
        m_Nodes[size_t(index)].first = first;
        m_Nodes[size_t(index)].count = count;
        return index;
    }
    // Split at the median of the centres along the widest axis.
    Vector3f cLow(1e30f, 1e30f, 1e30f), cHigh(-1e30f, -1e30f, -1e30f);
    for (int i = first; i < first + count; ++i)
    {
        const Vector3f& c = centres[size_t(i)];
        cLow = Vector3f(std::min(cLow.x, c.x), std::min(cLow.y, c.y), std::min(cLow.z, c.z));
        cHigh = Vector3f(std::max(cHigh.x, c.x), std::max(cHigh.y, c.y), std::max(cHigh.z, c.z));
    }
    const Vector3f size = cHigh - cLow;
    const int axis = size.x >= size.y && size.x >= size.z ? 0 : (size.y >= size.z ? 1 : 2);
    // Positions are ordered rather than triangles, so that triangles and centres can be moved by
    // the same order and stay paired.
    std::vector<int> order(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        order[size_t(i)] = first + i;
    const int middle = count / 2;
    // Only a partition is needed, not a full sort: of 10 triangles, the 5 with the lower centres
    // go left. Splitting by count also works when all centres coincide.
    std::nth_element(order.begin(), order.begin() + middle, order.end(),
                     [&](int a, int b) { return centres[size_t(a)][axis] < centres[size_t(b)][axis]; });
    std::vector<Triangle> triangles;
    std::vector<Vector3f> sortedCentres;
    for (int i : order)
    {
        triangles.push_back(m_Triangles[size_t(i)]);
        sortedCentres.push_back(centres[size_t(i)]);
    }
    std::copy(triangles.begin(), triangles.end(), m_Triangles.begin() + first);
    std::copy(sortedCentres.begin(), sortedCentres.end(), centres.begin() + first);
    // Children sit side by side: the left one right after its parent's
    // subtree slot is reserved.
    const int children = int(m_Nodes.size());
    // Both slots are reserved before recursing, because the left subtree's nodes would otherwise
    // come between the two children.
    m_Nodes.push_back(Node());
    m_Nodes.push_back(Node());
    m_Nodes[size_t(index)].first = children;
    m_Nodes[size_t(index)].count = 0;
    const int left = BuildNode(first, middle, centres, depth + 1);
    const int right = BuildNode(first + middle, count - middle, centres, depth + 1);
    // Each call made its root elsewhere in the array, so it is copied into the reserved slot. The
    // copy works because first holds an absolute index; nothing refers to the original root any
    // more.
    m_Nodes[size_t(children)] = m_Nodes[size_t(left)];
    m_Nodes[size_t(children + 1)] = m_Nodes[size_t(right)];
    return index;
}

// Starts the tree afresh from the triangles held now, so it must run again after more are added.
// Without triangles there are no nodes, which Trace answers with no hit. Triangle numbers change
// here, as building reorders them.
void BakeRayScene::Build()
{
    m_Nodes.clear();
    if (m_Triangles.empty())
        return;
    std::vector<Vector3f> centres;
    for (const Triangle& t : m_Triangles)
        centres.push_back(t.a + (t.edge1 + t.edge2) / 3.0f);
    m_Nodes.reserve(m_Triangles.size() * 4);
    BuildNode(0, int(m_Triangles.size()), centres, 0);
}

// The Moller-Trumbore test: u and v are the hit's weights along the two edges. For a = (0, 0, 5)
// with unit x and y edges, and a ray from (0.25, 0.25, 0) along z, det is -1, u and v are 0.25 and
// the distance is 5. Both sides of a triangle count as hits. The distance is measured in lengths
// of the direction and may be written even when the result is false.
bool BakeRayScene::IntersectTriangle(const Triangle& triangle, const Vector3f& origin, const Vector3f& direction, float& distance) const
{
    const Vector3f& e1 = triangle.edge1;
    const Vector3f& e2 = triangle.edge2;
    const Vector3f p(direction.y * e2.z - direction.z * e2.y, direction.z * e2.x - direction.x * e2.z,
                     direction.x * e2.y - direction.y * e2.x);
    const float det = e1.x * p.x + e1.y * p.y + e1.z * p.z;
    // The ray runs along the triangle's plane, or the triangle is close to flat.
    if (std::fabs(det) < 1e-12f)
        return false;
    const float inverse = 1.0f / det;
    const Vector3f s = origin - triangle.a;
    const float u = (s.x * p.x + s.y * p.y + s.z * p.z) * inverse;
    if (u < 0.0f || u > 1.0f)
        return false;
    const Vector3f q(s.y * e1.z - s.z * e1.y, s.z * e1.x - s.x * e1.z, s.x * e1.y - s.y * e1.x);
    const float v = (direction.x * q.x + direction.y * q.y + direction.z * q.z) * inverse;
    if (v < 0.0f || u + v > 1.0f)
        return false;
    distance = (e2.x * q.x + e2.y * q.y + e2.z * q.z) * inverse;
    return distance > 0.0f;
}

// Walks the tree with its own stack. With kAnyHit it returns at the first triangle nearer than
// maxDistance and leaves hit alone; otherwise it goes on and keeps the nearest.
template <bool kAnyHit> bool BakeRayScene::Trace(const Vector3f& origin, const Vector3f& direction, float maxDistance, Hit* hit) const
{
    if (m_Nodes.empty())
        return false;
    // A zero component becomes an infinity. Inside that slab the two crossings are then minus and
    // plus infinity and do not limit the ray; outside, both have the same sign and the box is
    // missed.
    const Vector3f inverse(1.0f / direction.x, 1.0f / direction.y, 1.0f / direction.z);
    float best = maxDistance;
    int bestTriangle = -1;
    // An inner node is swapped for its two children, so the stack grows by one per level. With
    // inner nodes no deeper than 40, at most 42 entries are in use.
    int stack[128];
    int depth = 0;
    stack[depth++] = 0;
    while (depth > 0)
    {
        const Node& node = m_Nodes[size_t(stack[--depth])];
        // Starting from best skips boxes that begin behind the nearest hit so far, and starting
        // from 0 skips those behind the origin.
        float enter = 0.0f, leave = best;
        bool missed = false;
        for (int axis = 0; axis < 3 && !missed; ++axis)
        {
            float t0 = (node.min[axis] - origin[axis]) * inverse[axis];
            float t1 = (node.max[axis] - origin[axis]) * inverse[axis];
            if (t0 > t1)
                std::swap(t0, t1);
            enter = std::max(enter, t0);
            leave = std::min(leave, t1);
            missed = enter > leave || std::isnan(t0);
        }
        if (missed)
            continue;
        if (node.count > 0)
        {
            for (int i = node.first; i < node.first + node.count; ++i)
            {
                float distance;
                if (IntersectTriangle(m_Triangles[size_t(i)], origin, direction, distance) && distance < best)
                {
                    if constexpr (kAnyHit)
                        return true;
                    best = distance;
                    bestTriangle = i;
                }
            }
            continue;
        }
        if (depth + 2 <= 128)
        {
            stack[depth++] = node.first;
            stack[depth++] = node.first + 1;
        }
    }
    // Callers that only ask whether something was hit pass no record to fill.
    if (bestTriangle < 0 || hit == nullptr)
        return bestTriangle >= 0;
    const Triangle& t = m_Triangles[size_t(bestTriangle)];
    hit->distance = best;
    hit->triangle = bestTriangle;
    hit->normal = t.normal;
    hit->albedo = t.albedo;
    return true;
}

// Finds the nearest triangle within maxDistance; hit is written only when there is one.
bool BakeRayScene::Intersect(const Vector3f& origin, const Vector3f& direction, float maxDistance, Hit& hit) const
{
    return Trace<false>(origin, direction, maxDistance, &hit);
}

// Enough for shadows, where it does not matter which triangle blocks the ray, so the search can
// stop early.
bool BakeRayScene::Occluded(const Vector3f& origin, const Vector3f& direction, float maxDistance) const
{
    return Trace<true>(origin, direction, maxDistance, nullptr);
}

// Looks for the nearest hit by testing all triangles in turn. It does not use the tree, so it also
// works before Build, at a cost that grows with the triangle count.
bool BakeRayScene::IntersectEveryTriangle(const Vector3f& origin, const Vector3f& direction, float maxDistance, Hit& hit) const
{
    float best = maxDistance;
    int bestTriangle = -1;
    for (size_t i = 0; i < m_Triangles.size(); ++i)
    {
        float distance;
        if (IntersectTriangle(m_Triangles[i], origin, direction, distance) && distance < best)
        {
            best = distance;
            bestTriangle = int(i);
        }
    }
    if (bestTriangle < 0)
        return false;
    hit.distance = best;
    hit.triangle = bestTriangle;
    hit.normal = m_Triangles[size_t(bestTriangle)].normal;
    hit.albedo = m_Triangles[size_t(bestTriangle)].albedo;
    return true;
}

// ---- Scene lighting ----

namespace
{
// A light reduced to what LightAt reads. The colour is linear and already includes the intensity.
// Position and range matter for lights other than directional ones, and the cone's cosine and
// forward only for spots.
struct BakeLight
{
    int type = 0;
    Vector3f position;
    // Towards the light, for a directional light.
    Vector3f direction;
    Vector3f forward;
    float range = 10.0f;
    float cosHalfAngle = 0.0f;
    ColorRGBAf color;
};

// Gathered once per lightmap settings object and then read by both probes and lightmaps, so the
// two agree about the scene.
struct BakeScene
{
    BakeRayScene rays;
    std::vector<BakeLight> lights;
    ColorRGBAf ambient;
};

float BakeLinear(float value)
{
    return GammaToLinearSpace(value);
}

ColorRGBAf BakeLinearColor(const ColorRGBAf& color, float scale)
{
    // The scale is applied after the conversion, so an intensity of 2 doubles the linear light.
    // The alpha is not carried over.
    return ColorRGBAf(BakeLinear(color.r) * scale, BakeLinear(color.g) * scale, BakeLinear(color.b) * scale, 1.0f);
}

const Transform* BakeTransformOf(const Component& component)
{
    const GameObject* gameObject = component.GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
}

ColorRGBAf SurfaceColourOf(const Renderer& renderer)
{
    static const int kColor = FastPropertyName::FindOrCreate("_Color");
    // The first material stands for the whole renderer, and no texture is read.
    Velko::Material* material =
        renderer.GetMaterialCount() > 0 ? dynamic_cast<Velko::Material*>(InstanceIDToObject(renderer.GetMaterialInstanceID(0))) : nullptr;
    if (material == nullptr || !material->HasProperty(kColor))
        return ColorRGBAf(0.8f, 0.8f, 0.8f, 1.0f);
    const Vector4f c = material->GetColor(kColor);
    return ColorRGBAf(BakeLinear(c.x), BakeLinear(c.y), BakeLinear(c.z), 1.0f);
}

// The lights a bake takes: enabled, and marked as baked (modes 1 and 2).
void GatherBakeScene(const std::map<int64_t, Object*>& objects, BakeScene& scene)
{
    for (const auto& [pathID, object] : objects)
    {
        if (const RenderSettings* settings = dynamic_cast<const RenderSettings*>(object))
        {
            // The lit shaders double the scene's ambient colour.
            const ColorRGBAf& sky = settings->GetAmbientSkyColor();
            // Multiplied in before the conversion to linear, unlike a light's intensity, so
            // doubling it more than doubles the linear ambient.
            const float scale = 2.0f * settings->GetAmbientIntensity();
            scene.ambient = BakeLinearColor(ColorRGBAf(sky.r * scale, sky.g * scale, sky.b * scale, 1.0f), 1.0f);
        }
        else if (Light* light = dynamic_cast<Light*>(object))
        {
            const Transform* transform = BakeTransformOf(*light);
            // Lights left out here are not marked either, so just those in the bake carry the flag
            // set below.
            if (transform == nullptr || !light->GetEnabled() || (light->GetLightmapping() != 1 && light->GetLightmapping() != 2))
                continue;
            BakeLight baked;
            baked.type = light->GetType();
            baked.position = transform->GetPosition();
            baked.forward = light->GetForward();
            baked.direction = -baked.forward;
            baked.range = light->GetRange();
            // The spot angle is the full cone: 60 degrees gives a half angle of 30 and a cosine of
            // about 0.866.
            baked.cosHalfAngle = std::cos(light->GetSpotAngle() * 0.5f * 3.14159265f / 180.0f);
            baked.color = BakeLinearColor(light->GetColor(), light->GetIntensity());
            scene.lights.push_back(baked);
            light->SetActuallyLightmapped(true);
        }
        else if (const Renderer* renderer = dynamic_cast<const Renderer*>(object))
        {
            const GameObject* gameObject = renderer->GetGameObjectPtr();
            const MeshFilter* filter = gameObject != nullptr ? gameObject->QueryComponent<MeshFilter>() : nullptr;
            const Mesh* mesh = filter != nullptr ? static_cast<Mesh*>(filter->GetSharedMesh()) : nullptr;
            // A transform proves that there is a game object, which is why the last condition
            // below may use gameObject without a test of its own.
            const Transform* transform = BakeTransformOf(*renderer);
            // What moves (an animated object) is left out of the baked light.
            if (mesh == nullptr || transform == nullptr || !renderer->GetEnabled() || renderer->GetCastShadows() == kShadowCastingOff ||
                gameObject->QueryComponentDerived(ClassID::Animation) != nullptr)
                continue;
            // The mesh writes through a bare pointer, so the room must exist beforehand.
            std::vector<Vector3f> vertices(mesh->GetVertexCount());
            mesh->GetVertices(vertices.data());
            std::vector<uint32_t> triangles;
            mesh->GetTriangles(triangles);
            const Matrix4x4f world = transform->GetLocalToWorldMatrix();
            const ColorRGBAf albedo = SurfaceColourOf(*renderer);
            for (size_t t = 0; t + 2 < triangles.size(); t += 3)
            {
                // A triangle naming a missing vertex is left out, and the rest of the mesh is
                // still used.
                if (triangles[t] >= vertices.size() || triangles[t + 1] >= vertices.size() || triangles[t + 2] >= vertices.size())
                    continue;
                scene.rays.AddTriangle(world.MultiplyPoint3(vertices[triangles[t]]), world.MultiplyPoint3(vertices[triangles[t + 1]]),
                                       world.MultiplyPoint3(vertices[triangles[t + 2]]), albedo);
            }
        }
    }
    // After the last triangle, because rays find nothing until the tree exists.
    scene.rays.Build();
}

// What one baked light brings to a point: its direction (towards the light)
// and colour, zero when it is shadowed or out of reach.
bool LightAt(const BakeScene& scene, const BakeLight& light, const Vector3f& point, Vector3f& direction, ColorRGBAf& color)
{
    // For a directional light this is just how far its shadow ray looks for a blocker.
    float distance = 1000.0f;
    float attenuation = 1.0f;
    if (light.type == kLightDirectional)
        direction = light.direction;
    else
    {
        const Vector3f toLight = light.position - point;
        const float d2 = SqrMagnitude(toLight);
        // Past the range there is no light, and right at the light the direction would come from a
        // division by nearly zero.
        if (d2 >= light.range * light.range || d2 <= 1e-8f)
            return false;
        distance = std::sqrt(d2);
        direction = toLight / distance;
        // The falloff takes the squared share of the range: 5 units from a light of range 10
        // passes 0.25.
        attenuation = LightAttenuation(d2 / (light.range * light.range));
        if (light.type == kLightSpot)
        {
            // The direction points at the light and forward away from it, hence the minus. With a
            // half-angle cosine of 0.5 the edge is 0.125 wide: a cosine of 0.5625 gets half the
            // light and 0.625 or more gets all of it.
            const float cosine = -Dot(direction, light.forward);
            if (cosine <= light.cosHalfAngle)
                return false;
            // A soft edge over the outer part of the cone.
            attenuation *= std::min(1.0f, (cosine - light.cosHalfAngle) / std::max(1e-4f, (1.0f - light.cosHalfAngle) * 0.25f));
        }
    }
    // The ray starts 0.002 off the point and stops 0.002 short of the light, so the surface being
    // lit and one touching the light do not count as blockers.
    if (scene.rays.Occluded(point + direction * 0.002f, direction, distance - 0.004f))
        return false;
    color = ColorRGBAf(light.color.r * attenuation, light.color.g * attenuation, light.color.b * attenuation, 1.0f);
    return true;
}

// The light leaving a surface point towards a viewer: its colour times the
// direct light and the ambient it receives.
ColorRGBAf SurfaceRadiance(const BakeScene& scene, const Vector3f& point, const Vector3f& normal, const ColorRGBAf& albedo)
{
    // No rays are sent on from here except for shadows, which is what holds the bake to one
    // bounce. With a white albedo the result is simply the light received, and TexelIrradiance
    // uses it that way.
    ColorRGBAf received = scene.ambient;
    for (const BakeLight& light : scene.lights)
    {
        Vector3f direction;
        ColorRGBAf color;
        if (!LightAt(scene, light, point, direction, color))
            continue;
        // Light from behind the surface adds nothing rather than taking light away.
        const float cosine = std::max(0.0f, Dot(normal, direction));
        received = ColorRGBAf(received.r + color.r * cosine, received.g + color.g * cosine, received.b + color.b * cosine, 1.0f);
    }
    return ColorRGBAf(received.r * albedo.r, received.g * albedo.g, received.b * albedo.b, 1.0f);
}

// Evenly spread directions over the sphere.
std::vector<Vector3f> SphereDirections(int count)
{
    std::vector<Vector3f> directions;
    const float golden = 2.39996323f;
    for (int i = 0; i < count; ++i)
    {
        // Equal steps in height cut a sphere into bands of equal area, so one direction per band
        // is an even spread. With 192 directions the heights start near 0.995 and fall by 1/96
        // each, while the golden angle turns each one away from the last.
        const float y = 1.0f - 2.0f * (float(i) + 0.5f) / float(count);
        const float r = std::sqrt(std::max(0.0f, 1.0f - y * y));
        directions.push_back(Vector3f(std::cos(golden * float(i)) * r, y, std::sin(golden * float(i)) * r));
    }
    return directions;
}

constexpr int kBounceRays = 192;

// Sums what reaches one probe: ambient, the direct light it can see, and light bounced off the
// surfaces around it. Rays that leave the scene add nothing, because the ambient already stands
// for the sky.
SphericalHarmonicsL2 BakeProbe(const BakeScene& scene, const Vector3f& position, const std::vector<Vector3f>& directions)
{
    SphericalHarmonicsL2 sh;
    SHAddAmbient(sh, scene.ambient);
    for (const BakeLight& light : scene.lights)
    {
        Vector3f direction;
        ColorRGBAf color;
        if (LightAt(scene, light, position, direction, color))
            SHAddDirectionalLight(sh, direction, color);
    }
    // One bounce: each ray's share of the sphere, lit as a light from there.
    const float share = 4.0f / float(directions.size());
    for (const Vector3f& direction : directions)
    {
        BakeRayScene::Hit hit;
        if (!scene.rays.Intersect(position, direction, 1000.0f, hit))
            continue;
        // Turned towards the probe, so a triangle seen from its back is lit on the side that is
        // seen.
        const Vector3f normal = Dot(hit.normal, direction) > 0.0f ? -hit.normal : hit.normal;
        // Lifted off the surface so that the shadow rays do not meet the triangle they start from.
        const Vector3f point = position + direction * hit.distance + normal * 0.002f;
        const ColorRGBAf radiance = SurfaceRadiance(scene, point, normal, hit.albedo);
        SHAddDirectionalLight(sh, direction, ColorRGBAf(radiance.r * share, radiance.g * share, radiance.b * share, 1.0f));
    }
    return sh;
}

bool BakeProbes(const std::string& path, LightProbes& probes, const BakeScene& scene, std::string& error)
{
    std::string reason;
    // Done first, so a set that cannot be split returns before its coefficients are touched.
    if (!TetrahedralizeProbes(probes.m_Data.m_Positions, probes.m_Data.m_Tetrahedralization, reason))
    {
        error = "\"" + path + "\": the light probes \"" + probes.GetName() + "\" cannot be baked: " + reason;
        return false;
    }
    const std::vector<Vector3f> directions = SphereDirections(kBounceRays);
    // Coefficients follow the order of the positions, so both can be read with the same probe
    // index.
    probes.m_BakedCoefficients.clear();
    for (const Vector3f& position : probes.m_Data.m_Positions)
        probes.m_BakedCoefficients.push_back(BakeProbe(scene, position, directions));
    // One probe set of every probe, named after the asset.
    if (probes.m_Data.m_ProbeSets.empty())
    {
        ProbeSetIndex set;
        const std::string name = probes.GetName();
        // Folds the name into 16 bytes, with the 17th character going back into the first byte.
        // The same name gives the same hash on each bake.
        for (size_t i = 0; i < name.size(); ++i)
            set.m_Hash.bytes[i % 16] = uint8_t(set.m_Hash.bytes[i % 16] * 31u + uint8_t(name[i]));
        set.m_Size = probes.GetProbeCount();
        probes.m_Data.m_ProbeSets.push_back(set);
    }
    return true;
}

constexpr int kLightmapSize = 64;
// With 64 x 64 texels this makes up to 196608 bounce rays per lightmap, each of which may send
// further shadow rays from its hit, so raising either constant is felt quickly.
constexpr int kLightmapBounceRays = 48;

// A direction of the hemisphere around the normal, cosine-weighted: sample k
// of `count` (stratified rings, turned by a golden angle).
Vector3f HemisphereDirection(const Vector3f& normal, int k, int count)
{
    // Using the root of u as the radius spreads samples evenly over a disc, and lifting them onto
    // the hemisphere weights them by the cosine. Sample 0 of 48 has u of about 0.01 and points
    // almost straight along the normal.
    const float u = (float(k) + 0.5f) / float(count);
    const float r = std::sqrt(u);
    const float angle = 2.39996323f * float(k);
    const Vector3f local(r * std::cos(angle), r * std::sin(angle), std::sqrt(std::max(0.0f, 1.0f - u)));
    // The helper must not be parallel to the normal, or the cross product would have no direction
    // to normalize.
    const Vector3f helper = std::fabs(normal.x) < 0.9f ? Vector3f(1, 0, 0) : Vector3f(0, 1, 0);
    const Vector3f tangent = Normalize(Cross(helper, normal));
    const Vector3f bitangent = Cross(normal, tangent);
    return tangent * local.x + bitangent * local.y + normal * local.z;
}

// The light a surface point receives: the ambient, the baked lights' direct
// light with their shadows, and one bounce off the scene by rays.
ColorRGBAf TexelIrradiance(const BakeScene& scene, const Vector3f& point, const Vector3f& normal)
{
    // Started slightly above the surface so its own triangle does not shadow it or catch its
    // bounce rays.
    const Vector3f origin = point + normal * 0.005f;
    const ColorRGBAf direct = SurfaceRadiance(scene, origin, normal, ColorRGBAf(1, 1, 1, 1));
    ColorRGBAf bounce(0, 0, 0, 1);
    for (int k = 0; k < kLightmapBounceRays; ++k)
    {
        const Vector3f direction = HemisphereDirection(normal, k, kLightmapBounceRays);
        BakeRayScene::Hit hit;
        if (!scene.rays.Intersect(origin, direction, 1000.0f, hit))
            continue;
        const Vector3f hitNormal = Dot(hit.normal, direction) > 0.0f ? -hit.normal : hit.normal;
        const ColorRGBAf radiance = SurfaceRadiance(scene, origin + direction * hit.distance + hitNormal * 0.005f, hitNormal, hit.albedo);
        bounce = ColorRGBAf(bounce.r + radiance.r, bounce.g + radiance.g, bounce.b + radiance.b, 1.0f);
    }
    // A plain mean is enough, because the directions already carry the cosine. Rays that hit
    // nothing still count in the divisor, so open surroundings lower the bounce.
    const float share = 1.0f / float(kLightmapBounceRays);
    return ColorRGBAf(direct.r + bounce.r * share, direct.g + bounce.g * share, direct.b + bounce.b * share, 1.0f);
}

struct LightmapTexel
{
    ColorRGBAf light;
    // Keeps a texel that was lit but is black apart from one that no triangle reached.
    bool covered = false;
};

// Each triangle of the renderer's mesh drawn into the lightmap at its
// lightmap uvs (the second set, else the first) placed by the renderer's
// scale and offset; every texel centre inside gets the light at its point.
void BakeRendererIntoLightmap(const BakeScene& scene, const Renderer& renderer, std::vector<LightmapTexel>& texels, int size)
{
    const GameObject* gameObject = renderer.GetGameObjectPtr();
    const MeshFilter* filter = gameObject != nullptr ? gameObject->QueryComponent<MeshFilter>() : nullptr;
    const Mesh* mesh = filter != nullptr ? static_cast<Mesh*>(filter->GetSharedMesh()) : nullptr;
    const Transform* transform = BakeTransformOf(renderer);
    if (mesh == nullptr || transform == nullptr)
        return;
    const uint32_t count = mesh->GetVertexCount();
    std::vector<Vector3f> vertices(count);
    mesh->GetVertices(vertices.data());
    std::vector<Vector2f> uvs(count);
    // The channel is chosen before the read, because uvs has to be filled from a set the mesh
    // really has when it lacks the second.
    mesh->GetUV((mesh->GetChannelMask() & (1u << kShaderChannelTexCoord1)) != 0 ? 1 : 0, uvs.data());
    std::vector<uint32_t> triangles;
    mesh->GetTriangles(triangles);
    const Matrix4x4f world = transform->GetLocalToWorldMatrix();
    const Vector4f& st = renderer.GetLightmapST(0);
    for (size_t t = 0; t + 2 < triangles.size(); t += 3)
    {
        const uint32_t i0 = triangles[t], i1 = triangles[t + 1], i2 = triangles[t + 2];
        if (i0 >= count || i1 >= count || i2 >= count)
            continue;
        const Vector3f p[3] = {world.MultiplyPoint3(vertices[i0]), world.MultiplyPoint3(vertices[i1]), world.MultiplyPoint3(vertices[i2])};
        Vector3f normal = Cross(p[1] - p[0], p[2] - p[0]);
        // The comparison is turned round so that NaN is skipped as well as a triangle of no area.
        if (!(SqrMagnitude(normal) > 0.0f))
            continue;
        normal = Normalize(normal);
        Vector2f q[3];
        const uint32_t index[3] = {i0, i1, i2};
        // From UV to texels: a u of 0.5 with scale 0.5 and offset 0.25 becomes 0.5, which is texel
        // 32 of 64.
        for (int k = 0; k < 3; ++k)
            q[k] = Vector2f((uvs[index[k]].x * st.x + st.z) * float(size), (uvs[index[k]].y * st.y + st.w) * float(size));
        // Twice the signed area in texels. It is negative for mirrored UVs, but the weights are
        // divided by it, so they come out positive inside for either winding.
        const float area = (q[1].x - q[0].x) * (q[2].y - q[0].y) - (q[2].x - q[0].x) * (q[1].y - q[0].y);
        if (std::fabs(area) < 1e-12f)
            continue;
        // The bounds are cut to the lightmap, so a chart placed partly outside cannot write past
        // the texels.
        const int x0 = std::max(0, int(std::floor(std::min({q[0].x, q[1].x, q[2].x}))));
        const int x1 = std::min(size - 1, int(std::ceil(std::max({q[0].x, q[1].x, q[2].x}))));
        const int y0 = std::max(0, int(std::floor(std::min({q[0].y, q[1].y, q[2].y}))));
        const int y1 = std::min(size - 1, int(std::ceil(std::max({q[0].y, q[1].y, q[2].y}))));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
            {
                const float cx = float(x) + 0.5f, cy = float(y) + 0.5f;
                // The share of each corner at the texel centre. For corners (0, 0), (4, 0) and (0,
                // 4), texel (1, 0) has its centre at (1.5, 0.5) and gets w1 = 0.375, w2 = 0.125
                // and w0 = 0.5.
                const float w1 = ((cx - q[0].x) * (q[2].y - q[0].y) - (q[2].x - q[0].x) * (cy - q[0].y)) / area;
                const float w2 = ((q[1].x - q[0].x) * (cy - q[0].y) - (cx - q[0].x) * (q[1].y - q[0].y)) / area;
                const float w0 = 1.0f - w1 - w2;
                // The small tolerance keeps a centre on an edge shared by two triangles from being
                // missed by both.
                if (w0 < -1e-4f || w1 < -1e-4f || w2 < -1e-4f)
                    continue;
                LightmapTexel& texel = texels[size_t(y) * size_t(size) + size_t(x)];
                // The first triangle to reach a texel keeps it, which also spares lighting shared
                // edges twice.
                if (texel.covered)
                    continue;
                texel.light = TexelIrradiance(scene, p[0] * w0 + p[1] * w1 + p[2] * w2, normal);
                texel.covered = true;
            }
    }
}

// The texels no triangle covers take their covered neighbours' mean, so that
// filtering at a chart's edge reads no black.
void DilateLightmap(std::vector<LightmapTexel>& texels, int size)
{
    // Each pass widens the charts by one texel, so the border ends up two texels wide.
    for (int pass = 0; pass < 2; ++pass)
    {
        // Results go into a copy, so a texel filled in this pass does not feed its neighbours
        // before the next one.
        std::vector<LightmapTexel> next = texels;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
            {
                if (texels[size_t(y) * size_t(size) + size_t(x)].covered)
                    continue;
                ColorRGBAf sum(0, 0, 0, 1);
                int found = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                    {
                        const int nx = x + dx, ny = y + dy;
                        // The middle texel needs no case of its own, as it is known to be
                        // uncovered.
                        if (nx < 0 || ny < 0 || nx >= size || ny >= size || !texels[size_t(ny) * size_t(size) + size_t(nx)].covered)
                            continue;
                        const ColorRGBAf& c = texels[size_t(ny) * size_t(size) + size_t(nx)].light;
                        sum = ColorRGBAf(sum.r + c.r, sum.g + c.g, sum.b + c.b, 1.0f);
                        ++found;
                    }
                // Nothing covered around it: the texel waits for the next pass or stays black.
                if (found == 0)
                    continue;
                LightmapTexel& texel = next[size_t(y) * size_t(size) + size_t(x)];
                texel.light = ColorRGBAf(sum.r / float(found), sum.g / float(found), sum.b / float(found), 1.0f);
                texel.covered = true;
            }
        texels.swap(next);
    }
}

uint8_t LightmapByte(float linear)
{
    // Gamma-encoded at half the light: the lightmapped shaders double it.
    const float value = LinearToGammaSpace(std::max(0.0f, linear)) * 0.5f;
    // Adding 0.5 rounds to the nearest byte. Linear 1 encodes to 1, is halved to 0.5 and is stored
    // as 128, which leaves room for light brighter than 1.
    return uint8_t(std::clamp(value * 255.0f + 0.5f, 0.0f, 255.0f));
}

// Gives each lightmap that has a texture without pixels its own, drawn from the renderers that use
// its index. It stops at the first failure, and lightmaps finished before that keep their pixels.
bool BakeLightmaps(const std::string& path, LightmapSettings& settings, const std::map<int64_t, Object*>& objects, const BakeScene& scene,
                   std::string& error)
{
    const dynamic_array<LightmapData>& lightmaps = settings.GetLightmaps();
    for (size_t index = 0; index < lightmaps.size(); ++index)
    {
        Texture2D* texture = lightmaps[index].m_Lightmap.Get();
        // A lightmap described with pixels of its own is kept as it is.
        if (texture == nullptr || texture->GetWidth() > 0)
            continue;
        // All renderers with this index share the one set of texels, each at the place its scale
        // and offset give it.
        std::vector<LightmapTexel> texels(size_t(kLightmapSize) * size_t(kLightmapSize));
        int renderers = 0;
        for (const auto& [pathID, object] : objects)
        {
            const Renderer* renderer = dynamic_cast<const Renderer*>(object);
            // Slot 0 is the baked lightmap's index, apart from the realtime one in slot 1.
            if (renderer == nullptr || renderer->GetLightmapIndex(0) != int(index))
                continue;
            BakeRendererIntoLightmap(scene, *renderer, texels, kLightmapSize);
            ++renderers;
        }
        if (renderers == 0)
        {
            error = "\"" + path + "\": the lightmap \"" + texture->GetName() + "\" (index " + std::to_string(index) +
                    ") has no renderer to bake: none has that lightmap index";
            return false;
        }
        // Only after the last renderer, or the filled borders would count as covered and keep
        // later charts out.
        DilateLightmap(texels, kLightmapSize);
        std::vector<ImageColor32> pixels(texels.size());
        for (size_t i = 0; i < texels.size(); ++i)
            pixels[i] = {LightmapByte(texels[i].light.r), LightmapByte(texels[i].light.g), LightmapByte(texels[i].light.b), 255};
        texture->SetIsReadable(true);
        if (!texture->Resize(kLightmapSize, kLightmapSize, kTexFormatRGBA32, false) ||
            !texture->SetPixels32(0, pixels.data(), int(pixels.size())))
        {
            error = "\"" + path + "\": the lightmap \"" + texture->GetName() + "\" could not take its pixels";
            return false;
        }
    }
    settings.RebuildLightmapTextureIDs();
    return true;
}
} // namespace

// Runs the bake for each lightmap settings object, with only the objects of its own file taking
// part. It returns at the first error, and whatever was baked up to then stays in the objects.
bool BakeSceneLighting(const std::map<std::string, std::map<int64_t, Object*>>& objectsByFile, std::string& error)
{
    for (const auto& [path, objects] : objectsByFile)
        for (const auto& [pathID, object] : objects)
        {
            LightmapSettings* settings = dynamic_cast<LightmapSettings*>(object);
            if (settings == nullptr)
                continue;
            LightProbes* probes = settings->GetLightProbes();
            // Probes that already have tetrahedra came with their data and are left alone.
            const bool bakeProbes = probes != nullptr && !probes->m_Data.m_Positions.empty() && probes->GetTetrahedronCount() == 0;
            // Gathering reads the scene's meshes and builds the ray tree, so it is skipped when
            // there is nothing to bake.
            if (!bakeProbes && settings->GetLightmaps().empty())
                continue;
            BakeScene scene;
            GatherBakeScene(objects, scene);
            if (bakeProbes && !BakeProbes(path, *probes, scene, error))
                return false;
            if (!BakeLightmaps(path, *settings, objects, scene, error))
                return false;
        }
    return true;
}
