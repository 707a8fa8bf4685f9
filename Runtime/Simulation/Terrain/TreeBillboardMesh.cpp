/*
 * Builds one mesh of camera-facing quads for many distant trees and computes the camera values
 * that orient them. FillTreeBillboardMesh stores the same root position in all four corners of a
 * quad and puts the corner offsets in the texture coordinates, leaving the expansion to the
 * shader. Order matters for blending, so the camera's place around the box is reduced to one of
 * nine buckets, and SortTreeBillboardIndices rewrites only the indices for that bucket. Both
 * functions must be given the same instance list, since a quad is known only by its place in it.
 */
#include "Runtime/Simulation/Terrain/TreeBillboardMesh.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "Runtime/Device/GfxDevice/FastPropertyName.h"
#include "Runtime/Device/GfxDevice/PropertyBlock.h"
#include "Runtime/Device/Meshes/Mesh.h"
#include "Runtime/Simulation/Terrain/TerrainData.h"

namespace
{
// Laid out as the buckets are: x runs -1, 0, 1 along a row, and the rows go from +z to -z. Each
// entry points from the box towards the camera, and the middle one is zero.
const Vector3f kSortDirections[9] = {{-1, 0, 1}, {0, 0, 1}, {1, 0, 1}, {-1, 0, 0}, {0, 0, 0}, {1, 0, 0}, {-1, 0, -1}, {0, 0, -1}, {1, 0, -1}};

// Eases between 0 and 1 with a flat slope at both ends: 0.25 gives 0.15625 and 0.5 gives 0.5.
float SmoothStep01(float t)
{
    t = std::clamp(t, 0.0f, 1.0f);
    return 3.0f * t * t - 2.0f * t * t * t;
}

// Two triangles share the edge between corners 1 and 2. Quad 5 gives 20, 21, 22 and 22, 21, 23.
template <class Index> void QuadIndices(std::vector<Index>& out, const std::vector<uint32_t>& order)
{
    out.clear();
    out.reserve(order.size() * 6);
    for (uint32_t k : order)
        for (uint32_t corner : {0u, 1u, 2u, 2u, 1u, 3u})
            out.push_back(Index(4 * k + corner));
}

void SetQuadIndices(Mesh& mesh, const std::vector<uint32_t>& order)
{
    // Beyond 16384 quads the far mesh takes 32-bit indices.
    if (order.size() * 4 <= 65536)
    {
        std::vector<uint16_t> indices;
        QuadIndices(indices, order);
        mesh.SetIndices(indices.data(), uint32_t(indices.size()), 0, kMeshTopologyTriangles, Mesh::kIndices16 | Mesh::kKeepBounds);
    }
    else
    {
        std::vector<uint32_t> indices;
        QuadIndices(indices, order);
        mesh.SetIndices(indices.data(), uint32_t(indices.size()), 0, kMeshTopologyTriangles, Mesh::kKeepBounds);
    }
}
} // namespace

// Height plays no part. For a box from 0 to 10 on both axes, a camera at x 12, z 5 gives column 2
// and the middle row, so bucket 5. A camera exactly on the maximum counts as inside, one exactly
// on the minimum as outside.
int TreeBillboardViewBucket(const Vector3f& minimum, const Vector3f& maximum, float cameraX, float cameraZ)
{
    const int bx = cameraX > maximum.x ? 2 : (cameraX > minimum.x ? 1 : 0);
    if (cameraZ > maximum.z)
        return bx;
    if (cameraZ > minimum.z)
        return bx + 3;
    return bx + 6;
}

const Vector3f& TreeBillboardSortDirection(int bucket)
{
    return kSortDirections[std::clamp(bucket, 0, 8)];
}

// The sRGB curve up to 1, where 0.5 becomes about 0.214, and a plain power of 2.2 from 1 upwards.
float GammaToLinearTreeChannel(float c)
{
    if (c <= 0.04045f)
        return c / 12.92f;
    if (c < 1.0f)
        return std::pow((c + 0.055f) / 1.055f, 2.4f);
    return std::pow(c, 2.2f);
}

