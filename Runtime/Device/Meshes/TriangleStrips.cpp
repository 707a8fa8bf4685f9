/*
 * Converts 16-bit strips to triangle lists with one scan that either counts or writes, so both
 * passes agree on which triangles are dropped. Appending sizes the array from the count and then
 * writes behind the old content. The other direction filters a triangle list, hands it to a
 * StripBuilder and copies the joined strip out.
 */
#include "Runtime/Device/Meshes/TriangleStrips.h"

#include "Runtime/Device/Meshes/TriangleStripifier.h"

#include <vector>

namespace
{
// One scan serves counting (out null) and converting.
template <class Index> unsigned ScanStrip(const uint16_t* strip, unsigned count, Index* out)
{
    // The length test also keeps count - 2 from wrapping, since count is unsigned.
    if (strip == nullptr || count < 3)
        return 0;
    unsigned triangles = 0;
    for (unsigned i = 0; i < count - 2; ++i)
    {
        const uint16_t a = strip[i];
        const uint16_t b = strip[i + 1];
        const uint16_t c = strip[i + 2];
        if (a == b || a == c || b == c)
            continue;
        if (out != nullptr)
        {
            // Strip 0 1 2 3 gives (0, 1, 2) at position 0 and (2, 1, 3) at position 1.
            const bool odd = (i & 1) != 0;
            out[0] = odd ? b : a;
            out[1] = odd ? a : b;
            out[2] = c;
            out += 3;
        }
        ++triangles;
    }
    return triangles;
}

template <class Index> void AppendStrip(const uint16_t* strip, unsigned count, dynamic_array<Index>& triangles)
{
    const unsigned added = CountStripTriangles(strip, count);
    if (added == 0)
        return;
    // Taken before the resize, which may move the storage; for that reason strip must not point
    // into triangles.
    const size_t oldSize = triangles.size();
    triangles.resize(oldSize + size_t(added) * 3);
    ScanStrip(strip, count, triangles.data() + oldSize);
}
} // namespace

unsigned CountStripTriangles(const uint16_t* strip, unsigned count)
{
    return ScanStrip<uint16_t>(strip, count, nullptr);
}

void StripToTriangles(const uint16_t* strip, unsigned count, uint16_t* out)
{
    ScanStrip(strip, count, out);
}

void StripToTriangles(const uint16_t* strip, unsigned count, uint32_t* out)
{
    ScanStrip(strip, count, out);
}

void AppendStripAsTriangles(const uint16_t* strip, unsigned count, dynamic_array<uint16_t>& triangles)
{
    AppendStrip(strip, count, triangles);
}

void AppendStripAsTriangles(const uint16_t* strip, unsigned count, dynamic_array<uint32_t>& triangles)
{
    AppendStrip(strip, count, triangles);
}

bool Stripify(const uint32_t* indices, unsigned indexCount, dynamic_array<uint32_t>& strip)
{
    strip.clear();
    if (indices == nullptr || indexCount < 3)
        return false;
    // Triangles with a repeated index cover nothing: they are left out.
    std::vector<uint32_t> triangles;
    triangles.reserve(indexCount / 3 * 3);
    // An incomplete last triangle is ignored: 8 indices give two triangles.
    for (unsigned t = 0; t + 2 < indexCount; t += 3)
    {
        const uint32_t* v = indices + t;
        if (v[0] != v[1] && v[0] != v[2] && v[1] != v[2])
            triangles.insert(triangles.end(), v, v + 3);
    }
    StripBuilder builder;
    StripBuildInput input;
    input.triangleCount = uint32_t(triangles.size() / 3);
    input.indices32 = triangles.data();
    StripBuildResult result;
    // The order matters: an empty list never reaches the builder, and the result is read after
    // both Init and Compute have succeeded.
    if (input.triangleCount == 0 || !builder.Init(input) || !builder.Compute(result) || result.stripCount != 1 ||
        result.stripLengths[0] == 0)
        return false;

    const uint32_t length = result.stripLengths[0];
    // A strip whose capacity already fits keeps its memory.
    if (strip.capacity() != length)
    {
        strip.clear_dealloc();
        strip.reserve(length);
    }
    // The vertices belong to the local builder, so they must be copied before it is destroyed.
    strip.assign(result.stripVertices, result.stripVertices + length);
    return true;
}
