/*
 * Eases the camera toward its target by a share of the remaining gap each step, and drives the
 * field of view from whether the target moves. ZoomOut leaves an offset in the settings and extra
 * view in the state, which later StepSmartCamera calls ease toward; CancelZoom is the same call
 * with zeros. The settings therefore change during play.
 */
#include "game/player/SmartCamera.h"

#include <algorithm>

namespace
{
// Clamping t stops a long frame from overshooting: springX 3 with dt 0.5 gives 1.5, which lands on
// the target.
float CameraLerp(float from, float to, float t)
{
    return from + (to - from) * std::clamp(t, 0.0f, 1.0f);
}
} // namespace

void StepSmartCamera(SmartCameraState& state, SmartCameraSettings& settings, float targetX, float targetY,
                     bool hasController, float targetVelocityX, float dt, bool overGround, float keepWithinY)
{
    state.x = CameraLerp(state.x, targetX + settings.offsetX, settings.springX * dt);
    if (overGround)
    {
        state.y = CameraLerp(state.y, targetY + settings.offsetY, settings.springY * dt);
        if (keepWithinY > 0.0f)
            state.y = std::clamp(state.y, targetY - keepWithinY, targetY + keepWithinY);
    }
    if (!hasController)
        return;
    if (targetVelocityX != 0.0f)
    {
        // While a trigger's extra view is set, the count is held at 30, so with the default
        // waitFrames the first standing frame already zooms in.
        state.timer = state.tempZoomZ == 0.0f ? 0.0f : 30.0f;
        state.fieldOfView = CameraLerp(state.fieldOfView, state.originalFieldOfView + state.tempZoomZ,
                                       dt * settings.zoom.zoomOutSpeed);
    }
    else
    {
        state.timer += 1.0f;
        if (state.timer >= static_cast<float>(settings.zoom.waitFrames))
            state.fieldOfView = CameraLerp(state.fieldOfView, settings.zoom.fieldOfView + state.tempZoomZ,
                                           dt * settings.zoom.zoomInSpeed);
    }
}

void ZoomOut(SmartCameraState& state, SmartCameraSettings& settings, float x, float y, float z)
{
    state.tempZoomX = x;
    state.tempZoomY = y;
    state.tempZoomZ = z;
    settings.offsetX = x;
    settings.offsetY = y;
}

void CancelZoom(SmartCameraState& state, SmartCameraSettings& settings)
{
    ZoomOut(state, settings, 0.0f, 0.0f, 0.0f);
}

void InstantZoom(SmartCameraState& state)
{
    state.timer = 30.0f;
}
