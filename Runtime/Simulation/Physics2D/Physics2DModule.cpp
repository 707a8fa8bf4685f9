/*
 * Ties 2D physics into the engine's module life cycle and player loop. The module table hands over
 * functions that register the class callbacks, publish a new Physics2DManager and take it down
 * again. The two frame functions reach the manager through the published IPhysics2D pointer, so
 * they do nothing once clean-up has set it to null.
 */
#include "Runtime/Simulation/Physics2D/Physics2DModule.h"

#include "Runtime/Objects/BaseClasses/BaseObject.h"
#include "Runtime/Objects/BaseClasses/ObjectsModule.h"
#include "Runtime/Simulation/Physics2D/Collider2D.h"
#include "Runtime/Simulation/Physics2D/ConstantForce2D.h"
#include "Runtime/Simulation/Physics2D/Effector2D.h"
#include "Runtime/Simulation/Physics2D/Joint2D.h"
#include "Runtime/Simulation/Physics2D/Physics2DManager.h"
#include "Runtime/Simulation/Physics2D/Physics2DSettings.h"
#include "Runtime/Simulation/Physics2D/Rigidbody2D.h"
#include "Runtime/Device/Hooks/ModuleInterfaces.h"

namespace
{
void RegisterPhysics2DClasses()
{
    RegisterClassCallbacks_Physics2DSettings();
    RegisterClassCallbacks_Rigidbody2D();
    RegisterClassCallbacks_PhysicsMaterial2D();
    RegisterClassCallbacks_Collider2D();
    RegisterClassCallbacks_CircleCollider2D();
    RegisterClassCallbacks_PolygonCollider2D();
    RegisterClassCallbacks_BoxCollider2D();
    RegisterClassCallbacks_EdgeCollider2D();
    RegisterClassCallbacks_Joint2D();
    RegisterClassCallbacks_AnchoredJoint2D();
    RegisterClassCallbacks_SpringJoint2D();
    RegisterClassCallbacks_DistanceJoint2D();
    RegisterClassCallbacks_HingeJoint2D();
    RegisterClassCallbacks_SliderJoint2D();
    RegisterClassCallbacks_WheelJoint2D();
    RegisterClassCallbacks_PhysicsUpdateBehaviour2D();
    RegisterClassCallbacks_ConstantForce2D();
    RegisterClassCallbacks_Effector2D();
    RegisterClassCallbacks_AreaEffector2D();
    RegisterClassCallbacks_PointEffector2D();
    RegisterClassCallbacks_PlatformEffector2D();
    RegisterClassCallbacks_SurfaceEffector2D();
}

// The manager exists before the classes start: the world takes it.
void StartPhysics2DEarly()
{
    SetIPhysics2D(new Physics2DManager());
}

// The world is destroyed while the service is still published. If the settings' clean-up has
// already destroyed it, the first call does nothing.
void CleanupPhysics2D()
{
    DestroyPhysicsWorld2D();
    delete GetIPhysics2D();
    // Clearing the pointer after the delete keeps Physics2DFixedUpdate and Physics2DInterpolate
    // from calling a freed manager.
    SetIPhysics2D(nullptr);
}
} // namespace

const EngineModule* const kPhysics2DModuleNeeds[] = {&kObjectsModule};

// The header's extern declaration gives this const object external linkage; a namespace-scope
// const would otherwise be local to its source file.
const EngineModule kPhysics2DModule = {
    .name = "Physics2D",
    .needs = kPhysics2DModuleNeeds,
    .registerClasses = &RegisterPhysics2DClasses,
    .startEarly = &StartPhysics2DEarly,
    .cleanup = &CleanupPhysics2D,
};

void Physics2DFixedUpdate()
{
    if (IPhysics2D* physics = GetIPhysics2D(); physics != nullptr && IsWorldPlaying())
        physics->Simulate();
}

void Physics2DInterpolate()
{
    if (IPhysics2D* physics = GetIPhysics2D(); physics != nullptr && IsWorldPlaying())
        physics->Interpolate();
}
