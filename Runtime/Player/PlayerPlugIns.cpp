#include "Runtime/Player/PlayerPlugIns.h"

#include "Runtime/Player/OptionalCall.h"

namespace
{
constinit PlayerStartupServices s_PlayerStartupServices{};
constinit PlayerShellHooks s_PlayerShellHooks{};
int s_TargetFrameRate = -1;

template <class Field> void AddIfEmpty(std::vector<std::string>& names, Field field, const char* name)
{
    if (field == nullptr)
        names.push_back(name);
}
} // namespace

PlayerStartupServices& GetPlayerStartupServices()
{
    return s_PlayerStartupServices;
}

PlayerShellHooks& GetPlayerShellHooks()
{
    return s_PlayerShellHooks;
}

std::vector<std::string> FindEmptyPlayerPlugIns()
{
    std::vector<std::string> names;
    const PlayerStartupServices& s = s_PlayerStartupServices;
    AddIfEmpty(names, s.FindBundleScene, "FindBundleScene");
    AddIfEmpty(names, s.NotifyGISceneLoaded, "NotifyGISceneLoaded");
    AddIfEmpty(names, s.SendHardwareStats, "SendHardwareStats");
    AddIfEmpty(names, s.ReleaseHardwareStatsRequest, "ReleaseHardwareStatsRequest");
    AddIfEmpty(names, s.ResetCursorState, "ResetCursorState");
    AddIfEmpty(names, s.NotifyVRPause, "NotifyVRPause");
    const PlayerShellHooks& h = s_PlayerShellHooks;
    AddIfEmpty(names, h.FrameRateChanged, "FrameRateChanged");
    AddIfEmpty(names, h.DeliverPendingAppEvents, "DeliverPendingAppEvents");
    AddIfEmpty(names, h.MarkApplicationPausePending, "MarkApplicationPausePending");
    AddIfEmpty(names, h.GfxInited, "GfxInited");
    AddIfEmpty(names, h.ShellCleanup, "ShellCleanup");
    return names;
}

int GetTargetFrameRate()
{
    return s_TargetFrameRate;
}

void SetTargetFrameRate(int value)
{
    s_TargetFrameRate = value;
    CallIfSet(s_PlayerShellHooks.FrameRateChanged, value);
}
