/*
 * Runs the player's frame in a fixed order: time, loaded data, input, fixed steps, script updates,
 * animation, late updates, drawing, presenting and clean-up. PlayerLoop finds out once which
 * modules run and uses that to gate its steps, while PlayerLoopAndCheckQuit wraps it with the test
 * for leaving the program. Timings gather in s_FrameStats until PresentFrame clears them. The
 * statistics and the re-entry flag are plain variables without locks, so the frame functions
 * belong on one thread.
 */
#include "PlayerLoop/PlayerLoop.h"

#include <chrono>
#include <cmath>
#include <cstdlib>

#include "Runtime/Objects/AssetLoading/PreloadManager.h"
#include "Runtime/Objects/AssetLoading/WebStream.h"
#include "Runtime/Objects/BaseClasses/BehaviourManager.h"
#include "Runtime/Objects/BaseClasses/DelayedCallManager.h"
#include "Runtime/Objects/BaseClasses/EngineStartup.h"
#include "Runtime/Objects/BaseClasses/TimeManager.h"
#include "Runtime/Simulation/Animation/AnimationModule.h"
#include "Runtime/Rendering/SkinnedMesh/SkinnedMeshModule.h"
#include "Runtime/Rendering/SkinnedMesh/SkinnedMeshRenderer.h"
#include "Runtime/Interface/Canvas/CanvasModule.h"
#include "Runtime/Rendering/Camera/CameraModule.h"
#include "Runtime/Rendering/RenderLoop/CameraRendering.h"
#include "Runtime/Rendering/Renderers/Renderer.h"
#include "Runtime/Rendering/GI/GIModule.h"
#include "Runtime/Rendering/GI/GIRuntimeManager.h"
#include "Core/Allocator/MemoryManager.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Misc/RuntimeInitialize.h"
#include "Runtime/Device/GfxDevice/GfxDevice.h"
#include "Runtime/Device/GfxDevice/RenderBufferManager.h"
#include "Runtime/Objects/Input/InputManager.h"
#include "Runtime/Objects/Input/ScreenManagerIPhone.h"
#include "Runtime/Simulation/Navigation/NavigationModule.h"
#include "Runtime/Media/Audio/AudioModule.h"
#include "Runtime/Media/Network/NetworkModule.h"
#include "Runtime/Media/VR/VRDevice.h"
#include "Runtime/Simulation/ParticleSystem/ParticleSystem.h"
#include "Runtime/Simulation/ParticleSystem/ParticlesModule.h"
#include "Runtime/Simulation/Physics/PhysicsModule.h"
#include "Runtime/Simulation/Physics2D/Physics2DModule.h"
#include "Runtime/Device/CloudServices/CloudWebServices.h"
#include "Runtime/Device/Hooks/ModuleInterfaces.h"
#include "Runtime/Device/Settings/QualitySettings.h"
#include "PlayerLoop/PlayerStartup.h"
#include "Runtime/Simulation/Scripting/PluginMessageDelivery.h"
#include "Runtime/Simulation/Scripting/ScriptingManager.h"
#include "Runtime/Simulation/Scripting/ScriptingModule.h"
#include "Runtime/Device/Shaders/Shader.h"
#include "Runtime/Interface/Text/TextMeshCache.h"
#include "Runtime/Interface/Text/TextModule.h"
#include "Runtime/Device/Textures/Procedural/ProctexSystem.h"
#include "Runtime/Device/Textures/RenderTexture.h"
#include "Runtime/Device/Textures/TexturesModule.h"
#include "Runtime/Simulation/Wind/TreeWindManager.h"
#include "Runtime/Simulation/Wind/WindModule.h"
#include "Runtime/Interface/imgui/GUIState.h"
#include "Runtime/Interface/imgui/IMGUIModule.h"
#include "scripting-api/MouseEvents/SendMouseEvents.h"
#include "scripting-api/ScriptingAPIModule.h"
#include "scripting-api/Social/GameCenterBridge.h"

