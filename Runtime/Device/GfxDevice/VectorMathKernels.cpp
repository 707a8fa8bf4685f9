/*
 * Holds the inner loops that transform vertex streams, sprite vertices and skinned vertices into
 * packed output. Each family is one template whose flags and sizes are compile-time constants, and
 * macros or thin wrappers give its instances plain function names. Stream and sprite kernels load
 * the matrix into AffineColumns once, compute with Point and Direction, and write through Store3
 * or memcpy; skinning blends a new matrix for each vertex and uses scalar arithmetic. Fields are
 * written in ascending address order, which the wide stores rely on. The loops stop on a source
 * end pointer, and the kernels share no mutable state.
 */
#include "Runtime/Device/GfxDevice/VectorMathKernels.h"

#include <cstring>

namespace
{
// The upper 3x3 times v; also the skinning kernels' normals and tangents.
inline void TransformDirection(const float* m, const float* v, float* out)
{
    // Reading v into locals first means out may be the same array as v.
    const float x = v[0], y = v[1], z = v[2];
    out[0] = m[0] * x + m[4] * y + m[8] * z;
    out[1] = m[1] * x + m[5] * y + m[9] * z;
    out[2] = m[2] * x + m[6] * y + m[10] * z;
}

// Four floats as one value: the compiler keeps it in one vector register and
// does the four lanes' products and sums as single instructions (plain
// element-wise arithmetic, so each lane rounds exactly like the scalar sums).
typedef float Float4 __attribute__((vector_size(16)));

// The matrix's columns with the fourth lane zeroed: lane r of a product is
// row r, and the unused lane stays a harmless zero.
struct AffineColumns
{
    explicit AffineColumns(const float* m)
    {
        // Each memcpy takes one whole column, so the matrix pointer needs no 16-byte alignment.
        memcpy(&x, m, 16);
        memcpy(&y, m + 4, 16);
        memcpy(&z, m + 8, 16);
        memcpy(&w, m + 12, 16);
        // The matrix's bottom row is dropped here. Otherwise an affine matrix's m[15] = 1 would
        // put 1 in the fourth lane of every point.
        x[3] = y[3] = z[3] = w[3] = 0.0f;
    }
    Float4 x, y, z, w;
};

// Copies one float into all four lanes, so that multiplying by a column scales the whole column.
// The source may be unaligned.
inline Float4 Broadcast(const uint8_t* source)
{
    float value;
    memcpy(&value, source, 4);
    return Float4{value, value, value, value};
}

// Row r = m(r,0) x + m(r,1) y + m(r,2) z, summed left to right like the
// general loops; points add the translation last.
inline Float4 Direction(const AffineColumns& m, const uint8_t* source)
{
    return m.x * Broadcast(source) + m.y * Broadcast(source + 4) + m.z * Broadcast(source + 8);
}

// Reads only 12 bytes from source, since the three coordinates are loaded one at a time; nothing
// past z is touched.
inline Float4 Point(const AffineColumns& m, const uint8_t* source)
{
    return Direction(m, source) + m.w;
}

// Writes three floats. kPadded: the vertex's next field is written after this
// one, so a single 16-byte store may spill its fourth lane there.
template <bool kPadded> inline void Store3(uint8_t* destination, Float4 value)
{
    // The padded form writes 4 bytes beyond the three floats, so it is valid only when a later
    // write covers them. The other form writes exactly 8 + 4 bytes, which keeps the last field of
    // the last vertex inside the destination.
    if (kPadded)
        memcpy(destination, &value, 16);
    else
    {
        const float z = value[2];
        memcpy(destination, &value, 8);
        memcpy(destination + 8, &z, 4);
    }
}

// Handles one vertex per pass. Source, extra and tangent pointers all advance by the same stride,
// while dst advances by the packed size. An attribute that is switched off has its pointer neither
// read nor advanced, so tangent may be null when kTangent is false.
template <bool kNormal, bool kTangent, int kExtra>
void TransformStream(const uint8_t* src, const uint8_t* end, const uint8_t* extra, const float* matrix, uint8_t* dst, int stride,
                     const uint8_t* tangent)
{
    const AffineColumns m(matrix);
    for (; src < end; src += stride)
    {
        // A wide store is allowed if anything follows the position. With a normal and 8 extra
        // bytes, the position store covers bytes 0 to 15 and the normal store 12 to 27, then the
        // extra bytes fill 24 to 31 and repair the spill.
        Store3<(kNormal || kExtra > 0 || kTangent)>(dst, Point(m, src));
        dst += 12;
        if (kNormal)
        {
            Store3<(kExtra > 0 || kTangent)>(dst, Direction(m, src + 12));
            dst += 12;
        }
        if (kExtra > 0)
        {
            // This must come after the stores above, because it overwrites the zero lane they left
            // in its first 4 bytes.
            memcpy(dst, extra, kExtra);
            extra += stride;
            dst += kExtra;
        }
        if (kTangent)
        {
            // The tangent has a fourth float of its own, so the wide store stays inside the field.
            // Its zero lane is then replaced by the source w; swapping the two lines would lose w.
            Store3<true>(dst, Direction(m, tangent));
            memcpy(dst + 12, tangent + 12, 4);
            tangent += stride;
            dst += 16;
        }
    }
}

template <bool kNormal, bool kTangent>
void TransformSprites(const uint8_t* src, const uint8_t* end, const float* m, uint8_t* dst, uint32_t color)
{
    const AffineColumns columns(m);
    // Sprites are flat, so one normal and one tangent serve the whole run. They are the negated
    // third column and the first column of the matrix, not normalised, so any scale in the matrix
    // stays in them. An identity matrix gives normal (0, 0, -1) and tangent (1, 0, 0, -1).
    const float normal[3] = {-m[8], -m[9], -m[10]};
    const float tangent[4] = {m[0], m[1], m[2], -1.0f};
    for (; src < end; src += 20)
    {
        // The normal or the colour follows the position.
        Store3<true>(dst, Point(columns, src));
        dst += 12;
        if (kNormal)
        {
            memcpy(dst, normal, 12);
            dst += 12;
        }
        memcpy(dst, &color, 4);
        // The uv pair follows the position in the source but the colour in the output, so colour
        // and uv together take 12 bytes.
        memcpy(dst + 4, src + 12, 8);
        dst += 12;
        if (kTangent)
        {
            memcpy(dst, tangent, 16);
            dst += 16;
        }
    }
}

// Builds the vertex's matrix as the weighted sum of its bones' matrices, element by element. With
// weights 0.75 and 0.25 and x translations 4 and 8, element 12 becomes 3 + 2 = 5. Weights that do
// not add up to 1 scale the result, and the indices must lie within the bone array.
template <int kBones> inline void BlendBones(const float* bones, const uint8_t* influence, float* blended)
{
    // A single-bone record is just an index with no weight, so the bone's 64-byte matrix is copied
    // unchanged.
    if (kBones == 1)
    {
        uint32_t index;
        memcpy(&index, influence, 4);
        memcpy(blended, bones + index * 16, 64);
        return;
    }
    float weights[kBones];
    uint32_t indices[kBones];
    memcpy(weights, influence, sizeof(weights));
    memcpy(indices, influence + sizeof(weights), sizeof(indices));
    for (int e = 0; e < 16; ++e)
    {
        float value = bones[indices[0] * 16 + e] * weights[0];
        for (int b = 1; b < kBones; ++b)
            value += bones[indices[b] * 16 + e] * weights[b];
        blended[e] = value;
    }
}

template <int kBones, bool kNormal, bool kTangent>
void Skin(const float* bones, const uint8_t* src, const uint8_t* end, const void* influences, uint8_t* dst)
{
    // Source and destination have the same packed layout, so one stride moves both: 12, 24 or 40
    // bytes for the instances defined below.
    const int stride = 12 + (kNormal ? 12 : 0) + (kTangent ? 16 : 0);
    // Each influence is a 4-byte weight and a 4-byte index, so two bones take 16 bytes and four
    // take 32; one bone takes only its 4-byte index.
    const int influenceSize = kBones == 1 ? 4 : kBones * 8;
    const uint8_t* influence = static_cast<const uint8_t*>(influences);
    for (; src < end; src += stride, dst += stride, influence += influenceSize)
    {
        float b[16];
        BlendBones<kBones>(bones, influence, b);
        float in[4], out[4];
        memcpy(in, src, 12);
        for (int r = 0; r < 3; ++r)
            out[r] = b[r] * in[0] + b[4 + r] * in[1] + b[8 + r] * in[2] + b[12 + r];
        memcpy(dst, out, 12);
        if (kNormal)
        {
            memcpy(in, src + 12, 12);
            // Normals use the blended matrix itself, with no inverse transpose and no
            // renormalising.
            TransformDirection(b, in, out);
            memcpy(dst + 12, out, 12);
        }
        if (kTangent)
        {
            // The fixed offset 24 assumes a normal before the tangent, so kTangent may only be set
            // together with kNormal.
            memcpy(in, src + 24, 16);
            TransformDirection(b, in, out);
            out[3] = in[3];
            memcpy(dst + 24, out, 16);
        }
    }
}
} // namespace

