#pragma once

#include <cstdint>

#include "scripting-api/Math/Bounds.h"
#include "scripting-api/Math/Color.h"
#include "scripting-api/Math/Mathf.h"
#include "scripting-api/Math/Matrix4x4.h"
#include "scripting-api/Math/Quaternion.h"
#include "scripting-api/Math/Rect.h"
#include "scripting-api/Math/Vector.h"

// The value types the UI kit works in: the script API's own.
namespace UI
{
using VelkoEngine::Bounds;
using VelkoEngine::Color;
using VelkoEngine::Color32;
using VelkoEngine::Mathf;
using VelkoEngine::Matrix4x4;
using VelkoEngine::Quaternion;
using VelkoEngine::Rect;
using VelkoEngine::Vector2;
using VelkoEngine::Vector3;
using VelkoEngine::Vector4;

// Where a widget's position sits on its rectangle.
enum class Pivot : int32_t
{
    TopLeft = 0,
    Top = 1,
    TopRight = 2,
    Left = 3,
    Center = 4,
    Right = 5,
    BottomLeft = 6,
    Bottom = 7,
    BottomRight = 8,
};
} // namespace UI
