/*
 * Creates ready-made game objects for the basic shapes, each with a mesh filter, a collider and a
 * renderer. A table gives the component and mesh names for a shape, and the resources and property
 * setters come through a set of installable callbacks. The mesh is assigned before the collider is
 * adjusted, since some colliders take their size from it.
 */
#include "Runtime/Geometry/Primitives.h"

#include "Runtime/BaseClasses/AddRemoveComponent.h"
#include "Runtime/BaseClasses/GameObject.h"

namespace
{
PrimitiveServices s_Services = {};

struct PrimitiveShape
{
    const char* name;
    const char* collider;
    const char* mesh;
};

// Indexed directly by primitive type, so the rows must stay in the order of the type values. The
// cylinder shares the capsule's collider.
const PrimitiveShape kShapes[] = {
    {"Sphere", "SphereCollider", "New-Sphere.fbx"},      {"Capsule", "CapsuleCollider", "New-Capsule.fbx"},
    {"Cylinder", "CapsuleCollider", "New-Cylinder.fbx"}, {"Cube", "BoxCollider", "Cube.fbx"},
    {"Plane", "MeshCollider", "New-Plane.fbx"},          {"Quad", "MeshCollider", "Quad.fbx"},
};

const float kCapsuleHeight = 2.0f;
} // namespace

void SetPrimitiveServices(const PrimitiveServices* services)
{
    // The callbacks are copied, so the caller's struct may go away afterwards. Null empties them
    // all, and each use below tests its callback first.
    s_Services = services ? *services : PrimitiveServices{};
}

GameObject* CreatePrimitive(int type)
{
    if (type < kPrimitiveSphere || type > kPrimitiveQuad)
        return nullptr;
    const PrimitiveShape& shape = kShapes[type];
    GameObject* gameObject = CreateGameObjectWithComponents(shape.name, "MeshFilter", shape.collider, "MeshRenderer", nullptr);
    if (gameObject == nullptr)
        return nullptr;

    if (Component* meshFilter = gameObject->QueryComponentDerived(ClassID::MeshFilter))
    {
        // Without a resource callback the setter still runs, with a null mesh.
        Object* mesh = s_Services.getBuiltinResource ? s_Services.getBuiltinResource(ClassID::Mesh, shape.mesh) : nullptr;
        if (s_Services.setSharedMesh)
            s_Services.setSharedMesh(*meshFilter, mesh);
    }

    switch (type)
    {
    case kPrimitiveCapsule:
    case kPrimitiveCylinder:
        if (Component* capsule = gameObject->QueryComponentDerived(ClassID::CapsuleCollider))
        {
            if (s_Services.setCapsuleHeight)
                s_Services.setCapsuleHeight(*capsule, kCapsuleHeight);
        }
        break;
    case kPrimitiveCube:
    case kPrimitivePlane:
    case kPrimitiveQuad:
        // Sizes itself to the mesh just assigned.
        if (Component* collider = gameObject->QueryComponentDerived(ClassID::Collider))
        {
            collider->Reset();
            collider->PostReset();
            collider->AwakeAfterLoad(kAwakeDefault);
        }
        break;
    // The sphere comes here: its collider keeps the state it was created with.
    default:
        break;
    }

    // Looked up by the base class, which finds the MeshRenderer added above; the material goes
    // into slot 0.
    if (Component* renderer = gameObject->QueryComponentDerived(ClassID::Renderer))
    {
        Object* material = s_Services.getDefaultMaterial ? s_Services.getDefaultMaterial() : nullptr;
        if (s_Services.setMaterial)
            s_Services.setMaterial(*renderer, material, 0);
    }
    return gameObject;
}
