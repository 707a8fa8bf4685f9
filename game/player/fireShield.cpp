// The shield of fire around the deer: it sets a flame on every enemy that
// comes in, and goes out after about ten seconds.
#include "game/GameScripts.h"
#include "game/player/PowerEffectScriptSupport.h"

namespace PowerEffectScripts
{
// The life of the shield is worked out by ShieldLife, which is built from the fields, stepped, and
// copied back in each Update. At the end the object is switched off, not destroyed, so enabling it
// again starts a fresh life through OnEnable. The trigger doesn't look at that state.
struct fireShield : VelkoEngine::TrellisBehaviour
{
    GameObject* burnObject = nullptr;
    float counter = 0.0f;
    bool isGrowing = false;
    bool isShrinking = false;
    float goTime = 0.0f;

    void OnEnable()
    {
        PowerEffects::ShieldLife life;
        SetUniformScale(transform(), life.SwitchOn());
        counter = life.counter;
        goTime = life.goTime;
        isGrowing = life.isGrowing;
        isShrinking = life.isShrinking;
    }

    // Calling OnEnable directly also restarts a shield that is already active, where switching it
    // on again would do nothing.
    void networkFireShield() { OnEnable(); }

    void Update()
    {
        PowerEffects::ShieldLife life{counter, goTime, isGrowing, isShrinking};
        bool switchOff = false;
        // The present scale is an input too, so the transform holds part of the state between
        // frames.
        SetUniformScale(transform(), life.Step(Time::deltaTime(), transform()->localScale().x, switchOff));
        counter = life.counter;
        goTime = life.goTime;
        isGrowing = life.isGrowing;
        isShrinking = life.isShrinking;
        if (switchOff)
            gameObject()->SetActive(false);
    }

    void OnTriggerEnter(VelkoEngine::Collider* other)
    {
        if (TagOf(other) != "Enemy")
            return;
        Transform* enemy = other->transform();
        GameObject* flame = InstantiateAt(burnObject, enemy->position() - Vector3(0.0f, 0.0f, 0.25f));
        if (!Exists(flame))
            return;
        // The flame follows the enemy from here on; its scale is set after it has its new parent.
        flame->transform()->set_parent(enemy);
        SetUniformScale(flame->transform(), 0.5f);
    }
};

const GameScript<fireShield> s_FireShield("fireShield",
                                          [](auto& c)
                                          {
                                              c.Field("burnObject", &fireShield::burnObject);
                                              c.template Method<&fireShield::networkFireShield>("networkFireShield");
                                          });
} // namespace PowerEffectScripts
