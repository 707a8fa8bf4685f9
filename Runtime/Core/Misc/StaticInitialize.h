#pragma once

#include <cstdint>

// Process-wide objects register an initialise and a clean-up function with an
// order value while static constructors run; the runtime initialisation runs
// the initialisers in order, the clean-up runs in reverse table order.
typedef void (*StaticInitCallback)(void* userData);

enum { kMaxStaticInitEntries = 350 };

void RegisterInitCleanupEntry(StaticInitCallback initialize, StaticInitCallback cleanup, int32_t order, void* userData);

// Registers and returns `value`, so the registration can initialise a static.
template<class T>
T RegisterStaticInitCallback(T value, StaticInitCallback initialize, StaticInitCallback cleanup, int32_t order, void* userData)
{
    RegisterInitCleanupEntry(initialize, cleanup, order, userData);
    return value;
}

void ExecuteStaticInitializers();
void ExecuteStaticCleanup();
