#pragma once

#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kits/tween/SwooshEasing.h"
#include "kits/tween/SwooshTypes.h"

struct ScriptEnumerator;
namespace VelkoEngine
{
struct Transform;
struct Material;
} // namespace VelkoEngine

namespace SwooshKit
{
class AbstractGoTween;
class AbstractTweenProperty;
class SwooshTween;
class SwooshSpline;

using SwooshTweenHandler = std::function<void(AbstractGoTween*)>;
using SwooshPropertyPtr = std::shared_ptr<AbstractTweenProperty>;
using SwooshTweenPtr = std::shared_ptr<AbstractGoTween>;

inline constexpr float kSwooshInfinity = std::numeric_limits<float>::infinity();

// Counts the writes of every tween's settings: the manager's packed step
// keeps copies of them, taken again after any write.
struct SwooshSettingWrites
{
    static inline uint32_t count = 0;
};

// A readable and writable setting of a tween, used as the value itself.
template <class T> class SwooshSetting
{
public:
    SwooshSetting() = default;
    SwooshSetting(T value) : m_Value(value) {}
    SwooshSetting(const SwooshSetting&) = default;
    SwooshSetting& operator=(T value)
    {
        m_Value = value;
        ++SwooshSettingWrites::count;
        return *this;
    }
    SwooshSetting& operator=(const SwooshSetting& other) { return *this = other.m_Value; }
    SwooshSetting& operator+=(T value) { return *this = T(m_Value + value); }
    SwooshSetting& operator-=(T value) { return *this = T(m_Value - value); }
    SwooshSetting& operator*=(T value) { return *this = T(m_Value * value); }
    operator T() const { return m_Value; }
    T get() const { return m_Value; }

private:
    T m_Value{};
};

// One time line: a tween, or a chain or flow of them.
class AbstractGoTween
{
public:
    virtual ~AbstractGoTween() = default;

    // What each step reads comes first, in the tween's first cache line.
    SwooshSetting<SwooshTweenState> state = SwooshTweenState::Running;
    SwooshSetting<float> duration = 0.0f;
    SwooshSetting<float> totalDuration = 0.0f;
    SwooshSetting<float> timeScale = 1.0f;
    SwooshSetting<SwooshUpdateType> updateType = SwooshUpdateType::Update;
    SwooshSetting<SwooshLoopType> loopType = SwooshLoopType::RestartFromBeginning;
    // Below 0: infinite.
    SwooshSetting<int> iterations = 1;
    bool autoRemoveOnComplete = false;
    SwooshSetting<bool> isReversed = false;

protected:
    // A `SwooshTween`: the manager steps it without a virtual call.
    bool _isSingle = false;
    bool _didStart = false;
    bool _didComplete = false;
    bool _isLoopingBackOnPingPong = false;
    // The manager's packed step of float properties (SwooshFloatLanes in Swoosh.cpp).
    uint8_t _lane = 0;
    float _elapsedTime = 0.0f;
    float _totalElapsedTime = 0.0f;
    int _completedIterations = 0;
    // The manager's pass in which the tween left a lane that had stepped it.
    uint32_t _laneSteppedPass = 0;

public:
    int id = 0;

    bool isSingle() const { return _isSingle; }

    // A tween in the manager's packed step keeps its time there.
    float totalElapsedTime() const;
    bool isLoopoingBackOnPingPong() const;
    int completedIterations() const { return _completedIterations; }

    void setOnStartHandler(SwooshTweenHandler handler) { Handlers().onStart = std::move(handler); }
    void setOnCompleteHandler(SwooshTweenHandler handler) { Handlers().onComplete = std::move(handler); }

    void pause() { state = SwooshTweenState::Paused; }
    void play() { state = SwooshTweenState::Running; }
    void playForward();
    void playBackwards();
    void reverse() { isReversed = !isReversed; }
    // The start handler and the properties' start values do not run again.
    void restart(bool skipDelay = true);
    virtual void rewind() = 0;
    virtual void complete();
    // Shows that moment at once, also while paused.
    virtual void goTo(float time);
    void goToAndPlay(float time);
    // A coroutine that ends once the tween is complete or destroyed; it
    // keeps the tween alive while it waits.
    static ScriptEnumerator* waitForCompletion(SwooshTweenPtr tween);

