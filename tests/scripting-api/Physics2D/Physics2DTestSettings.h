#pragma once

#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/ManagerContext.h"
#include "Runtime/Simulation/Physics2D/Physics2DManager.h"
#include "Runtime/Simulation/Physics2D/Physics2DSettings.h"

// 2D physics settings of the test's own in their slot while it lives, so 2D
// colliders have a world; the world is left empty for the next test. Made
// after the test's objects' world starts, gone after its objects are.
class ScopedPhysics2DSettings
{
public:
    ScopedPhysics2DSettings()
    {
        m_Settings = static_cast<Physics2DSettings*>(Object::Produce(ClassID::Physics2DSettings));
        m_Settings->Reset();
        SetManagerPtrInContext(ManagerContext::kPhysics2DSettings, m_Settings);
        m_Settings->AwakeAfterLoad(kAwakeDefault);
    }
    ~ScopedPhysics2DSettings()
    {
        SetManagerPtrInContext(ManagerContext::kPhysics2DSettings, nullptr);
        DestroyObjectWithChecks(m_Settings, true);
        RecreateEmptyWorld2D();
    }
    ScopedPhysics2DSettings(const ScopedPhysics2DSettings&) = delete;
    ScopedPhysics2DSettings& operator=(const ScopedPhysics2DSettings&) = delete;

private:
    Physics2DSettings* m_Settings = nullptr;
};
