#include "kits/tween/Swoosh.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "Runtime/Simulation/Scripting/ScriptBehaviourRegistration.h"
#include "kits/tween/SwooshDummyPath.h"
#include "kits/tween/SwooshProperties.h"
#include "kits/tween/SwooshStep.h"
#include "scripting-api/Application/Debug.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Object/GameObject.h"
#include "scripting-api/ScriptingAPIModule.h"
#include "scripting-api/Transform/Transform.h"

namespace SwooshKit
{
namespace
{
std::vector<SwooshTweenPtr>& Tweens()
{
    // Never destroyed: the module's clean-up empties it while the script
    // runtime still runs, and nothing may free a handle after that.
    static auto* tweens = new std::vector<SwooshTweenPtr>();
    return *tweens;
}

SwooshObjectRef& InstanceRef()
{
    static auto* ref = new SwooshObjectRef();
    return *ref;
}

bool sApplicationIsQuitting = false;
const size_t kPrefetchAhead = 8;

std::string Formatted(const std::string& format, const std::vector<std::string>& params)
{
    std::string out = format;
    for (size_t i = 0; i < params.size(); ++i)
    {
        const std::string key = "{" + std::to_string(i) + "}";
        for (size_t at = out.find(key); at != std::string::npos; at = out.find(key, at + params[i].size()))
            out.replace(at, key.size(), params[i]);
    }
    return out;
}

SwooshLogSink sSwooshLogSink = nullptr;

// Whether the tween was added by `handleDuplicatePropertiesInTween`'s rule.
bool HandleDuplicatePropertiesInTween(SwooshTween& tween)
{
    const auto others = Swoosh::tweensWithTarget(tween.target(), false);
    const auto properties = tween.allTweenProperties();
    for (const auto& other : others)
        for (const SwooshPropertyPtr& property : properties)
        {
            if (!other->containsTweenProperty(property.get()))
                continue;
            if (Swoosh::duplicatePropertyRule == SwooshDuplicatePropertyRuleType::DontAddCurrentProperty)
                return true;
            if (Swoosh::duplicatePropertyRule == SwooshDuplicatePropertyRuleType::RemoveRunningProperty)
                other->removeTweenProperty(property.get());
            return false;
        }
    return false;
}
} // namespace

// ---- The packed step of float properties -----------------------------------------

// Running tweens of one float of a script object, a plain field or through
// its setter, packed by update type, writer and ease with copies of what
// their step reads: a lane steps its tweens in one loop, the ease inline,
// the field written straight or the setter called, and reads the tweens
// themselves only at an iteration's end. A tween joins after a full step of
// the walk that left it started and running; a loop wraps into its next
// iteration in the lane, and the tween goes back to the walk for any other
// step that is not the common one (completion, a time right at an
// iteration's start) and whenever a call changes its time or properties (it
// writes its time back first). A write of any tween's setting has every
// copy taken again before the next step. It stays out while another tween
// of the manager has its target, so that tweens of one value still write
// it in the walk's order.
//
// A setter may do anything, also to the tweens: while the lanes step, a
// tween that leaves one leaves a hole (closed after the pass), no tween
// joins, and one that leaves after its lane stepped it in this pass is not
// stepped again by the walk of the pass.
class SwooshFloatLanes
{
public:
    static SwooshFloatLanes& Get()
    {
        // Never destroyed, like the list.
        static auto* lanes = new SwooshFloatLanes();
        return *lanes;
    }

    size_t size() const { return _count; }
    // The pass the walk steps: tweens marked with it were stepped by a lane.
    uint32_t pass() const { return _pass; }
    void SetEnabledForTests(bool enabled) { _enabled = enabled; }

    // The manager listed or dropped a tween.
    void Listed(SwooshTween& tween)
    {
        tween._listedTarget = tween.target();
        TargetRecord& record = _targets[tween._listedTarget];
        if (++record.tweens > 1 && record.packed != nullptr)
            Evict(*record.packed);
    }
    void Unlisted(SwooshTween& tween)
    {
        if ((tween._lane & kSwooshInLane) != 0)
            Evict(tween);
        auto it = _targets.find(tween._listedTarget);
        if (it != _targets.end() && --it->second.tweens == 0)
            _targets.erase(it);
        tween._listedTarget = nullptr;
    }

