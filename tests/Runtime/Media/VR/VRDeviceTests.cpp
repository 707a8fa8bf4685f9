#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/ObjectLoadQueue.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Device/Settings/GfxDeviceResetCallbacks.h"
#include "Runtime/Device/Hooks/GlobalCallbackLists.h"
#include "Runtime/Device/Hooks/ModuleInterfaces.h"
#include "Runtime/Media/VR/VRDevice.h"

namespace VRDeviceTestsFile
{
// The device exists from graphics start; a test world without graphics
// makes it by hand and takes it away again.
struct VRDeviceTest : testing::Test
{
    void SetUp() override { CreateVRDevice(); }
    void TearDown() override { DestroyVRDevice(); }
};

TEST_F(VRDeviceTest, TheNullDeviceAnswersAsIfNoDisplayWereAttached)
{
    IVRDevice* device = GetIVRDevice();
    ASSERT_NE(device, nullptr);
    EXPECT_FALSE(device->ShouldRenderStereo());
    // The graphics device makes the surfaces marked for VR itself, and presents as usual.
    EXPECT_FALSE(device->CreateRenderSurface());
    EXPECT_TRUE(device->ShouldPresentNormally());
    EXPECT_EQ(device->Reserved25(), 0);
    EXPECT_TRUE(device->Reserved26().empty());
    EXPECT_TRUE(device->Reserved27());

    // A camera renders once, not in stereo.
    GameObject& cameraObject = *CreateGameObjectWithComponents("camera", "Transform", "Camera", nullptr);
    Camera& camera = *cameraObject.QueryComponent<Camera>();
    EXPECT_FALSE(camera.GetStereoEnabled());
    device->BeginStereoCamera(&camera);
    EXPECT_EQ(static_cast<VRDevice*>(device)->GetCurrentCamera(), &camera);
    device->EndStereoCamera();
    DestroyGameObjectHierarchy(cameraObject);

    // Pausing and resuming reach it without effect; nor does a frame change it.
    device->SetPaused(true);
    device->SetPaused(false);
    GetIVRDevice()->Update(); // as the player loop does at the start of each frame
    EXPECT_EQ(GetIVRDevice(), device);
}

TEST_F(VRDeviceTest, ARequestedResetMakesANewDeviceBetweenTheResetListsAtTheNextFrame)
{
    // Only the device's own creation on the graphics-device list, and two
    // markers on the reset lists, for the length of the test.
    GlobalCallbackLists& lists = GetGlobalCallbackLists();
    GfxDeviceResetCallbacks& resets = GetGfxDeviceResetCallbacks();
    const auto savedCreated = lists.gfxDeviceInitialized;
    const auto savedBefore = resets.beforeReset;
    const auto savedAfter = resets.afterReset;
    lists.gfxDeviceInitialized.Clear();
    lists.gfxDeviceInitialized.Register(&CreateVRDevice);
    static std::vector<int> s_Order;
    s_Order.clear();
    resets.beforeReset.Clear();
    resets.afterReset.Clear();
    resets.beforeReset.Register([] { s_Order.push_back(1); });
    resets.afterReset.Register([] { s_Order.push_back(2); });

    static_cast<VRDevice*>(GetIVRDevice())->RequestReset();
    EXPECT_TRUE(static_cast<VRDevice*>(GetIVRDevice())->IsResetRequested());
    GetIVRDevice()->Update(); // as the player loop does at the start of each frame
    ASSERT_NE(GetIVRDevice(), nullptr);
    EXPECT_FALSE(static_cast<VRDevice*>(GetIVRDevice())->IsResetRequested());
    EXPECT_EQ(s_Order, (std::vector<int>{1, 2}));

    lists.gfxDeviceInitialized = savedCreated;
    resets.beforeReset = savedBefore;
    resets.afterReset = savedAfter;
}

// A device that counts the scene-load steps it is given.
struct CountingVRDevice final : VRDevice
{
    void RenderEye() override {}
    void GetEyeMatrices() override {}
    void BeginEyes() override {}
    int Reserved25() override { return 0; }
    void SceneLoadHookA() override { ++afterLoads; }
    void SceneLoadHookB() override { ++beforeLoads; }
    int afterLoads = 0, beforeLoads = 0;
};

// The scene-load list reaches the device for the load of the first data
// (mode 2) and the modes kept for it (4, and 3 for the other step); the
// loads that reach the list here (0, 1 and 5) leave it alone.
TEST_F(VRDeviceTest, SceneLoadsReachTheDeviceOnlyForTheirModes)
{
    struct Case
    {
        int mode, afterLoads, beforeLoads;
    } cases[] = {{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {3, 0, 1}, {4, 1, 0}, {5, 0, 0}};
    IVRDevice* saved = GetIVRDevice();
    for (const Case& c : cases)
    {
        CountingVRDevice device;
        SetIVRDevice(&device);
        ObjectLoadQueue queue;
        GetGlobalCallbackLists().sceneAwake.Invoke(std::string("scene"), queue, c.mode);
        EXPECT_EQ(c.afterLoads, device.afterLoads) << c.mode;
        EXPECT_EQ(c.beforeLoads, device.beforeLoads) << c.mode;
    }
    SetIVRDevice(saved);
    // Without a device a load changes nothing.
    DestroyVRDevice();
    ObjectLoadQueue queue;
    GetGlobalCallbackLists().sceneAwake.Invoke(std::string("mainData"), queue, 2);
    EXPECT_EQ(GetIVRDevice(), nullptr);
}

TEST(VRModule, TakesItsDeviceAwayAtCleanUp)
{
    CreateVRDevice();
    DestroyVRDevice();
    EXPECT_EQ(GetIVRDevice(), nullptr);
    // The graphics-device-created list makes it.
    bool registered = false;
    for (int i = 0; i < kCallbackArraySlotCount; ++i)
        registered = registered || GetGlobalCallbackLists().gfxDeviceInitialized.GetSlot(i) == &CreateVRDevice;
    EXPECT_TRUE(registered);
}
} // namespace VRDeviceTestsFile
