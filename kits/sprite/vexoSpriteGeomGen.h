#pragma once

#include "kits/sprite/vexoSpriteDefinition.h"

namespace VexoKit
{
// Writes sprite geometry into the caller's arrays at offsets, so that one
// mesh can hold many sprites. Nothing here allocates. A write that would run
// past the end of an array is left out whole: the caller sized it wrong.
// Main thread only (one shared scratch matrix).
class vexoSpriteGeomGen
{
public:
    static const Vector3 boxUnitVertices[8];
    static const int32_t boxIndicesFwd[36];
    static const int32_t boxIndicesBack[36];
    static Matrix4x4 boxScaleMatrix;

    static void SetSpriteColors(std::span<Color32> dest, int offset, int numVertices, const Color& color, bool premulAlpha);
    static Vector2 GetAnchorOffset(Anchor anchor, float width, float height);

    // The plain sprite: the definition's own mesh, scaled.
    static void GetSpriteGeomDesc(int& numVertices, int& numIndices, const vexoSpriteDefinition& def);
    static void SetSpriteGeom(std::span<Vector3> pos, std::span<Vector2> uv, std::span<Vector3> norm, std::span<Vector4> tang, int offset,
                              const vexoSpriteDefinition& def, const Vector3& scale);
    static void SetSpriteIndices(std::span<int32_t> indices, int offset, int vStart, const vexoSpriteDefinition& def);
    // Spreads a quad's four corner normals and tangents over a grid of vertices.
    static void SetSpriteVertexNormals(std::span<const Vector3> pos, const Vector3& pmin, const Vector3& pmax,
                                       std::span<const Vector3> spriteNormals, std::span<const Vector4> spriteTangents,
                                       std::span<Vector3> normals, std::span<Vector4> tangents);

    // Physics meshes.
    static void SetBoxMeshData(std::span<Vector3> pos, std::span<int32_t> indices, int posOffset, int indicesOffset, int vStart,
                               const Vector3& origin, const Vector3& extents, const Matrix4x4& mat, const Vector3& baseScale);
    static void SetSpriteDefinitionMeshData(std::span<Vector3> pos, std::span<int32_t> indices, int posOffset, int indicesOffset,
                                            int vStart, const vexoSpriteDefinition& def, const Matrix4x4& mat, const Vector3& baseScale);

    // Nine-slice: 16 vertices, 54 indices (48 without the centre).
    static void GetSlicedSpriteGeomDesc(int& numVertices, int& numIndices, const vexoSpriteDefinition& def, bool borderOnly);
    static void SetSlicedSpriteGeom(std::span<Vector3> pos, std::span<Vector2> uv, int offset, Vector3& boundsCenter,
                                    Vector3& boundsExtents, const vexoSpriteDefinition& def, const Vector3& scale,
                                    const Vector2& dimensions, const Vector2& borderBottomLeft, const Vector2& borderTopRight,
                                    Anchor anchor, float colliderOffsetZ, float colliderExtentZ);
    static void SetSlicedSpriteIndices(std::span<int32_t> indices, int offset, int vStart, const vexoSpriteDefinition& def,
                                       bool borderOnly);

    // A part of the untrimmed sprite given as fractions.
    static void GetClippedSpriteGeomDesc(int& numVertices, int& numIndices, const vexoSpriteDefinition& def);
    static void SetClippedSpriteGeom(std::span<Vector3> pos, std::span<Vector2> uv, int offset, Vector3& boundsCenter,
                                     Vector3& boundsExtents, const vexoSpriteDefinition& def, const Vector3& scale,
                                     const Vector2& clipBottomLeft, const Vector2& clipTopRight, float colliderOffsetZ,
                                     float colliderExtentZ);
    static void SetClippedSpriteIndices(std::span<int32_t> indices, int offset, int vStart, const vexoSpriteDefinition& def);

    // Copies side by side over a rectangle, the last column and row cut.
    static void GetTiledSpriteGeomDesc(int& numVertices, int& numIndices, const vexoSpriteDefinition& def, const Vector2& dimensions);
    static void SetTiledSpriteGeom(std::span<Vector3> pos, std::span<Vector2> uv, int offset, Vector3& boundsCenter, Vector3& boundsExtents,
                                   const vexoSpriteDefinition& def, const Vector3& scale, const Vector2& dimensions, Anchor anchor,
                                   float colliderOffsetZ, float colliderExtentZ);
    static void SetTiledSpriteIndices(std::span<int32_t> indices, int offset, int vStart, const vexoSpriteDefinition& def,
                                      const Vector2& dimensions);
};
} // namespace VexoKit
