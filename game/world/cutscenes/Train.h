#pragma once

#include <cstdint>

// The robber and the thrown hermit of the train's scene.

// The following robber's speed to the right: he keeps 2 behind the deer,
// and never walks left after it.
inline float RobberFollowSpeed(float targetX, float robberX)
{
    return targetX - robberX <= 2.0f ? 0.0f : 5.0f;
}

// A flip-book that shows frame i once its clock passes i.
struct FrameClock
{
    float counter = 0.0f;
    int32_t i = 0;
    // Adds `d` to the clock; the frame to show now, or -1 for none.
    int32_t Step(float d, int32_t frameCount)
    {
        counter += d;
        if (counter > float(i) && i < frameCount)
            return i++;
        return -1;
    }
    void Reset()
    {
        counter = 0.0f;
        i = 0;
    }
};

// The thrown hermit: up at 23 a second, slowing by 15 a second squared to
// at most 30 a second down, spinning and going into the depth to z 57.5.
struct HermitFlight
{
    float speed = 23.0f;
    // One frame: the change of y, z and the z angle.
    struct Step
    {
        float dy = 0.0f, dz = 0.0f, dAngle = 0.0f;
    };
    Step Update(float z, float dt)
    {
        Step step;
        step.dAngle = -270.0f * dt;
        step.dy = speed * dt;
        if (speed > -30.0f)
            speed -= 15.0f * dt;
        if (z < 57.5f)
            step.dz = 35.0f * dt;
        return step;
    }
};
