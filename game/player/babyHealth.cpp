// The fawn's health: five hits, whatever they deal; spikes kill at once.
#include "game/GameScripts.h"
#include "game/player/FamilyScriptSupport.h"

namespace FamilyScripts
{
// Damage and healing both pass the health through a short-lived FawnHealth, which holds the rules,
// and store the result back. Both ways of dying end in Die.
struct babyHealth : VelkoEngine::TrellisBehaviour
{
    int32_t health = 5;
    GameObject* deathAnimation = nullptr;
    int32_t origHealth = 5;

    // Taken from the registered field, so a health set on the object becomes the starting value
    // the model works with.
    void Start() { origHealth = health; }

    void Die()
    {
        // The death animation is placed first, while the fawn's position is still at hand.
        InstantiateAt(deathAnimation, transform()->position());
        VelkoEngine::Object::Destroy(gameObject());
    }

    void OnDamage(int32_t)
    {
        Family::FawnHealth model{health, origHealth};
        const bool dead = model.Hit();
        health = model.health;
        if (dead)
            Die();
    }

    void networkDamage(bool, int32_t amount) { OnDamage(amount); }
    // Takes the network message and does nothing; damage arrives through networkDamage.
    void networkHit(int32_t) {}

    void addHealth(int32_t)
    {
        Family::FawnHealth model{health, origHealth};
        model.Heal();
        health = model.health;
    }

    // Skips the health count altogether.
    void spikeHit() { Die(); }
};

const GameScript<babyHealth> s_BabyHealth("babyHealth", [](auto& c) {
    c.Field("health", &babyHealth::health);
    c.Field("deathAnimation", &babyHealth::deathAnimation);
    c.template Method<&babyHealth::OnDamage>("OnDamage");
    c.template Method<&babyHealth::networkDamage>("networkDamage").template Attribute<VelkoEngine::RPC>();
    c.template Method<&babyHealth::networkHit>("networkHit").template Attribute<VelkoEngine::RPC>();
    c.template Method<&babyHealth::addHealth>("addHealth");
    c.template Method<&babyHealth::spikeHit>("spikeHit");
});
} // namespace FamilyScripts
