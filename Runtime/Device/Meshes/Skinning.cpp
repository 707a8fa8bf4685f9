/*
 * Deforms one mesh's vertices on the CPU. DeformSkinnedMesh waits for the bone matrices, adds
 * blend shapes into a temporary copy when there are weights, then blends matrices per vertex,
 * either through a packed vectorised kernel or through the SkinVertices templates, which take free
 * strides and offsets. SkinJob wraps that call for the job queue and then destroys the record. A
 * record and its matrices and weights share one allocation, so CreateSkinMeshInfo and
 * DestroySkinMeshInfo belong together, and the pointers into the block die with it.
 */
#include "Runtime/Device/Meshes/Skinning.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <new>
#include <vector>

#include "Core/Allocator/MemoryManager.h"
#include "Runtime/Device/GfxDevice/VectorMathKernels.h"
#include "Runtime/Device/Meshes/BlendShapes.h"
#include "Runtime/Device/Meshes/Mesh.h"

// The device fills the mapped output through the record's first pointer.
static_assert(offsetof(SkinMeshInfo, mappedOutput) == 0, "the mapped output leads the skin record");

namespace
{
// Goes through memcpy because the stream is raw bytes with a free stride, so a float pointer into
// it might be misaligned.
inline void Load3(const uint8_t* at, float* out)
{
    std::memcpy(out, at, 3 * sizeof(float));
}

inline void Store3(uint8_t* at, const float* value)
{
    std::memcpy(at, value, 3 * sizeof(float));
}

// m (column-major) times (v, w).
inline void Transform3(const float* m, const float* v, float w, float* out)
{
    // With w = 1 the translation in m[12..14] is added, with w = 0 it drops out, as directions
    // need. `out` must not be `v`: out[0] is written before v[0] is read for the last time.
    out[0] = m[0] * v[0] + m[4] * v[1] + m[8] * v[2] + m[12] * w;
    out[1] = m[1] * v[0] + m[5] * v[1] + m[9] * v[2] + m[13] * w;
    out[2] = m[2] * v[0] + m[6] * v[1] + m[10] * v[2] + m[14] * w;
}

// The weighted sum of a vertex's bone matrices (12 floats used: the 3x4 part).
template <int Bones> inline const float* BlendMatrix(const Matrix4x4f* bones, int32_t boneCount, const void* influences, int32_t vertex, float* scratch)
{
    // One influence has no weight, so the bone's matrix is returned directly and `scratch` stays
    // untouched.
    if constexpr (Bones == 1)
    {
        const int32_t index = static_cast<const int32_t*>(influences)[vertex];
        // An index outside the bones falls back to bone 0, which therefore has to exist: callers
        // get here only with boneCount above 0.
        return bones[index >= 0 && index < boneCount ? index : 0].m_Data;
    }
    else
    {
        const float* weights;
        const int32_t* indices;
        if constexpr (Bones == 2)
        {
            const BoneInfluence2& influence = static_cast<const BoneInfluence2*>(influences)[vertex];
            weights = influence.weight;
            indices = influence.boneIndex;
        }
        else
        {
            const BoneInfluence& influence = static_cast<const BoneInfluence*>(influences)[vertex];
            weights = influence.weight;
            indices = influence.boneIndex;
        }
        // Same fallback to bone 0 as for a single influence, applied to each index separately.
        const int32_t first = indices[0] >= 0 && indices[0] < boneCount ? indices[0] : 0;
        const float* m = bones[first].m_Data;
        // Weights are used as stored, without normalising: 0.75 and 0.25 give a true average,
        // while a sum of 0.5 would shrink the vertex towards the origin.
        const float w = weights[0];
        for (int k = 0; k < 16; ++k)
            scratch[k] = w * m[k];
        for (int b = 1; b < Bones; ++b)
        {
            const int32_t index = indices[b] >= 0 && indices[b] < boneCount ? indices[b] : 0;
            const float* n = bones[index].m_Data;
            const float wb = weights[b];
            for (int k = 0; k < 16; ++k)
                scratch[k] += wb * n[k];
        }
        return scratch;
    }
}

// The channel flags are template arguments, so the loop carries no test per vertex for normals or
// tangents. Source and destination advance by their own strides but share the normal and tangent
// offsets.
template <int Bones, bool Normals, bool Tangents> void SkinVertices(const SkinMeshInfo& info, const uint8_t* source)
{
    float scratch[16];
    const uint8_t* in = source;
    uint8_t* out = info.destination;
    for (int32_t v = 0; v < info.vertexCount; ++v, in += info.sourceStride, out += info.destinationStride)
    {
        const float* m = BlendMatrix<Bones>(info.boneMatrices, info.boneCount, info.influences, v, scratch);
        float value[3], result[3];
        Load3(in, value);
        Transform3(m, value, 1.0f, result);
        Store3(out, result);
        if constexpr (Normals)
        {
            // Normals go through the same blended matrix as positions, with w = 0, and are not
            // renormalised: a scale in the bones shows up in their length.
            Load3(in + info.normalOffset, value);
            Transform3(m, value, 0.0f, result);
            Store3(out + info.normalOffset, result);
        }
        if constexpr (Tangents)
        {
            Load3(in + info.tangentOffset, value);
            Transform3(m, value, 0.0f, result);
            Store3(out + info.tangentOffset, result);
            // The tangent's fourth float is no part of the direction, so it is carried over
            // unchanged.
            std::memcpy(out + info.tangentOffset + 12, in + info.tangentOffset + 12, sizeof(float));
        }
    }
}

// Arguments in order: bone matrices, first source byte, end of the source, influences,
// destination. No stride or offset is passed, so the layout has to match exactly.
typedef void (*PackedSkinKernel)(const float*, const uint8_t*, const uint8_t*, const void*, uint8_t*);

// The vectorised kernels take the packed layout a skinned stream has:
// position, then normal, then tangent, nothing else, both sides alike.
PackedSkinKernel ChoosePackedKernel(const SkinMeshInfo& info)
{
    // The generic path skins positions alone in this case, and no packed kernel has a tangent
    // without a normal.
    if (info.hasTangents && !info.hasNormals)
        return nullptr;
    if (info.sourceStride != info.destinationStride)
        return nullptr;
    const int channels = !info.hasNormals ? 0 : !info.hasTangents ? 1 : 2;
    // Bytes per vertex: position 3 floats = 12, with normal 24, with a 4-float tangent 40. A
    // stride of 32 with normals, for instance, carries something extra and is refused.
    static const int32_t kStrides[3] = {12, 24, 40};
    if (info.sourceStride != kStrides[channels] || (channels >= 1 && info.normalOffset != 12) || (channels == 2 && info.tangentOffset != 24))
        return nullptr;
    // Rows go by influence count (1, 2, 4), columns by channels (position, plus normal, plus
    // tangent).
    static const PackedSkinKernel kKernels[3][3] = {
        {&SkinVertices1Bone, &SkinVertices1BoneNormal, &SkinVertices1BoneNormalTangent},
        {&SkinVertices2Bones, &SkinVertices2BonesNormal, &SkinVertices2BonesNormalTangent},
        {&SkinVertices4Bones, &SkinVertices4BonesNormal, &SkinVertices4BonesNormalTangent},
    };
    // The caller has left out every count but 1, 2 and 4.
    const int bones = info.bonesPerVertex == 1 ? 0 : info.bonesPerVertex == 2 ? 1 : 2;
    return kKernels[bones][channels];
}

// Every influence names one of the bones (the packed kernels do not check).
bool InfluencesInRange(const SkinMeshInfo& info)
{
    const int per = info.bonesPerVertex == 1 ? 1 : info.bonesPerVertex == 2 ? 2 : 4;
    for (int32_t v = 0; v < info.vertexCount; ++v)
    {
        const int32_t* indices;
        if (per == 1)
            indices = static_cast<const int32_t*>(info.influences) + v;
        else if (per == 2)
            indices = static_cast<const BoneInfluence2*>(info.influences)[v].boneIndex;
        else
            indices = static_cast<const BoneInfluence*>(info.influences)[v].boneIndex;
        // One bad index anywhere rejects the packed kernel for the whole mesh; the generic path
        // then replaces just the bad ones by bone 0.
        for (int k = 0; k < per; ++k)
            if (indices[k] < 0 || indices[k] >= info.boneCount)
                return false;
    }
    return true;
}

// Turns the run-time channel flags into template arguments, once per mesh.
template <int Bones> void SkinWithChannels(const SkinMeshInfo& info, const uint8_t* source)
{
    // Without normals only positions are skinned, tangents or not.
    if (!info.hasNormals)
        SkinVertices<Bones, false, false>(info, source);
    else if (!info.hasTangents)
        SkinVertices<Bones, true, false>(info, source);
    else
        SkinVertices<Bones, true, true>(info, source);
}
} // namespace