    // After a full step of the walk that left the tween running.
    void TryAdmit(SwooshTween& tween)
    {
        if ((tween._lane & (kSwooshInLane | kSwooshLaneUnfit)) != 0 || _stepping || !_enabled)
            return;
        auto* property = tween._severalProperties ? nullptr : dynamic_cast<FloatTweenProperty*>(tween._firstProperty);
        if (property == nullptr || (property->field() == nullptr && !property->setter()) || tween._target.IsEngineObject())
        {
            tween._lane |= kSwooshLaneUnfit;
            return;
        }
        const int type = int(tween.updateType.get());
        if (!tween._didStart || DelayPending(tween) || type < 0 || type >= kUpdateTypes)
            return;
        const bool viaSetter = property->field() == nullptr;
        void* dest = viaSetter ? static_cast<void*>(property->setter().target) : static_cast<void*>(property->field());
        Hot hot{dest, property->startValue(), property->diffValue(), tween._totalElapsedTime};
        if (!TakeSettings(tween, hot))
            return;
        auto record = _targets.find(tween._listedTarget);
        if (record == _targets.end() || record->second.tweens != 1)
            return;
        const uint8_t kind = KindOf(property->easeFunction());
        const int writer = viaSetter ? kViaSetter : kField;
        Lane& lane = _lanes[type][writer][kind];
        tween._laneSlot = int32_t(lane.hot.size());
        tween._laneKind = uint8_t((type * kWriterCount + writer) * kKindCount + kind);
        tween._lane |= kSwooshInLane;
        lane.hot.push_back(hot);
        lane.tweens.push_back(&tween);
        if (kind == kOther)
            lane.eases.push_back(property->easeFunction());
        if (viaSetter)
            lane.sets.push_back(property->setter().set);
        record->second.packed = &tween;
        ++_count;
    }

    // Out of its lane, its time written back.
    void Evict(SwooshTween& tween) { Evict(tween, true); }

    float TotalElapsedTime(const SwooshTween& tween) { return LaneOf(tween).hot[size_t(tween._laneSlot)].total; }
    bool LoopingBack(const SwooshTween& tween) { return LaneOf(tween).hot[size_t(tween._laneSlot)].looping != 0; }

    // Steps the lanes of the update type; tweens that need their full step
    // leave for the walk, which takes them in this pass.
    void Step(SwooshUpdateType updateType, float deltaTime)
    {
        // A pass a setter started: the lanes are stepped once.
        if (_stepping)
            return;
        ++_pass;
        _passType = int(updateType);
        _progressOrder = 0;
        _progressSlot = -1;
        const int type = int(updateType);
        if (_count != 0 && type >= 0 && type < kUpdateTypes)
        {
            _stepping = true;
            if (_seenWrites != SwooshSettingWrites::count)
                TakeAllSettings();
            StepKinds<kField>(type, deltaTime);
            StepKinds<kViaSetter>(type, deltaTime);
            _stepping = false;
            CloseHoles();
        }
        _progressOrder = kOrders;
    }

    // Before the manager drops every tween.
    void Clear()
    {
        for (auto& types : _lanes)
            for (auto& writers : types)
                for (Lane& lane : writers)
                    // From the end: outside a pass the last entry moves.
                    for (size_t i = lane.tweens.size(); i-- > 0;)
                        if (lane.tweens[i] != nullptr)
                            Evict(*lane.tweens[i], true);
        _targets.clear();
    }

private:
    enum Kind : uint8_t
    {
        kLinear,
        kQuadIn,
        kQuadOut,
        kQuadInOut,
        kSineIn,
        kSineOut,
        kSineInOut,
        kOther,
        kKindCount,
    };
    enum Writer : uint8_t
    {
        kField,
        kViaSetter,
        kWriterCount,
    };
    static constexpr int kUpdateTypes = 4;
    // The lanes of one update type in the order they step.
    static constexpr int kOrders = int(kWriterCount) * int(kKindCount);

    // What a step reads and writes: the field (or the target its setter
    // takes; null in a hole), the ease's start and change, the time, and
    // copies of the settings for the current iteration.
    struct Hot
    {
        void* dest;
        float start;
        float diff;
        float total;
        float iterationStart = 0.0f;
        // The step stays common while the time is below this.
        float limit = 0.0f;
        float duration = 0.0f;
        // The time scale, negative when reversed.
        float scale = 0.0f;
        uint32_t looping = 0;
    };
    struct Lane
    {
        std::vector<Hot> hot;
        // Null in a hole.
        std::vector<SwooshTween*> tweens;
        // The other lane's eases, entry by entry.
        std::vector<SwooshEaseFunction> eases;
        // A setter lane's setters, entry by entry.
        std::vector<SwooshSetFunction<float>> sets;
    };
    struct TargetRecord
    {
        uint32_t tweens = 0;
        SwooshTween* packed = nullptr;
    };

    static bool DelayPending(const SwooshTween& tween) { return !tween._delayComplete && tween._elapsedDelay < tween.delay; }

