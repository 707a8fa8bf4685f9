#pragma once

#include <cstdint>
#include <vector>

#include "Core/Math/Vector2.h"

// One point of a traced outline; x and y come first (the tessellator reads
// them from the start of each record).
struct OutlinePoint
{
    float x = 0.0f, y = 0.0f;
    float nx = 0.0f, ny = 0.0f;
    int32_t turn = 0;
    float accumulatedCost = 0.0f;
    float removalCost = 0.0f;
    float neighbourMove = 0.0f;
};

enum : int32_t
{
    kOutlineSolid = '+',
    kOutlineHole = '-',
};

// One closed contour of a sprite's opaque pixels.
struct OutlinePath
{
    std::vector<OutlinePoint> points;
    int32_t regionWidth = 0, regionHeight = 0;
    int32_t sign = kOutlineSolid;
    float area = 0.0f;
    float minX = 0.0f, minY = 0.0f, maxX = 0.0f, maxY = 0.0f;
    std::vector<OutlinePoint> savedPoints;
    std::vector<int32_t> workList;
};

// Whether P lies within 0.0001 of the segment A-B.
bool PointNearSegment(const Vector2f& p, const Vector2f& a, const Vector2f& b);
// Drops points lying on the segment between their neighbours (the closing
// edge included).
void SimplifyOutline(std::vector<OutlinePoint>& points);
OutlinePath CopySimplifiedOutline(const std::vector<OutlinePath>& paths, int index);
// All outlines filled by the non-zero rule as one triangle list: welded,
// integer-rounded points and 32-bit indices. An empty list leaves the
// outputs untouched.
void TessellateOutlines(const std::vector<OutlinePath>& paths, std::vector<Vector2f>& outPoints, std::vector<uint32_t>& outIndices);
float OutlineDetailFactor(const std::vector<OutlinePath>& paths, float a, float b);
