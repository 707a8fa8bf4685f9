#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Core/Jobs/JobQueue.h"
#include "Core/Math/Matrix4x4.h"

struct BlendShapeData;
struct BoneInfluence;
struct MeshBindPose;
class SharedMeshData;
struct VertexBuffer;

// One skinned mesh's deformation for a frame: the rest-pose vertices, the
// blend-shape weights added first, then the bone matrices each vertex
// blends by its 1, 2 or 4 influences.
struct SkinMeshInfo
{
    // Filled by the device with the mapped output just before the skin job
    // runs (the device writes it through the record's first pointer).
    void* mappedOutput = nullptr;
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
    // The job that computes the bone matrices (from an animator's pose);
    // synced before they are read.
    JobFence boneMatrixFence;
    bool gpuSkinning = false;
    VertexBuffer* gpuBoneWeights = nullptr;
    // A reference to the mesh's shared data, held while a job reads it.
    SharedMeshData* sourceKeepAlive = nullptr;
};

// One block: the header, then `boneCount` matrices, then `blendShapeCount`
// weights (the matrices and weights pointers point there). Without bones and
// blend shapes there is still room for one matrix.
SkinMeshInfo* CreateSkinMeshInfo(int boneCount, int blendShapeCount);
// Waits for the bone matrices, lets go of the source and frees the block.
void DestroySkinMeshInfo(SkinMeshInfo* info);
// The info's own matrix and weight storage, for the one who fills it.
inline Matrix4x4f* GetSkinMatrixStorage(SkinMeshInfo& info)
{
    return const_cast<Matrix4x4f*>(info.boneMatrices);
}
inline float* GetBlendWeightStorage(SkinMeshInfo& info)
{
    return const_cast<float*>(info.blendWeights);
}

// Writes the deformed vertices of `info` into its destination (after the
// bone matrices are ready).
void DeformSkinnedMesh(SkinMeshInfo& info);
// The body of a CPU skin job (user data: a SkinMeshInfo from
// CreateSkinMeshInfo): into the mapped output when there is one, then the
// info is destroyed.
void SkinJob(void* info);

// The skin matrices of a skeleton, in place: bones[i] = (root x bones[i]) x
// bindPoses[i]; a bone past the last bind pose takes root x bones[i].
void BuildSkinMatrices(const Matrix4x4f& root, Matrix4x4f* bones, int count, const MeshBindPose* bindPoses, size_t bindPoseCount);