    // The copies of the tween's settings; false when its step cannot be the
    // common one.
    static bool TakeSettings(const SwooshTween& tween, Hot& hot)
    {
        const float duration = tween.duration;
        hot.duration = duration;
        hot.iterationStart = float(tween._completedIterations) * duration;
        const float end = hot.iterationStart + duration;
        const float total = tween.totalDuration;
        if (std::isnan(end) || std::isnan(total))
            return false;
        hot.limit = std::min(end, total);
        hot.scale = tween.isReversed ? -float(tween.timeScale) : float(tween.timeScale);
        hot.looping = tween.LoopingBack() ? 1 : 0;
        return true;
    }

    static void WriteBack(SwooshTween& tween, const Hot& hot)
    {
        tween._totalElapsedTime = hot.total;
        tween._elapsedTime = hot.total - hot.iterationStart;
        tween._isLoopingBackOnPingPong = hot.looping != 0;
    }

    static int TypeOf(const SwooshTween& tween) { return tween._laneKind / kOrders; }
    static int OrderOf(const SwooshTween& tween) { return tween._laneKind % kOrders; }
    Lane& LaneOf(const SwooshTween& tween)
    {
        const int order = OrderOf(tween);
        return _lanes[TypeOf(tween)][order / kKindCount][order % kKindCount];
    }

    // Whether a lane has stepped the tween in the current pass.
    bool SteppedThisPass(const SwooshTween& tween) const
    {
        if (TypeOf(tween) != _passType)
            return false;
        const int order = OrderOf(tween);
        return order < _progressOrder || (order == _progressOrder && tween._laneSlot <= _progressSlot);
    }

    // `mayBeStepped` false: the lane leaves it for the walk to step now.
    void Evict(SwooshTween& tween, bool mayBeStepped)
    {
        Lane& lane = LaneOf(tween);
        const size_t slot = size_t(tween._laneSlot);
        WriteBack(tween, lane.hot[slot]);
        if (mayBeStepped && SteppedThisPass(tween))
            tween._laneSteppedPass = _pass;
        if (_stepping)
        {
            lane.hot[slot].dest = nullptr;
            lane.tweens[slot] = nullptr;
            _holes = true;
        }
        else
        {
            if (slot + 1 != lane.hot.size())
            {
                lane.hot[slot] = lane.hot.back();
                lane.tweens[slot] = lane.tweens.back();
                lane.tweens[slot]->_laneSlot = int32_t(slot);
                if (!lane.eases.empty())
                    lane.eases[slot] = lane.eases.back();
                if (!lane.sets.empty())
                    lane.sets[slot] = lane.sets.back();
            }
            lane.hot.pop_back();
            lane.tweens.pop_back();
            if (!lane.eases.empty())
                lane.eases.pop_back();
            if (!lane.sets.empty())
                lane.sets.pop_back();
        }
        tween._lane &= uint8_t(~kSwooshInLane);
        tween._laneSlot = -1;
        if (auto record = _targets.find(tween._listedTarget); record != _targets.end() && record->second.packed == &tween)
            record->second.packed = nullptr;
        --_count;
    }

    // After the lanes stepped: the holes closed, the order kept.
    void CloseHoles()
    {
        if (!_holes)
            return;
        _holes = false;
        for (auto& types : _lanes)
            for (auto& writers : types)
                for (Lane& lane : writers)
                {
                    size_t kept = 0;
                    for (size_t i = 0; i < lane.tweens.size(); ++i)
                    {
                        if (lane.tweens[i] == nullptr)
                            continue;
                        lane.hot[kept] = lane.hot[i];
                        lane.tweens[kept] = lane.tweens[i];
                        lane.tweens[kept]->_laneSlot = int32_t(kept);
                        if (!lane.eases.empty())
                            lane.eases[kept] = lane.eases[i];
                        if (!lane.sets.empty())
                            lane.sets[kept] = lane.sets[i];
                        ++kept;
                    }
                    lane.hot.resize(kept);
                    lane.tweens.resize(kept);
                    if (!lane.eases.empty())
                        lane.eases.resize(kept);
                    if (!lane.sets.empty())
                        lane.sets.resize(kept);
                }
    }

    // After a write of some tween's setting: every copy again, and out go
    // those no longer running, of another update type or waiting a delay.
    void TakeAllSettings()
    {
        _seenWrites = SwooshSettingWrites::count;
        for (int type = 0; type < kUpdateTypes; ++type)
            for (auto& writers : _lanes[type])
                for (Lane& lane : writers)
                    for (size_t i = 0; i < lane.hot.size();)
                    {
                        if (lane.tweens[i] == nullptr)
                        {
                            ++i;
                            continue;
                        }
                        SwooshTween& tween = *lane.tweens[i];
                        Hot taken = lane.hot[i];
                        if (tween.state != SwooshTweenState::Running || int(tween.updateType.get()) != type || DelayPending(tween) ||
                            !TakeSettings(tween, taken))
                        {
                            // Outside a pass the last entry moves here.
                            Evict(tween, true);
                            if (_stepping)
                                ++i;
                            continue;
                        }
                        lane.hot[i] = taken;
                        ++i;
                    }
    }

