#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/TimeManager.h"
#include "Runtime/GfxDevice/GfxDeviceRecording.h"
#include "Runtime/Player/ModuleInterfaces.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerLoopHooks.h"
#include "Runtime/Player/PlayerStartup.h"
#include "tests/Runtime/Player/PlayerTestSupport.h"
#include "tests/Runtime/Player/RecordingAudio.h"

namespace PlayerLoopTestsFile {

namespace
{
std::vector<std::string> s_Log;
bool s_GUIFlag = false;
int s_VSyncCount = 0;
int s_RefreshRate = 60;
std::vector<int> s_FrameRateChanges;

void Log(const std::string& entry)
{
    s_Log.push_back(entry);
}

// clang-format off
#define PLAYER_LOOP_HOOKS(X) \
    X(NavMeshUpdate) X(NavMeshLateUpdate) X(AnimatorFixedPostUpdate) X(AnimatorPostUpdate) X(AnimatorUpdate) \
    X(AnimatorFixedUpdate) X(PhysicsFixedUpdate) X(PhysicsInterpolate) X(PhysicsPausedUpdate) X(PhysicsLateUpdate) \
    X(PhysicsFirstFixedStep) X(Physics2DInterpolate) X(Physics2DFixedUpdate) X(AnimationUpdate) X(AnimationFixedUpdate) \
    X(CanvasPrepareWorldCanvases) X(CanvasPrepareCameraCanvases) X(CanvasRenderOverlays) X(CanvasUpdate) \
    X(CanvasUpdateBatches) X(CanvasSendWillRenderCanvases) X(FrameStartHookA) X(FrameStartHookB) X(TextRenderingUpdate) \
    X(ParticleSystemUpdate) X(ParticleSystemEndUpdate) X(LegacyParticlesUpdate) X(TreeWindUpdate) X(GIUpdate) \
    X(CloudServicesUpdate) X(SpareHook) X(VRLateUpdateBegin) X(VRFrameBegin) X(VRLateUpdateEnd) X(VRPostPresent)

#define PLAYER_LOOP_PLAIN_SERVICES(X) \
    X(UpdateProceduralMaterials) X(UpdateCursorInsideScreen) X(UpdateWebStreams) X(IntegrateLoadedOperations) \
    X(ApplyPendingRendererChanges) X(ProcessInput) X(DeliverPendingAppEvents) X(UpdateFixedBehaviours) \
    X(UpdateBehaviours) X(UpdateLateBehaviours) X(UpdateManagerUpdate) X(ProcessGUIEvents) X(SendMouseEvents) \
    X(UpdateNetworkManagers) X(NetworkStaticUpdate) X(ProcessPendingRendererUpdates) X(UpdateAllSkinnedMeshes) \
    X(DeliverPluginSendMessages) X(RenderCameras) X(RendererSceneEndOfFrame) \
    X(ApplyPendingScreenResolution) X(ClearKeysDownUp) X(ClearGUIEventQueue) X(UnloadPendingShaderPrograms) \
    X(ResetInputAxes) X(MemoryFrameMaintenance) X(DeliverGameCenterCallback)
// clang-format on

#define DEFINE_RECORDER(name)                                                                                                              \
    void Record_##name()                                                                                                                   \
    {                                                                                                                                      \
        Log(#name);                                                                                                                        \
    }
PLAYER_LOOP_HOOKS(DEFINE_RECORDER)
PLAYER_LOOP_PLAIN_SERVICES(DEFINE_RECORDER)
#undef DEFINE_RECORDER

// The GUI's repaint pass sets the input manager's GUI flag.
void RecordRepaint()
{
    Log("RepaintImmediateGUI");
    s_GUIFlag = true;
}
void RecordDelayedCalls(int mode)
{
    Log("DelayedCalls(" + std::to_string(mode) + ")");
}
void RecordGarbageCollect(int frames)
{
    Log("GarbageCollectRenderBuffers(" + std::to_string(frames) + ")");
}

class RecordingDevice : public GfxDeviceRecording
{
public:
    RecordingDevice() : GfxDeviceRecording(false) {}
    bool IsValidState() override { return m_Valid; }
    bool HandleInvalidState() override
    {
        Log("Device.Recover");
        m_Valid = m_Recovers;
        return m_Recovers;
    }
    bool IsInsideFrame() const override { return m_InsideFrame; }
    void BeginFrame() override
    {
        Log("Device.BeginFrame");
        m_InsideFrame = true;
    }
    void EndFrame() override
    {
        Log("Device.EndFrame");
        m_InsideFrame = false;
    }
    void FinishRendering() override { Log("Device.FinishRendering"); }
    void PresentFrame() override { Log("Device.Present"); }
    void BeginFrameStats() override { Log("Device.BeginFrameStats"); }
    void ResetFrameStats() override { Log("Device.ResetFrameStats"); }
    bool GetSRGBWrite() const override { return m_SRGBWrite; }
    void SetSRGBWrite(bool enable) override
    {
        Log(enable ? "Device.SRGBWrite(on)" : "Device.SRGBWrite(off)");
        m_SRGBWrite = enable;
    }

    bool m_Valid = true;
    bool m_Recovers = true;
    bool m_InsideFrame = false;
    bool m_SRGBWrite = true;
};

// Every hook and service records into one log; a time manager on a fake
// clock, a device and an audio module that record too.
class PlayerLoopTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_SavedHooks = g_PlayerLoopHooks;
        m_SavedServices = g_PlayerLoopServices;
        m_SavedInterfaces = g_ModuleInterfaces;
        m_SavedTimeManager = GetManagerFromContext(ManagerContext::kTimeManager);

#define SET_HOOK(name) g_PlayerLoopHooks.name = &Record_##name;
        PLAYER_LOOP_HOOKS(SET_HOOK)
#undef SET_HOOK
        PlayerLoopServices& services = g_PlayerLoopServices;
        services = PlayerLoopServices();
#define SET_SERVICE(name) services.name = &Record_##name;
        PLAYER_LOOP_PLAIN_SERVICES(SET_SERVICE)
#undef SET_SERVICE
        services.RepaintImmediateGUI = &RecordRepaint;
        services.UpdateDelayedCalls = &RecordDelayedCalls;
        services.GarbageCollectRenderBuffers = &RecordGarbageCollect;
        services.GetInputGUIFlag = [] { return s_GUIFlag; };
        services.GetVSyncCount = [] { return s_VSyncCount; };
        services.GetScreenRefreshRate = [] { return s_RefreshRate; };
        services.FrameRateChanged = [](int rate) { s_FrameRateChanges.push_back(rate); };

        SetIAudio(&m_Audio);
        SetGfxDevice(&m_Device);
        m_Time.SetTimeSource(&FakeClock::Read, &m_Clock);
        m_Time.ResetTime(true);
        SetManagerPtrInContext(ManagerContext::kTimeManager, &m_Time);

        s_GUIFlag = false;
        s_VSyncCount = 0;
        s_RefreshRate = 60;
        s_FrameRateChanges.clear();
        s_Log.clear();
    }

