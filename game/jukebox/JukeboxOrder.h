#pragma once

#include <cstdint>
#include <functional>

// The jukebox's order of songs: the next or previous index in list order
// (repeating), or a random one that differs from the current when there
// are two or more songs.
int32_t NextSong(int32_t current, int32_t count, bool random, const std::function<int32_t(int32_t)>& draw);
int32_t PreviousSong(int32_t current, int32_t count, bool random, const std::function<int32_t(int32_t)>& draw);
// The index a song plays at: the current one kept inside the list.
int32_t PlayableSong(int32_t current, int32_t count);
