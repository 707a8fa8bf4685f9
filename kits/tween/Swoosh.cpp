#include "kits/tween/Swoosh.h"

#include <algorithm>

#include "Runtime/Scripting/ScriptBehaviourRegistration.h"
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
        auto* found = static_cast<Swoosh*>(VelkoEngine::Object::FindObjectOfType(type));
        if (!VelkoEngine::Object::op_Implicit(found))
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
    if (!manager->get_enabled())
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
    VelkoEngine::Object::Destroy(get_gameObject());
    sApplicationIsQuitting = true;
}

void Swoosh::handleUpdateOfType(SwooshUpdateType updateType, float deltaTime)
{
    std::vector<SwooshTweenPtr>& tweens = Tweens();
    // From the end, so removals skip nothing; tweens added meanwhile wait for
    // the next pass.
    for (size_t i = tweens.size(); i-- > 0;)
    {
        if (i >= tweens.size())
            continue;
        AbstractGoTween* tween = tweens[i].get();
        // Fetch a tween's two lines some steps ahead (a load of it here
        // would wait for it).
        if (i >= kPrefetchAhead)
        {
            const char* ahead = reinterpret_cast<const char*>(tweens[i - kPrefetchAhead].get());
            __builtin_prefetch(ahead);
            __builtin_prefetch(ahead + 64);
        }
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

const std::vector<SwooshTweenPtr>& Swoosh::tweens()
{
    return Tweens();
}

void Swoosh::ResetForTests(bool destroyManagerObject)
{
    std::vector<SwooshTweenPtr> dropped;
    dropped.swap(Tweens());
    for (const SwooshTweenPtr& tween : dropped)
        tween->destroy();
    dropped.clear();
    if (auto* manager = static_cast<Swoosh*>(InstanceRef().get()); destroyManagerObject && SwooshIsAlive(manager))
        VelkoEngine::Object::DestroyImmediate(manager->get_gameObject());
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

namespace
{
const ScriptBehaviourRegistration<Swoosh> s_SwooshScript(kSwooshAssemblyName, "", "Swoosh");

void RegisterTweenKit()
{
    RegisterSwooshProperties();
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