    static uint8_t KindOf(SwooshEaseFunction ease)
    {
        const std::pair<SwooshEaseFunction, Kind> kinds[] = {
            {&SwooshEaseLinear::EaseNone, kLinear},          {&SwooshEaseQuadratic::EaseIn, kQuadIn},
            {&SwooshEaseQuadratic::EaseOut, kQuadOut},       {&SwooshEaseQuadratic::EaseInOut, kQuadInOut},
            {&SwooshEaseSinusoidal::EaseIn, kSineIn},        {&SwooshEaseSinusoidal::EaseOut, kSineOut},
            {&SwooshEaseSinusoidal::EaseInOut, kSineInOut},
        };
        for (const auto& [function, kind] : kinds)
            if (function == ease)
                return kind;
        return kOther;
    }

    template <int kWriter> void StepKinds(int type, float deltaTime)
    {
        Lane* lanes = _lanes[type][kWriter];
        const int first = kWriter * kKindCount;
        StepEase<kWriter, &SwooshEaseLinear::EaseNone>(lanes, first, kLinear, deltaTime);
        StepEase<kWriter, &SwooshEaseQuadratic::EaseIn>(lanes, first, kQuadIn, deltaTime);
        StepEase<kWriter, &SwooshEaseQuadratic::EaseOut>(lanes, first, kQuadOut, deltaTime);
        StepEase<kWriter, &SwooshEaseQuadratic::EaseInOut>(lanes, first, kQuadInOut, deltaTime);
        StepEase<kWriter, &SwooshEaseSinusoidal::EaseIn>(lanes, first, kSineIn, deltaTime);
        StepEase<kWriter, &SwooshEaseSinusoidal::EaseOut>(lanes, first, kSineOut, deltaTime);
        StepEase<kWriter, &SwooshEaseSinusoidal::EaseInOut>(lanes, first, kSineInOut, deltaTime);
        Lane& other = lanes[kOther];
        StepLane<kWriter>(other, first + kOther, deltaTime,
                          [&other](size_t i, float t, float b, float c, float d) { return other.eases[i](t, b, c, d); });
    }
    // A lane of one known ease, called inline.
    template <int kWriter, SwooshEaseFunction kEase> void StepEase(Lane* lanes, int first, Kind kind, float deltaTime)
    {
        StepLane<kWriter>(lanes[kind], first + kind, deltaTime, [](size_t, float t, float b, float c, float d) { return kEase(t, b, c, d); });
    }

    // `SwooshTween::step` inside an iteration and the property's tick, with
    // the same arithmetic: the time scale's sign stands for the reversal
    // (x + (-y) is x - y), and the target is a script object, never an
    // engine object that may die, so the target check cannot fail here.
    // Nothing joins while the lanes step, so the lane does not move.
    template <int kWriter, class Ease> void StepLane(Lane& lane, int order, float deltaTime, Ease ease)
    {
        _progressOrder = order;
        _progressSlot = -1;
        Hot* hot = lane.hot.data();
        const size_t count = lane.hot.size();
        for (size_t i = 0; i < count; ++i)
        {
            Hot& h = hot[i];
            if (h.dest == nullptr)
                continue;
            const float total = h.total + deltaTime * h.scale;
            if (!(total > h.iterationStart && total < h.limit) && !Wrap(*lane.tweens[i], h, total)) [[unlikely]]
            {
                Evict(*lane.tweens[i], false);
                continue;
            }
            h.total = total;
            const float elapsed = total - h.iterationStart;
            const float converted = h.looping != 0 ? h.duration - elapsed : elapsed;
            const float value = ease(i, converted, h.start, h.diff, h.duration);
            if constexpr (kWriter == kField)
                *static_cast<float*>(h.dest) = value;
            else
            {
                _progressSlot = int32_t(i);
                lane.sets[i](static_cast<Trellis::ScriptObject*>(h.dest), value);
                // The setter wrote a setting: the copies the rest step by.
                if (_seenWrites != SwooshSettingWrites::count) [[unlikely]]
                    TakeAllSettings();
            }
        }
    }

    // An iteration's end that the walk's step would take without completing
    // the tween (nor firing any handler: only the start and the completion
    // have one) moves it into the iteration of `total` here, with the
    // walk's arithmetic; false leaves it to the walk.
    static bool Wrap(SwooshTween& tween, Hot& hot, float total)
    {
        const float duration = tween.duration;
        if (!(duration > 0.0f && total > 0.0f && total < tween.totalDuration))
            return false;
        // Still in its iteration for the walk (at its start): the walk's.
        const int before = tween._completedIterations;
        const float start = float(before) * duration;
        if (total >= start && total < start + duration)
            return false;
        const int iterations = tween.iterations;
        const int completed = int(std::floor(total / duration));
        // The lane's time in the iteration is the time less the start; the
        // walk's is that too unless the start rounded above the time.
        if ((iterations >= 1 && completed >= iterations) || !(float(completed) * duration <= total))
            return false;
        tween._completedIterations = completed;
        Hot taken = hot;
        if (!TakeSettings(tween, taken))
        {
            tween._completedIterations = before;
            return false;
        }
        hot = taken;
        return true;
    }

