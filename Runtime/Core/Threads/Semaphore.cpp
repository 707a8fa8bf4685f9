/*
 * Wraps a POSIX semaphore behind a pointer that the caller holds from create to destroy.
 */
#include "Runtime/Core/Threads/Semaphore.h"

#include <cerrno>
#include <semaphore.h>

struct PlatformSemaphore
{
    sem_t sem;
};

void SemaphoreCreate(PlatformSemaphore*& holder)
{
    holder = new PlatformSemaphore;
    // The count starts at 0, so a wait blocks until the first signal.
    sem_init(&holder->sem, 0, 0);
}

void SemaphoreWait(PlatformSemaphore* semaphore)
{
    // A signal handler can interrupt the wait; without the retry the caller would continue
    // unsignalled.
    while (sem_wait(&semaphore->sem) == -1 && errno == EINTR)
    {
    }
}

void SemaphoreSignal(PlatformSemaphore* semaphore)
{
    sem_post(&semaphore->sem);
}

void SemaphoreDestroy(PlatformSemaphore*& holder)
{
    if (!holder)
        return;
    sem_destroy(&holder->sem);
    delete holder;
    holder = nullptr;
}