namespace
{
// The re-entry guard: set for the whole frame.
bool s_InPlayerLoop = false;
// Times are sums of steady-clock ticks, added to by several steps of a frame. The fixed step count
// is assigned instead of summed.
PlayerFrameStats s_FrameStats;

const float kMaximumFrameRate = 1000.0f;
const int kDefaultRefreshRate = 60;
const int kRenderBufferUnusedFrames = 15;
// At or below this time scale the world counts as paused.
const float kPausedTimeScale = 0.000001f;

// The unit is whatever period the clock has, so only differences between two readings mean
// anything.
inline uint64_t Ticks()
{
    return uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
}

// Runs `steps` and adds their time to `accumulator`; reads no clock when
// `active` is false (nothing of the group is there).
template <class Steps> inline void Timed(uint64_t& accumulator, bool active, Steps steps)
{
    // The steps run in either case, so an inactive group must still test its own modules inside.
    if (!active)
    {
        steps();
        return;
    }
    const uint64_t start = Ticks();
    steps();
    accumulator += Ticks() - start;
}

// The areas of the running engine whose steps need their module started.
struct RunningAreas
{
    bool physics;
    bool physics2D;
    bool particles;
    bool text;
    bool camera;
    bool skinnedMeshes;
    bool network;
    bool animation;
    bool canvas;
    bool gui;
    bool navigation;
    bool textures;
    bool wind;
    bool gi;
    bool scripting;
    bool scriptingAPI;
};

RunningAreas FindRunningAreas()
{
    // Values are matched to the fields by position. All are bool, so a swapped pair would still
    // compile and would gate the wrong steps.
    return RunningAreas{IsEngineModuleRunning(kPhysicsModule), IsEngineModuleRunning(kPhysics2DModule),
                        IsEngineModuleRunning(kParticleSystemModule), IsEngineModuleRunning(kTextModule), IsEngineModuleRunning(kCameraModule),
                        IsEngineModuleRunning(kSkinnedMeshModule), IsEngineModuleRunning(kNetworkModule), IsEngineModuleRunning(kAnimationModule),
                        IsEngineModuleRunning(kCanvasModule), IsEngineModuleRunning(kIMGUIModule), IsEngineModuleRunning(kNavigationModule),
                        IsEngineModuleRunning(kTexturesModule), IsEngineModuleRunning(kWindModule), IsEngineModuleRunning(kGIModule),
                        IsEngineModuleRunning(kScriptingModule), IsEngineModuleRunning(kScriptingAPIModule)};
}

// The mode selects the point of the frame being served. Without a manager nothing runs and no time
// is added.
inline void DelayedCalls(int mode)
{
    if (DelayedCallManager* manager = GetDelayedCallManagerPtr())
        Timed(s_FrameStats.delayedCalls, true, [&] { manager->Update(mode); });
}

template <class Call> inline void WithInput(Call call)
{
    if (InputManager* input = GetInputManagerPtr())
        call(*input);
}

// A missing input manager counts as input not consumed.
inline bool IsInputConsumed()
{
    InputManager* input = GetInputManagerPtr();
    return input != nullptr && input->IsInputConsumed();
}

// What the loading thread finished joins the main thread: each preload step
// uploads the textures read on it first, before the scene code sees them.
void IntegrateLoadedOperations()
{
    // The preload manager's update includes the texture upload. Without a manager the upload is
    // called directly, so finished textures do not stay pending.
    if (PreloadManager* manager = GetPreloadManagerPtr())
        manager->UpdatePreloading();
    else
        UploadPendingThreadedTextures();
}

void CollectTemporaryRenderTextures(int maxAge)
{
    if (RenderBufferManager* pool = GetRenderBufferManager())
        ReleaseAgedTemporaries(pool, maxAge);
}

// The screen learns whether the mouse lies on it (edges included), so the
// cursor shows or hides as it leaves the window.
void UpdateCursorInsideWindow()
{
    const InputManager* input = GetInputManagerPtr();
    if (input == nullptr)
        return;
    ScreenManagerIPhone& screen = GetScreenManager();
    const Vector2f& mouse = input->GetMousePosition();
    screen.SetCursorInsideWindow(mouse.x >= 0.0f && mouse.x <= float(screen.GetWidth()) && mouse.y >= 0.0f &&
                                 mouse.y <= float(screen.GetHeight()));
}

// PlayerLoop asks this anew before each step that depends on drawing, instead of relying on the
// check at the start of the frame.
inline bool IsDeviceValid(GfxDevice* device)
{
    return device != nullptr && device->IsValidState();
}

// Clears the guard however the frame is left.
struct PlayerLoopGuard
{
    PlayerLoopGuard() { s_InPlayerLoop = true; }
    ~PlayerLoopGuard() { s_InPlayerLoop = false; }
};

// Runs as many fixed steps as StepFixedTime grants, which may be none. Within a step the order
// matters: scripts first, then animator evaluation, then physics, and the animator's write only
// after physics.
void FixedSteps(TimeManager& time, const RunningAreas& areas)
{
    PlayerFrameStats& stats = s_FrameStats;
    int steps = 0;
    while (time.StepFixedTime())
    {
        // The counter starts at zero on each call, so this runs once per frame at most and not at
        // all when no fixed step is due.
        if (steps == 0 && areas.physics)
            Timed(stats.physics, true, [&] { PhysicsFirstFixedStep(); });
        if (AudioModule* audio = GetAudioModule())
            audio->FixedUpdate();
        // Comes before the physics update, so what scripts set here is in place when the same step
        // is simulated.
        Timed(stats.fixedBehaviours, true, [&] { GetFixedBehaviourManager().Update(); });
        if (areas.animation)
            Timed(stats.animation, true,
                  [&]
                  {
                      AnimatorFixedEvaluate();
                      AnimationFixedUpdate();
                  });
        Timed(stats.physics, areas.physics || areas.physics2D,
              [&]
              {
                  if (areas.physics)
                      PhysicsFixedUpdate();
                  if (areas.physics2D)
                      Physics2DFixedUpdate();
              });
        if (areas.animation)
            Timed(stats.animation, true, [&] { AnimatorFixedWrite(); });
        // Calls for this mode run once in every fixed step, after that step's physics and
        // animation.
        DelayedCalls(kPlayerDelayedCallsFixedStep);
        ++steps;
    }
    stats.fixedStepCount = steps;
}
} // namespace

