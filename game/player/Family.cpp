/*
 * Steps the fawn's decisions, its growth and the mate's courting, and returns what the caller must
 * apply; nothing here moves an object. The fawn wanders, follows or stays beside the deer
 * according to onPatrol, isAggro and isClose, which persist between frames.
 */
#include "game/player/Family.h"

namespace Family
{
FawnBrain::Outcome FawnBrain::Think(float dt, const Seen& seen, bool standingStill, const Draws& draws)
{
    // When several rules set a speed in one frame the last Change wins, so stopping near the deer
    // beats a patrol step.
    Outcome outcome;
    outcome.moves = seen.dist < 20.0f;
    if (isSitting)
        return outcome; // the caller holds it at 0
    if (onPatrol)
    {
        patrolCounter -= dt;
        if (patrolCounter < 0.0f)
        {
            const int32_t r = draws.whole(0, 5);
            patrolCounter = draws.number(1.0f, 3.0f);
            if (r == 1 || r == 0)
            {
                idleCount = 0;
                dir = r == 1;
                Change(outcome, (dir ? 4.0f : -4.0f) / underwaterHeight);
            }
            else
            {
                ++idleCount;
                patrolCounter = draws.number(1.5f, 4.0f);
                Change(outcome, 0.0f);
                outcome.doIdle = idleCount == 2;
            }
        }
    }
    const bool deerLeft = seen.deerX < seen.fawnX;
    if (!isAggro && seen.dist < 15.0f)
    {
        onPatrol = false;
        isAggro = true;
        // dir starts opposite to the deer's side, so the turn tests below see a mismatch and set
        // the running speed; were it already right, they would set none.
        dir = seen.deerX <= seen.fawnX;
    }
    // Starting below 15 and ending above 16 keeps the state from flickering at one distance; 5 and
    // 6 do the same for isClose.
    if (isAggro && seen.dist > 16.0f)
    {
        onPatrol = false;
        isAggro = false;
        return outcome;
    }
    if (!isAggro || !canMove)
        return outcome;
    outcome.faceDeer = standingStill;
    if (deerLeft && dir && !isClose)
    {
        dir = false;
        Change(outcome, -runSpeed / underwaterHeight);
    }
    if (!deerLeft && !dir && !isClose)
    {
        dir = true;
        Change(outcome, runSpeed / underwaterHeight);
    }
    if (seen.dist < 5.0f && !isClose)
    {
        onPatrol = true;
        isClose = true;
        Change(outcome, 0.0f);
    }
    if (seen.dist > 6.0f && isClose)
    {
        isClose = false;
        onPatrol = false;
        dir = seen.deerX < seen.fawnX;
    }
    if (seen.dist < 2.5f && onPatrol)
        Change(outcome, 0.0f);
    return outcome;
}

int32_t FawnMeals::Eat(int32_t deerType)
{
    ++foodCount;
    if (foodCount < 5)
        return -1;
    // The count restarts even when growth is refused: at babyType 3 and deerType 3 the fifth meal
    // is spent and returns -1.
    foodCount = 0;
    if (babyType >= deerType)
        return -1;
    return ++babyType;
}

int32_t HeartMeter::Step(float dt, bool& full)
{
    full = false;
    if (isFinished)
        return -1;
    if (isActivated)
        counter += dt;
    else
    {
        counter -= dt;
        if (counter < 0.0f)
        {
            counter = 0.0f;
            return -1;
        }
    }
    int32_t picture = -1;
    for (int32_t k = 0; k < 5; ++k)
        if (counter > float(k) && counter < float(k + 1))
            picture = k;
    if (counter > 5.0f)
    {
        full = true;
        // Ends later steps early, so full is reported for one frame only.
        isFinished = true;
    }
    return picture;
}

Courtship::Tell Courtship::Step(float dt, float dist, int32_t deerType)
{
    if (dist < 2.0f)
    {
        loveCounter += dt;
        // love makes kIncrease a single message per approach: at dt 0.04 it comes on the third
        // frame, at 0.12.
        if (loveCounter > 0.1f && !love && deerType != 0)
        {
            love = true;
            return Tell::kIncrease;
        }
        return Tell::kNothing;
    }
    loveCounter = 0.0f;
    if (!love)
        return Tell::kNothing;
    love = false;
    return Tell::kDecrease;
}
} // namespace Family
