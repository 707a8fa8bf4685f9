/*
 * Turns an edge mask into the triangles of a terrain patch and caches the result as a strip of
 * 16-bit indices. The list is put together from stitched sides, four corners and the plain cells
 * left inside, regions that meet without overlapping. The cache is created and destroyed by static
 * initialisation callbacks; while it does not exist, the strip lookup returns null with a count of
 * 0.
 */
#include "Runtime/Simulation/Terrain/TerrainPatchIndices.h"

#include <utility>

#include "Core/Misc/StaticInitialize.h"
#include "Runtime/Device/Meshes/TriangleStrips.h"

namespace
{
struct PatchIndexRecord
{
    int count = 0;
    uint16_t* indices = nullptr;
    // Set on the first attempt, even when no strip came out of it, so a failed mask is not tried
    // again.
    bool built = false;
};
PatchIndexRecord* s_PatchIndexCache = nullptr;

void CreatePatchIndexCache(void*)
{
    s_PatchIndexCache = new PatchIndexRecord[16];
}

void DestroyPatchIndexCache(void*)
{
    if (s_PatchIndexCache == nullptr)
        return;
    for (int i = 0; i < 16; ++i)
        delete[] s_PatchIndexCache[i].indices;
    delete[] s_PatchIndexCache;
    s_PatchIndexCache = nullptr;
}

[[maybe_unused]] const int s_PatchIndexCacheRegistered =
    RegisterStaticInitCallback(0, &CreatePatchIndexCache, &DestroyPatchIndexCache, 0, nullptr);

struct PatchCorner
{
    int i, j;
};

// Appends a triangle given in the top-left corner's frame, mirrored along x
// and/or z (a single mirror turns the triangle over, so two corners swap).
void AppendMirrored(dynamic_array<uint32_t>& out, PatchCorner a, PatchCorner b, PatchCorner c, bool mirrorI, bool mirrorJ)
{
    // A vertex index is 17 * i + j, with i along x and j along z. Mirrored along x, {0, 16}
    // becomes {16, 16}, index 17 * 16 + 16 = 288, the highest one, so 16 bits are enough.
    auto map = [&](PatchCorner p) { return uint32_t(17 * (mirrorI ? 16 - p.i : p.i) + (mirrorJ ? 16 - p.j : p.j)); };
    if (mirrorI != mirrorJ)
        std::swap(b, c);
    out.push_back(map(a));
    out.push_back(map(b));
    out.push_back(map(c));
}

void AppendTriangle(dynamic_array<uint32_t>& out, PatchCorner a, PatchCorner b, PatchCorner c)
{
    AppendMirrored(out, a, b, c, false, false);
}
} // namespace

