/*
 * Forwards camera script events to one installed hook; with none set, or after null is set, firing
 * does nothing.
 */
#include "Runtime/Camera/CameraScriptEvents.h"

namespace
{
CameraScriptEventHook s_CameraScriptEventHook = nullptr;
} // namespace

void SetCameraScriptEventHook(CameraScriptEventHook hook)
{
    s_CameraScriptEventHook = hook;
}

void FireCameraScriptEvent(Camera& camera, CameraScriptEvent event)
{
    if (s_CameraScriptEventHook != nullptr)
        s_CameraScriptEventHook(camera, event);
}
