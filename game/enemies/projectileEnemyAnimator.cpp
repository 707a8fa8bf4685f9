// The ranged enemy's frames by its motion: idle, walk, run, the jump and the
// shot, and the frozen picture while it is frozen.
#include "game/GameScripts.h"
#include "game/enemies/EnemyScriptSupport.h"
#include "game/enemies/HopperMotion.h"
#include "scripting-api/Application/Time.h"

namespace projectileEnemyAnimatorFile {
using namespace EnemyScripts;

// Picks a ranged enemy's picture each frame from its motion and from flags set by messages. Update
// reads the motion, turns the enemy and stops there while it is frozen; otherwise standing,
// walking, running, air, shot and idle frames get their turn in that order, so a later step can
// draw over an earlier one. They share one counter and one index, which is why a message that
// starts a sequence first sets the counter to zero.
struct projectileEnemyAnimator : VelkoEngine::TrellisBehaviour, EnemyFrameSets
{
    float frameRate = 12.0f;
    float idleFrameRate = 8.0f;
    bool idleIsConstant = false;
    bool floatingEnemy = false;

    CharacterController* controller = nullptr;
    VelkoEngine::Renderer* picture = nullptr;
    float counter = 0.0f;
    int32_t i = 0;
    bool jumpAtk = false;
    bool groundAtk = false;
    bool idleMove = false;
    SmallSpeciesScripts::HopperFrames air;
    VelkoEngine::TrellisBehaviour* syncScript = nullptr;
    float origScale = 1.0f;

    void Start()
    {
        origScale = transform()->localScale().x;
        controller = EngineComponent<CharacterController>(this, "CharacterController");
        TakeSync(this, syncScript);
        picture = AnimalRenderer(this);
    }

    // An idle frame needs the idle pictures; without them the frame stops.
    bool HasIdleFrames()
    {
        if (FrameCount(idleTextures) > 0)
            return true;
        PrintError("projectileEnemyAnimator: no idle frames to show");
        return false;
    }

    void Cycle(ObjectArray* frames, bool onlyIfDifferent) { StepCycle(picture, frames, counter, i, onlyIfDifferent); }

    void Update()
    {
        const float dt = VelkoEngine::Time::deltaTime();
        // Another peer's enemy moves as its owner says.
        Vector3 vel;
        bool grounded = false;
        ReadMotion(this, controller, vel, grounded);
        FaceMotion(transform(), vel.x, origScale);
        if (StepFrozen(picture, transform()->position(), dt))
            return;
        const float speed = vel.x < 0.0f ? -vel.x : vel.x;
        // At speed 8 the factor speed * 0.125 is 1, so the counter gains frameRate per second; at
        // speed 4 with frameRate 12 it gains 6. A shot is left out so that it keeps its own pace
        // however fast the enemy moves.
        if (!jumpAtk && !groundAtk)
            counter += speed * dt * frameRate * 0.125f;
        if (speed < 0.25f && !groundAtk && !idleMove && !jumpAtk)
        {
            if (!HasIdleFrames())
                return;
            if (!idleIsConstant)
                ShowFrame(picture, FrameAt(idleTextures, 0), false);
            else
            {
                counter += dt * idleFrameRate;
                Cycle(idleTextures, false);
            }
        }
        const bool busy = jumpAtk || groundAtk || idleMove;
        if (speed > 0.25f && speed < 5.0f && grounded && !busy)
            Cycle(walkTextures, true);
        // A floating enemy needs no ground under it for its run frames and shows them from speed
        // 0.25 instead of 5.
        if ((speed > 5.0f && grounded && !busy) || (floatingEnemy && speed > 0.25f && !groundAtk))
            Cycle(runTextures, true);
        air.Step(picture, jumpTextures, dt, vel.y, grounded);
        // A fresh HopperFrames on the ground makes the next jump begin from the initial state.
        if (grounded)
            air = SmallSpeciesScripts::HopperFrames();
        if (groundAtk)
        {
            counter += dt * frameRate;
            Cycle(attackTextures, true);
            // The counter was raised just above, so with a positive dt a zero here means StepCycle
            // set it back at the end of the attack frames, and the shot is over.
            if (counter == 0.0f)
                groundAtk = false;
        }
        if (idleMove)
        {
            if (!HasIdleFrames())
                return;
            counter += dt * idleFrameRate;
            Cycle(idleTextures, false);
            if (counter == 0.0f)
                idleMove = false;
        }
    }

    void doAttackAnim()
    {
        groundAtk = true;
        counter = 0.0f;
    }

    void doIdle()
    {
        // A constant idle already cycles while the enemy stands, so it needs no single
        // run-through.
        if (idleIsConstant)
            return;
        idleMove = true;
        counter = 0.0f;
    }

    void jumpAttack()
    {
        jumpAtk = true;
        counter = 0.0f;
    }

    void gotFrozen(float amount) { Freeze(amount); }
};

const GameScript<projectileEnemyAnimator> s_ProjectileEnemyAnimator("projectileEnemyAnimator", [](auto& c) {
    c.Field("frameRate", &projectileEnemyAnimator::frameRate);
    c.Field("idleFrameRate", &projectileEnemyAnimator::idleFrameRate);
    c.Field("idleIsConstant", &projectileEnemyAnimator::idleIsConstant);
    c.Field("floatingEnemy", &projectileEnemyAnimator::floatingEnemy);
    EnemyFrameSets::AddFields(c);
    // The server's shot calls this one on all peers through the network view, hence the RPC mark;
    // the others are plain messages.
    c.template Method<&projectileEnemyAnimator::doAttackAnim>("doAttackAnim").template Attribute<VelkoEngine::RPC>();
    c.template Method<&projectileEnemyAnimator::doIdle>("doIdle");
    c.template Method<&projectileEnemyAnimator::jumpAttack>("jumpAttack");
    c.template Method<&projectileEnemyAnimator::gotFrozen>("gotFrozen");
});
} // namespace projectileEnemyAnimatorFile
