#pragma once

// A polygon tessellator: contours in, triangles (polygons of up to three
// vertices) out, filled by a winding rule.

typedef float TESSreal;
typedef int TESSindex;
struct TESStesselator;
struct TESSalloc;

enum TessWindingRule
{
    TESS_WINDING_ODD,
    TESS_WINDING_NONZERO,
    TESS_WINDING_POSITIVE,
    TESS_WINDING_NEGATIVE,
    TESS_WINDING_ABS_GEQ_TWO,
};

enum TessElementType
{
    TESS_POLYGONS,
};

#define TESS_UNDEF (~(TESSindex)0)

// The allocator argument may be null (the default allocator).
TESStesselator* tessNewTess(TESSalloc* alloc);
void tessDeleteTess(TESStesselator* tess);
// size: components a vertex (2 or 3); stride: bytes between vertices.
void tessAddContour(TESStesselator* tess, int size, const void* pointer, int stride, int count);
// Only polygons of polySize 3 and vertexSize 2 are made; returns 1 on success.
int tessTesselate(TESStesselator* tess, int windingRule, int elementType, int polySize, int vertexSize, const TESSreal* normal);
int tessGetVertexCount(TESStesselator* tess);
const TESSreal* tessGetVertices(TESStesselator* tess);
int tessGetElementCount(TESStesselator* tess);
const TESSindex* tessGetElements(TESStesselator* tess);
