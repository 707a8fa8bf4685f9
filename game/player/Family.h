#pragma once

#include <cstdint>
#include <functional>

// The deer's family apart from the objects that show it: the fawn's
// wandering and following, its meals and growth, the mate's courting and
// the heart meter that ends in a birth.
namespace Family
{
// Random draws as the game makes them: a whole number in [lo, hi) and a
// number in [lo, hi].
struct Draws
{
    std::function<int32_t(int32_t, int32_t)> whole;
    std::function<float(float, float)> number;
};

// A change of the wanted horizontal speed this frame (the blend restarts
// from the controller's velocity).
struct SpeedChange
{
    bool changed = false;
    float x = 0.0f;
};

// The fawn's decisions of one frame: wander near the deer, follow it when
// it goes (from below 15 away), give up beyond 16, stop beside it.
class FawnBrain
{
public:
    struct Seen
    {
        float dist = 0.0f;    // to the deer
        float deerX = 0.0f;   // the deer's x
        float fawnX = 0.0f;   // the fawn's x
    };
    struct Outcome
    {
        SpeedChange speed;
        bool doIdle = false;     // the second stand in a row while wandering
        bool faceDeer = false;   // standing still while following: face the deer
        bool moves = true;       // within 20 of the deer
    };

    // One frame of the decisions (before moving); `standingStill` is the
    // controller's velocity x being exactly 0.
    Outcome Think(float dt, const Seen& seen, bool standingStill, const Draws& draws);

    bool onPatrol = true;
    bool isAggro = false;
    bool dir = false;
    bool isClose = false;
    bool canMove = true;
    bool isSitting = false;
    float patrolCounter = 0.5f;
    int32_t idleCount = 0;
    float runSpeed = 9.0f;
    float underwaterHeight = 1.0f;

private:
    void Change(Outcome& outcome, float x) const
    {
        outcome.speed.changed = true;
        outcome.speed.x = x;
    }
};

// The fawn's meals: every fifth grows it one stage while it is below the
// deer's own. `Eat` answers the new stage, or -1 when it did not grow.
struct FawnMeals
{
    int32_t foodCount = 0;
    int32_t babyType = 0;

    int32_t Eat(int32_t deerType);
};

// The fawn's health: every hit costs one, meals heal one up to the start.
struct FawnHealth
{
    int32_t health = 5;
    int32_t origHealth = 5;

    // Whether the hit killed it.
    bool Hit()
    {
        --health;
        return health <= 0;
    }
    void Heal()
    {
        if (health + 1 <= origHealth)
            ++health;
    }
};

// The heart over the mate: it fills over five seconds of courting, empties
// at once when courting stops, and is full once.
struct HeartMeter
{
    float counter = 0.0f;
    bool isActivated = false;
    bool isFinished = false;

    // One frame; the picture (0 to 4) the counter is in, or -1 for none.
    // `full` the frame the birth comes.
    int32_t Step(float dt, bool& full);
    void Increase()
    {
        if (!isFinished)
            isActivated = true;
    }
    void Decrease()
    {
        if (isFinished)
            return;
        isActivated = false;
        counter = 0.0f;
    }
};

// The mate's courting: the deer (not a fawn, not invisible) stays within 2
// for more than 0.1 s, then the heart is told to fill; leaving empties it.
struct Courtship
{
    float loveCounter = 0.0f;
    bool love = false;

    enum class Tell
    {
        kNothing,
        kIncrease,
        kDecrease,
    };
    Tell Step(float dt, float dist, int32_t deerType);
};

// The texture stage a fawn of `babyType` shows: stage 4 is the last.
inline int32_t FawnStageShown(int32_t type)
{
    return type > 4 ? 4 : (type < 0 ? 0 : type);
}
} // namespace Family