    // One step of time already scaled by `timeScale`; true when this step
    // completed the tween (or asks the manager to drop it).
    virtual bool update(float deltaTime);
    virtual bool isValid() const = 0;
    virtual bool removeTweenProperty(const AbstractTweenProperty* property) = 0;
    virtual bool containsTweenProperty(const AbstractTweenProperty* property) const = 0;
    virtual std::vector<SwooshPropertyPtr> allTweenProperties() const = 0;
    virtual void destroy() { state = SwooshTweenState::Destroyed; }

    // Chains and flows answer true (their members are searched too).
    virtual bool isCollection() const { return false; }

protected:
    virtual void onStart();
    virtual void onComplete();
    // The iteration bookkeeping from `_totalElapsedTime`.
    void UpdateIterations();
    // Whether the iteration `_completedIterations` runs backwards.
    bool LoopingBack() const
    {
        if (loopType != SwooshLoopType::PingPong)
            return false;
        const bool odd = _completedIterations % 2 == 1;
        if (iterations < 0)
            return odd;
        return (_completedIterations < iterations && odd) || (_completedIterations >= iterations && !odd);
    }
    void StepTime(float deltaTime);

    // The handlers live apart, so the step's fields of a derived tween
    // stay near the base's.
    struct HandlerPair
    {
        SwooshTweenHandler onStart;
        SwooshTweenHandler onComplete;
    };
    HandlerPair& Handlers()
    {
        if (_handlers == nullptr)
            _handlers = std::make_unique<HandlerPair>();
        return *_handlers;
    }
    std::unique_ptr<HandlerPair> _handlers;

    friend class SwooshFloatLanes;
    friend struct Swoosh;
};

// How a tween is made: settings and the properties it animates. Every
// setter returns the config so that calls chain; one config may start any
// number of tweens.
class SwooshTweenConfig
{
public:
    SwooshTweenConfig();

    int id = 0;
    float delay = 0.0f;
    int iterations = 1;
    int timeScale = 1;
    SwooshLoopType loopType;
    SwooshEaseType easeType;
    bool isPaused = false;
    SwooshUpdateType propertyUpdateType;
    bool isFrom = false;
    SwooshTweenHandler onCompleteHandler;
    SwooshTweenHandler onStartHandler;

    const std::vector<SwooshPropertyPtr>& tweenProperties() const { return _tweenProperties; }

    SwooshTweenConfig& setDelay(float seconds);
    SwooshTweenConfig& setIterations(int count);
    SwooshTweenConfig& setIterations(int count, SwooshLoopType loop);
    SwooshTweenConfig& setTimeScale(int scale);
    SwooshTweenConfig& setEaseType(SwooshEaseType ease);
    SwooshTweenConfig& startPaused();
    SwooshTweenConfig& setUpdateType(SwooshUpdateType type);
    SwooshTweenConfig& setIsFrom();
    SwooshTweenConfig& onComplete(SwooshTweenHandler handler);
    SwooshTweenConfig& onStart(SwooshTweenHandler handler);
    SwooshTweenConfig& setId(int value);
    SwooshTweenConfig& addTweenProperty(SwooshPropertyPtr property);
    SwooshTweenConfig& clearProperties();