    void TearDown() override
    {
        SetManagerPtrInContext(ManagerContext::kTimeManager, m_SavedTimeManager);
        SetGfxDevice(nullptr);
        g_PlayerLoopHooks = m_SavedHooks;
        g_PlayerLoopServices = m_SavedServices;
        g_ModuleInterfaces = m_SavedInterfaces;
        SetTargetFrameRate(-1);
    }

    // Two frames that bring the clocks to 0.02, then one of `realStep`.
    std::vector<std::string> Frame(double realStep, bool batchMode, bool performRendering)
    {
        PlayerLoop(batchMode, performRendering);
        m_Clock.now += 0.01;
        PlayerLoop(batchMode, performRendering);
        m_Clock.now += realStep;
        s_GUIFlag = false;
        s_Log.clear();
        PlayerLoop(batchMode, performRendering);
        return s_Log;
    }

    PlayerLoopHooks m_SavedHooks;
    PlayerLoopServices m_SavedServices;
    ModuleInterfaces m_SavedInterfaces;
    Object* m_SavedTimeManager = nullptr;
    RecordingAudio m_Audio{s_Log};
    RecordingDevice m_Device;
    FakeClock m_Clock;
    TimeManager m_Time{kMemBaseObject, kCreateObjectDefault};
};

// One rendered frame with two fixed steps, in loop order.
const std::vector<std::string> kRenderedFrame = {
    "FrameStartHookA",
    "FrameStartHookB",
    "VRFrameBegin",
    "UpdateProceduralMaterials",
    "CloudServicesUpdate",
    "UpdateCursorInsideScreen",
    "UpdateWebStreams",
    "IntegrateLoadedOperations",
    "ApplyPendingRendererChanges",
    "GarbageCollectRenderBuffers(15)",
    "TextRenderingUpdate",
    "CanvasUpdate",
    "ProcessInput",
    "DelayedCalls(4)",
    "DeliverPendingAppEvents",
    // First fixed step.
    "PhysicsFirstFixedStep",
    "Audio.FixedUpdate",
    "UpdateFixedBehaviours",
    "AnimatorFixedUpdate",
    "AnimationFixedUpdate",
    "PhysicsFixedUpdate",
    "Physics2DFixedUpdate",
    "AnimatorFixedPostUpdate",
    "DelayedCalls(1)",
    // Second fixed step.
    "Audio.FixedUpdate",
    "UpdateFixedBehaviours",
    "AnimatorFixedUpdate",
    "AnimationFixedUpdate",
    "PhysicsFixedUpdate",
    "Physics2DFixedUpdate",
    "AnimatorFixedPostUpdate",
    "DelayedCalls(1)",
    "PhysicsInterpolate",
    "Physics2DInterpolate",
    "ProcessGUIEvents",
    "SendMouseEvents",
    "NavMeshUpdate",
    "TreeWindUpdate",
    "UpdateBehaviours",
    "DelayedCalls(2)",
    "NavMeshLateUpdate",
    "AnimatorUpdate",
    "AnimationFixedUpdate",
    "AnimatorPostUpdate",
    "UpdateNetworkManagers",
    "NetworkStaticUpdate",
    "ParticleSystemUpdate",
    "UpdateLateBehaviours",
    "VRLateUpdateBegin",
    "VRLateUpdateEnd",
    "DelayedCalls(2)",
    "Audio.Update",
    "LegacyParticlesUpdate",
    "PhysicsLateUpdate",
    "ParticleSystemEndUpdate",
    "ProcessPendingRendererUpdates",
    "GIUpdate",
    "UpdateAllSkinnedMeshes",
    "DeliverPluginSendMessages",
    "UpdateManagerUpdate",
    "Audio.UpdateVideoTextures",
    "CanvasUpdateBatches",
    "CanvasSendWillRenderCanvases",
    "CanvasPrepareWorldCanvases",
    "CanvasPrepareCameraCanvases",
    // The render, the end of the frame and the presentation.
    "RenderCameras",
    "Device.BeginFrame",
    "CanvasRenderOverlays",
    "Device.SRGBWrite(off)",
    "RepaintImmediateGUI",
    "Device.SRGBWrite(on)",
    "Device.FinishRendering",
    "DelayedCalls(32)",
    "VRPostPresent",
    "Device.EndFrame",
    "Device.Present",
    "RendererSceneEndOfFrame",
    "ApplyPendingScreenResolution",
    "ClearKeysDownUp",
    "ClearGUIEventQueue",
    "UnloadPendingShaderPrograms",
    // The repaint set the GUI flag during this frame.
    "ResetInputAxes",
    "MemoryFrameMaintenance",
    "DeliverGameCenterCallback",
    "Device.BeginFrameStats",
};

std::vector<std::string> Without(const std::vector<std::string>& log, const std::vector<std::string>& removed)
{
    std::vector<std::string> result;
    for (const std::string& entry : log)
    {
        if (std::find(removed.begin(), removed.end(), entry) == removed.end())
            result.push_back(entry);
    }
    return result;
}

TEST_F(PlayerLoopTest, EveryStepRunsInLoopOrder)
{
    EXPECT_EQ(Frame(0.04, false, true), kRenderedFrame);
    EXPECT_EQ(GetPlayerFrameStats().fixedStepCount, 2);
    EXPECT_FALSE(IsInPlayerLoop());
}

TEST_F(PlayerLoopTest, BatchModeAndRenderingDecideWhatRuns)
{
    const std::vector<std::string> rendering = {
        "RenderCameras",        "Device.BeginFrame",      "CanvasRenderOverlays", "Device.SRGBWrite(off)", "RepaintImmediateGUI",
        "Device.SRGBWrite(on)", "Device.FinishRendering", "Device.EndFrame",      "Device.Present",        "ResetInputAxes"};
    const std::vector<std::string> needsRendering = {"ApplyPendingRendererChanges",
                                                     "PhysicsLateUpdate",
                                                     "UpdateAllSkinnedMeshes",
                                                     "Audio.UpdateVideoTextures",
                                                     "DelayedCalls(32)",
                                                     "VRPostPresent"};
    struct Case
    {
        bool batchMode;
        bool performRendering;
        std::vector<std::string> removed;
    };
    std::vector<std::string> noRendering = rendering;
    noRendering.insert(noRendering.end(), needsRendering.begin(), needsRendering.end());
    std::vector<std::string> batchNoRendering = noRendering;
    batchNoRendering.push_back("UpdateCursorInsideScreen");
    // Batch mode that still renders ends the frame without drawing or presenting.
    std::vector<std::string> batchRendering = rendering;
    batchRendering.push_back("UpdateCursorInsideScreen");
    const Case cases[] = {
        {false, false, noRendering},
        {true, false, batchNoRendering},
        {true, true, batchRendering},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "batchMode " << c.batchMode << ", performRendering " << c.performRendering);
        m_Time.ResetTime(true);
        EXPECT_EQ(Frame(0.04, c.batchMode, c.performRendering), Without(kRenderedFrame, c.removed));
    }
}

