#pragma once

#include <cstddef>
#include <cstdint>

#include "Core/Math/MatrixKernels.h"

// Kernels for the renderers' hottest paths. Matrices are 16 floats,
// column-major (element (r, c) at c * 4 + r). The kernels do no checking and
// no allocation; callers pick the kernel that matches the vertex layout.

// The matrix kernels (copy, transpose, products) live with the matrices, in
// MatrixKernels.h.

// Strided stream (position, optional normal at offset 12, optional tangent at
// its own pointer, 0-20 extra bytes from a second pointer of the same stride)
// into a packed stream: position, normal, extra bytes, tangent.
typedef void (*TransformVerticesKernel)(const uint8_t* sourceStart, const uint8_t* sourceEnd, const uint8_t* extraSource,
                                        const float* matrix, uint8_t* destination, int sourceStride, const uint8_t* tangentSource);
// Row 0 position, 1 position and normal, 2 position, normal and tangent;
// extraIndex is the extra byte count / 4 (0 to 5).
TransformVerticesKernel GetTransformVerticesKernel(int row, int extraIndex);

#define VELKO_DECLARE_TRANSFORM_KERNELS(n)                                                                                                \
    void TransformPositionsCopy##n(const uint8_t*, const uint8_t*, const uint8_t*, const float*, uint8_t*, int, const uint8_t*);           \
    void TransformPositionsNormalsCopy##n(const uint8_t*, const uint8_t*, const uint8_t*, const float*, uint8_t*, int, const uint8_t*);    \
    void TransformPositionsNormalsTangentsCopy##n(const uint8_t*, const uint8_t*, const uint8_t*, const float*, uint8_t*, int, const uint8_t*);
VELKO_DECLARE_TRANSFORM_KERNELS(0)
VELKO_DECLARE_TRANSFORM_KERNELS(4)
VELKO_DECLARE_TRANSFORM_KERNELS(8)
VELKO_DECLARE_TRANSFORM_KERNELS(12)
VELKO_DECLARE_TRANSFORM_KERNELS(16)
VELKO_DECLARE_TRANSFORM_KERNELS(20)
#undef VELKO_DECLARE_TRANSFORM_KERNELS

// Packed 20-byte sprite vertices (position, uv) into position, [normal],
// colour, uv, [tangent]; the normal is minus the matrix's third column.
void TransformSpriteVertices(const uint8_t* sourceStart, const uint8_t* sourceEnd, const float* matrix, uint8_t* destination, uint32_t color);
void TransformSpriteVerticesNormal(const uint8_t* sourceStart, const uint8_t* sourceEnd, const float* matrix, uint8_t* destination, uint32_t color);
void TransformSpriteVerticesNormalTangent(const uint8_t* sourceStart, const uint8_t* sourceEnd, const float* matrix, uint8_t* destination,
                                          uint32_t color);

// Skinning with 1, 2 or 4 influences; packed vertices of position (12),
// position and normal (24), or position, normal and tangent (40 bytes).
// Influence records: 1 bone: index; 2 bones: two weights, two indices;
// 4 bones: four weights, four indices. Weights are used as given.
#define VELKO_DECLARE_SKIN_KERNEL(name)                                                                                                    \
    void name(const float* boneMatrices, const uint8_t* sourceStart, const uint8_t* sourceEnd, const void* influences, uint8_t* destination);
VELKO_DECLARE_SKIN_KERNEL(SkinVertices1Bone)
VELKO_DECLARE_SKIN_KERNEL(SkinVertices1BoneNormal)
VELKO_DECLARE_SKIN_KERNEL(SkinVertices1BoneNormalTangent)
VELKO_DECLARE_SKIN_KERNEL(SkinVertices2Bones)
VELKO_DECLARE_SKIN_KERNEL(SkinVertices2BonesNormal)
VELKO_DECLARE_SKIN_KERNEL(SkinVertices2BonesNormalTangent)
VELKO_DECLARE_SKIN_KERNEL(SkinVertices4Bones)
VELKO_DECLARE_SKIN_KERNEL(SkinVertices4BonesNormal)
VELKO_DECLARE_SKIN_KERNEL(SkinVertices4BonesNormalTangent)
#undef VELKO_DECLARE_SKIN_KERNEL
