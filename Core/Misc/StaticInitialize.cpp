#include "Core/Misc/StaticInitialize.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace
{
// Constant-initialised: static constructors of any unit may register before
// this unit's own dynamic initialisation has run.
constinit StaticInitTable s_StaticInitTable;
} // namespace

void StaticInitTable::Register(StaticInitCallback initialize, StaticInitCallback cleanup, int32_t order, void* userData)
{
    if (m_Count >= kMaxStaticInitEntries)
    {
        // Too early (or too broken) to report through the usual channel.
        std::fputs("Static initialisation table is full\n", stderr);
        std::abort();
    }
    m_Entries[m_Count] = Entry{order, userData, initialize, cleanup, false};
    ++m_Count;
}

void StaticInitTable::ExecuteInitializers()
{
    std::stable_sort(m_Entries, m_Entries + m_Count, [](const Entry& a, const Entry& b) { return a.order < b.order; });
    // The count is read again after every call: initialisers may register more,
    // which then run when the walk reaches them.
    for (int i = 0; i < m_Count; ++i)
    {
        if (m_Entries[i].initialize != nullptr && !m_Entries[i].done)
        {
            m_Entries[i].initialize(m_Entries[i].userData);
            m_Entries[i].done = true;
        }
    }
}

void StaticInitTable::ExecuteCleanup()
{
    for (int i = m_Count - 1; i >= 0; --i)
    {
        if (m_Entries[i].cleanup != nullptr)
            m_Entries[i].cleanup(m_Entries[i].userData);
    }
}

void RegisterInitCleanupEntry(StaticInitCallback initialize, StaticInitCallback cleanup, int32_t order, void* userData)
{
    s_StaticInitTable.Register(initialize, cleanup, order, userData);
}

void ExecuteStaticInitializers()
{
    s_StaticInitTable.ExecuteInitializers();
}

void ExecuteStaticCleanup()
{
    s_StaticInitTable.ExecuteCleanup();
}
