/*
 * Stores a square grid of 16-bit terrain heights and answers questions about it: heights, normals,
 * patch bounds, patch vertices and level-of-detail errors. SetHeights takes in new samples and has
 * RecomputePatchData rebuild the per-patch tables that the bounds and error queries read. Patches
 * are 16 quads wide at each level, and their spacing doubles from one level to the next. Physics
 * is a separate step: UpdatePhysics rebuilds the height field from the samples and then has the
 * registered colliders recreate themselves.
 */
#include "Runtime/Simulation/Terrain/Heightmap.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <string>

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Strings/StringUtilities.h"
#include "Runtime/Simulation/Physics/IPhysics.h"
#include "Runtime/Simulation/Physics/PhysicsModuleInterfaces.h"
#include "Runtime/Simulation/Terrain/TerrainCollider.h"
#include "Runtime/Simulation/Terrain/TerrainData.h"

namespace
{
// The largest side a heightmap may have: 2^12 * 16 + 1 samples.
const int kHeightmapMaxLevels = 12;

// Level 0 is a single patch of 16 quads with 17 samples a side; 5 levels give 513. The extra
// sample closes the last quad.
int HeightmapSideForLevels(int levels)
{
    return (16 << levels) + 1;
}
} // namespace

Heightmap::Heightmap(TerrainData* owner)
    : m_Owner(owner), m_Heights(kMemTerrain), m_PrecomputedError(kMemTerrain), m_MinMaxPatchHeights(kMemTerrain), m_Colliders(kMemTerrain)
{
}

// Colliders keep using the heightmap until told otherwise, so they are told before it goes. The
// loop walks the live list, so ForgetHeightmap must not add or remove colliders.
Heightmap::~Heightmap()
{
    for (TerrainCollider* collider : m_Colliders)
        collider->ForgetHeightmap();
    m_Colliders.clear();
}

// Horizontal size counts quads, not samples: 513 samples spaced 2 units apart cover 1024 units.
// The vertical size is m_Scale.y itself.
Vector3f Heightmap::GetSize() const
{
    return Vector3f(m_Scale.x * float(m_Width - 1), m_Scale.y, m_Scale.z * float(m_Height - 1));
}

// Coordinates outside the grid take the nearest edge sample, which lets callers read one past the
// border. An empty or short sample array reads as 0.
int16_t Heightmap::GetRawHeight(int x, int z) const
{
    if (m_Width <= 0 || m_Height <= 0 || m_Heights.size() < size_t(m_Width) * size_t(m_Height))
        return 0;
    x = std::clamp(x, 0, m_Width - 1);
    z = std::clamp(z, 0, m_Height - 1);
    // Samples with the same x lie together, z running fastest. In a 17 x 17 map, sample (2, 3) is
    // at 3 + 2 * 17 = 37.
    return m_Heights[size_t(z) + size_t(x) * size_t(m_Height)];
}

float Heightmap::GetHeight(int x, int z) const
{
    return float(GetRawHeight(x, z)) * m_Scale.y / kHeightmapFullHeight;
}

// u and v run from 0 to 1 across the terrain. At exactly 1 the next sample is clamped to the edge
// and has weight zero.
float Heightmap::GetInterpolatedHeight(float u, float v) const
{
    const float fx = u * float(m_Width - 1), fz = v * float(m_Height - 1);
    const int ix = int(fx), iz = int(fz);
    const float dx = fx - float(ix), dz = fz - float(iz);
    const float h00 = GetHeight(ix, iz), h10 = GetHeight(ix + 1, iz), h01 = GetHeight(ix, iz + 1), h11 = GetHeight(ix + 1, iz + 1);
    // Each quad is split along the diagonal from h00 to h11, and the point is interpolated on its
    // own triangle. With dx 0.75 and dz 0.25 the result is 0.25 * h00 + 0.5 * h10 + 0.25 * h11;
    // h01 plays no part. RecomputePatchData uses the same split.
    if (dx > dz)
        return h00 + dx * (h10 - h00) + dz * (h11 - h10);
    return h00 + dz * (h01 - h00) + dx * (h11 - h01);
}

Vector3f Heightmap::GetSampleNormal(int x, int z) const
{
    return GetNeighbourAwareNormal(x, z, nullptr);
}

