/*
 * Advances one playing clip instance: its time, its events and its weight fade. Update moves
 * m_Time, which runs on without wrapping, and derives m_WrappedTime from the wrap mode; on the way
 * FireEvents walks the clip's sorted events, and afterwards a fade may end in Stop. Two bits of
 * m_Flags hold the event cursor: zero means that m_EventIndex is valid, the other values mean seek
 * again, no event ahead, or parked on an event at speed zero. Handlers may call the setters in the
 * middle of Update, so the cursor and m_WrappedTime are checked after each call.
 */
#include "Runtime/Simulation/Animation/AnimationState.h"

#include <cmath>
#include <limits>

#include "Runtime/Simulation/Animation/Animation.h"
#include "Runtime/Simulation/Animation/AnimationEventFiring.h"
#include "Core/Logging/LogAssert.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"

namespace
{
int Sign(float value)
{
    return value > 0.0f ? 1 : (value < 0.0f ? -1 : 0);
}

// Which repetition of the range a time lies in.
double CycleOf(double time, std::pair<float, float> range)
{
    // Over the range (1, 3), time 6 lies in cycle floor(5 / 2) = 2 and time 0 in cycle -1. An
    // empty range has only cycle 0.
    const double length = double(range.second) - double(range.first);
    return length > 0.0 ? std::floor((time - range.first) / length) : 0.0;
}
} // namespace

AnimationState::~AnimationState()
{
    // A state that shares another's array leaves it alone. Unlinking keeps RefreshClipStates from
    // reaching a dead state through the clip's list.
    if (HasFlag(kOwnsCurves))
        delete m_Curves;
    m_ClipLink.Unlink();
    ReleaseScriptWrapper();
}

void AnimationState::SetScriptWrapper(uint32_t handle, void** nativeSlot)
{
    // Without this the previous handle would never be freed, and its slot would go on pointing at
    // this state.
    ReleaseScriptWrapper();
    m_ScriptWrapperHandle = handle;
    m_ScriptWrapperSlot = nativeSlot;
}

void AnimationState::ReleaseScriptWrapper()
{
    // The slot lies in the script object that the handle holds, so it is cleared before the handle
    // is freed.
    if (m_ScriptWrapperSlot != nullptr)
        *m_ScriptWrapperSlot = nullptr;
    ScriptingGCHandleFree(m_ScriptWrapperHandle);
    m_ScriptWrapperHandle = 0;
    m_ScriptWrapperSlot = nullptr;
}

void AnimationState::Init(const std::string& name, AnimationClip* clip, int wrapMode, bool clone, double now, Animation* owner)
{
    m_Owner = owner;
    m_Clip = clip;
    // This replaces the whole flag word, kOwnsCurves included, so Init expects a state that owns
    // no curves yet.
    m_Flags = uint16_t(clone ? kClone : 0);
    if (clip != nullptr)
    {
        m_Range = clip->GetRange();
        m_ClipLink.state = this;
        m_ClipLink.InsertAfter(clip->GetStateUsers());
        SetFlag(kHasEvents, clip->HasEvents());
    }
    m_Name = name;
    m_Weight = 0.0f;
    m_FadeOutLength = 0.0f;
    m_WrappedTime = 0.0f;
    m_EventIndex = -1;
    m_Time = 0.0;
    m_LastUpdateTime = now;
    m_Layer = 0;
    m_Speed = 1.0f;
    SetCursor(kCursorReseek);
    // SetWrapMode reads the range, time and speed to work out the wrapped time and the stop time,
    // so it comes after they are set.
    SetWrapMode(wrapMode);
    m_Time = 0.0;
    m_WrappedTime = WrapTime(m_Range, m_WrapMode, 0.0f);
    m_Dirty = kDirtyRebind | kDirtyResort;
}

void AnimationState::SetCurves(std::vector<AnimationStateCurve>* curves, bool owned)
{
    // Passing the array already held changes only its ownership; deleting it here would leave
    // m_Curves dangling.
    if (HasFlag(kOwnsCurves) && curves != m_Curves)
        delete m_Curves;
    m_Curves = curves;
    SetFlag(kOwnsCurves, owned);
}

void AnimationState::RefreshClip(AnimationClip* clip)
{
    if (clip != nullptr)
    {
        m_Range = clip->GetRange();
        SetFlag(kHasEvents, clip->HasEvents());
    }
    else
    {
        // The range and the times keep their last values; only the clip and its events are gone.
        m_Clip = nullptr;
        SetFlag(kHasEvents, false);
    }
    m_Dirty |= kDirtyRebind;
}

