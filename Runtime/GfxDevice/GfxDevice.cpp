/*
 * Keeps the current graphics device in one pointer, which a caller may aim at its own device, and
 * tracks the device made here separately so that cleanup deletes only that one.
 */
#include "Runtime/GfxDevice/GfxDevice.h"

#include "Runtime/Core/Allocator/MemoryManager.h"

namespace
{
GfxDevice* s_Device = nullptr;
// The device this file made, as opposed to one a caller installed.
GfxDeviceNull* s_OwnedDevice = nullptr;
} // namespace

GfxDevice& GetGfxDevice()
{
    return *s_Device;
}

GfxDevice* GetGfxDevicePtr()
{
    return s_Device;
}

bool IsGfxDevice()
{
    return s_Device != nullptr;
}

void SetGfxDevice(GfxDevice* device)
{
    s_Device = device;
}

bool InitializeGfxDevice()
{
    if (s_OwnedDevice == nullptr)
        s_OwnedDevice = VELKO_NEW(GfxDeviceNull, kMemGfxDevice)();
    s_Device = s_OwnedDevice;
    return true;
}

void CleanupGfxDevice()
{
    // A device installed by a caller stays current through cleanup.
    if (s_Device == s_OwnedDevice)
        s_Device = nullptr;
    VELKO_DELETE(s_OwnedDevice, kMemGfxDevice);
    s_OwnedDevice = nullptr;
}