    SwooshTweenConfig& position(const Vector3& endValue, bool isRelative = false);
    SwooshTweenConfig& localPosition(const Vector3& endValue, bool isRelative = false);
    SwooshTweenConfig& positionPath(std::shared_ptr<SwooshSpline> path, bool isRelative = false,
                                    SwooshLookAtType lookAtType = SwooshLookAtType::None, VelkoEngine::Transform* lookTarget = nullptr);
    SwooshTweenConfig& scale(float endValue, bool isRelative = false);
    SwooshTweenConfig& scale(const Vector3& endValue, bool isRelative = false);
    SwooshTweenConfig& scalePath(std::shared_ptr<SwooshSpline> path, bool isRelative = false);
    SwooshTweenConfig& eulerAngles(const Vector3& endValue, bool isRelative = false);
    SwooshTweenConfig& localEulerAngles(const Vector3& endValue, bool isRelative = false);
    SwooshTweenConfig& rotation(const Vector3& endValue, bool isRelative = false);
    SwooshTweenConfig& localRotation(const Vector3& endValue, bool isRelative = false);
    SwooshTweenConfig& rotation(const Quaternion& endValue, bool isRelative = false);
    SwooshTweenConfig& localRotation(const Quaternion& endValue, bool isRelative = false);
    SwooshTweenConfig& materialColor(const Color& endValue, const std::string& colorName = "_Color", bool isRelative = false);
    SwooshTweenConfig& shake(const Vector3& shakeMagnitude, SwooshShakeType shakeType = SwooshShakeType::Position, int frameMod = 1,
                             bool useLocalProperties = false);
    SwooshTweenConfig& vector2Prop(const std::string& propertyName, const Vector2& endValue, bool isRelative = false);
    SwooshTweenConfig& vector3Prop(const std::string& propertyName, const Vector3& endValue, bool isRelative = false);
    SwooshTweenConfig& vector4Prop(const std::string& propertyName, const Vector4& endValue, bool isRelative = false);
    SwooshTweenConfig& colorProp(const std::string& propertyName, const Color& endValue, bool isRelative = false);
    SwooshTweenConfig& intProp(const std::string& propertyName, int endValue, bool isRelative = false);
    SwooshTweenConfig& floatProp(const std::string& propertyName, float endValue, bool isRelative = false);
    SwooshTweenConfig& vector3XProp(const std::string& propertyName, float endValue, bool isRelative = false);
    SwooshTweenConfig& vector3YProp(const std::string& propertyName, float endValue, bool isRelative = false);
    SwooshTweenConfig& vector3ZProp(const std::string& propertyName, float endValue, bool isRelative = false);
    SwooshTweenConfig& vector3PathProp(const std::string& propertyName, std::shared_ptr<SwooshSpline> path, bool isRelative = false);

private:
    std::vector<SwooshPropertyPtr> _tweenProperties;
};

// A tween of one target: its properties write the target's values. Tweens
// start on a cache line, so that a step reads two lines of it.
class alignas(64) SwooshTween final : public AbstractGoTween
{
public:
    SwooshTween(Trellis::ScriptObject* target, float duration, const SwooshTweenConfig& config, SwooshTweenHandler onComplete = nullptr);
    ~SwooshTween() override;

    Trellis::ScriptObject* target() const { return _target.get(); }
    SwooshSetting<float> delay = 0.0f;
    bool isFrom = false;

    SwooshEaseType easeType() const { return _easeType; }
    void set_easeType(SwooshEaseType value);

    void addTweenProperty(SwooshPropertyPtr property);
    bool removeTweenProperty(const AbstractTweenProperty* property) override;
    bool containsTweenProperty(const AbstractTweenProperty* property) const override;
    void clearTweenProperties()
    {
        _tweenPropertyList.clear();
        PropertiesChanged();
    }
    std::vector<SwooshPropertyPtr> allTweenProperties() const override { return _tweenPropertyList; }

    bool update(float deltaTime) override;
    // The manager's step: `update`, with the common case inline (SwooshStep.h).
    bool step(float deltaTime);

    bool isValid() const override { return _target.get() != nullptr; }
    void destroy() override;
    void rewind() override { rewind(true); }
    void rewind(bool skipDelay);
    void complete() override;
    void goTo(float time) override;

protected:
    void onStart() override;

private:
    // The first property's step goes straight to it, not through the list.
    void PropertiesChanged();
    // Out of the manager's packed step, its time written back (Swoosh.cpp).
    void LeavePackedStep();
    // The properties at the step's time; true when the step completed it.
    bool TickProperties();

