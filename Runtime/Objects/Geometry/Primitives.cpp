/*
 * Builds ready-made game objects for six basic shapes from a table of component and mesh names.
 * CreatePrimitive makes the object with its components, then fills in mesh, collider size and
 * material through a hooked service table, so this code calls the mesh, renderer and physics parts
 * through function pointers. Missing services leave the object less complete but do not make the
 * call fail.
 */
#include "Runtime/Objects/Geometry/Primitives.h"

#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Core/Misc/Hook.h"

namespace
{
Hook<const PrimitiveServices*> s_PrimitiveServices("PrimitiveServices");
const PrimitiveServices kNoPrimitiveServices = {};

// Stands in while the hook is empty, so callers test single entries for null and need not test the
// hook.
const PrimitiveServices& FilledPrimitiveServices()
{
    return s_PrimitiveServices ? *s_PrimitiveServices.Get() : kNoPrimitiveServices;
}

struct PrimitiveShape
{
    const char* name;
    const char* collider;
    const char* mesh;
};

// Indexed by PrimitiveType, so the rows must keep the enum's order: type 3 has to be the Cube row.
const PrimitiveShape kShapes[] = {
    {"Sphere", "SphereCollider", "New-Sphere.fbx"},      {"Capsule", "CapsuleCollider", "New-Capsule.fbx"},
    {"Cylinder", "CapsuleCollider", "New-Cylinder.fbx"}, {"Cube", "BoxCollider", "Cube.fbx"},
    {"Plane", "MeshCollider", "New-Plane.fbx"},          {"Quad", "MeshCollider", "Quad.fbx"},
};

const float kCapsuleHeight = 2.0f;
} // namespace

void SetPrimitiveServices(const PrimitiveServices* services)
{
    s_PrimitiveServices.Fill(services);
}

GameObject* CreatePrimitive(int type)
{
    // Guards the table lookup below, which has no check of its own.
    if (type < kPrimitiveSphere || type > kPrimitiveQuad)
        return nullptr;
    const PrimitiveShape& shape = kShapes[type];
    GameObject* gameObject = CreateGameObjectWithComponents(shape.name, "MeshFilter", shape.collider, "MeshRenderer", nullptr);
    if (gameObject == nullptr)
        return nullptr;

    if (Component* meshFilter = gameObject->QueryComponentDerived(ClassID::MeshFilter))
    {
        Object* mesh = FilledPrimitiveServices().getBuiltinResource
                           ? FilledPrimitiveServices().getBuiltinResource(ClassID::Mesh, shape.mesh)
                           : nullptr;
        // Called even when no mesh was found; null is a permitted mesh.
        if (FilledPrimitiveServices().setSharedMesh)
            FilledPrimitiveServices().setSharedMesh(*meshFilter, mesh);
    }

    switch (type)
    {
    // The cylinder shares the capsule collider and so needs the same height.
    case kPrimitiveCapsule:
    case kPrimitiveCylinder:
        if (Component* capsule = gameObject->QueryComponentDerived(ClassID::CapsuleCollider))
        {
            if (FilledPrimitiveServices().setCapsuleHeight)
                FilledPrimitiveServices().setCapsuleHeight(*capsule, kCapsuleHeight);
        }
        break;
    // Must come after setSharedMesh, since the collider takes its size from that mesh.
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
    default:
        break;
    }

    if (Component* renderer = gameObject->QueryComponentDerived(ClassID::Renderer))
    {
        // Without a default material, null is stored at index 0.
        Object* material = FilledPrimitiveServices().getDefaultMaterial ? FilledPrimitiveServices().getDefaultMaterial() : nullptr;
        if (FilledPrimitiveServices().setMaterial)
            FilledPrimitiveServices().setMaterial(*renderer, material, 0);
    }
    return gameObject;
}
