#pragma once

#include <gc/gc.h>

// Runs now, once, what the collector would run when it frees `object`, and
// takes it off the collector's list. A test of what a script object lets go
// of when collected then waits on no collection: the scan is conservative,
// so a stale word on a stack may keep any one object for an unknown while.
// False when the object has nothing to run.
inline bool RunCollectorFinalizerNow(void* object)
{
    GC_finalization_proc finalizer = nullptr;
    void* data = nullptr;
    GC_register_finalizer_no_order(object, nullptr, nullptr, &finalizer, &data);
    if (finalizer == nullptr)
        return false;
    finalizer(object, data);
    return true;
}
