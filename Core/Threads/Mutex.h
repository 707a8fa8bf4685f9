#pragma once

#include <pthread.h>

#include "Core/Allocator/BaseAllocator.h"

// A recursive mutex: the owning thread may lock it again; every Lock needs
// its Unlock.
class Mutex : public NonCopyable
{
public:
    Mutex();
    ~Mutex();

    void Lock();
    void Unlock();
    bool TryLock();

private:
    pthread_mutex_t m_Mutex;
};

// Scoped lock used throughout the engine.
class MutexAutoLock : public NonCopyable
{
public:
    explicit MutexAutoLock(Mutex& mutex) : m_Mutex(mutex) { m_Mutex.Lock(); }
    ~MutexAutoLock() { m_Mutex.Unlock(); }

private:
    Mutex& m_Mutex;
};
