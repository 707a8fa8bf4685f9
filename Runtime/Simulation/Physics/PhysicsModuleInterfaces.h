#pragma once

// The physics area's module interfaces: IPhysics lives from the engine's
// start to its clean-up, IRaycast with the physics manager's class.
void InstallPhysicsInterface();
void RemovePhysicsInterface();
void InstallPhysicsRaycast();
void RemovePhysicsRaycast();
