// The ranged enemy: patrols at random, chases a target it is handed until
// within shooting range, stands there and fires its projectile prefab every
// `fireRate` seconds; it may float instead of walking.
#include <memory>

#include "game/GameScripts.h"
#include "game/enemies/EnemyScriptSupport.h"
#include "game/enemies/RangedEnemyRules.h"
#include "game/world/HostCalls.h"
#include "game/world/terrain/WorldGenerator.h"
#include "scripting-api/Application/Time.h"

namespace projectileEnemyBehaviorFile {
using namespace EnemyScripts;

// Decides where a ranged enemy goes and when it shoots. Update runs the patrol, the flight or the
// fight, which set a wanted velocity in motion, and then applies gravity, freezing and the move
// itself. Messages from outside change the flags it reads: target, isAggro, isScared, isTamed and
// isFrozen. A shot goes from Engaged through doAttack to the coroutine Shoot, and the animator
// learns of it by the doAttackAnim message. goingLeft and goingRight remember the last heading, so
// clearing both makes the next step command a heading afresh.
struct projectileEnemyBehavior : VelkoEngine::TrellisBehaviour, RangedWalker
{
    bool aggroToPlayer = true;
    bool floatingEnemy = false;
    float runSpeed = 5.0f;
    bool canShootProjectile = true;
    GameObject* projectile = nullptr;
    // Seconds the projectile stays attached to the enemy between its spawn and its launch.
    float projectileDelay = 0.0f;
    float shootWithinDistance = 10.0f;
    float fireRate = 2.0f;
    GameObject* projectilePosition = nullptr;
    float xVelocity = 10.0f;
    float yVelocity = 2.0f;
    VelkoEngine::AudioClip* idleSound = nullptr;
    VelkoEngine::AudioClip* attackSound = nullptr;
    bool isGhost = false;
    bool canTame = false;
    GameObject* tameParticle = nullptr;

    bool isScared = false;
    float groundCounter = 0.0f;
    float randIdleCounter = 1.5f;
    std::unique_ptr<RangeShooter> shooter;
    // Used twice: Update counts it down in seconds to the next idle sound, and Patrol sets it to
    // zero for a walk and adds one for a stand.
    float idleCount = 5.0f;
    // The x scale at the start; facing is shown by its sign, so the size has to come from here and
    // not from the current scale.
    float origScale = 1.0f;
    bool onPatrol = true;
    float patrolCounter = 0.0f;
    bool isTamed = false;
    bool isFrozen = false;
    float frozenCounter = 0.0f;

    void Start()
    {
        // Only the owner decides; the other peers only animate it.
        if (InNetworkGame() && IsNetworkCopy(this))
            set_enabled(false);
        origScale = transform()->localScale().x;
        randIdleCounter = GetScriptRandom().RangeFloat(1.5f, 6.0f);
        controller = EngineComponent<CharacterController>(this, "CharacterController");
        idleCount = GetScriptRandom().RangeFloat(5.0f, 10.0f);
        // instantAttack requires canAttack, so an enemy that does not go after players is ready
        // for it from the beginning.
        if (!aggroToPlayer)
            canAttack = true;
    }

    // Changes the horizontal speed alone; the vertical speed that gravity or floating has built up
    // is passed through.
    void Command(float x) { motion.Command(controller, x, motion.vel.y); }

    // The flags and the speed are separate arguments because their pairing differs: patrol and
    // flight pair "left" with a negative x, while the chase in Engaged pairs it with a positive
    // one.
    void Head(bool left, bool right, float x)
    {
        goingLeft = left;
        goingRight = right;
        Command(x);
    }

    // Away from the target: "left" flags run towards smaller x here.
    void Flee(bool force)
    {
        const float targetX = target->transform()->position().x;
        const float ownX = transform()->position().x;
        if (targetX > ownX && (force || !goingLeft))
            Head(true, false, -runSpeed);
        else if (targetX < ownX && (force || !goingRight))
            Head(false, true, runSpeed);
    }