dynamic_array<uint32_t> BuildPatchTriangles(uint32_t mask)
{
    mask &= 15;
    // A clear bit means stitch: mask 14 makes left true and the other three false.
    const bool left = !(mask & 1), right = !(mask & 2), top = !(mask & 4), bottom = !(mask & 8);
    dynamic_array<uint32_t> out(kMemVertexData);
    out.reserve(1734);
    // Stitched sides: fans over two border cells each, positions 2 to 14.
    for (int k = 2; k <= 12 && left; k += 2)
    {
        // The odd border vertex {0, k + 1} is left out, because a neighbour with twice the spacing
        // has no vertex there and a height difference would open a crack. Three triangles replace
        // the four of two plain cells.
        AppendTriangle(out, {1, k}, {0, k}, {1, k + 1});
        AppendTriangle(out, {0, k}, {0, k + 2}, {1, k + 1});
        AppendTriangle(out, {0, k + 2}, {1, k + 2}, {1, k + 1});
    }
    for (int k = 2; k <= 12 && right; k += 2)
    {
        AppendTriangle(out, {15, k}, {15, k + 1}, {16, k});
        AppendTriangle(out, {16, k}, {15, k + 1}, {16, k + 2});
        AppendTriangle(out, {16, k + 2}, {15, k + 1}, {15, k + 2});
    }
    for (int k = 2; k <= 12 && top; k += 2)
    {
        AppendTriangle(out, {k, 16}, {k + 1, 15}, {k, 15});
        AppendTriangle(out, {k + 1, 15}, {k, 16}, {k + 2, 16});
        AppendTriangle(out, {k + 2, 16}, {k + 2, 15}, {k + 1, 15});
    }
    for (int k = 2; k <= 12 && bottom; k += 2)
    {
        AppendTriangle(out, {k, 0}, {k, 1}, {k + 1, 1});
        AppendTriangle(out, {k + 1, 1}, {k + 2, 0}, {k, 0});
        AppendTriangle(out, {k + 2, 0}, {k + 1, 1}, {k + 2, 1});
    }
    // Corners: top-left, top-right, bottom-left, bottom-right, written in the
    // top-left corner's frame.
    struct CornerSides
    {
        bool sideI, sideJ, mirrorI, mirrorJ;
    };
    const CornerSides corners[4] = {{left, top, false, false}, {right, top, true, false}, {left, bottom, false, true}, {right, bottom, true, true}};
    for (const CornerSides& c : corners)
    {
        // With one stitched side the corner covers two border cells along it and skips that side's
        // odd vertex, here {0, 15}. With both stitched, {0, 15} and {1, 16} are skipped; with
        // neither, the interior loop covers the corner.
        if (c.sideI && !c.sideJ)
        {
            AppendMirrored(out, {1, 15}, {1, 14}, {0, 14}, c.mirrorI, c.mirrorJ);
            AppendMirrored(out, {0, 16}, {1, 15}, {0, 14}, c.mirrorI, c.mirrorJ);
            AppendMirrored(out, {1, 15}, {0, 16}, {1, 16}, c.mirrorI, c.mirrorJ);
        }
        else if (!c.sideI && c.sideJ)
        {
            AppendMirrored(out, {0, 16}, {1, 15}, {0, 15}, c.mirrorI, c.mirrorJ);
            AppendMirrored(out, {1, 15}, {2, 16}, {2, 15}, c.mirrorI, c.mirrorJ);
            AppendMirrored(out, {2, 16}, {1, 15}, {0, 16}, c.mirrorI, c.mirrorJ);
        }
        else if (c.sideI && c.sideJ)
        {
            AppendMirrored(out, {0, 14}, {1, 15}, {1, 14}, c.mirrorI, c.mirrorJ);
            AppendMirrored(out, {1, 15}, {2, 16}, {2, 15}, c.mirrorI, c.mirrorJ);
            AppendMirrored(out, {0, 16}, {1, 15}, {0, 14}, c.mirrorI, c.mirrorJ);
            AppendMirrored(out, {2, 16}, {1, 15}, {0, 16}, c.mirrorI, c.mirrorJ);
        }
    }
    // Interior cells, row by row.
    const int iBegin = left ? 1 : 0, iEnd = right ? 15 : 16, jBegin = bottom ? 1 : 0, jEnd = top ? 15 : 16;
    // A stitched side takes its border row or column out of this loop. With left alone stitched,
    // 15 x 16 = 240 cells give 480 triangles, and the 6 fans and 2 corners add 24, for 504.
    for (int j = jBegin; j < jEnd; ++j)
        for (int i = iBegin; i < iEnd; ++i)
        {
            const uint32_t v = uint32_t(17 * i + j);
            const uint32_t cell[6] = {v, v + 1, v + 18, v, v + 18, v + 17};
            out.insert(out.end(), cell, cell + 6);
        }
    return out;
}

const uint16_t* GetPatchIndexStrip(uint32_t mask, int& count)
{
    if (s_PatchIndexCache == nullptr)
    {
        count = 0;
        return nullptr;
    }
    PatchIndexRecord& record = s_PatchIndexCache[mask & 15];
    if (!record.built)
    {
        record.built = true;
        dynamic_array<uint32_t> triangles = BuildPatchTriangles(mask);
        dynamic_array<uint32_t> strip(kMemTempAlloc);
        if (Stripify(triangles.data(), unsigned(triangles.size()), strip))
        {
            record.indices = new uint16_t[strip.size()];
            for (size_t i = 0; i < strip.size(); ++i)
                record.indices[i] = uint16_t(strip[i]);
            record.count = int(strip.size());
        }
    }
    count = record.count;
    // The array stays owned by the cache; callers must not free it.
    return record.indices;
}