// Defines the three layouts for one extra size n. Their parameter lists match
// TransformVerticesKernel, so they can be stored in the table below.
#define VELKO_DEFINE_TRANSFORM_KERNELS(n)                                                                                                  \
    void TransformPositionsCopy##n(const uint8_t* s, const uint8_t* e, const uint8_t* x, const float* m, uint8_t* d, int st,               \
                                   const uint8_t* t)                                                                                       \
    {                                                                                                                                      \
        TransformStream<false, false, n>(s, e, x, m, d, st, t);                                                                            \
    }                                                                                                                                      \
    void TransformPositionsNormalsCopy##n(const uint8_t* s, const uint8_t* e, const uint8_t* x, const float* m, uint8_t* d, int st,        \
                                          const uint8_t* t)                                                                                \
    {                                                                                                                                      \
        TransformStream<true, false, n>(s, e, x, m, d, st, t);                                                                             \
    }                                                                                                                                      \
    void TransformPositionsNormalsTangentsCopy##n(const uint8_t* s, const uint8_t* e, const uint8_t* x, const float* m, uint8_t* d,        \
                                                  int st, const uint8_t* t)                                                                \
    {                                                                                                                                      \
        TransformStream<true, true, n>(s, e, x, m, d, st, t);                                                                              \
    }
