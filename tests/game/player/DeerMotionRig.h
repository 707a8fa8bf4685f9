#pragma once

#include <algorithm>

#include "game/player/DeerMotion.h"

// A flat floor at y = 0 standing in for the character controller.
struct DeerFloorRig
{
    void Frame(float dt, float axis = 0.0f)
    {
        DeerMotionInput input{y <= 0.0f, velocityX, axis};
        motion.ApplyGravity(input, dt);
        float dx = 0.0f;
        float dy = 0.0f;
        motion.Move(input, dt, dx, dy);
        x += dx;
        y = std::max(y + dy, 0.0f);
        velocityX = dx / dt;
    }
    DeerMotion motion;
    float x = 0.0f;
    float y = 0.0f;
    float velocityX = 0.0f;
};
