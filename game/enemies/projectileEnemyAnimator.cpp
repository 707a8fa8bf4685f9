// The ranged enemy's frames by its motion: idle, walk, run, the jump and the
// shot, and the frozen picture while it is frozen.
#include "game/GameScripts.h"
#include "game/enemies/EnemyScriptSupport.h"
#include "game/world/HostCalls.h"
#include "scripting-api/Application/Time.h"

namespace projectileEnemyAnimatorFile {
using namespace EnemyScripts;
using VelkoEngine::CharacterController;

struct projectileEnemyAnimator : VelkoEngine::TrellisBehaviour
{
    float frameRate = 12.0f;
    float idleFrameRate = 8.0f;
    bool idleIsConstant = false;
    bool floatingEnemy = false;
    ObjectArray* walkTextures = nullptr;
    ObjectArray* runTextures = nullptr;
    ObjectArray* jumpTextures = nullptr;
    ObjectArray* attackTextures = nullptr;
    ObjectArray* idleTextures = nullptr;
    Object* frozenTexture = nullptr;
    GameObject* frozenParticle = nullptr;

    CharacterController* controller = nullptr;
    VelkoEngine::Renderer* picture = nullptr;
    float counter = 0.0f;
    int32_t i = 0;
    bool jumpAtk = false;
    bool groundAtk = false;
    bool idleMove = false;
    float frozenCounter = 0.0f;
    bool isFrozen = false;
    float jumpCounter = 0.0f;
    float fallCounter = 0.0f;
    VelkoEngine::TrellisBehaviour* syncScript = nullptr;
    float origScale = 1.0f;

    void Start()
    {
        origScale = transform()->localScale().x;
        controller = EngineComponent<CharacterController>(this, "CharacterController");
        if (!Exists(syncScript))
            syncScript = GameScriptOf<VelkoEngine::TrellisBehaviour>(gameObject(), "objectNetUpdate");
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
        if (!NetworkCopyMotion(this, vel, grounded))
        {
            vel = ControllerVelocity(controller);
            grounded = ControllerGrounded(controller);
        }
        if (vel.x < 0.0f)
            SetScaleX(transform(), -origScale);
        else if (vel.x > 0.0f)
            SetScaleX(transform(), origScale);
        if (isFrozen)
        {
            frozenCounter -= dt;
            ShowFrame(picture, frozenTexture, true);
            if (frozenCounter < 0.0f)
            {
                isFrozen = false;
                InstantiateAt(frozenParticle, transform()->position());
            }
            return;
        }
        const float speed = vel.x < 0.0f ? -vel.x : vel.x;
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
        if ((speed > 5.0f && grounded && !busy) || (floatingEnemy && speed > 0.25f && !groundAtk))
            Cycle(runTextures, true);
        Air(dt, vel.y, grounded);
        if (groundAtk)
        {
            counter += dt * frameRate;
            Cycle(attackTextures, true);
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

    void Air(float dt, float vy, bool grounded)
    {
        if (grounded)
        {
            jumpCounter = fallCounter = 0.0f;
            return;
        }
        const int32_t half = static_cast<int32_t>(FrameCount(jumpTextures) / 2);
        if (vy > 2.0f)
        {
            jumpCounter += dt * 12.0f;
            if (jumpCounter < static_cast<float>(half))
                ShowFrame(picture, FrameAt(jumpTextures, static_cast<size_t>(jumpCounter)), true);
        }
        else if (vy < 2.0f)
        {
            fallCounter += dt * 12.0f;
            if (fallCounter < static_cast<float>(half))
                ShowFrame(picture, FrameAt(jumpTextures, static_cast<size_t>(fallCounter) + half), true);
        }
    }

    void doAttackAnim()
    {
        groundAtk = true;
        counter = 0.0f;
    }

    void doIdle()
    {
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

    void gotFrozen(float amount)
    {
        isFrozen = true;
        frozenCounter = amount;
    }
};

const GameScript<projectileEnemyAnimator> s_ProjectileEnemyAnimator("projectileEnemyAnimator", [](auto& c) {
    c.Field("frameRate", &projectileEnemyAnimator::frameRate);
    c.Field("idleFrameRate", &projectileEnemyAnimator::idleFrameRate);
    c.Field("idleIsConstant", &projectileEnemyAnimator::idleIsConstant);
    c.Field("floatingEnemy", &projectileEnemyAnimator::floatingEnemy);
    c.Field("walkTextures", &projectileEnemyAnimator::walkTextures);
    c.Field("runTextures", &projectileEnemyAnimator::runTextures);
    c.Field("jumpTextures", &projectileEnemyAnimator::jumpTextures);
    c.Field("attackTextures", &projectileEnemyAnimator::attackTextures);
    c.Field("idleTextures", &projectileEnemyAnimator::idleTextures);
    c.Field("frozenTexture", &projectileEnemyAnimator::frozenTexture);
    c.Field("frozenParticle", &projectileEnemyAnimator::frozenParticle);
    c.template Method<&projectileEnemyAnimator::doAttackAnim>("doAttackAnim").template Attribute<VelkoEngine::RPC>();
    c.template Method<&projectileEnemyAnimator::doIdle>("doIdle");
    c.template Method<&projectileEnemyAnimator::jumpAttack>("jumpAttack");
    c.template Method<&projectileEnemyAnimator::gotFrozen>("gotFrozen");
});
} // namespace projectileEnemyAnimatorFile
