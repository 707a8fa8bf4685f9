#include "Core/Allocator/AllocatorLock.h"

#include <ctime>
#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace
{
inline void CpuRelax()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

// Sleeps while the word still holds `expected`, at most `nanoseconds`.
void FutexWait(std::atomic<uint32_t>& word, uint32_t expected, long nanoseconds)
{
    timespec timeout = {0, nanoseconds};
    syscall(SYS_futex, reinterpret_cast<uint32_t*>(&word), FUTEX_WAIT_PRIVATE, expected, &timeout, nullptr, 0);
}

void FutexWakeOne(std::atomic<uint32_t>& word)
{
    syscall(SYS_futex, reinterpret_cast<uint32_t*>(&word), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
}
} // namespace

void AllocatorLock::LockContended()
{
    // A holder is normally out within a few hundred cycles.
    for (int spins = 0; spins < 100; ++spins)
    {
        CpuRelax();
        if (m_State.load(std::memory_order_relaxed) == 0 && m_State.exchange(1, std::memory_order_acquire) == 0)
            return;
    }
    // The holder may have lost its processor: sleep instead of burning
    // ours. The release is a plain store, so a wake-up can be missed in a
    // narrow window; the sleep is bounded to cover that.
    m_Sleepers.fetch_add(1, std::memory_order_seq_cst);
    while (m_State.exchange(1, std::memory_order_acquire) != 0)
        FutexWait(m_State, 1, 200000);
    m_Sleepers.fetch_sub(1, std::memory_order_relaxed);
}

void AllocatorLock::WakeSleeper()
{
    FutexWakeOne(m_State);
}
