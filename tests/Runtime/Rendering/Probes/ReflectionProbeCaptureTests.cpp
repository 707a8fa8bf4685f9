/*
 * Captures a coloured room with realtime reflection probes on a test device and checks the
 * finished textures texel by texel. A probe queues requests with the global probe manager, whose
 * Update, run between BeginFrame and EndFrame, works them off in capture contexts taken from a
 * pool. The fixture replaces that manager around the test body, so queues, pool and slots start
 * empty. Some tests skip the queue and call the capture and filter functions on a context they
 * acquired; they must set its free flag themselves. Others change global device capabilities and
 * put them back before checking results.
 */
#include <gtest/gtest.h>

#include <limits>

#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Rendering/Renderers/MeshRenderer.h"
#include "Runtime/Rendering/Probes/ReflectionProbe.h"
#include "Runtime/Rendering/Probes/ReflectionProbeCapture.h"
#include "Runtime/Rendering/Probes/ReflectionProbeManager.h"
#include "Runtime/Device/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/Device/GfxDevice/FastPropertyName.h"
#include "Runtime/Device/GfxDevice/GfxDeviceCaps.h"
#include "Runtime/Objects/Images/TextureFormat.h"
#include "Core/Math/Rotation.h"
#include "Runtime/Device/Settings/QualitySettings.h"
#include "Runtime/Device/Shaders/Shader.h"
#include "Runtime/Device/Textures/BuiltinTextures.h"
#include "Runtime/Device/Textures/RenderTexture.h"
#include "Runtime/Device/Textures/SharedTextureData.h"
#include "Runtime/Device/Textures/Texture2D.h"
#include "tests/Runtime/Rendering/Camera/ForwardDrawTestSupport.h"

namespace ReflectionProbeCaptureTestsFile
{
// Indexed by cube face in the order +X, -X, +Y, -Y, +Z, -Z, the same order as the directions in
// MakeRoom. Channels are 0 or 1, so a clean reading is 0 or 255 and light from another face shows
// up in a channel that should be 0.
const ColorRGBAf kFaceColors[6] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 1}, {0, 1, 1, 1}, {1, 0, 1, 1}};

