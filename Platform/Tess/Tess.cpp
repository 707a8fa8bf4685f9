/*
 * Turns contours of 2D points into a triangle list by driving the GLU tessellator. tessAddContour
 * gathers contours on the TESStesselator, tessTesselate feeds them to a GLU object that lives for
 * one run, and the callbacks write vertices and triangles back into the same struct, which they
 * reach through the polygon data pointer. The getters hand out that struct's buffers, so they
 * describe the last run.
 */
#include "Platform/Tess/Tess.h"

#include <GL/glu.h>

#include <vector>

struct TESStesselator
{
    // x, y pairs, one inner vector a contour.
    std::vector<std::vector<double>> contours;
    // Output: 2 floats a vertex, 3 indices a triangle.
    std::vector<TESSreal> vertices;
    std::vector<TESSindex> elements;
    // During one run: every vertex GLU may name (input then combined).
    std::vector<double> work;
    // Indices of the triangle being put together, fewer than three between callbacks.
    std::vector<TESSindex> pending;
    bool failed = false;
};

namespace
{
// Vertex data handed to GLU is an index into the run's vertices, stored in
// the pointer itself.
void* TessIndexToData(size_t index)
{
    // The + 1 keeps index 0 from becoming a null pointer; TessDataToIndex takes it off again.
    return reinterpret_cast<void*>(index + 1);
}

TESSindex TessDataToIndex(void* data)
{
    return TESSindex(reinterpret_cast<size_t>(data) - 1);
}

void TessBegin(GLenum, void*) {}

void TessEdgeFlag(GLboolean, void*)
{
    // Its presence alone makes GLU emit independent triangles.
}

// The triangles arrive as independent ones, so each third vertex closes one and moves it to
// elements.
void TessVertex(void* vertexData, void* polygonData)
{
    TESStesselator& t = *static_cast<TESStesselator*>(polygonData);
    t.pending.push_back(TessDataToIndex(vertexData));
    if (t.pending.size() == 3)
    {
        t.elements.insert(t.elements.end(), t.pending.begin(), t.pending.end());
        t.pending.clear();
    }
}

void TessEnd(void* polygonData)
{
    static_cast<TESStesselator*>(polygonData)->pending.clear();
}

// GLU calls this when it needs a vertex of its own, as where edges cross. It goes to the end of
// work: after 4 input vertices work holds 8 doubles, so the first combined vertex gets index 4.
void TessCombine(GLdouble coords[3], void*[4], GLfloat[4], void** outData, void* polygonData)
{
    TESStesselator& t = *static_cast<TESStesselator*>(polygonData);
    const size_t index = t.work.size() / 2;
    t.work.push_back(coords[0]);
    t.work.push_back(coords[1]);
    *outData = TessIndexToData(index);
}

// Only sets a flag, which tessTesselate checks once the polygon has ended.
void TessError(GLenum, void* polygonData)
{
    static_cast<TESStesselator*>(polygonData)->failed = true;
}

typedef void (*TessCallback)();
} // namespace

TESStesselator* tessNewTess(TESSalloc*)
{
    return new TESStesselator();
}

void tessDeleteTess(TESStesselator* tess)
{
    delete tess;
}

// Copies the points, so the caller's buffer need not outlive the call. A third component is
// skipped.
void tessAddContour(TESStesselator* tess, int size, const void* pointer, int stride, int count)
{
    if (tess == nullptr || pointer == nullptr || count <= 0 || size < 2)
        return;
    std::vector<double> contour;
    contour.reserve(size_t(count) * 2);
    const unsigned char* at = static_cast<const unsigned char*>(pointer);
    for (int i = 0; i < count; ++i, at += stride)
    {
        const TESSreal* v = reinterpret_cast<const TESSreal*>(at);
        contour.push_back(v[0]);
        contour.push_back(v[1]);
    }
    tess->contours.push_back(std::move(contour));
}

