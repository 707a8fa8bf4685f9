#pragma once

// The platform player's frame: run with damping toward the input's
// direction, jump from the ground, fall detection, and the timed dash with
// its cooldown; and which clip shows.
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
        bool dashStarted = false;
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
    double dashEnds = 0.0;
    float speedBeforeDash = 0.0f;

    // `velocityX/Y`: the controller's velocity; `facingRight`: the sign of
    // the x scale; `groundBelow` is asked from the 6th airborne frame on.
    Step Frame(PlatformPlayerSettings& s, const PlatformPlayerInput& input, bool grounded, float velocityX, float velocityY,
               bool facingRight, double now, float dt, const std::function<bool()>& groundBelow)
    {
        Step step;
        if (dash && now >= dashEnds)
        {
            s.runSpeed = speedBeforeDash;
            dash = false;
        }
        float vy = velocityY;
        if (input.dash && !dash && lastDash < now && normalizedHorizontalSpeed != 0.0f)
        {
            dash = true;
            speedBeforeDash = s.runSpeed;
            s.runSpeed *= s.dashSpeedMulti;
            lastDash = now + s.dashCooldown;
            dashEnds = now + s.dashDuration;
            step.dashStarted = true;
            step.clip = "Attack";
        }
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
            if (normalizedHorizontalSpeed != 0.0f && grounded)
                step.clip = "Run";
            else if (normalizedHorizontalSpeed == 0.0f && grounded)
                step.clip = "Idle";
            else if (jumping)
                step.clip = "Jump";
            else if (falling && !grounded)
                step.clip = "Falling";
        }
        const float damping = grounded ? s.groundDamping : s.inAirDamping;
        step.velocityX = velocityX + (normalizedHorizontalSpeed * s.runSpeed - velocityX) * std::clamp(damping * dt, 0.0f, 1.0f);
        step.velocityY = vy + s.gravity * dt;
        return step;
    }
};