TEST_F(PlayerLoopTest, WithoutAnyHookOrServiceTheFrameStillAdvancesTime)
{
    g_PlayerLoopHooks = PlayerLoopHooks();
    g_PlayerLoopServices = PlayerLoopServices();
    SetIAudio(nullptr);
    SetGfxDevice(nullptr);
    EXPECT_TRUE(Frame(0.04, false, true).empty());
    EXPECT_EQ(m_Time.GetFrameCount(), 3);
    EXPECT_NEAR(m_Time.GetCurTime(), 0.06, 1e-9);
    EXPECT_EQ(GetPlayerFrameStats().fixedStepCount, 2);
}

TEST_F(PlayerLoopTest, FixedStepCountsDecideThePhysicsHooks)
{
    struct Case
    {
        double realStep;
        int fixedSteps;
    };
    const Case cases[] = {{0.001, 0}, {0.02, 1}, {0.06, 3}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.fixedSteps);
        m_Time.ResetTime(true);
        const std::vector<std::string> log = Frame(c.realStep, false, true);
        EXPECT_EQ(std::count(log.begin(), log.end(), "PhysicsFirstFixedStep"), c.fixedSteps > 0 ? 1 : 0);
        EXPECT_EQ(std::count(log.begin(), log.end(), "PhysicsFixedUpdate"), c.fixedSteps);
        EXPECT_EQ(std::count(log.begin(), log.end(), "Audio.FixedUpdate"), c.fixedSteps);
        EXPECT_EQ(std::count(log.begin(), log.end(), "DelayedCalls(1)"), c.fixedSteps);
        EXPECT_EQ(GetPlayerFrameStats().fixedStepCount, c.fixedSteps);
    }
}

