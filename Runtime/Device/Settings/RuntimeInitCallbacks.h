#pragma once

#include "Runtime/Device/Hooks/CallbackArray.h"

// The module registration record. Each module's registration routine puts its
// initialise function into `initialize` and its clean-up function into
// `cleanup` (first empty slot; a full list drops it). The initialise function
// allocates the module's interface implementation, stores its interface
// pointer, writes its player-loop hooks and registers its callbacks.
struct RuntimeInitCallbacks
{
    // Run by the engine initialisation.
    CallbackArray<> initialize;
    // Filled by nobody and run by nobody in this engine.
    CallbackArray<> unused;
    // Run by the engine clean-up.
    CallbackArray<> cleanup;
    // Run once, before the record's first run.
    CallbackArray<> staticSetup;
    bool staticSetupDone;
};

// The record, zero until the modules register.
RuntimeInitCallbacks& GetRuntimeInitCallbacks();

// Both run the static set-up list first when it has not run yet, then the
// initialise or clean-up list in slot order.
void RunModuleInitializeCallbacks();
void RunModuleCleanupCallbacks();
