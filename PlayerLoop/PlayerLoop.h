#pragma once

#include <cstdint>

#include "Runtime/Device/Hooks/PlayerPlugIns.h"

// The frame of the player. It sits above every area it drives and calls
// their frame steps directly, in the order below; areas not built yet plug
// in through the player-loop hooks (Runtime/Device/Hooks/PlayerLoopHooks.h) and
// the shell through its hooks (Runtime/Device/Hooks/PlayerPlugIns.h).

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
// quit request, the player's
// clean-up and the end of the process with code 0.
void PlayerLoopAndCheckQuit(bool batchMode);
// Whether a frame is running (the re-entry guard).
bool IsInPlayerLoop();

// The frame-rate rule, first step of every frame: sets the time manager's
// vSync frame rate from the current quality level's vSync count and the
// screen's refresh rate, then advances time.
void UpdateFrameRate();
// vSync count >= 1: refresh rate / vSync count; else the script target.
// A rate <= 0 or > 1000 becomes 1000.
float ComputeTargetFrameRate(int vSyncCount);

void PlayerRender(bool presentNow);
void RenderImmediateGUI();
void PresentFrame();
void PlayerEndOfFrame();
