#pragma once

#include <set>

#include "Runtime/Device/Hooks/IVRDevice.h"

// What every device does: a stereo camera is remembered, pause and scene
// loads reach the device's own steps, a requested reset re-creates the
// device at the next frame.
class VRDevice : public IVRDevice
{
public:
    VRDevice() = default;
    ~VRDevice() override;

    void Reserved0() override {}
    void Reserved1() override {}
    void AfterEyeRendered() override {}
    void Reserved3() override {}
    void OnGraphicsStarted() override {}
    void OnGraphicsShutdown() override {}
    void RequestReset() override { m_ResetRequested = true; }
    void DeviceForwardA(unsigned) override {}
    void DeviceForwardB(unsigned) override {}
    void DeviceForwardC(unsigned) override {}
    void BeginStereoCamera(Camera* camera) override;
    void SceneLoadHookA() override { ClearEntriesA(); }
    void SceneLoadHookB() override { ClearEntriesB(); }
    void SetPaused(bool paused) override { OnPauseChanged(paused); }
    void EndStereoCamera() override { OnEndStereoCamera(); }
    bool CreateRenderSurface() override { return false; }
    bool Reserved17() override { return false; }
    bool ShouldPresentNormally() override { return true; }
    bool ShouldRenderStereo() override { return m_StereoEnabled; }
    // A requested reset: the device-reset lists around a re-creation.
    void Update() override;
    std::string Reserved26() override { return std::string(); }
    bool Reserved27() override { return true; }
    // Both eyes cull with the camera's own view; the frustum is widened on
    // the sides by the eyes' offset.
    void GetStereoCullingValues(StereoEyeValues& values) override;
    // Each eye sits half the separation to its side of the camera and looks
    // at the convergence distance (an off-axis projection).
    void GetStereoEyeValues(int eye, StereoEyeValues& values) override;

    virtual void OnBeginStereoCamera() {}
    virtual void OnEndStereoCamera() {}
    virtual void Reserved30() {}
    virtual void Reserved31() {}
    virtual void Reserved32() {}
    virtual void ClearEntriesA() { m_Entries.clear(); }
    virtual void ClearEntriesB() { m_Entries.clear(); }
    virtual void OnPauseChanged(bool) {}
    virtual int Reserved36() { return 0; }
    virtual int Reserved37() { return 0; }
    virtual Vector3f Reserved38() { return Vector3f(0, 0, 0); }
    virtual Quaternionf Reserved39() { return Quaternionf::identity; }
    virtual void Reserved40() {}

    Camera* GetCurrentCamera() const { return m_CurrentCamera; }
    bool IsResetRequested() const { return m_ResetRequested; }

protected:
    Camera* m_CurrentCamera = nullptr;
    bool m_StereoEnabled = true;
    bool m_ResetRequested = false;
    // Nothing in the engine adds entries.
    std::set<int> m_Entries;
};

// The device of a system with no VR display: cameras render once, the
// engine makes its own render surfaces and presents as usual.
class VRDeviceNull final : public VRDevice
{
public:
    void RenderEye() override {}
    void GetEyeMatrices() override {}
    void BeginEyes() override {}
    bool ShouldRenderStereo() override { return false; }
    int Reserved25() override { return 0; }
};

// Destroys the current device, makes a null device, publishes it and hooks
// its Update into the frame (the graphics-device-created step).
void CreateVRDevice();
// Clears the VR frame hooks, frees the device and publishes none.
void DestroyVRDevice();
// The player loop's VR step and pause, on the current device; nothing
// without one.
void UpdateVRDevice();
void SetVRDevicePaused(bool paused);
