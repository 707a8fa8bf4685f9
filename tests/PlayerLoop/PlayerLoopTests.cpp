#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/ManagerContext.h"
#include "Runtime/Objects/BaseClasses/TimeManager.h"
#include "Runtime/Device/GfxDevice/GfxDeviceRecording.h"
#include "Runtime/Objects/Input/InputManager.h"
#include "Runtime/Objects/Input/ScreenManagerIPhone.h"
#include "Runtime/Simulation/Physics/Cloth.h"
#include "Runtime/Device/Settings/QualitySettings.h"
#include "Runtime/Device/Hooks/ModuleInterfaces.h"
#include "PlayerLoop/PlayerLoop.h"
#include "Runtime/Device/Shaders/RuntimeShader.h"
#include "Runtime/Device/Shaders/Shader.h"
#include "PlayerLoop/PlayerStartup.h"
#include "tests/Runtime/Device/Settings/PlayerTestSupport.h"
#include "Runtime/Media/Audio/AudioModule.h"
#include "tests/PlayerLoop/AudioProbe.h"

namespace PlayerLoopTestsFile {

namespace
{
// The one log that the hook, the device and the audio probe write to, so entries from different
// sources keep their true order. It outlives a test, so SetUp clears it.
std::vector<std::string> s_Log;
// Kept apart from s_Log so that a rate change does not disturb the order checks.
std::vector<int> s_FrameRateChanges;

void Log(const std::string& entry)
{
    s_Log.push_back(entry);
}

void Record_DeliverPendingAppEvents()
{
    Log("DeliverPendingAppEvents");
}

// A device whose validity a test sets through the public flags. Queries such as IsValidState log
// nothing, so the loop may ask as often as it likes without changing the expected log.
class RecordingDevice : public GfxDeviceRecording
{
public:
    RecordingDevice() : GfxDeviceRecording(false) {}
    bool IsValidState() override { return m_Valid; }
    // With m_Recovers true the device is valid from here on and the frame can continue. With it
    // false the device stays invalid, so the next frame tries again and logs another entry.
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
    // A rendered frame is expected to log off and then on, so it leaves the state as it found it:
    // on.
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

// The shell's hooks record into one log; a time manager on a fake
// clock and a device that record too, and the audio area, watched.
class PlayerLoopTest : public testing::Test
{
protected:
    // The order matters: the hooks are emptied before two of them are filled, so none left by
    // other code runs, and the time manager gets the fake clock before it is reset. The logs are
    // cleared last, which drops whatever the set-up and the members' constructors wrote.
    void SetUp() override
    {
        m_SavedTimeManager = GetManagerFromContext(ManagerContext::kTimeManager);
        PlayerShellHooks& shell = GetPlayerShellHooks();
        EmptyShellHooks();
        shell.DeliverPendingAppEvents.Fill(&Record_DeliverPendingAppEvents);
        shell.FrameRateChanged.Fill([](int rate) { s_FrameRateChanges.push_back(rate); });
        // The GUI's repaint consumes input as a real one does.
        SetManagerPtrInContext(ManagerContext::kInputManager, &m_Input);

        SetGfxDevice(&m_Device);
        m_Time.SetTimeSource(&FakeClock::Read, &m_Clock);
        m_Time.ResetTime(true);
        SetManagerPtrInContext(ManagerContext::kTimeManager, &m_Time);

        s_FrameRateChanges.clear();
        s_Log.clear();
    }

    // Runs before the members are destroyed, so the context and the device slot no longer point at
    // them when they go. The FrameRateChanged hook is still filled here, so the last call adds an
    // entry that the next SetUp drops.
    void TearDown() override
    {
        SetManagerPtrInContext(ManagerContext::kTimeManager, m_SavedTimeManager);
        SetGfxDevice(nullptr);
        SetManagerPtrInContext(ManagerContext::kInputManager, nullptr);
        SetTargetFrameRate(-1);
    }

    // Two frames that bring the clocks to 0.02, then one of `realStep`.
    std::vector<std::string> Frame(double realStep, bool batchMode, bool performRendering)
    {
        // After the two warm-up frames the time stands at 0.02, so a realStep of 0.04 ends at 0.06
        // and covers two fixed steps.
        PlayerLoop(batchMode, performRendering);
        m_Clock.now += 0.01;
        PlayerLoop(batchMode, performRendering);
        m_Clock.now += realStep;
        m_Input.SetInputConsumed(false);
        // Cleared here so that the result holds the third frame alone. The log is returned as a
        // copy; s_Log itself keeps the entries.
        s_Log.clear();
        PlayerLoop(batchMode, performRendering);
        return s_Log;
    }

