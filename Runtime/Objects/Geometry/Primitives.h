#pragma once

#include <cstdint>

class Component;
class GameObject;
class Object;

// The shapes CreatePrimitive builds.
enum PrimitiveType
{
    kPrimitiveSphere = 0,
    kPrimitiveCapsule = 1,
    kPrimitiveCylinder = 2,
    kPrimitiveCube = 3,
    kPrimitivePlane = 4,
    kPrimitiveQuad = 5,
};

// What building primitives asks of the built-in resources, the materials,
// the mesh and renderer components and the physics module. Each of those
// installs its part when it starts; until then a null entry answers "none"
// and assigns nothing.
struct PrimitiveServices
{
    // The engine's built-in resource of the class and name, or null.
    Object* (*getBuiltinResource)(int32_t classID, const char* name);
    // The default material, or null when none can be made.
    Object* (*getDefaultMaterial)();
    // Gives a mesh filter its mesh (null allowed) and tells its renderer.
    void (*setSharedMesh)(Component& meshFilter, Object* mesh);
    // Stores a material at an index of a renderer's material list.
    void (*setMaterial)(Component& renderer, Object* material, int index);
    // Sets a capsule collider's height.
    void (*setCapsuleHeight)(Component& capsuleCollider, float height);
};
// Fills the hook "PrimitiveServices"; `services` must outlive it, null
// empties it. Main thread.
void SetPrimitiveServices(const PrimitiveServices* services);

// A new active game object of the shape with a mesh filter holding the
// shape's built-in mesh, a fitting collider and a mesh renderer with the
// default material; null for a type outside 0 to 5. Main thread.
GameObject* CreatePrimitive(int type);
