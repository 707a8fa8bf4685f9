/*
 * Checks how the next and previous song are chosen, with the random draw passed in as a function
 * so its results are fixed, and how long the display script keeps a title on screen.
 */
#include <gtest/gtest.h>

#include <vector>

#include "game/jukebox/JukeboxOrder.h"
#include "game/world/WorldScriptSupport.h"
#include "tests/game/ScriptWorld.h"

namespace JukeboxTestsFile
{
TEST(Jukebox, ListOrderRepeatsAndRandomNeverRepeatsASong)
{
    const auto none = [](int32_t) { return 0; };
    std::vector<int32_t> order;
    int32_t song = 0;
    // Starts at song 0 of 3, so the first step gives 1 and the step after 2 wraps to 0.
    for (int i = 0; i < 5; ++i)
        order.push_back(song = NextSong(song, 3, false, none));
    EXPECT_EQ(order, (std::vector<int32_t>{1, 2, 0, 1, 2}));
    EXPECT_EQ(PreviousSong(0, 3, false, none), 2);
    // A song number outside the list is moved to its nearest end.
    EXPECT_EQ(PlayableSong(7, 3), 2);
    EXPECT_EQ(PlayableSong(-1, 3), 0);

    // Draws 1, 1, 2 from song 1: the repeated draw is passed over.
    std::vector<int32_t> draws = {1, 1, 2};
    size_t next = 0;
    const auto scripted = [&](int32_t) { return draws[next++]; };
    EXPECT_EQ(NextSong(1, 3, true, scripted), 2);
    EXPECT_EQ(next, 3u);
    // The draw returns 0 each time, so drawing until the song differs would never end with one
    // song.
    EXPECT_EQ(NextSong(0, 1, true, none), 0) << "one song repeats";
}

// The display holds a title for its seconds, and a later title replaces
// the text shown.
TEST(Jukebox, TheDisplayHoldsTheLatestTitleForItsSeconds)
{
    ScriptWorld world;
    GameObject& player = world.Make("Jukebox");
    TrellisBehaviour* display = world.AddScript(player, "SongDisplay");
    ASSERT_NE(display, nullptr);
    world.RunFrame(0.02);
    auto* wrapped = static_cast<VelkoEngine::GameObject*>(ScriptingWrapperFor(&player));
    WorldScripts::Send(wrapped, "SongTitle", WorldScripts::Text("Artist - One"));
    EXPECT_TRUE(ScriptField<bool>(display, "showTitle"));
    // The title must outlast 1.5 seconds; the second one is gone 4 seconds after it was sent.
    world.RunFor(1.5);
    EXPECT_TRUE(ScriptField<bool>(display, "showTitle"));
    WorldScripts::Send(wrapped, "SongTitle", WorldScripts::Text("Artist - Two"));
    EXPECT_EQ(WorldScripts::ToText(ScriptField<Trellis::ScriptString*>(display, "songTitle")), "Artist - Two");
    world.RunFor(4.0);
    EXPECT_FALSE(ScriptField<bool>(display, "showTitle"));
}
} // namespace JukeboxTestsFile