// --- Frame rate ---

float ComputeTargetFrameRate(int vSyncCount)
{
    // With vertical sync the rate is the refresh rate divided by the count: 60 Hz and a count of 2
    // give 30. Without it the requested target rate is used.
    float rate;
    if (vSyncCount >= 1)
    {
        int refreshRate = GetScreenManager().GetRefreshRate();
        if (refreshRate <= 0)
            refreshRate = kDefaultRefreshRate;
        rate = float(refreshRate) / float(vSyncCount);
    }
    else
    {
        rate = float(GetTargetFrameRate());
    }
    // Zero and negative targets mean no limit of their own and end at the maximum, as does
    // anything above it: -1 becomes 1000.
    if (rate <= 0.0f || rate > kMaximumFrameRate)
        rate = kMaximumFrameRate;
    return rate;
}

void UpdateFrameRate()
{
    const QualitySettings* quality = GetQualitySettingsPtr();
    // Missing quality settings count as vertical sync off.
    const int vSyncCount = quality != nullptr ? quality->GetCurrent().vSyncCount : 0;
    const float rate = ComputeTargetFrameRate(vSyncCount);
    if (TimeManager* time = GetTimeManagerPtr())
    {
        // Set before Update, so the time step computed there can use it. The fraction is dropped:
        // 75 Hz with a count of 2 is 37.5 and is passed as 37. Zero says that vertical sync does
        // not set the pace.
        time->SetVSyncFrameRate(vSyncCount > 0 ? int(rate) : 0);
        time->Update();
    }
}

// --- The frame ---

