#pragma once

#include <cstdint>
#include <vector>

#include "Core/Math/Matrix4x4.h"
#include "Runtime/Device/Meshes/Mesh.h"

// One channel of one full-weight (100) frame moving the vertices of `deltas`.
inline BlendShapeData OneFrameBlendShape(const char* name, const std::vector<BlendShapeVertex>& deltas)
{
    BlendShapeData shapes;
    shapes.vertices = deltas;
    MeshBlendShape shape;
    shape.vertexCount = uint32_t(deltas.size());
    shapes.shapes = {shape};
    MeshBlendShapeChannel channel;
    channel.name = name;
    channel.frameCount = 1;
    shapes.channels = {channel};
    shapes.fullWeights = {100.0f};
    return shapes;
}

// A strip one unit wide and two high standing on the origin: the bottom row
// on bone 0, the middle row half and half, the top row on bone 1 (rest at
// y = 1). A blend shape "lift" raises the top row by two units.
inline void FillSkinnedStrip(Mesh& mesh, bool withBones)
{
    std::vector<BlendShapeVertex> deltas;
    for (uint32_t v : {4u, 5u})
    {
        BlendShapeVertex delta;
        delta.vertex = Vector3f(0.0f, 2.0f, 0.0f);
        delta.index = v;
        deltas.push_back(delta);
    }
    const BlendShapeData shapes = OneFrameBlendShape("lift", deltas);
    mesh.SetBlendShapes(shapes);
    if (withBones)
        mesh.GetSkinForWriting().resize(6);
    std::vector<Vector3f> positions, normals;
    for (int row = 0; row < 3; ++row)
        for (float x : {-0.5f, 0.5f})
        {
            positions.emplace_back(x, float(row), 0.0f);
            normals.emplace_back(0.0f, 0.0f, -1.0f);
        }
    mesh.SetVertices(positions.data(), 6);
    mesh.SetNormals(normals.data(), 6);
    const uint32_t triangles[12] = {0, 2, 1, 1, 2, 3, 2, 4, 3, 3, 4, 5};
    mesh.SetTriangles(triangles, 12, 0);
    if (!withBones)
        return;
    std::vector<BoneInfluence>& skin = mesh.GetSkinForWriting();
    for (int v = 0; v < 6; ++v)
    {
        const int row = v / 2;
        skin[size_t(v)].weight[0] = row == 1 ? 0.5f : 1.0f;
        skin[size_t(v)].weight[1] = row == 1 ? 0.5f : 0.0f;
        skin[size_t(v)].boneIndex[0] = row == 2 ? 1 : 0;
        skin[size_t(v)].boneIndex[1] = 1;
    }
    Matrix4x4f bindPoses[2];
    bindPoses[1].SetTranslate(Vector3f(0.0f, -1.0f, 0.0f));
    mesh.SetBindPoses(bindPoses, 2);
}
