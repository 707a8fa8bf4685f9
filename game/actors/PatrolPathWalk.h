#pragma once

#include <cstdint>

// Walks a path's waypoints back and forth: 0, 1, ..., n-1, n-2, ..., 0, 1, ...
struct PatrolPathWalk
{
    int32_t index = 0;
    bool restarting = false;

    // The next waypoint's index of a path of `count` waypoints (at least one).
    int32_t GetNextNode(int32_t count)
    {
        if (restarting && index == 0)
            restarting = false;
        if (index >= count - 1 || restarting)
        {
            if (index > 0)
                --index;
            restarting = true;
            return index;
        }
        return ++index;
    }
};
