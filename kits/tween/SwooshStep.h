#pragma once

// A tween's step as the manager takes it, inline: the frame pass of many
// running tweens is bound by the instructions a tween costs.
#include "kits/tween/Swoosh.h"
#include "kits/tween/SwooshProperties.h"

namespace SwooshKit
{
// The flags of `AbstractGoTween::_lane`: the tween is in the manager's
// packed step; its properties are not one float field or setter (not tried
// again until they change).
inline constexpr uint8_t kSwooshInLane = 1;
inline constexpr uint8_t kSwooshLaneUnfit = 2;

[[gnu::always_inline]] inline bool SwooshTween::TickProperties()
{
    const float converted = _isLoopingBackOnPingPong ? duration - _elapsedTime : _elapsedTime;
    if (_firstIsFloat)
        static_cast<FloatTweenProperty*>(_firstProperty)->tick(converted);
    else if (_firstProperty != nullptr)
    {
        _firstProperty->tick(converted);
        if (_severalProperties)
            for (size_t i = 1; i < _tweenPropertyList.size(); ++i)
                _tweenPropertyList[i]->tick(converted);
    }
    if (state == SwooshTweenState::Complete)
    {
        if (!_didComplete)
            onComplete();
        return true;
    }
    return false;
}

// Most steps of a started tween stay inside its iteration: then only the
// time moves, with the same arithmetic as `update`; anything else is its.
[[gnu::always_inline]] inline bool SwooshTween::step(float deltaTime)
{
    if ((_lane & kSwooshInLane) != 0)
        return update(deltaTime);
    if (Swoosh::validateTargetObjectsEachTick && (_target.get() == nullptr || (_target.IsEngineObject() && !SwooshIsAlive(_target.get()))))
        return update(deltaTime);
    if (!_didStart || (!_delayComplete && _elapsedDelay < delay))
        return update(deltaTime);
    const float total = _totalElapsedTime + (isReversed ? -deltaTime : deltaTime);
    const float start = float(_completedIterations) * duration;
    if (!(total > start && total < start + duration && total < totalDuration))
        return update(deltaTime);
    _totalElapsedTime = total;
    _elapsedTime = total - start;
    _isLoopingBackOnPingPong = LoopingBack();
    return TickProperties();
}

} // namespace SwooshKit