void RefreshClipStates(AnimationClip* clip, ClipStateListNode& states)
{
    // The list is circular and `states` is its head, not a state. Nodes are unlinked only after
    // this walk, which still needs their next pointers.
    for (ClipStateListNode* node = states.next; node != &states; node = node->next)
        static_cast<AnimationState*>(node->state)->RefreshClip(clip);
    if (clip == nullptr)
    {
        while (states.IsLinked())
            states.next->Unlink();
    }
}

void AnimationState::SetTime(float time)
{
    m_Time = time;
    m_WrappedTime = WrapTime(m_Range, m_WrapMode, time);
    // The events jumped over do not fire. The next search starts at the new time and includes an
    // event that lies exactly on it.
    SetCursor(kCursorReseek);
}

void AnimationState::SetSpeed(float speed)
{
    // The cursor was parked on an event whose handler set the speed to zero. That event has fired,
    // so play resumes at its neighbour: from index 3, forward goes to 4 and backward to 2. In odd
    // ping-pong cycles the time runs against the speed, hence the flip.
    if (GetCursor() == kCursorMask && speed != 0.0f)
    {
        int direction = speed > 0.0f ? 1 : -1;
        if (m_WrapMode == kWrapPingPong && std::fmod(std::fabs(CycleOf(m_Time, m_Range)), 2.0) == 1.0)
            direction = -direction;
        SetCursor(0);
        m_EventIndex += direction;
    }
    else if (Sign(speed) != Sign(m_Speed))
        SetCursor(kCursorReseek);
    m_Speed = speed;
    RecomputeStopTime();
}

void AnimationState::SetLayer(int layer)
{
    m_Layer = layer;
    m_Dirty |= kDirtyResort;
}

void AnimationState::SetEnabled(bool enabled)
{
    // The clock restarts here; otherwise the next Update would take the whole disabled span as one
    // step.
    if (enabled && !IsEnabled())
        m_LastUpdateTime = CurrentAnimationTime();
    SetFlag(kEnabled, enabled);
}

void AnimationState::SetWeight(float weight, bool stopWhenFaded)
{
    m_Weight = weight;
    SetFlag(kFading | kAutoFadeOutStarted, false);
    SetFlag(kStopWhenFaded, stopWhenFaded);
}

void AnimationState::SetWeightTarget(float target, float length, bool stopWhenFaded)
{
    // From weight 0.25 to 1 in 0.5 seconds gives 1.5 per second. Lengths up to a millisecond get a
    // very high speed instead of a division by almost zero.
    const float speed = length > 0.001f ? (target - m_Weight) / length : (target - m_Weight) * 100000.0f;
    // A running fade to the same target is never slowed down: at 2 per second, a new request for 1
    // per second keeps the 2.
    const bool keepRunning = IsFading() && std::fabs(m_TargetWeight - target) < 0.0001f && std::fabs(m_FadeSpeed) > std::fabs(speed);
    if (!keepRunning)
        m_FadeSpeed = speed;
    // A weight already at its target would give speed zero, and ApplyFade would never see it pass
    // the target and finish.
    if (std::fabs(m_FadeSpeed) <= 0.0001f)
        m_FadeSpeed = 100000.0f;
    m_TargetWeight = target;
    SetFlag(kFading, true);
    SetFlag(kAutoFadeOutStarted, false);
    SetFlag(kStopWhenFaded, stopWhenFaded);
}

void AnimationState::SetWrapMode(int wrapMode)
{
    m_WrapMode = wrapMode;
    m_WrappedTime = WrapTime(m_Range, m_WrapMode, float(m_Time));
    RecomputeStopTime();
}

void AnimationState::RecomputeStopTime()
{
    // Playing backwards ends at the start of the range. The other modes have no end, which the
    // infinities express.
    if (m_WrapMode == kWrapDefault || m_WrapMode == kWrapOnce)
        m_StopTime = m_Speed >= 0.0f ? m_Range.second : m_Range.first;
    else
        m_StopTime = m_Speed < 0.0f ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
}

void AnimationState::Stop()
{
    // Tested before kEnabled is cleared below. The state is only marked, not deleted, because
    // ApplyFade and Update still use it after this returns.
    if (IsEnabled() && HasFlag(kAutoCleanup))
        SetFlag(kMarkedForDestruction, true);
    SetFlag(kEnabled | kFading | kStopWhenFaded, false);
    m_Time = 0.0;
    m_WrappedTime = WrapTime(m_Range, m_WrapMode, 0.0f);
    SetCursor(kCursorReseek);
}

