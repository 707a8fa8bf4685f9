// The mate: she wanders round where she was put, stops by the deer, and
// fills her heart while a grown deer stays beside her.
#include "game/GameScripts.h"
#include "game/player/FamilyScriptSupport.h"

namespace FamilyScripts
{
// Update lets Court choose a velocity first, then adds gravity, moves her, and last casts a ray
// downwards that removes her when it finds nothing. A change of walk goes through SpeedChange,
// which keeps the old and the new velocity and restarts goTime, the three values BlendMove works
// from. The target is found by tag in Start and can be replaced through newTarget. While goLeft
// runs, lavender keeps Court out, so the patrol can't overrule that walk.
struct femaleDeer : VelkoEngine::TrellisBehaviour
{
    bool startingDeer = false;
    GameObject* heart = nullptr;
    CharacterController* controller = nullptr;
    GameObject* target = nullptr;
    bool onPatrol = true;
    bool love = false;
    float gravity = 1.0f;
    float goTime = 0.0f;
    float patrolCounter = 0.5f;
    float loveCounter = 0.0f;
    Vector3 oldVel{0.0f, 0.0f, 0.0f};
    Vector3 vel{0.0f, 0.0f, 0.0f};
    Vector3 origPos{0.0f, 0.0f, 0.0f};
    bool lavender = false;
    bool canLove = true;
    int32_t saveNum = 0;
    float origX = 1.0f;

    void Start()
    {
        origX = transform()->localScale().x;
        saveNum = CurrentSlot();
        target = GameObject::FindGameObjectWithTag(Text("Player"));
        controller = EngineComponent<CharacterController>(this, "CharacterController");
        origPos = transform()->position();
        if (!startingDeer)
            return;
        IgnoreColliders(this, target);
        // Only a startingDeer gets this far. On the slot's first visit the key isn't 1 yet, so she
        // sets it and stays; on later loads it is 1 and she removes herself.
        SlotPreferences& preferences = GetScriptPreferences();
        if (preferences.GetInt(SlotKey("isBeginning", saveNum)) == 1)
            VelkoEngine::Object::Destroy(gameObject());
        else
            preferences.SetInt(SlotKey("isBeginning", saveNum), 1);
    }

    // Blends from the velocity the controller has now, not from the last goal, so a change in
    // mid-blend carries on from her present speed.
    void SpeedChange(const Vector3& to)
    {
        oldVel = ControllerVelocity(controller);
        vel = to;
        goTime = 0.0f;
    }

    void Update()
    {
        const float dt = Time::deltaTime();
        if (!lavender)
            Court(dt);
        // On the ground a small downward speed keeps her pressed to it; in the air the fall builds
        // up, by 1.0 per frame at gravity 1 and a dt of 0.02.
        vel.y = ControllerGrounded(controller) ? -0.25f : vel.y + gravity * -50.0f * dt;
        goTime += dt;
        BlendMove(controller, oldVel, vel, goTime, dt, true);
        // Fallen out of the world: in a network game the host removes her
        // on every peer.
        VelkoEngine::RaycastHit ground;
        if (!RayDown(transform(), ground))
        {
            if (!InNetworkGame())
                VelkoEngine::Object::Destroy(gameObject());
            else if (VelkoEngine::Network::isServer())
                VelkoEngine::Network::Destroy(gameObject());
        }
    }

    // The heart hears it on every peer in a network game.
    void TellHeart(const char* message)
    {
        // The local Send runs outside a network game, or when the call through the view reports
        // failure, so one message isn't sent both ways.
        if (!InNetworkGame() || !CallOnView(heart, message, VelkoEngine::RPCMode::All))
            Send(heart, message);
    }

