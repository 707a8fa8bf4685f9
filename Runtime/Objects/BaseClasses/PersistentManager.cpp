#include "Runtime/Objects/BaseClasses/PersistentManager.h"

#include <atomic>

namespace
{
// Read from the loading thread as well as the main thread.
std::atomic<PersistentManager*> s_PersistentManager{nullptr};
} // namespace

PersistentManager* GetPersistentManagerPtr()
{
    return s_PersistentManager.load(std::memory_order_acquire);
}

void SetPersistentManager(PersistentManager* manager)
{
    s_PersistentManager.store(manager, std::memory_order_release);
}
