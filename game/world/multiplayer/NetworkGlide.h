#pragma once

#include "scripting-api/Math/Vector.h"

// How the copy of an object another peer owns follows it: each state
// received starts a glide from where the copy is to where the owner's object
// will be (the position carried ahead by the velocity over the time since
// the state before), and each frame moves it along that glide.
struct NetworkGlide
{
    float lastSynchronizationTime = 0.0f;
    float syncTime = 0.0f;
    float syncDelay = 0.0f;
    VelkoEngine::Vector3 syncStartPosition;
    VelkoEngine::Vector3 syncEndPosition;

    // A state arrived at game time `now`; the copy stands at `current`. The
    // caller sets where the glide ends.
    void Received(const VelkoEngine::Vector3& current, float now);
    // The end of a glide of an object that sends its velocity: carried ahead
    // over the delay just measured, lifted by 0.001 in x and y.
    static VelkoEngine::Vector3 Predicted(const VelkoEngine::Vector3& position, const VelkoEngine::Vector3& velocity,
                                          float delay);
    // One frame: the position along the glide. Two states in one frame
    // (no delay between them) go straight to the end.
    VelkoEngine::Vector3 Step(float frameTime);
};
