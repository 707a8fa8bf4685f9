/*
 * Defines the one shared set of callback lists, constant-initialised before any dynamic
 * initialiser runs.
 */
#include "Runtime/Device/Hooks/GlobalCallbackLists.h"

namespace
{
constinit GlobalCallbackLists s_GlobalCallbackLists{};
}

GlobalCallbackLists& GetGlobalCallbackLists()
{
    return s_GlobalCallbackLists;
}