    void Update()
    {
        const float dt = VelkoEngine::Time::deltaTime();
        Transform* transform = this->transform();
        GameObject* object = gameObject();
        // With nothing at all below it the enemy has left the world and is removed; the rest of
        // this Update still runs.
        if (!VelkoEngine::Physics::Raycast(transform->position(), transform->up() * -1.0f))
            Object::Destroy(object);
        if (onPatrol)
            Patrol(dt);
        const bool hasTarget = Exists(target);
        // Without a target the distance is 0, so the range check for losing aggro fails and the
        // one for the idle sound passes.
        const float targetDistance = hasTarget ? Vector3::Distance(target->transform()->position(), transform->position()) : 0.0f;
        const Vector3 position = transform->position();
        // Keeps the enemy in the plane z = 0.5, whatever pushed it out.
        if (position.z != 0.5f)
            transform->set_position(Vector3(position.x, position.y, 0.5f));
        // Past 22 units the chase is given up. The target pointer stays, but with isAggro off
        // newTarget accepts a target again.
        if (isAggro && targetDistance > 22.0f)
        {
            isAggro = false;
            onPatrol = true;
            object->BroadcastMessage(Text("endAggro"), nullptr, VelkoEngine::SendMessageOptions::RequireReceiver);
            Command(0.0f);
            goingLeft = goingRight = false;
        }
        // The flight and the chase need the target's place; without one the
        // enemy stands where it is this frame.
        if ((isScared || isAggro) && !hasTarget)
            return;
        if (isScared)
            Flee(false);
        // Both flags can be set at once, since a hit on a scared enemy sets isAggro again through
        // TakeTarget; that is why Engaged checks isScared itself.
        if (isAggro)
            Engaged(dt, targetDistance);
        else
        {
            randIdleCounter -= dt;
            if (randIdleCounter <= 0.0f)
            {
                Broadcast(object, "doIdle");
                randIdleCounter = GetScriptRandom().RangeFloat(1.5f, 6.0f);
            }
        }
        if (!floatingEnemy)
            motion.Fall(controller, gravity);
        // This comes after the patrol and the fight so that it overrides the speed they asked for.
        // Gravity still acts, so an enemy frozen in the air falls.
        if (isFrozen)
        {
            motion.vel.x = 0.0f;
            frozenCounter -= dt;
            if (frozenCounter <= 0.0f)
                isFrozen = false;
        }
        motion.Move(controller, transform, dt, transitionSpeed);
        // This follows the move, so the vertical speed it picks takes effect in the next frame.
        if (floatingEnemy)
            FloatOver();
        if (targetDistance < 18.0f)
        {
            idleCount -= dt;
            if (idleCount < 0.0f)
            {
                doIdleSound();
                idleCount = 1.0f;
            }
        }
    }

    void Patrol(float dt)
    {
        patrolCounter -= dt;
        if (patrolCounter >= 0.0f)
            return;
        // A 0 walks left, a 1 walks right and any other draw stands still. Walks last 1 to 3 s; a
        // stand replaces that time with 1.5 to 4 s.
        const int32_t roll = GetScriptRandom().RangeInt(0, 5);
        patrolCounter = GetScriptRandom().RangeFloat(1.0f, 3.0f);
        if (roll == 1 || roll == 0)
        {
            // The countdown in Update makes this negative in the same frame, so a new walk starts
            // with the idle sound if the target is near enough.
            idleCount = 0.0f;
            Head(roll == 0, roll == 1, roll == 1 ? 4.0f : -4.0f);
            return;
        }
        idleCount += 1.0f;
        patrolCounter = GetScriptRandom().RangeFloat(1.5f, 4.0f);
        Command(0.0f);
        if (idleCount == 2.0f)
        {
            Broadcast(gameObject(), "doIdle");
            patrolCounter = 4.0f;
        }
    }

