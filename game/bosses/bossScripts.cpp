// What every boss fight shares: the aggression trigger that starts it, the
// hit boxes that pass the deer's hits on and ask the boss to strike back,
// and the health bar the boss creates when its fight starts.
#include "game/GameScripts.h"
#include "game/bosses/BossBar.h"
#include "game/enemies/EnemyScriptSupport.h"
#include "game/world/HostCalls.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Rendering/Camera.h"

namespace BossScripts
{
using namespace EnemyScripts;
using VelkoEngine::Collider;
using VelkoEngine::GUITexture;

// Both tags count, so a deer tagged "invisible" still sets off the aggression trigger and the hit
// box. Callers check Exists first.
bool IsDeer(Collider* other)
{
    const std::string tag = TagOf(other);
    return tag == "Player" || tag == "invisible";
}

// The collider of `owner`'s parent (the boss body), or null.
Collider* ParentCollider(VelkoEngine::Component* owner)
{
    Transform* parent = owner->get_transform()->parent();
    return Exists(parent) ? EngineComponent<Collider>(parent, "Collider") : nullptr;
}

// Sits below the boss and turns a deer's entry into a newTarget message to its parents. It keeps
// no record of who came in, so each entry sends again and the boss must sort out repeats.
struct bossAggro : VelkoEngine::TrellisBehaviour
{
    bool ignorePhysics = false;

    void OnTriggerEnter(Collider* other)
    {
        if (!Exists(other) || !IsDeer(other))
            return;
        // The pair is excluded before the message, so the boss's body no longer collides with this
        // deer when the fight starts.
        if (ignorePhysics)
        {
            Collider* body = ParentCollider(this);
            if (Exists(body))
                VelkoEngine::Physics::IgnoreCollision(body, other);
        }
        SendMessageUpwards(Text("newTarget"), other->get_gameObject(), VelkoEngine::SendMessageOptions::RequireReceiver);
    }
};

const GameScript<bossAggro> s_BossAggro("bossAggro", [](auto& c) { c.Field("ignorePhysics", &bossAggro::ignorePhysics); });

// Works in two directions: a hit it receives goes up as takeHealth, and a deer standing in it
// sends setupAttack up. Only the second is throttled, by canSend.
struct bossHitBox : VelkoEngine::TrellisBehaviour
{
    bool canSend = true;

    void Start()
    {
        Collider* body = ParentCollider(this);
        Collider* own = EngineComponent<Collider>(this, "Collider");
        if (Exists(body) && Exists(own) && !VelkoEngine::Object::op_Equality(body, own))
            VelkoEngine::Physics::IgnoreCollision(body, own);
    }

    void gotHit(int32_t amount) { SendUpwards(this, "takeHealth", Boxed(amount)); }
    // In a network game the hit is applied on the host, through the boss's view.
    void networkHit(int32_t amount)
    {
        Transform* parent = get_transform()->parent();
        // With no parent or no network view the hit is dropped, and only the error tells of it.
        if (!Exists(parent) || !CallOnView(parent->get_gameObject(), "takeHealth", VelkoEngine::RPCMode::Server, {Boxed(amount)}))
            PrintError("bossHitBox: the boss has no network view to take the hit");
    }
    void networkDamage() {}

    void OnTriggerStay(Collider* other)
    {
        // A stay event repeats while the deer is inside; canSend cuts that to one request per 0.25
        // s, about four a second.
        if (!canSend || !Exists(other) || !IsDeer(other))
            return;
        canSend = false;
        // A client's boss is the host's to move.
        if (!VelkoEngine::Network::isClient())
            SendUpwards(this, "setupAttack");
        // Started on clients too, which send nothing, so their canSend follows the same rhythm.
        StartCoroutine(resetSend());
    }

