/*
 * Advances the game's clocks. Update moves the dynamic clock once per frame from real time, then
 * StepFixedTime is called repeatedly until the fixed clock has caught up and it answers false. The
 * active clock is a copy of one of the two, so code that changes a clock must refresh the copy for
 * readers to see it. Resets, level loads and pause changes only set flags that alter how the next
 * updates advance.
 */
#include "Runtime/Objects/BaseClasses/TimeManager.h"

#include <chrono>
#include <cmath>

#include "Core/Logging/LogAssert.h"
#include "Core/Serialize/TransferKinds.h"

namespace
{
// The advance of the frame after a reset, a level load or a pause change,
// whatever real time passed.
const double kStartupFrameStep = 0.02;
// The smallest advance of a frame.
const double kMinimumFrameStep = 0.00001;
const float kMinimumFixedTimestep = 0.0001f;
const float kMaximumFixedTimestep = 10.0f;

TimeManager::TimeSource s_DefaultTimeSource = nullptr;
void* s_DefaultTimeSourceData = nullptr;

float ClampFixedTimestep(float step)
{
    // Written so that NaN becomes the minimum: a step of 0 or less would
    // make the fixed-step loop endless.
    if (!(step >= kMinimumFixedTimestep))
        return kMinimumFixedTimestep;
    return step > kMaximumFixedTimestep ? kMaximumFixedTimestep : step;
}
} // namespace

double GetMonotonicTimeSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

float InverseDeltaTime(float dt)
{
    return dt > 0.00001f ? 1.0f / dt : 1.0f;
}

// The source and the fixed step must be set before ResetTime, which reads the clock and divides by
// the step.
TimeManager::TimeManager(MemLabelIdentifier label, ObjectCreationMode mode) : GlobalGameManager(label, mode)
{
    m_TimeSource = s_DefaultTimeSource;
    m_TimeSourceData = s_DefaultTimeSourceData;
    m_FixedTime.deltaTime = 0.02f;
    ResetTime(IsWorldPlaying());
}

TimeManager::~TimeManager() = default;

double TimeManager::Now() const
{
    return m_TimeSource != nullptr ? m_TimeSource(m_TimeSourceData) : GetMonotonicTimeSeconds();
}

// Managers that already exist keep the source they copied when they were made.
void TimeManager::SetDefaultTimeSource(TimeSource source, void* userData)
{
    s_DefaultTimeSource = source;
    s_DefaultTimeSourceData = userData;
}

// The stored start points are not moved, so a source that counts from another origin needs a
// ResetTime afterwards.
void TimeManager::SetTimeSource(TimeSource source, void* userData)
{
    m_TimeSource = source;
    m_TimeSourceData = userData;
}

void TimeManager::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    // Only the step is stored with the project, so the values derived from it are rebuilt after
    // loading.
    m_FixedTime.smoothDeltaTime = m_FixedTime.deltaTime;
    m_FixedTime.invDeltaTime = 1.0f / m_FixedTime.deltaTime;
}

void TimeManager::CheckConsistency()
{
    Super::CheckConsistency();
    m_FixedTime.deltaTime = ClampFixedTimestep(m_FixedTime.deltaTime);
    // The fixed step is clamped first, because the frame cap must allow at least one step of it.
    // The negated test also replaces a NaN cap.
    if (!(m_MaximumTimestep >= m_FixedTime.deltaTime))
        m_MaximumTimestep = m_FixedTime.deltaTime;
}

// Starts both clocks again from 0 but keeps the fixed step, the time scale and the frame cap.
void TimeManager::ResetTime(bool playing)
{
    m_DynamicTime.curTime = 0.0;
    m_DynamicTime.lastTime = 0.0;
    // The first Update after a reset leaves the clocks alone, so that frame reads these values:
    // 0.02 and 50 when playing.
    m_DynamicTime.deltaTime = playing ? float(kStartupFrameStep) : 0.0f;
    m_DynamicTime.invDeltaTime = playing ? 1.0f / float(kStartupFrameStep) : 0.0f;
    m_DynamicTime.smoothDeltaTime = 0.0f;
    m_DynamicTime.smoothingWeight = 0.0f;

    m_FixedTime.curTime = 0.0;
    m_FixedTime.lastTime = 0.0;
    m_FixedTime.invDeltaTime = 1.0f / m_FixedTime.deltaTime;

    m_ActiveTime = m_DynamicTime;
    m_InsideFixedStep = false;

    m_FirstFrameAfterReset = true;
    m_FirstFrameAfterPause = true;
    m_FirstFixedFrameAfterReset = true;

    m_FrameCount = 0;
    m_RenderFrameCount = 0;

    m_ZeroTime = m_StartTime = Now();

    m_FrameRealTime = 0.0;
    m_UnscaledDeltaTime = 0.0;
    m_LevelLoadOffset = 0.0;
}

