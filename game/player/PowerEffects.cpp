/*
 * Advances the clocks of the power effects by the frame time it is given. The state sits in small
 * structs or is passed in by the caller, who applies the returned sizes and alphas and acts on the
 * flags in the frame they are set.
 */
#include "game/player/PowerEffects.h"

#include <algorithm>
#include <cmath>

namespace PowerEffects
{
namespace
{
float LerpClamped(float from, float to, float t)
{
    t = std::clamp(t, 0.0f, 1.0f);
    return from + (to - from) * t;
}
} // namespace

float BallCharge::Charge(float dt, float chargeSpeed, float speedIncrease, float maxSize)
{
    // At chargeSpeed 1 the ball is full after 12 seconds, at 2 after 6. A chargeSpeed of zero
    // would divide by zero.
    goTime += dt / (12.0f / chargeSpeed);
    speed += dt * speedIncrease * chargeSpeed;
    const float scale = LerpClamped(kStartScale, kFullScale, goTime);
    // With maxSize 2 the charge ends at 1.98. The scale is capped at 2, so a maxSize above about
    // 2.02 never ends it here.
    if (scale >= maxSize * 0.99f)
        charging = false;
    return scale;
}

int32_t BallCharge::Damage() const
{
    // The uncharged speed of 12 deals 2, and the next point comes at 18.
    return int32_t(std::floor(speed / 6.0f));
}

float ShieldLife::SwitchOn()
{
    counter = 0.0f;
    goTime = 0.0f;
    isGrowing = true;
    isShrinking = false;
    return 0.05f;
}

float ShieldLife::Step(float dt, float scale, bool& switchOff)
{
    switchOff = false;
    if (isGrowing)
    {
        goTime += dt * 3.0f;
        scale = LerpClamped(0.05f, 0.5f, goTime);
    }
    if (isShrinking)
    {
        goTime += dt * 3.0f;
        scale = LerpClamped(0.5f, 0.05f, goTime);
        // Reached slightly before the full shrink, at a goTime of about 0.94.
        if (scale < 0.075f)
        {
            isShrinking = false;
            counter = 0.0f;
            switchOff = true;
            return scale;
        }
    }
    counter += dt;
    // The ten seconds include the growing. The counter stays above 10 while shrinking, so without
    // the second test goTime would restart each frame and the shield would never vanish.
    if (counter > 10.0f && !isShrinking)
    {
        isGrowing = false;
        goTime = 0.0f;
        isShrinking = true;
    }
    return scale;
}

bool BurnTimer::Step(float dt, bool& done)
{
    done = false;
    counter += dt;
    if (counter <= 1.0f)
        return false;
    counter = 0.0f;
    ++burnTimes;
    done = burnTimes >= 4;
    return true;
}

void HailTimer::Step(float dt, bool& startEnd, bool& moveHit)
{
    damageCounter += dt;
    counter += dt;
    // canHail drops with the first report, so startEnd is true for one frame only.
    startEnd = counter >= 10.0f && canHail;
    if (startEnd)
        canHail = false;
    hitCounter += dt;
    moveHit = hitCounter > 0.05f;
    if (moveHit)
        hitCounter = 0.0f;
}

bool HailTimer::TryHit()
{
    if (damageCounter <= 1.0f)
        return false;
    // The first enemy to ask takes the hit and makes all the others wait.
    damageCounter = 0.0f;
    return true;
}

bool LightMeter::Step(float dt)
{
    soundCounter += dt;
    if (soundCounter <= 1.0f)
        return false;
    soundCounter = 0.0f;
    return true;
}

float FlareStep(float size, bool isOn, float dt)
{
    if (!isOn && size > 0.0f)
        size -= dt * 1.5f;
    if (isOn && size < 1.5f)
        size += dt * 1.5f;
    return size;
}

float FaderStep(float alpha, bool fadingIn, bool fadingOut, float fadeSpeed, float dt)
{
    if (fadingIn)
        alpha = std::min(alpha + dt / fadeSpeed, 0.5f);
    if (fadingOut)
        alpha = std::max(alpha - dt / fadeSpeed, 0.0f);
    return alpha;
}

float SkullFadeStep(float alpha, bool in, float dt, bool& ended)
{
    alpha += in ? dt * 0.5f : -dt * 0.5f;
    // The alpha isn't clamped, so it ends slightly past the limit.
    ended = in ? alpha > 0.5f : alpha < 0.0f;
    return alpha;
}
} // namespace PowerEffects