namespace
{
// A height in world units, following the links across the edges.
float HeightmapLinkedHeight(const Heightmap& start, const HeightmapNeighbours* links, int x, int z)
{
    const Heightmap* map = &start;
    if (links != nullptr)
    {
        // Moves to the neighbour on the given side, along with that neighbour's links, and shifts
        // the coordinate. Without a neighbour nothing changes, and GetHeight later clamps the
        // coordinate to the edge.
        auto step = [&map, &links](int side, int& coordinate, int delta) {
            const HeightmapNeighbours* next = links->GetNeighbour(side);
            const Heightmap* other = next != nullptr ? next->GetHeightmap() : nullptr;
            if (other == nullptr)
                return;
            map = other;
            links = next;
            coordinate += delta;
        };
        // Neighbouring maps share their border samples, so x = -1 becomes the last but one sample
        // of the map on side 3: 511 when it is 513 wide. The shift uses the neighbour's width and
        // therefore waits until the step is made.
        if (x < 0)
            step(3, x, 0), x += map != &start ? map->GetWidth() - 1 : 0;
        else if (x >= start.GetWidth())
            step(1, x, -(start.GetWidth() - 1));
        // Read after the x step, because z is now judged on the map reached there. Stepping in x
        // and then in z is how a corner sample gets to the diagonal neighbour.
        const int height = map->GetHeightSamples();
        if (links != nullptr)
        {
            if (z < 0)
            {
                const Heightmap* before = map;
                step(2, z, 0);
                if (map != before)
                    z += map->GetHeightSamples() - 1;
            }
            else if (z >= height)
                step(0, z, -(height - 1));
        }
    }
    return map->GetHeight(x, z);
}
} // namespace

// Slopes come from the eight surrounding heights with weights 1, 2, 1 on each side. The weights
// add up to 4 over a distance of two samples, so the sums are 8 times the slope, which is why y is
// 8. Heights rising one unit per unit of x give sx = 8 and a normal tilted by 45 degrees.
Vector3f Heightmap::GetNeighbourAwareNormal(int x, int z, const HeightmapNeighbours* links) const
{
    auto h = [this, links](int px, int pz) { return HeightmapLinkedHeight(*this, links, px, pz); };
    const float sx = (h(x + 1, z - 1) + 2.0f * h(x + 1, z) + h(x + 1, z + 1) - h(x - 1, z - 1) - 2.0f * h(x - 1, z) - h(x - 1, z + 1)) / m_Scale.x;
    const float sz = (h(x - 1, z + 1) + 2.0f * h(x, z + 1) + h(x + 1, z + 1) - h(x - 1, z - 1) - 2.0f * h(x, z - 1) - h(x + 1, z - 1)) / m_Scale.z;
    return Normalize(Vector3f(-sx, 8.0f, -sz));
}

Vector3f Heightmap::GetInterpolatedNormal(float u, float v, float* w) const
{
    const float fx = u * float(m_Width - 1), fz = v * float(m_Height - 1);
    const int ix = int(fx), iz = int(fz);
    const float dx = fx - float(ix), dz = fz - float(iz);
    const Vector3f n00 = GetSampleNormal(ix, iz), n10 = GetSampleNormal(ix + 1, iz), n01 = GetSampleNormal(ix, iz + 1),
                   n11 = GetSampleNormal(ix + 1, iz + 1);
    const Vector3f a = n00 * (1.0f - dx) + n10 * dx, b = n01 * (1.0f - dx) + n11 * dx;
    if (w != nullptr)
        *w = 1.0f;
    // A blend of unit vectors is shorter than one, so it is normalised again.
    return Normalize(a * (1.0f - dz) + b * dz);
}

// Patch tables hold the finest level first, each level row by row. With m_Levels 2 the levels have
// 16, 4 and 1 patches, so patch (1, 1) of level 1 is at 16 + 1 + 2 = 19.
int Heightmap::GetPatchIndex(int x, int z, int level) const
{
    int index = 0;
    for (int i = 0; i < level; ++i)
        index += 1 << (2 * (m_Levels - i));
    return index + x + z * (1 << (m_Levels - level));
}

