#pragma once

#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/ManagerContext.h"
#include "Runtime/Simulation/Physics/PhysicsManager.h"

// A physics world of its own for one test, made before its bodies and gone
// after them; the manager it replaced comes back.
class ScopedPhysicsManager
{
public:
    ScopedPhysicsManager()
    {
        m_Manager->Reset();
        SetManagerPtrInContext(ManagerContext::kPhysicsManager, m_Manager);
        m_Manager->AwakeAfterLoad(kAwakeDefault);
    }
    ~ScopedPhysicsManager()
    {
        SetManagerPtrInContext(ManagerContext::kPhysicsManager, m_Saved);
        DestroyObjectWithChecks(m_Manager, true);
    }
    ScopedPhysicsManager(const ScopedPhysicsManager&) = delete;
    ScopedPhysicsManager& operator=(const ScopedPhysicsManager&) = delete;

private:
    Object* m_Saved = GetManagerFromContext(ManagerContext::kPhysicsManager);
    PhysicsManager* m_Manager = static_cast<PhysicsManager*>(Object::Produce(ClassID::PhysicsManager));
};