    static void EmptyShellHooks()
    {
        PlayerShellHooks& shell = GetPlayerShellHooks();
        shell.FrameRateChanged.Fill(nullptr);
        shell.DeliverPendingAppEvents.Fill(nullptr);
        shell.MarkApplicationPausePending.Fill(nullptr);
        shell.GfxInited.Fill(nullptr);
        shell.ShellCleanup.Fill(nullptr);
    }

    // Every hook as it was before the test.
    HookSnapshot m_SavedHooks;
    // Members are destroyed in reverse order, so the saved hooks, declared first, outlive the
    // managers, the probe and the device below them.
    InputManager m_Input{kMemBaseObject, kCreateObjectDefault};
    Object* m_SavedTimeManager = nullptr;
    // The true makes the probe watch the frame's steps and keep a voice, whose reported end shows
    // up as Audio.Update.
    AudioProbe m_Audio{s_Log, true};
    RecordingDevice m_Device;
    FakeClock m_Clock;
    TimeManager m_Time{kMemBaseObject, kCreateObjectDefault};
};

// One rendered frame with two fixed steps, in loop order: the shell's
// events, the audio area's steps and the device. The other areas' steps
// between them are called directly, each while its module runs (theirs do
// not in this test world).
const std::vector<std::string> kRenderedFrame = {
    "DeliverPendingAppEvents",
    // Two fixed steps.
    "Audio.FixedUpdate",
    "Audio.FixedUpdate",
    "Audio.Update",
    "Audio.UpdateVideoTextures",
    // The render, the end of the frame and the presentation.
    "Device.BeginFrame",
    "Device.SRGBWrite(off)",
    "Device.SRGBWrite(on)",
    "Device.FinishRendering",
    "Device.EndFrame",
    "Device.Present",
    "Device.BeginFrameStats",
};

// Drops an entry named in removed however often it occurs and keeps the rest in order. A name that
// the log lacks has no effect.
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

// Each expected log is the full frame less what its mode leaves out. Device.BeginFrameStats is in
// none of the removal lists, so it must come in batch mode and without rendering too.
TEST_F(PlayerLoopTest, BatchModeAndRenderingDecideWhatRuns)
{
    const std::vector<std::string> rendering = {"Device.BeginFrame",      "Device.SRGBWrite(off)", "Device.SRGBWrite(on)",
                                                "Device.FinishRendering", "Device.EndFrame",       "Device.Present"};
    // Depends on performRendering alone: batch mode that renders still steps the video textures,
    // so batchRendering does not remove this entry.
    const std::vector<std::string> needsRendering = {"Audio.UpdateVideoTextures"};
    struct Case
    {
        bool batchMode;
        bool performRendering;
        std::vector<std::string> removed;
    };
    std::vector<std::string> noRendering = rendering;
    noRendering.insert(noRendering.end(), needsRendering.begin(), needsRendering.end());
    const std::vector<std::string> batchNoRendering = noRendering;
    // Batch mode that still renders ends the frame without drawing or presenting.
    const std::vector<std::string> batchRendering = rendering;
    const Case cases[] = {
        {false, false, noRendering},
        {true, false, batchNoRendering},
        {true, true, batchRendering},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "batchMode " << c.batchMode << ", performRendering " << c.performRendering);
        // Starts time over, so each case gets the same warm-up and the same two fixed steps
        // whatever the case before it left.
        m_Time.ResetTime(true);
        EXPECT_EQ(Frame(0.04, c.batchMode, c.performRendering), Without(kRenderedFrame, c.removed));
    }
}

// A cloth scene without cloth goes at its next step, which shows whether the
// frame stepped it. Run in a process of its own: the clean-up tests of this
// binary stop the engine's modules, the physics among them.
TEST_F(PlayerLoopTest, ClothIsSteppedOnlyInFramesThatRenderOnADevice)
{
    struct Case
    {
        bool batchMode;
        bool performRendering;
        bool device;
        bool stepped;
    };
    // The second case shows that batch mode alone does not stop the cloth, the last that asking
    // for rendering is not enough without a device.
    const Case cases[] = {
        {false, true, true, true},
        {true, true, true, true},
        {false, false, true, false},
        {true, false, true, false},
        {false, true, false, false},
    };
    const auto run = [&]
    {
        int wrong = 0;
        for (const Case& c : cases)
        {
            SetGfxDevice(c.device ? &m_Device : nullptr);
            CreateClothScene();
            PlayerLoop(c.batchMode, c.performRendering);
            // A null scene means that it was stepped. If the scene is still there although a step
            // was expected, this reads false != true and counts as wrong.
            if ((GetClothScene() == nullptr) != c.stepped)
            {
                std::fprintf(stderr, "batchMode %d, performRendering %d, device %d: cloth %s\n", c.batchMode, c.performRendering,
                             c.device, c.stepped ? "not stepped" : "stepped");
                ++wrong;
            }
            // Removes the scene that an unstepped case leaves, so the next case starts from none.
            ReleaseClothScene();
        }
        // The number of wrong cases is the exit code, at most five here, so 0 means that the table
        // held.
        std::exit(wrong);
    };
    // In this style gtest starts the binary again for the child, which runs this test from its
    // beginning, fixture included.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(run(), testing::ExitedWithCode(0), "");
}

// The audio module stops for good: in a process of its own.
TEST_F(PlayerLoopTest, WithoutAnyHookOrAudioTheFrameStillAdvancesTime)
{
    const auto run = [&]
    {
        EmptyShellHooks();
        kAudioModule.cleanup();
        SetGfxDevice(nullptr);
        EXPECT_TRUE(Frame(0.04, false, true).empty());
        // Frame() runs the loop three times; the time is 0.02 from the warm-up plus 0.04 from the
        // measured step.
        EXPECT_EQ(m_Time.GetFrameCount(), 3);
        EXPECT_NEAR(m_Time.GetCurTime(), 0.06, 1e-9);
        EXPECT_EQ(GetPlayerFrameStats().fixedStepCount, 2);
        // The parent sees only the exit code, so a failed EXPECT in the child is turned into 1.
        // std::exit also skips TearDown and the fixture's destructors, which would otherwise run
        // after the audio module has stopped.
        std::exit(testing::Test::HasFailure() ? 1 : 0);
    };
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(run(), testing::ExitedWithCode(0), "");
}

TEST_F(PlayerLoopTest, FixedStepCountsDecideTheFixedSteps)
{
    struct Case
    {
        double realStep;
        int fixedSteps;
    };
    // From 0.02, a step of 0.001 reaches 0.021 and falls short of the next fixed step, 0.02
    // reaches 0.04 for one, and 0.06 reaches 0.08 for three.
    const Case cases[] = {{0.001, 0}, {0.02, 1}, {0.06, 3}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.fixedSteps);
        m_Time.ResetTime(true);
        const std::vector<std::string> log = Frame(c.realStep, false, true);
        // What the audio area saw and what the frame statistics say must agree.
        EXPECT_EQ(std::count(log.begin(), log.end(), "Audio.FixedUpdate"), c.fixedSteps);
        EXPECT_EQ(GetPlayerFrameStats().fixedStepCount, c.fixedSteps);
    }
}

// A hook that calls back into the loop: one error, and the inner call does
// nothing at all, not even advance time.
TEST_F(PlayerLoopTest, ARecursiveCallReportsAndDoesNothing)
{
    // Logs the same entry as the recorder it replaces, so the log can still equal kRenderedFrame.
    // Any logged step run by the inner call would add entries and fail the comparison.
    GetPlayerShellHooks().DeliverPendingAppEvents.Fill([] {
        Log("DeliverPendingAppEvents");
        PlayerLoop(false, true);
    });
    ReportCapture capture;
    const std::vector<std::string> log = Frame(0.04, false, true);
    EXPECT_EQ(log, kRenderedFrame);
    // One report for each of the three frames that Frame() runs.
    EXPECT_EQ(capture.Count("PlayerLoop called recursively!"), 3);
    for (const ReportCapture::Report& report : capture.TakeReports())
        EXPECT_EQ(report.mode & 1, 1);
    // Three, not six: the inner calls return before time advances.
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
    // The whole skipped frame: not even the shell's events are delivered while the device is
    // invalid.
    const std::vector<std::string> skipped = {"Device.Recover"};
    EXPECT_EQ(s_Log, skipped);
    EXPECT_EQ(capture.Count("Skipped frame because GfxDevice is in invalid state (device lost)"), 1);
    EXPECT_FALSE(IsInPlayerLoop());

    m_Device.m_Recovers = true;
    s_Log.clear();
    // The device is still invalid when this call starts, so the recovery and a normal frame happen
    // within one call.
    PlayerLoop(false, true);
    // ASSERT leaves the test on failure, which protects the indexing below.
    ASSERT_GE(s_Log.size(), 5u);
    EXPECT_EQ(s_Log[0], "Device.Recover");
    EXPECT_EQ(s_Log[1], "DeliverPendingAppEvents");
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
    // The frame is ended before it is presented, and no Device.BeginFrameStats follows as it does
    // in the full loop.
    EXPECT_EQ(s_Log.back(), "Device.Present");
    EXPECT_EQ(s_Log[s_Log.size() - 2], "Device.EndFrame");
}

TEST_F(PlayerLoopTest, TargetFrameRateTable)
{
    // The screen refreshes at 60 Hz.
    struct Case
    {
        int target;
        int vSyncCount;
        float rate;
    };
    // Without vertical sync the target counts: 30 stays 30, while -1, 0 and 2000 come out as 1000.
    // With a sync count the target is ignored and the rate is 60 divided by the count: 2 gives 30,
    // 3 gives 20, and a target of 45 with count 1 gives 60.
    const Case cases[] = {
        {-1, 0, 1000.0f}, {2000, 0, 1000.0f}, {0, 0, 1000.0f}, {30, 0, 30.0f}, {1000, 0, 1000.0f}, {-1, 2, 30.0f}, {45, 1, 60.0f}, {-1, 3, 20.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.target << " " << c.vSyncCount);
        SetTargetFrameRate(c.target);
        // The target is kept as given, 2000 included; the limit applies when the rate is computed.
        EXPECT_EQ(GetTargetFrameRate(), c.target);
        EXPECT_FLOAT_EQ(ComputeTargetFrameRate(c.vSyncCount), c.rate);
    }
    // The hook runs once per SetTargetFrameRate and receives the raw target, even -1.
    EXPECT_EQ(s_FrameRateChanges.size(), sizeof(cases) / sizeof(cases[0]));
    EXPECT_EQ(s_FrameRateChanges.front(), -1);
}

// The current quality level's vertical sync sets the frame rate: "Fantastic"
// syncs to every refresh.
TEST_F(PlayerLoopTest, TheQualityLevelsVSyncCountReachesTheFrameRate)
{
    UpdateFrameRate();
    EXPECT_EQ(m_Time.GetVSyncFrameRate(), 0) << "no quality settings: no vertical sync";
    QualitySettings& quality = *static_cast<QualitySettings*>(Object::Produce(QualitySettings::GetClassIDStatic()));
    quality.Reset();
    SetManagerPtrInContext(ManagerContext::kQualitySettings, &quality);
    EXPECT_EQ(quality.GetCurrent().vSyncCount, 1);
    UpdateFrameRate();
    EXPECT_EQ(m_Time.GetVSyncFrameRate(), 60);
    // Emptying the slot before the object is destroyed lets the next update find no settings; the
    // rate must then fall back to 0 instead of keeping 60.
    SetManagerPtrInContext(ManagerContext::kQualitySettings, nullptr);
    UpdateFrameRate();
    EXPECT_EQ(m_Time.GetVSyncFrameRate(), 0);
    ObjectDestroyAndUnregister(&quality);
}

TEST_F(PlayerLoopTest, AResolutionAskedForDuringAFrameIsAppliedOnceByThatFrame)
{
    const ScreenManagerIPhone saved = GetScreenManager();
    for (const bool batchMode : {false, true})
    {
        SCOPED_TRACE(batchMode);
        // A fresh manager for each pass, so nothing left by the first can make the second succeed.
        GetScreenManager() = ScreenManagerIPhone();
        GetScreenManager().RequestResolution(800, 600, 1, -1);
        Frame(0.02, batchMode, !batchMode);
        EXPECT_FALSE(GetScreenManager().ApplyRequestedResolution()) << "the frame applied it";
        // The shell's record stays: the surface keeps the asked size.
        EXPECT_EQ(GetScreenManager().GetRequestedWidth(), 800);
    }
    GetScreenManager() = saved;
}

TEST_F(PlayerLoopTest, TheScreenLearnsWhetherTheMouseLiesOnItOutsideBatchMode)
{
    const ScreenManagerIPhone saved = GetScreenManager();
    GetScreenManager() = ScreenManagerIPhone();
    GetScreenManager().SetBackBufferSize(320, 200);
    struct Case
    {
        Vector2f mouse;
        bool batchMode;
        bool inside;
    };
    // The edges count as inside: (0, 0) and (320, 200) lie on the 320 by 200 screen, while 200.5
    // and 321 are beyond it.
    const Case cases[] = {
        {{10.0f, 10.0f}, false, true},   {{0.0f, 0.0f}, false, true},    {{320.0f, 200.0f}, false, true},
        {{-1.0f, 10.0f}, false, false},  {{10.0f, 200.5f}, false, false}, {{321.0f, 5.0f}, false, false},
        // Batch mode leaves the screen's answer as it was (outside here).
        {{10.0f, 10.0f}, true, false},
    };
    for (const Case& c : cases)
    {
        // Set to false first, so a true answer must come from the frame below.
        GetScreenManager().SetCursorInsideWindow(false);
        m_Input.SetMousePosition(c.mouse);
        PlayerLoop(c.batchMode, !c.batchMode);
        EXPECT_EQ(GetScreenManager().GetCursorInsideWindow(), c.inside) << c.mouse.x << "," << c.mouse.y << " batch " << c.batchMode;
    }
    GetScreenManager() = saved;
}

TEST_F(PlayerLoopTest, PresentingClearsTheTimesButKeepsTheFixedStepCount)
{
    // Without presentation the times add up.
    Frame(0.04, true, false);
    EXPECT_EQ(GetPlayerFrameStats().fixedStepCount, 2);
    // Called on its own after frames that did not present, so the times they gathered are still
    // there to be cleared.
    PresentFrame();
    const PlayerFrameStats& stats = GetPlayerFrameStats();
    EXPECT_EQ(stats.behaviours + stats.delayedCalls + stats.physics + stats.animation + stats.fixedBehaviours, 0u);
    EXPECT_EQ(stats.fixedStepCount, 2);
}

// Shaders whose variants failed while drawing are mended in every frame,
// rendered or not: one queued for repair keeps its subshaders, one queued
// for the error shader takes it.
TEST_F(PlayerLoopTest, EveryFrameMendsTheQueuedShaders)
{
    for (const bool performRendering : {true, false})
    {
        SCOPED_TRACE(performRendering);
        Shader* repaired = static_cast<Shader*>(Object::Produce(ClassID::Shader));
        Shader* failed = static_cast<Shader*>(Object::Produce(ClassID::Shader));
        ASSERT_TRUE(repaired->SetScriptAndParse("Shader \"Test/Repaired\" { SubShader { Pass { } } }"));
        ASSERT_TRUE(failed->SetScriptAndParse("Shader \"Test/Failed\" { SubShader { Pass { } } }"));
        Shader::QueueForRepair(repaired->GetInstanceID());
        Shader::QueueForError(failed->GetInstanceID());
        // The pass without rendering also runs in batch mode, so the mending may depend on
        // neither.
        PlayerLoop(!performRendering, performRendering);
        EXPECT_TRUE(repaired->IsSupported());
        // Compared by address: the failed shader must use the shared error shader itself.
        EXPECT_EQ(failed->GetRuntimeShader(), &Tintwork::GetErrorRuntimeShader());
        DestroyObjectWithChecks(repaired, true);
        DestroyObjectWithChecks(failed, true);
    }
}
} // namespace

namespace
{
TEST_F(PlayerLoopTest, AQuitRequestEndsTheProcessWithCodeZero)
{
    PlayerLoopAndCheckQuit(true);
    EXPECT_EQ(m_Time.GetFrameCount(), 1);

    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child runs the test anew and ends inside the call below. The parent only checks the exit
    // code, so it has to clear the request itself afterwards.
    m_Input.SetQuitRequested(true);
    EXPECT_EXIT(PlayerLoopAndCheckQuit(true), testing::ExitedWithCode(0), "");
    m_Input.SetQuitRequested(false);
}
} // namespace

} // namespace PlayerLoopTestsFile
