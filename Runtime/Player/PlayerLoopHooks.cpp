#include "Runtime/Player/PlayerLoopHooks.h"

constinit PlayerLoopHooks g_PlayerLoopHooks{};
