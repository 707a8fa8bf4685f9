#pragma once

#include <cstdint>

// The per-frame work of subsystems that the player loop reaches besides the
// module hooks (PlayerLoopHooks.h). Each owner stores its function while the
// engine starts; the loop calls a field only when it is set, so a missing
// subsystem costs a load and a branch. Zero at load; main thread only.
struct PlayerLoopServices
{
    // --- Frame rate ---
    // The current quality level's vSync count; 0 without quality settings.
    int (*GetVSyncCount)();
    // The screen's refresh rate in Hz; 0 or less counts as 60.
    int (*GetScreenRefreshRate)();
    // The shell's frame-rate callback, told of every new script target.
    void (*FrameRateChanged)(int targetFrameRate);

    // --- Steps of the frame, in loop order ---
    void (*UpdateProceduralMaterials)();
    // Tells the screen manager whether the mouse lies inside the screen.
    void (*UpdateCursorInsideScreen)();
    void (*UpdateWebStreams)();
    // The preload manager integrates what the loading thread finished.
    void (*IntegrateLoadedOperations)();
    void (*ApplyPendingRendererChanges)();
    // Releases temporary render textures unused for that many frames.
    void (*GarbageCollectRenderBuffers)(int frames);
    void (*ProcessInput)();
    // The delayed-call manager's pass for the mode bits.
    void (*UpdateDelayedCalls)(int mode);
    void (*DeliverPendingAppEvents)();
    // Script FixedUpdate, Update, LateUpdate and the per-frame update list.
    void (*UpdateFixedBehaviours)();
    void (*UpdateBehaviours)();
    void (*UpdateLateBehaviours)();
    void (*UpdateManagerUpdate)();
    // The input manager's GUI flag (cleared by the GUI repaint pass).
    bool (*GetInputGUIFlag)();
    // The GUI manager processes the queued input events.
    void (*ProcessGUIEvents)();
    // The scripts' mouse events, when the build settings ask for them.
    void (*SendMouseEvents)();
    // The network manager and the master-server interface.
    void (*UpdateNetworkManagers)();
    // The networking scripts' static update, when the script method exists.
    void (*NetworkStaticUpdate)();
    void (*ProcessPendingRendererUpdates)();
    void (*UpdateAllSkinnedMeshes)();
    void (*DeliverPluginSendMessages)();
    // Render the cameras that target textures, then those of the screen.
    void (*RenderCameras)();
    // The immediate-mode GUI's repaint pass.
    void (*RepaintImmediateGUI)();
    void (*RendererSceneEndOfFrame)();
    // The screen manager applies a pending resolution or full-screen request.
    void (*ApplyPendingScreenResolution)();
    void (*ClearKeysDownUp)();
    void (*ClearGUIEventQueue)();
    void (*UnloadPendingShaderPrograms)();
    void (*ResetInputAxes)();
    void (*MemoryFrameMaintenance)();
    // The oldest Game Center callback queued by other threads, if any.
    void (*DeliverGameCenterCallback)();
};

extern PlayerLoopServices g_PlayerLoopServices;

inline PlayerLoopServices& GetPlayerLoopServices()
{
    return g_PlayerLoopServices;
}

// Points the services the object model and the core provide (delayed
// calls, script updates, memory maintenance) at them. Run by the engine
// initialisation, after the classes are initialised.
void InstallEnginePlayerLoopServices();

// Elapsed ticks of the frame's steps, summed until the frame is presented.
struct PlayerFrameStats
{
    uint64_t delayedCalls;
    uint64_t fixedBehaviours;
    uint64_t physics;
    uint64_t behaviours;
    uint64_t animation;
    uint64_t skinning;
    uint64_t rendering;
    int fixedStepCount;
};

const PlayerFrameStats& GetPlayerFrameStats();

// Delayed-call pass modes the player runs.
enum
{
    kPlayerDelayedCallsFixedStep = 1,
    kPlayerDelayedCallsAfterUpdate = 2,
    kPlayerDelayedCallsFrameStart = 4,
    kPlayerDelayedCallsEndOfFrame = 32,
};

// One frame of the engine.
void PlayerLoop(bool batchMode, bool performRendering);
// PlayerLoop (batchMode, !batchMode); then, when the input manager holds a
// quit request (PlayerStartupServices::IsQuitRequested), the player's
// clean-up and the end of the process with code 0.
void PlayerLoopAndCheckQuit(bool batchMode);
// Whether a frame is running (the re-entry guard).
bool IsInPlayerLoop();

// The frame-rate rule, first step of every frame: sets the time manager's
// vSync frame rate, then advances time.
void UpdateFrameRate();
// vSync count >= 1: refresh rate / vSync count; else the script target.
// A rate <= 0 or > 1000 becomes 1000.
float ComputeTargetFrameRate(int vSyncCount);

int GetTargetFrameRate();
void SetTargetFrameRate(int value);

void PlayerRender(bool presentNow);
void RenderImmediateGUI();
void PresentFrame();
void PlayerEndOfFrame();
