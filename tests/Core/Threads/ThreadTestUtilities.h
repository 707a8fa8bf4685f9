#pragma once

#include "Core/Threads/Thread.h"

// Runs a callable (kept alive by the caller) on an engine thread.
template <class Function> void RunOnThread(Thread& thread, Function& function)
{
    thread.Run(
        [](void* userData) -> void*
        {
            (*static_cast<Function*>(userData))();
            return nullptr;
        },
        &function);
}
