/*
 * Keeps a table of scripting callbacks in which each entry can be called without a null test. An
 * install starts from the do-nothing defaults and copies over the entries that are set, so hooks
 * from an earlier install do not linger.
 */
#include "Runtime/BaseClasses/ObjectScriptingHooks.h"

namespace
{
// Answers handle 0, which NoGCHandleFree accepts and ignores.
uint32_t NoGCHandleNewPinned(ScriptingObjectPtr)
{
    return 0;
}
void NoGCHandleFree(uint32_t) {}
void NoSetCachedPtr(ScriptingObjectPtr, Object*) {}
void NoSetInstanceID(ScriptingObjectPtr, int32_t) {}

constexpr ObjectScriptingHooks kNoHooks = {&NoGCHandleNewPinned, &NoGCHandleFree, &NoSetCachedPtr, &NoSetInstanceID};

ObjectScriptingHooks s_Hooks = kNoHooks;
} // namespace

void SetObjectScriptingHooks(const ObjectScriptingHooks* hooks)
{
    s_Hooks = kNoHooks;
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
    return s_Hooks;
}
