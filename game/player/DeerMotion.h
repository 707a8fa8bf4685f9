#pragma once

#include <cstdint>

#include "game/player/DeerEffects.h"
#include "scripting-api/Math/Vector.h"

// The deer's own motion, as the controls integrate it before each move of
// the character controller: gravity, the eased horizontal target, jumps and
// the dash. The controller's answers (grounded, velocity) come in as
// arguments; the move to make comes out.
struct DeerMotionInput
{
    bool grounded = false;
    // The controller's velocity x, where a change of direction eases from.
    float controllerVelocityX = 0.0f;
    // The analog stick, 0 on keys.
    float axis = 0.0f;
};

// The item effects' flags are the motion's own: the lotus, the feather and
// the wings change gravity and the jump from the frame they are used.
class DeerMotion : public DeerEffects::Timers
{
public:
    float gravity = 1.25f;
    float runSpeed = 14.0f;
    float origSpeed = 14.0f;
    float jumpHeight = 24.0f;
    // The blend from `oldVel.x` to the target `vel.x`, growing by
    // `transSpeed` a second.
    float goTime = 0.0f;
    float transSpeed = 4.0f;
    VelkoEngine::Vector3 oldVel;
    // x the target horizontal speed, y the vertical speed.
    VelkoEngine::Vector3 vel;
    bool left = false;
    bool right = false;
    bool canSecondJump = false;
    bool inQuickSand = false;
    int32_t jumpPower = 0;
    float coffeeSpeed = 1.0f;
    float underwaterHeight = 1.0f;
    // Seconds since the deer left the ground.
    float jumpCounter = 0.0f;
    bool isToad = false;
    bool eagleGrabbed = false;
    bool holdingJump = false;

    // Frame start: gravity with the held-jump rise and the fall caps.
    void ApplyGravity(const DeerMotionInput& input, float dt);
    void StartLeft(float controllerVelocityX);
    void StartRight(float controllerVelocityX);
    void Stop(float controllerVelocityX);
    // What one press of jump did; the rule's steps are not exclusive, so a
    // press on the ground with wings, or in water, makes more than one jump
    // and each earns a point of experience.
    struct JumpPress
    {
        bool wings = false;
        int32_t jumps = 0;
        bool airJump = false;
        explicit operator bool() const { return wings || jumps > 0; }
    };
    JumpPress PressJump(bool grounded);
    // A ground or water jump, and the wings' extra jump.
    void Jump() { vel.y = jumpHeight / underwaterHeight; }
    void WingsJump() { vel.y = jumpHeight / 1.65f; }
    void SetHoldingJump(bool holding) { holdingJump = holding; }
    // A dash of 0.2 s at 2.25 / 0.75 the base speed in the running direction.
    void StartDash(float controllerVelocityX);
    void EndDash(float controllerVelocityX);
    // The small attack: 1.3 / 0.75 the base speed with a small hop. Ends as
    // the dash does.
    void StartSmallAttack(float controllerVelocityX);
    // The razor hoof: straight down at 2.25 times the base speed.
    void StartRazor(float controllerVelocityX);
    // A hit stops the deer; half the blend back is left to run.
    void StopDead(float controllerVelocityX);
    // Bumped a ceiling: one push down.
    void CeilingHit() { vel.y = -1.25f; }
    void SetGoTime(float value) { goTime = value; }
    // The inventory open: no horizontal target and no direction.
    void ClearHorizontal()
    {
        vel.x = 0.0f;
        left = right = false;
    }
    // Without control the direction flags drop; the target speed stays.
    void LoseDirection() { left = right = false; }
    // Control taken away: the vertical speed runs on, the horizontal target
    // drops to 0 from where the controller is.
    void Freeze(float controllerVelocityX);
    // Held still (talking, doors, webs, an eagle): both speeds zero.
    void Halt();
    // Eating: from the controller's speed to a stand.
    void HaltFrom(float controllerVelocityX);
    enum class Knock
    {
        kLeft,
        kRight,
        kUp,
    };
    // Thrown at 20 a second sideways (or 28 up), eased to a stand over 1 s.
    void Knockback(Knock knock);
    // Back to the quarter-second blend after a knockback.
    void EndKnockback() { transSpeed = 4.0f; }
    // Water or quicksand: everything divided by 3.5.
    void EnterWater(float controllerVelocityX);
    void LeaveWater(float controllerVelocityX);
    // The target of the running direction at the base speed over water.
    void CheckWaterSpeed(float controllerVelocityX);
    // The coffee bean: runs 1.5 times as fast while it lasts.
    void StartCoffee(float controllerVelocityX);
    void EndCoffee(float controllerVelocityX);
    // Landed on top of a bouncy pad.
    void Bounce();
    // A toad for 10 s: slow and a low jump, a hop up now.
    void BecomeToad();
    // The deer again (its type's speed set by the caller): the running
    // direction at the restored speed.
    void EndToad(float controllerVelocityX);
    // The swipe's direction flags; the target speed is not changed.
    void SetDirection(bool toLeft, bool toRight)
    {
        left = toLeft;
        right = toRight;
    }
    // Frame end: the displacement to hand to the controller's move.
    void Move(const DeerMotionInput& input, float dt, float& dx, float& dy);

    float VelocityX() const { return vel.x; }
    float VelocityY() const { return vel.y; }
    float OldVelocityX() const { return oldVel.x; }
    float GoTime() const { return goTime; }
    bool Left() const { return left; }
    bool Right() const { return right; }
    bool CanSecondJump() const { return canSecondJump; }

private:
    void Head(bool toLeft, float controllerVelocityX, float speed);
};
