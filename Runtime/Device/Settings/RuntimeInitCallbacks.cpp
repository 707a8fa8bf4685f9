/*
 * Holds the one registration record and makes sure the static set-up list runs ahead of either
 * other list.
 */
#include "Runtime/Device/Settings/RuntimeInitCallbacks.h"

namespace
{
constinit RuntimeInitCallbacks s_RuntimeInitCallbacks{};

void RunStaticSetupOnce()
{
    RuntimeInitCallbacks& callbacks = s_RuntimeInitCallbacks;
    if (callbacks.staticSetupDone)
        return;
    // Set before Invoke, so a set-up callback that re-enters either run does not start the list
    // again.
    callbacks.staticSetupDone = true;
    callbacks.staticSetup.Invoke();
}
} // namespace

RuntimeInitCallbacks& GetRuntimeInitCallbacks()
{
    return s_RuntimeInitCallbacks;
}

void RunModuleInitializeCallbacks()
{
    RunStaticSetupOnce();
    s_RuntimeInitCallbacks.initialize.Invoke();
}

void RunModuleCleanupCallbacks()
{
    RunStaticSetupOnce();
    s_RuntimeInitCallbacks.cleanup.Invoke();
}
