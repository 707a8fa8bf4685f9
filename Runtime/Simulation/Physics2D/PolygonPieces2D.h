#pragma once

#include <vector>

#include "Core/Math/Matrix4x4.h"
#include "Core/Math/Vector2.h"

// Cuts closed paths (odd winding: holes and overlaps cancel) into convex
// pieces of at most 8 vertices, each path's points carried by the matrix
// after the offset is added. Returns how many paths were left out for a
// non-finite or huge point.
int TessellatePolygon2D(const std::vector<std::vector<Vector2f>>& paths, const Matrix4x4f& matrix, const Vector2f& offset,
                        std::vector<std::vector<Vector2f>>& pieces);