    ScriptEnumerator* resetSend()
    {
        co_yield VelkoEngine::WaitForSeconds::New(0.25f);
        canSend = true;
    }
};

const GameScript<bossHitBox> s_BossHitBox("bossHitBox", [](auto& c) {
    c.Field("canSend", &bossHitBox::canSend);
    c.template Method<&bossHitBox::gotHit>("gotHit");
    c.template Method<&bossHitBox::networkHit>("networkHit").template Attribute<VelkoEngine::RPC>();
    c.template Method<&bossHitBox::networkDamage>("networkDamage");
    c.template Method<&bossHitBox::resetSend>("resetSend");
});

// Draws a boss's health on a filling that others feed by message: getBossHealth sets the total,
// updateHealth the current value, getBoss whom to follow on screen. Each Update steps `bar` by the
// frame time and copies its scale and position to the filling. It removes itself when its target
// is gone or a second after deleteBar.
struct bossHealthBar : VelkoEngine::TrellisBehaviour
{
    GameObject* healthBar = nullptr;

    GameObject* target = nullptr;
    bool canDelete = false;
    BossBar bar;
    GameObject* boss = nullptr;
    VelkoEngine::Camera* view = nullptr;

    void Start() {}

    // The frame and its filling shown while the boss is in the gameplay
    // camera's frame; without a boss or a camera, always.
    void ShowWithBoss()
    {
        // The camera is kept once found; while there is none, the search by name runs again every
        // frame.
        if (!Exists(view))
            if (GameObject* camera = Find("001 - Camera/Gameplay Camera"); Exists(camera))
                view = EngineComponent<VelkoEngine::Camera>(camera->get_transform(), "Camera");
        bool shown = true;
        if (Exists(boss) && Exists(view))
        {
            const Vector3 at = view->WorldToViewportPoint(boss->get_transform()->position());
            shown = BossInView(at.x, at.y, at.z);
        }
        GUITexture* fill = EngineComponent<GUITexture>(healthBar->get_transform(), "GUITexture");
        Transform* frame = healthBar->get_transform()->parent();
        // A filling without a parent has no frame, so only its own texture is switched.
        GUITexture* frameTexture = Exists(frame) ? EngineComponent<GUITexture>(frame, "GUITexture") : nullptr;
        for (GUITexture* texture : {fill, frameTexture})
            if (Exists(texture) && texture->get_enabled() != shown)
                texture->set_enabled(shown);
    }

    void Update()
    {
        // Stepped before the filling is checked, so `bar` keeps advancing even when there is
        // nothing to draw it on.
        const BossBar::Filling filling = bar.Step(VelkoEngine::Time::deltaTime());
        if (!Exists(healthBar))
        {
            PrintError("bossHealthBar: no filling to show the health on");
            return;
        }
        ShowWithBoss();
        Transform* fill = healthBar->get_transform();
        Vector3 scale = fill->localScale();
        scale.x = filling.scaleX;
        fill->set_localScale(scale);
        Vector3 position = fill->localPosition();
        position.x = filling.positionX;
        fill->set_localPosition(position);
        // target is null until getTarget arrives; without canDelete the bar would destroy itself
        // on its first Update.
        if (canDelete && !Exists(target))
            Object::Destroy(get_gameObject());
    }

    void getBossHealth(int32_t total) { bar.SetTotal(total); }
    void getBoss(GameObject* fighter) { boss = fighter; }
    void updateHealth(int32_t health) { bar.Update(health); }
    void getTarget(GameObject* other)
    {
        target = other;
        canDelete = true;
    }

    ScriptEnumerator* deleteBar()
    {
        Print("bar received message");
        // During this second Update keeps running, so the bar is still stepped and drawn.
        co_yield VelkoEngine::WaitForSeconds::New(1.0f);
        Object::Destroy(get_gameObject());
    }
};

const GameScript<bossHealthBar> s_BossHealthBar("bossHealthBar", [](auto& c) {
    c.Field("healthBar", &bossHealthBar::healthBar);
    c.template Method<&bossHealthBar::getBossHealth>("getBossHealth").template Attribute<VelkoEngine::RPC>();
    c.template Method<&bossHealthBar::updateHealth>("updateHealth").template Attribute<VelkoEngine::RPC>();
    c.template Method<&bossHealthBar::getTarget>("getTarget");
    c.template Method<&bossHealthBar::getBoss>("getBoss");
    c.template Method<&bossHealthBar::deleteBar>("deleteBar").template Attribute<VelkoEngine::RPC>();
});
} // namespace BossScripts
