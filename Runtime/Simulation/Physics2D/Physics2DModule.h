#pragma once

#include "Core/Misc/EngineModule.h"

// 2D physics: the 2D world over Box2D, its colliders, rigid bodies, joints
// and effectors, and its fixed step in the player loop.
extern const EngineModule kPhysics2DModule;

// The 2D frame steps, called by the player loop; each does nothing without
// the 2D physics service or while the world does not play.
void Physics2DFixedUpdate();
void Physics2DInterpolate();
