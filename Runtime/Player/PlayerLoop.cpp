/*
 * Runs one engine frame as a fixed sequence of optional steps: time, loading and input, fixed
 * steps, behaviours, animation, late behaviours, then rendering and presentation. The steps are
 * function pointers in the module hooks and the service table, and an uninstalled service is
 * skipped. PlayerLoop drives the sequence under a re-entry guard, and timed groups add to shared
 * frame statistics that PresentFrame clears. The order matters, since later steps work on what
 * earlier ones produced in the same frame.
 */
#include "Runtime/Player/PlayerLoop.h"

#include <chrono>
#include <cmath>
#include <cstdlib>

#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/TimeManager.h"
#include "Runtime/Core/Allocator/MemoryManager.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Misc/RuntimeInitialize.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Player/IAudio.h"
#include "Runtime/Player/ModuleInterfaces.h"
#include "Runtime/Player/OptionalCall.h"
#include "Runtime/Player/PlayerLoopHooks.h"
#include "Runtime/Player/PlayerStartup.h"

// Entries are tested for null at each call, so the table may be filled in part and in any order.
PlayerLoopServices g_PlayerLoopServices;

namespace
{
// The re-entry guard: set for the whole frame.
bool s_InPlayerLoop = false;
// The default of -1 sets no rate of its own: ComputeTargetFrameRate turns it into
// kMaximumFrameRate.
int s_TargetFrameRate = -1;
PlayerFrameStats s_FrameStats;

// Serves both as the upper limit and as the result when no positive rate was asked for.
const float kMaximumFrameRate = 1000.0f;
const int kDefaultRefreshRate = 60;
const int kRenderBufferUnusedFrames = 15;

// The steady clock never runs backwards, so the difference of two readings cannot wrap below zero.
// The unit is the clock's own tick period.
inline uint64_t Ticks()
{
    return uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
}

// Runs `steps` and adds their time to `accumulator`; reads no clock when
// `active` is false (nothing of the group is installed).
template <class Steps> inline void Timed(uint64_t& accumulator, bool active, Steps steps)
{
    // The steps run in either case; `active` decides only whether they are timed. A flag that
    // leaves out one of the group's hooks would lose time from the statistics, not the call.
    if (!active)
    {
        steps();
        return;
    }
    const uint64_t start = Ticks();
    steps();
    accumulator += Ticks() - start;
}

inline void DelayedCalls(int mode)
{
    PlayerLoopServices& services = g_PlayerLoopServices;
    Timed(s_FrameStats.delayedCalls, services.UpdateDelayedCalls != nullptr, [&] { CallIfSet(services.UpdateDelayedCalls, mode); });
}

// Asked again before separate rendering steps, because the check at the frame's start says nothing
// about the device's state later on.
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

// Runs the fixed-rate work once for each true answer from StepFixedTime, so a frame may hold no
// step, one or several. Everything in the loop must therefore tolerate being repeated within a
// frame.
void FixedSteps(TimeManager& time)
{
    const PlayerLoopHooks& hooks = g_PlayerLoopHooks;
    PlayerLoopServices& services = g_PlayerLoopServices;
    PlayerFrameStats& stats = s_FrameStats;
    int steps = 0;
    while (time.StepFixedTime())
    {
        // Runs ahead of the first step only; a frame without fixed steps does not call it.
        if (steps == 0)
            Timed(stats.physics, hooks.PhysicsFirstFixedStep != nullptr, [&] { CallPlayerLoopHook(hooks.PhysicsFirstFixedStep); });
        if (IAudio* audio = GetIAudio())
            audio->FixedUpdate();
        Timed(stats.fixedBehaviours, services.UpdateFixedBehaviours != nullptr, [&] { CallIfSet(services.UpdateFixedBehaviours); });
        // Animation runs before both physics steps, and AnimatorFixedPostUpdate after them, so the
        // post step can work with the results of this step's physics.
        Timed(stats.animation, hooks.AnimatorFixedUpdate != nullptr || hooks.AnimationFixedUpdate != nullptr,
              [&]
              {
                  CallPlayerLoopHook(hooks.AnimatorFixedUpdate);
                  CallPlayerLoopHook(hooks.AnimationFixedUpdate);
              });
        Timed(stats.physics, hooks.PhysicsFixedUpdate != nullptr || hooks.Physics2DFixedUpdate != nullptr,
              [&]
              {
                  CallPlayerLoopHook(hooks.PhysicsFixedUpdate);
                  CallPlayerLoopHook(hooks.Physics2DFixedUpdate);
              });
        Timed(stats.animation, hooks.AnimatorFixedPostUpdate != nullptr, [&] { CallPlayerLoopHook(hooks.AnimatorFixedPostUpdate); });
        DelayedCalls(kPlayerDelayedCallsFixedStep);
        ++steps;
    }
    // Assigned and not added, so it holds this frame's count, zero included.
    stats.fixedStepCount = steps;
}
} // namespace

