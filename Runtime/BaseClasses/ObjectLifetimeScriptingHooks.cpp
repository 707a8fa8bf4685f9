/*
 * Keeps one copied table of lifetime hooks; null puts the empty table back, and readers see later
 * changes.
 */
#include "Runtime/BaseClasses/ObjectLifetimeScriptingHooks.h"

namespace
{
ObjectLifetimeScriptingHooks s_LifetimeHooks = {};
}

void SetObjectLifetimeScriptingHooks(const ObjectLifetimeScriptingHooks* hooks)
{
    s_LifetimeHooks = hooks ? *hooks : ObjectLifetimeScriptingHooks{};
}

const ObjectLifetimeScriptingHooks& GetObjectLifetimeScriptingHooks()
{
    return s_LifetimeHooks;
}
