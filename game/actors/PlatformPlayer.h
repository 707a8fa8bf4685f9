#pragma once

// The platform player's frame: run with damping toward the input's
// direction, jump from the ground, fall detection, and the dash with its
// cooldown (timed by the component's coroutine); and which clip shows.
#include <algorithm>
#include <functional>

struct PlatformPlayerSettings
{
    float gravity = -15.0f;
    float runSpeed = 8.0f;
    float groundDamping = 20.0f;
    float inAirDamping = 5.0f;
    float jumpHeight = 3.0f;
    float dashSpeedMulti = 2.8f;
    float dashDuration = 0.3f;
    float dashCooldown = 2.0f;
};

struct PlatformPlayerInput
{
    bool jump = false;
    bool left = false;
    bool right = false;
    bool dash = false;
};

struct PlatformPlayerModel
{
    // What one frame asks of the character.
    struct Step
    {
        bool jumped = false;
        // Mirror the sprite so it faces the way it runs.
        bool flip = false;
        // The clip to play, or null to let the current one go on.
        const char* clip = nullptr;
        float velocityX = 0.0f;
        float velocityY = 0.0f;
    };

    float normalizedHorizontalSpeed = 0.0f;
    int counter = 0;
    bool falling = false;
    // Until the first grounded frame no jump can start.
    bool jumping = true;
    bool dash = false;
    double lastDash = 0.0;
    float speedBeforeDash = 0.0f;

    // A dash may start: asked, none running, its cooldown over, and a
    // direction held in the last frame.
    bool MayDash(const PlatformPlayerInput& input, double now) const
    {
        return input.dash && !dash && lastDash < now && normalizedHorizontalSpeed != 0.0f;
    }
    // The dash's start: faster by its factor, the next one after the cooldown.
    void BeginDash(PlatformPlayerSettings& s, double now)
    {
        dash = true;
        speedBeforeDash = s.runSpeed;
        s.runSpeed *= s.dashSpeedMulti;
        lastDash = now + s.dashCooldown;
    }
    // Its end, `dashDuration` later: the speed of before again.
    void EndDash(PlatformPlayerSettings& s)
    {
        s.runSpeed = speedBeforeDash;
        dash = false;
    }
    // The clip the frame asks for, the first rule that matches; null lets
    // the current one go on.
    const char* Animation(bool grounded) const
    {
        if (normalizedHorizontalSpeed != 0.0f && grounded)
            return "Run";
        if (normalizedHorizontalSpeed == 0.0f && grounded)
            return "Idle";
        if (jumping)
            return "Jump";
        if (falling && !grounded)
            return "Falling";
        return nullptr;
    }

    // `velocityX/Y`: the controller's velocity; `facingRight`: the sign of
    // the x scale; `groundBelow` is asked from the 6th airborne frame on.
    Step Frame(const PlatformPlayerSettings& s, const PlatformPlayerInput& input, bool grounded, float velocityX, float velocityY,
               bool facingRight, float dt, const std::function<bool()>& groundBelow)
    {
        Step step;
        float vy = velocityY;
        if (!dash)
        {
            if (grounded)
            {
                counter = 0;
                falling = false;
                jumping = false;
            }
            else if (++counter >= 6 && !groundBelow())
                falling = true;
            if (!falling && !jumping && input.jump)
            {
                vy = s.jumpHeight;
                jumping = true;
                step.jumped = true;
            }
            if (input.right)
            {
                normalizedHorizontalSpeed = 1.0f;
                step.flip = !facingRight;
            }
            else if (input.left)
            {
                normalizedHorizontalSpeed = -1.0f;
                step.flip = facingRight;
            }
            else
                normalizedHorizontalSpeed = 0.0f;
            step.clip = Animation(grounded);
        }
        const float damping = grounded ? s.groundDamping : s.inAirDamping;
        step.velocityX = velocityX + (normalizedHorizontalSpeed * s.runSpeed - velocityX) * std::clamp(damping * dt, 0.0f, 1.0f);
        step.velocityY = vy + s.gravity * dt;
        return step;
    }
};