// A room of six coloured walls around the origin, one per cube face, and a
// realtime probe in its middle.
class ReflectionProbeCaptureTest : public PooledForwardDrawTest
{
protected:
    // One test calls this a second time after TearDown on the same fixture object, so nothing here
    // may count on being run just once.
    void SetUp() override
    {
        PooledForwardDrawTest::SetUp();
        DestroyReflectionProbeManager();
        CreateReflectionProbeManager();
        m_Quality = std::make_unique<ScopedShadowQuality>();
        // The filter needs these shaders to be loaded: without them FilterMipChain answers -1,
        // which the fixture at the end of the file relies on.
        if (m_WithFilterShaders)
            for (const char* file : {"CubeBlur.shader", "CubeCopy.shader", "CubeBlend.shader", "BlitCopy.shader"})
                MakeShader(ContentShaderText(file).c_str());
    }
    void TearDown() override
    {
        // The base goes first, so whatever it destroys still finds the manager it was registered
        // with.
        PooledForwardDrawTest::TearDown();
        // The capture textures go while the device is still there.
        DestroyReflectionProbeManager();
        // An empty manager is left in place, so code that runs after the test can still call
        // GetReflectionProbeManager.
        CreateReflectionProbeManager();
        m_Quality.reset();
    }
    // The walls stand 3 units from the origin and are 8 wide. Their half width of 4 reaches past
    // the neighbouring walls at 3, so the room has no gaps and no background shows between the
    // colours.
    void MakeRoom()
    {
        Shader* shader = MakeShader(SolidColorShaderText("Test/ProbeWall", "Geometry", false).c_str());
        const Vector3f directions[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
        for (int face = 0; face < 6; ++face)
        {
            MeshRenderer& wall = MakeQuad("wall", directions[face] * 3.0f, 8.0f, MakeMaterial(shader, kFaceColors[face]));
            Transform* transform = static_cast<Transform*>(wall.GetGameObject().GetTransform());
            // An unrotated quad lies across the Z axis, which already suits the two Z walls. A
            // quarter turn (pi / 2) about X lays it flat for floor and ceiling, one about Y turns
            // it for the X walls.
            if (directions[face].y != 0.0f)
                transform->SetRotation(EulerToQuaternion(Vector3f(1.5707964f, 0, 0)));
            else if (directions[face].x != 0.0f)
                transform->SetRotation(EulerToQuaternion(Vector3f(0, 1.5707964f, 0)));
        }
    }
    // AwakeAfterLoad comes last so that it sees the finished settings: it leaves a full render
    // queued for an on-awake or every-frame probe and nothing for one refreshed by script.
    ReflectionProbe& MakeRealtimeProbe(int resolution, int refreshMode, int timeSlicing)
    {
        GameObject& gameObject = MakeGameObject("Probe");
        AddComponentsByName(gameObject, "ReflectionProbe", nullptr);
        ReflectionProbe& probe = *gameObject.QueryComponent<ReflectionProbe>();
        probe.SetMode(kReflectionProbeRealtime);
        probe.SetResolution(resolution);
        probe.SetRefreshMode(refreshMode);
        probe.SetTimeSlicingMode(timeSlicing);
        probe.SetHDR(false);
        probe.SetClearFlags(2);
        // Transparent black differs from the wall colours, so a spot that no wall covers cannot
        // pass for one.
        probe.SetBackgroundColor(ColorRGBAf(0, 0, 0, 0));
        // The walls lie between the two planes: 3 units away at their middles and about 5.2 (3
        // times the square root of 3) in the corners of the room.
        probe.SetNearClip(0.1f);
        probe.SetFarClip(20.0f);
        probe.AwakeAfterLoad(kAwakeCreatedFromCode);
        return probe;
    }
    // The texel in the middle of a face at a level, as 8-bit RGBA.
    std::vector<uint8_t> FaceCentre(RenderTexture& texture, int face, int level)
    {
        // Sizes halve per level and stop at 1: a 16-texel face at level 4 has 16 >> 4 = 1 texel.
        const int size = std::max(texture.GetWidth() >> level, 1);
        Texture2D* readBack = static_cast<Texture2D*>(Object::Produce(ClassID::Texture2D));
        // Nothing in this method destroys the read-back texture, so it goes on the fixture's asset
        // list.
        m_Assets.push_back(readBack);
        EXPECT_TRUE(readBack->CreateStorage(size, size, kTexFormatARGB32, 0, 1));
        // ReadPixels copies from the active render target, so the wanted level and face must be
        // made active first. They are released right after, so that later drawing does not land in
        // the probe's texture.
        RenderTextureSetActiveHelper(&texture, level, face, 0);
        readBack->ReadPixels(0, 0, 0, size, size, 0, 0, false, false);
        RenderTextureSetActiveHelper(nullptr, 0, -1, 0);
        // Row size / 2, column size / 2, four bytes per texel. At size 4 that is texel 2 * 4 + 2 =
        // 10, byte 40; at size 1 it is byte 0.
        const uint8_t* p = readBack->GetSharedData()->GetLevelData(0, 0) + size_t(((size / 2) * size + size / 2) * 4);
        // ARGB32 keeps alpha first.
        return {p[1], p[2], p[3], p[0]};
    }
    // The updates until the probe holds a finished capture; whether the
    // last one ran a final request (a full render is no final request).
    int RunUpdatesUntilFinished(ReflectionProbe& probe, int limit, bool* finalRan = nullptr)
    {
        // Frames count from 1, so a probe that finishes in the first update answers 1. The answer
        // -1 means that the limit ran out, and finalRan is then left as the caller set it.
        for (int frame = 1; frame <= limit; ++frame)
        {
            m_Harness.device->BeginFrame();
            const bool ranFinal = GetReflectionProbeManager().Update();
            m_Harness.device->EndFrame();
            if (probe.IsRealtimeTextureValid())
            {
                if (finalRan != nullptr)
                    *finalRan = ranFinal;
                return frame;
            }
        }
        return -1;
    }

    // SetUp reads this flag, so a derived fixture has to clear it in its constructor; in a test
    // body it is too late.
    bool m_WithFilterShaders = true;
    // The quality settings the tests change are reached through this holder. It is made in SetUp
    // and dropped in TearDown, so a change does not outlive the test.
    std::unique_ptr<ScopedShadowQuality> m_Quality;
};

// A resolution of 16 gives levels of 16, 8, 4, 2 and 1 texels. The levels 2 and 4 read below are
// therefore the 4-texel faces and the single-texel end of the chain.
TEST_F(ReflectionProbeCaptureTest, AFullRenderCapturesTheRoomAndBlursItDownTheChain)
{
    MakeRoom();
    ReflectionProbe& probe = MakeRealtimeProbe(16, kReflectionProbeRefreshOnAwake, kReflectionProbeNoTimeSlicing);
    // Scheduled on load: one full render, run with the next update.
    ASSERT_EQ(GetReflectionProbeManager().GetImmediateRequests().size(), 1u);
    EXPECT_TRUE(probe.IsRefreshPending());
    EXPECT_EQ(RunUpdatesUntilFinished(probe, 1), 1);
    RenderTexture* texture = probe.GetRealtimeTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(probe.GetTexture(), texture->GetInstanceID());
    // The probe is the sole cube probe, hence slot 0. The test calls no rebuild of its own, so the
    // update has to leave the slot pointing at the new texture.
    EXPECT_EQ(GetReflectionProbeManager().GetCubeData()[0].texture, texture->GetTextureID());
    EXPECT_FALSE(probe.GetNeedsRender());
    EXPECT_FALSE(probe.IsRefreshPending());
    ASSERT_TRUE(texture->HasMipMap());
    // Level 0 holds the sharp capture, so the middle of a face must show its wall's colour within
    // 3 steps of 255. A swapped or mirrored face order would fail here.
    for (int face = 0; face < 6; ++face)
    {
        SCOPED_TRACE(face);
        const std::vector<uint8_t> c = FaceCentre(*texture, face, 0);
        ExpectColor(c.data(), int(kFaceColors[face].r * 255), int(kFaceColors[face].g * 255), int(kFaceColors[face].b * 255), 3);
    }
    // The +X face stays red down the chain while it blurs into its
    // neighbours, and the last level mixes the room.
    const std::vector<uint8_t> level2 = FaceCentre(*texture, 0, 2);
    EXPECT_GT(level2[0], level2[1] + 40);
    EXPECT_GT(level2[0], level2[2] + 40);
    // The +X wall has no green or blue of its own, so whatever these two channels hold at the last
    // level came in from other faces.
    const std::vector<uint8_t> last = FaceCentre(*texture, 0, 4);
    EXPECT_GT(last[1] + last[2], 40) << "the smallest level holds more than the face's own red";
    // The capture context went back to the pool, free.
    ASSERT_EQ(GetReflectionProbeManager().GetCaptureContexts().size(), 1u);
    EXPECT_TRUE(GetReflectionProbeManager().GetCaptureContexts()[0]->free);
    // The probe has to let go of the context once it is finished, because a free context may be
    // handed to another probe.
    EXPECT_EQ(probe.GetRenderContext(), nullptr);
    EXPECT_EQ(GetReflectionProbeCaptureCount(), 0);
    EXPECT_EQ(0, m_Capture.Count("ERROR"));
}

// Each test's end restarts the shader property table, and the next start may
// hand the filter's names other ids: the filter finds them again.
TEST_F(ReflectionProbeCaptureTest, TheFilterFindsItsPropertiesAgainAfterThePropertyTableRestarts)
{
    auto capturedRed = [this] {
        MakeRoom();
        ReflectionProbe& probe = MakeRealtimeProbe(16, kReflectionProbeRefreshOnAwake, kReflectionProbeNoTimeSlicing);
        EXPECT_EQ(RunUpdatesUntilFinished(probe, 1), 1);
        // Level 1 comes out of the filter, so its red depends on the filter setting the right
        // shader properties. Level 0 would look right even with stale property ids.
        return int(FaceCentre(*probe.GetRealtimeTexture(), 0, 1)[0]);
    };
    EXPECT_GT(capturedRed(), 200);
    TearDown();
    // The next table starts with other names, so the filter's get new ids.
    InitializeShaderPropertyNames();
    for (const char* name : {"_FirstInTheNewTable", "_SecondInTheNewTable", "_ThirdInTheNewTable"})
        FastPropertyName::FindOrCreate(name);
    // The body has already run TearDown once and the framework runs it again at the end, so the
    // fixture must be set up again in between, for that as much as for the second capture.
    SetUp();
    EXPECT_GT(capturedRed(), 200);
}

TEST_F(ReflectionProbeCaptureTest, TimeSlicingSpreadsARefreshOverFrames)
{
    MakeRoom();
    struct Case
    {
        int timeSlicing, frames;
    };
    // Capturing all faces at once takes 3 updates. Taking them one by one puts six capture updates
    // in place of one, 3 - 1 + 6 = 8. Without time slicing a single update does everything.
    const Case cases[] = {{kReflectionProbeAllFacesAtOnce, 3}, {kReflectionProbeIndividualFaces, 8}, {kReflectionProbeNoTimeSlicing, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.timeSlicing);
        ReflectionProbe& probe = MakeRealtimeProbe(8, kReflectionProbeRefreshByScript, c.timeSlicing);
        EXPECT_TRUE(GetReflectionProbeManager().GetImmediateRequests().empty()) << "refreshed by script: nothing on load";
        probe.RenderProbe(c.timeSlicing);
        EXPECT_TRUE(probe.IsRefreshPending());
        // A second call while pending queues nothing and answers the pending frame.
        const size_t queued = GetReflectionProbeManager().GetLaterRequests().size();
        EXPECT_EQ(probe.RenderProbe(c.timeSlicing), probe.GetLastRequestedFrame());
        EXPECT_EQ(GetReflectionProbeManager().GetLaterRequests().size(), queued);
        bool finalRan = false;
        EXPECT_EQ(RunUpdatesUntilFinished(probe, 10, &finalRan), c.frames);
        // The unsliced case finishes through a full render, for which Update answers false.
        EXPECT_EQ(finalRan, c.timeSlicing != kReflectionProbeNoTimeSlicing);
        EXPECT_EQ(FaceCentre(*probe.GetRealtimeTexture(), 0, 0)[0], 255);
        DestroyGameObjectHierarchy(probe.GetGameObject());
        // The probe's object is the last one made and has just been destroyed, so its entry is
        // taken off the list before the fixture's clean-up can meet it. Making another object
        // after the probe would break this.
        m_Objects.pop_back();
    }
}

TEST_F(ReflectionProbeCaptureTest, AnEveryFrameProbeRefreshesAgainOnceItsRefreshFinished)
{
    MakeRoom();
    ReflectionProbe& probe = MakeRealtimeProbe(8, kReflectionProbeRefreshEveryFrame, kReflectionProbeAllFacesAtOnce);
    // The full render scheduled on load is pending in the first frame, so
    // the every-frame refresh queues nothing then; the render finishes.
    EXPECT_EQ(RunUpdatesUntilFinished(probe, 1), 1);
    EXPECT_FALSE(probe.IsRefreshPending());
    EXPECT_TRUE(GetReflectionProbeManager().GetLaterRequests().empty());
    auto update = [&] {
        m_Harness.device->BeginFrame();
        const bool finalRan = GetReflectionProbeManager().Update();
        m_Harness.device->EndFrame();
        return finalRan;
    };
    // Then each refresh takes three frames, and the next starts right after.
    const size_t expectedLeft[] = {2, 1, 0, 2, 1, 0};
    // An update that starts a refresh queues three requests and runs the first at once, which
    // leaves 2, then 1, then 0. Update answers true on the one that empties the queue.
    const bool expectedFinal[] = {false, false, true, false, false, true};
    for (int frame = 0; frame < 6; ++frame)
    {
        SCOPED_TRACE(frame);
        EXPECT_EQ(update(), expectedFinal[frame]);
        EXPECT_EQ(GetReflectionProbeManager().GetLaterRequests().size(), expectedLeft[frame]);
        // The probe stops being pending in the same update that runs the final request; the next
        // refresh is not queued before the following update.
        EXPECT_EQ(probe.IsRefreshPending(), !expectedFinal[frame]);
    }
}

TEST_F(ReflectionProbeCaptureTest, AProbeLeavingHalfwayTakesItsRequestsAndFreesItsContextForTheNext)
{
    MakeRoom();
    ReflectionProbe& first = MakeRealtimeProbe(8, kReflectionProbeRefreshByScript, kReflectionProbeIndividualFaces);
    first.RenderProbe(kReflectionProbeIndividualFaces);
    // Two of the eight updates a face-by-face refresh needs: enough for the probe to hold a
    // context, too few to finish.
    for (int frame = 0; frame < 2; ++frame)
    {
        m_Harness.device->BeginFrame();
        GetReflectionProbeManager().Update();
        m_Harness.device->EndFrame();
    }
    ReflectionProbeCaptureContext* context = first.GetRenderContext();
    ASSERT_NE(context, nullptr);
    EXPECT_FALSE(context->free);
    first.GetGameObject().Deactivate(kNormalDeactivate);
    EXPECT_TRUE(GetReflectionProbeManager().GetLaterRequests().empty());
    // The context is read through the pointer taken before the deactivation. This works because
    // the manager's pool keeps a freed context for reuse and does not delete it.
    EXPECT_TRUE(context->free);
    EXPECT_EQ(first.GetRealtimeTexture(), nullptr);

    // A probe of the same size and format takes the same context.
    ReflectionProbe& second = MakeRealtimeProbe(8, kReflectionProbeRefreshByScript, kReflectionProbeNoTimeSlicing);
    second.RenderProbe(kReflectionProbeNoTimeSlicing);
    EXPECT_EQ(RunUpdatesUntilFinished(second, 1), 1);
    // Still one context in the pool: the second probe got the one given up halfway, so an
    // unfinished capture does not block it.
    EXPECT_EQ(GetReflectionProbeManager().GetCaptureContexts().size(), 1u);
    // Another size needs one of its own.
    ReflectionProbe& third = MakeRealtimeProbe(4, kReflectionProbeRefreshByScript, kReflectionProbeNoTimeSlicing);
    third.RenderProbe(kReflectionProbeNoTimeSlicing);
    EXPECT_EQ(RunUpdatesUntilFinished(third, 1), 1);
    EXPECT_EQ(GetReflectionProbeManager().GetCaptureContexts().size(), 2u);
}

TEST_F(ReflectionProbeCaptureTest, RequestsWaitWhileTheQualityLevelTurnsRealtimeProbesOff)
{
    MakeRoom();
    m_Quality->Get().SetRealtimeReflectionProbes(false);
    ReflectionProbe& probe = MakeRealtimeProbe(8, kReflectionProbeRefreshOnAwake, kReflectionProbeNoTimeSlicing);
    m_Harness.device->BeginFrame();
    EXPECT_FALSE(GetReflectionProbeManager().Update());
    m_Harness.device->EndFrame();
    EXPECT_EQ(GetReflectionProbeManager().GetCachedQualityFlag(), 0);
    // The request queued on load is held back, not dropped. Once the setting is on again, the next
    // update runs it without a new call to the probe.
    EXPECT_EQ(GetReflectionProbeManager().GetImmediateRequests().size(), 1u);
    EXPECT_FALSE(probe.IsRealtimeTextureValid());
    m_Quality->Get().SetRealtimeReflectionProbes(true);
    EXPECT_EQ(RunUpdatesUntilFinished(probe, 1), 1);
}

TEST_F(ReflectionProbeCaptureTest, ATwoTexelProbeFinishesAndTheBackgroundIsOpaque)
{
    // Nothing to see: the background, captured with alpha 1.
    ReflectionProbe& probe = MakeRealtimeProbe(2, kReflectionProbeRefreshOnAwake, kReflectionProbeNoTimeSlicing);
    // Set after the render was queued and still expected in the result, so the capture must read
    // the colour when it runs. The stored alpha of 0 must come out as 255.
    probe.SetBackgroundColor(ColorRGBAf(0.2f, 0.4f, 0.6f, 0.0f));
    EXPECT_EQ(RunUpdatesUntilFinished(probe, 1), 1);
    const std::vector<uint8_t> c = FaceCentre(*probe.GetRealtimeTexture(), 4, 0);
    // The colour in 8 bits: 0.2 * 255 = 51, 0.4 * 255 = 102, 0.6 * 255 = 153.
    ExpectColor(c.data(), 51, 102, 153, 2);
    EXPECT_EQ(c[3], 255);
}

TEST_F(ReflectionProbeCaptureTest, AMaskWithoutTheLastFaceNeverCompletesTheChain)
{
    MakeRoom();
    ReflectionProbe& probe = MakeRealtimeProbe(8, kReflectionProbeRefreshByScript, kReflectionProbeNoTimeSlicing);
    ReflectionProbeCaptureContext* context = GetReflectionProbeManager().AcquireCaptureContext(probe);
    m_Harness.device->BeginFrame();
    CaptureCubeFaces(probe, *context->captureA, 63, false);
    // The mask has one bit per face: 31 (binary 11111) is faces 0 to 4 without face 5, and 63 is
    // all six. With 31 the answer stays 0, even for the call marked as the last.
    EXPECT_EQ(FilterMipChain(*context, 31, 1, 1, false), 0);
    EXPECT_EQ(FilterMipChain(*context, 31, 2, std::numeric_limits<unsigned>::max(), true), 0);
    EXPECT_EQ(context->captureA->GetSettings().m_FilterMode, 0) << "left on point filtering";
    // The same call with the full mask answers 1 and moves the texture off point filtering.
    EXPECT_EQ(FilterMipChain(*context, 63, 2, std::numeric_limits<unsigned>::max(), true), 1);
    EXPECT_EQ(context->captureA->GetSettings().m_FilterMode, 2);
    m_Harness.device->EndFrame();
    // This context was acquired by hand and no request will finish to release it, so the test
    // gives it back.
    context->free = true;
}

TEST_F(ReflectionProbeCaptureTest, AResolutionBeyondTheDevicesLargestTextureIsRefusedForTheTexture)
{
    ReflectionProbe& probe = MakeRealtimeProbe(8, kReflectionProbeRefreshByScript, kReflectionProbeNoTimeSlicing);
    probe.SetResolution(64);
    const int savedCube = gGraphicsCaps.maxCubeMapSize;
    gGraphicsCaps.maxCubeMapSize = 16;
    RenderTexture* texture = probe.CreateProbeTexture(false);
    // The limit is global, so it is restored before the ASSERT below, which would leave the test
    // at once on failure.
    gGraphicsCaps.maxCubeMapSize = savedCube;
    ASSERT_NE(texture, nullptr);
    // CreateProbeTexture is called directly here, so the test has to see to the clean-up of the
    // texture it returns.
    m_Assets.push_back(texture);
    EXPECT_EQ(texture->GetWidth(), 16);
    EXPECT_EQ(probe.GetResolution(), 64) << "the probe keeps what it stores";
    EXPECT_EQ(m_Capture.Count("Reflection probe 'Probe': resolution 64 is above the largest texture the device renders (16); using 16"), 1);
}

TEST_F(ReflectionProbeCaptureTest, RealtimeHDRFallsBackToLowDynamicRangeWhereTheDeviceCannotRenderIt)
{
    // MakeRealtimeProbe is no use here: it turns HDR off and loads the probe before the
    // capabilities can be changed.
    GameObject& gameObject = MakeGameObject("Probe");
    AddComponentsByName(gameObject, "ReflectionProbe", nullptr);
    ReflectionProbe& probe = *gameObject.QueryComponent<ReflectionProbe>();
    probe.SetMode(kReflectionProbeRealtime);
    probe.SetRefreshMode(kReflectionProbeRefreshByScript);
    // Without half floats the device answers its default format for HDR:
    // neither renders here.
    const int formats[2] = {m_Harness.device->GetDefaultHDRRTFormat(), m_Harness.device->GetDefaultRTFormat()};
    // Both flags are read before either is cleared, so the saved values are right even if the two
    // formats are the same one.
    const bool saved[2] = {gGraphicsCaps.supportsRenderTextureFormat[formats[0]], gGraphicsCaps.supportsRenderTextureFormat[formats[1]]};
    for (int format : formats)
        gGraphicsCaps.supportsRenderTextureFormat[format] = false;
    probe.AwakeAfterLoad(kAwakeCreatedFromCode);
    for (int i = 1; i >= 0; --i)
        gGraphicsCaps.supportsRenderTextureFormat[formats[i]] = saved[i];
    // The fallback overwrites the probe's own setting, which is why HDR has to be switched on
    // again before the second load.
    EXPECT_FALSE(probe.GetHDR());
    EXPECT_EQ(m_Capture.Count("HDR Render Texture not supported, disabling HDR on reflection probe."), 1);
    // Where the device can, HDR stays.
    probe.SetHDR(true);
    probe.AwakeAfterLoad(kAwakeCreatedFromCode);
    EXPECT_TRUE(probe.GetHDR());
}

TEST_F(ReflectionProbeCaptureTest, APlanarProbeCapturesFlatAndFinishesWithoutCubeFiltering)
{
    MakeRoom();
    ReflectionProbe& probe = MakeRealtimeProbe(8, kReflectionProbeRefreshByScript, kReflectionProbeNoTimeSlicing);
    probe.SetType(kReflectionProbePlanar);
    // Facing +X: the capture camera looks back along -forward from the plane.
    static_cast<Transform*>(probe.GetGameObject().GetTransform())->SetRotation(EulerToQuaternion(Vector3f(0, -1.5707964f, 0)));
    probe.RenderProbe(kReflectionProbeNoTimeSlicing);
    EXPECT_EQ(RunUpdatesUntilFinished(probe, 1), 1);
    ASSERT_NE(probe.GetRealtimeTexture(), nullptr);
    EXPECT_EQ(probe.GetRealtimeTexture()->GetDimension(), int(kTexDim2D));
    // Planar probes have an array of their own, so this slot 0 is independent of the cube probes'
    // slot 0.
    EXPECT_EQ(GetReflectionProbeManager().GetPlanarData().size(), 1u);
    EXPECT_EQ(GetReflectionProbeManager().GetPlanarData()[0].texture, probe.GetRealtimeTexture()->GetTextureID());
    EXPECT_EQ(0, m_Capture.Count("ERROR"));
}

class ReflectionProbeWithoutShadersTest : public ReflectionProbeCaptureTest
{
protected:
    ReflectionProbeWithoutShadersTest() { m_WithFilterShaders = false; }
};

TEST_F(ReflectionProbeWithoutShadersTest, MissingShadersLeaveTheCaptureUnfilteredButFinishTheProbe)
{
    // Guards the premise: a blur shader left loaded from elsewhere would make the checks below
    // meaningless.
    ASSERT_EQ(Shader::Find("Hidden/CubeBlur"), nullptr);
    ReflectionProbe& probe = MakeRealtimeProbe(8, kReflectionProbeRefreshByScript, kReflectionProbeNoTimeSlicing);
    ReflectionProbeCaptureContext* context = GetReflectionProbeManager().AcquireCaptureContext(probe);
    // The answer -1 means that filtering is impossible, as opposed to 0 for a chain that is not
    // complete yet and 1 for a finished one.
    EXPECT_EQ(FilterMipChain(*context, 63, 1, 1, false), -1);
    EXPECT_FALSE(BlendCubeMaps(context->captureA, context->captureA, context->captureB, 1.0f));
    context->free = true;
    probe.RenderProbe(kReflectionProbeNoTimeSlicing);
    // The probe has to count as finished although nothing was filtered; otherwise its request
    // would wait for shaders that never come.
    EXPECT_EQ(RunUpdatesUntilFinished(probe, 1), 1);
}
TEST_F(ReflectionProbeWithoutShadersTest, TheBlurMaterialIsNotMadeWithoutTheCopyShader)
{
    MakeShader(ContentShaderText("CubeBlur.shader").c_str());
    ReflectionProbe& probe = MakeRealtimeProbe(8, kReflectionProbeRefreshByScript, kReflectionProbeNoTimeSlicing);
    ReflectionProbeCaptureContext* context = GetReflectionProbeManager().AcquireCaptureContext(probe);
    EXPECT_EQ(FilterMipChain(*context, 63, 1, 1, false), -1);
    context->free = true;
    std::vector<Object*> materials;
    Object::FindObjectsOfTypeCount(ClassID::Material, &materials, false);
    for (Object* object : materials)
    {
        const Shader* shader = static_cast<Material*>(object)->GetShader();
        // Materials of other shaders, or with none, may exist. Just one made from the blur shader
        // would show that a half-built filter was left behind.
        EXPECT_TRUE(shader == nullptr || shader->GetParsedName() != "Hidden/CubeBlur");
    }
}
} // namespace ReflectionProbeCaptureTestsFile
