/*
 * Checks which viewport is set by binding the back buffer, and which size a camera-sized temporary
 * texture gets, on a recording device that hands back the viewport it was given. Outside a render
 * the window rectangle counts; inside one it is the rendering camera's part of the window. To look
 * inside a render, the tests register a plain function on cameraWillRender, call Camera::Render
 * and then read the statics that function filled. The callback lists and the render manager are
 * global, so each registration is undone right after its render and TearDown resets the window,
 * the current camera and the device.
 */
#include <gtest/gtest.h>

#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Rendering/Camera/RenderManager.h"
#include "Runtime/Device/GfxDevice/GfxDeviceRecording.h"
#include "Runtime/Device/GfxDevice/RenderBufferManager.h"
#include "Runtime/Objects/Images/TextureFormat.h"
#include "Core/Math/Rect.h"
#include "Runtime/Device/Hooks/GlobalCallbackLists.h"
#include "Runtime/Device/Textures/RenderTexture.h"
#include "tests/Runtime/Rendering/Camera/CameraTestSupport.h"

namespace
{
// Binding the back buffer on a recording device; the window is off the origin
// by a fraction of a pixel, so the rounding shows.
class BackBufferViewportTest : public CameraTest
{
protected:
    void SetUp() override
    {
        SetGfxDevice(&m_Device);
        GetRenderManager().SetWindowRect(Rectf(10.4f, 20.6f, 200, 100));
    }
    void TearDown() override
    {
        // The base teardown runs while m_Device is still installed. The device is a member of the
        // fixture, so the global pointer to it must be cleared before the fixture dies.
        CameraTest::TearDown();
        GetRenderManager().SetWindowRect(Rectf(0, 0, 128, 128));
        GetRenderManager().SetCurrentCamera(nullptr);
        SetGfxDevice(nullptr);
    }

    GfxDeviceRecording m_Device{true};
};

RectInt s_SeenInsideRender;
void BindBackBufferAndLook(Camera&)
{
    // A viewport that no camera here would give, so a bind that leaves it alone cannot pass for
    // one that set it.
    GetGfxDevice().SetViewport(RectInt{1, 2, 3, 4});
    RenderTextureSetActiveHelper(nullptr, 0, -1, 0);
    s_SeenInsideRender = GetGfxDevice().GetViewport();
}

void ExpectRect(const RectInt& r, int x, int y, int width, int height)
{
    EXPECT_EQ(r.x, x);
    EXPECT_EQ(r.y, y);
    EXPECT_EQ(r.width, width);
    EXPECT_EQ(r.height, height);
}
} // namespace

TEST_F(BackBufferViewportTest, OutsideARenderTheWindowRectangleInWholePixels)
{
    m_Device.SetViewport(RectInt{1, 2, 3, 4});
    ASSERT_TRUE(RenderTextureSetActiveHelper(nullptr, 0, -1, 0));
    // Rounded to the nearest pixel, not cut: 10.4 gives 10 and 20.6 gives 21.
    ExpectRect(m_Device.GetViewport(), 10, 21, 200, 100);

    // A camera that is current but not rendering does not count.
    Camera& camera = MakeCamera();
    camera.SetNormalizedViewportRect(Rectf(0.5f, 0, 0.5f, 1));
    GetRenderManager().SetCurrentCamera(&camera);
    m_Device.SetViewport(RectInt{1, 2, 3, 4});
    RenderTextureSetActiveHelper(nullptr, 0, -1, 0);
    ExpectRect(m_Device.GetViewport(), 10, 21, 200, 100);

    // Flag 1 keeps whatever viewport is set.
    m_Device.SetViewport(RectInt{1, 2, 3, 4});
    RenderTextureSetActiveHelper(nullptr, 0, -1, 1);
    ExpectRect(m_Device.GetViewport(), 1, 2, 3, 4);
}

TEST_F(BackBufferViewportTest, DuringARenderTheRenderingCamerasRectangle)
{
    Camera& camera = MakeCamera();
    camera.SetClearFlags(kClearSolidColor);
    camera.SetNormalizedViewportRect(Rectf(0.5f, 0, 0.5f, 1));
    // Zeroed first, so a callback that never ran fails the check below.
    s_SeenInsideRender = RectInt{0, 0, 0, 0};
    GetGlobalCallbackLists().cameraWillRender.Register(&BindBackBufferAndLook);
    camera.Render(kRenderFlagSetRenderTarget);
    GetGlobalCallbackLists().cameraWillRender.Unregister(&BindBackBufferAndLook);
    // The right half of the window: x 10.4 + 100 rounded, the window's own y.
    ExpectRect(s_SeenInsideRender, 110, 21, 100, 100);
}

namespace
{
RenderBufferManager* s_TemporaryPool = nullptr;
RenderTexture* s_CameraSizedTemporary = nullptr;
RenderTexture* s_HalfCameraTemporary = nullptr;
void TakeCameraSizedTemporaries(Camera&)
{
    // Width or height below 1: the rendering camera's size, or a fraction of it.
    s_CameraSizedTemporary = GetTemporaryRenderTexture(s_TemporaryPool, 0, 0, 0, kRTFormatARGB32, 0, 1, 1);
    // A negative size divides the camera's: 100 / 2 = 50 wide and 100 / 4 = 25 high.
    s_HalfCameraTemporary = GetTemporaryRenderTexture(s_TemporaryPool, -2, -4, 0, kRTFormatARGB32, 0, 1, 1);
}
} // namespace

TEST_F(BackBufferViewportTest, ACameraSizedTemporaryTakesTheRenderingCamerasSize)
{
    RenderBufferManager pool;
    s_TemporaryPool = &pool;
    EXPECT_EQ(GetTemporaryRenderTexture(&pool, 0, 0, 0, kRTFormatARGB32, 0, 1, 1), nullptr) << "no camera renders";
    Camera& camera = MakeCamera();
    camera.SetClearFlags(kClearSolidColor);
    camera.SetNormalizedViewportRect(Rectf(0.5f, 0, 0.5f, 1));
    GetGlobalCallbackLists().cameraWillRender.Register(&TakeCameraSizedTemporaries);
    camera.Render(kRenderFlagSetRenderTarget);
    GetGlobalCallbackLists().cameraWillRender.Unregister(&TakeCameraSizedTemporaries);
    ASSERT_NE(s_CameraSizedTemporary, nullptr);
    ASSERT_NE(s_HalfCameraTemporary, nullptr);
    EXPECT_EQ(s_CameraSizedTemporary->GetWidth(), 100);
    EXPECT_EQ(s_CameraSizedTemporary->GetHeight(), 100);
    EXPECT_EQ(s_HalfCameraTemporary->GetWidth(), 50);
    EXPECT_EQ(s_HalfCameraTemporary->GetHeight(), 25);
    // The pool is a local, so both textures go back and are destroyed before it leaves scope, and
    // then the static pointer to it is dropped.
    ReleaseTemporaryRenderTexture(&pool, s_CameraSizedTemporary);
    ReleaseTemporaryRenderTexture(&pool, s_HalfCameraTemporary);
    DestroyAllTemporaries(&pool);
    s_TemporaryPool = nullptr;
}
