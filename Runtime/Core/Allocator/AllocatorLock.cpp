/*
 * Waits for a held allocator lock, spinning briefly before yielding the processor.
 */
#include "Runtime/Core/Allocator/AllocatorLock.h"

#include <sched.h>

namespace
{
inline void CpuRelax()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}
} // namespace

void AllocatorLock::LockContended()
{
    for (int spins = 0;; ++spins)
    {
        // The plain load keeps waiters from writing the shared cache line while the lock is held.
        if (m_State.load(std::memory_order_relaxed) == 0 && m_State.exchange(1, std::memory_order_acquire) == 0)
            return;
        if (spins < 64)
            CpuRelax();
        else
            sched_yield();
    }
}
