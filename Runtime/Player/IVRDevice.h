#pragma once

#include <string>

#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"

class Camera;

// The engine's one way to a head-mounted or stereo display. The VR module
// publishes its device with SetIVRDevice (ModuleInterfaces.h) from graphics
// start on; callers test for null and do without VR when it is. Operations
// named Reserved have no caller in the engine. Main thread only.
class IVRDevice
{
public:
    virtual void Reserved0() = 0;
    virtual void Reserved1() = 0;
    virtual void AfterEyeRendered() = 0;
    virtual void Reserved3() = 0;
    virtual void OnGraphicsStarted() = 0;
    virtual void OnGraphicsShutdown() = 0;
    virtual void RequestReset() = 0;
    // Graphics-device operations that hand their value on unchanged.
    virtual void DeviceForwardA(unsigned value) = 0;
    virtual void DeviceForwardB(unsigned value) = 0;
    virtual void DeviceForwardC(unsigned value) = 0;
    virtual void BeginStereoCamera(Camera* camera) = 0;
    // Scene loads of modes 2 and 4 (A) and of mode 3 (B).
    virtual void SceneLoadHookA() = 0;
    virtual void SceneLoadHookB() = 0;
    // True for the paused state.
    virtual void SetPaused(bool paused) = 0;
    virtual void RenderEye() = 0;
    virtual void EndStereoCamera() = 0;
    // True when the device made the render surface itself.
    virtual bool CreateRenderSurface() = 0;
    virtual bool Reserved17() = 0;
    virtual void GetEyeMatrices() = 0;
    virtual void BeginEyes() = 0;
    // True: present as usual, waiting on the frame.
    virtual bool ShouldPresentNormally() = 0;
    // Asked by cameras when the screen itself is not stereoscopic.
    virtual bool ShouldRenderStereo() = 0;
    // The player loop's VR step, right after its re-entry guard.
    virtual void Update() = 0;
    virtual ~IVRDevice() = default;
    virtual int Reserved25() = 0;
    virtual std::string Reserved26() = 0;
    virtual bool Reserved27() = 0;
};
