#pragma once

#include <cstdint>

// An animal form's motion apart from its object: gravity and water, running
// and stopping with a blend, single and double jumps, the attack rule and
// its lunge, and the move of one frame. The form's own values are public
// fields of its component; they come in as `FormSettings`.
namespace AnimalForm
{
struct FormSettings
{
    float gravity = 1.25f;
    float runSpeed = 14.0f;
    float jumpHeight = 24.0f;
    float attackSpeed = 18.0f;
    float attackDuration = 0.2f;
    bool canAttack = false;
    bool stillAttack = false;
    bool canDoubleJump = false;
};

struct FormMotion
{
    // x and y of the blend's start and target (z is always 0).
    float oldVelX = 0.0f;
    float oldVelY = 0.0f;
    float velX = 0.0f;
    float velY = 0.0f;
    float goTime = 0.0f;
    float transSpeed = 4.0f;
    float runSpeed = 14.0f;
    float origSpeed = 14.0f;
    bool left = false;
    bool right = false;
    bool canSecondJump = false;
    bool holdingJump = false;
    float jumpCounter = 0.0f;
    float underwaterHeight = 1.0f;
    bool isAttacking = false;
    float energy = 10.0f;
    // Kept as the forms always kept them; nothing reads them.
    float runCounter = 0.0f;
    bool isRunning = false;
    bool dir = true;

    // The vertical speed of a frame in the air or on the ground.
    void Fall(float dt, float gravity, bool grounded);
    // The run starts towards `right`; `velocityX` is the controller's now.
    void RunStart(bool toRight, float velocityX);
    // The form stops: the speed blends to 0 and the run speed is restored.
    void Stop(float velocityX);

    struct JumpResult
    {
        int32_t jumps = 0;    // 0, 1, or 2 in the frame a grounded press takes both branches
        bool resetJump = false; // the extra jump in the air (or a stroke in water)
    };
    enum class JumpInput
    {
        kController,
        kTouch,
    };
    // A jump press; each jump sets the launch speed. The touch button's
    // extra jump leaves the late-jump window open, so a touch press just
    // after leaving the ground takes the ground jump as well.
    JumpResult PressJump(const FormSettings& form, bool grounded, JumpInput input);

    enum class Attack
    {
        kNone,
        kLunge,
        kInPlace,
    };
    // The attack rule from any input.
    Attack TryAttack(const FormSettings& form);
    // The lunge's start (`velocityX` the controller's now) and its end.
    void StartLunge(const FormSettings& form, float velocityX);
    void StartInPlace(float velocityX);
    void EndAttack(float velocityX, bool inPlace);

    // The horizontal speed of the frame's move: the blend from the start's
    // x to the target's times the stick's scale `s`.
    float MoveX(float dt, float s);
};

// The stick's scale: 1 when the axis is 0, else its size but at least 0.4.
float SpeedScale(float axis);
} // namespace AnimalForm
