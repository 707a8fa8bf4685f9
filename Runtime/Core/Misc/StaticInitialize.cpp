#include "Runtime/Core/Misc/StaticInitialize.h"

#include <algorithm>
#include <cstdlib>

namespace
{
struct StaticInitEntry
{
    int32_t order;
    void* userData;
    StaticInitCallback initialize;
    StaticInitCallback cleanup;
    bool done;
};

// Plain static storage: registration runs from static constructors, before
// any allocator may be used.
StaticInitEntry s_Entries[kMaxStaticInitEntries];
int s_EntryCount = 0;
}

void RegisterInitCleanupEntry(StaticInitCallback initialize, StaticInitCallback cleanup, int32_t order, void* userData)
{
    if (s_EntryCount >= kMaxStaticInitEntries)
        std::abort();
    s_Entries[s_EntryCount++] = StaticInitEntry{order, userData, initialize, cleanup, false};
}

void ExecuteStaticInitializers()
{
    std::stable_sort(s_Entries, s_Entries + s_EntryCount,
                     [](const StaticInitEntry& a, const StaticInitEntry& b) { return a.order < b.order; });
    // The count is read again after every call: initialisers may register more.
    for (int i = 0; i < s_EntryCount; ++i)
    {
        StaticInitEntry& entry = s_Entries[i];
        if (entry.initialize != nullptr && !entry.done)
        {
            entry.initialize(entry.userData);
            s_Entries[i].done = true;
        }
    }
}

void ExecuteStaticCleanup()
{
    for (int i = s_EntryCount - 1; i >= 0; --i)
    {
        if (s_Entries[i].cleanup != nullptr)
            s_Entries[i].cleanup(s_Entries[i].userData);
    }
}