bool IsInPlayerLoop()
{
    // Stays true until PlayerLoop returns, so code called from any of its steps can tell that it
    // is inside a frame.
    return s_InPlayerLoop;
}

// Refers to the live statistics, not to a copy. After PresentFrame the times are zero and only the
// fixed step count is left to read.
const PlayerFrameStats& GetPlayerFrameStats()
{
    return s_FrameStats;
}

// The two flags are separate: batchMode prevents drawing and presenting, while performRendering
// also governs the end-of-frame calls and the steps that prepare for drawing.
void PlayerLoop(bool batchMode, bool performRendering)
{
    // The guard comes first: a call from inside a frame must not advance
    // time or run any step.
    if (s_InPlayerLoop)
    {
        ReportMessage("PlayerLoop called recursively!", 0, "", 0, kErrorMode, 0);
        return;
    }
    // Created only after the re-entry test. A guard in the refused call would clear the flag on
    // return while the outer frame was still running.
    PlayerLoopGuard guard;

    const PlayerShellHooks& shell = GetPlayerShellHooks();
    // Taken once, so the steps gated by it see the same answer throughout the frame.
    const RunningAreas areas = FindRunningAreas();
    PlayerFrameStats& stats = s_FrameStats;

    // An override replaces UpdateFrameRate entirely, including its update of the time manager.
    if (PlayerLoopFrameOverride frameOverride = GetPlayerLoopFrameOverride())
        frameOverride();
    else
        UpdateFrameRate();
    // The VR device applies a pending graphics-device change before the
    // device is checked. The device of this system has no late-update or
    // after-present work.
    UpdateVRDevice();

    GfxDevice* device = GetGfxDevicePtr();
    // A missing device does not stop the frame; scripts and simulation run without one. A device
    // in an invalid state gets one chance to recover, and if it fails the rest of the frame is
    // dropped, though the frame rate step has already run.
    if (device != nullptr && !device->IsValidState() && !device->HandleInvalidState())
    {
        ReportMessage("Skipped frame because GfxDevice is in invalid state (device lost)", 0, "", 0, kWarningMode, 0);
        return;
    }

    // Procedural textures that finished on the generator's thread.
    if (areas.textures)
    {
        if (ProctexSystem* proctex = GetProctexSystem())
            proctex->Update(false);
    }
    UpdateCloudWebServices();
    if (!batchMode)
        UpdateCursorInsideWindow();
    // Every device presents at the end of the loop: no frame begins here.
    UpdateWebStreams();
    // Placed ahead of input and the script updates, so objects that finished loading take part in
    // this frame.
    IntegrateLoadedOperations();
    if (performRendering && areas.camera)
        NotifyInvisibleRenderers();
    CollectTemporaryRenderTextures(kRenderBufferUnusedFrames);
    // Shaders whose variants failed in draws outside a camera (the GUI, the
    // overlays) are mended once a frame.
    Shader::ProcessQueuedShaders();
    // Unused text meshes go once per frame.
    if (areas.text)
        TextRenderingPrivate::CleanupTextMeshGenerators();
    if (areas.canvas)
        CanvasFitRootCanvases();
    // Input is brought up to date before the first delayed calls and the script updates, so they
    // all read this frame's state.
    WithInput([](InputManager& input) { input.ProcessInput(); });
    DelayedCalls(kPlayerDelayedCallsFrameStart);

    TimeManager* time = GetTimeManagerPtr();
    // Compares the magnitude with a small threshold, so a tiny scale of either sign counts as
    // paused as well as an exact zero.
    if (areas.physics && time != nullptr && std::fabs(time->GetTimeScale()) <= kPausedTimeScale)
        PhysicsPausedUpdate();

    shell.DeliverPendingAppEvents.CallIfFilled();

    // Without a time manager the count is set to zero, or the number from an earlier frame would
    // remain.
    if (time != nullptr)
        FixedSteps(*time, areas);
    else
        stats.fixedStepCount = 0;

    // Outside the fixed-step loop, so it runs once per frame even when no fixed step or several of
    // them ran.
    Timed(stats.physics, areas.physics || areas.physics2D,
          [&]
          {
              if (areas.physics)
                  PhysicsInterpolate();
              if (areas.physics2D)
                  Physics2DInterpolate();
          });

    // Remembered before the GUI handles its events. The end of the frame compares against it to
    // learn whether input became consumed during this frame.
    const bool guiFlagBefore = IsInputConsumed();
    if (areas.gui)
        GUIProcessQueuedEvents();
    VelkoEngine::SendMouseEventsFrameStep();

    if (areas.navigation)
        NavigationUpdate();
    if (areas.wind)
        TreeWindFrameUpdate();

    // Runs after the fixed steps, GUI events and mouse events, so scripts see their results. The
    // late managers have their own pass further down.
    Timed(stats.behaviours, true, [&] { GetBehaviourManager().Update(); });
    DelayedCalls(kPlayerDelayedCallsAfterUpdate);

    if (areas.navigation)
        NavigationLateUpdate();

    // Evaluated and written before the late update, so scripts there can adjust the animated pose
    // instead of being overwritten by it. AnimationFixedUpdate is called here as well as in the
    // fixed steps.
    if (areas.animation)
        Timed(stats.animation, true,
              [&]
              {
                  AnimatorEvaluate();
                  AnimationFixedUpdate();
                  AnimatorWrite();
              });
    if (areas.network)
        NetworkManagersUpdate();
    if (areas.scripting)
        InvokeNetworkStaticUpdate();

    // After the script update and the animator, before the late update.
    if (areas.particles)
        ParticleSystem::ScheduleParticleUpdates();

    Timed(stats.behaviours, true, [&] { GetLateBehaviourManager().Update(); });
    // This mode runs twice per frame, after the update and again after the late update.
    DelayedCalls(kPlayerDelayedCallsAfterUpdate);

    if (AudioModule* audio = GetAudioModule())
        audio->Update();
    if (areas.particles)
        UpdateLegacyParticles();

    // Cloth is only stepped for frames that will be drawn.
    if (areas.physics && performRendering && IsDeviceValid(device))
        Timed(stats.physics, true, [&] { PhysicsClothUpdate(); });

    // Systems whose last particle died go.
    if (areas.particles)
        ParticleSystem::FinishParticleFrame();
    if (areas.camera)
        ProcessPendingRendererUpdates();
    if (areas.gi)
        GIFrameUpdate();

    // Skinning waits until animation and the late updates are done, so that meshes follow the
    // final bone positions of the frame.
    if (performRendering && IsDeviceValid(device))
    {
        if (areas.skinnedMeshes)
            Timed(stats.skinning, true, [&] { SkinnedMeshRenderer::UpdateAllSkinnedMeshes(); });
    }

    DeliverPluginSendMessages();
    GetUpdateManager().Update();

    if (performRendering && IsDeviceValid(device))
    {
        if (AudioModule* audio = GetAudioModule())
            audio->UpdateVideoTextures();
    }

    if (areas.canvas)
        CanvasPrepareForRendering();

    if (performRendering)
    {
        // Without a device, or in batch mode, nothing is drawn or presented, yet the end-of-frame
        // calls below still run.
        const bool present = !batchMode && device != nullptr;
        // False leaves the device's frame open. The end-of-frame calls then run after drawing but
        // before EndFrame, while the image is still being worked on.
        if (present)
            Timed(stats.rendering, true, [&] { PlayerRender(false); });
        PlayerEndOfFrame();
        if (present)
        {
            const uint64_t start = Ticks();
            device->EndFrame();
            stats.rendering += Ticks() - start;
            // Clears the accumulators, this one included.
            PresentFrame();
        }
    }
    if (areas.camera)
        EndRendererSceneFrame();

    // A resolution asked for during the frame applies now; the loop keeps no
    // state of its own that depends on it (the frame rate is re-read every
    // frame).
    GetScreenManager().ApplyRequestedResolution();

    // Cleared only after the update passes have read them, so a press or release seen in this
    // frame is not reported again in the next.
    WithInput([](InputManager& input) { input.ClearKeysDownUp(); });
    if (areas.gui)
        GUIClearEventQueue();
    UnloadPendingShaderPrograms();
    // Resets the axes only when input turned consumed during this frame. If it was consumed
    // already before the GUI events, nothing is reset.
    if (IsInputConsumed() && !guiFlagBefore)
        WithInput([](InputManager& input) { input.ResetInputAxes(); });

    GetMemoryManager().FrameMaintenance(false);
    // Game service answers queued by other threads, one a frame.
    if (areas.scriptingAPI)
        VelkoEngine::GameCenterBridge::ProcessGameCenterCallbacks();

    if (device != nullptr)
        device->BeginFrameStats();
}

