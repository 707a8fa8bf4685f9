#include "Runtime/Objects/BaseClasses/ObjectScriptingHooks.h"

#include "Core/Misc/Hook.h"

namespace
{
uint32_t NoGCHandleNewPinned(ScriptingObjectPtr)
{
    return 0;
}
void NoGCHandleFree(uint32_t) {}
void NoSetCachedPtr(ScriptingObjectPtr, Object*) {}
void NoSetInstanceID(ScriptingObjectPtr, int32_t) {}

constexpr ObjectScriptingHooks kNoHooks = {&NoGCHandleNewPinned, &NoGCHandleFree, &NoSetCachedPtr, &NoSetInstanceID};

// The hook points at a copy, completed with the no-op entries.
ObjectScriptingHooks s_Hooks = kNoHooks;
Hook<const ObjectScriptingHooks*> s_ObjectScriptingHooks("ObjectScriptingHooks");
} // namespace

void SetObjectScriptingHooks(const ObjectScriptingHooks* hooks)
{
    s_Hooks = kNoHooks;
    s_ObjectScriptingHooks.Fill(hooks != nullptr ? &s_Hooks : nullptr);
    if (hooks == nullptr)
        return;
    // A bridge may leave hooks it has no use for empty.
    if (hooks->gcHandleNewPinned)
        s_Hooks.gcHandleNewPinned = hooks->gcHandleNewPinned;
    if (hooks->gcHandleFree)
        s_Hooks.gcHandleFree = hooks->gcHandleFree;
    if (hooks->setCachedPtr)
        s_Hooks.setCachedPtr = hooks->setCachedPtr;
    if (hooks->setInstanceID)
        s_Hooks.setInstanceID = hooks->setInstanceID;
}

const ObjectScriptingHooks& GetObjectScriptingHooks()
{
    return s_ObjectScriptingHooks ? *s_ObjectScriptingHooks.Get() : kNoHooks;
}
