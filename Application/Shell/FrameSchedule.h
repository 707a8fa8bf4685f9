#pragma once

#include <chrono>
#include <cstdint>

// When the shell's frames fall due: frame n of a schedule at
// origin + n * interval / 60 s, counted from the origin, so neither the time
// a frame takes nor the rounding of one interval adds up over a run. A run
// that fell more than `maxBehind` frames behind (a long load, a stop in a
// debugger) starts a new schedule instead of running the missed frames back
// to back; so does a change of the interval.
class FrameSchedule
{
public:
    typedef std::chrono::steady_clock Clock;

    FrameSchedule(Clock::time_point origin, int maxBehind) : m_Origin(origin), m_MaxBehind(maxBehind) {}

    // The time the next frame falls due, `now` being the current time and
    // `interval` the refreshes of a 60 Hz display per frame.
    Clock::time_point NextDue(Clock::time_point now, int interval)
    {
        if (interval != m_Interval)
        {
            // The new rate starts where the last frame fell due.
            m_Origin = Due(m_Count);
            m_Count = 0;
            m_Interval = interval;
        }
        if (now - Due(m_Count) > Clock::duration(TickNanoseconds(m_MaxBehind)))
        {
            m_Origin = now;
            m_Count = 0;
        }
        return Due(++m_Count);
    }

private:
    int64_t TickNanoseconds(int64_t frames) const { return frames * int64_t(m_Interval) * 1000000000LL / 60; }
    Clock::time_point Due(int64_t frame) const
    {
        return m_Origin + std::chrono::duration_cast<Clock::duration>(std::chrono::nanoseconds(TickNanoseconds(frame)));
    }

    Clock::time_point m_Origin;
    int64_t m_Count = 0;
    int m_Interval = 1;
    int m_MaxBehind;
};
