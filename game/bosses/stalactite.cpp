// A stalactite: slides 2 out of the ceiling, shakes 2 s when the deer
// comes under it or strikes it, falls, and breaks on the floor's stopper,
// on the cobra's head (dazing it) or after 3 s of falling.
#include <algorithm>
#include <cmath>

#include "game/GameScripts.h"
#include "game/bosses/BossScriptSupport.h"
#include "game/bosses/CobraBrain.h"
#include "scripting-api/Application/Time.h"

namespace stalactiteFile {
using namespace BossScriptSupport;

// Moves one stalactite through hanging, shaking and falling, with the flags `shaking` and
// `falling` choosing what `Update` does. `Loosen` is the only place that sets them, whether the
// deer's entry or `gotHit` starts it. `Break` ends it from the fall's time limit, the stopper or
// the cobra's head, and the head also sends `stalactiteHit` to the trigger's parent.
struct stalactite : VelkoEngine::TrellisBehaviour
{
    GameObject* breakParticle = nullptr;

    bool falling = false;
    bool shaking = false;
    Vector3 vel{0.0f, 0.0f, 0.0f};
    float origY = 0.0f;
    float origX = 0.0f;
    float goTime = 0.0f;
    CharacterController* controller = nullptr;
    float counter = 0.0f;

    void Start()
    {
        controller = EngineComponent<CharacterController>(this, "CharacterController");
        const Vector3 position = transform()->position();
        origY = position.y;
        origX = position.x;
    }

    void Update()
    {
        const float dt = VelkoEngine::Time::deltaTime();
        Transform* transform = this->transform();
        if (!falling)
        {
            // Grows to 1 in 2 s, and each Update covers that share of what is left, so the slide
            // ends exactly 2 below `origY`. With 1.6 left and `goTime` at 0.25, it moves 0.4.
            goTime += 0.5f * dt;
            Vector3 position = transform->position();
            position.y = position.y + (origY - 2.0f - position.y) * std::clamp(goTime, 0.0f, 1.0f);
            transform->set_position(position);
        }
        if (shaking)
        {
            Vector3 position = transform->position();
            // Stays within 0.1 of the starting x and swings a little under five times a second.
            position.x = origX + std::sin(30.0f * VelkoEngine::Time::time()) / 10.0f;
            transform->set_position(position);
        }
        if (falling)
        {
            // The speed grows by 50 each second, so it is 50 after the first second of falling.
            vel.y -= 50.0f * dt;
            if (Exists(controller))
                controller->Move(vel * dt);
            else
                transform->set_position(transform->position() + vel * dt);
            counter += dt;
            if (counter > 3.0f)
                Break();
        }
    }

    void Break()
    {
        InstantiateAt(breakParticle, transform()->position());
        Object::Destroy(gameObject());
    }

    ScriptEnumerator* Loosen()
    {
        shaking = true;
        co_yield VelkoEngine::WaitForSeconds::New(2.0f);
        // No yield separates the two flags, so this routine never leaves the stalactite shaking as
        // it starts to fall.
        falling = true;
        shaking = false;
    }
    void gotHit() { StartCoroutine(Loosen()); }

    void OnTriggerEnter(Collider* other)
    {
        if (!Exists(other))
            return;
        IgnoreEachOther(this, other->gameObject());
        // Taken before the tests below, which depend on the exact scene names.
        const std::string name = NameOf(other->gameObject());
        if (EnteredByDeer(other))
            StartCoroutine(Loosen());
        if (name == "stalactiteStopper")
        {
            Break();
        }
        else if (name == "headTrigger")
        {
            // The trigger must be a direct child of the object that is to hear the hit.
            Transform* cobra = other->transform()->parent();
            if (Exists(cobra))
                cobra->gameObject()->BroadcastMessage(Text("stalactiteHit"), nullptr,
                                                          VelkoEngine::SendMessageOptions::DontRequireReceiver);
            Break();
        }
    }
};

// "gotHit" is the name a strike's message must use to loosen it.
const GameScript<stalactite> s_Stalactite("stalactite",
                                          [](auto& c)
                                          {
                                              c.Field("breakParticle", &stalactite::breakParticle);
                                              c.template Method<&stalactite::gotHit>("gotHit");
                                          });
} // namespace stalactiteFile
