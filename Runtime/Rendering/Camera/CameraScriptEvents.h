#pragma once

class Camera;

// After a camera's game object received "OnPreCull", "OnPreRender" or
// "OnPostRender", the script API passes the same moment to its camera events.
enum CameraScriptEvent
{
    kCameraEventPreCull,
    kCameraEventPreRender,
    kCameraEventPostRender,
};

typedef void (*CameraScriptEventHook)(Camera& camera, CameraScriptEvent event);
// The script API fills the hook "CameraScriptEventHook" through this; null
// empties it.
void SetCameraScriptEventHook(CameraScriptEventHook hook);
void FireCameraScriptEvent(Camera& camera, CameraScriptEvent event);
