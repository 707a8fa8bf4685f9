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
    int32_t jumpPower = 0;

    // Frame start: gravity with the held-jump rise and the fall caps.
    void ApplyGravity(const DeerMotionInput& input, float dt);
    void StartLeft(float controllerVelocityX);
    void StartRight(float controllerVelocityX);
    void Stop(float controllerVelocityX);
    // True when a jump was made (each earns a point of experience).
    bool PressJump(bool grounded);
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
    // Without control the direction flags drop; the target speed stays.
    void LoseDirection() { m_Left = m_Right = false; }
    // Frame end: the displacement to hand to the controller's move.
    void Move(const DeerMotionInput& input, float dt, float& dx, float& dy);

    float VelocityX() const { return m_VelX; }
    float VelocityY() const { return m_VelY; }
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
