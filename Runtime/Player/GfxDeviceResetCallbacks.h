#pragma once

#include "Runtime/Player/CallbackArray.h"

// What modules do around a graphics-device reset: the before list drops
// what refers to the old device, the after list rebuilds it on the new one.
// Zero at load.
struct GfxDeviceResetCallbacks
{
    CallbackArray<> beforeReset;
    CallbackArray<> afterReset;
};

GfxDeviceResetCallbacks& GetGfxDeviceResetCallbacks();

// Runs a device reset's callbacks: the before list, then the device-created
// list of the global callbacks, then the after list.
void RunGfxDeviceResetCallbacks();
