/*
 * Runs tweens and groups of tweens from their configs. A step adds time in StepTime, which lets
 * UpdateIterations split the total into whole iterations and a remainder and sets the Complete
 * state; a tween then ticks its properties with that time, while a collection moves its members
 * with goTo. The first step calls onStart before any time is added, and a true result from update
 * says that the tween is done. Chains and flows take their members out of the manager, so only the
 * collection moves them. Code that changes a tween's time or properties must first leave the
 * packed step.
 */
#include "kits/tween/SwooshTween.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Simulation/Scripting/ScriptBehaviourClasses.h"
#include "kits/tween/Swoosh.h"
#include "kits/tween/SwooshProperties.h"
#include "kits/tween/SwooshSpline.h"
#include "kits/tween/SwooshStep.h"

namespace SwooshKit
{
// ---- AbstractGoTween ---------------------------------------------------------

void AbstractGoTween::playForward()
{
    // Only direction and state change. The time and _didComplete stay, so a tween already at its
    // end finishes again on its next update without a second call of the completion handler.
    isReversed = false;
    state = SwooshTweenState::Running;
}

void AbstractGoTween::playBackwards()
{
    // Runs from the present time down to zero. At time zero the next update clamps there and
    // completes at once, so a full backward run needs the time moved to the end first.
    isReversed = true;
    state = SwooshTweenState::Running;
}

void AbstractGoTween::restart(bool)
{
    // Cleared so that the completion handler can run again. _didStart is left alone, and the
    // rewinds in this file do not clear it either, so the start handler is not repeated.
    _didComplete = false;
    rewind();
    // Must follow rewind, which leaves the tween paused.
    state = SwooshTweenState::Running;
}

void AbstractGoTween::complete()
{
    // With a negative count there is no end to jump to.
    if (iterations < 0)
        return;
    // The end of a backward run is time zero. Forward, a duration of 2 with 3 iterations gives an
    // elapsed time of 2, a total of 6 and a count of 3.
    if (isReversed)
    {
        _elapsedTime = 0.0f;
        _totalElapsedTime = 0.0f;
        _completedIterations = 0;
    }
    else
    {
        _elapsedTime = duration;
        _totalElapsedTime = totalDuration;
        _completedIterations = iterations;
    }
    // Running, not Complete: only the clock has moved. The next update finds the end, sets
    // Complete, applies the last values and calls the handler.
    state = SwooshTweenState::Running;
}

void AbstractGoTween::goTo(float time)
{
    // An endless tween has an infinite total, so only the lower bound limits it.
    _totalElapsedTime = std::clamp(time, 0.0f, float(totalDuration));
    UpdateIterations();
    // A step of zero length applies the new time to the target. The updates here do not look at
    // the paused state, so a paused tween moves too, and landing on the end completes it.
    update(0.0f);
}

void AbstractGoTween::goToAndPlay(float time)
{
    // Set before goTo because goTo may reach the end and set Complete; in the other order Running
    // would overwrite that.
    state = SwooshTweenState::Running;
    goTo(time);
}

// A coroutine that yields once for each check while the tween is unfinished, and not at all if it
// has already ended. The pointer is taken by value, so the waiting coroutine keeps the tween
// alive. Destroyed ends the wait as well, since such a tween would never reach Complete.
ScriptEnumerator* AbstractGoTween::waitForCompletion(SwooshTweenPtr tween)
{
    while (tween->state != SwooshTweenState::Complete && tween->state != SwooshTweenState::Destroyed)
        co_yield nullptr;
}

void AbstractGoTween::onStart()
{
    // Set before the handler runs, so a handler that calls goTo or update does not start the tween
    // a second time.
    _didStart = true;
    if (_handlers != nullptr && _handlers->onStart)
        _handlers->onStart(this);
}

void AbstractGoTween::onComplete()
{
    // Set before the handler for the same reason: if the handler steps the tween at its end again,
    // the check in the step finds the flag and does not call back.
    _didComplete = true;
    if (_handlers != nullptr && _handlers->onComplete)
        _handlers->onComplete(this);
}

// Inlined into every step: a call for each tween was a good part of its cost.
[[gnu::always_inline]] inline void AbstractGoTween::UpdateIterations()
{
    // Cleared first because the branch for zero length returns early and sets it only for
    // ping-pong.
    _isLoopingBackOnPingPong = false;
    // Written as a negated test so that a NaN duration lands here as well as zero and negative
    // ones.
    if (!(duration > 0.0f))
    {
        // No length: every iteration is over at once (dividing by the
        // duration would give infinities and NaN).
        _completedIterations = iterations >= 1 ? iterations.get() : 1;
        _elapsedTime = duration;
        // An even ping-pong count finishes on the way back: 2 iterations end where they began, 3
        // end at the far side.
        if (iterations >= 1 && loopType == SwooshLoopType::PingPong)
            _isLoopingBackOnPingPong = iterations % 2 == 0;
        return;
    }
    // Most steps stay in the iteration of the step before: no division then.
    const float iterationStart = float(_completedIterations) * duration;
    // Works in both directions. With a duration of 2 and a count of 1 the range is 2 up to but not
    // including 4: a total of 3.5 keeps the count, 4.1 makes it 2, and 1.9 in a backward run makes
    // it 0.
    if (!(_totalElapsedTime >= iterationStart && _totalElapsedTime < iterationStart + duration))
        _completedIterations = int(std::floor(_totalElapsedTime / duration));
    _isLoopingBackOnPingPong = LoopingBack();
    // At the very end the remainder would be 0 and show the start of an iteration. With a duration
    // of 2, 3 iterations and a total of 6, the elapsed time is held at 2 instead.
    if (iterations >= 1 && _completedIterations >= iterations)
        _elapsedTime = duration;
    else if (_totalElapsedTime < duration)
        _elapsedTime = _totalElapsedTime;
    else
        // The remainder after the whole iterations.
        _elapsedTime = _totalElapsedTime - float(_completedIterations) * duration;
}

// The base time update, inlined into each kind's step.
[[gnu::always_inline]] inline void AbstractGoTween::StepTime(float deltaTime)
{
    // Comes before the time moves, so the properties are prepared before their first tick.
    if (!_didStart)
        onStart();
    _totalElapsedTime += isReversed ? -deltaTime : deltaTime;
    // A long frame cannot overshoot: with a total duration of 2, 1.9 plus a step of 0.5 becomes 2,
    // not 2.4. Backward runs stop at 0 in the same way.
    _totalElapsedTime = std::clamp(_totalElapsedTime, 0.0f, float(totalDuration));
    UpdateIterations();
    // A tween without length is complete after its first step, whichever way it runs. The next
    // test leaves reversed tweens out because they begin with a full count and would otherwise
    // finish before moving.
    if (!(duration > 0.0f))
        state = SwooshTweenState::Complete;
    else if (iterations >= 1 && _completedIterations >= iterations && !isReversed)
        state = SwooshTweenState::Complete;
    // A reversed run, even an endless one, ends when it reaches zero.
    if (isReversed && _totalElapsedTime <= 0.0f)
        state = SwooshTweenState::Complete;
}

bool AbstractGoTween::update(float deltaTime)
{
    // The base has no properties to apply, so it moves the clock and reports that it is not done.
    StepTime(deltaTime);
    return false;
}

// ---- SwooshTweenConfig -------------------------------------------------------

SwooshTweenConfig::SwooshTweenConfig()
    : loopType(Swoosh::defaultLoopType), easeType(Swoosh::defaultEaseType), propertyUpdateType(Swoosh::defaultUpdateType)
{
}

// The setters return the config so that calls can be chained. A tween copies the plain values when
// it is built, so changing them later does not affect tweens that exist.
SwooshTweenConfig& SwooshTweenConfig::setDelay(float seconds)
{
    delay = seconds;
    return *this;
}
// A negative count makes the tween endless: its total duration becomes infinite and complete()
// does nothing.
SwooshTweenConfig& SwooshTweenConfig::setIterations(int count)
{
    iterations = count;
    return *this;
}
SwooshTweenConfig& SwooshTweenConfig::setIterations(int count, SwooshLoopType loop)
{
    iterations = count;
    loopType = loop;
    return *this;
}
SwooshTweenConfig& SwooshTweenConfig::setTimeScale(int scale)
{
    timeScale = scale;
    return *this;
}
SwooshTweenConfig& SwooshTweenConfig::setEaseType(SwooshEaseType ease)
{
    easeType = ease;
    return *this;
}
// The tween is then built in the Paused state and keeps it until a call such as playForward.
SwooshTweenConfig& SwooshTweenConfig::startPaused()
{
    isPaused = true;
    return *this;
}
SwooshTweenConfig& SwooshTweenConfig::setUpdateType(SwooshUpdateType type)
{
    propertyUpdateType = type;
    return *this;
}
SwooshTweenConfig& SwooshTweenConfig::setIsFrom()
{
    isFrom = true;
    return *this;
}
SwooshTweenConfig& SwooshTweenConfig::onComplete(SwooshTweenHandler handler)
{
    onCompleteHandler = std::move(handler);
    return *this;
}
SwooshTweenConfig& SwooshTweenConfig::onStart(SwooshTweenHandler handler)
{
    onStartHandler = std::move(handler);
    return *this;
}
SwooshTweenConfig& SwooshTweenConfig::setId(int value)
{
    id = value;
    return *this;
}
// The config shares ownership of the property. The first tween built from the config may take this
// very object, and later ones get clones.
SwooshTweenConfig& SwooshTweenConfig::addTweenProperty(SwooshPropertyPtr property)
{
    _tweenProperties.push_back(std::move(property));
    return *this;
}
// Tweens already built keep their properties, since they hold their own pointers.
SwooshTweenConfig& SwooshTweenConfig::clearProperties()
{
    _tweenProperties.clear();
    return *this;
}

// The world and local versions build the same kind of property and differ only in the last
// argument. The pairs for Euler angles and rotations below follow the same pattern.
SwooshTweenConfig& SwooshTweenConfig::position(const Vector3& endValue, bool isRelative)
{
    return addTweenProperty(std::make_shared<PositionTweenProperty>(endValue, isRelative, false));
}
SwooshTweenConfig& SwooshTweenConfig::localPosition(const Vector3& endValue, bool isRelative)
{
    return addTweenProperty(std::make_shared<PositionTweenProperty>(endValue, isRelative, true));
}
// Passes false for useLocalPosition, so a path added this way moves the target in world space. The
// spline is shared, not copied.
SwooshTweenConfig& SwooshTweenConfig::positionPath(std::shared_ptr<SwooshSpline> path, bool isRelative, SwooshLookAtType lookAtType,
                                                   VelkoEngine::Transform* lookTarget)
{
    return addTweenProperty(std::make_shared<PositionPathTweenProperty>(std::move(path), isRelative, false, lookAtType, lookTarget));
}
SwooshTweenConfig& SwooshTweenConfig::scale(float endValue, bool isRelative)
{
    return scale(Vector3(endValue, endValue, endValue), isRelative);
}
SwooshTweenConfig& SwooshTweenConfig::scale(const Vector3& endValue, bool isRelative)
{
    return addTweenProperty(std::make_shared<ScaleTweenProperty>(endValue, isRelative));
}
SwooshTweenConfig& SwooshTweenConfig::scalePath(std::shared_ptr<SwooshSpline> path, bool isRelative)
{
    return addTweenProperty(std::make_shared<ScalePathTweenProperty>(std::move(path), isRelative));
}
SwooshTweenConfig& SwooshTweenConfig::eulerAngles(const Vector3& endValue, bool isRelative)
{
    return addTweenProperty(std::make_shared<EulerAnglesTweenProperty>(endValue, isRelative, false));
}
SwooshTweenConfig& SwooshTweenConfig::localEulerAngles(const Vector3& endValue, bool isRelative)
{
    return addTweenProperty(std::make_shared<EulerAnglesTweenProperty>(endValue, isRelative, true));
}
SwooshTweenConfig& SwooshTweenConfig::rotation(const Vector3& endValue, bool isRelative)
{
    return addTweenProperty(std::make_shared<RotationTweenProperty>(endValue, isRelative, false));
}
SwooshTweenConfig& SwooshTweenConfig::localRotation(const Vector3& endValue, bool isRelative)
{
    return addTweenProperty(std::make_shared<RotationTweenProperty>(endValue, isRelative, true));
}
// Quaternion and Vector3 end values select different property classes, so the argument type
// decides how the turn is worked out.
SwooshTweenConfig& SwooshTweenConfig::rotation(const Quaternion& endValue, bool isRelative)
{
    return addTweenProperty(std::make_shared<RotationQuaternionTweenProperty>(endValue, isRelative, false));
}
SwooshTweenConfig& SwooshTweenConfig::localRotation(const Quaternion& endValue, bool isRelative)
{
    return addTweenProperty(std::make_shared<RotationQuaternionTweenProperty>(endValue, isRelative, true));
}
SwooshTweenConfig& SwooshTweenConfig::materialColor(const Color& endValue, const std::string& colorName, bool isRelative)
{
    return addTweenProperty(std::make_shared<MaterialColorTweenProperty>(endValue, colorName, isRelative));
}
SwooshTweenConfig& SwooshTweenConfig::shake(const Vector3& shakeMagnitude, SwooshShakeType shakeType, int frameMod, bool useLocalProperties)
{
    return addTweenProperty(std::make_shared<ShakeTweenProperty>(shakeMagnitude, shakeType, frameMod, useLocalProperties));
}
// The named properties are not checked here, as the config has no target yet. The check comes in
// SwooshTween::addTweenProperty, which logs and leaves out a property its target does not accept.
SwooshTweenConfig& SwooshTweenConfig::vector2Prop(const std::string& propertyName, const Vector2& endValue, bool isRelative)
{
    return addTweenProperty(std::make_shared<Vector2TweenProperty>(propertyName, endValue, isRelative));
}
SwooshTweenConfig& SwooshTweenConfig::vector3Prop(const std::string& propertyName, const Vector3& endValue, bool isRelative)
{
    return addTweenProperty(std::make_shared<Vector3TweenProperty>(propertyName, endValue, isRelative));
}
SwooshTweenConfig& SwooshTweenConfig::vector4Prop(const std::string& propertyName, const Vector4& endValue, bool isRelative)
{
    return addTweenProperty(std::make_shared<Vector4TweenProperty>(propertyName, endValue, isRelative));
}
SwooshTweenConfig& SwooshTweenConfig::colorProp(const std::string& propertyName, const Color& endValue, bool isRelative)
{
    return addTweenProperty(std::make_shared<ColorTweenProperty>(propertyName, endValue, isRelative));
}
SwooshTweenConfig& SwooshTweenConfig::intProp(const std::string& propertyName, int endValue, bool isRelative)
{
    return addTweenProperty(std::make_shared<IntTweenProperty>(propertyName, endValue, isRelative));
}
SwooshTweenConfig& SwooshTweenConfig::floatProp(const std::string& propertyName, float endValue, bool isRelative)
{
    return addTweenProperty(std::make_shared<FloatTweenProperty>(propertyName, endValue, isRelative));
}
SwooshTweenConfig& SwooshTweenConfig::vector3XProp(const std::string& propertyName, float endValue, bool isRelative)
{
    return addTweenProperty(std::make_shared<Vector3XTweenProperty>(propertyName, endValue, isRelative));
}
SwooshTweenConfig& SwooshTweenConfig::vector3YProp(const std::string& propertyName, float endValue, bool isRelative)
{
    return addTweenProperty(std::make_shared<Vector3YTweenProperty>(propertyName, endValue, isRelative));
}
SwooshTweenConfig& SwooshTweenConfig::vector3ZProp(const std::string& propertyName, float endValue, bool isRelative)
{
    return addTweenProperty(std::make_shared<Vector3ZTweenProperty>(propertyName, endValue, isRelative));
}
SwooshTweenConfig& SwooshTweenConfig::vector3PathProp(const std::string& propertyName, std::shared_ptr<SwooshSpline> path, bool isRelative)
{
    return addTweenProperty(std::make_shared<Vector3PathTweenProperty>(propertyName, std::move(path), isRelative));
}

// ---- SwooshTween -------------------------------------------------------------

SwooshTween::SwooshTween(Trellis::ScriptObject* target, float tweenDuration, const SwooshTweenConfig& config, SwooshTweenHandler onCompleteHandler)
    : _target(target)
{
    // The plain fields are filled before the properties are added below, because init receives
    // this tween and may read them.
    autoRemoveOnComplete = true;
    _isSingle = true;
    targetTypeString = SwooshTypeName(target);
    duration = tweenDuration;
    id = config.id;
    delay = config.delay;
    loopType = config.loopType;
    iterations = config.iterations;
    _easeType = config.easeType;
    updateType = config.propertyUpdateType;
    isFrom = config.isFrom;
    timeScale = float(config.timeScale);
    // Without any handler nothing is stored, and onStart and onComplete test _handlers for null. A
    // completion handler passed to the constructor takes precedence over the one in the config.
    if (config.onCompleteHandler || config.onStartHandler || onCompleteHandler)
        Handlers() = {config.onStartHandler, onCompleteHandler ? std::move(onCompleteHandler) : config.onCompleteHandler};
    state = config.isPaused ? SwooshTweenState::Paused : SwooshTweenState::Running;
    // init ties a property to one tween. The first tween built from a config uses the config's own
    // object; a second tween finds it initialized and takes a clone, so the two do not share start
    // values.
    for (const SwooshPropertyPtr& property : config.tweenProperties())
        addTweenProperty(property->isInitialized() ? property->clone() : property);
    // The delay is not part of the total: a duration of 2 with 3 iterations gives 6 whatever the
    // delay is.
    totalDuration = iterations < 0 ? kSwooshInfinity : float(iterations) * duration;
}

SwooshTween::~SwooshTween() = default;

void SwooshTween::set_easeType(SwooshEaseType value)
{
    _easeType = value;
    for (const SwooshPropertyPtr& property : _tweenPropertyList)
        property->setEaseType(value);
}

void SwooshTween::addTweenProperty(SwooshPropertyPtr property)
{
    // A refused property is logged and dropped, and the tween goes on with the rest.
    if (!property->validateTarget(target()))
    {
        SwooshLog(0, std::string("tween failed to validate target: ") + property->typeName());
        return;
    }
    // Equality is decided by Equals, not by address. The property added first stays.
    if (containsTweenProperty(property.get()))
    {
        SwooshLog(0, std::string("not adding tween property because one already exists: ") + property->typeName());
        return;
    }
    // Copied rather than moved, because init still needs the pointer below.
    _tweenPropertyList.push_back(property);
    PropertiesChanged();
    property->init(this);
}

// Refreshes what TickProperties reads each step in place of examining the list. It has to follow
// every change of _tweenPropertyList; otherwise _firstProperty could point at a property that is
// gone.
void SwooshTween::PropertiesChanged()
{
    _firstProperty = _tweenPropertyList.empty() ? nullptr : _tweenPropertyList.front().get();
    _severalProperties = _tweenPropertyList.size() > 1;
    // True only for a single property, because the float branch of TickProperties ticks the first
    // one and no others. With an empty list the cast of null gives null, so the flag is false.
    _firstIsFloat = !_severalProperties && dynamic_cast<FloatTweenProperty*>(_firstProperty) != nullptr;
    // The packed step holds the property's values and ease.
    if ((_lane & kSwooshInLane) != 0)
        LeavePackedStep();
    // A changed list may now qualify for the packed step, so the mark that it did not is removed.
    _lane &= uint8_t(~kSwooshLaneUnfit);
}

bool SwooshTween::removeTweenProperty(const AbstractTweenProperty* property)
{
    // Removes the first match and returns at once, since erase invalidates the iterator. The
    // argument need not be the stored object, only equal to it.
    for (auto it = _tweenPropertyList.begin(); it != _tweenPropertyList.end(); ++it)
        if ((*it)->Equals(property))
        {
            _tweenPropertyList.erase(it);
            PropertiesChanged();
            return true;
        }
    return false;
}

bool SwooshTween::containsTweenProperty(const AbstractTweenProperty* property) const
{
    for (const SwooshPropertyPtr& p : _tweenPropertyList)
        if (p->Equals(property))
            return true;
    return false;
}

void SwooshTween::onStart()
{
    // The start handler runs before the properties are prepared, so changes it makes to the target
    // are in place by then.
    AbstractGoTween::onStart();
    for (size_t i = 0; i < _tweenPropertyList.size(); ++i)
        _tweenPropertyList[i]->prepareForUse();
}

bool SwooshTween::update(float deltaTime)
{
    // The code below works on the tween's own fields, so the packed step has to be left first.
    if ((_lane & kSwooshInLane) != 0)
        LeavePackedStep();
    // This check is optional. It catches a target that is null and an engine object that has been
    // destroyed.
    if (Swoosh::validateTargetObjectsEachTick && (_target.get() == nullptr || (_target.IsEngineObject() && !SwooshIsAlive(_target.get()))))
    {
        SwooshLog(1, "target validation failed. destroying the tween to avoid errors. Target type: " + targetTypeString);
        // Forces removal even for a tween that was set to stay after completion. Neither the state
        // nor the completion handler is touched on this way out.
        autoRemoveOnComplete = true;
        return true;
    }
    if (!_delayComplete && _elapsedDelay < delay)
    {
        // With a time scale of 2, a step of 0.1 adds 0.05 to the delay. A scale of 0 adds nothing,
        // which avoids the division and keeps the tween waiting.
        if (timeScale != 0.0f)
            _elapsedDelay += deltaTime / timeScale;
        // The step that ends the delay does not move the tween, and its surplus is dropped. With a
        // delay of 0.25, a scale of 1 and steps of 0.1, the third step ends the delay and the
        // fourth is the first to animate.
        if (_elapsedDelay >= delay)
            _delayComplete = true;
        return false;
    }
    // Must come before TickProperties, which uses the time and the Complete state set here.
    StepTime(deltaTime);
    return TickProperties();
}

void SwooshTween::destroy()
{
    // Done while the property list is still whole, because the packed step works with a property
    // from it.
    if ((_lane & kSwooshInLane) != 0)
        LeavePackedStep();
    AbstractGoTween::destroy();
    _tweenPropertyList.clear();
    // Resets _firstProperty to null now that the list is empty, so a later tick has nothing to
    // call.
    PropertiesChanged();
    _target.Reset(nullptr);
}

// Resets the clock only. The target keeps its present look until the next update, and the tween
// stays paused until a caller sets it running.
void SwooshTween::rewind(bool skipDelay)
{
    if ((_lane & kSwooshInLane) != 0)
        LeavePackedStep();
    state = SwooshTweenState::Paused;
    _elapsedTime = 0.0f;
    _totalElapsedTime = 0.0f;
    _completedIterations = 0;
    _isLoopingBackOnPingPong = false;
    // When the delay is skipped, _elapsedDelay may keep its old value, because update looks at it
    // only while _delayComplete is false.
    _delayComplete = skipDelay;
    if (!skipDelay)
        _elapsedDelay = 0.0f;
}

void SwooshTween::complete()
{
    if (iterations < 0)
        return;
    if ((_lane & kSwooshInLane) != 0)
        LeavePackedStep();
    AbstractGoTween::complete();
    // Without this the next update could spend its step on the delay instead of finishing the
    // tween.
    _delayComplete = true;
}

void SwooshTween::goTo(float time)
{
    if ((_lane & kSwooshInLane) != 0)
        LeavePackedStep();
    // The time passed in does not count the delay. The delay is marked as over before the base
    // call, whose zero-length update would otherwise return while waiting and leave the target
    // unchanged.
    _delayComplete = true;
    _elapsedDelay = delay;
    AbstractGoTween::goTo(time);
}

// ---- Collections ---------------------------------------------------------------

SwooshTweenCollectionConfig::SwooshTweenCollectionConfig() : loopType(Swoosh::defaultLoopType), propertyUpdateType(Swoosh::defaultUpdateType)
{
}
SwooshTweenCollectionConfig& SwooshTweenCollectionConfig::setIterations(int count)
{
    iterations = count;
    return *this;
}
SwooshTweenCollectionConfig& SwooshTweenCollectionConfig::setIterations(int count, SwooshLoopType loop)
{
    iterations = count;
    loopType = loop;
    return *this;
}
SwooshTweenCollectionConfig& SwooshTweenCollectionConfig::setUpdateType(SwooshUpdateType type)
{
    propertyUpdateType = type;
    return *this;
}
SwooshTweenCollectionConfig& SwooshTweenCollectionConfig::onComplete(SwooshTweenHandler handler)
{
    onCompleteHandler = std::move(handler);
    return *this;
}
SwooshTweenCollectionConfig& SwooshTweenCollectionConfig::onStart(SwooshTweenHandler handler)
{
    onStartHandler = std::move(handler);
    return *this;
}
SwooshTweenCollectionConfig& SwooshTweenCollectionConfig::setId(int value)
{
    id = value;
    return *this;
}

// Reads the member's duration before the pointer is moved, which relies on duration being declared
// ahead of tween. The total leaves out a tween's own delay. A null member counts as length 0.
AbstractGoTweenCollection::TweenFlowItem::TweenFlowItem(float start, SwooshTweenPtr member)
    : startTime(start), duration(member != nullptr ? member->totalDuration.get() : 0.0f), tween(std::move(member))
{
}

AbstractGoTweenCollection::AbstractGoTweenCollection(const SwooshTweenCollectionConfig& config)
{
    id = config.id;
    loopType = config.loopType;
    iterations = config.iterations;
    updateType = config.propertyUpdateType;
    if (config.onCompleteHandler || config.onStartHandler)
        Handlers() = {config.onStartHandler, config.onCompleteHandler};
    timeScale = 1.0f;
    // Nothing plays until a play call, so members can be added first.
    state = SwooshTweenState::Paused;
    RecomputeTotal();
}

// Must be called after each change of the duration or the count. Here any count below 1 means
// endless; a duration of 5 with 2 iterations gives 10.
void AbstractGoTweenCollection::RecomputeTotal()
{
    totalDuration = iterations < 1 ? kSwooshInfinity : duration * float(iterations);
}

// Decides whether an item may join and, if so, takes its tween over. An item without a tween is a
// plain delay and passes unless its length is infinite.
bool AbstractGoTweenCollection::Admit(const TweenFlowItem& item, const char* kindName)
{
    if (item.tween != nullptr && !item.tween->isValid())
        return false;
    // An endless member would make the collection's duration infinite and leave no start time for
    // anything after it.
    if (std::isinf(item.duration))
    {
        SwooshLog(0, std::string("adding a Tween with infinite iterations to a ") + kindName + " is not permitted");
        return false;
    }
    // The manager must let go of the tween, or both it and the collection would step it. This
    // comes after the checks, so a refused tween stays with the manager.
    if (item.tween != nullptr)
        Swoosh::removeTween(item.tween.get());
    return true;
}

bool AbstractGoTweenCollection::update(float deltaTime)
{
    StepTime(deltaTime);
    // On the way back of a ping-pong the time is mirrored: with a duration of 6, an elapsed time
    // of 1 becomes 5.
    const float converted = _isLoopingBackOnPingPong ? duration - _elapsedTime : _elapsedTime;
    if (state == SwooshTweenState::Complete)
    {
        for (const TweenFlowItem& item : _tweenFlows)
            if (item.tween != nullptr && item.tween->state != SwooshTweenState::Complete)
            {
                // complete() only moves the member's clock to its end; the zero-length update
                // after it applies the values and lets the member call its own handler.
                item.tween->complete();
                item.tween->update(0.0f);
            }
        if (!_didComplete)
            onComplete();
        return true;
    }
    // Members are placed by absolute time, not by steps: one that starts at 2 is sent to 1.5 when
    // the collection is at 3.5. goTo clamps, so a finished member is held at its end, and it also
    // passes over the member's own delay.
    for (const TweenFlowItem& item : _tweenFlows)
        if (item.tween != nullptr && item.startTime < converted)
            item.tween->goTo(converted - item.startTime);
    return false;
}

void AbstractGoTweenCollection::rewind()
{
    // Resets the collection's clock alone. The members stay where they are until an update moves
    // them.
    state = SwooshTweenState::Paused;
    _elapsedTime = 0.0f;
    _totalElapsedTime = 0.0f;
    _completedIterations = 0;
    _isLoopingBackOnPingPong = false;
}

void AbstractGoTweenCollection::complete()
{
    if (iterations < 0)
        return;
    // Sets the collection's time to its end; its Complete state and handler follow with the next
    // update. The members below are moved right away, since goTo updates them.
    AbstractGoTween::complete();
    for (const TweenFlowItem& item : _tweenFlows)
        if (item.tween != nullptr)
            item.tween->goTo(item.tween->totalDuration);
}

bool AbstractGoTweenCollection::removeTweenProperty(const AbstractTweenProperty* property)
{
    // Stops at the first member that had an equal property, so one call removes at most one.
    // Nested collections are searched through the same virtual call.
    for (const TweenFlowItem& item : _tweenFlows)
        if (item.tween != nullptr && item.tween->removeTweenProperty(property))
            return true;
    return false;
}

bool AbstractGoTweenCollection::containsTweenProperty(const AbstractTweenProperty* property) const
{
    for (const TweenFlowItem& item : _tweenFlows)
        if (item.tween != nullptr && item.tween->containsTweenProperty(property))
            return true;
    return false;
}

// Joins the members' lists in list order, including those of nested collections. The pointers are
// shared, so a change made through the result reaches the running tweens.
std::vector<SwooshPropertyPtr> AbstractGoTweenCollection::allTweenProperties() const
{
    std::vector<SwooshPropertyPtr> all;
    for (const TweenFlowItem& item : _tweenFlows)
        if (item.tween != nullptr)
        {
            const std::vector<SwooshPropertyPtr> own = item.tween->allTweenProperties();
            all.insert(all.end(), own.begin(), own.end());
        }
    return all;
}

std::vector<std::shared_ptr<SwooshTween>> AbstractGoTweenCollection::tweensWithTarget(Trellis::ScriptObject* target) const
{
    std::vector<std::shared_ptr<SwooshTween>> found;
    for (const TweenFlowItem& item : _tweenFlows)
    {
        if (item.tween == nullptr)
            continue;
        // The test makes the static_cast below valid, and the recursion then covers collections at
        // any depth.
        if (item.tween->isCollection())
        {
            const auto inner = static_cast<const AbstractGoTweenCollection&>(*item.tween).tweensWithTarget(target);
            found.insert(found.end(), inner.begin(), inner.end());
        }
        else if (auto tween = std::dynamic_pointer_cast<SwooshTween>(item.tween); tween != nullptr && tween->target() == target)
            found.push_back(tween);
    }
    return found;
}

// Hands the chain to the manager while it is still empty and paused; the members are appended
// afterwards.
std::shared_ptr<SwooshTweenChain> SwooshTweenChain::Create(const SwooshTweenCollectionConfig& config)
{
    auto chain = std::make_shared<SwooshTweenChain>(config);
    Swoosh::addTween(chain);
    return chain;
}

void SwooshTweenChain::Append(TweenFlowItem item)
{
    if (!Admit(item, "TweenChain"))
        return;
    // The new item begins where the chain now ends, whatever start time it came with. With a
    // duration of 3, an item of length 2 starts at 3 and the chain becomes 5 long.
    item.startTime = duration;
    duration += item.duration;
    _tweenFlows.push_back(std::move(item));
    RecomputeTotal();
}

void SwooshTweenChain::Prepend(TweenFlowItem item)
{
    if (!Admit(item, "TweenChain"))
        return;
    // Makes room at the front: items at 0 and 3 move to 2 and 5 when one of length 2 is put before
    // them.
    for (TweenFlowItem& existing : _tweenFlows)
        existing.startTime += item.duration;
    item.startTime = 0.0f;
    duration += item.duration;
    // Goes to the back of the list although it starts first, so the order of a chain's list is not
    // its order in time; startTime is.
    _tweenFlows.push_back(std::move(item));
    RecomputeTotal();
}

SwooshTweenChain& SwooshTweenChain::append(SwooshTweenPtr tween)
{
    Append(TweenFlowItem(duration, std::move(tween)));
    return *this;
}
// Adds an item without a tween. It only takes up time, which is why loops over the members test
// for null.
SwooshTweenChain& SwooshTweenChain::appendDelay(float delay)
{
    Append(TweenFlowItem(duration, delay));
    return *this;
}
SwooshTweenChain& SwooshTweenChain::prepend(SwooshTweenPtr tween)
{
    Prepend(TweenFlowItem(0.0f, std::move(tween)));
    return *this;
}
SwooshTweenChain& SwooshTweenChain::prependDelay(float delay)
{
    Prepend(TweenFlowItem(0.0f, delay));
    return *this;
}

std::shared_ptr<SwooshTweenFlow> SwooshTweenFlow::Create(const SwooshTweenCollectionConfig& config)
{
    auto flow = std::make_shared<SwooshTweenFlow>(config);
    Swoosh::addTween(flow);
    return flow;
}

// Places a tween at a time of the caller's choice, so members may overlap or leave gaps, unlike in
// a chain.
SwooshTweenFlow& SwooshTweenFlow::insert(float startTime, SwooshTweenPtr tween)
{
    TweenFlowItem item(startTime, std::move(tween));
    if (!Admit(item, "TweenFlow"))
        return *this;
    // Copied, not moved, because the item's times are still needed below.
    _tweenFlows.push_back(item);
    // The stable sort keeps members with equal start times in the order they were inserted, which
    // is also the order in which update moves them.
    std::stable_sort(_tweenFlows.begin(), _tweenFlows.end(), [](const TweenFlowItem& a, const TweenFlowItem& b) { return a.startTime < b.startTime; });
    // The flow only grows: with a duration of 5, a tween of length 2 inserted at 1 ends at 3 and
    // changes nothing, while one of length 3 at 4 extends the flow to 7.
    duration = std::max(item.startTime + item.duration, float(duration));
    RecomputeTotal();
    return *this;
}
} // namespace SwooshKit
