#pragma once

// The base of the controls that hit-test their collider's rectangle on the
// screen.
#include "game/controls/VirtualControlScriptSupport.h"

namespace VirtualControlScripts
{
struct VCCollideableObject : VelkoEngine::TrellisBehaviour
{
    Ref<VelkoEngine::Camera> _colliderCamera = nullptr;
    Ref<VelkoEngine::Collider> _collider = nullptr;
    Vector3 _tempVec;

    void InitCollider(GameObject* go)
    {
        _collider = ComponentOf<VelkoEngine::Collider>(go, "Collider");
        _colliderCamera = VCUtils::GetCamera(go);
    }

    // The screen rectangle between the projected corners of the collider's
    // bounds, edges inside; false without a collider or a camera to see it.
    bool AABBContains(float x, float y)
    {
        if (!_collider || !_colliderCamera)
            return false;
        const VelkoEngine::Bounds bounds = _collider->bounds();
        _tempVec = _colliderCamera->WorldToScreenPoint(bounds.min());
        if (x < _tempVec.x || y < _tempVec.y)
            return false;
        _tempVec = _colliderCamera->WorldToScreenPoint(bounds.max());
        return x <= _tempVec.x && y <= _tempVec.y;
    }
};
} // namespace VirtualControlScripts