bool AnimationState::ApplyFade(float dt, bool force)
{
    m_Weight += m_FadeSpeed * dt;
    const bool done = force || (m_FadeSpeed > 0.0f && m_Weight > m_TargetWeight) || (m_FadeSpeed <= 0.0f && m_Weight < m_TargetWeight);
    if (!done)
        return false;
    // The step usually overshoots, so the weight is set to the target: 0.9 at speed 2 for 0.1
    // seconds gives 1.1, then 1.
    m_Weight = m_TargetWeight;
    SetFlag(kFading | kAutoFadeOutStarted, false);
    if (!HasFlag(kStopWhenFaded))
        return false;
    // Saved before Stop rewinds m_WrappedTime; TemporaryReenable swaps it back in for the last
    // blend.
    m_StoppedTime = m_WrappedTime;
    Stop();
    return true;
}

void AnimationState::TemporaryReenable()
{
    // The swap parks the rewound time in m_StoppedTime, and the same swap in RestoreAfterReenable
    // undoes it, so the two calls must come in pairs.
    std::swap(m_WrappedTime, m_StoppedTime);
    m_SavedWeight = m_Weight;
    m_Weight = 0.0001001f;
    SetFlag(kEnabled, true);
}

void AnimationState::RestoreAfterReenable()
{
    std::swap(m_WrappedTime, m_StoppedTime);
    m_Weight = m_SavedWeight;
    SetFlag(kEnabled, false);
}

bool AnimationState::FireEvents(bool forward, float target)
{
    if (m_Clip == nullptr || m_Owner == nullptr)
        return true;
    std::vector<AnimationEvent>& events = m_Clip->m_Events;
    const int count = int(events.size());
    // Finds the nearest event in the direction of play, counting one exactly at the current time.
    // The first hit is the nearest because the events are sorted.
    if (GetCursor() == kCursorReseek)
    {
        int found = -1;
        if (forward)
        {
            for (int i = 0; i < count && found < 0; ++i)
                if (events[size_t(i)].time >= m_WrappedTime)
                    found = i;
        }
        else
        {
            for (int i = count - 1; i >= 0 && found < 0; --i)
                if (events[size_t(i)].time <= m_WrappedTime)
                    found = i;
        }
        if (found >= 0)
        {
            m_EventIndex = found;
            SetCursor(0);
        }
        else
            SetCursor(kCursorNoEvent);
    }
    if (GetCursor() != 0)
        return true;
    const int step = forward ? 1 : -1;
    const int oldSign = Sign(m_Speed);
    while (m_EventIndex >= 0 && m_EventIndex < count)
    {
        // The handler may change the clip's events; copy the one it gets.
        AnimationEvent event = events[size_t(m_EventIndex)];
        // An event past the target stays current for the next step. One exactly on the target
        // fires now, and the index then moves beyond it.
        if (forward ? event.time > target : event.time < target)
            return true;
        const float wrappedBefore = m_WrappedTime;
        FireAnimationEvent(event, *m_Owner, this, nullptr, nullptr);
        if (GetCursor() == 0)
        {
            m_EventIndex += step;
            continue;
        }
        // A handler set the time, stopped the state or turned its speed.
        if (GetCursor() == kCursorReseek && Sign(m_Speed) != oldSign && m_WrappedTime == wrappedBefore)
        {
            // Only the speed changed its sign, so the time goes back to the event. With range (0,
            // 2), m_Time 5.3 and an event at 1.2, cycle 2 gives 0 + 4 + 1.2 = 5.2.
            const double cycle = CycleOf(m_Time, m_Range);
            const double length = double(m_Range.second) - double(m_Range.first);
            m_Time = m_Range.first + cycle * length + (double(event.time) - m_Range.first);
            m_WrappedTime = event.time;
            // Speed zero parks the cursor on the fired event until SetSpeed moves it on; a
            // reversed speed goes straight to the event before it.
            if (m_Speed == 0.0f)
                SetCursor(kCursorMask);
            else
            {
                m_EventIndex -= step;
                SetCursor(0);
            }
        }
        return false;
    }
    return true;
}

