#pragma once

#include <cstdint>

// Triangle lists of strip and quads index runs, shared by the mesh's
// triangle queries and its device upload.

// Triangle k of a strip is (k, k+1, k+2); odd k swap their first two indices
// to keep the winding; triangles with a repeated index are skipped.
template <class Out> void AppendStripTriangles(const uint16_t* indices, uint32_t count, Out& out)
{
    for (uint32_t k = 0; k + 2 < count; ++k)
    {
        const uint16_t a = indices[k], b = indices[k + 1], c = indices[k + 2];
        if (a == b || b == c || a == c)
            continue;
        if (k & 1)
            out.insert(out.end(), {b, a, c});
        else
            out.insert(out.end(), {a, b, c});
    }
}

// Each complete group (a, b, c, d) gives (a, b, c) and (a, c, d).
template <class Out> void AppendQuadTriangles(const uint16_t* indices, uint32_t count, Out& out)
{
    for (uint32_t q = 0; q + 3 < count; q += 4)
        out.insert(out.end(), {indices[q], indices[q + 1], indices[q + 2], indices[q], indices[q + 2], indices[q + 3]});
}
