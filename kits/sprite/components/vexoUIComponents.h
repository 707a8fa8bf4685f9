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

    VexoKit::vexoUIMask Model() const;
    void Build();
    void ReshapeBounds(const VelkoEngine::Vector3& dMin, const VelkoEngine::Vector3& dMax);
    void Awake();
    void OnDestroy();
};
} // namespace VexoScripts
