#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Device/GfxDevice/VectorMathKernels.h"

namespace
{
void Translation(float* m, float x, float y, float z)
{
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1};
    memcpy(m, identity, 64);
}
} // namespace

TEST(MatrixKernels, TransposeInPlaceAndProducts)
{
    float m[16];
    for (int i = 0; i < 16; ++i)
        m[i] = static_cast<float>(i);
    TransposeMatrix4x4(m, m);
    EXPECT_EQ(m[1], 4.0f);
    EXPECT_EQ(m[4], 1.0f);
    EXPECT_EQ(m[15], 15.0f);

    float a[16], b[16], product[16];
    Translation(a, 1, 2, 3);
    Translation(b, 10, 20, 30);
    MultiplyMatrices4x4(a, b, product);
    EXPECT_EQ(product[12], 11.0f);
    EXPECT_EQ(product[14], 33.0f);
    MultiplyMatrices4x4(a, b, a); // the destination may be an input
    EXPECT_EQ(a[13], 22.0f);
}

TEST(MatrixKernels, ArrayWithBaseMayWriteOverItsInput)
{
    float base[16], bones[32], bind[32], separate[32];
    Translation(base, 1, 0, 0);
    Translation(bones, 0, 1, 0);
    Translation(bones + 16, 0, 2, 0);
    Translation(bind, 0, 0, 1);
    Translation(bind + 16, 0, 0, 2);
    MultiplyMatrixArrayWithBase4x4(base, bones, bind, separate, 2);
    MultiplyMatrixArrayWithBase4x4(base, bones, bind, bones, 2);
    EXPECT_EQ(memcmp(separate, bones, sizeof(separate)), 0);
    EXPECT_EQ(bones[16 + 12], 1.0f);
    EXPECT_EQ(bones[16 + 13], 2.0f);
    EXPECT_EQ(bones[16 + 14], 2.0f);
    float copy[16];
    CopyMatrix4x4(base, copy);
    EXPECT_EQ(memcmp(copy, base, 64), 0);
}

TEST(VertexKernels, IdentityKeepsValuesAndCopiesExtraBytes)
{
    // position, normal, 8 extra bytes, tangent at offset 32: stride 48.
    struct Vertex
    {
        float position[3];
        float normal[3];
        uint8_t extra[8];
        float tangent[4];
    };
    Vertex source[2] = {{{1.5f, -2.25f, 3.0f}, {0, 1, 0}, {1, 2, 3, 4, 5, 6, 7, 8}, {1, 0, 0, -1}},
                        {{0.1f, 0.2f, 0.3f}, {0, 0, 1}, {9, 9, 9, 9, 9, 9, 9, 9}, {0, 1, 0, 1}}};
    float identity[16];
    Translation(identity, 0, 0, 0);
    std::vector<uint8_t> out(2 * (12 + 12 + 8 + 16) + 4, 0xEE);
    TransformVerticesKernel kernel = GetTransformVerticesKernel(2, 2);
    ASSERT_EQ(kernel, &TransformPositionsNormalsTangentsCopy8);
    const uint8_t* start = reinterpret_cast<const uint8_t*>(source);
    kernel(start, start + sizeof(source), start + 24, identity, out.data(), sizeof(Vertex), start + 32);
    EXPECT_EQ(memcmp(out.data(), source[0].position, 24), 0);
    EXPECT_EQ(memcmp(out.data() + 24, source[0].extra, 8), 0);
    EXPECT_EQ(memcmp(out.data() + 32, source[0].tangent, 16), 0);
    EXPECT_EQ(memcmp(out.data() + 48, source[1].position, 12), 0);
    EXPECT_EQ(out[96], 0xEE) << "nothing is written past the last vertex";
    // No vertices: nothing written.
    out.assign(out.size(), 0xEE);
    kernel(start, start, start + 24, identity, out.data(), sizeof(Vertex), start + 32);
    EXPECT_EQ(out[0], 0xEE);
    EXPECT_EQ(GetTransformVerticesKernel(0, 6), nullptr);
}

TEST(VertexKernels, SpriteNormalIsTheNegatedThirdColumn)
{
    const float source[5] = {1, 2, 3, 0.25f, 0.75f};
    float m[16];
    Translation(m, 5, 0, 0);
    m[10] = 3.0f; // a scaled z axis: the normal is not normalised
    uint8_t out[52];
    const uint8_t* start = reinterpret_cast<const uint8_t*>(source);
    TransformSpriteVerticesNormalTangent(start, start + 20, m, out, 0x11223344u);
    float position[3], normal[3], uv[2], tangent[4];
    uint32_t color;
    memcpy(position, out, 12);
    memcpy(normal, out + 12, 12);
    memcpy(&color, out + 24, 4);
    memcpy(uv, out + 28, 8);
    memcpy(tangent, out + 36, 16);
    EXPECT_EQ(position[0], 6.0f);
    EXPECT_EQ(position[2], 9.0f);
    EXPECT_EQ(normal[2], -3.0f);
    EXPECT_EQ(color, 0x11223344u);
    EXPECT_EQ(uv[1], 0.75f);
    EXPECT_EQ(tangent[0], 1.0f);
    EXPECT_EQ(tangent[3], -1.0f);
}

TEST(SkinningKernels, TwoBonesBlendTranslationsWithTheirWeights)
{
    float bones[32];
    Translation(bones, 4, 0, 0);
    Translation(bones + 16, 0, 8, 0);
    struct Influence
    {
        float weights[2];
        uint32_t indices[2];
    } influence = {{0.25f, 0.75f}, {0, 1}};
    const float source[10] = {1, 1, 1, 0, 1, 0, 0, 0, 1, -1};
    float out[10];
    SkinVertices2BonesNormalTangent(bones, reinterpret_cast<const uint8_t*>(source), reinterpret_cast<const uint8_t*>(source + 10),
                                    &influence, reinterpret_cast<uint8_t*>(out));
    EXPECT_FLOAT_EQ(out[0], 2.0f);
    EXPECT_FLOAT_EQ(out[1], 7.0f);
    EXPECT_FLOAT_EQ(out[2], 1.0f);
    EXPECT_FLOAT_EQ(out[4], 1.0f) << "normals take no translation";
    EXPECT_EQ(out[9], -1.0f) << "the handedness is kept";
    // Weights that do not add up to one scale the result.
    influence.weights[1] = 0.25f;
    SkinVertices2Bones(bones, reinterpret_cast<const uint8_t*>(source), reinterpret_cast<const uint8_t*>(source + 3), &influence,
                       reinterpret_cast<uint8_t*>(out));
    EXPECT_FLOAT_EQ(out[0], 0.5f + 1.0f);
}
