#pragma once

// The physics area's module interfaces: IPhysics lives from the engine's
// start to its clean-up, the lens flares' raycast with the physics
// manager's class.
class IPhysics;

// The physics module's interface while the module runs, else null (a
// program or test that never started it): callers test it before each use.
IPhysics* GetPhysicsInterface();
void InstallPhysicsInterface();
void RemovePhysicsInterface();
void InstallPhysicsRaycast();
void RemovePhysicsRaycast();