int Heightmap::GetPatchCount() const
{
    // The coarsest level is one patch and comes last, so its index plus one is the total: 21 for
    // m_Levels 2.
    return GetPatchIndex(0, 0, m_Levels) + 1;
}

float Heightmap::GetPrecomputedError(int x, int z, int level) const
{
    const int index = GetPatchIndex(x, z, level);
    // The check covers the table as a whole. An x or z beyond its level can still land on another
    // patch's entry, so callers must keep them in range.
    return index >= 0 && size_t(index) < m_PrecomputedError.size() ? m_PrecomputedError[size_t(index)] : 0.0f;
}

AABB Heightmap::GetPatchBounds(int x, int z, int level) const
{
    const int index = GetPatchIndex(x, z, level);
    float low = 0.0f, high = 0.0f;
    if (index >= 0 && size_t(2 * index + 1) < m_MinMaxPatchHeights.size())
    {
        // The table stores fractions of full height, so the current m_Scale.y is applied here.
        low = m_MinMaxPatchHeights[size_t(2 * index)];
        high = m_MinMaxPatchHeights[size_t(2 * index + 1)];
    }
    const float s = float(16 << level);
    const Vector3f minimum(float(x) * s * m_Scale.x, low * m_Scale.y, float(z) * s * m_Scale.z);
    const Vector3f maximum(float(x + 1) * s * m_Scale.x, high * m_Scale.y, float(z + 1) * s * m_Scale.z);
    AABB box((minimum + maximum) * 0.5f, (maximum - minimum) * 0.5f);
    // A perfectly flat patch would otherwise have a box without thickness.
    box.m_Extent.y = std::max(box.m_Extent.y, 0.0001f);
    return box;
}

// Writes the 17 x 17 vertices of one patch in terrain space, i along x and j along z. Streams with
// null data are skipped, so a caller can fill just some of them.
void Heightmap::FillPatchVertices(HeightmapStream positions, HeightmapStream normals, HeightmapStream uvs, int x, int z, int level,
                                  const HeightmapNeighbours* links) const
{
    const int step = 1 << level;
    const float toHeight = m_Scale.y / kHeightmapFullHeight;
    for (int i = 0; i < 17; ++i)
        for (int j = 0; j < 17; ++j)
        {
            const int vertex = i * 17 + j;
            // Positions on the level's own grid. For patch x 1 at level 2, i = 3 gives 19, which
            // is height sample 19 * 4 = 76.
            const int a = 16 * x + i, b = 16 * z + j;
            if (positions.data != nullptr)
            {
                Vector3f* p = reinterpret_cast<Vector3f*>(positions.data + vertex * positions.stride);
                *p = Vector3f(float(step) * m_Scale.x * float(a), toHeight * float(GetRawHeight(a * step, b * step)),
                              float(step) * m_Scale.z * float(b));
            }
            if (uvs.data != nullptr)
            {
                float* t = reinterpret_cast<float*>(uvs.data + vertex * uvs.stride);
                t[0] = float(step * a) / float(m_Width - 1);
                t[1] = float(step * b) / float(m_Height - 1);
            }
            // Normals use the neighbouring full-resolution samples whatever the level, so a vertex
            // shared by a fine and a coarse patch has the same normal in both.
            if (normals.data != nullptr)
                *reinterpret_cast<Vector3f*>(normals.data + vertex * normals.stride) = GetNeighbourAwareNormal(a * step, b * step, links);
        }
}

// Accepts only sides of 17, 33, 65 and so on up to the largest level, and changes nothing when it
// returns false. Samples must be ordered with z running fastest. The physics field is not touched;
// UpdatePhysics does that.
bool Heightmap::SetHeights(int size, const int16_t* samples, const Vector3f& scale)
{
    int levels = -1;
    for (int l = 0; l <= kHeightmapMaxLevels; ++l)
        if (HeightmapSideForLevels(l) == size)
            levels = l;
    if (levels < 0 || samples == nullptr)
        return false;
    m_Width = m_Height = size;
    m_Levels = levels;
    m_Scale = scale;
    m_Heights.assign(samples, samples + size_t(size) * size_t(size));
    RecomputePatchData();
    return true;
}