    // Chases, stops, aims and fires. It reads the target without a check, so Update has to have
    // made sure that there is one.
    void Engaged(float dt, float targetDistance)
    {
        const float targetX = target->transform()->position().x;
        const float ownX = transform()->position().x;
        if (isTamed || isFrozen)
            return;
        // canAttack means "in position" here: it is set when the shooter says stop and holds the
        // enemy still until the target has moved away far enough.
        if (targetDistance > 7.0f && !canAttack && !isScared)
        {
            if (targetX > ownX && !goingLeft)
                Head(true, false, runSpeed);
            else if (targetX < ownX && !goingRight)
                Head(false, true, -runSpeed);
        }
        // A scared enemy skips the shooter while the target is close; the step then keeps its
        // default values.
        RangeShooter::Step step;
        if (!isScared || targetDistance > shootWithinDistance + 1.0f)
            step = Shooter().Update(dt, targetDistance, canShootProjectile);
        if (step.stop)
        {
            // The current velocity becomes the start of the blend and zero its end, so the enemy
            // slows down to a stand.
            canAttack = true;
            motion.oldVel = ControllerVelocity(controller);
            motion.vel = Vector3(0.0f, 0.0f, 0.0f);
            motion.goTime = 0.0f;
        }
        if (targetDistance < shootWithinDistance && !isScared)
        {
            // An enemy that may not shoot drops canAttack, so it keeps closing in until 7 units.
            // One that may shoot is turned by hand, as a standing enemy has no velocity to take
            // its facing from.
            if (!canShootProjectile)
                canAttack = false;
            else
                SetScaleX(transform(), targetX < ownX ? -origScale : origScale);
        }
        if (step.fire)
        {
            if (targetDistance < 18.0f)
                PlayOnce(this, attackSound);
            // The server fires on all peers at once, a game without a network fires directly, and
            // a client waits for the server's call.
            if (VelkoEngine::Network::isServer())
                CallOnView(gameObject(), "doAttack", VelkoEngine::RPCMode::All);
            else if (!VelkoEngine::Network::isClient())
                doAttack();
        }
        // The extra unit keeps the enemy from switching between standing and chasing at the edge:
        // with a range of 10 it stays in position up to 11.
        if (targetDistance > shootWithinDistance + 1.0f)
        {
            canAttack = false;
            goingLeft = goingRight = false;
        }
    }

    void FloatOver()
    {
        if (!goingLeft && !goingRight)
            return;
        Transform* transform = this->transform();
        // The ray starts low in the body, at scale y 2.2 one unit below the centre, so that
        // obstacles in the way of the lower part are met too.
        const Vector3 from = transform->position() - Vector3(0.0f, transform->localScale().y / 2.2f, 0.0f);
        // The direction follows the chase's pairing, where goingLeft stands for larger x.
        const Vector3 along = goingLeft ? transform->right() : transform->right() * -1.0f;
        VelkoEngine::RaycastHit hit;
        if (!VelkoEngine::Physics::Raycast(from, along, hit))
            return;
        const std::string tag = Exists(hit.collider()) ? TagOf(hit.collider()) : std::string();
        // In a chase an obstacle nearer than 5 units lifts the enemy at 2 units per second; the
        // player and "invisible" things do not count. Any other hit lets it sink, and no hit
        // leaves the vertical speed alone.
        if (hit.distance() < 5.0f && isAggro && tag != "Player" && tag != "invisible")
            motion.vel.y = 2.0f;
        else
            motion.vel.y = -2.0f;
    }

    // Made on first need, as a target may come before Start.
    RangeShooter& Shooter()
    {
        // The settings are taken once, so later changes to the fields do not reach an existing
        // shooter. The defaults give 10, 11, 2, 0 and 1.75.
        if (shooter == nullptr)
            shooter = std::make_unique<RangeShooter>(RangeShooterSettings{shootWithinDistance, shootWithinDistance + 1.0f, fireRate, 0.0f, fireRate - 0.25f});
        return *shooter;
    }