    void Court(float dt)
    {
        Transform* self = transform();
        const bool hasTarget = Exists(target);
        // The 0 for a missing target is never compared with anything: the method returns before
        // the first distance test.
        const float dist = hasTarget ? Vector3::Distance(target->transform()->position(), self->position()) : 0.0f;
        Vector3 at = self->position();
        at.z = 0.5f;
        self->set_position(at);
        if (onPatrol)
        {
            patrolCounter -= dt;
            if (patrolCounter < 0.0f)
            {
                // 0 walks left, 1 walks right, and every other draw is a rest.
                int32_t r = VelkoEngine::Random::Range(0, 4);
                patrolCounter = VelkoEngine::Random::Range(1.0f, 2.0f);
                // The limits overrule the draw, but only when a new one is due. With origPos.x at
                // 20, a walk right that starts at 29 and lasts 2 seconds ends near 37 before she
                // is turned back.
                if (at.x > origPos.x + 10.0f)
                    r = 0;
                if (at.x < origPos.x - 10.0f)
                    r = 1;
                if (r == 1)
                    SpeedChange(Vector3(4.0f, 0.0f, 0.0f));
                else if (r == 0)
                    SpeedChange(Vector3(-4.0f, 0.0f, 0.0f));
                else
                {
                    patrolCounter = VelkoEngine::Random::Range(1.5f, 4.0f);
                    SpeedChange(Vector3(0.0f, 0.0f, 0.0f));
                }
            }
        }
        if (!hasTarget)
            return;
        // patrolCounter stands still while she is stopped, so after the deer leaves she waits out
        // the rest of it before walking.
        if (dist < 3.0f && onPatrol)
        {
            onPatrol = false;
            SpeedChange(Vector3(0.0f, 0.0f, 0.0f));
        }
        if (dist > 3.0f && !onPatrol)
            onPatrol = true;
        // This comes after the stop above: a used mate, or one with an invisible target, still
        // halts, but loveCounter and love stay as they were.
        if (!canLove || TagOf(target) == "invisible")
            return;
        const int32_t deerType = GetScriptPreferences().GetInt(SlotKey("deerType", saveNum));
        Family::Courtship courtship{loveCounter, love};
        const Family::Courtship::Tell tell = courtship.Step(dt, dist, deerType);
        loveCounter = courtship.loveCounter;
        love = courtship.love;
        if (dist < 2.0f)
        {
            // Done by hand because this runs every frame: SpeedChange would keep setting goTime
            // back and the blend would never get on.
            oldVel = ControllerVelocity(controller);
            vel = Vector3(0.0f, 0.0f, 0.0f);
            // Start kept origX, so the flip can't add up over frames. A heart parented to her
            // reads this sign to set its own.
            SetScaleX(self, at.x > target->transform()->position().x ? -origX : origX);
        }
        if (tell == Family::Courtship::Tell::kIncrease)
            TellHeart("increase");
        else if (tell == Family::Courtship::Tell::kDecrease)
            TellHeart("decrease");
    }

    void newTarget(GameObject* other)
    {
        if (TagIsDeer(TagOf(other)))
            target = other;
    }

    ScriptEnumerator* goLeft()
    {
        // Must be cleared again at the end, or courting and patrol would stay off. Update goes on
        // moving her meanwhile, about 12 units in the 3 seconds.
        lavender = true;
        SpeedChange(Vector3(-4.0f, 0.0f, 0.0f));
        co_yield WaitForSeconds::New(3.0f);
        SpeedChange(Vector3(0.0f, 0.0f, 0.0f));
        lavender = false;
    }

    void alreadyUsed() { canLove = false; }
};

const GameScript<femaleDeer> s_FemaleDeer("femaleDeer", [](auto& c) {
    c.Field("startingDeer", &femaleDeer::startingDeer);
    c.Field("heart", &femaleDeer::heart);
    c.Field("gravity", &femaleDeer::gravity);
    c.template Method<&femaleDeer::newTarget>("newTarget");
    c.template Method<&femaleDeer::goLeft>("goLeft");
    c.template Method<&femaleDeer::alreadyUsed>("alreadyUsed");
});
} // namespace FamilyScripts
