// One player-loop pass with every hook and service present and none doing
// work (ns per frame), the same pass with nothing installed, and the plain
// baseline: a flat loop over as many empty indirect calls.
#include <benchmark/benchmark.h>

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/TimeManager.h"
#include "Runtime/GfxDevice/GfxDeviceRecording.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerLoopHooks.h"

namespace
{
void EmptyStep() {}
void EmptyModeStep(int) {}
bool FalseQuery()
{
    return false;
}
int ZeroQuery()
{
    return 0;
}

const int kHookCount = int(sizeof(PlayerLoopHooks) / sizeof(PlayerLoopHook));

// Every hook and every service set to a function that returns at once.
void InstallEmptySteps()
{
    PlayerLoopHook* hooks = reinterpret_cast<PlayerLoopHook*>(&GetPlayerLoopHooks());
    for (int i = 0; i < kHookCount; ++i)
        hooks[i] = &EmptyStep;
    PlayerLoopServices& s = GetPlayerLoopServices();
    s.GetVSyncCount = &ZeroQuery;
    s.GetScreenRefreshRate = &ZeroQuery;
    s.FrameRateChanged = &EmptyModeStep;
    s.UpdateProceduralMaterials = s.UpdateCursorInsideScreen = s.UpdateWebStreams = s.IntegrateLoadedOperations = &EmptyStep;
    s.ApplyPendingRendererChanges = s.ProcessInput = s.DeliverPendingAppEvents = s.UpdateFixedBehaviours = &EmptyStep;
    s.UpdateBehaviours = s.UpdateLateBehaviours = s.UpdateManagerUpdate = s.ProcessGUIEvents = s.SendMouseEvents = &EmptyStep;
    s.UpdateNetworkManagers = s.NetworkStaticUpdate = s.ProcessPendingRendererUpdates = s.UpdateAllSkinnedMeshes = &EmptyStep;
    s.DeliverPluginSendMessages = s.RenderCameras = s.RepaintImmediateGUI = s.RendererSceneEndOfFrame = &EmptyStep;
    s.ApplyPendingScreenResolution = s.ClearKeysDownUp = s.ClearGUIEventQueue = s.UnloadPendingShaderPrograms = &EmptyStep;
    s.ResetInputAxes = s.MemoryFrameMaintenance = s.DeliverGameCenterCallback = &EmptyStep;
    s.GarbageCollectRenderBuffers = s.UpdateDelayedCalls = &EmptyModeStep;
    s.GetInputGUIFlag = &FalseQuery;
}

// A time manager in its slot and the device without output, for one run.
class FrameScope
{
public:
    FrameScope(bool withSteps)
    {
        m_SavedHooks = GetPlayerLoopHooks();
        m_SavedServices = GetPlayerLoopServices();
        GetPlayerLoopHooks() = PlayerLoopHooks();
        GetPlayerLoopServices() = PlayerLoopServices();
        if (withSteps)
            InstallEmptySteps();
        SetGfxDevice(&m_Device);
        SetManagerPtrInContext(ManagerContext::kTimeManager, &m_Time);
    }
    ~FrameScope()
    {
        SetManagerPtrInContext(ManagerContext::kTimeManager, nullptr);
        SetGfxDevice(nullptr);
        GetPlayerLoopHooks() = m_SavedHooks;
        GetPlayerLoopServices() = m_SavedServices;
    }

private:
    PlayerLoopHooks m_SavedHooks;
    PlayerLoopServices m_SavedServices;
    GfxDeviceNull m_Device;
    TimeManager m_Time{kMemBaseObject, kCreateObjectDefault};
};

void BM_PlayerLoopAllHooksEmpty(benchmark::State& state)
{
    FrameScope scope(true);
    for (auto _ : state)
        PlayerLoop(false, true);
}
BENCHMARK(BM_PlayerLoopAllHooksEmpty);

void BM_PlayerLoopNothingInstalled(benchmark::State& state)
{
    FrameScope scope(false);
    for (auto _ : state)
        PlayerLoop(false, true);
}
BENCHMARK(BM_PlayerLoopNothingInstalled);

// The calls an empty pass makes, without the loop around them.
void BM_FlatEmptyCalls(benchmark::State& state)
{
    PlayerLoopHook calls[kHookCount + 32];
    for (PlayerLoopHook& call : calls)
        call = &EmptyStep;
    for (auto _ : state)
    {
        for (PlayerLoopHook call : calls)
        {
            benchmark::DoNotOptimize(call);
            call();
        }
    }
}
BENCHMARK(BM_FlatEmptyCalls);
} // namespace
