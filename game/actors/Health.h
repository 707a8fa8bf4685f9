#pragma once

// The actor kit's health: hit points with armour, and the death that follows
// the last hit.
#include "game/actors/ActorKitSupport.h"
#include "game/actors/HealthModel.h"

namespace ActorKitScripts
{
using namespace ActorKitSupport;

struct Health : VelkoEngine::TrellisBehaviour, HealthModel
{
    Ref<GameObject> DeathPrefab = nullptr;
    bool Custom = false;
    bool ShakeCamera = false;

    void Start() { Begin(); }
    void Update()
    {
        if (transform()->position().y <= -40.0f)
            Send(Find("GUI/Fader"), "doFade");
    }
    void OnDamage(int32_t damage)
    {
        if (Hit(damage))
        {
            if (Custom)
                Send(gameObject(), "OnDeath");
            else
                OnDeath();
        }
    }
    void OnDeath();
    // Healing and harm, called by name, so a subclass's stand in.
    void Add(int32_t n) { HealthModel::Add(n); }
    void Subtract(int32_t n) { HealthModel::Subtract(n); }
    int32_t get_Hp() { return Hp(); }
    void set_Hp(int32_t value) { SetHp(value); }
};
} // namespace ActorKitScripts