// Draws exactly when not in batch mode. The quit test comes after the whole frame, so a request
// made by a script does not cut the frame short.
void PlayerLoopAndCheckQuit(bool batchMode)
{
    PlayerLoop(batchMode, !batchMode);
    InputManager* input = GetInputManagerPtr();
    const bool unreadable = ReportUnreadableGameData();
    if (unreadable || (input != nullptr && input->IsQuitRequested()))
    {
        // Both clean-ups run before the process ends, player first, and this function does not
        // return. Unreadable game data gives exit code 1 even if a quit was also requested; an
        // ordinary quit gives 0.
        PlayerCleanup(true);
        RuntimeCleanup();
        std::exit(unreadable ? 1 : 0);
    }
}

// --- Rendering ---

void PlayerRender(bool presentNow)
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return;
    // Checked again because this can be called on its own and because the state may have changed
    // since the frame began.
    if (!device->IsValidState() && !device->HandleInvalidState())
    {
        ReportMessage("Skipped rendering frame because GfxDevice is in invalid state (device lost)", 0, "", 0, kWarningMode, 0);
        return;
    }
    if (IsEngineModuleRunning(kCameraModule))
        RenderAllCameras();
    // Drawing the cameras may already have opened a frame, so one is begun only if none is open.
    // With no cameras this gives the overlays and the GUI a frame to draw in.
    if (!device->IsInsideFrame())
        device->BeginFrame();
    // Drawn after the cameras and before the immediate GUI, which therefore ends up on top.
    if (IsEngineModuleRunning(kCanvasModule))
        CanvasRenderOverlays();
    RenderImmediateGUI();
    device->FinishRendering();
    // PlayerLoop passes false because it ends and presents the frame itself. Passing true
    // completes it here, for a draw outside the normal loop.
    if (presentNow)
    {
        device->EndFrame();
        PresentFrame();
    }
}

