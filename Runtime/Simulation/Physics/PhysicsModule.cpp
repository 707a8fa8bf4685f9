/*
 * Ties the 3D physics code into the engine: a module record names the functions that register its
 * classes, start it and clean it up, and a few free functions drive its share of each frame.
 * Starting it installs the physics interface and then hands function pointers to the renderer and
 * mesh code, which reach physics through them; clean-up takes those pointers back before the
 * interface is deleted. The frame functions look up the managers they need at every call and keep
 * no state of their own.
 */
#include "Runtime/Simulation/Physics/PhysicsModule.h"

#include "Runtime/Objects/BaseClasses/BaseObject.h"
#include "Runtime/Objects/BaseClasses/ObjectsModule.h"
#include "Runtime/Objects/BaseClasses/TimeManager.h"
#include "Runtime/Rendering/Renderers/RendererBounds.h"
#include "Runtime/Rendering/SkinnedMesh/SkinnedMeshRenderer.h"
#include "Core/Math/Matrix4x4.h"
#include "Runtime/Device/Meshes/MeshCollisionData.h"
#include "Runtime/Simulation/Physics/CharacterController.h"
#include "Runtime/Simulation/Physics/Cloth.h"
#include "Runtime/Simulation/Physics/Collider.h"
#include "Runtime/Simulation/Physics/ConstantForce.h"
#include "Runtime/Simulation/Physics/IPhysics.h"
#include "Runtime/Simulation/Physics/Joints.h"
#include "Runtime/Simulation/Physics/MeshCollider.h"
#include "Runtime/Simulation/Physics/PhysicsManager.h"
#include "Runtime/Simulation/Physics/PhysicsModuleInterfaces.h"
#include "Runtime/Simulation/Physics/Rigidbody.h"
#include "Runtime/Simulation/Physics/WheelCollider.h"

