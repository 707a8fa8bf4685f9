/*
 * Checks how the options are loaded, changed and turned into engine settings, with an in-memory
 * store in place of real preferences. StartOptions fills an OptionValues from the keys, and
 * ConfirmOptionRow then changes the values and the keys together, so both have to be passed on
 * from call to call. For the effect keys 1 means off and 0 means on, which is why a ticked
 * checkbox goes with a stored 0.
 */
#include <gtest/gtest.h>

#include "game/menu/Options.h"
#include "tests/game/world/WorldTestSupport.h"

namespace OptionsTestsFile
{
TEST(Options, TheTitlesStartSwitchesEffectsOffBeforeAnyGameAndKeepsChoicesAfter)
{
    // Never played: all six effects off, the volume full.
    MemoryPreferences fresh;
    OptionValues values = StartOptions(fresh);
    for (const char* key : {"grainSet", "dofSet", "contrastSet", "bloomSet", "sunshaftSet", "vignetteSet"})
        EXPECT_EQ(fresh.GetInt(key), 1) << key;
    EXPECT_EQ(values.volumeSet, kVolumeEnd);
    EXPECT_EQ(values.bloomSet, 1);

    // Played before: the player's choices stay, the three without a row go off.
    MemoryPreferences played;
    // Exactly 1 marks a store that has been played; only then is the saved volume of -0.1 kept.
    played.ints["firstTimeLoaded"] = 1;
    played.ints["bloomSet"] = 0;
    played.ints["sunshaftSet"] = 0;
    played.ints["tutorialSet"] = 1;
    played.floats["volumeSet"] = -0.1f;
    values = StartOptions(played);
    EXPECT_EQ(values.bloomSet, 0);
    EXPECT_EQ(values.sunshaftSet, 0);
    EXPECT_EQ(values.tutorialSet, 1);
    EXPECT_EQ(values.volumeSet, -0.1f);
    for (const char* key : {"grainSet", "dofSet", "contrastSet"})
        EXPECT_EQ(played.GetInt(key), 1) << key;
    // No vignette key was stored, and for a played store none is forced to 1, so it still reads 0,
    // which is on.
    EXPECT_EQ(played.GetInt("vignetteSet"), 0);
    // Any other "firstTimeLoaded" value sets the volume full again.
    played.ints["firstTimeLoaded"] = 2;
    EXPECT_EQ(StartOptions(played).volumeSet, kVolumeEnd);
}

TEST(Options, ConfirmingRowsTogglesTheirKeysAndTheSchemeIsARadioPair)
{
    MemoryPreferences keys;
    OptionValues values;
    const struct
    {
        int32_t row;
        const char* key;
        int32_t after;
    } toggles[] = {{1, "sunshaftSet", 1}, {2, "bloomSet", 1}, {3, "vignetteSet", 1}, {6, "tutorialSet", 1}, {1, "sunshaftSet", 0}};
    // The rows run in order on the same values: row 1 comes first and last, so sunshaftSet goes 0,
    // 1, 0, while bloomSet ends at 1.
    for (const auto& t : toggles)
    {
        ConfirmOptionRow(t.row, values, keys);
        EXPECT_EQ(keys.GetInt(t.key), t.after) << "row " << t.row;
    }
    EXPECT_TRUE(CheckboxTicked(1, values));
    EXPECT_FALSE(CheckboxTicked(2, values));
    // The second pass shows that confirming the chosen scheme again keeps it: row 5 sets both keys
    // to 1 and row 4 sets both to 0, with no toggling.
    for (int repeat = 0; repeat < 2; ++repeat)
    {
        ConfirmOptionRow(5, values, keys);
        EXPECT_EQ(keys.GetInt("swipeSet"), 1);
        EXPECT_EQ(keys.GetInt("buttonSet"), 1);
        EXPECT_FALSE(CheckboxTicked(4, values));
        EXPECT_TRUE(CheckboxTicked(5, values));
    }
    ConfirmOptionRow(4, values, keys);
    EXPECT_EQ(keys.GetInt("swipeSet"), 0);
    EXPECT_EQ(keys.GetInt("buttonSet"), 0);
    EXPECT_TRUE(CheckboxTicked(4, values));
    const size_t written = keys.ints.size();
    ConfirmOptionRow(7, values, keys);
    ConfirmOptionRow(8, values, keys);
    EXPECT_EQ(keys.ints.size(), written) << "the slider and back rows write nothing";
}

TEST(Options, VolumeAndShadowsAreAppliedFromTheKeys)
{
    // The knob is centred on zero, so a missing volume key, read as 0, means half volume and not
    // silence.
    EXPECT_FLOAT_EQ(MasterVolume(0.0f), 0.5f) << "an absent key";
    EXPECT_FLOAT_EQ(MasterVolume(-kVolumeEnd), 0.0f);
    EXPECT_NEAR(MasterVolume(kVolumeEnd), 1.0f, 1e-6f);
    EXPECT_EQ(ClampVolume(0.3f), kVolumeEnd);
    EXPECT_EQ(ClampVolume(-0.27f), -kVolumeEnd);
    // Five steps of the keys from the middle reach the end and stop there.
    float knob = 0.0f;
    // Seven steps are two more than needed, so the last ones run into the clamp, which returns the
    // end value itself and allows an exact comparison.
    for (int i = 0; i < 7; ++i)
        knob = ClampVolume(knob + kVolumeStep);
    EXPECT_EQ(knob, kVolumeEnd);

    const struct
    {
        int32_t shadowSet, level;
        float distance;
    } shadows[] = {{0, 0, 0}, {0, 1, 0}, {0, 2, 30}, {0, 3, 40}, {0, 4, 70}, {0, 5, 200}, {0, 6, 120}, {1, 3, 0}, {2, 5, 0}};
    // Any nonzero shadowSet gives 0 whatever the level. The distances do not rise steadily, 200 at
    // level 5 but 120 at level 6, so they cannot be computed from the level.
    for (const auto& s : shadows)
        EXPECT_EQ(ShadowDistance(s.shadowSet, s.level), s.distance) << s.shadowSet << " at " << s.level;
}

TEST(Options, TheAxisActsOncePerPush)
{
    AxisLatches latches;
    EXPECT_EQ(latches.Vertical(0.5f), 1);
    EXPECT_EQ(latches.Vertical(0.9f), 0);
    EXPECT_EQ(latches.Vertical(-0.5f), -1) << "pushing the other way re-arms down and moves up";
    EXPECT_EQ(latches.Vertical(-0.5f), 0);
    EXPECT_EQ(latches.Vertical(0.0f), 0);
    // The push to -0.5 had already re-armed down, and 0.2 is far enough to count as a new push.
    EXPECT_EQ(latches.Vertical(0.2f), 1);
    EXPECT_EQ(latches.Horizontal(-1.0f), -1);
    EXPECT_EQ(latches.Horizontal(-1.0f), 0);
    EXPECT_EQ(latches.Horizontal(1.0f), 1);
}
} // namespace OptionsTestsFile
