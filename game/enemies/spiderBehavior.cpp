// The spider: hangs from a ceiling or stands on the ground, drops when the deer
// passes beneath, chases the deer and spits at it from close range.
#include "game/GameScripts.h"
#include "game/enemies/EnemyScriptSupport.h"
#include "game/enemies/RangedEnemyRules.h"
#include "game/world/HostCalls.h"
#include "game/world/terrain/WorldGenerator.h"
#include "scripting-api/Application/Time.h"

namespace spiderBehaviorFile {
using namespace EnemyScripts;

// Inside this distance the spider stops chasing and faces the deer; the same value goes to the
// shooter, so chasing and shooting agree on the border.
constexpr float kSpiderRange = 7.0f;

// Beyond this the chase is given up. It is well above kSpiderRange, which leaves a band from 7 to
// 16 where the spider runs after the deer.
constexpr float kSpiderLeash = 16.0f;

// Update chooses a heading through Engaged or Flee, applies gravity or the ceiling's press, and
// then moves once. The heading flags record the command last given, so whatever stops the spider
// has to clear them before it can set off again the same way.
struct spiderBehavior : VelkoEngine::TrellisBehaviour, RangedWalker
{
    bool onCeiling = false;
    float runSpeed = 5.0f;
    GameObject* spiderSpit = nullptr;
    bool straightShot = false;
    VelkoEngine::AudioClip* idleSound = nullptr;
    VelkoEngine::AudioClip* attackSound = nullptr;

    bool isScared = false;
    // Seconds since the spider last touched the ceiling.
    float groundCounter = 0.0f;
    float randIdleCounter = 1.5f;
    RangeShooter shooter{RangeShooterSettings{kSpiderRange, kSpiderRange, 3.0f, 2.5f, -1.0f}};
    float idleCounter = 5.0f;
    float origScale = 1.0f;

    void Start()
    {
        // Only the owner moves a networked spider.
        if (InNetworkGame() && IsNetworkCopy(this))
            set_enabled(false);
        Transform* transform = this->transform();
        // Detached first, so the scale and position read and set below are not relative to a
        // parent.
        transform->set_parent(nullptr);
        origScale = transform->localScale().x;
        randIdleCounter = GetScriptRandom().RangeFloat(1.5f, 6.0f);
        if (onCeiling)
        {
            Vector3 scale = transform->localScale();
            // Hangs upside down by flipping y alone; origScale, which holds x, still serves for
            // facing.
            scale.y = -1.0f;
            transform->set_localScale(scale);
        }
        controller = EngineComponent<CharacterController>(this, "CharacterController");
        idleCounter = GetScriptRandom().RangeFloat(5.0f, 10.0f);
    }

    void Command(float x, float y) { motion.Command(controller, x, y); }

    // Sets both flags as opposites along with the command, so callers can test one flag to avoid
    // repeating an order.
    void Head(bool left, float speed)
    {
        goingLeft = left;
        goingRight = !left;
        Command(speed, 0.0f);
    }

    // Runs away from the target, which must exist. Without force it gives an order just when the
    // heading has to change; at equal x it does nothing.
    void Flee(bool force)
    {
        const float targetX = target->transform()->position().x;
        const float ownX = transform()->position().x;
        if (targetX > ownX && (force || !goingLeft))
            Head(true, -runSpeed);
        else if (targetX < ownX && (force || !goingRight))
            Head(false, runSpeed);
    }

