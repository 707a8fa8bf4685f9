/*
 * Holds the two plug-in records and the script frame-rate target, which is stored before the shell
 * is told, so a callback reading it back sees the new value.
 */
#include "Runtime/Player/PlayerPlugIns.h"

namespace
{
PlayerStartupServices s_PlayerStartupServices;
PlayerShellHooks s_PlayerShellHooks;
int s_TargetFrameRate = -1;
} // namespace

PlayerStartupServices& GetPlayerStartupServices()
{
    return s_PlayerStartupServices;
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
    s_TargetFrameRate = value;
    s_PlayerShellHooks.FrameRateChanged.CallIfFilled(value);
}
