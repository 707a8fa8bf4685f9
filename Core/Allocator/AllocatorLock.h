#pragma once

#include <atomic>
#include <cstdint>

#include "Core/Allocator/BaseAllocator.h"

// The lock of the general allocators: held for a few dozen instructions
// (counters and one bitmap bit), so an uncontended take is one atomic
// exchange and a release a plain store. Waiters spin briefly, then sleep, so
// a holder that lost its processor is not kept from it. Not recursive.
class AllocatorLock : public NonCopyable
{
public:
    void Lock()
    {
        if (m_State.exchange(1, std::memory_order_acquire) != 0)
            LockContended();
    }
    void Unlock()
    {
        m_State.store(0, std::memory_order_release);
        if (m_Sleepers.load(std::memory_order_relaxed) != 0)
            WakeSleeper();
    }

private:
    void LockContended();
    void WakeSleeper();

    std::atomic<uint32_t> m_State{0};
    std::atomic<uint32_t> m_Sleepers{0};
};

class AllocatorLockScope : public NonCopyable
{
public:
    explicit AllocatorLockScope(AllocatorLock& lock) : m_Lock(lock) { m_Lock.Lock(); }
    ~AllocatorLockScope() { m_Lock.Unlock(); }

private:
    AllocatorLock& m_Lock;
};
