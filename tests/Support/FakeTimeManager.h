#pragma once

#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/ManagerContext.h"
#include "Runtime/Objects/BaseClasses/TimeManager.h"

// A time manager of the test's own on a fake clock, in the managers' context
// for the scope's life; the one there before comes back after.
class ScopedFakeTimeManager
{
public:
    explicit ScopedFakeTimeManager(double start = 10.0) : m_Now(start)
    {
        m_Saved = GetManagerFromContext(ManagerContext::kTimeManager);
        m_Time = static_cast<TimeManager*>(Object::Produce(ClassID::TimeManager));
        m_Time->SetTimeSource([](void* clock) { return *static_cast<double*>(clock); }, &m_Now);
        m_Time->ResetTime(true);
        SetManagerPtrInContext(ManagerContext::kTimeManager, m_Time);
    }
    ~ScopedFakeTimeManager()
    {
        SetManagerPtrInContext(ManagerContext::kTimeManager, m_Saved);
        DestroyObjectWithChecks(m_Time, true);
    }
    ScopedFakeTimeManager(const ScopedFakeTimeManager&) = delete;
    ScopedFakeTimeManager& operator=(const ScopedFakeTimeManager&) = delete;

    // A frame `seconds` of real time after the last.
    void Advance(double seconds)
    {
        m_Now += seconds;
        m_Time->Update();
    }
    TimeManager& Get() { return *m_Time; }

private:
    double m_Now;
    Object* m_Saved = nullptr;
    TimeManager* m_Time = nullptr;
};
