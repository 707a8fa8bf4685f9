#pragma once

#include "Runtime/Core/Misc/EngineModule.h"

// 2D physics: the 2D world over Box2D, its colliders, rigid bodies, joints
// and effectors, and its fixed step in the player loop.
extern const EngineModule kPhysics2DModule;
