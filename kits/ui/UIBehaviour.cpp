#include "kits/ui/UIBehaviour.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <unordered_map>

#include "Platform/Trellis/TrellisException.h"
#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/TimeManager.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Runtime/Simulation/SceneManager/LevelLoad.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"

namespace UI
{
namespace
{
struct UIBehaviourRegistry
{
    std::vector<UIBehaviour*> all;
    // Grows with every addition and removal, so a walk over a copy of `all`
    // looks a component up again only when the list changed under it.
    uint64_t version = 0;
    std::unordered_map<const GameObject*, std::vector<UIBehaviour*>> byObject;
    int32_t nextInstanceID = 1;
    // The sum of the frames' deltas: real time when the engine's clock is
    // not read.
    double frameClock = 0.0;
    RealTime::Clock clock = nullptr;
    // Instance ids of objects that go when the frame is over.
    std::vector<int32_t> destroyAfterFrame;
    // What the last activation walk saw: with neither the list nor any game
    // object's activation changed since, no component's state can differ.
    uint64_t syncedVersion = ~uint64_t(0);
    uint64_t syncedActivations = ~uint64_t(0);
};

UIBehaviourRegistry& Registry()
{
    // Never destroyed: a font or atlas freed by the collector's last
    // finalizers, after the static destructors, still looks its users up.
    static UIBehaviourRegistry& registry = *new UIBehaviourRegistry();
    return registry;
}

// Each component, over a copy of the list: a handler may add or destroy
// components, and one destroyed meanwhile is passed over.
template <class F> void ForEachStillRegistered(F&& f)
{
    UIBehaviourRegistry& r = Registry();
    const uint64_t version = r.version;
    const std::vector<UIBehaviour*> all = r.all;
    for (UIBehaviour* b : all)
        if (r.version == version || std::find(r.all.begin(), r.all.end(), b) != r.all.end())
            f(b);
}

const std::vector<UIBehaviour*> kNoBehaviours;

Vector3 FromEngine(const Vector3f& v)
{
    return Vector3(v.x, v.y, v.z);
}
Vector3f ToEngine(const Vector3& v)
{
    return Vector3f(v.x, v.y, v.z);
}
Matrix4x4 FromEngine(const Matrix4x4f& m)
{
    static_assert(sizeof(Matrix4x4) == sizeof(Matrix4x4f));
    Matrix4x4 out;
    std::memcpy(static_cast<void*>(&out), &m, sizeof(out));
    return out;
}
Quaternion FromEngine(const Quaternionf& q)
{
    return Quaternion(q.x, q.y, q.z, q.w);
}
} // namespace

// As the engine sends its messages: an error is reported against the
// component's object and ends that component's message only, so the pass
// that sent it (the frame's steps, an activation walk, an addition, a
// destruction) goes on for the others and leaves no component half made or
// half gone.
template <class Step> void UIBehaviour::RunStep(UIBehaviour* b, Step&& step)
{
    const int32_t context = b->gameObject() != nullptr ? b->gameObject()->GetInstanceID() : 0;
    try
    {
        std::invoke(step, b);
    }
    catch (const Trellis::ScriptException& e)
    {
        ScriptingLogException(e.GetException(), context);
    }
}

int UIBehaviour::s_FrameCount = 0;
bool UIBehaviour::s_IsPlaying = true;

// The engine destroys a game object without the kit (a scene change, the
// engine's stop, a script's Destroy): its kit components go with it, as
// DestroyHierarchy would take them, before its memory does.
void UIBehaviour::GameObjectEvent(void*, Object* sender, int eventCode)
{
    if (eventCode != kObjectWillBeDestroyed)
        return;
    UIBehaviourRegistry& r = Registry();
    auto it = r.byObject.find(static_cast<const GameObject*>(sender));
    if (it == r.byObject.end())
        return;
    // Out of the registry first: their destructors no longer reach the object.
    const std::vector<UIBehaviour*> on = std::move(it->second);
    r.byObject.erase(it);
    for (auto b = on.rbegin(); b != on.rend(); ++b)
    {
        (*b)->m_Orphaned = true;
        Destroy(*b);
    }
}

void UIBehaviour::Attach(GameObject& gameObject)
{
    UIBehaviourRegistry& r = Registry();
    m_GameObject = &gameObject;
    m_InstanceID = r.nextInstanceID++;
    r.all.push_back(this);
    ++r.version;
    std::vector<UIBehaviour*>& on = r.byObject[&gameObject];
    if (on.empty())
        gameObject.AddEvent(&UIBehaviour::GameObjectEvent, nullptr);
    on.push_back(this);
    RunStep(this, &UIBehaviour::Awake);
    m_WasActive = isActiveAndEnabled();
    m_Attached = true;
    if (m_WasActive)
        RunStep(this, &UIBehaviour::OnEnable);
}

UIBehaviour::~UIBehaviour()
{
    UIBehaviourRegistry& r = Registry();
    r.all.erase(std::remove(r.all.begin(), r.all.end(), this), r.all.end());
    ++r.version;
    auto it = m_Orphaned ? r.byObject.end() : r.byObject.find(m_GameObject);
    if (it != r.byObject.end())
    {
        it->second.erase(std::remove(it->second.begin(), it->second.end(), this), it->second.end());
        if (it->second.empty())
        {
            r.byObject.erase(it);
            m_GameObject->RemoveEvent(&UIBehaviour::GameObjectEvent, nullptr);
        }
    }
}

void UIBehaviour::Destroy(UIBehaviour* behaviour)
{
    if (behaviour == nullptr || behaviour->m_Destroying)
        return;
    behaviour->m_Destroying = true;
    if (behaviour->m_WasActive)
    {
        behaviour->m_WasActive = false;
        RunStep(behaviour, &UIBehaviour::OnDisable);
    }
    RunStep(behaviour, &UIBehaviour::OnDestroy);
    delete behaviour;
}

void UIBehaviour::DestroyHierarchy(GameObject& gameObject)
{
    // Children's components go before their parents'; components a dying one
    // adds on its way out (a button resetting its colour tween) go too.
    for (int pass = 0; pass < 8; ++pass)
    {
        std::vector<UIBehaviour*> below;
        GetInChildren<UIBehaviour>(static_cast<Transform*>(gameObject.GetTransform()), true, below);
        if (below.empty())
            break;
        for (auto it = below.rbegin(); it != below.rend(); ++it)
            Destroy(*it);
    }
    DestroyGameObjectHierarchy(gameObject);
}

void UIBehaviour::DestroyAfterFrame(GameObject& gameObject)
{
    Registry().destroyAfterFrame.push_back(gameObject.GetInstanceID());
}

void UIBehaviour::CopyHierarchy(const GameObject& source, GameObject& copy)
{
    const std::vector<UIBehaviour*> here = On(&source);
    for (UIBehaviour* b : here)
        b->CopyOnto(copy);
    const Transform* from = static_cast<const Transform*>(source.GetTransform());
    const Transform* to = static_cast<const Transform*>(copy.GetTransform());
    if (from == nullptr || to == nullptr)
        return;
    for (int i = 0; i < from->GetChildrenCount() && i < to->GetChildrenCount(); ++i)
        if (GameObject* child = ObjectOf(&from->GetChild(i)))
            if (GameObject* copied = ObjectOf(&to->GetChild(i)))
                CopyHierarchy(*child, *copied);
}

Transform* UIBehaviour::transform() const
{
    const uint64_t removals = GameObject::GetComponentRemovalCount();
    if (m_CachedTransform != nullptr && m_CachedTransformAt == removals)
        return m_CachedTransform;
    m_CachedTransform = m_GameObject != nullptr ? static_cast<Transform*>(m_GameObject->GetTransform()) : nullptr;
    m_CachedTransformAt = removals;
    return m_CachedTransform;
}

void UIBehaviour::set_enabled(bool value)
{
    if (m_Enabled == value || m_Destroying)
        return;
    m_Enabled = value;
    const bool active = isActiveAndEnabled();
    if (active != m_WasActive)
    {
        m_WasActive = active;
        if (active)
            OnEnable();
        else
            OnDisable();
    }
}

bool UIBehaviour::isActiveAndEnabled() const
{
    return m_Enabled && m_GameObject != nullptr && m_GameObject->IsActiveInHierarchy();
}

int UIBehaviour::layer() const
{
    return m_GameObject != nullptr ? static_cast<int>(m_GameObject->GetLayer()) : 0;
}

void UIBehaviour::set_layer(int value)
{
    if (m_GameObject != nullptr)
        m_GameObject->SetLayer(static_cast<uint32_t>(value));
}

void UIBehaviour::SyncActivation()
{
    // A copy: the messages may add or remove components.
    UIBehaviourRegistry& r = Registry();
    const uint64_t activations = GameObject::GetActivationChangeCount();
    if (r.syncedVersion == r.version && r.syncedActivations == activations)
        return;
    // Read before the walk: a message that switches something makes the next
    // call walk again.
    r.syncedVersion = r.version;
    r.syncedActivations = activations;
    std::vector<UIBehaviour*> all = r.all;
    const uint64_t version = r.version;
    for (UIBehaviour* b : all)
    {
        if (r.version != version && std::find(r.all.begin(), r.all.end(), b) == r.all.end())
            continue;
        // Components being added or destroyed get their messages from there.
        if (!b->m_Attached || b->m_Destroying)
            continue;
        const bool active = b->isActiveAndEnabled();
        if (active == b->m_WasActive)
            continue;
        b->m_WasActive = active;
        RunStep(b, active ? &UIBehaviour::OnEnable : &UIBehaviour::OnDisable);
    }
}

void UIBehaviour::SetActive(GameObject& gameObject, bool state)
{
    gameObject.SetActive(state);
    SyncActivation();
}

void UIBehaviour::ApplicationPause(bool paused)
{
    ForEachStillRegistered([&](UIBehaviour* b) {
        if (b->gameObject() != nullptr && b->gameObject()->IsActiveInHierarchy())
            RunStep(b, [paused](UIBehaviour* x) { x->OnApplicationPause(paused); });
    });
}

void UIBehaviour::RunFrame(float deltaTime)
{
    UIBehaviourRegistry& r = Registry();
    ++s_FrameCount;
    r.frameClock += double(deltaTime);
    if (RealTime* clock = RealTime::instance(); clock != nullptr && clock->isActiveAndEnabled())
        clock->Step();
    SyncActivation();
    uint64_t version = r.version;
    auto live = [&](UIBehaviour* b) {
        return (r.version == version || std::find(r.all.begin(), r.all.end(), b) != r.all.end()) && b->m_WasActive;
    };
    std::vector<UIBehaviour*> all = r.all;
    for (UIBehaviour* b : all)
        if (live(b) && !b->m_Started)
        {
            b->m_Started = true;
            RunStep(b, &UIBehaviour::Start);
        }
    // A new copy only when the list changed under the last pass.
    const auto refresh = [&]() {
        if (r.version == version)
            return;
        all = r.all;
        version = r.version;
    };
    refresh();
    for (UIBehaviour* b : all)
        if (live(b) && b->m_Started)
            RunStep(b, &UIBehaviour::Update);
    refresh();
    for (UIBehaviour* b : all)
        if (live(b) && b->m_Started)
            RunStep(b, &UIBehaviour::LateUpdate);
    DestroyWaiting();
}

void UIBehaviour::DestroyWaiting()
{
    std::vector<int32_t> leaving;
    leaving.swap(Registry().destroyAfterFrame);
    for (int32_t id : leaving)
        if (auto* go = dynamic_cast<GameObject*>(Object::IDToPointer(id)))
        {
            static_cast<Transform*>(go->GetTransform())->SetParent(nullptr, kWorldPositionStays);
            DestroyHierarchy(*go);
        }
}

void UIBehaviour::RunFixedStep()
{
    ForEachStillRegistered([](UIBehaviour* b) {
        if (b->m_WasActive && b->m_Started)
            RunStep(b, &UIBehaviour::FixedUpdate);
    });
}

void UIBehaviour::ResetFrames()
{
    // What waited for the end of the last frame goes with it.
    DestroyWaiting();
    s_FrameCount = 0;
    s_IsPlaying = true;
    if (RealTime* clock = RealTime::instance(); clock != nullptr && clock->gameObject() != nullptr)
        DestroyHierarchy(*clock->gameObject());
    Registry().frameClock = 0.0;
    Registry().clock = nullptr;
}

GameObject* UIBehaviour::ObjectOf(const Transform* transform)
{
    return transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
}

const std::vector<UIBehaviour*>& UIBehaviour::On(const GameObject* gameObject)
{
    auto it = Registry().byObject.find(gameObject);
    return it != Registry().byObject.end() ? it->second : kNoBehaviours;
}

const std::vector<UIBehaviour*>& UIBehaviour::All()
{
    return Registry().all;
}

void UIBehaviour::VisitBelow(const Transform* transform, bool includeInactive, void (*visit)(UIBehaviour*, void*), void* context)
{
    if (transform == nullptr)
        return;
    GameObject* go = transform->GetGameObjectPtr();
    if (go == nullptr || (!includeInactive && !go->IsActiveInHierarchy()))
        return;
    // A copy: a visit may change the object's list.
    std::vector<UIBehaviour*> here = On(go);
    for (UIBehaviour* b : here)
        visit(b, context);
    for (Transform* child : transform->GetChildren())
        VisitBelow(child, includeInactive, visit, context);
}

RealTime* RealTime::mInst = nullptr;

namespace
{
double ReadRealTime()
{
    const UIBehaviourRegistry& r = Registry();
    return r.clock != nullptr ? r.clock() : r.frameClock;
}
} // namespace

float RealTime::time()
{
    RealTime* clock = mInst != nullptr ? mInst : Spawn();
    return float(clock->mRealTime);
}

float RealTime::deltaTime()
{
    RealTime* clock = mInst != nullptr ? mInst : Spawn();
    return clock->mRealDelta;
}

void RealTime::SetClock(Clock clock)
{
    Registry().clock = clock;
    // A clock made on the other one goes on from the new one's now, so its
    // next delta is a frame's, not the gap between the two clocks.
    if (mInst != nullptr)
        mInst->mRealTime = ReadRealTime();
}

double RealTime::EngineClock()
{
    const TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetRealtimeSinceStartup() : 0.0;
}

RealTime* RealTime::Spawn()
{
    GameObject* go = CreateGameObjectWithComponents("_RealTime", "Transform", nullptr);
    MarkDontDestroyOnLoad(go);
    mInst = UIBehaviour::Add<RealTime>(*go);
    // Starts at the time of its making: its first delta is the time since.
    mInst->mRealTime = ReadRealTime();
    return mInst;
}

void RealTime::Step()
{
    const double rt = ReadRealTime();
    mRealDelta = std::clamp(float(rt - mRealTime), 0.0f, 1.0f);
    mRealTime = rt;
}

void RealTime::OnDestroy()
{
    if (mInst == this)
        mInst = nullptr;
}

Vector3 LocalPosition(const Transform& t)
{
    return FromEngine(t.GetLocalPosition());
}
void SetLocalPosition(Transform& t, const Vector3& v)
{
    t.SetLocalPosition(ToEngine(v));
}
Vector3 Position(const Transform& t)
{
    return FromEngine(t.GetPosition());
}
void SetPosition(Transform& t, const Vector3& v)
{
    t.SetPosition(ToEngine(v));
}
Vector3 LocalScale(const Transform& t)
{
    return FromEngine(t.GetLocalScale());
}
void SetLocalScale(Transform& t, const Vector3& v)
{
    t.SetLocalScale(ToEngine(v));
}
Quaternion LocalRotation(const Transform& t)
{
    return FromEngine(t.GetLocalRotation());
}
void SetLocalRotation(Transform& t, const Quaternion& q)
{
    t.SetLocalRotation(Quaternionf(q.x, q.y, q.z, q.w));
}
Quaternion Rotation(const Transform& t)
{
    return FromEngine(t.GetRotation());
}
Vector3 LossyScale(const Transform& t)
{
    return FromEngine(t.GetWorldScaleLossy());
}
Vector3 TransformPoint(const Transform& t, const Vector3& v)
{
    return FromEngine(t.TransformPoint(ToEngine(v)));
}
Vector3 InverseTransformPoint(const Transform& t, const Vector3& v)
{
    return FromEngine(t.InverseTransformPoint(ToEngine(v)));
}
Matrix4x4 LocalToWorld(const Transform& t)
{
    return FromEngine(t.GetLocalToWorldMatrix());
}
Matrix4x4 WorldToLocal(const Transform& t)
{
    return FromEngine(t.GetWorldToLocalMatrix());
}
} // namespace UI

#include "scripting-api/Rendering/RenderingScriptClasses.h"

namespace UI
{
namespace
{
int s_ScreenOverrideWidth = 0;
int s_ScreenOverrideHeight = 0;
} // namespace

Vector2 ScreenSize()
{
    if (s_ScreenOverrideWidth > 0 && s_ScreenOverrideHeight > 0)
        return Vector2(float(s_ScreenOverrideWidth), float(s_ScreenOverrideHeight));
    return Vector2(float(VelkoEngine::Screen::width()), float(VelkoEngine::Screen::height()));
}

void SetScreenSizeOverride(int width, int height)
{
    s_ScreenOverrideWidth = width;
    s_ScreenOverrideHeight = height;
}
} // namespace UI
