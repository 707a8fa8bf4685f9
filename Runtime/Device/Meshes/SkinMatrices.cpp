// Apart from the rest of skinning: the animator's pose skinning builds its
// matrices here too, and its thread-sanitizer tests compile only this.
#include <algorithm>
#include <cstddef>

#include "Core/Math/MatrixKernels.h"
#include "Runtime/Device/Meshes/Mesh.h"
#include "Runtime/Device/Meshes/Skinning.h"

void BuildSkinMatrices(const Matrix4x4f& root, Matrix4x4f* bones, int count, const MeshBindPose* bindPoses, size_t bindPoseCount)
{
    static_assert(sizeof(MeshBindPose) == 64 && sizeof(Matrix4x4f) == 64, "bind poses and bones are arrays of 16 floats");
    if (count <= 0)
        return;
    const size_t posed = std::min(size_t(count), bindPoseCount);
    float* matrices = bones[0].GetPtr();
    if (posed > 0)
        MultiplyMatrixArrayWithBase4x4(root.GetPtr(), matrices, bindPoses[0].matrix.GetPtr(), matrices, posed);
    // A bone past the last bind pose: root x bone alone.
    for (size_t i = posed; i < size_t(count); ++i)
        MultiplyMatrices4x4(root, bones[i], bones[i]);
}