    // Reached from Engaged, from instantAttack and, as an RPC, from the server. Fired is reported
    // first, so the shooter knows of shots it did not ask for.
    void doAttack()
    {
        Shooter().Fired();
        StartCoroutine(Shoot());
    }

    ScriptEnumerator* Shoot()
    {
        const bool server = VelkoEngine::Network::isServer();
        if (server)
            CallOnView(gameObject(), "doAttackAnim", VelkoEngine::RPCMode::All);
        else
            Broadcast(gameObject(), "doAttackAnim");
        // The host's networked projectile reaches a client by itself.
        if (VelkoEngine::Network::isClient())
            co_return;
        const Vector3 from = Exists(projectilePosition) ? projectilePosition->transform()->position() : transform()->position();
        GameObject* shot = SpawnShared(projectile, from);
        if (!Exists(shot))
            co_return;
        // As a child the projectile travels with the enemy during the delay.
        shot->transform()->set_parent(transform());
        Send(shot, "getTarget", target);
        if (projectileDelay > 0.0f)
            co_yield VelkoEngine::WaitForSeconds::New(projectileDelay);
        // The heading is read after the delay, so the launch follows the flags as they are now and
        // not as they were at the spawn.
        const LaunchSpeed speed = ProjectileLaunchSpeed(goingLeft, goingRight, xVelocity, yVelocity);
        if (speed.x != 0.0f || speed.y != 0.0f)
        {
            // The projectile may have been destroyed during the wait.
            if (!Exists(shot))
                co_return;
            if (!Launch(shot, speed.x, speed.y, false))
            {
                PrintError("projectileEnemyBehavior: the projectile " + NameOf(shot) + " has no rigid body");
                co_return;
            }
        }
        onPatrol = true;
    }

    // Fires outside the fireRate rhythm. Clearing canAttack blocks a second call until ResetAttack
    // sets it again a second later.
    void instantAttack()
    {
        if (!canAttack || isTamed)
            return;
        canAttack = false;
        doAttack();
        StartCoroutine(ResetAttack());
    }

    ScriptEnumerator* ResetAttack()
    {
        co_yield VelkoEngine::WaitForSeconds::New(1.0f);
        canAttack = true;
    }

    void resetAttack() { StartCoroutine(ResetAttack()); }

    void TakeTarget(GameObject* other)
    {
        // The target is kept even if the collider check below fails; the enemy then just does not
        // turn aggressive.
        target = other;
        if (!Exists(EngineComponent<VelkoEngine::Collider>(other->transform(), "Collider")))
        {
            PrintError("projectileEnemyBehavior: the target " + NameOf(other) + " has no collider");
            return;
        }
        IgnoreEachOther(this, other);
        if (aggroToPlayer)
        {
            isAggro = true;
            onPatrol = false;
            gameObject()->BroadcastMessage(Text("startAggro"), other, VelkoEngine::SendMessageOptions::RequireReceiver);
        }
        goingLeft = goingRight = false;
    }

    void newTarget(GameObject* other)
    {
        // A running chase keeps its target, and the enemy cannot become its own.
        if (isAggro || !Exists(other) || isTamed || VelkoEngine::Object::op_Equality(other, gameObject()))
            return;
        TakeTarget(other);
    }

    // Unlike newTarget this replaces the target in the middle of a chase. A tamed enemy does not
    // turn on its attacker, because gotTamed has cleared aggroToPlayer.
    void hitByTarget(GameObject* other)
    {
        if (Exists(other))
            TakeTarget(other);
    }

    // The call carries no object over the network, so each peer looks the player up by name; if
    // none is found, hitByTarget does nothing.
    void networkTarget() { hitByTarget(Find("Player-new(Clone)")); }

    void scaredAway()
    {
        isScared = true;
        isAggro = false;
        gameObject()->BroadcastMessage(Text("endAggro"), nullptr, VelkoEngine::SendMessageOptions::RequireReceiver);
        if (Exists(target))
            Flee(true);
    }

