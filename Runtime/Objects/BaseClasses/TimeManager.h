#pragma once

#include <cstdint>

#include "Runtime/Objects/BaseClasses/GameManager.h"

// Seconds of the platform's monotonic clock.
double GetMonotonicTimeSeconds();

// 1 / dt when dt > 0.00001, else 1.
float InverseDeltaTime(float dt);

// Game time for the whole engine: a dynamic clock advanced once per frame
// from the monotonic clock (scaled and capped), a fixed clock advanced in
// fixed steps behind it, and the active clock that readers of the current
// time see (the fixed one during a fixed step). Main thread only.
class TimeManager : public GlobalGameManager
{
    VELKO_DECLARE_OBJECT_CLASS(TimeManager, GlobalGameManager)
    VELKO_DECLARE_OBJECT_SERIALIZE(TimeManager)

    // One clock.
    struct TimeRecord
    {
        double curTime = 0.0;
        double lastTime = 0.0;
        float deltaTime = 0.0f;
        float smoothDeltaTime = 0.0f;
        float smoothingWeight = 0.0f;
        float invDeltaTime = 0.0f;
    };

    // The clock the manager reads "now" from, in seconds; null for the
    // monotonic clock. Tests install a fake one.
    typedef double (*TimeSource)(void* userData);

    TimeManager(MemLabelIdentifier label, ObjectCreationMode mode);
    ~TimeManager() override;

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;

    // Once per frame, before the frame's steps.
    void Update();
    // One iteration of the fixed-step loop: true runs one fixed step now
    // (active clock = fixed clock); false ends the loop.
    bool StepFixedTime();
    void ResetTime(bool playing);
    void MarkLevelLoaded();
    void MarkPauseChange();
    // 0..100; anything else (NaN too) is reported and ignored.
    void SetTimeScale(float scale);
    double GetRealtimeSinceStartup() const;

    void SetTimeSource(TimeSource source, void* userData);
    // The source time managers made from now on start with (null: the
    // monotonic clock): a run at a fixed frame rate sets its clock before the
    // managers load, so even the start frames are the same every run.
    static void SetDefaultTimeSource(TimeSource source, void* userData);

    // --- The values scripts and modules read ---
    float GetTime() const { return float(m_ActiveTime.curTime); }
    float GetTimeSinceLevelLoad() const { return float(m_ActiveTime.curTime + m_LevelLoadOffset); }
    float GetDeltaTime() const { return m_ActiveTime.deltaTime; }
    float GetInvDeltaTime() const { return m_ActiveTime.invDeltaTime; }
    float GetSmoothDeltaTime() const { return m_ActiveTime.smoothDeltaTime; }
    float GetUnscaledDeltaTime() const { return float(m_UnscaledDeltaTime); }
    float GetFixedDeltaTime() const { return m_FixedTime.deltaTime; }
    float GetMaximumDeltaTime() const { return m_MaximumTimestep; }
    float GetTimeScale() const { return m_TimeScale; }
    int32_t GetFrameCount() const { return m_FrameCount; }
    int32_t GetRenderFrameCount() const { return m_RenderFrameCount; }
    bool IsInsideFixedStep() const { return m_InsideFixedStep; }

    double GetCurTime() const { return m_ActiveTime.curTime; }
    double GetCurFixedTime() const { return m_FixedTime.curTime; }
    double GetCurFrameTime() const { return m_DynamicTime.curTime; }
    const TimeRecord& GetActiveClock() const { return m_ActiveTime; }
    const TimeRecord& GetFixedClock() const { return m_FixedTime; }
    const TimeRecord& GetDynamicClock() const { return m_DynamicTime; }

    // Kept within 0.0001..10, as after loading.
    void SetFixedDeltaTime(float fixedStep);
    // The frame rate the display paces frames at; 0 when not paced by vSync.
    void SetVSyncFrameRate(int rate) { m_VSyncFrameRate = rate; }
    int GetVSyncFrameRate() const { return m_VSyncFrameRate; }
    void SetMaximumDeltaTime(float maximumStep) { m_MaximumTimestep = maximumStep; }

    // Direct clock settings for code that drives time without frames (the
    // delayed-call tests): they write the clocks and the active choice.
    void SetCurFrameTime(double time);
    void SetCurFixedTime(double time);
    void SetInsideFixedStep(bool inside);
    void SetFrameCount(int32_t frameCount) { m_FrameCount = frameCount; }

private:
    double Now() const;

    TimeRecord m_FixedTime;
    TimeRecord m_DynamicTime;
    TimeRecord m_ActiveTime;
    bool m_FirstFrameAfterReset = true;
    bool m_FirstFrameAfterPause = true;
    bool m_FirstFixedFrameAfterReset = true;
    int32_t m_FrameCount = 0;
    int32_t m_RenderFrameCount = 0;
    double m_ZeroTime = 0.0;
    double m_StartTime = 0.0;
    double m_LevelLoadOffset = 0.0;
    double m_FrameRealTime = 0.0;
    double m_UnscaledDeltaTime = 0.0;
    bool m_InsideFixedStep = false;
    float m_TimeScale = 1.0f;
    float m_MaximumTimestep = 1.0f / 3.0f;
    int m_VSyncFrameRate = 0;
    TimeSource m_TimeSource = nullptr;
    void* m_TimeSourceData = nullptr;
};

VELKO_DECLARE_CLASS_CALLBACKS(TimeManager)

// The time manager of manager slot 7; GetTimeManager expects it to exist,
// GetTimeManagerPtr answers null before the global managers are loaded.
TimeManager& GetTimeManager();
TimeManager* GetTimeManagerPtr();

template <class TransferFunction> void TimeManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_FixedTime.deltaTime, "Fixed Timestep");
    transfer.Transfer(m_MaximumTimestep, "Maximum Allowed Timestep");
    transfer.Transfer(m_TimeScale, "m_TimeScale");
}
