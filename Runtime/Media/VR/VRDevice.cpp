#include "Runtime/Media/VR/VRDevice.h"

#include <algorithm>

#include "Core/Allocator/MemoryManager.h"
#include "Runtime/Device/GfxDevice/GfxDevice.h"
#include "Runtime/Device/Settings/GfxDeviceResetCallbacks.h"
#include "Runtime/Device/Hooks/GlobalCallbackLists.h"
#include "Runtime/Device/Hooks/ModuleInterfaces.h"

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

void VRDevice::GetStereoCullingValues(StereoEyeValues& values)
{
    // Half the separation at the near plane is small beside the frustum; a
    // slightly wider horizontal extent covers both eyes.
    const float widen = 1.0f + values.separation / std::max(values.convergence, 1e-4f);
    values.projection.Get(0, 0) /= widen;
}

void VRDevice::GetStereoEyeValues(int eye, StereoEyeValues& values)
{
    const float side = eye == 0 ? -0.5f : 0.5f;
    const float offset = side * values.separation;
    // World-to-camera of an eye moved by `offset` along the camera's x.
    Matrix4x4f shift;
    shift.SetTranslate(Vector3f(-offset, 0.0f, 0.0f));
    Matrix4x4f view;
    MultiplyMatrices4x4(shift, values.view, view);
    values.view = view;
    // The image planes meet at the convergence distance.
    const float convergence = std::max(values.convergence, 1e-4f);
    values.projection.Get(0, 2) -= values.projection.Get(0, 0) * offset / convergence;
}

void VRDevice::Update()
{
    if (!m_ResetRequested)
        return;
    m_ResetRequested = false;
    SceneLoadHookB();
    GetGfxDeviceResetCallbacks().beforeReset.Invoke();
    // Re-creates the device: `this` is gone after this line.
    GetGlobalCallbackLists().gfxDeviceInitialized.Invoke();
    GetGfxDeviceResetCallbacks().afterReset.Invoke();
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
    SetGfxVRDeviceForward(nullptr);
    SetIVRDevice(nullptr);
    DeleteWithLabel(device, kMemVR);
}

void UpdateVRDevice()
{
    if (IVRDevice* device = GetIVRDevice())
        device->Update();
}

void SetVRDevicePaused(bool paused)
{
    if (IVRDevice* device = GetIVRDevice())
        device->SetPaused(paused);
}
