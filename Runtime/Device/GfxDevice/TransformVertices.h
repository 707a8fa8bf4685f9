#pragma once

#include <cstddef>
#include <cstdint>

class Matrix4x4f;
struct ColorRGBA32;

enum
{
    // The world matrix scales non-uniformly: normals use the inverse transpose.
    kTransformVerticesNonUniformScale = 0x10
};

// Copies a run of interleaved vertices into a dense batch buffer, moved into
// world space: position; normal (when normalOffset >= 0); the extra bytes
// (colour, texture coordinates: a multiple of 4, extraStride apart) copied as
// they are; tangent (when tangentOffset >= 0, w kept). Normals and tangents
// are not renormalised. Returns the bytes written.
size_t TransformVertices(uint8_t* destination, const Matrix4x4f& matrix, uint32_t vertexCount, const uint8_t* source, int normalOffset,
                         int tangentOffset, int stride, const uint8_t* extraSource, int extraSize, int extraStride, uint32_t flags);

// The loops without the fixed kernels: any extra size, separate streams.
size_t TransformVerticesGeneral(uint8_t* destination, const Matrix4x4f& matrix, uint32_t vertexCount, const uint8_t* source,
                                int normalOffset, int tangentOffset, int stride, const uint8_t* extraSource, int extraSize, int extraStride,
                                uint32_t flags);

// Writes packed 20-byte vertices (position, uv) transformed by `matrix` with
// one colour: position, colour, uv (24 bytes); with a normal, position,
// normal, colour, uv (36); with a tangent as well, a trailing tangent (52).
// A tangent is written only with a normal. Returns the destination stride.
int TransformSpriteVertices(uint8_t* destination, const Matrix4x4f& matrix, const void* vertices, int vertexCount, ColorRGBA32 color,
                            bool wantNormal, bool wantTangent);
