/*
 * Looks the manager up in the manager context on each call; GetTimeManager dereferences the
 * result, so the slot must be filled.
 */
#include "Runtime/BaseClasses/TimeManager.h"

TimeManager::TimeManager(MemLabelIdentifier label, ObjectCreationMode mode) : GlobalGameManager(label, mode) {}

TimeManager::~TimeManager() = default;

VELKO_IMPLEMENT_CLASS(TimeManager)

TimeManager* GetTimeManagerPtr()
{
    return static_cast<TimeManager*>(GetManagerFromContext(ManagerContext::kTimeManager));
}

TimeManager& GetTimeManager()
{
    return *GetTimeManagerPtr();
}
