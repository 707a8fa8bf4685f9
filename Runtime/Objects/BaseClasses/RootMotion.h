#pragma once

#include "Core/Math/Quaternion.h"
#include "Core/Math/Vector3.h"

// The record an animator sends with "OnAnimatorMoveBuiltin": the motion its
// root made this frame. A receiver that moves the object itself sets
// didApply, so the animator leaves the transform alone.
struct AnimatorMoveData
{
    Vector3f deltaPosition;
    Quaternionf targetRotation;
    float gravityWeight = 0.0f;
    bool didApply = false;
};

// The message parameter type of the record.
constexpr int kAnimatorMoveDataType = 100006;