void TimeManager::Update()
{
    const double now = Now();
    ++m_FrameCount;
    ++m_RenderFrameCount;

    // Unscaled time is measured before the early return and without caps, so it follows real time
    // even in frames that hold the game clock still.
    const double realTime = now - m_StartTime;
    m_UnscaledDeltaTime = realTime - m_FrameRealTime;
    m_FrameRealTime = realTime;

    // The pause flag stays set, so the frame after this one advances by the startup step. If that
    // frame comes at real time 103, the clock goes from 0 to 0.02 and the zero time becomes
    // 102.98; a frame at 103.05 then measures 0.05.
    if (m_FirstFrameAfterReset)
    {
        m_FirstFrameAfterReset = false;
        return;
    }

    const double current = m_DynamicTime.curTime;
    const double scale = m_TimeScale;
    double next;
    if (m_FirstFrameAfterPause)
    {
        next = current + kStartupFrameStep * scale;
    }
    else
    {
        const double elapsed = (now - m_ZeroTime) - current;
        // The cap applies to real time before scaling: a 2 second stall at scale 2 advances the
        // game by 2/3 of a second.
        if (elapsed > m_MaximumTimestep)
            next = current + scale * m_MaximumTimestep;
        else if (elapsed < kMinimumFrameStep)
            next = current + scale * kMinimumFrameStep;
        else if (std::fabs(scale - 1.0) <= 0.000001)
            next = now - m_ZeroTime; // exactly real time, without accumulated error
        else
            next = current + scale * elapsed;
    }

    m_DynamicTime.lastTime = current;
    m_DynamicTime.curTime = next;
    m_DynamicTime.deltaTime = float(next - current);
    m_DynamicTime.invDeltaTime = InverseDeltaTime(m_DynamicTime.deltaTime);

    // The weight makes the average start quickly: from 0 it becomes 0.2, so k is 1 and the first
    // delta is taken whole. Next it is 0.36 and k about 0.56, and k settles towards 0.2.
    m_DynamicTime.smoothingWeight = m_DynamicTime.smoothingWeight * 0.8f + 0.2f;
    const float k = 0.2f / m_DynamicTime.smoothingWeight;
    m_DynamicTime.smoothDeltaTime = (1.0f - k) * m_DynamicTime.smoothDeltaTime + k * m_DynamicTime.deltaTime;

    m_ActiveTime = m_DynamicTime;
    m_InsideFixedStep = false;

    // Later frames measure real time from here: time dropped by the caps is
    // never made up.
    m_ZeroTime = now - next;

    if (m_FirstFrameAfterPause)
    {
        m_FirstFrameAfterPause = false;
        // With the weight back at 0, the next frame's k is 1 and the artificial startup step drops
        // out of the average.
        m_DynamicTime.smoothingWeight = 0.0f;
    }
}

bool TimeManager::StepFixedTime()
{
    const double next = m_FixedTime.curTime + m_FixedTime.deltaTime;
    // With a step of 0.02 and the frame clock at 0.05, a fixed clock at 0 steps to 0.02 and 0.04,
    // then 0.06 lies ahead and the loop ends. The first step after a reset runs regardless.
    if (next <= m_DynamicTime.curTime || m_FirstFixedFrameAfterReset)
    {
        m_FixedTime.lastTime = m_FixedTime.curTime;
        // The first step after a reset runs at the current fixed time.
        if (next <= m_DynamicTime.curTime && !m_FirstFixedFrameAfterReset)
            m_FixedTime.curTime = next;
        m_ActiveTime = m_FixedTime;
        m_InsideFixedStep = true;
        m_FirstFixedFrameAfterReset = false;
        return true;
    }
    m_ActiveTime = m_DynamicTime;
    m_InsideFixedStep = false;
    return false;
}

void TimeManager::MarkLevelLoaded()
{
    // The clock itself runs on; a load at 12.5 stores -12.5, so time since the load starts at 0.
    m_LevelLoadOffset = -m_DynamicTime.curTime;
    m_FirstFrameAfterReset = true;
    m_FirstFrameAfterPause = true;
}

void TimeManager::MarkPauseChange()
{
    // The next advance is then the startup step times the scale, so real time spent paused is not
    // counted.
    m_FirstFrameAfterPause = true;
}

void TimeManager::SetTimeScale(float scale)
{
    // An accepted scale acts from the next Update; the current frame's delta stays as it is.
    if (scale >= 0.0f && scale <= 100.0f)
        m_TimeScale = scale;
    else
        ReportMessage("Time.timeScale is out of range. Needs to be between 0 and 100.", 0, "", 0, kErrorMode, 0);
}

double TimeManager::GetRealtimeSinceStartup() const
{
    // Reads the clock at the call, so the value moves within a frame and ignores scale and caps.
    // It counts from the last ResetTime.
    return Now() - m_StartTime;
}

void TimeManager::SetFixedDeltaTime(float fixedStep)
{
    // During a fixed step the active copy keeps the old delta until the next StepFixedTime.
    m_FixedTime.deltaTime = ClampFixedTimestep(fixedStep);
    m_FixedTime.smoothDeltaTime = m_FixedTime.deltaTime;
    m_FixedTime.invDeltaTime = 1.0f / m_FixedTime.deltaTime;
}

void TimeManager::SetCurFrameTime(double time)
{
    m_DynamicTime.curTime = time;
    // Refreshes the copy only when the dynamic clock is the active one; a fixed step in progress
    // keeps its own time.
    if (!m_InsideFixedStep)
        m_ActiveTime = m_DynamicTime;
}

void TimeManager::SetCurFixedTime(double time)
{
    m_FixedTime.curTime = time;
    if (m_InsideFixedStep)
        m_ActiveTime = m_FixedTime;
}

void TimeManager::SetInsideFixedStep(bool inside)
{
    m_InsideFixedStep = inside;
    m_ActiveTime = inside ? m_FixedTime : m_DynamicTime;
}

VELKO_IMPLEMENT_OBJECT_SERIALIZE(TimeManager)
VELKO_IMPLEMENT_CLASS(TimeManager)

TimeManager* GetTimeManagerPtr()
{
    // The cast is unchecked, so the slot must hold a TimeManager or null.
    return static_cast<TimeManager*>(GetManagerFromContext(ManagerContext::kTimeManager));
}

TimeManager& GetTimeManager()
{
    return *GetTimeManagerPtr();
}
