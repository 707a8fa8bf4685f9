#pragma once

#include <string>

#include "Core/Math/Matrix4x4.h"
#include "Core/Math/Quaternion.h"
#include "Core/Math/Vector3.h"

class Camera;

// What a stereo camera renders with: the caller fills in the camera's own
// values, the device answers the ones to use.
struct StereoEyeValues
{
    Matrix4x4f view;
    Matrix4x4f projection;
    float fieldOfView = 60.0f;
    float aspect = 1.0f;
    float separation = 0.0f;
    float convergence = 1.0f;
};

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
    // The one view and projection both eyes are culled with.
    virtual void GetStereoCullingValues(StereoEyeValues& values) = 0;
    // Eye 0 (left) or 1 (right).
    virtual void GetStereoEyeValues(int eye, StereoEyeValues& values) = 0;
};
