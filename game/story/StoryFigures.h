#pragma once

#include <cstddef>
#include <cstdint>

// The rules of the story's smaller figures: the fancy people's flip-books
// and walk, the witch's fight and sprite, the bobbing of things and the
// sky's lights through the day.

// A flip-book that shows frame i once the clock passes it and starts over
// once the clock passes the frame count: at most one frame a step.
struct StoryFlipBook
{
    float counter = 0.0f;
    int32_t i = 0;

    // The frame to show now, or -1; `restarted` when the clock ran out.
    int32_t Step(float deltaTime, float rate, size_t frames, bool& restarted);
};

// The horizontal speed of a fancy person: running in, standing, or walking
// left after the deer while more than `distance` right of it.
float FancyPersonSpeed(bool inChurch, bool churchRun, bool followTarget, float speed, float ownX, float targetX, float distance,
                       float previous, bool& faceLeft);

// The witch's fight: a throw every 2.8 s (the first 0.8 s in), and tired
// once 30 s have passed without a hit.
struct WitchFight
{
    float dodgeCounter = 0.0f;
    float attackCounter = 2.0f;

    struct Step
    {
        bool throwNow = false;
        bool tired = false;
    };
    Step Advance(float deltaTime);
    void Hit() { dodgeCounter = 0.0f; }
};

// The witch's sprite clock: while attacking the attack frames play once;
// otherwise the idle cycle (or the tired frames in its place) loops. The
// index rises before a frame shows, so frame 0 never does.
struct WitchFlipBook
{
    float counter = 0.0f;
    int32_t i = 0;
    bool isAttacking = false;

    // The frame index to show now, or -1.
    int32_t Step(float deltaTime, float frameRate, size_t attackFrames, size_t idleFrames);
};

// The height of a bobbing thing at game time t.
float SinWaveHeight(float origY, float speed, float distance, bool invert, float t);

// The shadow light starts in its day state at or before 0.55 of the day.
bool ShadowLightStartsInDay(float startTimeHours);
// The sky light's start intensity: the day or night value, or the
// configured one at exactly 0.55 of the day.
float SkyLightStartIntensity(bool sun, bool moon, float startTimeHours, float configured);
float SkyLightIntensity(bool sun, bool moon, bool day, float previousGoal);
