#pragma once

#include "Runtime/Device/GfxDevice/GfxDeviceTypes.h"
#include "Core/Math/Matrix4x4.h"
#include "Core/Math/Rect.h"

class GfxDevice;

// x and y rounded; width and height the rounded far edges minus the rounded
// near edges (negative far edges as 0).
RectInt RectfToRectInt(const Rectf& rect);
// The rect in the device's y convention for a target of height `targetHeight`.
void FlipRectForTarget(RectInt& rect, int targetHeight);
// A rect of the camera's view in the y convention of what the device draws
// into now. The devices here have no top-left window origin: the only flip
// is that of targets drawn with inverted projections (render textures).
void FlipRectForCurrentTarget(GfxDevice& device, RectInt& rect);
void SetViewportFromRect(GfxDevice& device, const Rectf& rect);
// Orthographic 0..1 projection and identity view; on a device that uses a
// half-texel offset it moves by half a pixel of the viewport unless asked not to.
void LoadFullScreenOrthoMatrix(bool noHalfTexelOffset, GfxDevice& device, float nearClip = -1.0f, float farClip = 100.0f);
// Orthographic projection over the rect in pixels, with the half-texel shift.
void LoadPixelMatrix(const Rectf& rect, GfxDevice& device, bool setViewToIdentity, bool negateYOffset);
// Moves a pixel projection by half a pixel on a device that uses a half-texel
// offset (y the other way for the back buffer, and again with negateYOffset).
void ApplyHalfTexelOffset(bool negateYOffset, Matrix4x4f& projection);

// The world-space planes of what the device's projection and view show,
// stored as the built-in clip-plane values the shaders read.
void SetCameraWorldClipPlanes(GfxDevice& device);

// Saves the device's view, world and projection matrices and restores them
// (the clip planes follow the restored matrices).
class DeviceMVPMatricesState
{
public:
    explicit DeviceMVPMatricesState(GfxDevice& device);
    ~DeviceMVPMatricesState();
    DeviceMVPMatricesState(const DeviceMVPMatricesState&) = delete;
    DeviceMVPMatricesState& operator=(const DeviceMVPMatricesState&) = delete;

private:
    GfxDevice& m_Device;
    Matrix4x4f m_View, m_World, m_Projection;
};

// The same for the view and projection matrices only.
class DeviceViewProjMatricesState
{
public:
    explicit DeviceViewProjMatricesState(GfxDevice& device);
    ~DeviceViewProjMatricesState();
    DeviceViewProjMatricesState(const DeviceViewProjMatricesState&) = delete;
    DeviceViewProjMatricesState& operator=(const DeviceViewProjMatricesState&) = delete;

private:
    GfxDevice& m_Device;
    Matrix4x4f m_View, m_Projection;
};

// Light falloff used by the attenuation texture and culling. The range sign
// table is 0, 1000, -1000 for indices 0, 1, 2 (0 for any other).
float LightRangeSignTable(int index);
float QuadraticAttenuationForRange(float range);
// Of the squared distance over the squared range.
float LightFalloff(float x);
