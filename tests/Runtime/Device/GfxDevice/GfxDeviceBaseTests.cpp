/*
 * Drives the common graphics device behaviour through a recording device, whose log, counters and
 * built-in shader values show what a call did. Most tests use a fixture that installs its device
 * as the global one; the rest build their own, and those that install it by hand clear the global
 * pointer again before the device goes out of scope. Callbacks for plugins, shared data and VR are
 * global too, so the tests that register them also take them out. Small subclasses and fake
 * records make visible what the log does not hold, such as open buffer writes and the last render
 * target setup.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Device/GfxDevice/GfxDeviceRecording.h"
#include "Runtime/Device/GfxDevice/RenderTargetActions.h"
#include "tests/Runtime/Device/GfxDevice/GfxTestSupport.h"

namespace
{
// GoogleTest builds a new fixture object for each test, so the log, statistics and current state
// do not carry over. TearDown runs before m_Device is destroyed, which keeps the global pointer
// from outliving the device.
class RecordingDeviceTest : public testing::Test
{
protected:
    void SetUp() override { SetGfxDevice(&m_Device); }
    void TearDown() override { SetGfxDevice(nullptr); }
    GfxDeviceRecording m_Device;
};
} // namespace

// Equal descriptions must give the same pointer, since code that skips redundant state changes can
// then compare pointers instead of whole descriptions. A differing description must give another
// pointer, and the state keeps the description it was made from.
TEST_F(RecordingDeviceTest, StateObjectsAreInternedByValue)
{
    GfxBlendDesc additive;
    additive.srcBlend = additive.srcBlendAlpha = kBlendOne;
    additive.dstBlend = additive.dstBlendAlpha = kBlendOne;
    DeviceBlendState* a = m_Device.CreateBlendState(additive);
    DeviceBlendState* b = m_Device.CreateBlendState(additive);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, m_Device.CreateBlendState(GfxBlendDesc()));
    GfxDepthDesc depth;
    EXPECT_EQ(m_Device.CreateDepthState(depth), m_Device.CreateDepthState(depth));
    GfxStencilDesc stencil;
    stencil.stencilEnable = 1;
    EXPECT_EQ(m_Device.CreateStencilState(stencil), m_Device.CreateStencilState(stencil));
    GfxRasterDesc raster;
    raster.cullMode = kCullOff;
    EXPECT_EQ(m_Device.CreateRasterState(raster), m_Device.CreateRasterState(raster));
    EXPECT_EQ(a->sourceState, additive);
}

TEST_F(RecordingDeviceTest, SettingTheCurrentStateAgainRecordsNothing)
{
    GfxBlendDesc additive;
    additive.dstBlend = kBlendOne;
    DeviceBlendState* blend = m_Device.CreateBlendState(additive);
    GfxDepthDesc depthDesc;
    DeviceDepthState* depth = m_Device.CreateDepthState(depthDesc);
    // Clearing here, after the blend and depth states are made, leaves only the calls below to be
    // counted.
    m_Device.ClearLog();
    m_Device.SetBlendState(blend, 0.5f);
    m_Device.SetDepthState(depth);
    // The stencil state is asked for afresh here and again below. Interning returns the same
    // pointer both times, so the second set counts as a repeat, and the total of three shows that
    // creating a state adds no entry.
    m_Device.SetStencilState(m_Device.CreateStencilState(GfxStencilDesc()), 1);
    EXPECT_EQ(m_Device.GetLog().size(), 3u);
    m_Device.SetBlendState(blend, 0.5f);
    m_Device.SetDepthState(depth);
    m_Device.SetStencilState(m_Device.CreateStencilState(GfxStencilDesc()), 1);
    EXPECT_EQ(m_Device.GetLog().size(), 3u);
    // Another alpha reference is a change.
    m_Device.SetBlendState(blend, 0.25f);
    // Two entries: the first set with 0.5 and this one with 0.25. The repeat with 0.5 in between
    // added none.
    EXPECT_EQ(m_Device.CountLogged("SetBlendState"), 2);
}

TEST_F(RecordingDeviceTest, ForcedCullModeAndGlobalBiasModifyRasterStates)
{
    GfxRasterDesc back;
    DeviceRasterState* requested = m_Device.CreateRasterState(back);
    // The override applies when a raster state is set: the device swaps in a variant of the
    // requested state, and the requested object itself keeps its own cull mode.
    m_Device.SetForcedCullMode(kCullOff);
    m_Device.SetRasterState(requested);
    EXPECT_EQ(m_Device.GetCurrentRasterState()->sourceState.cullMode, kCullOff);
    // -1 ends the override, so the cull mode of the request shows again below.
    m_Device.SetForcedCullMode(-1);
    m_Device.SetGlobalDepthBias(2.0f, 1.5f);
    // The same pointer is set a second time, yet the result must change, because the override and
    // the bias have changed since. Comparing the requested pointer alone would miss that.
    m_Device.SetRasterState(requested);
    EXPECT_EQ(m_Device.GetCurrentRasterState()->sourceState.cullMode, kCullBack);
    EXPECT_EQ(m_Device.GetCurrentRasterState()->sourceState.depthBias, 2);
    EXPECT_FLOAT_EQ(m_Device.GetCurrentRasterState()->sourceState.slopeScaledDepthBias, 1.5f);
}

TEST_F(RecordingDeviceTest, BaseDefaultsAnswerAsTheInterfaceSays)
{
    EXPECT_EQ(m_Device.GetDefaultHDRRTFormat(), 2);
    EXPECT_EQ(m_Device.GetDefaultRTFormat(), 0);
    EXPECT_TRUE(m_Device.HandleInvalidState());
    EXPECT_EQ(m_Device.InsertCPUFence(), 0);
    EXPECT_EQ(m_Device.GetRenderer(), kGfxRendererNull);
    // An untouched light position slot starts as x = 1 and y = 0, while ordinary vectors and the
    // view matrix start at zero.
    EXPECT_EQ(m_Device.GetBuiltinVector(kShaderVecLightPosition0 + 3).x, 1.0f);
    EXPECT_EQ(m_Device.GetBuiltinVector(kShaderVecLightPosition0 + 3).y, 0.0f);
    EXPECT_EQ(m_Device.GetBuiltinVector(0).x, 0.0f);
    EXPECT_EQ(m_Device.GetBuiltinMatrix(kShaderMatView)[0], 0.0f);
}

// Without scheduled jobs ending them all does nothing; a device without
// compute or GPU skinning makes neither.
TEST_F(RecordingDeviceTest, NoGeometryJobsAndMissingFeaturesAnswerNull)
{
    m_Device.EndGeometryJobs();
    m_Device.EndGeometryJob(0x00123456u);
    EXPECT_EQ(m_Device.CreateComputeProgram(nullptr, 0), nullptr);
    EXPECT_EQ(m_Device.CreateGPUSkinningPoseBuffer(), nullptr);
    const uint32_t sizes[2] = {16, 32};
    int marker = 0;
    // Both entries start non-null, so finding null afterwards proves that the call wrote them.
    void* buffers[2] = {&marker, &marker};
    m_Device.CreateComputeConstantBuffers(2, sizes, buffers);
    EXPECT_EQ(buffers[0], nullptr);
    EXPECT_EQ(buffers[1], nullptr);
    EXPECT_EQ(m_Device.GetNativeTexturePointer(1), nullptr);
}

// The operations kept for the table's order give their fixed answers.
TEST_F(RecordingDeviceTest, ReservedOperationsGiveTheirFixedAnswers)
{
    // Both start at 0, so the 1 read below must have been written by SyncQuery.
    int first = 0, second = 0;
    m_Device.SyncQuery(nullptr, 1, 2, 3, 4, 5, first, second);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    EXPECT_TRUE(m_Device.ReservedTrue());
    EXPECT_EQ(m_Device.ReservedZero(), 0);
    EXPECT_EQ(m_Device.CameraHintNoOp(7), 0);
}

TEST_F(RecordingDeviceTest, RecordingOperationsAreRefused)
{
    GfxReportCapture capture;
    // Four different operations give the same report once each, which makes the count of 4.
    m_Device.RecordSetBlendState(nullptr, -1);
    m_Device.RecordSetMaterial(GfxMaterialParams(), nullptr);
    m_Device.RecordSetColor(ColorRGBAf(1, 1, 1, 1), GfxPatchSource());
    m_Device.RecordEnableFog(GfxFogParams(), nullptr);
    EXPECT_EQ(capture.Count("GfxDevice does not support recording"), 4);
}

TEST_F(RecordingDeviceTest, InvertingTheProjectionFlipsOnlyOnChange)
{
    // This is a reference into the device's own matrix, so the later checks see its changes
    // directly. The copy taken below keeps the starting values.
    Matrix4x4f& projection = m_Device.GetBuiltinMatrix(kShaderMatProj);
    projection.SetIdentity();
    projection.Get(1, 3) = 0.25f;
    const Matrix4x4f start = projection;
    m_Device.SetInvertProjectionMatrix(true);
    // Repeating the same value must do nothing. A second flip would negate the row again and bring
    // element (1, 1) back to 1.
    m_Device.SetInvertProjectionMatrix(true);
    EXPECT_EQ(projection.Get(1, 1), -1.0f);
    EXPECT_EQ(projection.Get(1, 3), -0.25f);
    EXPECT_EQ(m_Device.GetBuiltinVector(kShaderVecProjectionParams).x, -1.0f);
    m_Device.SetInvertProjectionMatrix(false);
    // Negating twice is exact for floats, so all sixteen elements can be compared for equality,
    // without a tolerance.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(projection[i], start[i]);
    EXPECT_EQ(m_Device.GetBuiltinVector(kShaderVecProjectionParams).x, 1.0f);
}

TEST_F(RecordingDeviceTest, DeviceProjectionConversion)
{
    Matrix4x4f m;
    m_Device.CalculateDeviceProjectionMatrix(m, true, true);
    EXPECT_EQ(m.Get(1, 1), 1.0f);
    // The same matrix goes through again. With false as the second argument the y row is negated
    // and depth is remapped.
    m_Device.CalculateDeviceProjectionMatrix(m, false, true);
    EXPECT_EQ(m.Get(1, 1), -1.0f);
    // This row gives z' = 0.5z + 0.5w, which maps clip depth from -w..w to 0..w: z = -w gives 0
    // and z = w gives w.
    const float row2[4] = {0.0f, 0.0f, 0.5f, 0.5f};
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(m.Get(2, c), row2[c]);
}

TEST_F(RecordingDeviceTest, WorldMatrixTypeSetsWindingFromTheMirrorBit)
{
    // Type 4 has the mirror bit set and turns inverted winding on; type 0 lacks it and turns it
    // off again. Each change is logged once.
    m_Device.SetWorldMatrixAndType(Matrix4x4f(), 4);
    m_Device.SetWorldMatrixAndType(Matrix4x4f(), 0);
    EXPECT_EQ(m_Device.CountLogged("SetInvertWinding on"), 1);
    EXPECT_EQ(m_Device.CountLogged("SetInvertWinding off"), 1);
}

TEST_F(RecordingDeviceTest, InvalidateStateMakesFogUnknown)
{
    GfxFogParams fog;
    fog.mode = 0;
    m_Device.EnableFog(fog);
    // Invalidating stores -1 as mode and density, so the cached fog no longer equals the
    // parameters set before. The second EnableFog with identical parameters therefore takes effect
    // instead of being skipped as a repeat.
    m_Device.InvalidateState();
    EXPECT_EQ(m_Device.GetFogParams().mode, -1);
    EXPECT_EQ(m_Device.GetFogParams().density, -1.0f);
    m_Device.EnableFog(fog);
    EXPECT_EQ(m_Device.GetFogParams().mode, 0);
}

TEST_F(RecordingDeviceTest, LODFadeQuantisesToSixteenths)
{
    // The quantised value is the fade rounded down to a sixteenth and capped at 15/16. So 0.1 * 16
    // = 1.6 gives 1/16 = 0.0625, 0.99 * 16 = 15.84 gives 15/16 = 0.9375, and 1.0 would give 16/16
    // but is held at 0.9375. The x component keeps the fade as it was passed.
    const struct
    {
        float fade, quantized;
    } cases[] = {{0.5f, 0.5f}, {1.0f, 0.9375f}, {0.99f, 0.9375f}, {0.0f, 0.0f}, {0.1f, 0.0625f}};
    for (const auto& c : cases)
    {
        m_Device.SetLODFade(c.fade);
        EXPECT_EQ(m_Device.GetBuiltinVector(kShaderVecLODFade), Vector4f(c.fade, c.quantized, 0.0f, 0.0f)) << c.fade;
    }
}

TEST_F(RecordingDeviceTest, LightmapScaleOffsetBuildsItsMatrix)
{
    // The first two components are scales and land on the diagonal; the last two are offsets and
    // land in column 3. The matrix thus computes u' = 2u + 0.25 and v' = 3v + 0.5, so u = 0.5
    // becomes 1.25.
    m_Device.SetLightmapST(Vector4f(2.0f, 3.0f, 0.25f, 0.5f));
    const Matrix4x4f& m = m_Device.GetBuiltinMatrix(kShaderMatLightmapMatrix);
    EXPECT_EQ(m.Get(0, 0), 2.0f);
    EXPECT_EQ(m.Get(1, 1), 3.0f);
    EXPECT_EQ(m.Get(0, 3), 0.25f);
    EXPECT_EQ(m.Get(1, 3), 0.5f);
    EXPECT_EQ(m.Get(2, 2), 1.0f);
    EXPECT_EQ(m_Device.GetBuiltinVector(kShaderVecLightmapST), Vector4f(2.0f, 3.0f, 0.25f, 0.5f));
}

TEST_F(RecordingDeviceTest, LightHelperWritesPositionsAndSpotAttenuation)
{
    m_Device.SetViewMatrix(Matrix4x4f());
    GfxVertexLight directional;
    directional.type = 1;
    // A directional light has w = 0 and is stored negated, as the vector towards the light. Its
    // attenuation x is -1, a cosine that no direction falls below, so a cone test against it
    // passes everywhere.
    directional.position = Vector4f(0.0f, 0.0f, 1.0f, 0.0f);
    m_Device.SetLight(0, directional);
    EXPECT_EQ(m_Device.GetBuiltinVector(kShaderVecLightPosition0), Vector4f(-0.0f, -0.0f, -1.0f, 0.0f));
    EXPECT_EQ(m_Device.GetBuiltinVector(kShaderVecLightAtten0).x, -1.0f);

    GfxVertexLight spot;
    spot.type = 0;
    // With a 90 degree cone, x is the cosine of the half angle, cos 45 = 0.7071. The y component
    // is the reciprocal of the falloff width up to the quarter angle, 1 / (0.9239 - 0.7071), about
    // 4.61. The w component is the range squared, 2 * 2 = 4.
    spot.spotAngle = 90.0f;
    spot.range = 2.0f;
    spot.position = Vector4f(1.0f, 2.0f, 3.0f, 1.0f);
    m_Device.SetLight(1, spot);
    const Vector4f atten = m_Device.GetBuiltinVector(kShaderVecLightAtten0 + 1);
    const float pi = 3.14159265f;
    EXPECT_NEAR(atten.x, std::cos(pi / 4.0f), 1e-6);
    EXPECT_NEAR(atten.y, 1.0f / (std::cos(pi / 8.0f) - std::cos(pi / 4.0f)), 1e-4);
    EXPECT_EQ(atten.w, 4.0f);
    EXPECT_EQ(m_Device.GetBuiltinVector(kShaderVecLightPosition0 + 1), Vector4f(1.0f, 2.0f, 3.0f, 1.0f));
}

TEST_F(RecordingDeviceTest, CustomIndexBufferGrowsToPowersOfTwoAndIsReused)
{
    std::vector<uint16_t> indices(1000, 0);
    VertexDeclaration* declaration = m_Device.GetVertexDeclaration(VertexChannelLayout());
    // 1000 indices of two bytes need 2000 bytes, which rounds up to 2048.
    m_Device.DrawCustomIndexed(indices.data(), 1000, nullptr, 0, 0, 4, declaration, ChannelAssigns());
    IndexBuffer* buffer = m_Device.GetCustomIndexBuffer(2000);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer->size, 2048);
    // 600 indices need 1200 bytes and fit in the 2048 already there, so the buffer is kept and
    // does not shrink.
    m_Device.DrawCustomIndexed(indices.data(), 600, nullptr, 0, 0, 4, declaration, ChannelAssigns());
    EXPECT_EQ(m_Device.GetCustomIndexBuffer(1200), buffer);
    EXPECT_EQ(buffer->size, 2048);
    EXPECT_EQ(m_Device.GetFrameStats().GetCounters().drawCalls, 2u);
    // Integer division drops the index left over from 1000: 333 + 200 = 533 triangles.
    EXPECT_EQ(m_Device.GetFrameStats().GetCounters().primitives, 1000u / 3 + 600u / 3);
}

TEST_F(RecordingDeviceTest, DefaultVertexStreamsHoldTheirPatternAndGrow)
{
    VertexStreamSource zero = m_Device.GetDefaultVertexStream(0, 0);
    ASSERT_NE(zero.buffer, nullptr);
    EXPECT_EQ(zero.stride, 8);
    EXPECT_EQ(zero.buffer->size, 8);
    // With a stride of 8 this request no longer fits in 8 bytes. The buffer grows to 64 in place,
    // which is why the stream fetched earlier can still be used to read the new size.
    m_Device.GetDefaultVertexStream(0, 5);
    EXPECT_EQ(zero.buffer->size, 64);
    VertexStreamSource normals = m_Device.GetDefaultVertexStream(1, 1);
    const uint8_t* bytes = static_cast<const uint8_t*>(m_Device.BeginVertexBufferWrite(normals.buffer, 0, 8));
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(bytes[1], 0x00);
    EXPECT_EQ(bytes[6], 0xFF);
    // Two kinds of stream were asked for, and growing the first one left no extra buffer behind.
    EXPECT_EQ(m_Device.CountLiveBuffers(false), 2);
}

TEST(GfxDeviceIds, TextureIdsStartAtOneAndKeepIncreasing)
{
    // The id counters are shared between devices, so ids taken by earlier tests would shift the
    // numbers below. Textures and compute buffers count separately: the first compute buffer gets
    // 1 although two texture ids are gone.
    ResetGfxDeviceIdCountersForTests();
    GfxDeviceRecording device(false);
    EXPECT_EQ(device.CreateTextureID(), 1);
    EXPECT_EQ(device.CreateTextureID(), 2);
    EXPECT_EQ(device.CreateComputeBufferID(), 1);
    device.RegisterNativeTexture(2, 0x1234567890);
    // The id is the low 32 bits of the native handle: 0x1234567890 becomes 0x34567890. An
    // unregistered texture answers 0.
    EXPECT_EQ(device.GetNativeTextureID(2), 0x34567890u);
    device.UnregisterNativeTexture(2);
    EXPECT_EQ(device.GetNativeTextureID(2), 0u);
    // Registered again after erasing, overwritten in place; the marker ids
    // of the registry are never stored.
    device.RegisterNativeTexture(2, 7);
    device.RegisterNativeTexture(2, 9);
    EXPECT_EQ(device.GetNativeTextureID(2), 9u);
    device.RegisterNativeTexture(-1, 5);
    device.RegisterNativeTexture(-2, 5);
    EXPECT_EQ(device.GetNativeTextureID(-1), 0u);
    EXPECT_EQ(device.GetNativeTextureID(-2), 0u);
    device.UnregisterNativeTexture(-2);
    device.UnregisterNativeTexture(2);
}

namespace
{
// Kept outside the test because the callback is a plain function that receives nothing but the
// event id.
std::vector<int> s_PluginEvents;
void RecordPluginEvent(int id)
{
    s_PluginEvents.push_back(id);
}
} // namespace

TEST_F(RecordingDeviceTest, PluginEventsRunBetweenStateResets)
{
    s_PluginEvents.clear();
    RegisterPluginRenderEventCallback(&RecordPluginEvent);
    m_Device.ClearLog();
    m_Device.IssuePluginEvent(7);
    // The callback list is global, so it is emptied before the checks and later tests do not call
    // into this one.
    ClearPluginRenderEventCallbacks();
    EXPECT_EQ(s_PluginEvents, std::vector<int>{7});
    // State is invalidated once before the callbacks and once after. Plugin code may change device
    // state behind the cache, so nothing cached earlier can be relied on afterwards.
    EXPECT_EQ(m_Device.CountLogged("InvalidateState"), 2);
}

TEST(GfxDeviceStartup, HeadlessShellGetsTheDeviceWithoutOutput)
{
    // The rendering API has to be chosen first, because InitializeGfxDevice picks the device from
    // it.
    SetShellRenderingAPI(kShellRenderingAPIHeadless);
    ASSERT_TRUE(InitializeGfxDevice());
    EXPECT_TRUE(IsGfxDevice());
    EXPECT_EQ(GetGfxDevice().GetRenderer(), kGfxRendererNull);
    EXPECT_EQ(&GetRealGfxDevice(), &GetGfxDevice());
    CleanupGfxDevice();
    EXPECT_FALSE(IsGfxDevice());
}

TEST(GfxDeviceStartup, UnknownRenderingAPIGivesNoDevice)
{
    SetShellRenderingAPI(1);
    EXPECT_FALSE(InitializeGfxDevice());
    EXPECT_FALSE(IsGfxDevice());
    // The setting is global, so the headless choice is restored for the tests that follow.
    SetShellRenderingAPI(kShellRenderingAPIHeadless);
    // The headless device is not made through this function: it answers null even for the null
    // renderer.
    EXPECT_EQ(CreateRealGfxDevice(kGfxRendererNull), nullptr);
    EXPECT_EQ(CreateRealGfxDevice(kGfxRendererMetal), nullptr);
    CleanupGfxDevice();
}

namespace
{
// Both lists are at namespace scope because the lambdas that fill them must have no captures to
// convert to plain function pointers.
std::vector<const void*> s_ReleasedShared;
std::vector<std::pair<int, uint32_t>> s_VRForwards;
} // namespace

TEST_F(RecordingDeviceTest, SharedDataReleasesGoThroughTheOwnersRelease)
{
    // Stand-ins: the device only passes the pointer on.
    SharedMeshData* mesh = reinterpret_cast<SharedMeshData*>(&s_ReleasedShared);
    SharedTextureData* texture = reinterpret_cast<SharedTextureData*>(&s_VRForwards);
    s_ReleasedShared.clear();
    m_Device.ReleaseSharedMeshData(mesh);
    m_Device.ReleaseSharedTextureData(texture);
    EXPECT_TRUE(s_ReleasedShared.empty()) << "no release installed: the reference is kept";

    SetSharedMeshDataRelease([](SharedMeshData* data) { s_ReleasedShared.push_back(data); });
    SetSharedTextureDataRelease([](SharedTextureData* data) { s_ReleasedShared.push_back(data); });
    m_Device.ReleaseSharedMeshData(mesh);
    m_Device.ReleaseSharedTextureData(texture);
    // Releasing null must not reach the installed function; the expected list below holds just the
    // two real pointers.
    m_Device.ReleaseSharedMeshData(nullptr);
    // The release functions are global and would otherwise stay installed after this test.
    SetSharedMeshDataRelease(nullptr);
    SetSharedTextureDataRelease(nullptr);
    EXPECT_EQ(s_ReleasedShared, (std::vector<const void*>{mesh, texture}));
}

TEST_F(RecordingDeviceTest, VRHooksPassTheirValuesOnlyWhileAVRDeviceListens)
{
    s_VRForwards.clear();
    m_Device.VRDeviceHookA(1);
    EXPECT_TRUE(s_VRForwards.empty());
    SetGfxVRDeviceForward([](int hook, uint32_t value) { s_VRForwards.emplace_back(hook, value); });
    m_Device.VRDeviceHookA(10);
    m_Device.VRDeviceHookB(20);
    m_Device.VRDeviceHookC(30);
    SetGfxVRDeviceForward(nullptr);
    m_Device.VRDeviceHookB(40);
    // Hooks A, B and C arrive as 0, 1 and 2. The 1 sent before the listener was installed and the
    // 40 sent after its removal are missing, so nothing is queued for later.
    EXPECT_EQ(s_VRForwards, (std::vector<std::pair<int, uint32_t>>{{0, 10}, {1, 20}, {2, 30}}));
}

TEST(GfxDeviceMainThreadPrograms, AThreadableDeviceRefusesThemAndOthersIgnoreThem)
{
    // The flag is set straight in the constructor, which makes a device that claims to be
    // threadable without being built on the threadable base.
    struct ThreadableDevice : GfxDeviceRecording
    {
        ThreadableDevice() : GfxDeviceRecording(false) { m_IsThreadable = true; }
    } threadable;
    GfxDeviceRecording plain(false);
    GpuProgram* programs[5] = {};
    GfxReportCapture capture;
    threadable.SetShadersMainThread(programs);
    plain.SetShadersMainThread(programs);
    EXPECT_EQ(capture.Count("Don't call SetShadersMainThread on threadable device! Use GraphicsHelper instead"), 1);
    // A total of one report shows that the plain device stayed silent.
    EXPECT_EQ(capture.Reports().size(), 1u);
    // Only a device built on the threadable base is reached as one.
    EXPECT_EQ(threadable.GetThreadableDevice(), nullptr);
    EXPECT_EQ(plain.GetThreadableDevice(), nullptr);
}

TEST(GfxDeviceDynamicGeometry, TheDynamicBufferIsMadeOnFirstUseAndDeletedOnRequest)
{
    GfxDeviceRecording device(false);
    DynamicVBO& first = device.GetDynamicVBO();
    EXPECT_EQ(&device.GetDynamicVBO(), &first);
    device.DeleteDynamicVBO();
    // Deleting again with no buffer left must do nothing. The reference taken above is no longer
    // valid after the first delete, so it is not used again.
    device.DeleteDynamicVBO();
    // Asking after a delete has to make a new buffer instead of returning the deleted one.
    device.GetDynamicVBO();
    SetGfxDevice(&device);
    EXPECT_EQ(&GetRealGfxDeviceForTextures(), &device);
    SetGfxDevice(nullptr);
}

TEST(ChannelNames, ShaderBindingNamesGiveTheirSourceChannel)
{
    // Names match without regard to case but must match in full, so one letter too many or too few
    // gives -1. TEXCOORD without a digit is channel 3 and digits 1 to 3 follow as 4 to 6; a digit
    // of 4 is refused rather than running into TANGENT at 7.
    const struct
    {
        const char* name;
        int channel;
    } cases[] = {{"VERTEX", 0},    {"normal", 1},    {"Color", 2},     {"TEXCOORD", 3}, {"texcoord1", 4}, {"TEXCOORD2", 5},
                 {"TexCoord3", 6}, {"TANGENT", 7},   {"TEXCOORD4", -1}, {"", -1},       {"VERTEXX", -1},  {"VERTE", -1}};
    for (const auto& c : cases)
        EXPECT_EQ(c.channel, GetVertexChannelFromName(c.name)) << c.name;
    EXPECT_EQ(-1, GetVertexChannelFromName(nullptr));
}

namespace
{
// Counts the writes a skin opens and ends on its buffer.
class SkinWriteDevice : public GfxDeviceRecording
{
public:
    void* BeginVertexBufferWrite(VertexBuffer* buffer, int offset, int size) override
    {
        // Both overrides count first and then forward, so the real mapping and unmapping still
        // take place.
        ++begun;
        return GfxDeviceRecording::BeginVertexBufferWrite(buffer, offset, size);
    }
    void EndVertexBufferWrite(VertexBuffer* buffer, int bytesWritten) override
    {
        ++ended;
        lastEnded = bytesWritten;
        GfxDeviceRecording::EndVertexBufferWrite(buffer, bytesWritten);
    }
    int begun = 0, ended = 0, lastEnded = 0;
};

// A skin record: the mapped address comes first, as the device fills it.
struct FakeSkin
{
    void* mapped = nullptr;
    int runs = 0;
};

// The job body. It fills 16 bytes, so a record that uses it must cover a range of at least that
// size.
void WriteFakeSkin(void* data)
{
    FakeSkin& skin = *static_cast<FakeSkin*>(data);
    ++skin.runs;
    if (skin.mapped != nullptr)
        std::memset(skin.mapped, 0x5A, 16);
}
} // namespace

// A skin write maps its range for the job, and releasing the handle waits
// for the job and ends the write once; a released or unknown handle does
// nothing, and a slot's next handle differs from its last.
TEST(GfxDeviceSkinWrites, HandlesNameOneWriteUntilReleased)
{
    SkinWriteDevice device;
    SetGfxDevice(&device);
    VertexBuffer* buffer = device.CreateVertexBuffer();
    // The buffer needs its 16 bytes before a range of it can be mapped; no initial data is passed.
    device.UpdateVertexBuffer(buffer, 1, 0, 16, nullptr);

    const uint32_t handle = device.CreateSkinWriteHandle();
    EXPECT_NE(handle, 0u);
    EXPECT_TRUE(device.IsSkinWriteLive(handle));
    FakeSkin skin;
    SkinWriteRecord record;
    record.writeHandle = handle;
    record.skinInfo = &skin;
    record.buffer = buffer;
    record.size = 16;
    device.StartSkinWrites(&WriteFakeSkin, &record, 1);
    EXPECT_EQ(device.begun, 1);
    // The address is filled in before StartSkinWrites returns. The run count is checked only after
    // the release, because the job may not have finished before then.
    EXPECT_NE(skin.mapped, nullptr);
    EXPECT_EQ(device.ended, 0) << "the write stays open until the draw";

    device.ReleaseSkinWrite(handle);
    EXPECT_EQ(skin.runs, 1);
    EXPECT_EQ(device.ended, 1);
    EXPECT_EQ(device.lastEnded, 16);
    EXPECT_FALSE(device.IsSkinWriteLive(handle));

    struct Case
    {
        const char* what;
        uint32_t handle;
    };
    const Case cases[] = {{"released", handle}, {"none", 0u}, {"never made", 0x00FFFFFFu}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        device.ReleaseSkinWrite(c.handle);
        EXPECT_EQ(device.ended, 1);
    }
    const uint32_t next = device.CreateSkinWriteHandle();
    // The low 24 bits name the slot and the bits above them change when it is reused. An old
    // handle to the same slot is thereby recognised as dead.
    EXPECT_EQ(next & 0xFFFFFFu, handle & 0xFFFFFFu) << "the slot is reused";
    EXPECT_NE(next, handle);
    device.ReleaseSkinWrite(next);
    EXPECT_EQ(device.ended, 1) << "a handle that never started ends nothing";
    device.DeleteVertexBuffer(buffer);
    SetGfxDevice(nullptr);
}

namespace
{
// Geometry jobs through the device interface: each record's range mapped for
// its job; ending one job ends its write, ending all ends the rest in order.
TEST(GfxDeviceSkinWrites, GeometryJobsEndOneByOneOrAllTogether)
{
    SkinWriteDevice device;
    SetGfxDevice(&device);
    VertexBuffer* buffer = device.CreateVertexBuffer();
    // 48 bytes give the three records a range of 16 bytes each, at offsets 0, 16 and 32.
    device.UpdateVertexBuffer(buffer, 1, 0, 48, nullptr);
    FakeSkin skins[3];
    SkinWriteRecord records[3];
    for (int i = 0; i < 3; ++i)
    {
        records[i].writeHandle = device.CreateSkinWriteHandle();
        records[i].skinInfo = &skins[i];
        records[i].buffer = buffer;
        records[i].offset = 16 * i;
        records[i].size = 16;
    }
    device.ScheduleGeometryJobs(&WriteFakeSkin, records, 3);
    EXPECT_EQ(device.begun, 3);
    // The middle job is ended first, which shows that single jobs can be ended out of order while
    // their neighbours stay open.
    device.EndGeometryJob(records[1].writeHandle);
    EXPECT_EQ(device.ended, 1);
    EXPECT_FALSE(device.IsSkinWriteLive(records[1].writeHandle));
    device.EndGeometryJob(records[1].writeHandle); // ended already: nothing
    EXPECT_EQ(device.ended, 1);
    device.EndGeometryJobs();
    // One write was ended singly and this call ended the other two; the middle one is not ended
    // twice.
    EXPECT_EQ(device.ended, 3);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(skins[i].runs, 1) << i;
        EXPECT_FALSE(device.IsSkinWriteLive(records[i].writeHandle)) << i;
    }
    device.EndGeometryJobs();
    EXPECT_EQ(device.ended, 3);
    device.DeleteVertexBuffer(buffer);
    SetGfxDevice(nullptr);
}
} // namespace

namespace
{
// Keeps the last setup it was handed.
struct SetupKeepingDevice : GfxDeviceRecording
{
    SetupKeepingDevice() : GfxDeviceRecording(false) {}
    void SetRenderTargets(const RenderTargetSetup& setup) override
    {
        // The setup is copied before it is forwarded, so the test sees exactly what the caller
        // handed over.
        last = setup;
        GfxDeviceRecording::SetRenderTargets(setup);
    }
    RenderTargetSetup last;
};
} // namespace

TEST(GfxDeviceRenderTargets, PendingActionsMoveIntoTheSetupAndLeaveTheSurfaces)
{
    struct Case
    {
        int colorCount;
        uint8_t colorLoad, colorStore, depthLoad, depthStore;
        bool withDepth;
    };
    // The cases cover one, several and many colour targets, with and without depth. The last has a
    // higher count than the one before it, to test the limit.
    const Case cases[] = {
        {1, 0, 0, 0, 0, true}, {1, 2, 1, 2, 1, true}, {3, 2, 0, 0, 1, true}, {8, 1, 1, 0, 0, false}, {9, 2, 2, 2, 2, true},
    };
    for (const Case& c : cases)
    {
        SetupKeepingDevice device;
        SetGfxDevice(&device);
        // The arrays hold one entry more than the limit, so the test can check that a surface
        // beyond it is left alone.
        RenderSurfaceBase surfaces[kMaxColorRenderTargets + 1];
        RenderSurfaceHandle colors[kMaxColorRenderTargets + 1];
        for (int i = 0; i <= kMaxColorRenderTargets; ++i)
        {
            // Each surface's actions differ, so a mix-up of slots shows.
            surfaces[i].loadAction = uint8_t((c.colorLoad + i) % 3);
            surfaces[i].storeAction = uint8_t((c.colorStore + i) % 3);
            colors[i] = &surfaces[i];
        }
        RenderSurfaceBase depth;
        depth.isColor = 0;
        depth.loadAction = c.depthLoad;
        depth.storeAction = c.depthStore;
        SetRenderTargetsWithActions(device, c.colorCount, colors, c.withDepth ? &depth : nullptr, 2, 4, 5);

        // A count above the limit is cut to it instead of being refused.
        const int used = std::min(c.colorCount, int(kMaxColorRenderTargets));
        SCOPED_TRACE(testing::Message() << "colours " << c.colorCount << " load " << int(c.colorLoad));
        EXPECT_EQ(device.last.colorCount, used);
        EXPECT_EQ(device.last.mipLevel, 2);
        EXPECT_EQ(device.last.cubeFace, 4);
        EXPECT_EQ(device.last.flags, 5);
        for (int i = 0; i < used; ++i)
        {
            EXPECT_EQ(device.last.color[i], colors[i]);
            // With a starting load action of 2 and three targets, the slots must carry 2, 0 and 1.
            EXPECT_EQ(device.last.colorLoadAction[i], (c.colorLoad + i) % 3) << "slot " << i;
            EXPECT_EQ(device.last.colorStoreAction[i], (c.colorStore + i) % 3) << "slot " << i;
            // Moving the actions resets them to 0 on the surface, so a pending action is used for
            // one setup and not repeated by the next.
            EXPECT_EQ(surfaces[i].loadAction, 0) << "slot " << i;
            EXPECT_EQ(surfaces[i].storeAction, 0) << "slot " << i;
        }
        // A surface past the count keeps its actions.
        EXPECT_EQ(surfaces[kMaxColorRenderTargets].loadAction, uint8_t((c.colorLoad + kMaxColorRenderTargets) % 3));
        EXPECT_EQ(device.last.depth, c.withDepth ? &depth : nullptr);
        EXPECT_EQ(device.last.depthLoadAction, c.withDepth ? c.depthLoad : 0);
        EXPECT_EQ(device.last.depthStoreAction, c.withDepth ? c.depthStore : 0);
        // Without depth in the call, the setup gets 0 for both actions and the unused depth
        // surface keeps its own.
        EXPECT_EQ(depth.loadAction, c.withDepth ? 0 : c.depthLoad);
        EXPECT_EQ(depth.storeAction, c.withDepth ? 0 : c.depthStore);
        // The device lives for one pass of the loop, so the global pointer is cleared before it is
        // destroyed.
        SetGfxDevice(nullptr);
    }
}
