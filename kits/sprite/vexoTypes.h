#pragma once

#include <cstdint>
#include <span>

#include "scripting-api/Math/Bounds.h"
#include "scripting-api/Math/Color.h"
#include "scripting-api/Math/Matrix4x4.h"
#include "scripting-api/Math/Rect.h"
#include "scripting-api/Math/Vector.h"

// The value types the sprite kit works in: the script API's own.
namespace VexoKit
{
using VelkoEngine::Bounds;
using VelkoEngine::Color;
using VelkoEngine::Color32;
using VelkoEngine::Matrix4x4;
using VelkoEngine::Rect;
using VelkoEngine::Vector2;
using VelkoEngine::Vector3;
using VelkoEngine::Vector4;

// Where a rectangle sits against its origin.
enum class Anchor : int32_t
{
    LowerLeft = 0,
    LowerCenter = 1,
    LowerRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    UpperLeft = 6,
    UpperCenter = 7,
    UpperRight = 8,
};

// 0 left, 1 centre, 2 right; -1 for a value outside the nine.
inline int AnchorColumn(Anchor a)
{
    int v = static_cast<int>(a);
    return v >= 0 && v <= 8 ? v % 3 : -1;
}
// 0 lower, 1 middle, 2 upper; -1 outside.
inline int AnchorRow(Anchor a)
{
    int v = static_cast<int>(a);
    return v >= 0 && v <= 8 ? v / 3 : -1;
}
} // namespace VexoKit
