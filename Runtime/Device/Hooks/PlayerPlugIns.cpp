/*
 * Holds the shared hook records and the frame-rate target, which changes only through
 * SetTargetFrameRate.
 */
#include "Runtime/Device/Hooks/PlayerPlugIns.h"

namespace
{
PlayerStartupServices s_PlayerStartupServices;
PlayerShellHooks s_PlayerShellHooks;
SceneLoadServices s_SceneLoadServices;
int s_TargetFrameRate = -1;
} // namespace

PlayerStartupServices& GetPlayerStartupServices()
{
    return s_PlayerStartupServices;
}

SceneLoadServices& GetSceneLoadServices()
{
    return s_SceneLoadServices;
}

PlayerShellHooks& GetPlayerShellHooks()
{
    return s_PlayerShellHooks;
}

int GetTargetFrameRate()
{
    return s_TargetFrameRate;
}

void SetTargetFrameRate(int value)
{
    // Stored before the hook runs, so a callee reading GetTargetFrameRate gets the new value;
    // setting 60 twice notifies twice.
    s_TargetFrameRate = value;
    s_PlayerShellHooks.FrameRateChanged.CallIfFilled(value);
}
