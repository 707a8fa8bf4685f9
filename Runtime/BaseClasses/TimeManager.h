#pragma once

#include <cstdint>

#include "Runtime/BaseClasses/GameManager.h"

// The time manager as the object model reads it: the current time of the
// frame and of the fixed step, which of the two is active, and the frame
// count. The player's time stepping owns the clocks; this class holds only
// what the delayed calls read, and the setters stand in for the stepping.
class TimeManager : public GlobalGameManager
{
    VELKO_DECLARE_OBJECT_CLASS(TimeManager, GlobalGameManager)

    TimeManager(MemLabelIdentifier label, ObjectCreationMode mode);
    ~TimeManager() override;

    double GetCurFixedTime() const { return m_FixedTime; }
    double GetCurFrameTime() const { return m_FrameTime; }
    // The fixed step's time while a fixed step runs, the frame's otherwise.
    double GetCurTime() const { return m_InsideFixedStep ? m_FixedTime : m_FrameTime; }
    int32_t GetFrameCount() const { return m_FrameCount; }
    bool IsInsideFixedStep() const { return m_InsideFixedStep; }

    void SetCurFrameTime(double time) { m_FrameTime = time; }
    void SetCurFixedTime(double time) { m_FixedTime = time; }
    void SetInsideFixedStep(bool inside) { m_InsideFixedStep = inside; }
    void SetFrameCount(int32_t frameCount) { m_FrameCount = frameCount; }

private:
    double m_FixedTime = 0.0;
    double m_FrameTime = 0.0;
    bool m_InsideFixedStep = false;
    int32_t m_FrameCount = 0;
};

VELKO_DECLARE_CLASS_CALLBACKS(TimeManager)

// The time manager of manager slot 7; GetTimeManager expects it to exist,
// GetTimeManagerPtr answers null before the global managers are loaded.
TimeManager& GetTimeManager();
TimeManager* GetTimeManagerPtr();
