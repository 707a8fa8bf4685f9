/*
 * Owns the life of the single VR device and its link to the graphics code. CreateVRDevice installs
 * a VRDeviceNull and the forwarding function, and DestroyVRDevice removes both. A requested reset
 * waits for Update, which runs the reset callbacks around the re-creation.
 */
#include "Runtime/VR/VRDevice.h"

#include "Runtime/Core/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Player/GfxDeviceResetCallbacks.h"
#include "Runtime/Player/GlobalCallbackLists.h"
#include "Runtime/Player/ModuleInterfaces.h"

namespace
{
void ForwardToVRDevice(int hook, uint32_t value)
{
    IVRDevice* device = GetIVRDevice();
    if (device == nullptr)
        return;
    if (hook == 0)
        device->DeviceForwardA(value);
    else if (hook == 1)
        device->DeviceForwardB(value);
    else
        device->DeviceForwardC(value);
}
} // namespace

VRDevice::~VRDevice()
{
    m_Entries.clear();
}

void VRDevice::BeginStereoCamera(Camera* camera)
{
    m_CurrentCamera = camera;
    OnBeginStereoCamera();
}

void VRDevice::Update()
{
    if (!m_ResetRequested)
        return;
    // Cleared first, while this object still exists.
    m_ResetRequested = false;
    SceneLoadHookB();
    GetGfxDeviceResetCallbacks().beforeReset.Invoke();
    // Re-creates the device: `this` is gone after this line.
    GetGlobalCallbackLists().gfxDeviceInitialized.Invoke();
    GetGfxDeviceResetCallbacks().afterReset.Invoke();
    // Asks for the device again, because the hook must reach the new one, if there is one.
    if (IVRDevice* current = GetIVRDevice())
        current->SceneLoadHookA();
}

void CreateVRDevice()
{
    DestroyVRDevice();
    SetIVRDevice(VELKO_NEW(VRDeviceNull, kMemVR)());
    SetGfxVRDeviceForward(&ForwardToVRDevice);
}

void DestroyVRDevice()
{
    IVRDevice* device = GetIVRDevice();
    if (device == nullptr)
        return;
    // Forwarding and the global pointer are cleared before deletion, so neither leads to a freed
    // device.
    SetGfxVRDeviceForward(nullptr);
    SetIVRDevice(nullptr);
    DeleteWithLabel(device, kMemVR);
}
