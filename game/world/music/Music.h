#pragma once

#include <cstdint>

// The playlist's next song: indices are drawn until one names another clip
// than the song last played, each repeat reported; a list holding no other
// clip would draw for ever, so its first draw stands.
template <class SameAsLast, class Draw, class Repeated>
int32_t NextSongIndex(int32_t count, SameAsLast sameAsLast, Draw draw, Repeated repeated)
{
    bool another = false;
    for (int32_t i = 0; i < count && !another; ++i)
        another = !sameAsLast(i);
    for (;;)
    {
        const int32_t index = draw(count);
        if (!another || !sameAsLast(index))
            return index;
        repeated();
    }
}
