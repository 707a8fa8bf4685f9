// An eagle chick on the nest's ground: chases the deer for good, hops when
// the deer is above it and lunges within its attack distance.
#include <algorithm>
#include <cmath>

#include "game/GameScripts.h"
#include "game/enemies/EnemyScriptSupport.h"
#include "scripting-api/Application/Time.h"

namespace babyEagleBehaviorFile {
using namespace EnemyScripts;

// Update does all the moving: it sets the vertical speed, picks between hop, chase and lunge, then
// makes a single controller move. Horizontal speed is a blend from oldVel to vel, with goTime as
// its progress, so each change of movement sets all three.
struct babyEagleBehavior : VelkoEngine::TrellisBehaviour
{
    float speed = 0.0f;
    float jumpHeight = 8.0f;
    float attackDistance = 2.0f;

    GameObject* target = nullptr;
    CharacterController* controller = nullptr;
    Vector3 oldVel{0.0f, 0.0f, 0.0f};
    Vector3 vel{0.0f, 0.0f, 0.0f};
    float goTime = 0.0f;
    bool isAggro = false;
    float origX = 1.0f;
    bool goingLeft = false;
    bool goingRight = false;
    bool isAttacking = false;
    bool canAttack = true;
    float attackCounter = 0.0f;

    void Start()
    {
        origX = transform()->localScale().x;
        controller = EngineComponent<CharacterController>(this, "CharacterController");
    }

    void Update()
    {
        const float dt = VelkoEngine::Time::deltaTime();
        Transform* transform = this->transform();
        const Vector3 position = transform->position();
        // Keeps the chick on the z = 0 plane, since its own moves only cover x and y.
        if (position.z != 0.0f)
            transform->set_position(Vector3(position.x, position.y, 0.0f));
        const Vector3 current = ControllerVelocity(controller);
        // Between -0.25 and 0.25 it faces +x.
        if (current.x < 0.25f)
            SetScaleX(transform, -origX);
        if (current.x > -0.25f)
            SetScaleX(transform, origX);
        const bool grounded = ControllerGrounded(controller);
        // Runs before the hop below, which overwrites it. The steady -1 presses the chick onto the
        // ground; in the air it loses 50 units of speed a second. With the default jumpHeight of 8
        // the rise ends after 0.16 s, roughly 0.64 units up.
        vel.y = grounded ? -1.0f : vel.y - 50.0f * dt;
        if (isAggro && Exists(target))
        {
            const Vector3 at = target->transform()->position();
            const float dx = std::fabs(at.x - position.x);
            // The deer must be more than 3 above and less than 2 to the side. Horizontal speed is
            // cleared so that the hop goes straight up.
            if (at.y - position.y > 3.0f && dx < 2.0f)
            {
                if (grounded)
                {
                    oldVel.x = vel.x = 0.0f;
                    doJump();
                }
            }
            else if (dx > attackDistance)
            {
                // The goingLeft and goingRight flags let each turn start its blend once. Without
                // them goTime would return to 0 on every frame and the chick would never leave its
                // old speed.
                if (at.x < position.x && !goingLeft)
                {
                    goingLeft = true;
                    goingRight = false;
                    oldVel = current;
                    vel = Vector3(-speed, vel.y, 0.0f);
                    goTime = 0.0f;
                }
                else if (at.x >= position.x && !goingRight)
                {
                    goingRight = true;
                    goingLeft = false;
                    oldVel = current;
                    vel = Vector3(speed, vel.y, 0.0f);
                    goTime = 0.0f;
                }
            }
            else if (!isAttacking && canAttack)
            {
                isAttacking = true;
                StartCoroutine(doAttack());
            }
        }
        if (!canAttack)
        {
            attackCounter += dt;
            if (attackCounter > 1.5f)
                canAttack = true, attackCounter = 0.0f;
        }
        goTime += 3.0f * dt;
        // goTime gains 3 a second, so a change takes a third of a second. Turning from 6 to -6,
        // after 0.1 s goTime is 0.3 and the speed is 6 - 12 * 0.3 = 2.4. The clamp holds vel once
        // the blend is done.
        const float x = oldVel.x * dt + (vel.x * dt - oldVel.x * dt) * std::clamp(goTime, 0.0f, 1.0f);
        if (Exists(controller))
            controller->Move(Vector3(x, vel.y * dt, 0.0f));
    }

    // Despite its name, jumpHeight is the upward starting speed, not a distance.
    void doJump() { vel.y = jumpHeight; }

    // The lunge uses the same blend: it starts at four times `speed` towards the deer and fades to
    // a standstill in a third of a second. isAttacking stays set for the full second, which keeps
    // Update from starting another lunge meanwhile.
    ScriptEnumerator* doAttack()
    {
        Broadcast(gameObject(), "doGroundAttack");
        vel = Vector3(0.0f, vel.y, 0.0f);
        goTime = 0.0f;
        const bool right = Exists(target) && target->transform()->position().x >= transform()->position().x;
        oldVel = Vector3((right ? 4.0f : -4.0f) * speed, vel.y, 0.0f);
        co_yield VelkoEngine::WaitForSeconds::New(1.0f);
        isAttacking = false;
    }

    void newTarget(GameObject* other)
    {
        // isAggro is never cleared, so the first target is kept and later ones are ignored.
        if (isAggro || !Exists(other))
            return;
        // Reaches attackScript's startAggro on this object or its children, which gives the bite
        // the same target as the chase.
        gameObject()->BroadcastMessage(Text("startAggro"), other, VelkoEngine::SendMessageOptions::RequireReceiver);
        target = other;
        isAggro = true;
    }
};

const GameScript<babyEagleBehavior> s_BabyEagleBehavior("babyEagleBehavior", [](auto& c) {
    c.Field("speed", &babyEagleBehavior::speed);
    c.Field("jumpHeight", &babyEagleBehavior::jumpHeight);
    c.Field("attackDistance", &babyEagleBehavior::attackDistance);
    c.template Method<&babyEagleBehavior::newTarget>("newTarget");
    c.template Method<&babyEagleBehavior::doJump>("doJump");
    c.template Method<&babyEagleBehavior::doAttack>("doAttack");
});
} // namespace babyEagleBehaviorFile
