/*
 * Moves interleaved vertices into world space and packs them without gaps into a destination
 * buffer. TransformVertices tests whether the layout fits one of the fixed kernels, and otherwise
 * passes the same arguments to TransformVerticesGeneral, which gathers them in a GeneralTransform
 * and picks one of four loops. Both routes write position, normal, extra bytes and tangent in that
 * order, so the output layout does not depend on the route taken. Sprites have their own entry,
 * which picks a kernel by the attributes wanted. Nothing is kept between calls, and the
 * destination must already have room for the whole output.
 */
#include "Runtime/Device/GfxDevice/TransformVertices.h"

#include <cstring>

#include "Runtime/Device/GfxDevice/VectorMathKernels.h"
#include "Core/Math/Color.h"
#include "Core/Math/Matrix3x3.h"
#include "Core/Math/Matrix4x4.h"

namespace
{
// Treats p as a point with w = 1: the translation column is added, and the matrix's fourth row is
// ignored, so there is no perspective divide.
inline void TransformPoint3x4(const Matrix4x4f& m, const float* p, float* out)
{
    out[0] = m.Get(0, 0) * p[0] + m.Get(0, 1) * p[1] + m.Get(0, 2) * p[2] + m.Get(0, 3);
    out[1] = m.Get(1, 0) * p[0] + m.Get(1, 1) * p[1] + m.Get(1, 2) * p[2] + m.Get(1, 3);
    out[2] = m.Get(2, 0) * p[0] + m.Get(2, 1) * p[1] + m.Get(2, 2) * p[2] + m.Get(2, 3);
}

// The upper 3x3 of m (column-major, 9 floats) times v.
inline void Multiply3x3(const float* m, const float* v, float* out)
{
    out[0] = m[0] * v[0] + m[3] * v[1] + m[6] * v[2];
    out[1] = m[1] * v[0] + m[4] * v[1] + m[7] * v[2];
    out[2] = m[2] * v[0] + m[5] * v[1] + m[8] * v[2];
}

// Fills the column-major order that Multiply3x3 reads: element (0, 2), for example, lands at index
// 6.
void Upper3x3(const Matrix4x4f& m, float* out)
{
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
            out[column * 3 + row] = m.Get(row, column);
}
} // namespace

namespace
{
// What the four general loops share; each loop handles one combination of
// normal and tangent, so the per-vertex work has no presence tests.
struct GeneralTransform
{
    const Matrix4x4f* matrix;
    // Tangents go through world3x3 and normals through normal3x3; the two differ only when the
    // non-uniform scale flag is set.
    float world3x3[9];
    float normal3x3[9];
    const uint8_t* source;
    size_t stride;
    int normalOffset;
    int tangentOffset;
    const uint8_t* extraSource;
    size_t extraSize;
    size_t extraStride;
};

// The position is the first 12 bytes of the vertex. The memcpy calls allow byte pointers that are
// not aligned for floats. Like the other writers, this returns the address just past its output,
// where the next field starts.
inline uint8_t* WritePosition(const GeneralTransform& t, const uint8_t* vertex, uint8_t* out)
{
    float in[3], result[3];
    memcpy(in, vertex, 12);
    TransformPoint3x4(*t.matrix, in, result);
    memcpy(out, result, 12);
    return out + 12;
}

inline uint8_t* WriteNormal(const GeneralTransform& t, const uint8_t* vertex, uint8_t* out)
{
    float in[3], result[3];
    memcpy(in, vertex + t.normalOffset, 12);
    Multiply3x3(t.normal3x3, in, result);
    memcpy(out, result, 12);
    return out + 12;
}

// With no extra bytes, extraSource is not used in the copy and the output position does not move.
inline uint8_t* WriteExtra(const GeneralTransform& t, uint32_t v, uint8_t* out)
{
    if (t.extraSize != 0)
        memcpy(out, t.extraSource + v * t.extraStride, t.extraSize);
    return out + t.extraSize;
}

inline uint8_t* WriteTangent(const GeneralTransform& t, const uint8_t* vertex, uint8_t* out)
{
    float in[4], result[4];
    memcpy(in, vertex + t.tangentOffset, 16);
    Multiply3x3(t.world3x3, in, result);
    // Only x, y and z are rotated and scaled; w is carried over from the source.
    result[3] = in[3];
    memcpy(out, result, 16);
    return out + 16;
}

template <bool kNormal, bool kTangent> uint8_t* TransformLoop(const GeneralTransform& t, uint32_t count, uint8_t* out)
{
    for (uint32_t v = 0; v < count; ++v)
    {
        const uint8_t* vertex = t.source + v * t.stride;
        out = WritePosition(t, vertex, out);
        if (kNormal)
            out = WriteNormal(t, vertex, out);
        // The extra bytes belong between the normal and the tangent; the fixed kernels use the
        // same order, so both must change together.
        out = WriteExtra(t, v, out);
        if (kTangent)
            out = WriteTangent(t, vertex, out);
    }
    return out;
}

uint8_t* TransformPositions(const GeneralTransform& t, uint32_t count, uint8_t* out)
{
    return TransformLoop<false, false>(t, count, out);
}

uint8_t* TransformPositionsNormals(const GeneralTransform& t, uint32_t count, uint8_t* out)
{
    return TransformLoop<true, false>(t, count, out);
}

uint8_t* TransformPositionsTangents(const GeneralTransform& t, uint32_t count, uint8_t* out)
{
    return TransformLoop<false, true>(t, count, out);
}

uint8_t* TransformPositionsNormalsTangents(const GeneralTransform& t, uint32_t count, uint8_t* out)
{
    return TransformLoop<true, true>(t, count, out);
}
} // namespace