    void Update()
    {
        const float dt = VelkoEngine::Time::deltaTime();
        Transform* transform = this->transform();
        GameObject* object = gameObject();
        // A spider with nothing beneath it is removed, hanging or standing.
        if (!VelkoEngine::Physics::Raycast(transform->position(), transform->up() * -1.0f))
            Object::Destroy(object);
        const float vx = ControllerVelocity(controller).x;
        FaceMotion(transform, vx, origScale);
        if (isAggro && Exists(target) && TagOf(target) != "Player")
            isAggro = false;
        const bool hasTarget = Exists(target);
        // Without a target the distance is 0, which passes neither the leash nor the limit of 300,
        // but does allow the idle sound.
        const float targetDistance = hasTarget ? Vector3::Distance(target->transform()->position(), transform->position()) : 0.0f;
        const Vector3 position = transform->position();
        if (position.z != 0.5f)
            transform->set_position(Vector3(position.x, position.y, 0.5f));
        if (isAggro && targetDistance > kSpiderLeash)
        {
            isAggro = false;
            Command(0.0f, 0.0f);
            // With the flags cleared, a later chase can give the same heading again.
            goingLeft = goingRight = false;
        }
        if (isScared && hasTarget)
            Flee(false);
        if (isAggro && hasTarget)
            Engaged(dt, targetDistance);
        if (!isAggro)
        {
            randIdleCounter -= dt;
            if (randIdleCounter <= 0.0f)
            {
                Broadcast(object, "doIdle");
                randIdleCounter = GetScriptRandom().RangeFloat(1.5f, 6.0f);
            }
        }
        if (!onCeiling)
            motion.Fall(controller, gravity);
        else
        {
            // Pressed up against the ceiling until it drops.
            motion.vel.y = 1.0f;
        }
        // Comes after every choice of speed, and before the ceiling check, which reads the
        // collision flags this move leaves.
        motion.Move(controller, transform, dt, transitionSpeed);
        if (onCeiling)
        {
            const bool touching = Exists(controller) && (controller->collisionFlags() & VelkoEngine::CollisionFlags::Above) != 0;
            if (touching)
                groundCounter = 0.0f;
            else
            {
                groundCounter += dt;
                // A short loss of contact is forgiven. With updates of 0.02 s the third one
                // without touch makes 0.06 and drops the spider.
                if (groundCounter > 0.05f)
                    Drop();
            }
        }
        if (targetDistance < 18.0f)
        {
            idleCounter -= dt;
            if (idleCounter < 0.0f)
            {
                doIdleSound();
                idleCounter = GetScriptRandom().RangeFloat(4.0f, 8.0f);
            }
        }
        if (targetDistance > 300.0f)
            Object::Destroy(object);
    }

    // Chases, stands or spits depending on distance. Update calls it just while the spider is
    // aggro and the target exists.
    void Engaged(float dt, float targetDistance)
    {
        const float targetX = target->transform()->position().x;
        const float ownX = transform()->position().x;
        if (targetDistance > kSpiderRange && !canAttack && !isScared)
        {
            if (targetX > ownX && !goingRight)
                Head(false, runSpeed);
            else if (targetX < ownX && !goingLeft)
                Head(true, -runSpeed);
        }
        // A scared spider neither stands nor spits, but may still leave the range.
        RangeShooter::Step step;
        if (!isScared || targetDistance > kSpiderRange)
            step = shooter.Update(dt, targetDistance);
        if (step.stop)
        {
            // Keeps the chase above from starting until the shooter reports that the deer has
            // left.
            canAttack = true;
            Command(0.0f, 0.0f);
        }
        // A standing spider has no velocity to be faced by, so it is turned to the deer here,
        // after FaceMotion has run.
        if (targetDistance < kSpiderRange && !isScared)
            SetScaleX(transform(), targetX < ownX ? -origScale : origScale);
        if (step.fire)
        {
            if (targetDistance < 18.0f)
                PlayOnce(this, attackSound);
            doAttack();
        }
        if (step.leave)
        {
            canAttack = false;
            // The spider was stopped while its old heading stayed noted; clearing it lets the
            // chase resume in the same direction.
            goingLeft = goingRight = false;
        }
    }

    // Clearing onCeiling hands the spider to gravity and ends the ceiling checks. The upward push
    // is zeroed first, so the fall does not begin with it.
    void switchToGround()
    {
        motion.vel.y = 0.0f;
        onCeiling = false;
        Transform* transform = this->transform();
        Vector3 scale = transform->localScale();
        scale.y = 1.0f;
        transform->set_localScale(scale);
        transform->set_position(transform->position() + Vector3(0.0f, 0.5f, 0.0f));
    }

    // Off the ceiling: a host drops it on every peer.
    void Drop()
    {
        if (VelkoEngine::Network::isServer())
            CallOnView(gameObject(), "switchToGround", VelkoEngine::RPCMode::All);
        else
            switchToGround();
    }

