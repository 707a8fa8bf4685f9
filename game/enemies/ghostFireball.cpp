// The ghost's fireball: it grows on the ghost, flies at its target, hurts what
// it hits and bursts.
#include "game/GameScripts.h"
#include "game/enemies/EnemyScriptSupport.h"
#include "game/enemies/RangedEnemyRules.h"
#include "game/world/HostCalls.h"
#include "scripting-api/Application/Time.h"
#include "game/enemies/HopperMotion.h"

namespace ghostFireballFile {
using namespace SmallSpeciesScripts;

// Grows a ball on its parent, launches it once along a fixed line and ends it on a stall or a hit.
// Update runs growth, flight and the stall test in that order, and shotBall switches between them:
// it is set once and not cleared. OnTriggerEnter ignores touches until then. In a network game a
// peer that does not own the ball neither flies it nor sends damage.
struct ghostFireball : VelkoEngine::TrellisBehaviour
{
    GameObject* impactParticle = nullptr;
    float speed = 14.0f;
    int32_t damageAmount = 4;

    bool shotBall = false;
    float scale = 0.0f;
    GameObject* target = nullptr;
    CharacterController* controller = nullptr;
    Vector3 dir{0.0f, 0.0f, 0.0f};
    VelkoEngine::TrellisBehaviour* syncScript = nullptr;
    float shotCounter = 0.0f;

    void Start()
    {
        controller = EngineComponent<CharacterController>(this, "CharacterController");
        TakeSync(this, syncScript);
    }

    // In a network game only the fireball's owner flies it and deals its hurt.
    bool Owned() { return !InNetworkGame() || ViewIsMine(gameObject()); }

    // Only stores the target. The direction is worked out in the launch frame, so the target has
    // to arrive before growth ends.
    void getTarget(GameObject* other) { target = other; }

    void Update()
    {
        const float dt = VelkoEngine::Time::deltaTime();
        Transform* transform = this->transform();
        Vector3 vel;
        bool grounded = false;
        ReadMotion(this, controller, vel, grounded);
        if (scale < 1.0f && !shotBall)
        {
            // The growth step works on copies that last one frame, so the new scale must be
            // written back or the next frame would start from the old one.
            FireballGrowth growth{scale, shotBall};
            growth.Step(dt);
            scale = growth.scale;
            Vector3 size(scale, scale, scale);
            Transform* parent = transform->parent();
            if (growth.launched)
            {
                shotBall = true;
                if (Exists(target))
                {
                    transform->set_parent(nullptr);
                    parent = nullptr;
                    // Aimed once, from the ball's place at launch; a target that moves later is
                    // not followed.
                    dir = (target->transform()->position() - transform->position()).normalized();
                }
            }
            if (Exists(parent))
            {
                const Vector3 by = parent->localScale();
                // Dividing by the parent's scale cancels it: scale 0.5 under a parent scaled 2
                // gives a local 0.25. An axis scaled 0 is left undivided.
                size = Vector3(by.x != 0.0f ? scale / by.x : scale, by.y != 0.0f ? scale / by.y : scale, by.z != 0.0f ? scale / by.z : scale);
            }
            transform->set_localScale(size);
        }
        if (shotBall && Exists(target) && Owned())
        {
            shotCounter += dt;
            MoveBy(controller, transform, dir * speed, dt);
        }
        // The counter rises only while the owner flies the ball, so a peer that never owned it
        // does not burst it here. The velocity was read before this frame's move.
        if (shotCounter > 0.25f && (vel.x == 0.0f || vel.y == 0.0f))
        {
            SpawnShared(impactParticle, transform->position());
            if (!InNetworkGame())
                Print("destroyed here");
            Object::Destroy(gameObject());
        }
    }

    void OnTriggerEnter(Collider* other)
    {
        if (!shotBall || !Exists(other))
            return;
        const std::string tag = TagOf(other);
        GameObject* touched = other->gameObject();
        const bool networked = InNetworkGame();
        if (TagIsDeer(tag))
        {
            if (!networked)
                Send(touched, "OnDamage", Boxed(damageAmount));
            else if (Owned())
                CallOnView(touched, "networkDamage", VelkoEngine::RPCMode::AllBuffered, {Boxed(ViewIsMine(touched)), Boxed(damageAmount)});
        }
        else if (tag == "Friendly")
        {
            if (!networked)
                Send(touched, "gotHit", Boxed(damageAmount));
            else if (Owned())
                CallOnView(touched, "networkHit", VelkoEngine::RPCMode::AllBuffered, {Boxed(damageAmount)});
        }
        else
        {
            // Any tag but a deer's or Friendly leaves the ball flying. For an enemy the two
            // colliders also stop colliding.
            if (tag == "Enemy")
            {
                auto* own = EngineComponent<Collider>(this, "Collider");
                if (Exists(own))
                    VelkoEngine::Physics::IgnoreCollision(other, own);
            }
            return;
        }
        InstantiateAt(impactParticle, transform()->position());
        Object::Destroy(gameObject());
    }
};

const GameScript<ghostFireball> s_GhostFireball("ghostFireball", [](auto& c) {
    c.Field("impactParticle", &ghostFireball::impactParticle);
    c.Field("speed", &ghostFireball::speed);
    c.Field("damageAmount", &ghostFireball::damageAmount);
    c.template Method<&ghostFireball::getTarget>("getTarget");
});
} // namespace ghostFireballFile
