#pragma once

#include <cstdint>

// The clocks of the deer's power effects, apart from the objects that show
// them: the charged ball, the fire shield and its flames, the hail storm,
// the antler light and its flare, the life-essence skull and fader.
namespace PowerEffects
{
// A fire or ice ball: it grows and speeds up while charged, then flies.
struct BallCharge
{
    static constexpr float kStartScale = 0.35f;
    static constexpr float kFullScale = 2.0f;

    float goTime = 0.0f;
    float speed = 12.0f;
    bool charging = true;

    // One frame of charging; the scale it reaches. The charge ends by
    // itself (`charging` false) once the scale reaches 0.99 of `maxSize`.
    float Charge(float dt, float chargeSpeed, float speedIncrease, float maxSize);
    // What a hit deals: a fire ball's damage, an ice ball freezes for 3 times it.
    int32_t Damage() const;
    // The throw's speed along x, by the deer's facing.
    float ThrowSpeed(bool facingRight) const { return speed * (facingRight ? 1.5f : -1.5f); }
};

// The fire shield: it grows to 0.5 in a third of a second, stays 10 s and
// shrinks away, then is switched off to be used again.
struct ShieldLife
{
    float counter = 0.0f;
    float goTime = 0.0f;
    bool isGrowing = false;
    bool isShrinking = false;

    // Switched on: returns the scale to start from.
    float SwitchOn();
    // One frame: the scale to show; `switchOff` is set the frame it ends.
    float Step(float dt, float scale, bool& switchOff);
};

// A flame on an enemy: a burn every second, four in all.
struct BurnTimer
{
    float counter = 0.0f;
    int32_t burnTimes = 0;

    // One frame; whether it burns now. `done` once the fourth burn is dealt.
    bool Step(float dt, bool& done);
};

// The hail storm: hits during its first 10 s, one enemy a second between
// them all, then ends over 2 s.
struct HailTimer
{
    float counter = 0.0f;
    float damageCounter = 0.0f;
    float hitCounter = 0.0f;
    bool canHail = true;

    // One frame; `startEnd` the frame the storm starts to end, `moveHit`
    // when the strike point moves.
    void Step(float dt, bool& startEnd, bool& moveHit);
    // An enemy stays inside: whether it is hit now.
    bool TryHit();
};

// The antler light's sound and energy: a flare and 2 energy every second
// it shines, the first 0.1 s after it was switched on.
struct LightMeter
{
    static constexpr float kEnergyPerSecond = 2.0f;
    float soundCounter = 0.9f;

    // One frame while on; whether the flare sounds (and energy is paid).
    bool Step(float dt);
    void SwitchedOff() { soundCounter = 0.9f; }
    // The light goes out at this energy or less.
    static bool TooTired(float energy) { return energy <= 2.0f; }
};

// The flare under the antler light: grows to 1.5 in a second while on,
// shrinks back in a second when off. Returns the size.
float FlareStep(float size, bool isOn, float dt);

// The essence fader's alpha: up to 0.5 while fading in, down to 0 while
// fading out, `fadeSpeed` seconds per unit.
float FaderStep(float alpha, bool fadingIn, bool fadingOut, float fadeSpeed, float dt);

// The skull's alpha while it fades in (until above 0.5) or out (until below
// 0, when it goes); `ended` when that phase is over.
float SkullFadeStep(float alpha, bool in, float dt, bool& ended);
} // namespace PowerEffects
