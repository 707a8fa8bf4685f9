// The bite an enemy is assembled with: it hurts the target it touches.
#include <cstdio>
#include <memory>

#include "game/GameScripts.h"
#include "game/enemies/EnemyRules.h"
#include "game/enemies/EnemyScriptSupport.h"
#include "game/world/HostCalls.h"
#include "scripting-api/Application/Time.h"

namespace attackScriptFile {
using namespace EnemyScripts;

// Whether a ray from `from` along its own down axis finds anything.
bool GroundBelow(Transform* from)
{
    return VelkoEngine::Physics::Raycast(from->position(), from->up() * -1.0f);
}

struct attackScript : VelkoEngine::TrellisBehaviour
{
    int32_t attackPower = 1;
    GameObject* bloodAnimation = nullptr;
    VelkoEngine::AudioClip* attackSound = nullptr;
    bool enemy = true;
    bool requiresTarget = true;
    bool controlBite = true;
    bool checkTerrain = true;

    // Set for an object named "bite"; nothing reads it.
    bool isBite = false;
    GameObject* target = nullptr;
    GameObject* player = nullptr;
    bool isDousing = false;
    std::unique_ptr<AttackWindow> window;

    AttackWindow& Window()
    {
        if (!window)
            window = std::make_unique<AttackWindow>(enemy, requiresTarget);
        return *window;
    }

    void Start()
    {
        isBite = NameOf(gameObject()) == "bite";
        Window();
        if (NameOf(gameObject()) == "forestfireSingle(Clone)" && !isDousing)
        {
            player = GameObject::FindGameObjectWithTag(Text("Player"));
            if (Exists(player) && Vector3::Distance(player->transform()->position(), transform()->position()) < 6.0f)
            {
                // A fire that starts next to the deer puts itself out.
                isDousing = true;
                Broadcast(gameObject(), "doDouse");
            }
        }
    }

    void Update()
    {
        if (Exists(player))
        {
            // The fire's distance to the deer, every frame.
            const float distance = Vector3::Distance(player->transform()->position(), transform()->position());
            char line[32];
            std::snprintf(line, sizeof(line), "%g", double(distance));
            Print(line);
            if (TagOf(player) == "dead" && distance < 6.0f)
            {
                Object::Destroy(gameObject());
                return;
            }
        }
        Window().Update(VelkoEngine::Time::deltaTime());
        if (checkTerrain && window->ChecksTerrain() && !GroundBelow(transform()))
            Object::Destroy(gameObject());
    }

    void OnTriggerStay(Collider* other)
    {
        if (!Exists(other))
            return;
        GameObject* touched = other->gameObject();
        const bool isTarget = Exists(target) && VelkoEngine::Object::op_Equality(touched, target);
        if (!Window().Touch(isTarget, NameOf(touched), TagOf(touched)))
            return;
        if (Exists(attackSound))
        {
            auto* source = EngineComponent<VelkoEngine::AudioSource>(this, "AudioSource");
            if (!Exists(source))
            {
                PrintError("attackScript: no audio source for the attack sound on " + NameOf(gameObject()));
                return;
            }
            if (source->enabled())
                source->PlayOneShot(attackSound);
        }
        // In a network game the hurt goes to every peer through the victim's
        // view, with the view's owner as this peer reads it, so that only the
        // owner's deer takes it.
        if (!InNetworkGame())
            Broadcast(touched, "OnDamage", Boxed(attackPower));
        else
            CallOnView(touched, "networkDamage", VelkoEngine::RPCMode::All, {Boxed(ViewIsMine(touched)), Boxed(attackPower)});
        Broadcast(touched, "enemyHit", Boxed(attackPower));
        if (TagOf(gameObject()) != "Untagged")
            Broadcast(touched, "hitByTarget", gameObject());
        if (Exists(bloodAnimation))
        {
            const Vector3 a = transform()->position();
            const Vector3 b = other->transform()->position();
            InstantiateAt(bloodAnimation, Vector3((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, (a.z + b.z) * 0.5f));
        }
        StartCoroutine(resetDamage());
    }

    // The bite is ready again half a second after it hurt.
    ScriptEnumerator* resetDamage() { return RunRoutine(Window().ResetDamage()); }

    void gotFrozen(float seconds)
    {
        Print("bite received frozen update");
        Window().GotFrozen(seconds);
    }
    void startAggro(GameObject* newTarget)
    {
        target = newTarget;
        Window().StartAggro();
    }
    void endAggro() { Window().EndAggro(); }
};

const GameScript<attackScript> s_AttackScript("attackScript", [](auto& c) {
    c.Field("attackPower", &attackScript::attackPower);
    c.Field("bloodAnimation", &attackScript::bloodAnimation);
    c.Field("attackSound", &attackScript::attackSound);
    c.Field("enemy", &attackScript::enemy);
    c.Field("requiresTarget", &attackScript::requiresTarget);
    c.Field("controlBite", &attackScript::controlBite);
    c.Field("checkTerrain", &attackScript::checkTerrain);
    c.template Method<&attackScript::gotFrozen>("gotFrozen");
    c.template Method<&attackScript::startAggro>("startAggro");
    c.template Method<&attackScript::endAggro>("endAggro");
});
} // namespace attackScriptFile
