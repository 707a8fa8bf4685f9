// The playlist's draw of the next song.
#include <deque>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/world/music/Music.h"

namespace
{
TEST(MusicPlaylist, TheNextSongIsNeverTheLastWhileTheListHoldsAnother)
{
    struct Case
    {
        const char* what;
        std::vector<std::string> songs;
        std::string last;
        // Scripted results handed out front first in place of random draws, so each row fixes both
        // the outcome and the number of draws.
        std::deque<int32_t> draws;
        int32_t chosen;
        int32_t repeats;
    };
    // In the second row draws 0 and 2 both land on "meadow", the last song, giving two repeats
    // before 1 picks "night".
    const Case cases[] = {
        {"a different song at once", {"meadow", "night"}, "meadow", {1}, 1, 0},
        {"each repeat is drawn again and told", {"meadow", "night", "meadow"}, "meadow", {0, 2, 1}, 1, 2},
        {"nothing played yet", {"meadow", "night"}, "", {0}, 0, 0},
        // No other clip to change to: the first draw stands, no endless draw.
        {"one song", {"meadow"}, "meadow", {0}, 0, 0},
        {"the same clip twice", {"meadow", "meadow"}, "meadow", {1}, 1, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A copy, because the row is const and the draw below pops from it.
        std::deque<int32_t> draws = c.draws;
        int32_t repeats = 0;
        const int32_t chosen = NextSongIndex(
            int32_t(c.songs.size()), [&](int32_t i) { return c.songs[size_t(i)] == c.last; },
            [&](int32_t count)
            {
                EXPECT_FALSE(draws.empty()) << "drawn once too often";
                // The failed expectation above does not stop the lambda, and front() on an empty
                // deque is undefined, so 0 stands in.
                const int32_t index = draws.empty() ? 0 : draws.front();
                if (!draws.empty())
                    draws.pop_front();
                EXPECT_LT(index, count);
                return index;
            },
            [&] { ++repeats; });
        EXPECT_EQ(chosen, c.chosen);
        EXPECT_EQ(repeats, c.repeats);
        // Leftover draws mean the choice was settled too early.
        EXPECT_TRUE(draws.empty());
    }
}
} // namespace
