#include <gtest/gtest.h>

#include <vector>

#include "game/jukebox/JukeboxOrder.h"

namespace JukeboxTestsFile
{
TEST(Jukebox, ListOrderRepeatsAndRandomNeverRepeatsASong)
{
    const auto none = [](int32_t) { return 0; };
    std::vector<int32_t> order;
    int32_t song = 0;
    for (int i = 0; i < 5; ++i)
        order.push_back(song = NextSong(song, 3, false, none));
    EXPECT_EQ(order, (std::vector<int32_t>{1, 2, 0, 1, 2}));
    EXPECT_EQ(PreviousSong(0, 3, false, none), 2);
    EXPECT_EQ(PlayableSong(7, 3), 2);
    EXPECT_EQ(PlayableSong(-1, 3), 0);

    // Draws 1, 1, 2 from song 1: the repeated draw is passed over.
    std::vector<int32_t> draws = {1, 1, 2};
    size_t next = 0;
    const auto scripted = [&](int32_t) { return draws[next++]; };
    EXPECT_EQ(NextSong(1, 3, true, scripted), 2);
    EXPECT_EQ(next, 3u);
    EXPECT_EQ(NextSong(0, 1, true, none), 0) << "one song repeats";
}
} // namespace JukeboxTestsFile
