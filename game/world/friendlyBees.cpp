// A friendly bee swarm that flies with the deer and stings the enemies it
// meets until it is spent.
#include "game/GameScripts.h"
#include "game/world/HostCalls.h"
#include "game/world/PickupScriptSupport.h"
#include "game/world/Pickups.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/ParticleSystem/ParticleSystem.h"
#include "scripting-api/Physics/Physics.h"

namespace friendlyBeesFile
{
using namespace WorldScripts;
using PickupScripts::FirstCollider;
using PickupScripts::IgnoreCollisionsWith;
using VelkoEngine::CharacterController;

// The rules of flight, stinging and wear live in BeeSwarm. This script holds the state between
// frames, copies it out with Swarm, lets BeeSwarm change the copy and stores it again with Keep.
struct friendlyBees : VelkoEngine::TrellisBehaviour
{
    Ref<GameObject> beeParticle = nullptr;
    Ref<GameObject> target = nullptr;
    bool isAggro = false;
    Ref<VelkoEngine::SphereCollider> col = nullptr;
    float hurtCounter = 0.0f;
    bool canHurt = true;
    int32_t damageCounter = 0;
    Ref<CharacterController> controller = nullptr;
    float deathCounter = 0.0f;
    Ref<GameObject> player = nullptr;

    void Start()
    {
        static Trellis::ScriptSystemType* sphereType = EngineType("SphereCollider");
        col = EngineComponent<VelkoEngine::SphereCollider>(this, sphereType);
        controller = EngineComponent<CharacterController>(this, ControllerType());
        player = Find("Player");
        // The swarm flies close to the deer, so their colliders must not push each other.
        IgnoreCollisionsWith(FirstCollider(gameObject()), player);
    }

    // A field added to BeeSwarm's state must be copied both here and in Keep, or it falls back to
    // its default on the next call.
    BeeSwarm Swarm() const
    {
        BeeSwarm swarm;
        swarm.isAggro = isAggro;
        swarm.hurtCounter = hurtCounter;
        swarm.canHurt = canHurt;
        swarm.damageCounter = damageCounter;
        swarm.deathCounter = deathCounter;
        return swarm;
    }

    void Keep(const BeeSwarm& swarm)
    {
        isAggro = swarm.isAggro;
        hurtCounter = swarm.hurtCounter;
        canHurt = swarm.canHurt;
        damageCounter = swarm.damageCounter;
        deathCounter = swarm.deathCounter;
    }

    // The move is passed on without a time factor, because Idle and Attack have already been given
    // the frame time.
    void Fly(const PickupMove& move)
    {
        if (controller)
            controller->Move(Vector3(move.x, move.y, 0.0f));
    }

    void Update()
    {
        // In a network game only the swarm's owner flies it.
        if (IsNetworkCopy(this))
            return;
        const float dt = VelkoEngine::Time::deltaTime();
        BeeSwarm swarm = Swarm();
        const Vector3 here = transform()->position();
        // The enemy can disappear while it is being chased. The swarm then drops back to idle with
        // its small trigger, and the branch below handles this same frame, so target is not read
        // further down.
        if (isAggro && !target)
        {
            swarm.isAggro = false;
            SetRadius(BeeSwarm::kIdleRadius);
        }
        if (!swarm.isAggro)
        {
            bool dies = false;
            // Without a player the swarm's own height stands in, which gives Idle a height
            // difference of zero.
            const float playerY = player ? player->transform()->position().y : here.y;
            Fly(swarm.Idle(dt, here.y, playerY, dies));
            // The state is stored before the death coroutine starts and before the return, so the
            // idle timers advance in both cases.
            Keep(swarm);
            if (dies)
                StartCoroutine(setupDeath());
            return;
        }
        const Vector3 there = target->transform()->position();
        Fly(swarm.Attack(dt, there.x - here.x, there.y - here.y));
        Keep(swarm);
    }

    void OnTriggerEnter(Collider* other)
    {
        // While aggressive, the swarm keeps its first enemy; others that enter do not replace the
        // target.
        if (isAggro || ObjectTag(other) != "Enemy")
            return;
        BeeSwarm swarm = Swarm();
        swarm.Aggro();
        Keep(swarm);
        target = other->gameObject();
        SetRadius(BeeSwarm::kAttackRadius);
    }

    void OnTriggerStay(Collider* other)
    {
        if (ObjectTag(other) != "Enemy")
            return;
        BeeSwarm swarm = Swarm();
        // A refused sting returns without Keep, so whatever Sting did to the copy is dropped. An
        // accepted one is stored before the hit is sent, and it goes to the enemy in the trigger,
        // which need not be the chased target.
        if (!swarm.Sting())
            return;
        Keep(swarm);
        Broadcast(other->gameObject(), "gotHit", Boxed<int32_t>(1));
        if (swarm.Spent())
            StartCoroutine(setupDeath());
    }

    void SetRadius(float radius)
    {
        if (col)
            col->set_radius(radius);
    }

    ScriptEnumerator* setupDeath()
    {
        // The swarm's particles stop; a swarm drawn without a particle
        // system hides its picture instead.
        static Trellis::ScriptSystemType* particleType = EngineType("ParticleSystem");
        Ref particles = beeParticle && particleType != nullptr
                              ? static_cast<VelkoEngine::ParticleSystem*>(beeParticle->GetComponent(particleType))
                              : nullptr;
        // The object itself stays for one more second after this, so particles already in the air
        // are not cut off at once.
        if (particles)
            particles->Stop();
        else if (beeParticle)
            beeParticle->SetActive(false);
        co_yield VelkoEngine::WaitForSeconds::New(1.0f);
        Object::Destroy(gameObject());
    }
};

const GameScript<friendlyBees> s_FriendlyBees("friendlyBees", [](auto& c) {
    c.Field("beeParticle", &friendlyBees::beeParticle);
    c.template Method<&friendlyBees::setupDeath>("setupDeath");
});
} // namespace friendlyBeesFile