void Heightmap::RecomputePatchData()
{
    const int count = GetPatchCount();
    m_PrecomputedError.resize(size_t(count), 0.0f);
    m_MinMaxPatchHeights.resize(size_t(count) * 2, 0.0f);
    // Runs from fine to coarse because a patch reads the finished errors of its four children.
    for (int level = 0; level <= m_Levels; ++level)
    {
        const int patches = 1 << (m_Levels - level), step = 1 << level, span = 16 << level;
        for (int pz = 0; pz < patches; ++pz)
            for (int px = 0; px < patches; ++px)
            {
                const int index = GetPatchIndex(px, pz, level);
                int16_t low = INT16_MAX, high = INT16_MIN;
                float error = 0.0f;
                // Both ends are included, since a patch shares its border samples with the next
                // one.
                for (int sx = px * span; sx <= (px + 1) * span; ++sx)
                    for (int sz = pz * span; sz <= (pz + 1) * span; ++sz)
                    {
                        const int16_t h = GetRawHeight(sx, sz);
                        low = std::min(low, h);
                        high = std::max(high, h);
                        if (level == 0)
                            continue;
                        // How far the patch's coarse surface lies from the sample.
                        const int cx = (sx - px * span) / step, cz = (sz - pz * span) / step;
                        const float dx = float((sx - px * span) % step) / float(step), dz = float((sz - pz * span) % step) / float(step);
                        // Corner of the coarse quad around the sample: at level 1, sx = 5 in patch
                        // 0 gives cx 2, dx 0.5 and bx 4. On the far border dx or dz is 0, so the
                        // samples read beyond the patch carry no weight.
                        const int bx = px * span + cx * step, bz = pz * span + cz * step;
                        const float h00 = GetRawHeight(bx, bz), h10 = GetRawHeight(bx + step, bz), h01 = GetRawHeight(bx, bz + step),
                                    h11 = GetRawHeight(bx + step, bz + step);
                        const float coarse = dx > dz ? h00 + dx * (h10 - h00) + dz * (h11 - h10) : h00 + dz * (h01 - h00) + dx * (h11 - h01);
                        // The error is a vertical distance in world units, so it depends on
                        // m_Scale.y, unlike the height fractions stored below.
                        error = std::max(error, std::fabs(coarse - float(h)) * m_Scale.y / kHeightmapFullHeight);
                    }
                m_MinMaxPatchHeights[size_t(2 * index)] = float(low) / kHeightmapFullHeight;
                m_MinMaxPatchHeights[size_t(2 * index + 1)] = float(high) / kHeightmapFullHeight;
                // A coarser patch is never more exact than its children.
                if (level > 0)
                    for (int c = 0; c < 4; ++c)
                        error = std::max(error, GetPrecomputedError(px * 2 + (c & 1), pz * 2 + (c >> 1), level - 1));
                m_PrecomputedError[size_t(index)] = error;
            }
    }
}

// Checks that sizes, tables and scale agree before the data is used. A heightmap with no samples
// and zero sides counts as valid. The error text is optional.
bool Heightmap::Validate(const char* assetName, std::string* error) const
{
    auto fail = [&](const std::string& text) {
        if (error != nullptr)
            *error = FormatString("Terrain data \"%s\": ", assetName) + text;
        return false;
    };
    if (m_Width == 0 && m_Height == 0 && m_Heights.empty())
        return true;
    // Must come first, because the side and patch count below are computed by shifting with
    // m_Levels.
    if (m_Levels < 0 || m_Levels > kHeightmapMaxLevels)
        return fail(FormatString("the heightmap has %d levels, more than %d or fewer than 0.", m_Levels, kHeightmapMaxLevels));
    if (m_Width != HeightmapSideForLevels(m_Levels) || m_Height != m_Width)
        return fail(FormatString("a heightmap of %d levels has %d x %d samples, not %d x %d.", m_Levels, m_Width, m_Height,
                                 HeightmapSideForLevels(m_Levels), HeightmapSideForLevels(m_Levels)));
    if (m_Heights.size() != size_t(m_Width) * size_t(m_Height))
        return fail(FormatString("the heightmap holds %zu samples for %d x %d.", m_Heights.size(), m_Width, m_Height));
    const size_t patches = size_t(GetPatchCount());
    if (m_PrecomputedError.size() != patches || m_MinMaxPatchHeights.size() != 2 * patches)
        return fail(FormatString("the heightmap's patch tables hold %zu errors and %zu heights for %zu patches.", m_PrecomputedError.size(),
                                 m_MinMaxPatchHeights.size(), patches));
    // The horizontal scales must be positive; the vertical one needs only to be finite.
    if (!std::isfinite(m_Scale.x) || !std::isfinite(m_Scale.y) || !std::isfinite(m_Scale.z) || m_Scale.x <= 0.0f || m_Scale.z <= 0.0f)
        return fail("the heightmap's scale is not a finite positive size.");
    return true;
}

