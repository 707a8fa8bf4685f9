#pragma once

#include <cstdint>

// The rules the shooting enemies (hunters, projectile enemies, spiders) and
// the small species share: when to walk up, stand and shoot, how hard a hit
// throws them, and how their projectiles leave.

// The push of a knockback: two thirds of the run speed, at least 6.
inline float KnockbackSpeed(float runSpeed)
{
    const float speed = runSpeed / 3.0f * 2.0f;
    return speed < 6.0f ? 6.0f : speed;
}

// Where a shooter stands towards its target and when it fires. It stands to
// shoot once closer than `enterBelow`, walks again once farther than
// `leaveAbove`, and fires each time its clock passes `period`.
struct RangeShooterSettings
{
    float enterBelow = 9.0f;
    float leaveAbove = 9.0f;
    float period = 2.0f;
    // The clock when the shooter is made.
    float startClock = 0.0f;
    // The clock while beyond `leaveAbove`; negative keeps it as it is.
    float clockOnLeave = -1.0f;
};

class RangeShooter
{
public:
    struct Step
    {
        bool stop = false;  // it has just come into range: stand still
        bool fire = false;  // a shot is due now
        bool leave = false; // it has just left the range: walk again
    };

    explicit RangeShooter(const RangeShooterSettings& settings) : m_Settings(settings), canAtkCounter(settings.startClock) {}

    // One frame at distance `d` from the target. `canShoot` false keeps the
    // clock still (a shooter that never fires by itself).
    Step Update(float dt, float d, bool canShoot = true);
    bool InRange() const { return m_InRange; }
    // The shot has gone: the clock starts over.
    void Fired() { canAtkCounter = 0.0f; }
    void Reset() { m_InRange = false; }
    float Clock() const { return canAtkCounter; }

private:
    RangeShooterSettings m_Settings;
    float canAtkCounter;
    bool m_InRange = false;
};

// The launch speed a projectile enemy gives its shot: sideways only while
// it walks one way (an enemy facing greater x walks "left" by its flags).
struct LaunchSpeed
{
    float x = 0.0f;
    float y = 0.0f;
};
LaunchSpeed ProjectileLaunchSpeed(bool goingLeft, bool goingRight, float xVelocity, float yVelocity);

// A spider's spit: flat and fast for a straight shot, else an arc whose
// sideways speed `arcSpeed` (14 to 22) the caller draws.
LaunchSpeed SpiderSpitSpeed(bool straightShot, float scaleX, bool onCeiling, float arcSpeed);

// The frame of a strip clock: the largest k in [0, count) with clock > k,
// or -1 while the clock is not past 0.
int32_t StripFrame(float clock, int32_t count);

// The poison frog's hop choice: 0 left, 1 right, 2 straight up. A side
// taken last time is refused (no hop this frame).
class FrogHopChoice
{
public:
    bool Accept(int32_t choice);

private:
    bool m_Left = false;
    bool m_Right = false;
};

// The ghost fireball's growth: its size after `dt` more, and whether it is
// now launched (full size).
struct FireballGrowth
{
    float scale = 0.0f;
    bool launched = false;
    static constexpr float kRate = 2.2f;
    void Step(float dt);
};
