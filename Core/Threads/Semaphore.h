#pragma once

#include "Core/Allocator/BaseAllocator.h"

// Platform semaphore holder; created with count 0.
struct PlatformSemaphore;
void SemaphoreCreate(PlatformSemaphore*& holder);
void SemaphoreWait(PlatformSemaphore* semaphore);
void SemaphoreSignal(PlatformSemaphore* semaphore);
void SemaphoreDestroy(PlatformSemaphore*& holder);
// A new semaphore with count 0 in place of the old: pending signals are
// dropped. Only while no thread waits on it.
void SemaphoreReset(PlatformSemaphore*& holder);

class Semaphore : public NonCopyable
{
public:
    Semaphore() { SemaphoreCreate(m_Semaphore); }
    ~Semaphore() { SemaphoreDestroy(m_Semaphore); }

    void WaitForSignal() { SemaphoreWait(m_Semaphore); }
    void Signal() { SemaphoreSignal(m_Semaphore); }
    void Reset() { SemaphoreReset(m_Semaphore); }

private:
    PlatformSemaphore* m_Semaphore = nullptr;
};
