#pragma once

#include "kits/sprite/components/vexoSpriteComponents.h"
#include "kits/sprite/ui/vexoUIMask.h"

// The sprite UI's components (see vexoSpriteComponents.h).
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
} // namespace VexoScripts