size_t TransformVerticesGeneral(uint8_t* destination, const Matrix4x4f& matrix, uint32_t vertexCount, const uint8_t* source,
                                int normalOffset, int tangentOffset, int stride, const uint8_t* extraSource, int extraSize, int extraStride,
                                uint32_t flags)
{
    GeneralTransform t;
    t.matrix = &matrix;
    Upper3x3(matrix, t.world3x3);
    memcpy(t.normal3x3, t.world3x3, sizeof(t.normal3x3));
    // Under non-uniform scale the plain matrix would tilt normals off the surface. With scale (2,
    // 1, 1), tangent (1, -1, 0) becomes (2, -1, 0); the inverse transpose turns normal (1, 1, 0)
    // into (0.5, 1, 0), and their dot product is still 0.
    if (flags & kTransformVerticesNonUniformScale)
    {
        Matrix3x3f inverse;
        memcpy(inverse.m_Data, t.world3x3, sizeof(t.world3x3));
        inverse.InvertTranspose();
        memcpy(t.normal3x3, inverse.m_Data, sizeof(t.normal3x3));
    }
    t.source = source;
    t.stride = size_t(stride);
    t.normalOffset = normalOffset;
    t.tangentOffset = tangentOffset;
    t.extraSource = extraSource;
    t.extraSize = extraSize > 0 ? size_t(extraSize) : 0;
    t.extraStride = size_t(extraStride);
    uint8_t* end;
    // An offset of 0 or more means the attribute is present; a negative one means it is absent.
    if (normalOffset >= 0)
        end = tangentOffset >= 0 ? TransformPositionsNormalsTangents(t, vertexCount, destination)
                                 : TransformPositionsNormals(t, vertexCount, destination);
    else
        end = tangentOffset >= 0 ? TransformPositionsTangents(t, vertexCount, destination) : TransformPositions(t, vertexCount, destination);
    return size_t(end - destination);
}

size_t TransformVertices(uint8_t* destination, const Matrix4x4f& matrix, uint32_t vertexCount, const uint8_t* source, int normalOffset,
                         int tangentOffset, int stride, const uint8_t* extraSource, int extraSize, int extraStride, uint32_t flags)
{
    const bool hasNormal = normalOffset >= 0;
    const bool hasTangent = tangentOffset >= 0;
    // The kernels advance the extra pointer by the vertex stride, read normals at offset 12, have
    // no inverse-transpose step and no variant with a tangent but no normal, and copy at most 20
    // extra bytes. A layout outside these limits takes the general loops.
    const bool fast = extraSize < 24 && (extraSize == 0 || extraStride == stride) && flags == 0 && !(hasTangent && !hasNormal) &&
                      (!hasNormal || normalOffset == 12);
    if (!fast)
        return TransformVerticesGeneral(destination, matrix, vertexCount, source, normalOffset, tangentOffset, stride, extraSource,
                                        extraSize, extraStride, flags);
    // With a normal, a tangent and 8 extra bytes this selects row 2, column 2, and each vertex
    // takes 12 + 12 + 8 + 16 = 48 bytes.
    const int row = hasNormal ? (hasTangent ? 2 : 1) : 0;
    const TransformVerticesKernel kernel = GetTransformVerticesKernel(row, extraSize / 4);
    kernel(source, source + size_t(vertexCount) * stride, extraSource, matrix.GetPtr(), destination, stride,
           hasTangent ? source + tangentOffset : nullptr);
    return size_t(vertexCount) * (12 + (hasNormal ? 12 : 0) + extraSize + (hasTangent ? 16 : 0));
}

int TransformSpriteVertices(uint8_t* destination, const Matrix4x4f& matrix, const void* vertices, int vertexCount, ColorRGBA32 color,
                            bool wantNormal, bool wantTangent)
{
    const uint8_t* start = static_cast<const uint8_t*>(vertices);
    // A negative count is treated as zero, so the kernel gets an empty range and writes nothing;
    // the stride is still returned.
    const uint8_t* end = start + size_t(vertexCount > 0 ? vertexCount : 0) * 20;
    uint32_t word;
    memcpy(&word, &color, 4);
    // The test for both attributes comes first; a tangent asked for without a normal falls through
    // to the plain 24-byte layout.
    if (wantNormal && wantTangent)
    {
        TransformSpriteVerticesNormalTangent(start, end, matrix.GetPtr(), destination, word);
        return 52;
    }
    if (wantNormal)
    {
        TransformSpriteVerticesNormal(start, end, matrix.GetPtr(), destination, word);
        return 36;
    }
    TransformSpriteVertices(start, end, matrix.GetPtr(), destination, word);
    return 24;
}
