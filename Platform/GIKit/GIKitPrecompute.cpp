/*
 * Bakes the static data that the run-time light solver needs from a scene of triangles. Precompute
 * first turns each system's triangles into output texels, groups these into clusters, and gathers
 * the triangles of all systems in one list. Only then does it trace rays: from clusters for bounce
 * weights and sky visibility, and from probes for their transfer weights. Texel weights,
 * materials, normals and chart maps come from the same per-system tables. Results leave as
 * serialized blobs whose layouts the readers must match exactly. Jitter is hashed from indices, so
 * equal input gives equal rays.
 */
#include "Platform/GIKit/GIKit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <unordered_map>

namespace GIKit
{
namespace
{
constexpr float kPrecomputePi = 3.14159265f;

struct Vec3
{
    float x = 0, y = 0, z = 0;
};
Vec3 operator+(Vec3 a, Vec3 b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
Vec3 operator-(Vec3 a, Vec3 b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
Vec3 operator*(Vec3 a, float s)
{
    return {a.x * s, a.y * s, a.z * s};
}
float Dot(Vec3 a, Vec3 b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
Vec3 Cross(Vec3 a, Vec3 b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
// A zero-length vector becomes +Y instead of dividing by zero, so degenerate triangles and normals
// that cancel out still give a unit vector.
Vec3 Normalize(Vec3 a)
{
    const float length = std::sqrt(Dot(a, a));
    return length > 0 ? a * (1.0f / length) : Vec3{0, 1, 0};
}
Vec3 Corner(const PrecomputeTriangle& t, int i)
{
    return {t.position[i][0], t.position[i][1], t.position[i][2]};
}

// Every triangle of the scene, as rays see it.
struct SceneTriangle
{
    Vec3 p0, e1, e2, normal;
    int32_t system;
    uint32_t chart;
};

struct Hit
{
    float t = 1e30f;
    int32_t triangle = -1;
};

// Tests the ray against each triangle in turn and keeps the nearest hit, so the cost grows with
// rays times triangles. Both sides of a triangle are hit; the caller tells front from back by the
// normal.
Hit Trace(const std::vector<SceneTriangle>& triangles, Vec3 origin, Vec3 direction)
{
    Hit best;
    for (size_t i = 0; i < triangles.size(); ++i)
    {
        const SceneTriangle& tri = triangles[i];
        const Vec3 p = Cross(direction, tri.e2);
        const float det = Dot(tri.e1, p);
        // A determinant near zero means the ray runs parallel to the triangle, or the triangle has
        // no area; dividing by it would give unusable u and v.
        if (std::fabs(det) < 1e-12f)
            continue;
        const float inv = 1.0f / det;
        const Vec3 s = origin - tri.p0;
        const float u = Dot(s, p) * inv;
        if (u < 0 || u > 1)
            continue;
        const Vec3 q = Cross(s, tri.e1);
        const float v = Dot(direction, q) * inv;
        if (v < 0 || u + v > 1)
            continue;
        const float t = Dot(tri.e2, q) * inv;
        // The lower limit skips the surface the ray starts on. With the strict comparison the
        // triangle earlier in the list wins a tie.
        if (t > 1e-4f && t < best.t)
        {
            best.t = t;
            best.triangle = int32_t(i);
        }
    }
    return best;
}

// Face of the environment cube a direction looks at (+X, -X, +Y, -Y, +Z, -Z).
int CubeFace(Vec3 d)
{
    const float ax = std::fabs(d.x), ay = std::fabs(d.y), az = std::fabs(d.z);
    // The axis with the largest part wins, and x goes before y before z on a tie: (-0.5, 0.2, 0.4)
    // gives face 1, and (0, 1, 1) gives face 2.
    if (ax >= ay && ax >= az)
        return d.x >= 0 ? 0 : 1;
    if (ay >= az)
        return d.y >= 0 ? 2 : 3;
    return d.z >= 0 ? 4 : 5;
}

// A repeatable jitter in [0, 1).
float Jitter(uint32_t a, uint32_t b)
{
    uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    // 24 bits fit a float exactly, so the largest result is 0xFFFFFF / 0x1000000, still below 1.
    // Using all 32 bits could round up to 1.
    return float(h & 0xFFFFFF) / float(0x1000000);
}

// Cell of a world grid, kept apart per chart: surfaces of two charts that meet in the same cell
// get separate clusters.
struct ClusterKey
{
    uint32_t chart;
    int32_t x, y, z;
    bool operator==(const ClusterKey& o) const { return chart == o.chart && x == o.x && y == o.y && z == o.z; }
};
struct ClusterKeyHash
{
    size_t operator()(const ClusterKey& k) const
    {
        return size_t(k.chart) * 73856093u ^ size_t(uint32_t(k.x)) * 19349663u ^ size_t(uint32_t(k.y)) * 83492791u ^
               size_t(uint32_t(k.z)) * 2654435761u;
    }
};

// A group of texels that is lit as one patch. Rasterize adds up sums, bounds and area texel by
// texel, and sets position and normal last, once the texel count is final.
struct Cluster
{
    Vec3 positionSum, normalSum;
    float area = 0;
    uint32_t chart = 0;
    std::vector<uint32_t> texels;
    Vec3 min{1e30f, 1e30f, 1e30f}, max{-1e30f, -1e30f, -1e30f};
    Vec3 position, normal;
};

// Working tables of one system, filled by Rasterize and read by the rest of Precompute. Texel
// arrays are row-major. The source points into the caller's scene, which has to stay in place
// meanwhile.
struct SystemBuild
{
    const PrecomputeSystem* source = nullptr;
    int32_t width = 0, height = 0;
    // Per texel: covered, world place, normal, chart, material.
    std::vector<uint8_t> covered;
    std::vector<Vec3> texelPosition, texelNormal;
    std::vector<int32_t> texelChart;
    std::vector<uint32_t> texelMaterial;
    std::vector<int32_t> texelCluster;
    std::vector<Cluster> clusters;
    std::unordered_map<ClusterKey, int32_t, ClusterKeyHash> grid;
    ClusterKey KeyOf(uint32_t chart, Vec3 p) const
    {
        // Floor rather than truncation keeps the cells equally wide around zero: with a cluster
        // size of 1, x = -0.2 falls in cell -1 and x = 0.2 in cell 0.
        const float s = source->clusterSize;
        return {chart, int32_t(std::floor(p.x / s)), int32_t(std::floor(p.y / s)), int32_t(std::floor(p.z / s))};
    }
    // The cluster of the chart nearest to a point, -1 when the chart has none near.
    int32_t Nearest(uint32_t chart, Vec3 p) const
    {
        // A cluster's position is the mean of texels from one cell, so it stays in that cell. The
        // 27 cells around the point therefore hold any centre within one cluster size; further
        // ones may be missed.
        const ClusterKey k = KeyOf(chart, p);
        int32_t best = -1;
        float bestDistance = 1e30f;
        for (int dz = -1; dz <= 1; ++dz)
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                {
                    auto found = grid.find({chart, k.x + dx, k.y + dy, k.z + dz});
                    if (found == grid.end())
                        continue;
                    const Vec3 d = clusters[size_t(found->second)].position - p;
                    const float distance = Dot(d, d);
                    if (distance < bestDistance)
                    {
                        bestDistance = distance;
                        best = found->second;
                    }
                }
        return best;
    }
};

// Copies raw memory, so T must be trivially copyable. The count is in elements, not bytes, and no
// padding is put between one append and the next.
template <class T> void AppendBytes(std::vector<uint8_t>& out, const T* values, size_t count)
{
    const size_t at = out.size();
    out.resize(at + sizeof(T) * count);
    // An empty vector may hand over a null pointer, which memcpy must not get even for zero bytes.
    if (count > 0)
        std::memcpy(out.data() + at, values, sizeof(T) * count);
}

// Serves several block types through a plain function pointer: the caller's lambda casts the
// object back. Lambda and object must agree on the type, as the compiler cannot check it.
std::vector<uint8_t> Serialize(bool (*write)(const void*, IGeoStream&), const void* object)
{
    MemoryStream stream;
    write(object, stream);
    return stream.Bytes();
}

// Marks the texels that triangles cover, groups them into clusters by chart and grid cell, then
// turns the sums into means. Clusters and grid are only added to, so a build must come in fresh.
// The error text stays untouched unless there are too many clusters.
void Rasterize(SystemBuild& build, std::string& error)
{
    const PrecomputeSystem& system = *build.source;
    const int32_t w = build.width, h = build.height;
    const size_t texels = size_t(w) * size_t(h);
    build.covered.assign(texels, 0);
    build.texelPosition.assign(texels, Vec3());
    build.texelNormal.assign(texels, Vec3());
    build.texelChart.assign(texels, -1);
    build.texelMaterial.assign(texels, kNoCluster);
    build.texelCluster.assign(texels, -1);
    std::vector<float> texelArea(texels, 0.0f);
    for (const PrecomputeTriangle& tri : system.triangles)
    {
        const float u0 = tri.uv[0][0] * float(w), v0 = tri.uv[0][1] * float(h);
        const float u1 = tri.uv[1][0] * float(w), v1 = tri.uv[1][1] * float(h);
        const float u2 = tri.uv[2][0] * float(w), v2 = tri.uv[2][1] * float(h);
        // Twice the signed area of the triangle in texels. A mirrored UV layout makes it negative,
        // which the barycentric divisions below cancel; a triangle without UV area covers nothing
        // and is skipped.
        const float det = (u1 - u0) * (v2 - v0) - (u2 - u0) * (v1 - v0);
        if (std::fabs(det) < 1e-9f)
            continue;
        const Vec3 a = Corner(tri, 0), b = Corner(tri, 1), c = Corner(tri, 2);
        const Vec3 normal = Normalize(Cross(b - a, c - a));
        const float worldArea = 0.5f * std::sqrt(Dot(Cross(b - a, c - a), Cross(b - a, c - a)));
        // World area that one texel stands for: a triangle of world area 2 that fills 8 texels
        // gives 0.25 to each.
        const float areaPerTexel = worldArea / (0.5f * std::fabs(det));
        // The box is cut to the texture, so parts of a triangle with UVs outside 0 to 1 are
        // dropped.
        const int32_t x0 = std::max(0, int32_t(std::floor(std::min({u0, u1, u2})))),
                      x1 = std::min(w - 1, int32_t(std::ceil(std::max({u0, u1, u2}))));
        const int32_t y0 = std::max(0, int32_t(std::floor(std::min({v0, v1, v2})))),
                      y1 = std::min(h - 1, int32_t(std::ceil(std::max({v0, v1, v2}))));
        for (int32_t y = y0; y <= y1; ++y)
            for (int32_t x = x0; x <= x1; ++x)
            {
                const float px = float(x) + 0.5f, py = float(y) + 0.5f;
                const float l1 = ((px - u0) * (v2 - v0) - (u2 - u0) * (py - v0)) / det;
                const float l2 = ((u1 - u0) * (py - v0) - (px - u0) * (v1 - v0)) / det;
                const float l0 = 1.0f - l1 - l2;
                // The small tolerance keeps a centre on a shared edge from being lost by both
                // triangles to rounding.
                const float e = -1e-4f;
                if (l0 < e || l1 < e || l2 < e)
                    continue;
                const size_t t = size_t(y) * size_t(w) + size_t(x);
                // The first triangle in the list keeps the texel, so overlapping UVs do not mix
                // two surfaces or count area twice.
                if (build.covered[t] != 0)
                    continue;
                build.covered[t] = 1;
                build.texelPosition[t] = a * l0 + b * l1 + c * l2;
                build.texelNormal[t] = normal;
                build.texelChart[t] = int32_t(tri.chart);
                build.texelMaterial[t] = tri.material < system.materials.size() ? tri.material : kNoCluster;
                texelArea[t] = areaPerTexel;
            }
    }
    for (size_t t = 0; t < texels; ++t)
    {
        if (build.covered[t] == 0)
            continue;
        const ClusterKey key = build.KeyOf(uint32_t(build.texelChart[t]), build.texelPosition[t]);
        auto found = build.grid.find(key);
        int32_t index;
        if (found == build.grid.end())
        {
            index = int32_t(build.clusters.size());
            build.grid.emplace(key, index);
            build.clusters.emplace_back();
            build.clusters.back().chart = uint32_t(build.texelChart[t]);
        }
        else
            index = found->second;
        Cluster& cluster = build.clusters[size_t(index)];
        cluster.positionSum = cluster.positionSum + build.texelPosition[t];
        cluster.normalSum = cluster.normalSum + build.texelNormal[t];
        cluster.area += texelArea[t];
        cluster.texels.push_back(uint32_t(t));
        const Vec3 p = build.texelPosition[t];
        cluster.min = {std::min(cluster.min.x, p.x), std::min(cluster.min.y, p.y), std::min(cluster.min.z, p.z)};
        cluster.max = {std::max(cluster.max.x, p.x), std::max(cluster.max.y, p.y), std::max(cluster.max.z, p.z)};
        build.texelCluster[t] = index;
    }
    for (Cluster& cluster : build.clusters)
    {
        // The count is at least 1, because a cluster is created together with its first texel.
        cluster.position = cluster.positionSum * (1.0f / float(cluster.texels.size()));
        cluster.normal = Normalize(cluster.normalSum);
    }
    if (int32_t(build.clusters.size()) > kMaxClusters)
        error = "too many clusters";
}

// Empty texels next to charts take their nearest covered neighbour's chart,
// so bilinear reads and the albedo dilation never pull black in.
std::vector<int32_t> FillSource(const SystemBuild& build)
{
    // The result holds for each texel the index of the covered texel it copies from: itself when
    // covered, a neighbour's source when close enough, otherwise -1.
    const int32_t w = build.width, h = build.height;
    std::vector<int32_t> source(size_t(w) * size_t(h), -1);
    for (size_t t = 0; t < source.size(); ++t)
        if (build.covered[t] != 0)
            source[t] = int32_t(t);
    // Two passes reach two texels out; the second one spreads the sources found by the first.
    for (int pass = 0; pass < 2; ++pass)
    {
        // Writing to a copy keeps texels filled in this pass from feeding others in the same pass,
        // which would stretch the fill along the scan direction.
        std::vector<int32_t> next = source;
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x)
            {
                const size_t t = size_t(y) * size_t(w) + size_t(x);
                if (source[t] >= 0)
                    continue;
                for (int d = 0; d < 8 && next[t] < 0; ++d)
                {
                    static const int kDx[8] = {1, -1, 0, 0, 1, -1, 1, -1}, kDy[8] = {0, 0, 1, -1, 1, 1, -1, -1};
                    const int32_t nx = x + kDx[d], ny = y + kDy[d];
                    if (nx >= 0 && ny >= 0 && nx < w && ny < h && source[size_t(ny) * size_t(w) + size_t(nx)] >= 0)
                        next[t] = source[size_t(ny) * size_t(w) + size_t(nx)];
                }
            }
        source.swap(next);
    }
    return source;
}

// Cosine-weighted direction around a normal from two numbers in [0, 1).
Vec3 CosineDirection(Vec3 n, float u, float v)
{
    // The helper axis must not be parallel to the normal, or the cross product would vanish: with
    // n.x above 0.5 in size, y is used instead of x.
    const Vec3 helper = std::fabs(n.x) > 0.5f ? Vec3{0, 1, 0} : Vec3{1, 0, 0};
    const Vec3 tangent = Normalize(Cross(helper, n));
    const Vec3 bitangent = Cross(n, tangent);
    // The root spreads points evenly over the unit disc; lifted to the hemisphere, they are as
    // dense as the cosine to the normal. u = 0 gives the normal itself.
    const float r = std::sqrt(u), phi = 2.0f * kPrecomputePi * v;
    const float z = std::sqrt(std::max(0.0f, 1.0f - u));
    return Normalize(tangent * (r * std::cos(phi)) + bitangent * (r * std::sin(phi)) + n * z);
}

Vec3 SphereDirection(float u, float v)
{
    // Equal steps in z cut the sphere into bands of equal area, so uniform u and v give uniform
    // directions: u = 0 is +z, u = 0.5 the equator.
    const float z = 1.0f - 2.0f * u, r = std::sqrt(std::max(0.0f, 1.0f - z * z)), phi = 2.0f * kPrecomputePi * v;
    return {r * std::cos(phi), r * std::sin(phi), z};
}

void ShBasis(Vec3 d, float out[4])
{
    // First four spherical harmonics, the constant and then the linear ones in the order y, z, x.
    // Probe weights are stored in this order; the direction must be of unit length.
    out[0] = 0.282095f;
    out[1] = 0.488603f * d.y;
    out[2] = 0.488603f * d.z;
    out[3] = 0.488603f * d.x;
}
} // namespace

// Returns false with a message for bad settings or too many clusters. These checks end before the
// first result is stored, so out is empty after a failure.
bool Precompute(const PrecomputeScene& scene, PrecomputeResult& out, std::string& error)
{
    out = PrecomputeResult();
    error.clear();
    if (scene.raysPerCluster < 1 || scene.raysPerProbe < 1 || scene.environmentResolution < 1)
    {
        error = "ray counts and the environment resolution must be positive";
        return false;
    }
    std::vector<SystemBuild> builds(scene.systems.size());
    std::vector<SceneTriangle> triangles;
    for (size_t s = 0; s < scene.systems.size(); ++s)
    {
        const PrecomputeSystem& system = scene.systems[s];
        // Written as !(size > 0) so that NaN is refused along with zero and negative sizes.
        if (system.outputWidth < 1 || system.outputHeight < 1 || system.outputWidth > kMaxTextureEdge ||
            system.outputHeight > kMaxTextureEdge || !(system.clusterSize > 0))
        {
            error = "system " + GuidToString(system.guid) + ": bad output size or cluster size";
            return false;
        }
        builds[s].source = &system;
        builds[s].width = system.outputWidth;
        builds[s].height = system.outputHeight;
        Rasterize(builds[s], error);
        if (!error.empty())
            return false;
        // Triangles go in even when their UVs cover no texel: they still block rays.
        for (const PrecomputeTriangle& tri : system.triangles)
        {
            const Vec3 a = Corner(tri, 0), b = Corner(tri, 1), c = Corner(tri, 2);
            triangles.push_back({a, b - a, c - a, Normalize(Cross(b - a, c - a)), int32_t(s), tri.chart});
        }
    }
    std::vector<float> occluders;
    occluders.reserve(triangles.size() * 9);
    for (const SceneTriangle& tri : triangles)
    {
        const Vec3 b = tri.p0 + tri.e1, c = tri.p0 + tri.e2;
        const float corners[9] = {tri.p0.x, tri.p0.y, tri.p0.z, b.x, b.y, b.z, c.x, c.y, c.z};
        occluders.insert(occluders.end(), corners, corners + 9);
    }
    // The cluster a ray lands on: front faces of the system's own charts.
    auto landing = [&](Vec3 origin, Vec3 direction, int32_t& system, int32_t& cluster)
    {
        // Returns whether anything was hit. System and cluster are both -1 for a miss or a back
        // face; the cluster alone is -1 when no cluster of that chart lies near the hit point.
        const Hit hit = Trace(triangles, origin, direction);
        system = cluster = -1;
        if (hit.triangle < 0)
            return false;
        const SceneTriangle& tri = triangles[size_t(hit.triangle)];
        if (Dot(tri.normal, direction) >= 0)
            return true; // a back face: blocked, no light
        system = tri.system;
        cluster = builds[size_t(tri.system)].Nearest(tri.chart, origin + direction * hit.t);
        return true;
    };
    // Ray counts are rounded down to a square so the samples form a grid: 200 asked for gives 14 *
    // 14 = 196. Weights divide by the real number.
    const int32_t side = std::max(1, int32_t(std::sqrt(float(scene.raysPerCluster))));
    const int32_t rays = side * side;
    for (size_t s = 0; s < builds.size(); ++s)
    {
        SystemBuild& build = builds[s];
        const PrecomputeSystem& system = *build.source;
        const size_t n = build.clusters.size();
        // Six values per cluster, the share of its rays that escape through each face of the
        // environment cube.
        std::vector<float> sky(n * 6, 0.0f);
        // Row i of the factors runs from offsets[i] to offsets[i + 1]; an empty row has two equal
        // offsets.
        std::vector<uint32_t> offsets(n + 1, 0);
        std::vector<FormFactorEntry> factors;
        for (size_t i = 0; i < n; ++i)
        {
            const Cluster& c = build.clusters[i];
            std::map<uint32_t, float> row;
            const Vec3 origin = c.position + c.normal * 1e-3f;
            for (int32_t r = 0; r < rays; ++r)
            {
                // One jittered sample per grid cell: with a side of 4, ray 6 is column 2, row 1,
                // so u lies in 0.5 to 0.75 and v in 0.25 to 0.5.
                const float u = (float(r % side) + Jitter(uint32_t(i), uint32_t(r))) / float(side);
                const float v = (float(r / side) + Jitter(uint32_t(r), uint32_t(i) + 7u)) / float(side);
                const Vec3 direction = CosineDirection(c.normal, u, v);
                // The directions already follow the cosine, so each ray weighs 1 / rays. Rays that
                // end on a back face, another system or the cluster itself add nothing, so factors
                // and sky of a cluster sum to at most 1, apart from rounding.
                int32_t hitSystem, hitCluster;
                if (!landing(origin, direction, hitSystem, hitCluster))
                    sky[i * 6 + size_t(CubeFace(direction))] += 1.0f / float(rays);
                else if (hitSystem == int32_t(s) && hitCluster >= 0 && size_t(hitCluster) != i)
                    row[uint32_t(hitCluster)] += 1.0f / float(rays);
            }
            for (const auto& entry : row)
                factors.push_back({entry.first, entry.second});
            offsets[i + 1] = uint32_t(factors.size());
        }
        // Output texels: up to four clusters of the texel's chart, nearer ones weighing more.
        const std::vector<int32_t> fill = FillSource(build);
        const int32_t w = build.width, h = build.height;
        std::vector<TexelWeights> weights(size_t(w) * size_t(h));
        for (size_t t = 0; t < weights.size(); ++t)
        {
            TexelWeights& tw = weights[t];
            for (int k = 0; k < 4; ++k)
            {
                tw.cluster[k] = kNoCluster;
                tw.weight[k] = 0;
            }
            if (fill[t] < 0)
                continue;
            const size_t from = size_t(fill[t]);
            // A filled texel borrows position and chart from its source, and so gets that texel's
            // weights.
            const Vec3 p = build.texelPosition[from];
            const uint32_t chart = uint32_t(build.texelChart[from]);
            const ClusterKey key = build.KeyOf(chart, p);
            std::vector<std::pair<float, uint32_t>> candidates;
            for (int dz = -1; dz <= 1; ++dz)
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                    {
                        auto found = build.grid.find({chart, key.x + dx, key.y + dy, key.z + dz});
                        if (found == build.grid.end())
                            continue;
                        const Vec3 d = build.clusters[size_t(found->second)].position - p;
                        // Falls in a straight line from 1 at the centre to 0 at 1.25 cluster
                        // sizes: with a cluster size of 1, a distance of 0.5 gives 0.6.
                        const float weight = std::max(0.0f, 1.0f - std::sqrt(Dot(d, d)) / (1.25f * system.clusterSize));
                        if (weight > 0)
                            candidates.push_back({weight, uint32_t(found->second)});
                    }
            std::sort(candidates.begin(), candidates.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
            // With no centre in reach, the texel's own cluster takes full weight; a covered texel
            // has one.
            if (candidates.empty())
                candidates.push_back({1.0f, uint32_t(build.texelCluster[from])});
            // Dividing by the total makes the kept weights sum to 1: 0.6 and 0.2 become 0.75 and
            // 0.25. Fewer than four candidates leave the other slots at kNoCluster.
            float total = 0;
            for (size_t k = 0; k < std::min<size_t>(4, candidates.size()); ++k)
                total += candidates[k].first;
            for (size_t k = 0; k < std::min<size_t>(4, candidates.size()); ++k)
            {
                tw.cluster[k] = candidates[k].second;
                tw.weight[k] = candidates[k].first / total;
            }
        }
        PrecomputedSystem result;
        result.clusterCount = int32_t(n);
        // "iws"
        {
            InputWorkspace workspace;
            std::vector<ClusterRecord> records(n);
            // Holds n + 1 offsets followed by the texel indices, the layout ApplyAlbedo reads.
            // Clusters with 2 and 3 texels give the offsets 0, 2, 5.
            std::vector<uint32_t> texelList(n + 1, 0);
            uint32_t refs = 0;
            for (size_t i = 0; i < n; ++i)
            {
                const Cluster& c = build.clusters[i];
                records[i] = {{c.position.x, c.position.y, c.position.z}, {c.normal.x, c.normal.y, c.normal.z}, c.area, c.chart};
                refs += uint32_t(c.texels.size());
                texelList[i + 1] = refs;
            }
            for (const Cluster& c : build.clusters)
                texelList.insert(texelList.end(), c.texels.begin(), c.texels.end());
            workspace.header = {int32_t(n), w, h, int32_t(refs)};
            workspace.blocks[0] = MakeBlock(records.data(), records.size() * sizeof(ClusterRecord));
            workspace.blocks[3] = MakeBlock(texelList.data(), texelList.size() * 4);
            result.inputWorkspace = Serialize(
                [](const void* o, IGeoStream& st) { return WriteInputWorkspace(*static_cast<const InputWorkspace*>(o), st); }, &workspace);
            for (DataBlock& block : workspace.blocks)
                KitFree(block.data, "GIKit block");
        }
        // "rsc"
        {
            RadSystemCore core;
            core.header = SystemCoreHeader{system.guid, scene.environmentResolution, int32_t(n), w, h, w, h, int32_t(factors.size()), 0};
            // The four parts are packed in the order in which ViewCore steps over them; a change
            // here must be made there too.
            std::vector<uint8_t> bytes;
            AppendBytes(bytes, sky.data(), sky.size());
            AppendBytes(bytes, offsets.data(), offsets.size());
            AppendBytes(bytes, factors.data(), factors.size());
            AppendBytes(bytes, weights.data(), weights.size());
            core.blocks[0] = MakeBlock(bytes.data(), bytes.size());
            std::vector<float> bounds;
            for (const Cluster& c : build.clusters)
            {
                const float b[6] = {c.min.x, c.min.y, c.min.z, c.max.x, c.max.y, c.max.z};
                bounds.insert(bounds.end(), b, b + 6);
            }
            core.blocks[1] = MakeBlock(bounds.data(), bounds.size() * 4);
            result.core = Serialize(
                [](const void* o, IGeoStream& st) { return WriteRadSystemCore(*static_cast<const RadSystemCore*>(o), st); }, &core);
            for (DataBlock& block : core.blocks)
                KitFree(block.data, "GIKit block");
        }
        // "taw"
        {
            TextureAlbedoWorkspaceMaterialData albedo;
            albedo.header = {w, h, int32_t(system.materials.size()), 0};
            std::vector<uint32_t> materials(size_t(w) * size_t(h), kNoCluster);
            for (size_t t = 0; t < materials.size(); ++t)
                if (fill[t] >= 0)
                    materials[t] = build.texelMaterial[size_t(fill[t])];
            albedo.blocks[0] = MakeBlock(materials.data(), materials.size() * 4);
            albedo.blocks[1] = MakeBlock(system.materials.data(), system.materials.size() * sizeof(Guid));
            result.albedoWorkspace = Serialize(
                [](const void* o, IGeoStream& st)
                { return WriteTextureAlbedoWorkspaceMaterialData(*static_cast<const TextureAlbedoWorkspaceMaterialData*>(o), st); },
                &albedo);
            for (DataBlock& block : albedo.blocks)
                KitFree(block.data, "GIKit block");
        }
        // "vis": every triangle of the scene shadows every system.
        {
            std::vector<uint8_t> bytes;
            const uint32_t count = uint32_t(triangles.size());
            AppendBytes(bytes, &count, 1);
            AppendBytes(bytes, occluders.data(), occluders.size());
            VisibilityData visibility{int32_t(bytes.size()), bytes.data()};
            result.visibility = Serialize(
                [](const void* o, IGeoStream& st) { return WriteVisibilityData(*static_cast<const VisibilityData*>(o), st); }, &visibility);
        }
        // Normal texture and chart map.
        result.normalWidth = w;
        result.normalHeight = h;
        result.normalTexels.assign(size_t(w) * size_t(h) * 4, 0);
        // Twice the output size on both sides: an output texel fills a block of 2 by 2 entries,
        // and -1 means no chart.
        result.chartWidth = w * 2;
        result.chartHeight = h * 2;
        result.charts.assign(size_t(w) * size_t(h) * 4, -1);
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x)
            {
                const size_t t = size_t(y) * size_t(w) + size_t(x);
                if (fill[t] < 0)
                    continue;
                const Vec3 normal = build.texelNormal[size_t(fill[t])];
                uint8_t* texel = &result.normalTexels[t * 4];
                // Maps -1..1 to 0..255 with rounding: 0 becomes 128, -1 becomes 0 and 1 becomes
                // 255.
                texel[0] = uint8_t((normal.x * 0.5f + 0.5f) * 255.0f + 0.5f);
                texel[1] = uint8_t((normal.y * 0.5f + 0.5f) * 255.0f + 0.5f);
                texel[2] = uint8_t((normal.z * 0.5f + 0.5f) * 255.0f + 0.5f);
                texel[3] = 255;
                for (int dy = 0; dy < 2; ++dy)
                    for (int dx = 0; dx < 2; ++dx)
                        result.charts[size_t(y * 2 + dy) * size_t(w * 2) + size_t(x * 2 + dx)] = build.texelChart[size_t(fill[t])];
            }
        out.systems.push_back(std::move(result));
    }
    // Probe sets: sphere rays from each probe to clusters and the sky.
    const int32_t probeSide = std::max(1, int32_t(std::sqrt(float(scene.raysPerProbe))));
    const int32_t probeRays = probeSide * probeSide;
    for (const PrecomputeProbeSet& set : scene.probeSets)
    {
        const size_t probes = set.positions.size() / 3;
        std::vector<uint32_t> offsets(probes + 1, 0);
        std::vector<ProbeTransferEntry> entries;
        std::vector<float> sky(probes * 24, 0.0f);
        std::vector<Guid> systems;
        // Listed in build order, so the system index that landing returns is also the index into
        // this list.
        for (const SystemBuild& build : builds)
            systems.push_back(build.source->guid);
        for (size_t p = 0; p < probes; ++p)
        {
            const Vec3 origin{set.positions[p * 3], set.positions[p * 3 + 1], set.positions[p * 3 + 2]};
            // Keyed by system and cluster, since a probe may see clusters of several systems,
            // unlike the bounce rows.
            std::map<std::pair<uint32_t, uint32_t>, std::array<float, 4>> row;
            for (int32_t r = 0; r < probeRays; ++r)
            {
                const float u = (float(r % probeSide) + Jitter(uint32_t(p) + 99u, uint32_t(r))) / float(probeSide);
                const float v = (float(r / probeSide) + Jitter(uint32_t(r), uint32_t(p) + 3u)) / float(probeSide);
                const Vec3 direction = SphereDirection(u, v);
                float basis[4];
                ShBasis(direction, basis);
                int32_t hitSystem, hitCluster;
                if (!landing(origin, direction, hitSystem, hitCluster))
                {
                    // Sphere samples are uniform, so each stands for 4 pi / rays of solid angle.
                    for (int k = 0; k < 4; ++k)
                        sky[p * 24 + size_t(CubeFace(direction) * 4 + k)] += 4.0f * kPrecomputePi / float(probeRays) * basis[k];
                }
                else if (hitSystem >= 0 && hitCluster >= 0)
                {
                    // Radiance is B / pi: the pi of the sphere's measure cancels.
                    std::array<float, 4>& w = row[{uint32_t(hitSystem), uint32_t(hitCluster)}];
                    for (int k = 0; k < 4; ++k)
                        w[size_t(k)] += 4.0f / float(probeRays) * basis[k];
                }
            }
            for (const auto& entry : row)
                entries.push_back(
                    {entry.first.first, entry.first.second, {entry.second[0], entry.second[1], entry.second[2], entry.second[3]}});
            offsets[p + 1] = uint32_t(entries.size());
        }
        RadProbeSetCore core;
        core.header.guid = set.guid;
        core.header.environmentResolution = scene.environmentResolution;
        core.header.probeCount = int32_t(probes);
        core.header.entryCount = int32_t(entries.size());
        core.header.systemCount = int32_t(systems.size());
        core.blocks[0] = MakeBlock(set.positions.data(), probes * 12);
        core.blocks[1] = MakeBlock(offsets.data(), offsets.size() * 4);
        core.blocks[2] = MakeBlock(entries.data(), entries.size() * sizeof(ProbeTransferEntry));
        core.blocks[3] = MakeBlock(systems.data(), systems.size() * sizeof(Guid));
        core.blocks[4] = MakeBlock(sky.data(), sky.size() * 4);
        out.probeSets.push_back(Serialize(
            [](const void* o, IGeoStream& st) { return WriteRadProbeSetCore(*static_cast<const RadProbeSetCore*>(o), st); }, &core));
        for (DataBlock& block : core.blocks)
            KitFree(block.data, "GIKit block");
    }
    return true;
}
} // namespace GIKit
