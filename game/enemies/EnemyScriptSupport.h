#pragma once

#include "Runtime/Simulation/Scripting/ScriptBehaviourClasses.h"
#include "Runtime/Simulation/Scripting/ScriptingEngineClasses.h"
#include "game/bosses/BossRoutine.h"
#include "game/enemies/GroundEnemyBrain.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Audio/Audio.h"
#include "scripting-api/Physics/Physics.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"

// What the enemies' scripts share beyond the world's helpers.
namespace EnemyScripts
{
using namespace WorldScripts;
using VelkoEngine::CharacterController;
using ObjectArray = Trellis::ScriptArrayOf<VelkoEngine::Object*>;

// The reflection type of an engine component class by name; null when its
// area is not in the engine.
Trellis::ScriptSystemType* EngineComponentType(const char* className);

template <class T> T* EngineComponent(Ref<VelkoEngine::Component> owner, const char* className)
{
    Trellis::ScriptSystemType* type = EngineComponentType(className);
    return type != nullptr && owner ? static_cast<T*>(owner->GetComponent(type)) : nullptr;
}

inline bool Exists(VelkoEngine::Object* object)
{
    return VelkoEngine::Object::op_Implicit(object);
}

// One of its brain's routines run as the animal's own coroutine: a wait in
// game time for each of the routine's waits.
inline ScriptEnumerator* RunRoutine(BossRoutine routine)
{
    while (routine.Resume())
        co_yield VelkoEngine::WaitForSeconds::New(routine.Wait());
}

// The same with `afterEach` called after each of its steps.
template <class AfterEach> ScriptEnumerator* RunRoutine(BossRoutine routine, AfterEach afterEach)
{
    for (;;)
    {
        const bool waits = routine.Resume();
        afterEach();
        if (!waits)
            co_return;
        co_yield VelkoEngine::WaitForSeconds::New(routine.Wait());
    }
}

inline std::string TagOf(VelkoEngine::GameObject* object)
{
    return Exists(object) ? ToText(object->tag()) : std::string();
}

inline std::string TagOf(VelkoEngine::Component* component)
{
    return Exists(component) ? ToText(component->tag()) : std::string();
}

inline bool IsDeer(VelkoEngine::Collider* other)
{
    return TagIsDeer(TagOf(other));
}

// This peer hosts or has joined a local multiplayer game.
bool InNetworkGame();

// The collider of `owner`'s parent (the boss body), or null.
VelkoEngine::Collider* ParentCollider(VelkoEngine::Component* owner);

// A new copy of `prefab` at `at`, unrotated: made on every peer (group 0) in
// a network game, else here only; null without a prefab.
VelkoEngine::GameObject* SpawnShared(VelkoEngine::GameObject* prefab, const VelkoEngine::Vector3& at);

inline void SendUpwards(VelkoEngine::Component* from, const char* message, Trellis::ScriptObject* argument = nullptr)
{
    if (Exists(from))
        from->SendMessageUpwards(Text(message), argument, VelkoEngine::SendMessageOptions::DontRequireReceiver);
}

// The renderer that draws the animal: its own, or else its first child's
// (the prefab's picture comes before its other drawn children).
VelkoEngine::Renderer* AnimalRenderer(VelkoEngine::Component* owner);

// Play `clip` once on the object's audio source, when both are there.
void PlayOnce(VelkoEngine::Component* owner, VelkoEngine::AudioClip* clip);
} // namespace EnemyScripts

namespace EnemyScripts
{
inline VelkoEngine::Vector3 ControllerVelocity(VelkoEngine::CharacterController* controller)
{
    return Exists(controller) ? controller->velocity() : VelkoEngine::Vector3(0.0f, 0.0f, 0.0f);
}

inline bool ControllerGrounded(VelkoEngine::CharacterController* controller)
{
    return Exists(controller) && controller->isGrounded();
}

// Movement blended from the velocity at the last command to the one
// commanded, over 1 / rate seconds.
struct BlendedMotion
{
    VelkoEngine::Vector3 oldVel{0.0f, 0.0f, 0.0f};
    VelkoEngine::Vector3 vel{0.0f, 0.0f, 0.0f};
    float goTime = 0.0f;