int tessTesselate(TESStesselator* tess, int windingRule, int elementType, int polySize, int vertexSize, const TESSreal*)
{
    if (tess == nullptr || elementType != TESS_POLYGONS || polySize != 3 || vertexSize != 2)
        return 0;
    // Indexed by TessWindingRule, so both lists must keep the same order.
    static const GLenum kRules[] = {GLU_TESS_WINDING_ODD, GLU_TESS_WINDING_NONZERO, GLU_TESS_WINDING_POSITIVE, GLU_TESS_WINDING_NEGATIVE,
                                    GLU_TESS_WINDING_ABS_GEQ_TWO};
    if (windingRule < 0 || windingRule > TESS_WINDING_ABS_GEQ_TWO)
        return 0;
    tess->vertices.clear();
    tess->elements.clear();
    tess->work.clear();
    tess->pending.clear();
    tess->failed = false;
    for (const std::vector<double>& contour : tess->contours)
        tess->work.insert(tess->work.end(), contour.begin(), contour.end());
    // GLU keeps pointers to the coordinates it is given until the end of the
    // polygon, while combined vertices are appended to `work`.
    const std::vector<double> input(tess->work);

    GLUtesselator* glu = gluNewTess();
    if (glu == nullptr)
        return 0;
    gluTessCallback(glu, GLU_TESS_BEGIN_DATA, reinterpret_cast<TessCallback>(&TessBegin));
    gluTessCallback(glu, GLU_TESS_EDGE_FLAG_DATA, reinterpret_cast<TessCallback>(&TessEdgeFlag));
    gluTessCallback(glu, GLU_TESS_VERTEX_DATA, reinterpret_cast<TessCallback>(&TessVertex));
    gluTessCallback(glu, GLU_TESS_END_DATA, reinterpret_cast<TessCallback>(&TessEnd));
    gluTessCallback(glu, GLU_TESS_COMBINE_DATA, reinterpret_cast<TessCallback>(&TessCombine));
    gluTessCallback(glu, GLU_TESS_ERROR_DATA, reinterpret_cast<TessCallback>(&TessError));
    gluTessProperty(glu, GLU_TESS_WINDING_RULE, kRules[windingRule]);
    // Spares GLU working out a normal and fixes the sign of the winding: counterclockwise contours
    // count as positive.
    gluTessNormal(glu, 0.0, 0.0, 1.0);
    gluTessBeginPolygon(glu, tess);
    // Runs on across contours, so that it matches each vertex's place in work.
    size_t index = 0;
    // Sized in full before the loop, because GLU holds pointers into it until the polygon ends and
    // growing it would leave them dangling. 5 points give 10 input values and 15 here.
    std::vector<double> coords(input.size() / 2 * 3);
    for (const std::vector<double>& contour : tess->contours)
    {
        gluTessBeginContour(glu);
        for (size_t i = 0; i < contour.size() / 2; ++i, ++index)
        {
            double* c = &coords[index * 3];
            c[0] = input[index * 2];
            c[1] = input[index * 2 + 1];
            c[2] = 0.0;
            gluTessVertex(glu, c, TessIndexToData(index));
        }
        gluTessEndContour(glu);
    }
    gluTessEndPolygon(glu);
    gluDeleteTess(glu);
    if (tess->failed)
    {
        // Drops triangles made before the error; vertices is still empty, so both counts read 0.
        tess->elements.clear();
        return 0;
    }
    tess->vertices.reserve(tess->work.size());
    for (double v : tess->work)
        tess->vertices.push_back(TESSreal(v));
    // A successful run uses up the contours, so the next polygon starts from none.
    tess->contours.clear();
    return 1;
}

int tessGetVertexCount(TESStesselator* tess)
{
    return tess != nullptr ? int(tess->vertices.size() / 2) : 0;
}

// The pointer holds until the next run or tessDeleteTess.
const TESSreal* tessGetVertices(TESStesselator* tess)
{
    return tess != nullptr ? tess->vertices.data() : nullptr;
}

int tessGetElementCount(TESStesselator* tess)
{
    return tess != nullptr ? int(tess->elements.size() / 3) : 0;
}

const TESSindex* tessGetElements(TESStesselator* tess)
{
    return tess != nullptr ? tess->elements.data() : nullptr;
}
