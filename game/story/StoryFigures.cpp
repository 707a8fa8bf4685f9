/*
 * Holds the arithmetic of the story's figures apart from the engine: callers pass in frame times,
 * positions and settings and apply the results themselves. State that lasts between frames sits in
 * the small structs, which the caller must keep or copy back; the other functions depend on their
 * arguments alone.
 */
#include "game/story/StoryFigures.h"

#include <cmath>

int32_t StoryFlipBook::Step(float deltaTime, float rate, size_t frames, bool& restarted)
{
    restarted = false;
    counter += deltaTime * rate;
    int32_t shown = -1;
    // A long frame still yields one picture, and i catches up later. With 4 frames at rate 12 and
    // steps of 0.1 s, the counter reads 1.2 and shows 0, then 2.4 and shows 1.
    if (counter < float(frames) && counter > float(i))
    {
        shown = i;
        i += 1;
    }
    if (counter > float(frames))
    {
        counter = 0.0f;
        i = 0;
        restarted = true;
    }
    return shown;
}

float FancyPersonSpeed(bool inChurch, bool churchRun, bool followTarget, float speed, float ownX, float targetX, float distance,
                       float previous, bool& faceLeft)
{
    faceLeft = false;
    if (inChurch)
        return churchRun ? speed : 0.0f;
    if (!followTarget)
        return previous;
    if (std::fabs(ownX - targetX) > distance && ownX > targetX)
    {
        faceLeft = true;
        return -speed;
    }
    return 0.0f;
}

WitchFight::Step WitchFight::Advance(float deltaTime)
{
    Step step;
    dodgeCounter += deltaTime;
    attackCounter += deltaTime;
    if (attackCounter > 2.8f)
    {
        attackCounter = 0.0f;
        step.throwNow = true;
    }
    if (dodgeCounter > 30.0f)
        step.tired = true;
    return step;
}

int32_t WitchFlipBook::Step(float deltaTime, float frameRate, size_t attackFrames, size_t idleFrames)
{
    counter += deltaTime * frameRate;
    const size_t frames = isAttacking ? attackFrames : idleFrames;
    // Resetting one short of the count keeps i in range: with 6 frames the counter restarts at 5,
    // so i climbs to 5 at most. The resetting step itself returns -1.
    if (isAttacking && counter >= float(attackFrames) - 1.0f)
    {
        i = 0;
        counter = 0.0f;
        isAttacking = false;
    }
    else if (!isAttacking && counter >= float(frames) - 1.0f)
    {
        i = 0;
        counter = 0.0f;
    }
    if (counter > float(i))
    {
        i += 1;
        return i;
    }
    return -1;
}

float SinWaveHeight(float origY, float speed, float distance, bool invert, float t)
{
    // The divisor shrinks the swing: a distance of 2 moves the thing at most 0.5 up or down.
    const float wave = std::sin(speed * t) / distance;
    return invert ? origY - wave : origY + wave;
}

bool ShadowLightStartsInDay(float startTimeHours)
{
    return startTimeHours / 24.0f <= 0.55f;
}

float SkyLightIntensity(bool sun, bool moon, bool day, float previousGoal)
{
    if (sun)
        return day ? 2.5f : 0.0f;
    if (moon)
        return day ? 0.0f : 1.5f;
    return previousGoal;
}

float SkyLightStartIntensity(bool sun, bool moon, float startTimeHours, float configured)
{
    const float t = startTimeHours / 24.0f;
    if (t < 0.55f)
        return SkyLightIntensity(sun, moon, true, configured);
    if (t > 0.55f)
        return SkyLightIntensity(sun, moon, false, configured);
    return configured;
}
