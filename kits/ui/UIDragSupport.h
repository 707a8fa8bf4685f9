#pragma once

#include "kits/ui/UICamera.h"
#include "kits/ui/UIRayPlane.h"
#include "kits/ui/UISprings.h"

// What the drag components share: the pointer on a plane, and stopping the
// spring that would pull a dragged object back.
namespace UI
{
// The pointer of the current touch on a plane, through the UI camera's
// current camera.
inline bool PointerOnPlane(const Vector3& point, const Vector3& normal, Vector3& hit)
{
    return UICamera::currentCamera != nullptr && UICamera::currentTouch != nullptr &&
           ScreenRayHitsPlane(*UICamera::currentCamera, UICamera::currentTouch->pos, point, normal, hit);
}

inline void DisableSpringOn(GameObject* go)
{
    if (SpringPosition* sp = UIBehaviour::Get<SpringPosition>(go))
        sp->set_enabled(false);
}
} // namespace UI
