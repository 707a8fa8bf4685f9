#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Math/Matrix4x4.h"

struct BlendShapeData;
struct BoneInfluence;

// One skinned mesh's deformation for a frame: the rest-pose vertices, the
// blend-shape weights added first, then the bone matrices each vertex
// blends by its 1, 2 or 4 influences.
struct SkinMeshInfo
{
    int32_t bonesPerVertex = 4;
    // 1 bone: one int32 index a vertex; 2: BoneInfluence2; 4: BoneInfluence.
    const void* influences = nullptr;
    int32_t boneCount = 0;
    int32_t blendShapeCount = 0;
    const uint8_t* source = nullptr;
    uint8_t* destination = nullptr;
    int32_t sourceStride = 0;
    int32_t destinationStride = 0;
    int32_t normalOffset = 0;
    int32_t tangentOffset = 0;
    bool hasNormals = false;
    bool hasTangents = false;
    int32_t vertexCount = 0;
    // Column-major skin matrices (root x bone world x bind pose); a single
    // matrix without influences is a cloth's rotation-free frame.
    const Matrix4x4f* boneMatrices = nullptr;
    // One weight a channel, the first blendShapeCount channels.
    const float* blendWeights = nullptr;
    const BlendShapeData* blendShapes = nullptr;
};

// Writes the deformed vertices of `info` into its destination.
void DeformSkinnedMesh(const SkinMeshInfo& info);
