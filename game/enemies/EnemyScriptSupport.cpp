/*
 * Wraps engine calls for the enemies' scripts: component lookup by class name, ray queries,
 * picture frames, spawning, and switches for colliders and particles. Most helpers test their
 * references with Exists and then do nothing or return null or false, so a prefab field left unset
 * is tolerated. Animators advance frames through StepCycle and StepFrozen, which both draw through
 * ShowFrame, while the caller owns the counters and the order of the calls.
 */
#include "game/enemies/EnemyScriptSupport.h"

#include "Platform/Trellis/TrellisRuntime.h"
#include "Runtime/Simulation/Scripting/ScriptingTypes.h"
#include "game/world/HostCalls.h"
#include "scripting-api/Audio/Audio.h"
#include "scripting-api/Network/Network.h"
#include "scripting-api/ParticleSystem/ParticleSystem.h"

namespace EnemyScripts
{
namespace
{
// Climbs from both transforms to their topmost parents and compares those, so siblings anywhere in
// one tree match. Both arguments must exist, since they are dereferenced at once.
bool SameRootOf(Transform* a, Transform* b)
{
    while (Exists(a->parent()))
        a = a->parent();
    while (Exists(b->parent()))
        b = b->parent();
    return VelkoEngine::Object::op_Equality(a, b);
}

} // namespace

bool InNetworkGame()
{
    return VelkoEngine::Network::isServer() || VelkoEngine::Network::isClient();
}

VelkoEngine::Collider* ParentCollider(VelkoEngine::Component* owner)
{
    Transform* parent = owner->transform()->parent();
    return Exists(parent) ? EngineComponent<VelkoEngine::Collider>(parent, "Collider") : nullptr;
}

VelkoEngine::GameObject* SpawnShared(VelkoEngine::GameObject* prefab, const Vector3& at)
{
    if (!InNetworkGame())
        return InstantiateAt(prefab, at);
    // Only the network path needs this test here; the local one leaves the prefab to
    // InstantiateAt.
    if (!Exists(prefab))
        return nullptr;
    return static_cast<VelkoEngine::GameObject*>(VelkoEngine::Network::Instantiate(prefab, at, VelkoEngine::Quaternion::identity(), 0));
}

EnemyRayHit NearestHit(Transform* self, const Vector3& direction)
{
    EnemyRayHit nearest;
    Trellis::ScriptArrayOf<VelkoEngine::RaycastHit>* hits = VelkoEngine::Physics::RaycastAll(self->position(), direction);
    if (hits == nullptr)
        return nearest;
    for (size_t i = 0; i < hits->Length(); ++i)
    {
        const VelkoEngine::RaycastHit& hit = hits->Data()[i];
        VelkoEngine::Collider* collider = hit.collider();
        if (!Exists(collider) || SameRootOf(collider->transform(), self))
            continue;
        // The loop does not rely on the order of the hits, and a tie keeps the earlier one:
        // distances 5, 2, 2 end on the second entry. Triggers count too, and isTrigger lets the
        // caller tell them apart.
        if (nearest.hit && hit.distance() >= nearest.distance)
            continue;
        nearest.hit = true;
        nearest.distance = hit.distance();
        nearest.tag = TagOf(collider);
        nearest.name = NameOf(collider->gameObject());
        nearest.isTrigger = collider->isTrigger();
    }
    return nearest;
}

GroundAhead LookBelow(Transform* self, const Vector3& from)
{
    GroundAhead ahead;
    Trellis::ScriptArrayOf<VelkoEngine::RaycastHit>* hits = VelkoEngine::Physics::RaycastAll(from, Vector3(0.0f, -1.0f, 0.0f));
    if (hits == nullptr)
        return ahead;
    float ground = 0.0f;
    // Minus one means no water met yet, which a real hit distance cannot be.
    float waterTop = -1.0f;
    for (size_t i = 0; i < hits->Length(); ++i)
    {
        const VelkoEngine::RaycastHit& hit = hits->Data()[i];
        VelkoEngine::Collider* collider = hit.collider();
        if (!Exists(collider) || SameRootOf(collider->transform(), self))
            continue;
        if (!collider->isTrigger())
        {
            // The flag is read before it is set below, so the first solid hit replaces the initial
            // 0, which would otherwise pass for the nearest ground.
            if (!ahead.ground || hit.distance() < ground)
                ground = hit.distance();
            ahead.ground = true;
        }
        else if (NameOf(collider->gameObject()) == "underwater" && (waterTop < 0.0f || hit.distance() < waterTop))
        {
            waterTop = hit.distance();
        }
    }
    // Water counts only when its top lies above the nearest ground: water at 2 and ground at 5
    // give a depth of 3, while water at 6 under that ground leaves 0.
    if (ahead.ground && waterTop >= 0.0f && waterTop < ground)
        ahead.waterDepth = ground - waterTop;
    return ahead;
}

Trellis::ScriptSystemType* EngineComponentType(const char* className)
{
    ScriptingClassPtr klass = Trellis::FindClass(Trellis::FindImage(kEngineImageName), "VelkoEngine", className);
    return klass != nullptr ? Trellis::GetSystemType(klass) : nullptr;
}

VelkoEngine::Renderer* AnimalRenderer(VelkoEngine::Component* owner)
{
    auto* own = EngineComponent<VelkoEngine::Renderer>(owner, "Renderer");
    // A missing owner also leaves here, before its transform is used.
    if (Exists(own) || !Exists(owner))
        return own;
    Transform* transform = owner->transform();
    // Only direct children are searched, in sibling order; a renderer deeper in the tree is not
    // found.
    for (int32_t i = 0; i < transform->childCount(); ++i)
    {
        auto* child = EngineComponent<VelkoEngine::Renderer>(transform->GetChild(i), "Renderer");
        if (Exists(child))
            return child;
    }
    return nullptr;
}

void PlayOnce(VelkoEngine::Component* owner, VelkoEngine::AudioClip* clip)
{
    if (!Exists(clip))
        return;
    auto* source = EngineComponent<VelkoEngine::AudioSource>(owner, "AudioSource");
    if (Exists(source))
        source->PlayOneShot(clip);
}
} // namespace EnemyScripts

