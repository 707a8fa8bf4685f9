/*
 * Defines the one hook record behind GetPlayerLoopHooks, shared by the whole program.
 */
#include "Runtime/Device/Hooks/PlayerLoopHooks.h"

PlayerLoopHooks g_PlayerLoopHooks;
