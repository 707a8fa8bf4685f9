#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Core/Math/Vector3.h"

// What a flat mesh surely fills: rectangles along two of its axes, in the
// plane where the third is constant. Only a mesh whose outline runs along
// those two axes has them (its triangles wound one way, every slanted edge
// shared by two of them), so each rectangle is exactly a union of its
// triangles and any pixel whose centre it holds is drawn.
struct PlanarCover
{
    struct Rect
    {
        float x0, y0, x1, y1;
    };
    // The constant axis (0 x, 1 y, 2 z) and its value; the rectangles lie
    // along the next two axes in turn.
    int axis = 2;
    float depth = 0.0f;
    // The triangles turn from the first rectangle axis to the second.
    bool counterClockwise = true;
    std::vector<Rect> rects;

    // The corner `i` (0-3, around the rectangle the way the triangles turn)
    // of a rectangle, in the mesh's space.
    Vector3f Corner(const Rect& rect, int i) const;
};

// The cover of the triangles (`indices`, three a triangle, into `positions`);
// empty when they are not such a mesh.
PlanarCover BuildPlanarCover(const Vector3f* positions, size_t vertexCount, const uint16_t* indices, size_t indexCount);