// Only storage is set up here. The record's own boneCount and blendShapeCount are still 0 on
// return, and the caller fills them in along with the matrices and weights.
SkinMeshInfo* CreateSkinMeshInfo(int boneCount, int blendShapeCount)
{
    boneCount = std::max(boneCount, 0);
    blendShapeCount = std::max(blendShapeCount, 0);
    if (boneCount == 0 && blendShapeCount == 0)
        boneCount = 1;
    // Rounds the header up to a multiple of 64 (a size of 200 would become 256), so in a block
    // aligned to 64 the first matrix is aligned to 64 as well.
    const size_t header = (sizeof(SkinMeshInfo) + 63) & ~size_t(63);
    const size_t matrices = size_t(boneCount) * sizeof(Matrix4x4f);
    const size_t size = header + matrices + size_t(blendShapeCount) * sizeof(float);
    void* block = VELKO_MALLOC_ALIGNED(kMemSkinning, size, 64);
    // Clears the header alone; the matrices and weights behind it are not initialised.
    std::memset(block, 0, header);
    SkinMeshInfo* info = new (block) SkinMeshInfo();
    uint8_t* tail = static_cast<uint8_t*>(block) + header;
    if (boneCount != 0)
        info->boneMatrices = reinterpret_cast<Matrix4x4f*>(tail);
    // Weights follow the last matrix: with 2 bones they start 128 bytes into the tail.
    if (blendShapeCount != 0)
        info->blendWeights = reinterpret_cast<float*>(tail + matrices);
    return info;
}

