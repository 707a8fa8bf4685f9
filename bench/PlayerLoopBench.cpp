// One player-loop pass with every plug-in hook present and none doing work
// (ns per frame), the same pass with no hook set, and the plain baseline: a
// flat loop over as many empty indirect calls. The built areas' steps are
// direct calls in both passes.
#include <benchmark/benchmark.h>

#include "Runtime/Objects/BaseClasses/ManagerContext.h"
#include "Runtime/Objects/BaseClasses/TimeManager.h"
#include "Runtime/Device/GfxDevice/GfxDeviceRecording.h"
#include "PlayerLoop/PlayerLoop.h"
#include "Runtime/Device/Hooks/PlayerLoopHooks.h"

namespace
{
void EmptyStep() {}
Hook<void()>* const kLoopHooks[] = {
    &g_PlayerLoopHooks.TreeWindUpdate,      &g_PlayerLoopHooks.GIUpdate,
    &g_PlayerLoopHooks.UpdateProceduralMaterials, &g_PlayerLoopHooks.NetworkStaticUpdate,
    &g_PlayerLoopHooks.CloudServicesUpdate, &g_PlayerLoopHooks.DeliverGameCenterCallback,
};
const int kHookCount = int(sizeof(kLoopHooks) / sizeof(kLoopHooks[0]));

// Every hook filled with a function that returns at once, or emptied.
void FillLoopHooks(bool withSteps)
{
    for (Hook<void()>* hook : kLoopHooks)
        hook->Fill(withSteps ? &EmptyStep : nullptr);
    GetPlayerShellHooks().DeliverPendingAppEvents.Fill(withSteps ? &EmptyStep : nullptr);
}
// A time manager in its slot and the device without output, for one run.
class FrameScope
{
public:
    FrameScope(bool withSteps)
    {
        FillLoopHooks(withSteps);
        SetGfxDevice(&m_Device);
        SetManagerPtrInContext(ManagerContext::kTimeManager, &m_Time);
    }
    ~FrameScope()
    {
        SetManagerPtrInContext(ManagerContext::kTimeManager, nullptr);
        SetGfxDevice(nullptr);
    }

private:
    HookSnapshot m_SavedHooks;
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
    void (*calls[kHookCount + 1])();
    for (auto& call : calls)
        call = &EmptyStep;
    for (auto _ : state)
    {
        for (auto call : calls)
        {
            benchmark::DoNotOptimize(call);
            call();
        }
    }
}
BENCHMARK(BM_FlatEmptyCalls);
} // namespace
