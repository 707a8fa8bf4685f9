// The baboon: it lobs a projectile every 2.5 s.
#include "game/GameScripts.h"
#include "game/enemies/EnemyScriptSupport.h"
#include "game/world/HostCalls.h"
#include "game/world/terrain/WorldGenerator.h"
#include "scripting-api/Application/Time.h"

namespace baboonBehaviorFile {
using namespace EnemyScripts;

// Compared with the horizontal gap only; height plays no part.
constexpr float kBaboonReach = 24.0f;

// Holds one target at a time, faces it and throws on a timer. Update runs on every peer, but a
// client only plays the sounds: turning, the throw animation and the projectile come from the
// host, or from the local game when there is no network.
struct baboonBehavior : VelkoEngine::TrellisBehaviour
{
    GameObject* projectile = nullptr;
    GameObject* projectilePoint = nullptr;
    VelkoEngine::AudioClip* attackSound = nullptr;
    VelkoEngine::AudioClip* idleSound = nullptr;

    GameObject* target = nullptr;
    float attackCounter = 0.0f;
    float idleCounter = 3.0f;
    bool isAggro = false;
    // The starting x scale, which stands for facing +x; its negative faces -x. Keeping the
    // original value preserves the baboon's size when it turns.
    float origX = 1.0f;

    void Start() { origX = transform()->localScale().x; }

    void newTarget(GameObject* other)
    {
        // The first target wins. Others are turned away until Update lets go of the current one.
        if (Exists(target) || isAggro || !Exists(other))
            return;
        isAggro = true;
        target = other;
    }

    void Update()
    {
        const float dt = VelkoEngine::Time::deltaTime();
        if (isAggro)
        {
            attackCounter += dt;
            // The first throw comes about 2.5 s after the target is accepted, not at once. The
            // counter runs only while isAggro is set and isn't cleared when the target is dropped.
            if (attackCounter > 2.5f)
            {
                attackCounter = 0.0f;
                doAttack();
            }
            idleCounter -= dt;
            if (idleCounter <= 0.0f)
            {
                PlayOnce(this, idleSound);
                idleCounter = GetScriptRandom().RangeFloat(4.0f, 8.0f);
            }
        }
        if (!Exists(target))
            return;
        const float targetX = target->transform()->position().x;
        Transform* transform = this->transform();
        const float ownX = transform->position().x;
        const float scaleX = transform->localScale().x;
        // The scale is checked so that Turn is called only when the side changes; otherwise a host
        // would send switchDir to every peer on each frame. At equal x the baboon keeps its
        // facing.
        if (targetX < ownX && scaleX != -origX)
            Turn(false);
        else if (targetX > ownX && scaleX != origX)
            Turn(true);
        const float gap = targetX - ownX;
        // Both fields must be cleared together, since newTarget refuses a newcomer while either is
        // set. A deer at x 30 is dropped by a baboon at x 5, as the gap of 25 exceeds 24.
        if ((gap < 0.0f ? -gap : gap) > kBaboonReach)
        {
            isAggro = false;
            target = nullptr;
        }
    }

    void switchDir(bool dir) { SetScaleX(transform(), dir ? origX : -origX); }

    // A host turns it on every peer; a client leaves it to the host.
    void Turn(bool dir)
    {
        if (VelkoEngine::Network::isServer())
            CallOnView(gameObject(), "switchDir", VelkoEngine::RPCMode::All, {Boxed(dir)});
        else if (!VelkoEngine::Network::isClient())
            switchDir(dir);
    }

    void doAttack() { StartCoroutine(Throw()); }

    // The animation starts first and the projectile follows half a second later, about 7 frames
    // into the throw at its 14 frames a second.
    ScriptEnumerator* Throw()
    {
        PlayOnce(this, attackSound);
        if (VelkoEngine::Network::isServer())
            CallOnView(gameObject(), "attackAnimation", VelkoEngine::RPCMode::All);
        else if (!VelkoEngine::Network::isClient())
            Broadcast(gameObject(), "attackAnimation");
        co_yield VelkoEngine::WaitForSeconds::New(0.5f);
        // The target may have been destroyed, or dropped by Update for going out of reach, during
        // the wait.
        if (!Exists(target))
            co_return;
        // The host's networked coconut reaches a client by itself.
        if (VelkoEngine::Network::isClient())
            co_return;
        const Vector3 own = transform()->position();
        // Measured after the wait, so the throw aims at where the deer is at release. It starts
        // from the baboon's own position, even when the projectile appears at projectilePoint.
        const Vector3 dist = target->transform()->position() - own;
        GameObject* shot = SpawnShared(projectile, Exists(projectilePoint) ? projectilePoint->transform()->position() : own);
        if (!Exists(shot))
            co_return;
        // The coconut passes through the deer, so that its trigger reaches
        // it: its controller would land on the deer's shoulder and break it
        // before the trigger reported the touch.
        auto* body = EngineComponent<Collider>(shot->transform(), "Collider");
        auto* deer = EngineComponent<Collider>(target->transform(), "Collider");
        if (Exists(body) && Exists(deer))
            VelkoEngine::Physics::IgnoreCollision(body, deer);
        shot->SendMessage(Text("distance"), Boxed(dist), VelkoEngine::SendMessageOptions::DontRequireReceiver);
    }
};

const GameScript<baboonBehavior> s_BaboonBehavior("baboonBehavior", [](auto& c) {
    c.Field("projectile", &baboonBehavior::projectile);
    c.Field("projectilePoint", &baboonBehavior::projectilePoint);
    c.Field("attackSound", &baboonBehavior::attackSound);
    c.Field("idleSound", &baboonBehavior::idleSound);
    c.template Method<&baboonBehavior::newTarget>("newTarget");
    c.template Method<&baboonBehavior::switchDir>("switchDir").template Attribute<VelkoEngine::RPC>();
    c.template Method<&baboonBehavior::doAttack>("doAttack");
});
} // namespace baboonBehaviorFile
