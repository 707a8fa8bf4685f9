#include "Runtime/BaseClasses/ObjectLifetimeScriptingHooks.h"

namespace
{
ObjectLifetimeScriptingHooks s_Hooks = {};
}

void SetObjectLifetimeScriptingHooks(const ObjectLifetimeScriptingHooks* hooks)
{
    s_Hooks = hooks ? *hooks : ObjectLifetimeScriptingHooks{};
}

const ObjectLifetimeScriptingHooks& GetObjectLifetimeScriptingHooks()
{
    return s_Hooks;
}
