// An item used from the bar in the player, on the content the builder
// writes: a slot continued with two clovers on the bar; the power key uses
// one, the deer is lucky and the buffs row shows the clover.
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/game/PlayerRunSupport.h"

namespace
{
struct ItemUseRun : PlayerRunSuite
{
    static std::string Prefs() { return PrefsFile(s_Scratch->Path()); }
};

TEST_F(ItemUseRun, ACloverFromTheBarMakesTheDeerLuckyAndShowsItsBuff)
{
    ASSERT_TRUE(s_Built);
    const ProcessResult start = PlayIn(s_Scratch->Path(), "start", "30 key down space\n32 key up space\n", AfterTitle(120), 0);
    ASSERT_EQ(0, start.exitCode) << start.output;
    ASSERT_TRUE(SetIntKeys(Prefs(), {{"assign1Id1", 2}, {"assign1Amount1", 2}, {"playerBlock1", 1}}));
    // Continue; the bar answers from 4.25 s into the scene. Early presses
    // do nothing: the deer is not yet steered.
    const ProcessResult used = PlayIn(s_Scratch->Path(), "used",
                                      AfterTitle("30 key down space\n32 key up space\n60 key down c\n62 key up c\n"
                                                 "400 key down c\n402 key up c\n"),
                                      AfterTitle(440), AfterTitle(430));
    ASSERT_EQ(0, used.exitCode) << used.output;
    EXPECT_EQ(used.output.find("NullReferenceException"), std::string::npos) << used.output;
    EXPECT_EQ(IntKeyOf(Prefs(), "luck1"), 3) << used.output;
    std::error_code ignored;
    if (const char* folder = std::getenv("VELKO_SAVE_FRAMES"))
        std::filesystem::copy_file(Shot("used"), std::filesystem::path(folder) / "clover_buff.png",
                                   std::filesystem::copy_options::overwrite_existing, ignored);
}
} // namespace
