#include "Runtime/Device/Settings/GfxDeviceResetCallbacks.h"

#include "Runtime/Device/GfxDevice/GfxDevice.h"
#include "Runtime/Device/Hooks/GlobalCallbackLists.h"

GfxDeviceResetCallbacks& GetGfxDeviceResetCallbacks()
{
    static GfxDeviceResetCallbacks s_GfxDeviceResetCallbacks;
    return s_GfxDeviceResetCallbacks;
}

void RunGfxDeviceResetCallbacks()
{
    GetGfxDeviceResetCallbacks().beforeReset.Invoke();
    // The device makes its own objects again, then every area's resources
    // (the reloaders of ReloadGraphicsResources).
    if (GfxDevice* device = GetGfxDevicePtr())
        device->ReloadResources();
    GetGlobalCallbackLists().gfxDeviceInitialized.Invoke();
    GetGfxDeviceResetCallbacks().afterReset.Invoke();
}