// --- Services the engine itself provides ---

namespace
{
// The manager is reached by pointer and may not exist, in which case the step does nothing.
void UpdateDelayedCallManager(int mode)
{
    if (DelayedCallManager* manager = GetDelayedCallManagerPtr())
        manager->Update(mode);
}
// Reached by reference with no null test, as are the fixed, late and update managers below.
void UpdateBehaviourManager()
{
    GetBehaviourManager().Update();
}
void UpdateFixedBehaviourManager()
{
    GetFixedBehaviourManager().Update();
}
void UpdateLateBehaviourManager()
{
    GetLateBehaviourManager().Update();
}
void UpdateUpdateManager()
{
    GetUpdateManager().Update();
}
void MemoryManagerFrameMaintenance()
{
    GetMemoryManager().FrameMaintenance(false);
}
} // namespace

// Fills only the entries the engine implements itself and leaves the rest untouched, so other
// installers may run before or after it.
void InstallEnginePlayerLoopServices()
{
    PlayerLoopServices& services = g_PlayerLoopServices;
    services.UpdateDelayedCalls = &UpdateDelayedCallManager;
    services.UpdateBehaviours = &UpdateBehaviourManager;
    services.UpdateFixedBehaviours = &UpdateFixedBehaviourManager;
    services.UpdateLateBehaviours = &UpdateLateBehaviourManager;
    services.UpdateManagerUpdate = &UpdateUpdateManager;
    services.MemoryFrameMaintenance = &MemoryManagerFrameMaintenance;
}

// --- Frame rate ---

float ComputeTargetFrameRate(int vSyncCount)
{
    // With sync on, the target frame rate is ignored: a 60 Hz screen gives 60 at a count of 1 and
    // 30 at a count of 2. With sync off, a target of 45 gives 45 and -1 gives 1000.
    float rate;
    if (vSyncCount >= 1)
    {
        int refreshRate = g_PlayerLoopServices.GetScreenRefreshRate != nullptr ? g_PlayerLoopServices.GetScreenRefreshRate() : 0;
        // Covers both an uninstalled query and a screen that reports no usable rate.
        if (refreshRate <= 0)
            refreshRate = kDefaultRefreshRate;
        rate = float(refreshRate) / float(vSyncCount);
    }
    else
    {
        rate = float(s_TargetFrameRate);
    }
    if (rate <= 0.0f || rate > kMaximumFrameRate)
        rate = kMaximumFrameRate;
    return rate;
}

// Hands the sync rate to the time manager before Update, so the new time is worked out with the
// current setting. Zero stands for sync off. The cast drops fractions: 75 Hz at a count of 2 is
// 37.5 and is passed as 37.
void UpdateFrameRate()
{
    const int vSyncCount = g_PlayerLoopServices.GetVSyncCount != nullptr ? g_PlayerLoopServices.GetVSyncCount() : 0;
    const float rate = ComputeTargetFrameRate(vSyncCount);
    if (TimeManager* time = GetTimeManagerPtr())
    {
        time->SetVSyncFrameRate(vSyncCount > 0 ? int(rate) : 0);
        time->Update();
    }
}

