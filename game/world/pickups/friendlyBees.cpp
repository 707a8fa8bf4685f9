// A friendly bee swarm that flies with the deer and stings the enemies it
// meets until it is spent.
#include "game/GameScripts.h"
#include "game/world/HostCalls.h"
#include "game/world/pickups/PickupScriptSupport.h"
#include "game/world/pickups/Pickups.h"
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

// Its swarm state is the swarm rules' own.
struct friendlyBees : VelkoEngine::TrellisBehaviour, BeeSwarm
{
    // setupDeath stops the particle system on this object, or hides the whole object when it has
    // none.
    Ref<GameObject> beeParticle = nullptr;
    // The enemy being chased. It is set on the first enemy touch, and losing it while aggro sends
    // the swarm back to idle in Update.
    Ref<GameObject> target = nullptr;
    Ref<VelkoEngine::SphereCollider> col = nullptr;
    Ref<CharacterController> controller = nullptr;
    Ref<GameObject> player = nullptr;

    void Start()
    {
        static Trellis::ScriptSystemType* sphereType = EngineType("SphereCollider");
        col = EngineComponent<VelkoEngine::SphereCollider>(this, sphereType);
        controller = EngineComponent<CharacterController>(this, ControllerType());
        player = Find("Player");
        // Without this the swarm's own collider would push against the deer it flies beside.
        IgnoreCollisionsWith(FirstCollider(gameObject()), player);
    }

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
        const Vector3 here = transform()->position();
        // The target is gone, so the swarm calms down and shrinks its trigger again.
        // OnTriggerEnter refuses new enemies while isAggro is set, so skipping this reset would
        // leave the swarm unable to pick another one.
        if (isAggro && !target)
        {
            isAggro = false;
            SetRadius(kIdleRadius);
        }
        if (!isAggro)
        {
            bool dies = false;
            // With no player the swarm's own height stands in, so the height difference given to
            // Idle is zero.
            const float playerY = player ? player->transform()->position().y : here.y;
            Fly(Idle(dt, here.y, playerY, dies));
            if (dies)
                StartCoroutine(setupDeath());
            return;
        }
        // The target is set here: an aggro swarm without one was made idle above and has already
        // returned.
        const Vector3 there = target->transform()->position();
        // Attack gets the offset from swarm to enemy, so a swarm at x 2 and an enemy at x 5 give
        // 3, and a negative value means the enemy is to the left.
        Fly(Attack(dt, there.x - here.x, there.y - here.y));
    }

    void OnTriggerEnter(Collider* other)
    {
        // One enemy at a time: later ones entering the trigger don't replace the target while the
        // swarm is aggro.
        if (isAggro || ObjectTag(other) != "Enemy")
            return;
        Aggro();
        target = other->gameObject();
        SetRadius(kAttackRadius);
    }

    void OnTriggerStay(Collider* other)
    {
        if (ObjectTag(other) != "Enemy")
            return;
        // This runs repeatedly while an enemy stays inside the trigger, so Sting decides which of
        // these contacts counts as a hit. The enemy stung may be another than the target.
        if (!Sting())
            return;
        Broadcast(other->gameObject(), "gotHit", Boxed<int32_t>(1));
        // Checked only after a sting that counted, as a refused one has returned above.
        if (Spent())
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
        if (particles)
            particles->Stop();
        else if (beeParticle)
            beeParticle->SetActive(false);
        // The object outlives its stopped particles by one second before it is destroyed.
        co_yield VelkoEngine::WaitForSeconds::New(1.0f);
        Object::Destroy(gameObject());
    }
};

const GameScript<friendlyBees> s_FriendlyBees("friendlyBees", [](auto& c) {
    c.Field("beeParticle", &friendlyBees::beeParticle);
    c.template Method<&friendlyBees::setupDeath>("setupDeath");
});
} // namespace friendlyBeesFile
