#pragma once

#include "Runtime/Objects/BaseClasses/BaseObject.h"
#include "Runtime/Objects/BaseClasses/ManagerContext.h"

// The settings manager of class T in its slot of the manager table; null when
// the slot is empty or holds another class.
template <class T> T* GetSettingsManagerInSlot(int slot)
{
    Object* manager = GetManagerFromContext(slot);
    if (manager == nullptr || !manager->IsDerivedFrom<T>())
        return nullptr;
    return static_cast<T*>(manager);
}
