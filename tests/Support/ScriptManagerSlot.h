#pragma once

#include "Runtime/Objects/BaseClasses/BaseObject.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/ManagerContext.h"

// Puts a new manager of class T into a context slot that holds none.
template <class T> void ProduceManagerIfMissing(int slot)
{
    if (GetManagerFromContext(slot) == nullptr)
        SetManagerPtrInContext(slot, Object::Produce(T::GetClassIDStatic()));
}

// The script manager binds engine classes to their script classes. A test
// that finds none in its slot puts one there and takes it away again.
inline Object* MakeScriptManagerIfMissing()
{
    if (GetManagerFromContext(ManagerContext::kTrellisManager) != nullptr)
        return nullptr;
    Object* manager = Object::Produce(ClassID::TrellisManager);
    manager->AwakeAfterLoad(kAwakeLoadedFromFile);
    SetManagerPtrInContext(ManagerContext::kTrellisManager, manager);
    return manager;
}

// Takes away a manager MakeScriptManagerIfMissing made (none: nothing).
inline void TakeAwayScriptManager(Object* made)
{
    if (made == nullptr)
        return;
    SetManagerPtrInContext(ManagerContext::kTrellisManager, nullptr);
    DestroyObjectWithChecks(made, true);
}