    void scaredEnd()
    {
        isScared = false;
        if (aggroToPlayer)
            isAggro = true;
    }

    void gotTamed()
    {
        if (!canTame)
            return;
        aggroToPlayer = false;
        isAggro = false;
        isTamed = true;
        if (Exists(tameParticle))
            tameParticle->SetActive(true);
    }

    void gotFrozen(float amount)
    {
        isFrozen = true;
        // A second freeze restarts the countdown with the new amount instead of adding to it.
        frozenCounter = amount;
    }

    void hitFromLeft() { StartCoroutine(Knockback(-1.0f)); }
    void hitFromRight() { StartCoroutine(Knockback(1.0f)); }

    ScriptEnumerator* Knockback(float side)
    {
        // Ghosts are not pushed by hits.
        if (isGhost)
            co_return;
        motion.Knock(side, KnockbackSpeed(runSpeed));
        co_yield VelkoEngine::WaitForSeconds::New(0.25f);
        motion.Settle(controller);
        // The push has replaced the commanded speed, so the flags are cleared to make a chase or
        // flight head off anew.
        goingLeft = goingRight = false;
    }

    void doIdleSound() { PlayOnce(this, idleSound); }
};

const GameScript<projectileEnemyBehavior> s_ProjectileEnemyBehavior("projectileEnemyBehavior", [](auto& c) {
    c.Field("aggroToPlayer", &projectileEnemyBehavior::aggroToPlayer);
    c.Field("floatingEnemy", &projectileEnemyBehavior::floatingEnemy);
    c.Field("runSpeed", &projectileEnemyBehavior::runSpeed);
    c.Field("canShootProjectile", &projectileEnemyBehavior::canShootProjectile);
    c.Field("projectile", &projectileEnemyBehavior::projectile);
    c.Field("projectileDelay", &projectileEnemyBehavior::projectileDelay);
    c.Field("shootWithinDistance", &projectileEnemyBehavior::shootWithinDistance);
    c.Field("fireRate", &projectileEnemyBehavior::fireRate);
    c.Field("projectilePosition", &projectileEnemyBehavior::projectilePosition);
    c.Field("xVelocity", &projectileEnemyBehavior::xVelocity);
    c.Field("yVelocity", &projectileEnemyBehavior::yVelocity);
    c.Field("idleSound", &projectileEnemyBehavior::idleSound);
    c.Field("attackSound", &projectileEnemyBehavior::attackSound);
    c.Field("isGhost", &projectileEnemyBehavior::isGhost);
    c.Field("canTame", &projectileEnemyBehavior::canTame);
    c.Field("tameParticle", &projectileEnemyBehavior::tameParticle);
    c.template Method<&projectileEnemyBehavior::newTarget>("newTarget");
    c.template Method<&projectileEnemyBehavior::hitByTarget>("hitByTarget");
    c.template Method<&projectileEnemyBehavior::networkTarget>("networkTarget").template Attribute<VelkoEngine::RPC>();
    c.template Method<&projectileEnemyBehavior::instantAttack>("instantAttack");
    c.template Method<&projectileEnemyBehavior::doAttack>("doAttack").template Attribute<VelkoEngine::RPC>();
    c.template Method<&projectileEnemyBehavior::resetAttack>("resetAttack");
    c.template Method<&projectileEnemyBehavior::scaredAway>("scaredAway");
    c.template Method<&projectileEnemyBehavior::scaredEnd>("scaredEnd");
    c.template Method<&projectileEnemyBehavior::gotTamed>("gotTamed");
    c.template Method<&projectileEnemyBehavior::gotFrozen>("gotFrozen");
    c.template Method<&projectileEnemyBehavior::hitFromLeft>("hitFromLeft");
    c.template Method<&projectileEnemyBehavior::hitFromRight>("hitFromRight");
    c.template Method<&projectileEnemyBehavior::doIdleSound>("doIdleSound");
});
} // namespace projectileEnemyBehaviorFile