namespace EnemyScripts
{
bool ShowFrame(VelkoEngine::Renderer* picture, VelkoEngine::Object* texture, bool onlyIfDifferent)
{
    if (!Exists(picture) || !Exists(texture))
        return false;
    VelkoEngine::Material* material = picture->material();
    if (!Exists(material))
        return false;
    // The cast is unchecked, so each object passed in must really be a texture.
    auto* frame = static_cast<VelkoEngine::Texture*>(texture);
    if (onlyIfDifferent && VelkoEngine::Object::op_Equality(material->mainTexture(), frame))
        return false;
    material->set_mainTexture(frame);
    return true;
}

void StepCycle(VelkoEngine::Renderer* picture, ObjectArray* frames, float& counter, int32_t& i, bool onlyIfDifferent)
{
    const float length = static_cast<float>(FrameCount(frames));
    // With 4 frames, a counter of 0.1 shows frame 0 and moves i to 1, which then waits until the
    // counter passes 1. The caller advances the counter; the upper bound keeps i inside the set.
    if (counter < length && counter > static_cast<float>(i))
    {
        // With onlyIfDifferent, a frame that is missing or already on show leaves i where it is,
        // and the same frame is tried again on the next call. Without it, i moves on even past a
        // missing frame.
        if (ShowFrame(picture, FrameAt(frames, static_cast<size_t>(i)), onlyIfDifferent) || !onlyIfDifferent)
            ++i;
    }
    if (counter > length)
    {
        counter = 0.0f;
        i = 0;
    }
}

void IgnoreEachOther(VelkoEngine::Component* self, VelkoEngine::GameObject* other)
{
    auto* own = EngineComponent<VelkoEngine::Collider>(self, "Collider");
    auto* theirs = Exists(other) ? EngineComponent<VelkoEngine::Collider>(other->transform(), "Collider") : nullptr;
    // A collider is never paired with itself, and the pair is left alone while either one is
    // disabled.
    if (Exists(own) && Exists(theirs) && !VelkoEngine::Object::op_Equality(own, theirs) && own->enabled() && theirs->enabled())
        VelkoEngine::Physics::IgnoreCollision(theirs, own);
}

bool Launch(VelkoEngine::GameObject* shot, float x, float y, bool whole)
{
    auto* body = Exists(shot) ? EngineComponent<VelkoEngine::Rigidbody>(shot->transform(), "Rigidbody") : nullptr;
    if (!Exists(body))
        return false;
    // With velocity (3, -2), Launch(0, 5, false) gives (3, 5), because a 0 means keep. With whole
    // set it gives (0, 5), and z is cleared as well.
    VelkoEngine::Vector3 velocity = whole ? VelkoEngine::Vector3(0.0f, 0.0f, 0.0f) : body->velocity();
    if (whole || x != 0.0f)
        velocity.x = x;
    if (whole || y != 0.0f)
        velocity.y = y;
    body->set_velocity(velocity);
    return true;
}
void SwapMaterialKeepingFrame(VelkoEngine::Renderer* picture, VelkoEngine::Material* material)
{
    if (!Exists(picture) || !Exists(material))
        return;
    // The frame must be read before the swap, because afterwards material() returns the new
    // material with its own texture.
    VelkoEngine::Texture* frame = picture->material()->mainTexture();
    picture->set_material(material);
    picture->material()->set_mainTexture(frame);
}

void SetColliderEnabled(VelkoEngine::GameObject* holder, bool enabled)
{
    auto* collider = Exists(holder) ? EngineComponent<VelkoEngine::Collider>(holder->transform(), "Collider") : nullptr;
    if (Exists(collider))
        collider->set_enabled(enabled);
}

void SetParticles(VelkoEngine::GameObject* holder, bool play)
{
    auto* system = Exists(holder) ? EngineComponent<VelkoEngine::ParticleSystem>(holder->transform(), "ParticleSystem") : nullptr;
    if (!Exists(system))
        return;
    if (play)
        system->Play();
    else
        system->Stop();
}

void ReadMotion(VelkoEngine::Component* self, VelkoEngine::CharacterController* controller, Vector3& vel, bool& grounded)
{
    // For another peer's copy this call has already filled vel and grounded, so the controller
    // must not overwrite them. Without a controller the fallback reads as standing still and not
    // grounded.
    if (NetworkCopyMotion(self, vel, grounded))
        return;
    vel = ControllerVelocity(controller);
    grounded = ControllerGrounded(controller);
}

bool EnemyFrameSets::StepFrozen(VelkoEngine::Renderer* picture, const Vector3& at, float dt)
{
    if (!isFrozen)
        return false;
    ShowFrame(picture, frozenTexture, true);
    frozenCounter -= dt;
    // The frame that thaws still returns true, so normal animation resumes on the next one. The
    // thaw particle appears once, since isFrozen is cleared along with it.
    if (frozenCounter < 0.0f)
    {
        isFrozen = false;
        InstantiateAt(frozenParticle, at);
    }
    return true;
}
} // namespace EnemyScripts
