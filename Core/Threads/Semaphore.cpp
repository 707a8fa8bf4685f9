/*
 * Keeps a POSIX semaphore in a heap block behind an opaque pointer, so the header needs no
 * semaphore.h.
 */
#include "Core/Threads/Semaphore.h"

#include <cerrno>
#include <semaphore.h>

#include "Core/Allocator/MemoryManager.h"

struct PlatformSemaphore
{
    sem_t sem;
};

void SemaphoreCreate(PlatformSemaphore*& holder)
{
    holder = VELKO_NEW(PlatformSemaphore, kMemThread);
    sem_init(&holder->sem, 0, 0);
}

void SemaphoreWait(PlatformSemaphore* semaphore)
{
    // No time-out: a signal delivered to the thread only restarts the wait.
    while (sem_wait(&semaphore->sem) == -1 && errno == EINTR)
    {
    }
}

// The count keeps a signal sent before the wait; ThreadedCommandStream relies on this when it
// signals itself, then sleeps.
void SemaphoreSignal(PlatformSemaphore* semaphore)
{
    sem_post(&semaphore->sem);
}

void SemaphoreDestroy(PlatformSemaphore*& holder)
{
    if (!holder)
        return;
    sem_destroy(&holder->sem);
    VELKO_DELETE(holder, kMemThread);
}

void SemaphoreReset(PlatformSemaphore*& holder)
{
    // Create overwrites the holder unchecked, so the old block must go first.
    SemaphoreDestroy(holder);
    SemaphoreCreate(holder);
}
