/*
 * Holds the one hook through which the script API hears of camera events; while it is empty,
 * firing an event does nothing.
 */
#include "Runtime/Rendering/Camera/CameraScriptEvents.h"

#include "Core/Misc/Hook.h"

namespace
{
Hook<CameraScriptEventHook> s_CameraScriptEventHook("CameraScriptEventHook");
} // namespace

void SetCameraScriptEventHook(CameraScriptEventHook hook)
{
    s_CameraScriptEventHook.Fill(hook);
}

void FireCameraScriptEvent(Camera& camera, CameraScriptEvent event)
{
    s_CameraScriptEventHook.CallIfFilled(camera, event);
}
