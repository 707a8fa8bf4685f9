#include "Runtime/Objects/BaseClasses/ObjectLifetimeScriptingHooks.h"

#include "Core/Misc/Hook.h"

namespace
{
// The hook points at a copy: the bridge fills it from a record of its
// start-up.
ObjectLifetimeScriptingHooks s_LifetimeHooksCopy = {};
Hook<const ObjectLifetimeScriptingHooks*> s_LifetimeHooks("ObjectLifetimeScriptingHooks");
const ObjectLifetimeScriptingHooks kNoLifetimeHooks = {};
} // namespace

void SetObjectLifetimeScriptingHooks(const ObjectLifetimeScriptingHooks* hooks)
{
    if (hooks != nullptr)
        s_LifetimeHooksCopy = *hooks;
    s_LifetimeHooks.Fill(hooks != nullptr ? &s_LifetimeHooksCopy : nullptr);
}

const ObjectLifetimeScriptingHooks& GetObjectLifetimeScriptingHooks()
{
    return s_LifetimeHooks ? *s_LifetimeHooks.Get() : kNoLifetimeHooks;
}