bool AnimationState::Update(double now)
{
    const float dt = float(now - m_LastUpdateTime);
    m_LastUpdateTime = now;
    const float step = m_Speed * dt;
    bool stopped = false;
    if (step != 0.0f)
    {
        const double oldTime = m_Time;
        m_Time += step;
        const float before = m_WrappedTime;
        const float candidate = m_WrappedTime + step;
        float wrapped = candidate;
        const bool events = HasFlag(kHasEvents) && m_Clip != nullptr && m_Owner != nullptr;
        const bool forward = m_Speed >= 0.0f;
        const double start = m_Range.first;
        const double length = double(m_Range.second) - start;
        switch (m_WrapMode)
        {
        case kWrapDefault:
            if (events)
                FireEvents(forward, candidate);
            break;
        case kWrapOnce:
        case kWrapClampHold:
            wrapped = std::clamp(float(m_Time), m_Range.first, m_Range.second);
            if (events)
                FireEvents(forward, float(m_Time));
            break;
        case kWrapLoop:
            if (candidate >= m_Range.second || candidate < m_Range.first)
            {
                // With range (0, 2) and m_Time at 6.2, the result is 0.2: the events up to 2 fire
                // first, then those from the first one up to 0.2.
                wrapped = length > 0.0 ? float(start + (m_Time - start) - length * std::floor((m_Time - start) / length)) : m_Range.first;
                const bool ahead = candidate >= m_Range.second;
                if (events && FireEvents(ahead, ahead ? m_Range.second : m_Range.first))
                {
                    const int count = int(m_Clip->m_Events.size());
                    // Reached only when no handler interrupted the first walk; otherwise the
                    // cursor that the handler left must stand.
                    m_EventIndex = ahead ? 0 : count - 1;
                    SetCursor(0);
                    FireEvents(ahead, wrapped);
                }
            }
            else if (events)
                FireEvents(forward, candidate);
            break;
        case kWrapPingPong:
        {
            wrapped = WrapTime(m_Range, kWrapPingPong, float(m_Time));
            if (!events)
                break;
            const double oldCycle = CycleOf(oldTime, m_Range);
            const double newCycle = CycleOf(m_Time, m_Range);
            // Odd cycles run against the sign of the speed, so forward play walks the events
            // backwards there.
            auto directionIn = [&](double cycle) { return forward != (std::fmod(std::fabs(cycle), 2.0) == 1.0); };
            if (oldCycle == newCycle)
                FireEvents(directionIn(newCycle), wrapped);
            else
            {
                const bool oldDirection = directionIn(oldCycle);
                const float turn = oldDirection ? m_Range.second : m_Range.first;
                if (FireEvents(oldDirection, turn))
                {
                    const std::vector<AnimationEvent>& list = m_Clip->m_Events;
                    const int count = int(list.size());
                    int index = oldDirection ? count - 1 : 0;
                    // The walk to the turn has already fired an event lying exactly on it, so the
                    // way back starts at its neighbour.
                    if (index >= 0 && index < count && list[size_t(index)].time == turn)
                        index += oldDirection ? -1 : 1;
                    m_EventIndex = index;
                    SetCursor(0);
                    FireEvents(!oldDirection, wrapped);
                }
            }
            break;
        }
        default:
            ErrorString("Unknown wrapMode");
            break;
        }
        // A different value here means that a handler moved the time, and the step's own result
        // must not overwrite it.
        if (m_WrappedTime == before)
            m_WrappedTime = wrapped;
    }

    if (!HasFlag(kAutoFadeOutStarted) && (m_WrapMode == kWrapDefault || m_WrapMode == kWrapOnce) && IsEnabled())
    {
        // How far the time is past the start of the fade-out: with stop time 2, fade length 0.5
        // and time 1.6, it is 1.6 - 1.5 = 0.1.
        const float overshoot =
            m_Speed >= 0.0f ? float(m_Time) - (m_StopTime - m_FadeOutLength) : (m_StopTime + m_FadeOutLength) - float(m_Time);
        if (overshoot > 0.0f)
        {
            SetWeightTarget(0.0f, m_FadeOutLength, true);
            // Set after SetWeightTarget, which clears this flag; it keeps later updates from
            // starting the fade again.
            SetFlag(kAutoFadeOutStarted, true);
            // A fade-out length of zero forces the fade to finish, so the state stops in this same
            // update.
            stopped |= ApplyFade(overshoot, m_FadeOutLength == 0.0f);
        }
    }
    if (IsFading())
        stopped |= ApplyFade(dt, false);
    return stopped;
}
