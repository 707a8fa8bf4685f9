// The baby toad: it hops at random until it touches the deer.
#include "game/GameScripts.h"
#include "game/enemies/EnemyScriptSupport.h"
#include "game/world/HostCalls.h"
#include "game/world/terrain/WorldGenerator.h"
#include "scripting-api/Application/Time.h"
#include "game/enemies/HopperMotion.h"

namespace babyToadFile {
using namespace SmallSpeciesScripts;

// Hops until it meets a deer, hurts it for 1 and dies of the contact. StepHop reports each frame
// where the toad stands; a landing draws a new velocity, and every frame it handles ends in one
// move with newVel.
struct babyToad : VelkoEngine::TrellisBehaviour, Hopper
{
    ObjectArray* textures = nullptr;
    GameObject* deathAnimation = nullptr;
    VelkoEngine::AudioClip* jumpSound = nullptr;

    VelkoEngine::TrellisBehaviour* syncScript = nullptr;
    bool dead = false;

    void Start()
    {
        TakeSync(this, syncScript);
        TakeParts(this);
        origX = transform()->localScale().x;
        GeneratorRandom& random = GetScriptRandom();
        // The rise is drawn first, then the side speed, whichever compiler
        // built it (arguments have no set order): the recorded runs were made so.
        const float up = random.RangeFloat(3.0f, 6.0f);
        // Between 0 and -9, so the opening drop never drifts towards +x.
        const float side = -random.RangeFloat(0.0f, 9.0f);
        newVel = Vector3(side, up, 0.0f);
    }

    void Update()
    {
        const float dt = VelkoEngine::Time::deltaTime();
        const HopState state = StepHop(this, textures, dt);
        // Skips both the new hop and the move, so newVel isn't applied in this frame.
        if (state == HopState::kElsewhere)
            return;
        if (state == HopState::kGround)
        {
            if (InNetworkGame())
                CallOnView(gameObject(), "playSound", VelkoEngine::RPCMode::All);
            else
                PlayOnce(this, jumpSound);
            GeneratorRandom& random = GetScriptRandom();
            // Three draws in a fixed order: height, side, then side speed. Only the chosen branch
            // draws, so each hop takes three numbers from the shared generator. Changing the order
            // or count would alter everything drawn after it.
            newVel.y = random.RangeFloat(16.0f, 24.0f);
            const int32_t side = random.RangeInt(0, 2);
            newVel.x = side == 1 ? random.RangeFloat(12.0f, 19.0f) : -random.RangeFloat(12.0f, 19.0f);
        }
        // Also reached in mid-air, where newVel is not drawn afresh.
        MoveBy(controller, transform(), newVel, dt);
    }

    void OnTriggerEnter(Collider* other)
    {
        if (!Exists(other) || !TagIsDeer(TagOf(other)))
            return;
        GameObject* deer = other->gameObject();
        if (!InNetworkGame())
        {
            Broadcast(deer, "OnDamage", Boxed<int32_t>(1));
            doDeath();
            return;
        }
        // The damage is sent from here on host and client alike, whereas the death is carried out
        // by the host alone: a client can only ask for it.
        CallOnView(deer, "networkDamage", VelkoEngine::RPCMode::All, {Boxed(ViewIsMine(deer)), Boxed<int32_t>(1)});
        if (VelkoEngine::Network::isServer())
            doDeath();
        else
            CallOnView(gameObject(), "doDeath", VelkoEngine::RPCMode::Server);
    }

    // Reached from a touch, from spikeHit and from a client's remote call, which may overlap.
    void doDeath()
    {
        // A client leaves the toad's death to the host.
        if (dead || VelkoEngine::Network::isClient())
            return;
        // Set before anything is spawned, so a second call can't produce another death animation.
        dead = true;
        if (VelkoEngine::Network::isServer())
        {
            // The host uses the shared spawn and the network's destroy so that the other peers see
            // the death too; a local game uses the plain calls.
            SpawnShared(deathAnimation, transform()->position());
            VelkoEngine::Network::Destroy(gameObject());
            return;
        }
        InstantiateAt(deathAnimation, transform()->position());
        Object::Destroy(gameObject());
    }

    void spikeHit() { doDeath(); }
    void playSound() { PlayOnce(this, jumpSound); }
    // Left empty so that objectDamage's remote networkHit finds a receiver on the toad; a hit by a
    // thrown object does nothing through it.
    void networkHit(int32_t) {}
};

const GameScript<babyToad> s_BabyToad("babyToad", [](auto& c) {
    c.Field("textures", &babyToad::textures);
    c.Field("deathAnimation", &babyToad::deathAnimation);
    c.Field("jumpSound", &babyToad::jumpSound);
    c.template Method<&babyToad::playSound>("playSound").template Attribute<VelkoEngine::RPC>();
    c.template Method<&babyToad::spikeHit>("spikeHit");
    c.template Method<&babyToad::networkHit>("networkHit").template Attribute<VelkoEngine::RPC>();
    c.template Method<&babyToad::doDeath>("doDeath").template Attribute<VelkoEngine::RPC>();
});
} // namespace babyToadFile
