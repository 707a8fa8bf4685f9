#pragma once

#include <cstdint>

#include "kits/tween/SwooshTypes.h"

namespace SwooshKit
{
enum class SwooshSmoothingType : int32_t
{
    Lerp = 0,
    Slerp = 1,
};

// The game time the tween library runs on: the engine's, unless a tool or
// test sets a clock of its own (null gives the engine's back).
struct SwooshClock
{
    using Source = float (*)();
    static float time();
    static Source SetSource(Source source);
};

// A value that glides to each new target over `duration` seconds of game
// time, from wherever it was when the target was set.
template <class T> class SwooshSmoothed
{
public:
    SwooshSmoothingType smoothingType = SwooshSmoothingType::Lerp;
    float duration = 0.2f;

    SwooshSmoothed(const T& value) // NOLINT: a plain value converts
        : _currentValue(value), _target(value), _start(value), _startTime(SwooshClock::time())
    {
    }

    const T& smoothValue()
    {
        // No duration: at the target at once (0 / 0 would make the value NaN).
        const float t = duration > 0.0f ? (SwooshClock::time() - _startTime) / duration : 1.0f;
        if (smoothingType == SwooshSmoothingType::Lerp)
            _currentValue = T::Lerp(_start, _target, t);
        else if (smoothingType == SwooshSmoothingType::Slerp)
            _currentValue = T::Slerp(_start, _target, t);
        return _currentValue;
    }
    void set_smoothValue(const T& value)
    {
        _start = smoothValue();
        _startTime = SwooshClock::time();
        _target = value;
    }
    const T& target() const { return _target; }
    float x() const { return _currentValue.x; }
    float y() const { return _currentValue.y; }
    float z() const { return _currentValue.z; }
    void set_x(float v) { SetComponent(&T::x, v); }
    void set_y(float v) { SetComponent(&T::y, v); }
    void set_z(float v) { SetComponent(&T::z, v); }

protected:
    void SetComponent(float T::*component, float v)
    {
        T value = _target;
        value.*component = v;
        set_smoothValue(value);
    }

    T _currentValue;
    T _target;
    T _start;
    float _startTime;
};

using SwooshSmoothedVector3 = SwooshSmoothed<Vector3>;

class SwooshSmoothedQuaternion : public SwooshSmoothed<Quaternion>
{
public:
    using SwooshSmoothed<Quaternion>::SwooshSmoothed;
    float w() const { return _currentValue.w; }
    void set_w(float v) { SetComponent(&Quaternion::w, v); }
};
} // namespace SwooshKit