VELKO_DEFINE_TRANSFORM_KERNELS(0)
VELKO_DEFINE_TRANSFORM_KERNELS(4)
VELKO_DEFINE_TRANSFORM_KERNELS(8)
VELKO_DEFINE_TRANSFORM_KERNELS(12)
VELKO_DEFINE_TRANSFORM_KERNELS(16)
VELKO_DEFINE_TRANSFORM_KERNELS(20)
#undef VELKO_DEFINE_TRANSFORM_KERNELS

TransformVerticesKernel GetTransformVerticesKernel(int row, int extraIndex)
{
    static const TransformVerticesKernel kTable[3][6] = {
        {TransformPositionsCopy0, TransformPositionsCopy4, TransformPositionsCopy8, TransformPositionsCopy12, TransformPositionsCopy16,
         TransformPositionsCopy20},
        {TransformPositionsNormalsCopy0, TransformPositionsNormalsCopy4, TransformPositionsNormalsCopy8, TransformPositionsNormalsCopy12,
         TransformPositionsNormalsCopy16, TransformPositionsNormalsCopy20},
        {TransformPositionsNormalsTangentsCopy0, TransformPositionsNormalsTangentsCopy4, TransformPositionsNormalsTangentsCopy8,
         TransformPositionsNormalsTangentsCopy12, TransformPositionsNormalsTangentsCopy16, TransformPositionsNormalsTangentsCopy20}};
    // An unsupported combination gives null, which callers must not call. Row 1 with extraIndex 3
    // gives TransformPositionsNormalsCopy12.
    if (row < 0 || row > 2 || extraIndex < 0 || extraIndex > 5)
        return nullptr;
    return kTable[row][extraIndex];
}

void TransformSpriteVertices(const uint8_t* s, const uint8_t* e, const float* m, uint8_t* d, uint32_t color)
{
    TransformSprites<false, false>(s, e, m, d, color);
}
void TransformSpriteVerticesNormal(const uint8_t* s, const uint8_t* e, const float* m, uint8_t* d, uint32_t color)
{
    TransformSprites<true, false>(s, e, m, d, color);
}
void TransformSpriteVerticesNormalTangent(const uint8_t* s, const uint8_t* e, const float* m, uint8_t* d, uint32_t color)
{
    TransformSprites<true, true>(s, e, m, d, color);
}

// The arguments are bone count, normal and tangent; they fix both the vertex stride and the
// influence record size, so the caller's data must match the name it calls.
#define VELKO_DEFINE_SKIN_KERNEL(name, bones, normal, tangent)                                                                             \
    void name(const float* b, const uint8_t* s, const uint8_t* e, const void* i, uint8_t* d)                                               \
    {                                                                                                                                      \
        Skin<bones, normal, tangent>(b, s, e, i, d);                                                                                       \
    }
VELKO_DEFINE_SKIN_KERNEL(SkinVertices1Bone, 1, false, false)
VELKO_DEFINE_SKIN_KERNEL(SkinVertices1BoneNormal, 1, true, false)
VELKO_DEFINE_SKIN_KERNEL(SkinVertices1BoneNormalTangent, 1, true, true)
VELKO_DEFINE_SKIN_KERNEL(SkinVertices2Bones, 2, false, false)
VELKO_DEFINE_SKIN_KERNEL(SkinVertices2BonesNormal, 2, true, false)
VELKO_DEFINE_SKIN_KERNEL(SkinVertices2BonesNormalTangent, 2, true, true)
VELKO_DEFINE_SKIN_KERNEL(SkinVertices4Bones, 4, false, false)
VELKO_DEFINE_SKIN_KERNEL(SkinVertices4BonesNormal, 4, true, false)
VELKO_DEFINE_SKIN_KERNEL(SkinVertices4BonesNormalTangent, 4, true, true)
#undef VELKO_DEFINE_SKIN_KERNEL