void RenderImmediateGUI()
{
    const bool gui = IsEngineModuleRunning(kIMGUIModule);
    GfxDevice* device = GetGfxDevicePtr();
    // Without a device there is no write state to save, but a running GUI still gets its repaint.
    if (device == nullptr)
    {
        if (gui)
            GUIRepaint();
        return;
    }
    // The GUI is drawn with sRGB writing off. The setting belongs to the device and outlives this
    // call, so the earlier value is put back.
    const bool sRGBWrite = device->GetSRGBWrite();
    device->SetSRGBWrite(false);
    if (gui)
        GUIRepaint();
    device->SetSRGBWrite(sRGBWrite);
}

void PresentFrame()
{
    if (GfxDevice* device = GetGfxDevicePtr())
        device->PresentFrame();
    // The times start again from zero after each present, but the step count is carried over so
    // that it can still be read once the frame is over. The reset happens even without a device.
    const int fixedStepCount = s_FrameStats.fixedStepCount;
    s_FrameStats = PlayerFrameStats();
    s_FrameStats.fixedStepCount = fixedStepCount;
}

// PlayerLoop calls this on frames with performRendering set, between drawing and the end of the
// device's frame.
void PlayerEndOfFrame()
{
    DelayedCalls(kPlayerDelayedCallsEndOfFrame);
}