    // The step's fields first.
    float _elapsedDelay = 0.0f;
    bool _delayComplete = false;
    bool _severalProperties = false;
    // The one property is a float's, stepped without a virtual call.
    bool _firstIsFloat = false;
    AbstractTweenProperty* _firstProperty = nullptr;
    SwooshObjectRef _target;
    SwooshEaseType _easeType = SwooshEaseType::Linear;
    // The tween's place in the manager's packed step, and which lane.
    int32_t _laneSlot = -1;
    std::vector<SwooshPropertyPtr> _tweenPropertyList;
    // The target the manager counts the tween under while it is listed.
    Trellis::ScriptObject* _listedTarget = nullptr;
    uint8_t _laneKind = 0;

    friend class SwooshFloatLanes;
    friend class AbstractTweenProperty;

public:
    std::string targetTypeString;
};

// Settings of a chain or flow.
class SwooshTweenCollectionConfig
{
public:
    SwooshTweenCollectionConfig();

    int id = 0;
    int iterations = 1;
    SwooshLoopType loopType;
    SwooshUpdateType propertyUpdateType;
    SwooshTweenHandler onCompleteHandler;
    SwooshTweenHandler onStartHandler;

    SwooshTweenCollectionConfig& setIterations(int count);
    SwooshTweenCollectionConfig& setIterations(int count, SwooshLoopType loop);
    SwooshTweenCollectionConfig& setUpdateType(SwooshUpdateType type);
    SwooshTweenCollectionConfig& onComplete(SwooshTweenHandler handler);
    SwooshTweenCollectionConfig& onStart(SwooshTweenHandler handler);
    SwooshTweenCollectionConfig& setId(int value);
};

// Members on one time line, each moved to its own local time at every step.
class AbstractGoTweenCollection : public AbstractGoTween
{
public:
    struct TweenFlowItem
    {
        TweenFlowItem(float start, SwooshTweenPtr member);
        // A pure delay.
        TweenFlowItem(float start, float length) : startTime(start), duration(length) {}
        float startTime = 0.0f;
        float duration = 0.0f;
        SwooshTweenPtr tween;
    };

    bool update(float deltaTime) override;
    bool isValid() const override { return true; }
    void rewind() override;
    void complete() override;
    bool removeTweenProperty(const AbstractTweenProperty* property) override;
    bool containsTweenProperty(const AbstractTweenProperty* property) const override;
    std::vector<SwooshPropertyPtr> allTweenProperties() const override;
    bool isCollection() const override { return true; }

    std::vector<std::shared_ptr<SwooshTween>> tweensWithTarget(Trellis::ScriptObject* target) const;
    const std::vector<TweenFlowItem>& items() const { return _tweenFlows; }

protected:
    explicit AbstractGoTweenCollection(const SwooshTweenCollectionConfig& config);
    // The checks every insertion makes; false when the item is refused.
    bool Admit(const TweenFlowItem& item, const char* kindName);
    void RecomputeTotal();

    std::vector<TweenFlowItem> _tweenFlows;
};

// Members one after the other.
class SwooshTweenChain : public AbstractGoTweenCollection
{
public:
    // Made paused and already in the manager; `play` starts it.
    static std::shared_ptr<SwooshTweenChain> Create(const SwooshTweenCollectionConfig& config = SwooshTweenCollectionConfig());

    SwooshTweenChain& append(SwooshTweenPtr tween);
    SwooshTweenChain& appendDelay(float delay);
    SwooshTweenChain& prepend(SwooshTweenPtr tween);
    SwooshTweenChain& prependDelay(float delay);

    explicit SwooshTweenChain(const SwooshTweenCollectionConfig& config) : AbstractGoTweenCollection(config) {}

private:
    void Append(TweenFlowItem item);
    void Prepend(TweenFlowItem item);
};

// Members each at a start time of its own; they may overlap.
class SwooshTweenFlow : public AbstractGoTweenCollection
{
public:
    static std::shared_ptr<SwooshTweenFlow> Create(const SwooshTweenCollectionConfig& config = SwooshTweenCollectionConfig());

    SwooshTweenFlow& insert(float startTime, SwooshTweenPtr tween);

    explicit SwooshTweenFlow(const SwooshTweenCollectionConfig& config) : AbstractGoTweenCollection(config) {}
};
} // namespace SwooshKit