TEST_F(PlayerLoopTest, PausedPhysicsRunsWhileTimeStands)
{
    for (float scale : {0.0f, 0.0000005f, 0.5f, 1.0f})
    {
        SCOPED_TRACE(scale);
        m_Time.SetTimeScale(scale);
        m_Time.ResetTime(true);
        const std::vector<std::string> log = Frame(0.04, false, true);
        const bool paused = scale <= 0.000001f;
        EXPECT_EQ(std::count(log.begin(), log.end(), "PhysicsPausedUpdate"), paused ? 1 : 0);
        if (paused)
        {
            // Between the start-of-frame delayed calls and the app events.
            auto at = std::find(log.begin(), log.end(), "PhysicsPausedUpdate");
            EXPECT_EQ(*(at - 1), "DelayedCalls(4)");
            EXPECT_EQ(*(at + 1), "DeliverPendingAppEvents");
        }
    }
}

// A hook that calls back into the loop: one error, and the inner call does
// nothing at all, not even advance time.
TEST_F(PlayerLoopTest, ARecursiveCallReportsAndDoesNothing)
{
    g_PlayerLoopHooks.CanvasUpdate = []
    {
        Log("CanvasUpdate");
        PlayerLoop(false, true);
    };
    ReportCapture capture;
    const std::vector<std::string> log = Frame(0.04, false, true);
    EXPECT_EQ(log, kRenderedFrame);
    EXPECT_EQ(capture.Count("PlayerLoop called recursively!"), 3);
    for (const ReportCapture::Report& report : capture.TakeReports())
        EXPECT_EQ(report.mode & 1, 1);
    EXPECT_EQ(m_Time.GetFrameCount(), 3);
    EXPECT_FALSE(IsInPlayerLoop());
}

