/*
 * Maps a clip time into a time range by wrap mode, using plain arithmetic and no stored state.
 */
#include "Runtime/Simulation/Animation/AnimationEvent.h"

#include <cmath>

float WrapTime(std::pair<float, float> range, int wrapMode, float time)
{
    const float start = range.first;
    const float stop = range.second;
    const bool clamps = wrapMode == kWrapOnce || wrapMode == kWrapClampHold;
    if (time >= stop && clamps)
        return stop;
    if (time < start && clamps)
        return start;
    if (time >= start && time < stop)
        return time;
    const float length = stop - start;
    if (wrapMode != kWrapLoop && wrapMode != kWrapPingPong)
        return time;
    if (!(length > 0.0f))
        return start;
    const float x = time - start;
    if (wrapMode == kWrapLoop)
        return start + (x - length * std::floor(x / length));
    // A triangle wave: over the range (0, 2), time 3 gives 2 - |3 - 0 - 2| = 1, on the way back.
    return start + (length - std::fabs(x - 2.0f * length * std::floor(x / (2.0f * length)) - length));
}