    void OnTriggerEnter(Collider* other)
    {
        // Goes by the object's name, not its tag; a spider already on the ground ignores the
        // touch.
        if (Exists(other) && onCeiling && NameOf(other->gameObject()) == "Player")
            Drop();
    }

    void doAttack()
    {
        // The shooter is told when the attack starts, not when the spit leaves half a second
        // later.
        shooter.Fired();
        StartCoroutine(Spit());
    }

    ScriptEnumerator* Spit()
    {
        Broadcast(gameObject(), "spitAttack");
        co_yield VelkoEngine::WaitForSeconds::New(0.5f);
        Transform* transform = this->transform();
        // Read after the wait, so the spit leaves on the side the spider faces by then: a scale of
        // 1 puts it 0.25 to the right, -1 the same to the left.
        const float scaleX = transform->localScale().x;
        GameObject* shot = SpawnShared(spiderSpit, transform->position() + Vector3(scaleX * 0.25f, 0.25f, 0.0f));
        if (!Exists(shot))
            co_return;
        const LaunchSpeed speed = SpiderSpitSpeed(straightShot, scaleX, onCeiling, GetScriptRandom().RangeFloat(14.0f, 22.0f));
        if (!Launch(shot, speed.x, speed.y, true))
            PrintError("spiderBehavior: the spit " + NameOf(shot) + " has no rigid body");
    }

    // A target is taken just while calm, so a chase under way keeps its deer. Clearing the flags
    // makes Engaged give a fresh heading.
    void newTarget(GameObject* other)
    {
        if (isAggro || !Exists(other))
            return;
        target = other;
        isAggro = true;
        goingLeft = goingRight = false;
    }

    void scaredAway()
    {
        isScared = true;
        isAggro = false;
        // Forced, because after a stop the flags may still name the flight direction although the
        // spider stands; an unforced Flee would then give no order.
        if (Exists(target))
            Flee(true);
    }

    void scaredEnd()
    {
        isScared = false;
        // Goes back to the chase even if the target is gone; Update tests for the target before it
        // calls Engaged.
        isAggro = true;
    }

    void doIdleSound() { PlayOnce(this, idleSound); }
    void hitFromLeft() { StartCoroutine(Knockback(-1.0f)); }
    void hitFromRight() { StartCoroutine(Knockback(1.0f)); }

    ScriptEnumerator* Knockback(float side)
    {
        motion.Knock(side, KnockbackSpeed(runSpeed));
        co_yield VelkoEngine::WaitForSeconds::New(0.25f);
        motion.Settle(controller);
        // The knock replaced the walking speed, so the noted heading is dropped and the next
        // update can order it anew.
        goingLeft = goingRight = false;
    }
};

const GameScript<spiderBehavior> s_SpiderBehavior("spiderBehavior", [](auto& c) {
    c.Field("onCeiling", &spiderBehavior::onCeiling);
    c.Field("runSpeed", &spiderBehavior::runSpeed);
    c.Field("spiderSpit", &spiderBehavior::spiderSpit);
    c.Field("straightShot", &spiderBehavior::straightShot);
    c.Field("idleSound", &spiderBehavior::idleSound);
    c.Field("attackSound", &spiderBehavior::attackSound);
    c.template Method<&spiderBehavior::newTarget>("newTarget");
    // Needs the RPC attribute because Drop calls it on every peer; the other methods are
    // registered for local calls by name.
    c.template Method<&spiderBehavior::switchToGround>("switchToGround").template Attribute<VelkoEngine::RPC>();
    c.template Method<&spiderBehavior::doAttack>("doAttack");
    c.template Method<&spiderBehavior::scaredAway>("scaredAway");
    c.template Method<&spiderBehavior::scaredEnd>("scaredEnd");
    c.template Method<&spiderBehavior::doIdleSound>("doIdleSound");
    c.template Method<&spiderBehavior::hitFromLeft>("hitFromLeft");
    c.template Method<&spiderBehavior::hitFromRight>("hitFromRight");
});
} // namespace spiderBehaviorFile
