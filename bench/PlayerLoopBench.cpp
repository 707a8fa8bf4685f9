// One player-loop pass with every plug-in hook present and none doing work
// (ns per frame), the same pass with no hook set, and the plain baseline: a
// flat loop over as many empty indirect calls. The built areas' steps are
// direct calls in both passes.
#include <benchmark/benchmark.h>

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/TimeManager.h"
#include "Runtime/GfxDevice/GfxDeviceRecording.h"
#include "Runtime/PlayerLoop/PlayerLoop.h"
#include "Runtime/Player/PlayerLoopHooks.h"

namespace
{
void EmptyStep() {}
const int kHookCount = int(sizeof(PlayerLoopHooks) / sizeof(PlayerLoopHook));

// Every hook set to a function that returns at once.
void InstallEmptySteps()
{
    PlayerLoopHook* hooks = reinterpret_cast<PlayerLoopHook*>(&GetPlayerLoopHooks());
    for (int i = 0; i < kHookCount; ++i)
        hooks[i] = &EmptyStep;
    GetPlayerShellHooks().DeliverPendingAppEvents = &EmptyStep;
}
// A time manager in its slot and the device without output, for one run.
class FrameScope
{
public:
    FrameScope(bool withSteps)
    {
        m_SavedHooks = GetPlayerLoopHooks();
        m_SavedShell = GetPlayerShellHooks();
        GetPlayerLoopHooks() = PlayerLoopHooks();
        GetPlayerShellHooks() = PlayerShellHooks();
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
        GetPlayerShellHooks() = m_SavedShell;
    }

private:
    PlayerLoopHooks m_SavedHooks;
    PlayerShellHooks m_SavedShell;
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
    PlayerLoopHook calls[kHookCount + 1];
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
