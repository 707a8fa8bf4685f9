/*
 * Transforms vertices by a matrix into a tightly packed output: position, then normal, extra bytes
 * and tangent where present. TransformVertices picks a specialised kernel when the layout fits one
 * and otherwise falls back to TransformVerticesGeneral, which also handles non-uniform scale. Both
 * return the number of bytes the output takes.
 */
#include "Runtime/GfxDevice/TransformVertices.h"

#include <cstring>

#include "Runtime/GfxDevice/VectorMathKernels.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Matrix4x4.h"

namespace
{
// Takes p as a point with w = 1, so the translation column is added; the bottom row of m is
// ignored.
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

void Upper3x3(const Matrix4x4f& m, float* out)
{
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
            out[column * 3 + row] = m.Get(row, column);
}
} // namespace

size_t TransformVerticesGeneral(uint8_t* destination, const Matrix4x4f& matrix, uint32_t vertexCount, const uint8_t* source,
                                int normalOffset, int tangentOffset, int stride, const uint8_t* extraSource, int extraSize, int extraStride,
                                uint32_t flags)
{
    float world3x3[9];
    Upper3x3(matrix, world3x3);
    float normal3x3[9];
    memcpy(normal3x3, world3x3, sizeof(normal3x3));
    // Normals need the inverse transpose to stay perpendicular to the surface: a scale of 2 along
    // x multiplies a normal's x by 0.5. The result is not renormalised.
    if (flags & kTransformVerticesNonUniformScale)
    {
        Matrix3x3f inverse;
        memcpy(inverse.m_Data, world3x3, sizeof(world3x3));
        inverse.InvertTranspose();
        memcpy(normal3x3, inverse.m_Data, sizeof(normal3x3));
    }
    uint8_t* out = destination;
    for (uint32_t v = 0; v < vertexCount; ++v)
    {
        const uint8_t* vertex = source + size_t(v) * stride;
        float in[4], result[4];
        memcpy(in, vertex, 12);
        TransformPoint3x4(matrix, in, result);
        memcpy(out, result, 12);
        out += 12;
        if (normalOffset >= 0)
        {
            memcpy(in, vertex + normalOffset, 12);
            Multiply3x3(normal3x3, in, result);
            memcpy(out, result, 12);
            out += 12;
        }
        if (extraSize > 0)
        {
            memcpy(out, extraSource + size_t(v) * extraStride, size_t(extraSize));
            out += extraSize;
        }
        if (tangentOffset >= 0)
        {
            // Tangents lie in the surface, so they take the plain 3x3 even when normals do not; w
            // is carried over unchanged.
            memcpy(in, vertex + tangentOffset, 16);
            Multiply3x3(world3x3, in, result);
            result[3] = in[3];
            memcpy(out, result, 16);
            out += 16;
        }
    }
    return size_t(out - destination);
}

size_t TransformVertices(uint8_t* destination, const Matrix4x4f& matrix, uint32_t vertexCount, const uint8_t* source, int normalOffset,
                         int tangentOffset, int stride, const uint8_t* extraSource, int extraSize, int extraStride, uint32_t flags)
{
    const bool hasNormal = normalOffset >= 0;
    const bool hasTangent = tangentOffset >= 0;
    // The kernels receive one stride, no flags and no normal offset, so extra data must share the
    // vertex stride and a normal must directly follow the 12-byte position.
    const bool fast = extraSize < 24 && (extraSize == 0 || extraStride == stride) && flags == 0 && !(hasTangent && !hasNormal) &&
                      (!hasNormal || normalOffset == 12);
    if (!fast)
        return TransformVerticesGeneral(destination, matrix, vertexCount, source, normalOffset, tangentOffset, stride, extraSource,
                                        extraSize, extraStride, flags);
    const int row = hasNormal ? (hasTangent ? 2 : 1) : 0;
    // The limit of 24 keeps the second index at 5 or less: 20 extra bytes give 5.
    const TransformVerticesKernel kernel = GetTransformVerticesKernel(row, extraSize / 4);
    kernel(source, source + size_t(vertexCount) * stride, extraSource, matrix.GetPtr(), destination, stride,
           hasTangent ? source + tangentOffset : nullptr);
    // With a normal, a tangent and 8 extra bytes, a vertex takes 12 + 12 + 8 + 16 = 48 bytes.
    return size_t(vertexCount) * (12 + (hasNormal ? 12 : 0) + extraSize + (hasTangent ? 16 : 0));
}
