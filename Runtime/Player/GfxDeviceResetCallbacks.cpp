/*
 * Keeps the device-reset callback lists in a function-local static, built on first use, and runs
 * them around the global device-initialized list.
 */
#include "Runtime/Player/GfxDeviceResetCallbacks.h"

#include "Runtime/Player/GlobalCallbackLists.h"

GfxDeviceResetCallbacks& GetGfxDeviceResetCallbacks()
{
    static GfxDeviceResetCallbacks s_GfxDeviceResetCallbacks;
    return s_GfxDeviceResetCallbacks;
}

void RunGfxDeviceResetCallbacks()
{
    GetGfxDeviceResetCallbacks().beforeReset.Invoke();
    GetGlobalCallbackLists().gfxDeviceInitialized.Invoke();
    GetGfxDeviceResetCallbacks().afterReset.Invoke();
}
