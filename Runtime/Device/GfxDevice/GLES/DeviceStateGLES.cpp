/*
 * Holds the process-wide pointer to the current device state; the setter stores it without taking
 * ownership, and the getter returns null until one is set.
 */
#include "Runtime/Device/GfxDevice/GLES/DeviceStateGLES.h"

#include "Runtime/Device/GfxDevice/GLES/ComputeGLES.h"

namespace
{
DeviceStateGLES* s_CurrentDeviceStateGLES = nullptr;
} // namespace

DeviceStateGLES::DeviceStateGLES() = default;

// The compute state's type is complete only here.
DeviceStateGLES::~DeviceStateGLES() = default;

DeviceStateGLES* GetCurrentDeviceStateGLES()
{
    return s_CurrentDeviceStateGLES;
}

void SetCurrentDeviceStateGLES(DeviceStateGLES* state)
{
    s_CurrentDeviceStateGLES = state;
}