ColorRGBA32 TreeBillboardColor(const TreeInstance& tree, bool linear)
{
    const uint8_t c[4] = {tree.color.r, tree.color.g, tree.color.b, tree.color.a};
    const uint8_t l[4] = {tree.lightmapColor.r, tree.lightmapColor.g, tree.lightmapColor.b, tree.lightmapColor.a};
    float v[4];
    for (int i = 0; i < 4; ++i)
    {
        // The two colours are multiplied as stored, before any conversion. 128 times a white
        // lightmap is 0.502, which turns into 0.216 in linear space and packs to 55. Alpha is
        // never converted.
        v[i] = (c[i] / 255.0f) * (l[i] / 255.0f);
        if (linear && i < 3)
            v[i] = GammaToLinearTreeChannel(v[i]);
    }
    // Clamping comes first because a float outside the byte's range has no defined conversion;
    // adding 0.5 rounds to nearest.
    auto pack = [](float x) { return uint8_t(std::clamp(x, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return ColorRGBA32(pack(v[0]), pack(v[1]), pack(v[2]), pack(v[3]));
}

void FillTreeBillboardMesh(Mesh& mesh, const std::vector<int32_t>& instances, const TreeBillboardSource& source, bool withIndices)
{
    const size_t count = instances.size() * 4;
    std::vector<Vector3f> positions(count);
    std::vector<ColorRGBA32> colours(count);
    std::vector<Vector2f> uv0(count), uv1(count);
    MinMaxAABB bounds;
    const auto& trees = source.database->m_TreeInstances;
    const auto& records = source.database->GetRuntimePrototypes();
    for (size_t k = 0; k < instances.size(); ++k)
    {
        const TreeInstance& tree = trees[size_t(instances[k])];
        // No range check is made here, so the tree indices must already fit the prototype records.
        // ValidateTreeInstances drops those outside the prototype list.
        const TreeRuntimePrototype& P = records[size_t(tree.index)];
        // A prototype without an atlas rectangle uses the whole texture.
        const Vector4f area = source.areas != nullptr && size_t(tree.index) < source.areas->size() ? (*source.areas)[size_t(tree.index)]
                                                                                                    : Vector4f(0.0f, 0.0f, 1.0f, 1.0f);
        // Stored positions are fractions of the terrain: 0.25 on a size of 1000 with an origin of
        // 100 gives 350.
        const Vector3f p(tree.position.x * source.terrainSize.x + source.terrainPosition.x,
                         tree.position.y * source.terrainSize.y + source.terrainPosition.y,
                         tree.position.z * source.terrainSize.z + source.terrainPosition.z);
        const float w = tree.widthScale, h = tree.heightScale;
        const float H = P.treeHeight, W = P.treeWidth, V = P.treeVisibleHeight;
        // S is the side of a square that holds the tree, and o is the margin it leaves above and
        // below. With H 10, W 14, V 9 and a height scale of 1, S is 14 and o is 2, so the corners
        // below run from -3 to 11, a span of 14.
        const float S = std::max(H, W), o = (S - H) * 0.5f;
        const ColorRGBA32 colour = TreeBillboardColor(tree, source.linear);
        const size_t v = k * 4;
        for (size_t i = 0; i < 4; ++i)
        {
            positions[v + i] = p;
            colours[v + i] = colour;
        }
        uv0[v + 0] = Vector2f(area.x, -w * S * 0.5f);
        uv0[v + 1] = Vector2f(area.x + area.z, -w * S * 0.5f);
        uv0[v + 2] = Vector2f(area.x, w * S * 0.5f);
        uv0[v + 3] = Vector2f(area.x + area.z, w * S * 0.5f);
        uv1[v + 0] = Vector2f(-w * W * 0.5f, -h * (H - V + o));
        uv1[v + 1] = Vector2f(w * W * 0.5f, -h * (H - V + o));
        uv1[v + 2] = Vector2f(-w * W * 0.5f, h * (V + o));
        uv1[v + 3] = Vector2f(w * W * 0.5f, h * (V + o));
        // V - H / 2 is the height of the prototype's box centre above the root: 9 - 5 gives 4. The
        // width serves for both x and z because the quad turns with the camera.
        const Vector3f centre(p.x, p.y + h * (V - H * 0.5f), p.z);
        const Vector3f half(w * W * 0.5f, h * H * 0.5f, w * W * 0.5f);
        bounds.Encapsulate(centre - half);
        bounds.Encapsulate(centre + half);
    }
    mesh.Clear(false);
    mesh.SetVertices(positions.data(), uint32_t(count));
    mesh.SetColors32(colours.data(), uint32_t(count));
    mesh.SetUV(0, uv0.data(), uint32_t(count));
    mesh.SetUV(1, uv1.data(), uint32_t(count));
    // Without indices the mesh has vertices but no triangles until SortTreeBillboardIndices
    // supplies them.
    if (withIndices)
    {
        std::vector<uint32_t> order(instances.size());
        std::iota(order.begin(), order.end(), 0u);
        SetQuadIndices(mesh, order);
    }
    // With no trees nothing was added to the bounds, so a default box is used instead of
    // converting them.
    mesh.SetBounds(instances.empty() ? AABB() : bounds.ToAABB());
}

void SortTreeBillboardIndices(Mesh& mesh, const std::vector<int32_t>& instances, const TreeInstance* trees, int bucket)
{
    std::vector<uint32_t> order(instances.size());
    std::iota(order.begin(), order.end(), 0u);
    // In bucket 4 the direction is zero and all keys would be equal. std::sort may reorder equal
    // keys, so skipping it is what keeps the stored order.
    if (bucket != 4)
    {
        const Vector3f& d = TreeBillboardSortDirection(bucket);
        std::vector<float> keys(instances.size());
        for (size_t k = 0; k < instances.size(); ++k)
        {
            const Vector3f& p = trees[size_t(instances[k])].position;
            // The fractional positions are enough here: the terrain's origin would add the same
            // amount to each key and leave the order alone.
            keys[k] = d.x * p.x + d.y * p.y + d.z * p.z;
        }
        // Keys grow towards the camera, so ascending order draws the farthest first. In bucket 5,
        // trees at x 0.2 and 0.7 have those keys, and the one at 0.2 comes first.
        std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return keys[a] < keys[b]; });
    }
    SetQuadIndices(mesh, order);
}

// Stays at 0.1 up to a pitch of 40 degrees either way, reaches 0.5 at 65 and 1 at 90, and stays at
// 1 beyond.
float TreeBillboardUpFactor(float pitchDegrees)
{
    return std::max(0.1f, SmoothStep01((std::fabs(pitchDegrees) - 40.0f) / 50.0f));
}

// Zero for a level camera, 0.5 at 60 degrees and 1 when looking straight up or down.
float TreeBillboardPositionFactor(float pitchDegrees)
{
    return 1.0f - std::cos(pitchDegrees * 3.14159265f / 180.0f);
}

void SetTreeBillboardCameraProperties(PropertyBlock& block, const TreeBillboardCamera& camera, const Vector3f& cameraPosition, float treeDistanceSqr)
{
    static const ShaderPropertyID kRight("_TreeBillboardCameraRight");
    static const ShaderPropertyID kUp("_TreeBillboardCameraUp");
    static const ShaderPropertyID kFront("_TreeBillboardCameraFront");
    static const ShaderPropertyID kPos("_TreeBillboardCameraPos");
    static const ShaderPropertyID kDistances("_TreeBillboardDistances");
    const float right[4] = {camera.right.x, camera.right.y, camera.right.z, 0.0f};
    // The unused fourth components carry the pitch factors: the up factor here and the position
    // factor in the camera position.
    const float up[4] = {camera.up.x, camera.up.y, camera.up.z, TreeBillboardUpFactor(camera.pitch)};
    const float front[4] = {camera.front.x, camera.front.y, camera.front.z, 0.0f};
    const float pos[4] = {cameraPosition.x, cameraPosition.y, cameraPosition.z, TreeBillboardPositionFactor(camera.pitch)};
    const float distances[4] = {treeDistanceSqr, 0.0f, 0.0f, 0.0f};
    block.Clear();
    block.AddVector(kRight, right);
    block.AddVector(kUp, up);
    block.AddVector(kFront, front);
    block.AddVector(kPos, pos);
    block.AddVector(kDistances, distances);
    // The hash is taken last so that it covers all five vectors.
    block.ComputeHash();
}
