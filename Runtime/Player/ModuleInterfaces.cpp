/*
 * Holds the one service record, constant-initialized to null before any constructor runs.
 */
#include "Runtime/Player/ModuleInterfaces.h"

constinit ModuleInterfaces g_ModuleInterfaces{};
