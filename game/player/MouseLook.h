#pragma once

#include <algorithm>
#include <cstdint>

// Turning an object by the pointer: which axes turn it, and the vertical
// angle held between its limits (the horizontal one is not limited).
namespace MouseLook
{
enum class RotationAxes : int32_t
{
    MouseXAndY = 0,
    MouseX = 1,
    MouseY = 2,
};

struct Turn
{
    bool setAngles = false; // write the local Euler angles (pitch, yaw, 0)
    float pitch = 0.0f;
    float yaw = 0.0f;
    float rotateYaw = 0.0f; // otherwise: rotate by this about y
};

// One frame: `rotationY` (the accumulated vertical angle) is updated.
inline Turn Step(RotationAxes axes, float mx, float my, float sensitivityX, float sensitivityY, float minimumY, float maximumY,
                 float currentYaw, float& rotationY)
{
    Turn turn;
    if (axes == RotationAxes::MouseX)
    {
        turn.rotateYaw = mx * sensitivityX;
        return turn;
    }
    rotationY = std::clamp(rotationY + my * sensitivityY, minimumY, maximumY);
    turn.setAngles = true;
    turn.pitch = -rotationY;
    turn.yaw = axes == RotationAxes::MouseXAndY ? currentYaw + mx * sensitivityX : currentYaw;
    return turn;
}
} // namespace MouseLook
