#pragma once

#include "Runtime/Device/Hooks/CallbackArray.h"

// What modules do around a graphics-device reset: the before list drops
// what refers to the old device, the after list rebuilds it on the new one.
// Zero at load.
struct GfxDeviceResetCallbacks
{
    CallbackArray<> beforeReset;
    CallbackArray<> afterReset;
};

GfxDeviceResetCallbacks& GetGfxDeviceResetCallbacks();

// A device reset, the one path for it: the before list, the current
// device's ReloadResources (which reloads every area's graphics resources),
// the device-created list of the global callbacks, then the after list.
void RunGfxDeviceResetCallbacks();