    Lane _lanes[kUpdateTypes][kWriterCount][kKindCount];
    std::unordered_map<Trellis::ScriptObject*, TargetRecord> _targets;
    uint32_t _seenWrites = 0;
    size_t _count = 0;
    // The pass under way (or the last), its update type, and how far its
    // lanes have stepped: those before `_progressOrder`, and in that one the
    // slots up to `_progressSlot`.
    uint32_t _pass = 1;
    int _passType = -1;
    int _progressOrder = kOrders;
    int32_t _progressSlot = -1;
    bool _stepping = false;
    bool _holes = false;
    bool _enabled = true;
};

void SwooshTween::LeavePackedStep()
{
    SwooshFloatLanes::Get().Evict(*this);
}

float AbstractGoTween::totalElapsedTime() const
{
    if ((_lane & kSwooshInLane) != 0)
        return SwooshFloatLanes::Get().TotalElapsedTime(static_cast<const SwooshTween&>(*this));
    return _totalElapsedTime;
}

bool AbstractGoTween::isLoopoingBackOnPingPong() const
{
    if ((_lane & kSwooshInLane) != 0)
        return SwooshFloatLanes::Get().LoopingBack(static_cast<const SwooshTween&>(*this));
    return _isLoopingBackOnPingPong;
}

// ---- Shared helpers --------------------------------------------------------------

void SwooshObjectRef::Reset(Trellis::ScriptObject* object)
{
    if (object == m_Object && (object == nullptr || m_Handle != 0))
        return;
    if (m_Handle != 0)
        Trellis::FreeHandle(m_Handle);
    m_Handle = object != nullptr ? Trellis::NewPinnedHandle(object) : 0;
    m_Object = object;
    m_IsEngineObject = object != nullptr && Trellis::GetObjectClass(object)->IsSubclassOf(Trellis::ClassOf<ScriptingObjectWrapper>());
}

bool SwooshIsAlive(Trellis::ScriptObject* object)
{
    if (object == nullptr)
        return false;
    if (!Trellis::GetObjectClass(object)->IsSubclassOf(Trellis::ClassOf<ScriptingObjectWrapper>()))
        return true;
    return VelkoEngine::Object::op_Implicit(static_cast<VelkoEngine::Object*>(object));
}

std::string SwooshTypeName(Trellis::ScriptObject* object)
{
    return object != nullptr ? Trellis::GetObjectClass(object)->GetFullName() : std::string("null");
}

SwooshLogSink SetSwooshLogSink(SwooshLogSink sink)
{
    const SwooshLogSink previous = sSwooshLogSink;
    sSwooshLogSink = sink;
    return previous;
}

void SwooshLog(int level, const std::string& message)
{
    if (sSwooshLogSink != nullptr)
    {
        sSwooshLogSink(level, message);
        return;
    }
    Trellis::ScriptString* text = Trellis::NewString(message.c_str());
    if (level >= 2)
        VelkoEngine::Debug::LogError(text);
    else if (level == 1)
        VelkoEngine::Debug::LogWarning(text);
    else
        VelkoEngine::Debug::Log(text);
}

// ---- The manager -------------------------------------------------------------------

Swoosh* Swoosh::instance()
{
    SwooshObjectRef& ref = InstanceRef();
    if (!SwooshIsAlive(ref.get()) && !sApplicationIsQuitting)
    {
        Trellis::ScriptSystemType* type = Trellis::GetSystemType(Trellis::ClassOf<Swoosh>());
        VelkoEngine::Ref found = static_cast<Swoosh*>(VelkoEngine::Object::FindObjectOfType(type));
        if (!found)
        {
            VelkoEngine::GameObject* holder = VelkoEngine::GameObject::New(Trellis::NewString("Swoosher"));
            found = static_cast<Swoosh*>(holder->AddComponent(type));
            VelkoEngine::Object::DontDestroyOnLoad(holder);
        }
        ref.Reset(found);
    }
    return sApplicationIsQuitting ? nullptr : static_cast<Swoosh*>(ref.get());
}

std::shared_ptr<SwooshTween> Swoosh::to(Trellis::ScriptObject* target, float duration, SwooshTweenConfig& config)
{
    auto tween = std::make_shared<SwooshTween>(target, duration, config);
    addTween(tween);
    return tween;
}

std::shared_ptr<SwooshTween> Swoosh::from(Trellis::ScriptObject* target, float duration, SwooshTweenConfig& config)
{
    config.setIsFrom();
    return to(target, duration, config);
}

void Swoosh::addTween(const SwooshTweenPtr& tween)
{
    if (tween == nullptr || !tween->isValid())
        return;
    std::vector<SwooshTweenPtr>& tweens = Tweens();
    if (std::find(tweens.begin(), tweens.end(), tween) != tweens.end())
        return;
    auto* single = dynamic_cast<SwooshTween*>(tween.get());
    if (duplicatePropertyRule != SwooshDuplicatePropertyRuleType::None && single != nullptr)
    {
        if (HandleDuplicatePropertiesInTween(*single))
            return;
        if (!tween->isValid())
            return;
    }
    // After quitting began there is no manager to step it: refused.
    Swoosh* manager = instance();
    if (manager == nullptr)
        return;
    tweens.push_back(tween);
    if (single != nullptr)
        SwooshFloatLanes::Get().Listed(*single);
    if (!manager->enabled())
        manager->set_enabled(true);
    if (single != nullptr && single->isFrom && tween->state != SwooshTweenState::Paused)
        tween->update(0.0f);
    if (!manager->_timeScaleIndependentUpdateIsRunning && tween->updateType == SwooshUpdateType::TimeScaleIndependentUpdate)
        manager->StartCoroutine(manager->timeScaleIndependentUpdate());
}

bool Swoosh::removeTween(const AbstractGoTween* tween)
{
    std::vector<SwooshTweenPtr>& tweens = Tweens();
    auto it = std::find_if(tweens.begin(), tweens.end(), [tween](const SwooshTweenPtr& t) { return t.get() == tween; });
    if (it == tweens.end())
        return false;
    if ((*it)->isSingle())
        SwooshFloatLanes::Get().Unlisted(static_cast<SwooshTween&>(**it));
    tweens.erase(it);
    if (tweens.empty())
        if (Swoosh* manager = static_cast<Swoosh*>(InstanceRef().get()); SwooshIsAlive(manager))
            manager->set_enabled(false);
    return true;
}

std::optional<std::vector<SwooshTweenPtr>> Swoosh::tweensWithId(int id)
{
    std::vector<SwooshTweenPtr> found;
    for (const SwooshTweenPtr& tween : Tweens())
        if (tween->id == id)
            found.push_back(tween);
    if (found.empty())
        return std::nullopt;
    return found;
}

std::vector<std::shared_ptr<SwooshTween>> Swoosh::tweensWithTarget(Trellis::ScriptObject* target, bool traverseCollections)
{
    std::vector<std::shared_ptr<SwooshTween>> found;
    for (const SwooshTweenPtr& tween : Tweens())
    {
        if (tween->isCollection())
        {
            if (traverseCollections)
            {
                const auto inner = static_cast<const AbstractGoTweenCollection&>(*tween).tweensWithTarget(target);
                found.insert(found.end(), inner.begin(), inner.end());
            }
        }
        else if (auto single = std::dynamic_pointer_cast<SwooshTween>(tween); single != nullptr && single->target() == target)
            found.push_back(single);
    }
    return found;
}

void Swoosh::killAllTweensWithTarget(Trellis::ScriptObject* target)
{
    for (const auto& tween : tweensWithTarget(target, true))
        tween->destroy();
}

void Swoosh::log(const std::string& format, const std::vector<std::string>& paramList)
{
    VelkoEngine::Debug::Log(Trellis::NewString(Formatted(format, paramList).c_str()));
}

void Swoosh::warn(const std::string& format, const std::vector<std::string>& paramList)
{
    if (logLevel == SwooshLogLevel::Warn || logLevel == SwooshLogLevel::Error)
        VelkoEngine::Debug::LogWarning(Trellis::NewString(Formatted(format, paramList).c_str()));
}

void Swoosh::error(const std::string& format, const std::vector<std::string>& paramList)
{
    if (logLevel == SwooshLogLevel::Error)
        VelkoEngine::Debug::LogError(Trellis::NewString(Formatted(format, paramList).c_str()));
}

void Swoosh::Update()
{
    if (!Tweens().empty())
        handleUpdateOfType(SwooshUpdateType::Update, VelkoEngine::Time::deltaTime());
}

void Swoosh::LateUpdate()
{
    if (!Tweens().empty())
        handleUpdateOfType(SwooshUpdateType::LateUpdate, VelkoEngine::Time::deltaTime());
}

void Swoosh::FixedUpdate()
{
    if (!Tweens().empty())
        handleUpdateOfType(SwooshUpdateType::FixedUpdate, VelkoEngine::Time::deltaTime());
}

void Swoosh::OnApplicationQuit()
{
    InstanceRef().Reset(nullptr);
    VelkoEngine::Object::Destroy(gameObject());
    sApplicationIsQuitting = true;
}

void Swoosh::handleUpdateOfType(SwooshUpdateType updateType, float deltaTime)
{
    std::vector<SwooshTweenPtr>& tweens = Tweens();
    SwooshFloatLanes& lanes = SwooshFloatLanes::Get();
    // Tweens a lane's setter adds wait for the next pass too.
    const size_t listed = tweens.size();
    lanes.Step(updateType, deltaTime);
    if (lanes.size() == tweens.size())
        return;
    const uint32_t pass = lanes.pass();
    // From the end, so removals skip nothing; tweens added meanwhile wait for
    // the next pass.
    for (size_t i = std::min(listed, tweens.size()); i-- > 0;)
    {
        if (i >= tweens.size())
            continue;
        AbstractGoTween* tween = tweens[i].get();
        // Stepped by its lane (any call that destroys it takes it out).
        if ((tween->_lane & kSwooshInLane) != 0)
            continue;
        // Fetch a tween's two lines some steps ahead (a load of it here
        // would wait for it).
        if (i >= kPrefetchAhead)
        {
            const char* ahead = reinterpret_cast<const char*>(tweens[i - kPrefetchAhead].get());
            __builtin_prefetch(ahead);
            __builtin_prefetch(ahead + 64);
        }
        // Its lane stepped it in this pass before it left: as the walk,
        // had it stepped it, it sees it again in the next.
        if (tween->_laneSteppedPass == pass)
            continue;
        if (tween->state == SwooshTweenState::Destroyed)
        {
            removeTween(tween);
            continue;
        }
        if (tween->updateType != updateType || tween->state != SwooshTweenState::Running)
            continue;
        const float step = deltaTime * tween->timeScale;
        const bool completed = tween->isSingle() ? static_cast<SwooshTween*>(tween)->step(step) : tween->update(step);
        if (completed && (tween->state == SwooshTweenState::Destroyed || tween->autoRemoveOnComplete))
        {
            // Kept alive until it is destroyed: the list held the last owner.
            const SwooshTweenPtr keep = tweens[i];
            removeTween(tween);
            keep->destroy();
        }
        else if (!completed && tween->isSingle() && (tween->_lane & (kSwooshInLane | kSwooshLaneUnfit)) == 0 &&
                 tween->state == SwooshTweenState::Running)
            lanes.TryAdmit(*static_cast<SwooshTween*>(tween));
    }
}

ScriptEnumerator* Swoosh::timeScaleIndependentUpdate()
{
    _timeScaleIndependentUpdateIsRunning = true;
    float recorded = VelkoEngine::Time::realtimeSinceStartup();
    while (!Tweens().empty())
    {
        const float now = VelkoEngine::Time::realtimeSinceStartup();
        const float elapsed = now - recorded;
        recorded = now;
        handleUpdateOfType(SwooshUpdateType::TimeScaleIndependentUpdate, elapsed);
        co_yield nullptr;
    }
    _timeScaleIndependentUpdateIsRunning = false;
}

size_t Swoosh::PackedCountForTests()
{
    return SwooshFloatLanes::Get().size();
}

void Swoosh::SetPackedStepForTests(bool enabled)
{
    SwooshFloatLanes::Get().SetEnabledForTests(enabled);
}

const std::vector<SwooshTweenPtr>& Swoosh::tweens()
{
    return Tweens();
}

void Swoosh::ResetForTests(bool destroyManagerObject)
{
    SwooshFloatLanes::Get().Clear();
    std::vector<SwooshTweenPtr> dropped;
    dropped.swap(Tweens());
    for (const SwooshTweenPtr& tween : dropped)
        tween->destroy();
    dropped.clear();
    if (auto* manager = static_cast<Swoosh*>(InstanceRef().get()); destroyManagerObject && SwooshIsAlive(manager))
        VelkoEngine::Object::DestroyImmediate(manager->gameObject());
    InstanceRef().Reset(nullptr);
    sApplicationIsQuitting = false;
}

// ---- Shortcuts -----------------------------------------------------------------------

namespace
{
template <class Build> std::shared_ptr<SwooshTween> Start(Trellis::ScriptObject* self, float duration, bool from, Build build)
{
    SwooshTweenConfig config;
    build(config);
    return from ? Swoosh::from(self, duration, config) : Swoosh::to(self, duration, config);
}
} // namespace

std::shared_ptr<SwooshTween> SwoosherTweenExtensions::eularAnglesTo(Transform* self, float duration, const Vector3& endValue, bool isRelative)
{
    return Start(self, duration, false, [&](SwooshTweenConfig& c) { c.eulerAngles(endValue, isRelative); });
}
std::shared_ptr<SwooshTween> SwoosherTweenExtensions::localEularAnglesTo(Transform* self, float duration, const Vector3& endValue, bool isRelative)
{
    return Start(self, duration, false, [&](SwooshTweenConfig& c) { c.localEulerAngles(endValue, isRelative); });
}
std::shared_ptr<SwooshTween> SwoosherTweenExtensions::positionTo(Transform* self, float duration, const Vector3& endValue, bool isRelative)
{
    return Start(self, duration, false, [&](SwooshTweenConfig& c) { c.position(endValue, isRelative); });
}
std::shared_ptr<SwooshTween> SwoosherTweenExtensions::localPositionTo(Transform* self, float duration, const Vector3& endValue, bool isRelative)
{
    return Start(self, duration, false, [&](SwooshTweenConfig& c) { c.localPosition(endValue, isRelative); });
}
std::shared_ptr<SwooshTween> SwoosherTweenExtensions::scaleTo(Transform* self, float duration, float endValue, bool isRelative)
{
    return scaleTo(self, duration, Vector3(endValue, endValue, endValue), isRelative);
}
std::shared_ptr<SwooshTween> SwoosherTweenExtensions::scaleTo(Transform* self, float duration, const Vector3& endValue, bool isRelative)
{
    return Start(self, duration, false, [&](SwooshTweenConfig& c) { c.scale(endValue, isRelative); });
}
std::shared_ptr<SwooshTween> SwoosherTweenExtensions::shake(Transform* self, float duration, const Vector3& shakeMagnitude,
                                                            SwooshShakeType shakeType, int frameMod, bool useLocalProperties)
{
    return Start(self, duration, false, [&](SwooshTweenConfig& c) { c.shake(shakeMagnitude, shakeType, frameMod, useLocalProperties); });
}
std::shared_ptr<SwooshTween> SwoosherTweenExtensions::eularAnglesFrom(Transform* self, float duration, const Vector3& endValue, bool isRelative)
{
    return Start(self, duration, true, [&](SwooshTweenConfig& c) { c.eulerAngles(endValue, isRelative); });
}
std::shared_ptr<SwooshTween> SwoosherTweenExtensions::localEularAnglesFrom(Transform* self, float duration, const Vector3& endValue, bool isRelative)
{
    return Start(self, duration, true, [&](SwooshTweenConfig& c) { c.localEulerAngles(endValue, isRelative); });
}
std::shared_ptr<SwooshTween> SwoosherTweenExtensions::positionFrom(Transform* self, float duration, const Vector3& endValue, bool isRelative)
{
    return Start(self, duration, true, [&](SwooshTweenConfig& c) { c.position(endValue, isRelative); });
}
std::shared_ptr<SwooshTween> SwoosherTweenExtensions::localPositionFrom(Transform* self, float duration, const Vector3& endValue, bool isRelative)
{
    return Start(self, duration, true, [&](SwooshTweenConfig& c) { c.localPosition(endValue, isRelative); });
}
std::shared_ptr<SwooshTween> SwoosherTweenExtensions::scaleFrom(Transform* self, float duration, const Vector3& endValue, bool isRelative)
{
    return Start(self, duration, true, [&](SwooshTweenConfig& c) { c.scale(endValue, isRelative); });
}
std::shared_ptr<SwooshTween> SwoosherTweenExtensions::colorTo(VelkoEngine::Material* self, float duration, const Color& endValue,
                                                              const std::string& colorName)
{
    return Start(reinterpret_cast<Trellis::ScriptObject*>(self), duration, false,
                 [&](SwooshTweenConfig& c) { c.materialColor(endValue, colorName, false); });
}
std::shared_ptr<SwooshTween> SwoosherTweenExtensions::colorFrom(VelkoEngine::Material* self, float duration, const Color& endValue,
                                                                const std::string& colorName)
{
    return Start(reinterpret_cast<Trellis::ScriptObject*>(self), duration, true,
                 [&](SwooshTweenConfig& c) { c.materialColor(endValue, colorName, false); });
}

void RegisterSwooshProperties();
void RegisterSwooshDummyPathScript();

namespace
{
const ScriptBehaviourRegistration<Swoosh> s_SwooshScript(kSwooshAssemblyName, "", "Swoosh");

void RegisterTweenKit()
{
    RegisterSwooshProperties();
    RegisterSwooshDummyPathScript();
}

void CleanupTweenKit()
{
    Swoosh::ResetForTests(false);
}
} // namespace
} // namespace SwooshKit

const EngineModule* const kTweenKitModuleNeeds[] = {&kScriptingAPIModule};

const EngineModule kTweenKitModule = {
    .name = "TweenKit",
    .needs = kTweenKitModuleNeeds,
    .registerClasses = &SwooshKit::RegisterTweenKit,
    .cleanup = &SwooshKit::CleanupTweenKit,
};
