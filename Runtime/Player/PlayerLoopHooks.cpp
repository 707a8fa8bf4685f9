/*
 * Defines the single hook table that the loop and the modules share.
 */
#include "Runtime/Player/PlayerLoopHooks.h"

PlayerLoopHooks g_PlayerLoopHooks;
