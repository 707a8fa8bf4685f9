/*
 * Turns float rects into device viewports, loads orthographic projections for full-screen and
 * pixel drawing, and computes light falloff. The matrix helpers write straight into the device's
 * state. The two state classes copy that state in their constructors and put it back in their
 * destructors, then refresh the shaders' clip planes, which are derived from projection and view
 * and do not follow them by themselves.
 */
#include "Runtime/Rendering/Camera/DeviceViewUtilities.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Device/GfxDevice/GfxDevice.h"
#include "Runtime/Device/Lighting/BuiltinVectorByName.h"
#include "Runtime/Device/Lighting/CullingGeometry.h"
#include "Runtime/Device/Textures/RenderTexture.h"

RectInt RectfToRectInt(const Rectf& rect)
{
    RectInt r;
    r.x = int32_t(std::floor(rect.x + 0.5f));
    r.y = int32_t(std::floor(rect.y + 0.5f));
    // The far edge is rounded rather than the width, so rects that share an edge leave no gap: x 0
    // with width 100.5 ends at 101, and a neighbour starting at 100.5 begins at 101 too.
    const int32_t right = std::max(0, int32_t(rect.x + rect.width + 0.5f));
    const int32_t top = std::max(0, int32_t(rect.y + rect.height + 0.5f));
    r.width = right - r.x;
    r.height = top - r.y;
    return r;
}

void FlipRectForTarget(RectInt& rect, int targetHeight)
{
    // For a target 100 high, y 10 and height 20 give a = 70 and b = 90, so y becomes 70 and the
    // height stays 20. With y 90 they are -10 and 10, cut to y 0 and height 10. Taking the minimum
    // and maximum also turns a negative height into a positive one.
    const int a = targetHeight - rect.y - rect.height;
    const int b = targetHeight - rect.y;
    const int y = std::max(0, std::min(a, b));
    rect.height = std::max(0, std::max(a, b) - y);
    rect.y = y;
}

void FlipRectForCurrentTarget(GfxDevice& device, RectInt& rect)
{
    if (device.GetInvertProjectionMatrix())
        FlipRectForTarget(rect, device.GetCurrentTargetHeight());
}

void SetViewportFromRect(GfxDevice& device, const Rectf& rect)
{
    device.SetViewport(RectfToRectInt(rect));
}

void LoadFullScreenOrthoMatrix(bool noHalfTexelOffset, GfxDevice& device, float nearClip, float farClip)
{
    float dx = 0.0f, dy = 0.0f;
    if (device.UsesHalfTexelOffset() && !noHalfTexelOffset)
    {
        const RectInt viewport = device.GetViewport();
        // A viewport 200 wide shifts by 0.0025 of the 0..1 range; an empty one gets no shift
        // instead of a division by zero.
        dx = viewport.width != 0 ? 0.5f / float(viewport.width) : 0.0f;
        dy = viewport.height != 0 ? 0.5f / float(viewport.height) : 0.0f;
        if (RenderTexture::GetActive() == nullptr)
            dy = -dy;
    }
    Matrix4x4f projection;
    projection.SetOrtho(dx, dx + 1.0f, dy, dy + 1.0f, nearClip, farClip);
    device.SetProjectionMatrix(projection);
    device.SetViewMatrix(Matrix4x4f());
}

void ApplyHalfTexelOffset(bool negateYOffset, Matrix4x4f& projection)
{
    if (!IsGfxDevice() || !GetGfxDevice().UsesHalfTexelOffset())
        return;
    const float dx = 0.5f;
    float dy = RenderTexture::GetActive() != nullptr ? 0.5f : -0.5f;
    if (negateYOffset)
        dy = -dy;
    // In an orthographic matrix over pixels this scale is the clip-space size of one pixel: 200
    // pixels across give 2 / 200 = 0.01, so the translation moves by 0.005, half a pixel.
    projection.Get(0, 3) -= dx * projection.Get(0, 0);
    projection.Get(1, 3) -= dy * projection.Get(1, 1);
}

void LoadPixelMatrix(const Rectf& rect, GfxDevice& device, bool setViewToIdentity, bool negateYOffset)
{
    Matrix4x4f projection;
    projection.SetOrtho(rect.x, rect.x + rect.width, rect.y, rect.y + rect.height, -1.0f, 100.0f);
    ApplyHalfTexelOffset(negateYOffset, projection);
    device.SetProjectionMatrix(projection);
    if (setViewToIdentity)
        device.SetViewMatrix(Matrix4x4f());
}

void SetCameraWorldClipPlanes(GfxDevice& device)
{
    Matrix4x4f viewProjection;
    // The view matrix takes world positions as input, so planes taken from this product are in
    // world space.
    MultiplyMatrices4x4(device.GetProjectionMatrix(), device.GetViewMatrix(), viewProjection);
    CullingPlane planes[kPlaneCount];
    ExtractProjectionPlanes(viewProjection, planes);
    static const char* const kNames[kPlaneCount] = {"velko_CameraWorldClipPlanes0", "velko_CameraWorldClipPlanes1",
                                                    "velko_CameraWorldClipPlanes2", "velko_CameraWorldClipPlanes3",
                                                    "velko_CameraWorldClipPlanes4", "velko_CameraWorldClipPlanes5"};
    for (int i = 0; i < kPlaneCount; ++i)
        SetBuiltinVectorByName(device, kNames[i], Vector4f(planes[i].normal.x, planes[i].normal.y, planes[i].normal.z, planes[i].distance));
}

DeviceMVPMatricesState::DeviceMVPMatricesState(GfxDevice& device)
    : m_Device(device), m_View(device.GetViewMatrix()), m_World(device.GetWorldMatrix()), m_Projection(device.GetProjectionMatrix())
{
}

DeviceMVPMatricesState::~DeviceMVPMatricesState()
{
    m_Device.SetViewMatrix(m_View);
    m_Device.SetWorldMatrix(m_World);
    m_Device.SetProjectionMatrix(m_Projection);
    // This comes last because it reads the projection and view back from the device.
    SetCameraWorldClipPlanes(m_Device);
}

DeviceViewProjMatricesState::DeviceViewProjMatricesState(GfxDevice& device)
    : m_Device(device), m_View(device.GetViewMatrix()), m_Projection(device.GetProjectionMatrix())
{
}

DeviceViewProjMatricesState::~DeviceViewProjMatricesState()
{
    m_Device.SetViewMatrix(m_View);
    m_Device.SetProjectionMatrix(m_Projection);
    SetCameraWorldClipPlanes(m_Device);
}

float LightRangeSignTable(int index)
{
    static const float kSigns[3] = {0.0f, 1000.0f, -1000.0f};
    return index >= 0 && index < 3 ? kSigns[index] : 0.0f;
}

float QuadraticAttenuationForRange(float range)
{
    // Times a squared distance this equals the 25 * x term of LightFalloff: range 10 gives 0.25,
    // which at distance 4 makes 4, the same as 25 * 0.16.
    return 25.0f / (range * range);
}

float LightFalloff(float x)
{
    // x is the squared distance over the squared range; from 80 % of the
    // range on, a linear fade takes the curve to 0 at the range.
    const float k = 0.8f * 0.8f;
    if (x > 1.0f)
        return 0.0f;
    float value = 1.0f / (1.0f + 25.0f * x);
    // The factor is 1 at x = 0.64 and 0 at x = 1, so the curve has no step at either end. At x =
    // 0.81 it is about 0.53 and lowers 0.047 to 0.025.
    if (x >= k)
        value *= (x - k) / (k - 1.0f) + 1.0f;
    return value;
}
