#pragma once

#include <cstdint>

// The follow camera's numbers: a spring per axis toward the target plus an
// offset, and a zoom in after the target has stood still for some frames.
struct SmartCameraZoom
{
    int32_t waitFrames = 30;
    float fieldOfView = 25.0f;
    float zoomInSpeed = 0.5f;
    float zoomOutSpeed = 0.25f;
};

struct SmartCameraState
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float fieldOfView = 60.0f;
    float originalFieldOfView = 60.0f;
    // Frames the target has stood still.
    float timer = 0.0f;
    // A zoom trigger's offset (x, y) and extra field of view (z).
    float tempZoomX = 0.0f;
    float tempZoomY = 0.0f;
    float tempZoomZ = 0.0f;
};

struct SmartCameraSettings
{
    float springX = 3.0f;
    float springY = 2.0f;
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    SmartCameraZoom zoom;
};

// One late update: `hasController` says the target's velocity is known.
// With nothing under the target (`overGround` false: it is falling out of
// the world, and the world will put it back) the camera keeps its height,
// so it never follows the target down under the world's ground. Over
// ground, a `keepWithinY` above 0 holds the target at most that far above
// or below the camera's centre, where the spring alone would let a fast
// rise (a deer an eagle carries) leave the screen.
void StepSmartCamera(SmartCameraState& state, SmartCameraSettings& settings, float targetX, float targetY,
                     bool hasController, float targetVelocityX, float dt, bool overGround = true, float keepWithinY = 0.0f);

// A zoom trigger's offset and field of view, and its end.
void ZoomOut(SmartCameraState& state, SmartCameraSettings& settings, float x, float y, float z);
void CancelZoom(SmartCameraState& state, SmartCameraSettings& settings);
// A standing target zooms in at once.
void InstantZoom(SmartCameraState& state);