int GetTargetFrameRate()
{
    return s_TargetFrameRate;
}

// Stores the value unclamped and passes it on as given; ComputeTargetFrameRate applies the limits
// when it is next called.
void SetTargetFrameRate(int value)
{
    s_TargetFrameRate = value;
    CallIfSet(g_PlayerLoopServices.FrameRateChanged, value);
}

// --- The frame ---

bool IsInPlayerLoop()
{
    return s_InPlayerLoop;
}

const PlayerFrameStats& GetPlayerFrameStats()
{
    return s_FrameStats;
}

void PlayerLoop(bool batchMode, bool performRendering)
{
    // The guard comes first: a call from inside a frame must not advance
    // time or run any step.
    if (s_InPlayerLoop)
    {
        ReportMessage("PlayerLoop called recursively!", 0, "", 0, kErrorMode, 0);
        return;
    }
    // Created after the recursion test: a guard made earlier would, on leaving the nested call,
    // clear the flag while the outer frame is still running.
    PlayerLoopGuard guard;

    const PlayerLoopHooks& hooks = g_PlayerLoopHooks;
    PlayerLoopServices& services = g_PlayerLoopServices;
    PlayerFrameStats& stats = s_FrameStats;

    UpdateFrameRate();
    CallPlayerLoopHook(hooks.FrameStartHookA);
    CallPlayerLoopHook(hooks.FrameStartHookB);
    CallPlayerLoopHook(hooks.VRFrameBegin);

    // The pointer is read once and used for the rest of the frame. Null is allowed and leaves a
    // frame without drawing. An invalid device gets one chance to recover through
    // HandleInvalidState; if that fails the frame ends here, although UpdateFrameRate has already
    // advanced time.
    GfxDevice* device = GetGfxDevicePtr();
    if (device != nullptr && !device->IsValidState() && !device->HandleInvalidState())
    {
        ReportMessage("Skipped frame because GfxDevice is in invalid state (device lost)", 0, "", 0, kWarningMode, 0);
        return;
    }

    CallIfSet(services.UpdateProceduralMaterials);
    CallPlayerLoopHook(hooks.CloudServicesUpdate);
    if (!batchMode)
        CallIfSet(services.UpdateCursorInsideScreen);
    // Every device presents at the end of the loop: no frame begins here.
    CallIfSet(services.UpdateWebStreams);
    CallIfSet(services.IntegrateLoadedOperations);
    if (performRendering)
        CallIfSet(services.ApplyPendingRendererChanges);
    CallIfSet(services.GarbageCollectRenderBuffers, kRenderBufferUnusedFrames);
    CallPlayerLoopHook(hooks.TextRenderingUpdate);
    CallPlayerLoopHook(hooks.CanvasUpdate);
    CallIfSet(services.ProcessInput);
    DelayedCalls(kPlayerDelayedCallsFrameStart);

    TimeManager* time = GetTimeManagerPtr();
    // Treats a time scale within a millionth of zero, of either sign, as paused, avoiding an exact
    // floating-point comparison.
    if (time != nullptr && std::fabs(time->GetTimeScale()) <= 0.000001f)
        Timed(stats.physics, hooks.PhysicsPausedUpdate != nullptr, [&] { CallPlayerLoopHook(hooks.PhysicsPausedUpdate); });

    CallIfSet(services.DeliverPendingAppEvents);

    if (time != nullptr)
        FixedSteps(*time);
    else
        stats.fixedStepCount = 0;

    Timed(stats.physics, hooks.PhysicsInterpolate != nullptr || hooks.Physics2DInterpolate != nullptr,
          [&]
          {
              CallPlayerLoopHook(hooks.PhysicsInterpolate);
              CallPlayerLoopHook(hooks.Physics2DInterpolate);
          });

    // Sampled before GUI events and behaviours run, to be compared with the value at the end of
    // the frame.
    const bool guiFlagBefore = services.GetInputGUIFlag != nullptr && services.GetInputGUIFlag();
    CallIfSet(services.ProcessGUIEvents);
    CallIfSet(services.SendMouseEvents);

    CallPlayerLoopHook(hooks.NavMeshUpdate);
    CallPlayerLoopHook(hooks.TreeWindUpdate);

    Timed(stats.behaviours, services.UpdateBehaviours != nullptr, [&] { CallIfSet(services.UpdateBehaviours); });
    DelayedCalls(kPlayerDelayedCallsAfterUpdate);

    CallPlayerLoopHook(hooks.NavMeshLateUpdate);

    Timed(stats.animation, hooks.AnimatorUpdate != nullptr || hooks.AnimationFixedUpdate != nullptr || hooks.AnimatorPostUpdate != nullptr,
          [&]
          {
              CallPlayerLoopHook(hooks.AnimatorUpdate);
              CallPlayerLoopHook(hooks.AnimationFixedUpdate);
              CallPlayerLoopHook(hooks.AnimatorPostUpdate);
          });
    CallIfSet(services.UpdateNetworkManagers);
    CallIfSet(services.NetworkStaticUpdate);

    CallPlayerLoopHook(hooks.ParticleSystemUpdate);

    // Late behaviours come after animation and the particle system update, so they can read or
    // adjust what those steps left.
    Timed(stats.behaviours, services.UpdateLateBehaviours != nullptr, [&] { CallIfSet(services.UpdateLateBehaviours); });
    CallPlayerLoopHook(hooks.VRLateUpdateBegin);
    CallPlayerLoopHook(hooks.VRLateUpdateEnd);
    DelayedCalls(kPlayerDelayedCallsAfterUpdate);

    if (IAudio* audio = GetIAudio())
        audio->Update();
    CallPlayerLoopHook(hooks.LegacyParticlesUpdate);

    if (performRendering && IsDeviceValid(device))
        Timed(stats.physics, hooks.PhysicsLateUpdate != nullptr, [&] { CallPlayerLoopHook(hooks.PhysicsLateUpdate); });

    CallPlayerLoopHook(hooks.ParticleSystemEndUpdate);
    CallIfSet(services.ProcessPendingRendererUpdates);
    CallPlayerLoopHook(hooks.GIUpdate);

    if (performRendering && IsDeviceValid(device))
        Timed(stats.skinning, services.UpdateAllSkinnedMeshes != nullptr, [&] { CallIfSet(services.UpdateAllSkinnedMeshes); });

    CallIfSet(services.DeliverPluginSendMessages);
    CallIfSet(services.UpdateManagerUpdate);

    if (performRendering && IsDeviceValid(device))
    {
        if (IAudio* audio = GetIAudio())
            audio->UpdateVideoTextures();
    }

    CallPlayerLoopHook(hooks.CanvasUpdateBatches);
    CallPlayerLoopHook(hooks.CanvasSendWillRenderCanvases);
    CallPlayerLoopHook(hooks.CanvasPrepareWorldCanvases);
    CallPlayerLoopHook(hooks.CanvasPrepareCameraCanvases);

    if (performRendering)
    {
        // Batch mode draws and presents nothing, yet with rendering requested the end-of-frame
        // work below still runs.
        const bool present = !batchMode && device != nullptr;
        if (present)
            Timed(stats.rendering, true, [&] { PlayerRender(false); });
        // Placed between drawing and EndFrame, so end-of-frame calls run once the cameras and GUI
        // are drawn but before the picture is presented. This is why PlayerRender is called with
        // false above.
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

    CallIfSet(services.RendererSceneEndOfFrame);
    CallIfSet(services.ApplyPendingScreenResolution);

    CallIfSet(services.ClearKeysDownUp);
    CallIfSet(services.ClearGUIEventQueue);
    CallIfSet(services.UnloadPendingShaderPrograms);
    const bool guiFlagAfter = services.GetInputGUIFlag != nullptr && services.GetInputGUIFlag();
    // Only a change from false to true within this frame resets the axes. A flag that was already
    // set at the first sample does not reset them again.
    if (guiFlagAfter && !guiFlagBefore)
        CallIfSet(services.ResetInputAxes);

    CallIfSet(services.MemoryFrameMaintenance);
    CallIfSet(services.DeliverGameCenterCallback);

    if (device != nullptr)
        device->BeginFrameStats();
}

void PlayerLoopAndCheckQuit(bool batchMode)
{
    // Rendering is requested exactly when not in batch mode. The quit request is tested after the
    // whole frame has returned, so cleanup never runs inside the loop's guard. PlayerCleanup
    // precedes RuntimeCleanup, and std::exit does not return.
    PlayerLoop(batchMode, !batchMode);
    const PlayerStartupServices& startup = GetPlayerStartupServices();
    if (startup.IsQuitRequested != nullptr && startup.IsQuitRequested())
    {
        PlayerCleanup(true);
        RuntimeCleanup();
        std::exit(0);
    }
}

// --- Rendering ---

void PlayerRender(bool presentNow)
{
    // Used both by the loop, which presents later by itself, and by callers that want the picture
    // at once. It fetches and tests the device on its own, so it does not rely on the checks in
    // PlayerLoop.
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return;
    if (!device->IsValidState() && !device->HandleInvalidState())
    {
        ReportMessage("Skipped rendering frame because GfxDevice is in invalid state (device lost)", 0, "", 0, kWarningMode, 0);
        return;
    }
    CallIfSet(g_PlayerLoopServices.RenderCameras);
    // Rendering the cameras may already have opened a device frame. One is begun only if none is
    // open, so overlays and GUI have a frame to draw into without nesting a second.
    if (!device->IsInsideFrame())
        device->BeginFrame();
    CallPlayerLoopHook(g_PlayerLoopHooks.CanvasRenderOverlays);
    RenderImmediateGUI();
    device->FinishRendering();
    // With true, the frame is closed and presented here, and PresentFrame also resets the
    // statistics. With false, both are left to the caller.
    if (presentNow)
    {
        device->EndFrame();
        PresentFrame();
    }
}

void RenderImmediateGUI()
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
    {
        CallIfSet(g_PlayerLoopServices.RepaintImmediateGUI);
        return;
    }
    // The GUI is repainted with sRGB writing off, and the former state is put back afterwards so
    // that later drawing is unaffected. Without a device, the repaint still runs, with no state to
    // save.
    const bool sRGBWrite = device->GetSRGBWrite();
    device->SetSRGBWrite(false);
    CallIfSet(g_PlayerLoopServices.RepaintImmediateGUI);
    device->SetSRGBWrite(sRGBWrite);
}

void PresentFrame()
{
    if (GfxDevice* device = GetGfxDevicePtr())
        device->PresentFrame();
    // The timers are sums and start again from their defaults after each presentation. The
    // fixed-step count is carried over, since FixedSteps assigns it once per frame and it should
    // stay readable until the next.
    const int fixedStepCount = s_FrameStats.fixedStepCount;
    s_FrameStats = PlayerFrameStats();
    s_FrameStats.fixedStepCount = fixedStepCount;
}

// Runs the delayed calls first, then the VR hook. Needs no device, so it also works in frames that
// draw nothing.
void PlayerEndOfFrame()
{
    DelayedCalls(kPlayerDelayedCallsEndOfFrame);
    CallPlayerLoopHook(g_PlayerLoopHooks.VRPostPresent);
}
