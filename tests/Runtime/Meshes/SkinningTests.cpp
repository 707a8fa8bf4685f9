#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/Skinning.h"
#include "tests/Support/SkinnedStrip.h"

namespace
{
// position, normal, tangent: 40 bytes a vertex.
struct SkinVertex
{
    float position[3];
    float normal[3];
    float tangent[4];
};

// A quad strip two units high: the bottom row on bone 0, the middle row
// shared half and half, the top row on bone 1.
std::vector<SkinVertex> Strip()
{
    std::vector<SkinVertex> vertices;
    for (int row = 0; row < 3; ++row)
        for (float x : {-0.5f, 0.5f})
            vertices.push_back({{x, float(row), 0.0f}, {0.0f, 0.0f, 1.0f}, {1.0f, 0.0f, 0.0f, -1.0f}});
    return vertices;
}

// Bone 0 stays; bone 1 (rest at y = 1) turns a quarter about z.
std::vector<Matrix4x4f> BentSkinMatrices()
{
    Matrix4x4f world;
    world.SetTRS(Vector3f(0.0f, 1.0f, 0.0f), Quaternionf(0.0f, 0.0f, std::sqrt(0.5f), std::sqrt(0.5f)), Vector3f(1.0f, 1.0f, 1.0f));
    Matrix4x4f bindPose;
    bindPose.SetTranslate(Vector3f(0.0f, -1.0f, 0.0f));
    Matrix4x4f skin = world;
    skin *= bindPose;
    return {Matrix4x4f(), skin};
}

int BoneOfRow(int row)
{
    return row == 2 ? 1 : 0;
}
} // namespace

// The same bend from the 1-, 2- and 4-bone influence forms (the 1-bone form
// cannot share the middle row, so it puts it on bone 0).
TEST(Skinning, ATwoBoneBendMovesPositionsNormalsAndTangents)
{
    const std::vector<SkinVertex> source = Strip();
    const std::vector<Matrix4x4f> bones = BentSkinMatrices();
    std::vector<int32_t> one;
    std::vector<BoneInfluence2> two;
    std::vector<BoneInfluence> four;
    for (size_t v = 0; v < source.size(); ++v)
    {
        const int row = int(v / 2);
        one.push_back(BoneOfRow(row));
        const float w1 = row == 0 ? 0.0f : row == 1 ? 0.5f : 1.0f;
        two.push_back({{1.0f - w1, w1}, {0, 1}});
        BoneInfluence influence;
        influence.weight[0] = 1.0f - w1;
        influence.weight[1] = w1;
        influence.boneIndex[1] = 1;
        four.push_back(influence);
    }
    struct Case
    {
        int bonesPerVertex;
        const void* influences;
        float middleX, middleY; // the right vertex of the middle row
    };
    const Case cases[] = {{1, one.data(), 0.5f, 1.0f}, {2, two.data(), 0.25f, 1.25f}, {4, four.data(), 0.25f, 1.25f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.bonesPerVertex);
        std::vector<SkinVertex> out(source.size());
        SkinMeshInfo info;
        info.bonesPerVertex = c.bonesPerVertex;
        info.influences = c.influences;
        info.boneCount = 2;
        info.boneMatrices = bones.data();
        info.source = reinterpret_cast<const uint8_t*>(source.data());
        info.destination = reinterpret_cast<uint8_t*>(out.data());
        info.sourceStride = info.destinationStride = sizeof(SkinVertex);
        info.normalOffset = 12;
        info.tangentOffset = 24;
        info.hasNormals = info.hasTangents = true;
        info.vertexCount = int32_t(source.size());
        DeformSkinnedMesh(info);
        // Bottom row unmoved; top right (0.5, 2) turns to (-1, 1.5).
        EXPECT_NEAR(out[1].position[0], 0.5f, 1e-5f);
        EXPECT_NEAR(out[1].position[1], 0.0f, 1e-5f);
        EXPECT_NEAR(out[3].position[0], c.middleX, 1e-5f);
        EXPECT_NEAR(out[3].position[1], c.middleY, 1e-5f);
        EXPECT_NEAR(out[5].position[0], -1.0f, 1e-5f);
        EXPECT_NEAR(out[5].position[1], 1.5f, 1e-5f);
        // A turn about z keeps the normal and turns the tangent; w is kept.
        EXPECT_NEAR(out[5].normal[2], 1.0f, 1e-5f);
        EXPECT_NEAR(out[5].tangent[0], 0.0f, 1e-5f);
        EXPECT_NEAR(out[5].tangent[1], 1.0f, 1e-5f);
        EXPECT_EQ(out[5].tangent[3], -1.0f);
    }
}

TEST(Skinning, BlendShapesApplyBeforeTheBones)
{
    const std::vector<SkinVertex> source = Strip();
    const std::vector<Matrix4x4f> bones = BentSkinMatrices();
    BlendShapeVertex delta;
    delta.vertex = Vector3f(0.0f, 0.0f, 2.0f);
    delta.index = 5; // the top right vertex rises 2 along z at full weight
    const BlendShapeData shapes = OneFrameBlendShape("lift", {delta});
    std::vector<int32_t> influences;
    for (size_t v = 0; v < source.size(); ++v)
        influences.push_back(BoneOfRow(int(v / 2)));
    const float half = 50.0f;

    for (bool withBones : {false, true})
    {
        SCOPED_TRACE(withBones);
        std::vector<SkinVertex> out(source.size());
        SkinMeshInfo info;
        info.bonesPerVertex = 1;
        info.influences = withBones ? influences.data() : nullptr;
        info.boneCount = withBones ? 2 : 0;
        info.boneMatrices = withBones ? bones.data() : nullptr;
        info.blendShapeCount = 1;
        info.blendWeights = &half;
        info.blendShapes = &shapes;
        info.source = reinterpret_cast<const uint8_t*>(source.data());
        info.destination = reinterpret_cast<uint8_t*>(out.data());
        info.sourceStride = info.destinationStride = sizeof(SkinVertex);
        info.vertexCount = int32_t(source.size());
        DeformSkinnedMesh(info);
        EXPECT_NEAR(out[5].position[2], 1.0f, 1e-5f);
        EXPECT_NEAR(out[5].position[0], withBones ? -1.0f : 0.5f, 1e-5f);
        EXPECT_NEAR(out[4].position[2], 0.0f, 1e-5f);
    }
}