namespace
{
void RegisterPhysicsClasses()
{
    RegisterClassCallbacks_PhysicsManager();
    RegisterClassCallbacks_PhysicMaterial();
    RegisterClassCallbacks_Collider();
    RegisterClassCallbacks_BoxCollider();
    RegisterClassCallbacks_SphereCollider();
    RegisterClassCallbacks_CapsuleCollider();
    RegisterClassCallbacks_MeshCollider();
    RegisterClassCallbacks_Rigidbody();
    RegisterClassCallbacks_CharacterController();
    RegisterClassCallbacks_ConstantForce();
    RegisterClassCallbacks_Joint();
    RegisterClassCallbacks_FixedJoint();
    RegisterClassCallbacks_HingeJoint();
    RegisterClassCallbacks_SpringJoint();
    RegisterClassCallbacks_CharacterJoint();
    RegisterClassCallbacks_ConfigurableJoint();
    RegisterClassCallbacks_WheelCollider();
    Velko::RegisterClassCallbacks_Cloth();
}

// A collider reset by hand fits its object's renderer, in the object's own
// space.
bool RendererBoundsInOwnSpace(GameObject& gameObject, Vector3f& center, Vector3f& extents)
{
    AABB box;
    // Without a renderer box the outputs stay as the caller set them.
    if (!GetRendererAABBOfGameObject(gameObject, box))
        return false;
    center = box.m_Center;
    extents = box.m_Extent;
    return true;
}

// A mesh's physics meshes, made in its own space and released through the
// physics interface.
CollisionMesh* PhysicsMeshFromMesh(const Mesh& mesh, bool convex)
{
    IPhysics* physics = GetPhysicsInterface();
    // Null stands both for an interface that is not installed and for a mesh that could not be
    // made, so a caller has one case to test.
    return physics != nullptr ? physics->CreateCollisionMesh(mesh, convex, Matrix4x4f(), 0) : nullptr;
}

CollisionMesh* CreateMeshFromBakedData(bool convex, const void* data, uint32_t size)
{
    IPhysics* physics = GetPhysicsInterface();
    return physics != nullptr ? physics->CreateMeshFromCookedData(convex, data, size) : nullptr;
}

void ReleasePhysicsMesh(CollisionMesh* mesh, bool)
{
    if (IPhysics* physics = GetPhysicsInterface())
        physics->ReleaseCollisionMesh(mesh);
}

// Handed out by address in StartPhysics, so it has to outlive every use of the services; static
// storage sees to that.
const MeshPhysicsServices kMeshPhysicsServices = {&PhysicsMeshFromMesh, &CreateMeshFromBakedData, &ReleasePhysicsMesh};

bool ClothWorldBounds(Component& component, AABB& bounds)
{
    // The class test is what makes the cast below valid.
    if (component.GetClassID() != ClassID::Cloth)
        return false;
    Velko::Cloth& cloth = static_cast<Velko::Cloth&>(component);
    // A cloth the kit does not hold yet has no simulated bounds; false leaves the caller's box
    // untouched.
    if (cloth.GetKitCloth() == nullptr)
        return false;
    cloth.GetBounds(bounds.m_Center, bounds.m_Extent);
    return true;
}

void StartPhysics()
{
    // Goes in first, since the functions handed out below look the interface up when they are
    // called.
    InstallPhysicsInterface();
    SetRendererBoundsFunction(&RendererBoundsInOwnSpace);
    SetMeshPhysicsServices(&kMeshPhysicsServices);
    SkinnedMeshRenderer::SetClothBoundsFunction(&ClothWorldBounds);
    // Without captures the lambda converts to a plain function pointer. It looks the interface up
    // at each call rather than keeping it, so a call after its removal does nothing.
    SkinnedMeshRenderer::SetClothVerticesFunction(
        [](Component& cloth, uint8_t* vertices, uint8_t* normals, uint8_t* tangents, int stride, bool writeBack)
        {
            if (IPhysics* physics = GetPhysicsInterface())
                physics->UpdateClothFromSkinnedMesh(cloth, vertices, normals, tangents, stride, writeBack);
        });
}

void CleanupPhysics()
{
    // The cloth scene goes first, while the hooks and the interface are still in; the interface
    // goes last, when no hook leads to it any more.
    ReleaseClothScene();
    SkinnedMeshRenderer::SetClothBoundsFunction(nullptr);
    SkinnedMeshRenderer::SetClothVerticesFunction(nullptr);
    SetMeshPhysicsServices(nullptr);
    SetRendererBoundsFunction(nullptr);
    RemovePhysicsInterface();
}

} // namespace

const EngineModule* const kPhysicsModuleNeeds[] = {&kObjectsModule};

const EngineModule kPhysicsModule = {
    .name = "Physics",
    .needs = kPhysicsModuleNeeds,
    .registerClasses = &RegisterPhysicsClasses,
    .start = &StartPhysics,
    .cleanup = &CleanupPhysics,
};

void PhysicsFixedUpdate()
{
    PhysicsManager* manager = GetPhysicsManagerPtr();
    TimeManager* time = GetTimeManagerPtr();
    // The step is the fixed delta time, not the frame's: a catch-up frame calls this several times
    // with the same length.
    if (manager != nullptr && time != nullptr && IsWorldPlaying())
        manager->FixedStep(time->GetFixedDeltaTime());
}

void PhysicsInterpolate()
{
    if (PhysicsManager* manager = GetPhysicsManagerPtr(); manager != nullptr && IsWorldPlaying())
        manager->InterpolateRigidbodies();
}

void PhysicsClothUpdate()
{
    // Unlike the other steps this one also runs while the world does not play and passes that on
    // as a flag. It takes the frame's delta time, as it runs once a frame.
    if (TimeManager* time = GetTimeManagerPtr())
        StepClothScene(time->GetDeltaTime(), IsWorldPlaying());
}

void PhysicsPausedUpdate()
{
    // A paused world needs no step; the manager is only looked up.
    (void)GetPhysicsManagerPtr();
}

void PhysicsFirstFixedStep()
{
    if (PhysicsManager* manager = GetPhysicsManagerPtr(); manager != nullptr && IsWorldPlaying())
        manager->RestorePhysicsPoses();
}