// Accepts null. The wait comes first because the fenced job may still be writing matrices into
// this very block.
void DestroySkinMeshInfo(SkinMeshInfo* info)
{
    if (info == nullptr)
        return;
    if (!info->boneMatrixFence.IsEmpty())
        SyncFence(info->boneMatrixFence);
    if (info->sourceKeepAlive != nullptr)
        info->sourceKeepAlive->Release();
    // The record was built with placement new, so its destructor is called by hand before the
    // block is freed.
    info->~SkinMeshInfo();
    VELKO_FREE(kMemSkinning, info);
}

// Takes ownership of the record: it must not be touched once the job has been scheduled. A mapped
// output replaces any destination set earlier.
void SkinJob(void* data)
{
    SkinMeshInfo* info = static_cast<SkinMeshInfo*>(data);
    if (info->mappedOutput != nullptr)
        info->destination = static_cast<uint8_t*>(info->mappedOutput);
    DeformSkinnedMesh(*info);
    DestroySkinMeshInfo(info);
}

// Syncs before the early return, so the fence has been waited for even when there is nothing to
// deform.
void DeformSkinnedMesh(SkinMeshInfo& info)
{
    if (!info.boneMatrixFence.IsEmpty())
        SyncFence(info.boneMatrixFence);
    if (info.destination == nullptr || info.source == nullptr || info.vertexCount <= 0)
        return;
    const size_t bytes = size_t(info.sourceStride) * size_t(info.vertexCount);
    const bool bones = info.boneCount > 0 && info.influences != nullptr && info.boneMatrices != nullptr;
    const bool shapes = info.blendShapeCount > 0 && info.blendShapes != nullptr && info.blendWeights != nullptr;
    // Nothing to deform: the vertices are copied. With unequal strides the smaller one is copied
    // per vertex, so going from 24 to 40 bytes leaves the last 16 of each destination vertex
    // untouched.
    if (!bones && !shapes)
    {
        if (info.sourceStride == info.destinationStride)
            std::memcpy(info.destination, info.source, bytes);
        else
            for (int32_t v = 0; v < info.vertexCount; ++v)
                std::memcpy(info.destination + size_t(v) * size_t(info.destinationStride), info.source + size_t(v) * size_t(info.sourceStride),
                            size_t(std::min(info.sourceStride, info.destinationStride)));
        // Runs after the copy and overwrites just the positions; normals and tangents stay as
        // copied.
        if (info.boneMatrices != nullptr && info.influences == nullptr)
        {
            // A single frame without translation (cloth).
            const float* m = info.boneMatrices[0].m_Data;
            for (int32_t v = 0; v < info.vertexCount; ++v)
            {
                float value[3], result[3];
                Load3(info.source + size_t(v) * size_t(info.sourceStride), value);
                Transform3(m, value, 0.0f, result);
                Store3(info.destination + size_t(v) * size_t(info.destinationStride), result);
            }
        }
        return;
    }

    // Only 1, 2 and 4 influences a vertex have kernels: any other count skins
    // nothing, and its influences (in no form of its own) are never read.
    if (bones && info.bonesPerVertex != 1 && info.bonesPerVertex != 2 && info.bonesPerVertex != 4)
        return;

    const uint8_t* source = info.source;
    uint8_t* shaped = nullptr;
    if (shapes)
    {
        // The shaped copy keeps the source's stride and offsets, so the skinning below can read it
        // in place of the source.
        shaped = static_cast<uint8_t*>(VELKO_MALLOC(kMemTempAlloc, bytes));
        BlendShapeDeformation job;
        job.source = info.source;
        job.destination = shaped;
        job.vertexCount = uint32_t(info.vertexCount);
        job.stride = uint32_t(info.sourceStride);
        job.normalOffset = uint32_t(info.normalOffset);
        job.tangentOffset = uint32_t(info.tangentOffset);
        job.hasNormals = info.hasNormals;
        job.hasTangents = info.hasTangents;
        job.shapes = info.blendShapes;
        job.weights = info.blendWeights;
        job.weightCount = uint32_t(std::max(info.blendShapeCount, 0));
        ApplyBlendShapes(job);
        if (!bones)
        {
            // This record has no matrices, influences or shapes, so the nested call takes the
            // plain copy branch and goes no deeper. It also deals with differing strides.
            SkinMeshInfo copy;
            copy.source = shaped;
            copy.destination = info.destination;
            copy.sourceStride = info.sourceStride;
            copy.destinationStride = info.destinationStride;
            copy.vertexCount = info.vertexCount;
            DeformSkinnedMesh(copy);
            VELKO_FREE(kMemTempAlloc, shaped);
            return;
        }
        source = shaped;
    }
    // Bones are certain from here on. The layout is tested first, so the scan of all influences is
    // spent only when a packed kernel could use the result.
    if (PackedSkinKernel kernel = ChoosePackedKernel(info); kernel != nullptr && InfluencesInRange(info))
        kernel(info.boneMatrices[0].m_Data, source, source + bytes, info.influences, info.destination);
    else
        switch (info.bonesPerVertex)
        {
        case 1:
            SkinWithChannels<1>(info, source);
            break;
        case 2:
            SkinWithChannels<2>(info, source);
            break;
        case 4:
            SkinWithChannels<4>(info, source);
            break;
        }
    // Freed only now, since `source` pointed into it while skinning.
    if (shaped != nullptr)
        VELKO_FREE(kMemTempAlloc, shaped);
}

