#pragma once

#include "Runtime/Core/Misc/EngineModule.h"

// 3D physics: the physics manager, colliders, rigid bodies, physic materials
// and character controllers, and the fixed-step work in the player loop.
extern const EngineModule kPhysicsModule;
