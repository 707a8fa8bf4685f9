#pragma once

#include "Core/Misc/EngineModule.h"

// 3D physics: the physics manager, colliders, rigid bodies, physic materials
// and character controllers, and the fixed-step work in the player loop.
extern const EngineModule kPhysicsModule;

// The physics frame steps, called by the player loop; each does nothing
// without a physics manager or while the world does not play.
void PhysicsFixedUpdate();
void PhysicsInterpolate();
// After the late update, in frames that render on a valid device: the cloth
// scene's step and its exchange with the skinned meshes.
void PhysicsClothUpdate();
// Frames whose time scale is zero: the scene is left as it is.
void PhysicsPausedUpdate();
// Before the first fixed step of a frame: the bodies' poses as simulated.
void PhysicsFirstFixedStep();
