/*
 * Picks song indices by plain arithmetic, without state; the caller supplies the random draw.
 */
#include "game/jukebox/JukeboxOrder.h"

#include <algorithm>

namespace
{
int32_t RandomOther(int32_t current, int32_t count, const std::function<int32_t(int32_t)>& draw)
{
    // With one song the loop below would never end, as no other index can be drawn.
    if (count < 2)
        return current;
    int32_t chosen = current;
    while (chosen == current)
        chosen = draw(count);
    return chosen;
}
} // namespace

int32_t NextSong(int32_t current, int32_t count, bool random, const std::function<int32_t(int32_t)>& draw)
{
    if (random)
        return RandomOther(current, count, draw);
    // A current of -1 gives 0, the first song.
    const int32_t next = current + 1;
    return next == count ? 0 : next;
}

int32_t PreviousSong(int32_t current, int32_t count, bool random, const std::function<int32_t(int32_t)>& draw)
{
    if (random)
        return RandomOther(current, count, draw);
    return current == 0 ? count - 1 : current - 1;
}

int32_t PlayableSong(int32_t current, int32_t count)
{
    // The inner max keeps the upper bound from falling below zero, so an empty list gives 0.
    return std::clamp(current, 0, std::max(count - 1, 0));
}
