#include "Runtime/Objects/Geometry/VertexWelding.h"

#include <cstring>

#include "Core/Logging/LogAssert.h"
#include "Core/Strings/StringUtilities.h"

namespace
{
const uint32_t kNoVertex = 0xFFFFFFFFu;
const size_t kMaxVertices = 65536;

uint32_t FloatBits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

// Only equal positions in one bucket merge. Equal floats differ in bits only
// as 0 and -0, which change bit 31 of the sum alone, so the mask keeps them
// together.
uint32_t HashPosition(const Vector3f& p)
{
    uint32_t h = (FloatBits(p.x) + 11u * FloatBits(p.y) - 17u * FloatBits(p.z)) & 0x7FFFFFFFu;
    return h ^ (h >> 12) ^ (h >> 22);
}
} // namespace

bool WeldVertices(dynamic_array<Vector3f>& positions, dynamic_array<uint16_t>& indices, dynamic_array<uint16_t>& remap)
{
    const size_t n = positions.size();
    if (n > kMaxVertices)
    {
        remap.clear();
        ErrorString(FormatString("WeldVertices: %zu vertices are more than 16-bit indices can address", n).c_str());
        return false;
    }
    for (uint16_t index : indices)
    {
        if (index >= n)
        {
            remap.clear();
            ErrorString(FormatString("WeldVertices: index %u is out of range for %zu vertices", unsigned(index), n).c_str());
            return false;
        }
    }

    remap.resize_uninitialized(n);
    size_t buckets = 1;
    while (buckets < n)
        buckets <<= 1;

    // Bucket heads first, then one chain link per kept vertex.
    uint32_t* heads = static_cast<uint32_t*>(VELKO_MALLOC(kMemTempAlloc, (buckets + n) * sizeof(uint32_t)));
    if (heads == nullptr)
    {
        // The memory manager has reported it.
        remap.clear();
        return false;
    }
    uint32_t* next = heads + buckets;
    for (size_t b = 0; b < buckets; ++b)
        heads[b] = kNoVertex;

    uint32_t kept = 0;
    for (size_t i = 0; i < n; ++i)
    {
        const Vector3f p = positions[i];
        const size_t bucket = HashPosition(p) & (buckets - 1);
        uint32_t match = kNoVertex;
        for (uint32_t k = heads[bucket]; k != kNoVertex; k = next[k])
        {
            // Float comparison: a NaN coordinate never matches.
            if (positions[k].x == p.x && positions[k].y == p.y && positions[k].z == p.z)
            {
                match = k;
                break;
            }
        }
        if (match != kNoVertex)
        {
            remap[i] = uint16_t(match);
            continue;
        }
        remap[i] = uint16_t(kept);
        positions[kept] = p;
        next[kept] = heads[bucket];
        heads[bucket] = kept;
        ++kept;
    }
    VELKO_FREE(kMemTempAlloc, heads);

    if (kept == n)
        return false;
    positions.resize(kept);
    for (uint16_t& index : indices)
        index = remap[index];
    return true;
}
