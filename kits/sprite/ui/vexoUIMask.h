#pragma once

#include <array>

#include "Runtime/Simulation/Scripting/ScriptBehaviourClasses.h"
#include "kits/sprite/components/vexoSpriteComponents.h"
#include "kits/sprite/vexoTypes.h"

namespace VexoKit
{
// One anchored rectangle `depth` units in front of its object, with a thin
// box over it: what the sprite UI masks with.
class vexoUIMask
{
public:
    static const std::array<Vector2, 4> uv;
    static const std::array<int32_t, 6> indices;

    Anchor anchor = Anchor::MiddleCenter;
    Vector2 size = Vector2(1, 1);
    float depth = 1.0f;
    bool createBoxCollider = true;

    struct Geometry
    {
        std::array<Vector3, 4> vertices;
        // At z 0, not at the vertices' depth.
        Bounds bounds;
        Vector3 colliderCenter;
        Vector3 colliderSize;
    };
    // The rectangle's lower left corner against the object's origin.
    Vector2 Origin() const;
    Geometry FillMesh() const;
    // Resizes by the corners' changes; answers the local point the object
    // moves to, so that the anchor stays consistent.
    Vector3 ReshapeBounds(const Vector3& dMin, const Vector3& dMax);
};
} // namespace VexoKit

namespace VexoScripts
{
// A rectangle in front of its object that the UI masks with; drawn with the
// renderer's own material.
struct vexoUIMask : VelkoEngine::TrellisBehaviour
{
    int32_t anchor = static_cast<int32_t>(VexoKit::Anchor::MiddleCenter);
    VelkoEngine::Vector2 size = VelkoEngine::Vector2(1, 1);
    float depth = 1.0f;
    bool createBoxCollider = true;

    // The object's filter and box, looked up once (again once destroyed).
    VelkoEngine::MeshFilter* _thisMeshFilter = nullptr;
    VelkoEngine::BoxCollider* _thisBoxCollider = nullptr;
    VelkoEngine::MeshFilter* ThisMeshFilter();
    VelkoEngine::BoxCollider* ThisBoxCollider();

    VexoKit::vexoUIMask Model() const;
    // Writes the rectangle into the mesh and answers it.
    VelkoEngine::Mesh* FillMesh(VelkoEngine::Mesh* mesh);
    void Build();
    void ReshapeBounds(const VelkoEngine::Vector3& dMin, const VelkoEngine::Vector3& dMax);
    void Awake();
    void OnDestroy();
    // The editor's selection box over the rectangle.
    void OnDrawGizmosSelected();
};

// Keeps the registration's unit in every program; the UI's registration
// list calls it.
void RegisterUIMaskKitScript();
} // namespace VexoScripts