    void Command(VelkoEngine::CharacterController* controller, float x, float y)
    {
        oldVel = ControllerVelocity(controller);
        vel = VelkoEngine::Vector3(x, y, 0.0f);
        goTime = 0.0f;
    }
    // Gravity of a walker: pressed down by 1 on the ground, else `perFrame`
    // less each frame.
    void Fall(VelkoEngine::CharacterController* controller, float perFrame)
    {
        if (ControllerGrounded(controller))
            vel.y = -1.0f;
        else
            vel.y -= perFrame;
    }
    // A knockback's push at once, away from the side hit (`side` -1 left).
    void Knock(float side, float pushSpeed)
    {
        oldVel = VelkoEngine::Vector3(0.0f, 0.0f, 0.0f);
        vel = VelkoEngine::Vector3(side * pushSpeed, 6.0f, 0.0f);
        goTime = 1.0f;
    }
    // After the push: blend to a stand, keeping the vertical command.
    void Settle(VelkoEngine::CharacterController* controller)
    {
        oldVel = ControllerVelocity(controller);
        vel = VelkoEngine::Vector3(0.0f, vel.y, 0.0f);
        goTime = 0.0f;
    }
    // Moves the controller (or, without one, the transform) by this frame's share.
    void Move(VelkoEngine::CharacterController* controller, VelkoEngine::Transform* transform, float dt, float rate)
    {
        goTime += dt * rate;
        const VelkoEngine::Vector3 step = VelkoEngine::Vector3::Lerp(oldVel * dt, vel * dt, goTime);
        if (Exists(controller))
            controller->Move(step);
        else
            transform->set_position(transform->position() + step);
    }
};

// Sets the local x scale to `x` when it is not that already.
inline void SetScaleX(VelkoEngine::Transform* transform, float x)
{
    VelkoEngine::Vector3 scale = transform->localScale();
    if (scale.x != x)
    {
        scale.x = x;
        transform->set_localScale(scale);
    }
}

// Faces the animal the way it moves (`origX` the scale facing +x); within
// `deadZone` of a stand it keeps the way it faces.
inline void FaceMotion(VelkoEngine::Transform* transform, float vx, float origX, float deadZone = 0.0f)
{
    if (vx < -deadZone)
        SetScaleX(transform, -origX);
    else if (vx > deadZone)
        SetScaleX(transform, origX);
}

// Puts `texture` on the renderer's own material; false when it is missing,
// or already there and `onlyIfDifferent`.
bool ShowFrame(VelkoEngine::Renderer* picture, VelkoEngine::Object* texture, bool onlyIfDifferent);

inline VelkoEngine::Object* FrameAt(ObjectArray* frames, size_t index)
{
    return frames != nullptr && index < frames->Length() ? frames->Data()[index] : nullptr;
}

inline size_t FrameCount(ObjectArray* frames)
{
    return frames != nullptr ? frames->Length() : 0;
}

// One step of a looping frame set: the frame at `i` once `counter` has
// passed it (an `onlyIfDifferent` frame advances only when it is put on);
// past the set's length both return to 0.
void StepCycle(VelkoEngine::Renderer* picture, ObjectArray* frames, float& counter, int32_t& i, bool onlyIfDifferent);

// The other collider and this one stop colliding, when both are enabled.
void IgnoreEachOther(VelkoEngine::Component* self, VelkoEngine::GameObject* other);

// The nearest hit along the ray from `self` that is not part of `self`'s
// object tree (a ray starting inside the animal must not find the animal).
EnemyRayHit NearestHit(VelkoEngine::Transform* self, const VelkoEngine::Vector3& direction);

// What a walker would step onto at `from`: whether any solid ground lies
// under it, and how deep the water standing on that ground is.
struct GroundAhead
{
    bool ground = false;
    float waterDepth = 0.0f;
};
GroundAhead LookBelow(VelkoEngine::Transform* self, const VelkoEngine::Vector3& from);

// Another material on `picture`, keeping the frame on show.
void SwapMaterialKeepingFrame(VelkoEngine::Renderer* picture, VelkoEngine::Material* material);

// The collider of `holder` switched on or off, when both are there.
void SetColliderEnabled(VelkoEngine::GameObject* holder, bool enabled);

// The particle system of `holder` played or stopped, when both are there.
void SetParticles(VelkoEngine::GameObject* holder, bool play);

// `prefab`'s rigid body velocity set where the speeds are not 0 (`whole`
// writes all of it); false when it has none.
bool Launch(VelkoEngine::GameObject* shot, float x, float y, bool whole);

// The object's network synchroniser ("objectNetUpdate"), unless the scene
// gave the script one.
inline void TakeSync(VelkoEngine::Component* self, VelkoEngine::TrellisBehaviour*& sync)
{
    if (!Exists(sync))
        sync = GameScriptOf<VelkoEngine::TrellisBehaviour>(self->gameObject(), "objectNetUpdate");
}

// The motion an animal's frames go by: another peer's copy moves as its
// owner says, the owner (or single play) as its own controller does.
void ReadMotion(VelkoEngine::Component* self, VelkoEngine::CharacterController* controller, VelkoEngine::Vector3& vel, bool& grounded);

// What the walkers that shoot (the hunter, the spider, the ranged enemy)
// keep between frames: their target, their walk and its blended motion.
struct RangedWalker
{
    VelkoEngine::GameObject* target = nullptr;
    VelkoEngine::CharacterController* controller = nullptr;
    bool isAggro = false;
    bool goingLeft = false;
    bool goingRight = false;
    bool canAttack = false;
    float gravity = 1.0f;
    float transitionSpeed = 4.0f;
    BlendedMotion motion;
};

// The stored picture sets of a walking enemy's animator and its frozen look,
// as the ground, hunter and ranged animators have them.
struct EnemyFrameSets
{
    ObjectArray* walkTextures = nullptr;
    ObjectArray* runTextures = nullptr;
    ObjectArray* jumpTextures = nullptr;
    ObjectArray* attackTextures = nullptr;
    ObjectArray* idleTextures = nullptr;
    VelkoEngine::Object* frozenTexture = nullptr;
    VelkoEngine::GameObject* frozenParticle = nullptr;

    bool isFrozen = false;
    float frozenCounter = 0.0f;

    // Registered where the animator's list has them, in this order.
    template <class Builder> static void AddFields(Builder& c)
    {
        c.Field("walkTextures", &EnemyFrameSets::walkTextures);
        c.Field("runTextures", &EnemyFrameSets::runTextures);
        c.Field("jumpTextures", &EnemyFrameSets::jumpTextures);
        c.Field("attackTextures", &EnemyFrameSets::attackTextures);
        c.Field("idleTextures", &EnemyFrameSets::idleTextures);
        c.Field("frozenTexture", &EnemyFrameSets::frozenTexture);
        c.Field("frozenParticle", &EnemyFrameSets::frozenParticle);
    }

    // "gotFrozen": the frozen picture for `seconds`.
    void Freeze(float seconds)
    {
        isFrozen = true;
        frozenCounter = seconds;
    }

    // While frozen: the frozen picture, the time counted down, and at its end
    // the thaw's particle at `at`. True while the frame stops there.
    bool StepFrozen(VelkoEngine::Renderer* picture, const VelkoEngine::Vector3& at, float dt);
};
} // namespace EnemyScripts