// Empties the samples and patch tables but leaves the scale, the registered colliders and the
// existing physics field as they are.
void Heightmap::Clear()
{
    m_Heights.clear();
    m_PrecomputedError.clear();
    m_MinMaxPatchHeights.clear();
    m_Width = m_Height = m_Levels = 0;
}

// Builds the field on first use. The result stays owned by the heightmap, is replaced by the next
// rebuild, and can be null without a physics module, with too few samples or when memory runs out.
PhysicsKit::HeightField* Heightmap::GetPhysicsHeightField()
{
    if (m_PhysicsField == nullptr)
        RebuildPhysics();
    return m_PhysicsField.get();
}

void Heightmap::RebuildPhysics()
{
    if (GetPhysicsInterface() == nullptr)
        return;
    // The old field goes first, so every failure below leaves none behind. Colliders are not
    // informed here; UpdatePhysics does that.
    m_PhysicsField.reset();
    if (m_Width < 2 || m_Height < 2 || m_Heights.size() < size_t(m_Width) * size_t(m_Height))
        return;
    const size_t count = size_t(m_Width) * size_t(m_Height);
    // Four bytes per sample come to about 17 GB at the largest side, so a failed allocation is
    // reported, not thrown.
    uint32_t* samples = new (std::nothrow) uint32_t[count];
    if (samples == nullptr)
    {
        ErrorStringObject(FormatString("Insufficient memory for allocating terrain physics data of %lld bytes", (long long)(count * 4)).c_str(),
                          m_Owner != nullptr ? m_Owner->GetInstanceID() : 0);
        return;
    }
    // The cast through uint16_t keeps a negative height's sign out of the upper bits: -1 becomes
    // 0xFFFF and the sample 0x80FFFF. Extended directly to 32 bits, it would spill into them.
    for (size_t i = 0; i < count; ++i)
        samples[i] = uint32_t(uint16_t(m_Heights[i])) + 0x800000u;
    PhysicsKit::HeightFieldDesc desc;
    // Rows run along x and columns along z, matching the order in which the samples are stored.
    desc.rows = uint32_t(m_Width);
    desc.columns = uint32_t(m_Height);
    desc.samples = samples;
    desc.thickness = -m_Thickness;
    desc.convexEdgeThreshold = 4.0f;
    desc.flags = 0;
    m_PhysicsField.reset(GetPhysicsInterface()->CreateHeightField(desc));
    // Freed as soon as the field is created, so the field must not go on referring to this array.
    delete[] samples;
}

void Heightmap::UpdatePhysics()
{
    RebuildPhysics();
    // Works on a copy, so a collider that registers or unregisters itself while being recreated
    // cannot upset the loop.
    dynamic_array<TerrainCollider*> colliders(m_Colliders);
    for (TerrainCollider* collider : colliders)
        collider->RecreateFromHeightmap();
}

void Heightmap::AwakeAfterLoad()
{
    // Without a physics module the colliders are left alone too, which UpdatePhysics by itself
    // would not do.
    if (GetPhysicsInterface() == nullptr)
        return;
    UpdatePhysics();
}

// A collider is listed once however often it is added, so one RemoveCollider is enough. The list
// holds plain pointers, and a collider must leave it before it is destroyed.
void Heightmap::AddCollider(TerrainCollider& collider)
{
    if (std::find(m_Colliders.begin(), m_Colliders.end(), &collider) == m_Colliders.end())
        m_Colliders.push_back(&collider);
}

void Heightmap::RemoveCollider(TerrainCollider& collider)
{
    auto found = std::find(m_Colliders.begin(), m_Colliders.end(), &collider);
    if (found != m_Colliders.end())
        m_Colliders.erase(found);
}
