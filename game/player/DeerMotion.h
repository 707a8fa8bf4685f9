#pragma once

#include <cstdint>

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

class DeerMotion
{
public:
    float gravity = 1.25f;
    float runSpeed = 14.0f;
    float origSpeed = 14.0f;
    float jumpHeight = 24.0f;
    float transSpeed = 4.0f;
    float underwaterHeight = 1.0f;
    float coffeeSpeed = 1.0f;
    bool usingLotus = false;
    bool usingFeather = false;
    bool usingWings = false;
    bool isToad = false;
    bool inQuickSand = false;
    bool eagleGrabbed = false;
    int32_t jumpPower = 0;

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
    void Jump() { m_VelY = jumpHeight / underwaterHeight; }
    void WingsJump() { m_VelY = jumpHeight / 1.65f; }
    void SetHoldingJump(bool holding) { m_HoldingJump = holding; }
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
    void CeilingHit() { m_VelY = -1.25f; }
    void SetGoTime(float goTime) { m_GoTime = goTime; }
    // The inventory open: no horizontal target and no direction.
    void ClearHorizontal()
    {
        m_VelX = 0.0f;
        m_Left = m_Right = false;
    }
    // Without control the direction flags drop; the target speed stays.
    void LoseDirection() { m_Left = m_Right = false; }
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
    void SetDirection(bool left, bool right)
    {
        m_Left = left;
        m_Right = right;
    }
    // Frame end: the displacement to hand to the controller's move.
    void Move(const DeerMotionInput& input, float dt, float& dx, float& dy);

    float VelocityX() const { return m_VelX; }
    float VelocityY() const { return m_VelY; }
    float OldVelocityX() const { return m_OldVelX; }
    float GoTime() const { return m_GoTime; }
    bool Left() const { return m_Left; }
    bool Right() const { return m_Right; }
    bool CanSecondJump() const { return m_CanSecondJump; }

private:
    void Head(bool left, float controllerVelocityX, float speed);

    float m_VelX = 0.0f;
    float m_VelY = 0.0f;
    float m_OldVelX = 0.0f;
    float m_GoTime = 0.0f;
    float m_JumpCounter = 0.0f;
    bool m_Left = false;
    bool m_Right = false;
    bool m_HoldingJump = false;
    bool m_CanSecondJump = false;
};
