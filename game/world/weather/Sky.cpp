/*
 * Works out the sky's heights, opacities, positions and tints one frame at a time, as plain
 * arithmetic that leaves applying them to the caller. SkyBodyCourse, LightRayFade and ObjectFade
 * change their own progress or flags, so an extra call in a frame speeds them up. StarsFade and
 * ParallaxLayer keep nothing, and the caller passes the last result back in. Apply picks
 * StartRising or StartSetting, which set the flags and `goTime` that Move uses.
 */
#include "game/world/weather/Sky.h"

#include <algorithm>

#include "game/player/DayCycle.h"

namespace
{
// The clamp lets `goTime` run past 0 or 1 without overshooting the end height.
float SkyLerp(float from, float to, float t)
{
    t = std::clamp(t, 0.0f, 1.0f);
    return from + (to - from) * t;
}
} // namespace

float SkyBodyCourse::Move(float height, float deltaTime, float timeScale)
{
    if (timeScale <= 0.0f)
        return height;
    if (doingDay)
    {
        goTime += deltaTime / (speed / 3.0f);
        // Each step starts from the present height, so the easing compounds: from 0 towards 20
        // with `goTime` near 0.1, the height goes to 2, then 3.8.
        height = SkyLerp(height, maxHeight, goTime);
    }
    if (doingNight)
    {
        // As the progress falls from 1 to 0 the body sinks to -20.
        goTime -= deltaTime / speed;
        height = SkyLerp(kSetHeight, height, goTime);
    }
    return height;
}

bool SkyBodyCourse::StoreDue(float deltaTime)
{
    posCounter += deltaTime;
    // Steps of 0.3 give true on the fourth call, at 1.2, and the extra 0.2 is dropped.
    if (posCounter <= 1.0f)
        return false;
    posCounter = 0.0f;
    return true;
}

void SkyBodyCourse::StartRising()
{
    doingDay = true;
    doingNight = false;
    goTime = 0.0f;
}

void SkyBodyCourse::StartSetting()
{
    doingNight = true;
    doingDay = false;
    goTime = 1.0f;
}

void SkyBodyCourse::Apply(bool night)
{
    // The sun's `invert` is false, so day raises it and night sets it; for the moon both are
    // reversed.
    if (DelaysFor(night))
        StartRising();
    else
        StartSetting();
}

std::string SkyBodyCourse::PositionKey() const
{
    return invert ? "moonPos" : "sunPos";
}

std::string SkyBodyCourse::GoTimeKey() const
{
    return invert ? "moonGoTime" : "sunGoTime";
}

std::string SkyBodyCourse::DayKey() const
{
    return invert ? "moonDay" : "sunDay";
}

std::string SkyBodyCourse::NightKey() const
{
    return invert ? "moonNight" : "sunNight";
}

void ReadStoredFlag(const std::string& text, bool& flag)
{
    if (text == "True")
        flag = true;
    else if (text == "False")
        flag = false;
}

float StarsFade::Step(float alpha, float deltaTime) const
{
    // The limits are tested before the step, so alpha can end up to one step past 0 or 0.5.
    if (doingDay && alpha > 0.0f)
        alpha -= deltaTime / speed;
    if (doingNight && alpha < 0.5f)
        alpha += deltaTime / speed;
    return alpha;
}

ParallaxLayer::Result ParallaxLayer::Step(float x, float y, bool hasCamera, float cameraX, float cameraY, float deltaTime) const
{
    Result result;
    if (canScroll)
        x += scrollSpeed * deltaTime;
    if (hasCamera)
        y = lockY ? cameraY + origY : origY + cameraY / 1.5f;
    if (!lockX)
    {
        const float from = hasCamera ? cameraX : 0.0f;
        // With the camera at 0, an x of -401 becomes 399, which the second test leaves alone.
        if (x - from < -kWrap * 0.5f)
        {
            x += kWrap;
            ++result.newTextures;
        }
        if (x - from > kWrap * 0.5f)
        {
            x -= kWrap;
            ++result.newTextures;
        }
    }
    else if (hasCamera)
        x = cameraX;
    result.x = x;
    result.y = y;
    return result;
}

// Nothing here sets `fadeOut`; the caller does that once the wait after kWait is over.
LightRayFade::Event LightRayFade::Step(float deltaTime)
{
    Event event = kNone;
    if (fadeIn)
    {
        alphaCounter += deltaTime / 6.0f;
        if (alphaCounter >= 0.5f)
        {
            fadeIn = false;
            event = kWait;
        }
    }
    if (fadeOut)
    {
        alphaCounter -= deltaTime / 6.0f;
        if (alphaCounter <= 0.0f)
        {
            fadeOut = false;
            event = kGone;
        }
    }
    return event;
}

ObjectFade::Event ObjectFade::Step(float& alpha, float deltaTime)
{
    Event event = kNone;
    if (fadeIn)
    {
        alpha += deltaTime / fadeTime;
        if (alpha >= 0.5f)
        {
            fadeIn = false;
            event = kShown;
        }
    }
    if (fadeOut)
    {
        alpha -= deltaTime / fadeTime;
        if (alpha <= 0.0f)
        {
            fadeOut = false;
            event = canLoop ? kHidden : kGone;
        }
    }
    return event;
}

float NightShadeAlpha(float dayFraction, float darkest)
{
    const float noon = DayCycle::LightIntensity(0.5f);
    // Dividing by noon's intensity makes noon 1; at half that light a `darkest` of 0.6 gives 0.3.
    return darkest * (1.0f - std::clamp(DayCycle::LightIntensity(dayFraction) / noon, 0.0f, 1.0f));
}

NightColour NightTint(NightColour shade, float alpha)
{
    const float a = std::clamp(alpha, 0.0f, 1.0f);
    return {1.0f + (shade.r - 1.0f) * a, 1.0f + (shade.g - 1.0f) * a, 1.0f + (shade.b - 1.0f) * a};
}
