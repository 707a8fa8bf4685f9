/*
 * Finds the camera on a tween's object, giving null when there is no object or camera.
 */
#include "kits/ui/TweenTargets.h"

#include "Runtime/Rendering/Camera/Camera.h"

namespace UI
{
Camera* TweenCameraOf(const UIBehaviour& tween)
{
    return tween.gameObject() != nullptr ? tween.gameObject()->QueryComponent<Camera>() : nullptr;
}
} // namespace UI