TEST_F(PlayerLoopTest, ALostDeviceSkipsTheFrameUntilItRecovers)
{
    ReportCapture capture;
    Frame(0.04, false, true);
    m_Device.m_Valid = false;
    m_Device.m_Recovers = false;
    s_Log.clear();
    PlayerLoop(false, true);
    const std::vector<std::string> skipped = {"FrameStartHookA", "FrameStartHookB", "VRFrameBegin", "Device.Recover"};
    EXPECT_EQ(s_Log, skipped);
    EXPECT_EQ(capture.Count("Skipped frame because GfxDevice is in invalid state (device lost)"), 1);
    EXPECT_FALSE(IsInPlayerLoop());

    m_Device.m_Recovers = true;
    s_Log.clear();
    PlayerLoop(false, true);
    ASSERT_GE(s_Log.size(), 5u);
    EXPECT_EQ(s_Log[3], "Device.Recover");
    EXPECT_EQ(s_Log[4], "UpdateProceduralMaterials");
    EXPECT_EQ(s_Log.back(), "Device.BeginFrameStats");
}

TEST_F(PlayerLoopTest, PlayerRenderSkipsALostDevice)
{
    ReportCapture capture;
    m_Device.m_Valid = false;
    m_Device.m_Recovers = false;
    PlayerRender(true);
    EXPECT_EQ(s_Log, std::vector<std::string>{"Device.Recover"});
    EXPECT_EQ(capture.Count("Skipped rendering frame because GfxDevice is in invalid state (device lost)"), 1);

    // Rendering and presenting at once.
    m_Device.m_Recovers = true;
    s_Log.clear();
    PlayerRender(true);
    EXPECT_EQ(s_Log.back(), "Device.Present");
    EXPECT_EQ(s_Log[s_Log.size() - 2], "Device.EndFrame");
}

TEST_F(PlayerLoopTest, TargetFrameRateTable)
{
    struct Case
    {
        int target;
        int vSyncCount;
        int refreshRate;
        float rate;
        int vSyncFrameRate;
    };
    const Case cases[] = {
        {-1, 0, 60, 1000.0f, 0}, {2000, 0, 60, 1000.0f, 0}, {0, 0, 60, 1000.0f, 0},
        {30, 0, 60, 30.0f, 0},   {1000, 0, 60, 1000.0f, 0}, {-1, 2, 60, 30.0f, 30},
        {-1, 1, 0, 60.0f, 60},   {45, 2, -5, 30.0f, 30},    {-1, 3, 100, 100.0f / 3.0f, 33},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.target << " " << c.vSyncCount << " " << c.refreshRate);
        SetTargetFrameRate(c.target);
        EXPECT_EQ(GetTargetFrameRate(), c.target);
        s_VSyncCount = c.vSyncCount;
        s_RefreshRate = c.refreshRate;
        EXPECT_FLOAT_EQ(ComputeTargetFrameRate(c.vSyncCount), c.rate);
        UpdateFrameRate();
        EXPECT_EQ(m_Time.GetVSyncFrameRate(), c.vSyncFrameRate);
    }
    EXPECT_EQ(s_FrameRateChanges.size(), sizeof(cases) / sizeof(cases[0]));
    EXPECT_EQ(s_FrameRateChanges.front(), -1);
}

TEST_F(PlayerLoopTest, PresentingClearsTheTimesButKeepsTheFixedStepCount)
{
    // Without presentation the times add up.
    Frame(0.04, true, false);
    EXPECT_EQ(GetPlayerFrameStats().fixedStepCount, 2);
    PresentFrame();
    const PlayerFrameStats& stats = GetPlayerFrameStats();
    EXPECT_EQ(stats.behaviours + stats.delayedCalls + stats.physics + stats.animation + stats.fixedBehaviours, 0u);
    EXPECT_EQ(stats.fixedStepCount, 2);
}
} // namespace

namespace
{
bool s_QuitRequested = false;

TEST_F(PlayerLoopTest, AQuitRequestEndsTheProcessWithCodeZero)
{
    PlayerStartupServices& startup = GetPlayerStartupServices();
    const PlayerStartupServices saved = startup;
    startup.IsQuitRequested = [] { return s_QuitRequested; };
    s_QuitRequested = false;
    PlayerLoopAndCheckQuit(true);
    EXPECT_EQ(m_Time.GetFrameCount(), 1);

    GTEST_FLAG_SET(death_test_style, "threadsafe");
    s_QuitRequested = true;
    EXPECT_EXIT(PlayerLoopAndCheckQuit(true), testing::ExitedWithCode(0), "");
    startup = saved;
}
} // namespace

} // namespace PlayerLoopTestsFile
