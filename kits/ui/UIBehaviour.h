#pragma once

#include <cstdint>
#include <typeinfo>
#include <utility>
#include <vector>

#include "kits/ui/UITypes.h"

class GameObject;
class Object;
class Transform;
struct Vector3f;
class Matrix4x4f;

namespace UI
{
// Adds to the object, in their order, the components that the class declares
// it requires (UIClassAttributes.h) and that the object lacks; an engine
// class that cannot be added is reported.
void AddRequiredComponents(GameObject& gameObject, const std::type_info& type);

// The kit's components live beside the engine's on its game objects: each
// is kept in the kit's registry under its game object and receives the
// lifecycle messages (Awake, OnEnable, Start, Update, LateUpdate, OnDisable,
// OnDestroy) from the kit's frame (`RunFrame`) as the engine would send them,
// and FixedUpdate from the engine's fixed steps (`RunFixedStep`).
class UIBehaviour
{
public:
    UIBehaviour(const UIBehaviour&) = delete;
    UIBehaviour& operator=(const UIBehaviour&) = delete;
    virtual ~UIBehaviour();

    GameObject* gameObject() const { return m_GameObject; }
    Transform* transform() const;
    int32_t GetInstanceID() const { return m_InstanceID; }
    bool enabled() const { return m_Enabled; }
    void set_enabled(bool value);
    // Enabled and its object active in the hierarchy.
    bool isActiveAndEnabled() const;
    int layer() const;
    void set_layer(int value);

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // The application was paused (true) or resumed (false).
    virtual void OnApplicationPause(bool paused) { (void)paused; }

    // Adds a component of type T to the object, after the components it
    // requires: Awake, then OnEnable when the object is active.
    template <class T, class... Args> static T* Add(GameObject& gameObject, Args&&... args)
    {
        AddRequiredComponents(gameObject, typeid(T));
        T* added = new T(std::forward<Args>(args)...);
        added->Attach(gameObject);
        return added;
    }
    // As Add, for a component whose stored fields `load` puts in place
    // before its Awake, enabled or not as stored, as a loaded scene's are.
    template <class T, class Load> static T* AddLoaded(GameObject& gameObject, bool enabled, Load&& load)
    {
        AddRequiredComponents(gameObject, typeid(T));
        T* added = new T();
        load(*added);
        added->m_Enabled = enabled;
        added->Attach(gameObject);
        return added;
    }
    // OnDisable when it was enabled, OnDestroy, then gone (also when one of
    // them fails: the error is reported).
    static void Destroy(UIBehaviour* behaviour);
    // A copy of this component's settings added to `target` (the copy of its
    // object) as `Add` adds it; null for the kinds that are not copied.
    virtual UIBehaviour* CopyOnto(GameObject& target) const
    {
        (void)target;
        return nullptr;
    }
    // The kit's components on `source` and below it, copied onto the objects
    // at the same places in `copy` (a copy of that hierarchy).
    static void CopyHierarchy(const GameObject& source, GameObject& copy);
    // Every kit component on the object and below it, then the objects.
    static void DestroyHierarchy(GameObject& gameObject);
    // The same once the kit's frame is over, as the engine's Destroy waits
    // for the end of its frame: the camera may still notify the object.
    static void DestroyAfterFrame(GameObject& gameObject);

    // The first component of type T on the object, or null.
    template <class T> static T* Get(const GameObject* gameObject)
    {
        for (UIBehaviour* b : On(gameObject))
            if (T* t = dynamic_cast<T*>(b))
                return t;
        return nullptr;
    }
    template <class T> static T* Get(const Transform* transform) { return Get<T>(ObjectOf(transform)); }
    // The components of type T on the transform and its descendants, in
    // depth-first order; inactive objects only when asked.
    template <class T> static void GetInChildren(const Transform* transform, bool includeInactive, std::vector<T*>& out)
    {
        ForEachBelow(transform, includeInactive, [&](UIBehaviour* b) {
            if (T* t = dynamic_cast<T*>(b))
                out.push_back(t);
        });
    }
    // Every active and enabled component of type T, in creation order.
    template <class T> static std::vector<T*> FindActive()
    {
        std::vector<T*> out;
        for (UIBehaviour* b : All())
            if (T* t = dynamic_cast<T*>(b); t != nullptr && b->isActiveAndEnabled())
                out.push_back(t);
        return out;
    }
    // Every component of type T, active or not.
    template <class T> static std::vector<T*> FindAll()
    {
        std::vector<T*> out;
        for (UIBehaviour* b : All())
            if (T* t = dynamic_cast<T*>(b))
                out.push_back(t);
        return out;
    }

    // One frame of the kit: the real-time clock steps, then enable and
    // disable what the hierarchy changed, Start what has not started, then
    // every Update and every LateUpdate. `deltaTime` is the frame's real
    // length for a kit run without the engine's clock (`RealTime::SetClock`).
    static void RunFrame(float deltaTime = 1.0f / 60.0f);
    // One fixed step of the engine's: FixedUpdate of every started component
    // on an active object.
    static void RunFixedStep();
    // Sends OnEnable and OnDisable where activation changed.
    static void SyncActivation();
    // The engine's pause notification, to every component on an active
    // object, as the engine sends it to every active object.
    static void ApplicationPause(bool paused);
    // Activates or deactivates the object and tells the kit's components.
    static void SetActive(GameObject& gameObject, bool state);
    static int frameCount() { return s_FrameCount; }
    static bool isPlaying() { return s_IsPlaying; }
    static void SetPlaying(bool playing) { s_IsPlaying = playing; }
    // Forgets the frame count, the clock and its time (tests leave no state
    // behind).
    static void ResetFrames();

    static GameObject* ObjectOf(const Transform* transform);
    static const std::vector<UIBehaviour*>& On(const GameObject* gameObject);
    static const std::vector<UIBehaviour*>& All();

protected:
    UIBehaviour() = default;
    bool m_Started = false;

private:
    void Attach(GameObject& gameObject);
    // Destroys at once what waits for the end of the frame.
    static void DestroyWaiting();
    // One lifecycle message of one component (a member or a callable taking
    // it), its script errors reported.
    template <class Step> static void RunStep(UIBehaviour* b, Step&& step);
    static void GameObjectEvent(void* userData, Object* sender, int eventCode);
    template <class F> static void ForEachBelow(const Transform* transform, bool includeInactive, F&& f);
    static void VisitBelow(const Transform* transform, bool includeInactive, void (*visit)(UIBehaviour*, void*), void* context);

    GameObject* m_GameObject = nullptr;
    // The object's transform, kept until a component leaves any game object.
    mutable Transform* m_CachedTransform = nullptr;
    mutable uint64_t m_CachedTransformAt = 0;
    int32_t m_InstanceID = 0;
    bool m_Enabled = true;
    bool m_WasActive = false;
    bool m_Attached = false;
    bool m_Destroying = false;
    // Its game object is being destroyed by the engine.
    bool m_Orphaned = false;

    static int s_FrameCount;
    static bool s_IsPlaying;
};

template <class F> void UIBehaviour::ForEachBelow(const Transform* transform, bool includeInactive, F&& f)
{
    VisitBelow(transform, includeInactive, [](UIBehaviour* b, void* context) { (*static_cast<F*>(context))(b); }, &f);
}

// Real time for motion that ignores the time scale: one component on an
// object of its own ("_RealTime"), made on first use and kept across scene
// loads. It steps at the start of every kit frame, ahead of every Start and
// Update, so all readers of a frame see the same time.
class RealTime : public UIBehaviour
{
public:
    // Real seconds since start-up at the last step; makes the clock when missing.
    static float time();
    // The last frame's real length, within 0..1 (a long pause counts as 1 s).
    static float deltaTime();

    // Where real time since start-up is read. The player reads the engine's
    // clock; without one (tests and tools), it is the sum of the deltas the
    // kit's frames were given.
    using Clock = double (*)();
    static void SetClock(Clock clock);
    static double EngineClock();

    static RealTime* instance() { return mInst; }
    void OnDestroy() override;

private:
    friend class UIBehaviour;
    static RealTime* Spawn();
    void Step();

    static RealTime* mInst;
    double mRealTime = 0.0;
    float mRealDelta = 0.0f;
};

// The engine's transforms in the kit's value types.
Vector3 LocalPosition(const Transform& t);
void SetLocalPosition(Transform& t, const Vector3& v);
Vector3 Position(const Transform& t);
void SetPosition(Transform& t, const Vector3& v);
Vector3 LocalScale(const Transform& t);
void SetLocalScale(Transform& t, const Vector3& v);
Quaternion LocalRotation(const Transform& t);
void SetLocalRotation(Transform& t, const Quaternion& q);
Quaternion Rotation(const Transform& t);
Vector3 LossyScale(const Transform& t);
Vector3 TransformPoint(const Transform& t, const Vector3& v);
Vector3 InverseTransformPoint(const Transform& t, const Vector3& v);
Matrix4x4 LocalToWorld(const Transform& t);
Matrix4x4 WorldToLocal(const Transform& t);
} // namespace UI

namespace UI
{
// The screen's size in pixels: the engine's screen, or the size a test or
// tool set in its place (0 x 0 gives the engine's back).
Vector2 ScreenSize();
void SetScreenSizeOverride(int width, int height);
} // namespace UI
