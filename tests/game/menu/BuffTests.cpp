#include <gtest/gtest.h>

#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "game/menu/Buffs.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"
#include "tests/game/ScriptWorld.h"

namespace BuffTestsFile
{
// The row after `seconds` of frames of `step` seconds.
void RunRow(BuffRow& row, float seconds, float step = 0.05f)
{
    for (float t = 0.0f; t < seconds - 1e-4f; t += step)
        row.Step(step);
}

TEST(Buffs, TimersOverFakeTime)
{
    const struct
    {
        const char* what;
        std::vector<int32_t> items; // used at time 0, in order
        float after;                // seconds later
        std::vector<int32_t> pictures;
        bool firstBlinking;
    } cases[] = {
        {"clover runs 30 s", {2}, 26.5f, {0}, false},
        {"clover blinks in its last 3 s", {2}, 27.5f, {0}, true},
        {"clover is gone after 30 s", {2}, 30.05f, {}, false},
        {"clover twice keeps one icon", {2, 2}, 1.0f, {0}, false},
        {"a 20 s effect blinks after 17 s", {6}, 17.1f, {1}, true},
        {"a 20 s effect is gone after 20 s", {6}, 20.05f, {}, false},
        {"the first expiring moves the others up", {3, 7, 17}, 20.05f, {2, 7}, false},
        {"three effects fill three places", {2, 6, 7}, 0.5f, {0, 1, 2}, false},
        {"an item without an effect shows nothing", {1, 9, 0}, 0.5f, {}, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        BuffRow row;
        for (int32_t item : c.items)
            row.Add(item);
        RunRow(row, c.after);
        std::vector<int32_t> pictures;
        for (int32_t p : row.picture)
            if (p >= 0)
                pictures.push_back(p);
        EXPECT_EQ(pictures, c.pictures);
        if (!c.pictures.empty())
        {
            // Blinking: the icon is hidden in some frame of the next 0.2 s.
            bool hidden = false;
            for (int i = 0; i < 4; ++i)
            {
                row.Step(0.05f);
                hidden = hidden || !row.shown[0];
            }
            EXPECT_EQ(hidden, c.firstBlinking);
        }
    }
}

TEST(Buffs, AShownEffectRestartsAndANinthIsNotShown)
{
    BuffRow row;
    EXPECT_EQ(row.Add(2), 0);
    RunRow(row, 10.0f);
    EXPECT_EQ(row.Add(2), 0);
    EXPECT_FLOAT_EQ(row.counter[0], 30.0f);
    const int32_t items[] = {3, 4, 5, 6, 7, 11, 17};
    for (int32_t item : items)
        row.Add(item);
    EXPECT_EQ(row.Occupied(), 8);
    EXPECT_EQ(row.Add(18), -1);
    EXPECT_EQ(row.Occupied(), 8);
    // The places keep the order they were used in.
    EXPECT_EQ(row.picture[7], 7);
    EXPECT_FLOAT_EQ(row.counter[7], 60.0f);
}

// The blink's half-period is the one given: an icon in its last three
// seconds toggles about once per `flashSpeed` (a frame late at most).
TEST(Buffs, TheBlinkFollowsTheFlashSpeedGiven)
{
    const float step = 0.02f;
    const int frames = 125; // 2.5 s, all within the last three seconds
    for (float flashSpeed : {0.08f, 0.25f, 0.5f})
    {
        SCOPED_TRACE(flashSpeed);
        BuffRow row;
        row.Add(6); // 20 s
        RunRow(row, 17.05f);
        int toggles = 0;
        bool shown = row.shown[0];
        for (int frame = 0; frame < frames; ++frame)
        {
            row.Step(step, flashSpeed);
            toggles += row.shown[0] != shown;
            shown = row.shown[0];
        }
        const float seconds = float(frames) * step;
        EXPECT_GE(toggles, int(seconds / (flashSpeed + step)));
        EXPECT_LE(toggles, int(seconds / flashSpeed) + 1);
    }
}

// A place started by name shows for the time given, keeping its picture,
// and a place outside the row changes nothing.
TEST(Buffs, APlaceStartedByNameShowsForItsDelay)
{
    BuffRow row;
    row.Add(7);
    RunRow(row, 28.0f); // blinking
    row.StartPlace(0, 12.0f);
    EXPECT_TRUE(row.shown[0]);
    EXPECT_FLOAT_EQ(row.counter[0], 12.0f);
    EXPECT_EQ(row.picture[0], 2);
    RunRow(row, 11.0f);
    EXPECT_EQ(row.picture[0], 2);
    RunRow(row, 2.0f);
    EXPECT_EQ(row.Occupied(), 0);

    const BuffRow before = row;
    row.StartPlace(8, 5.0f);
    row.StartPlace(-1, 5.0f);
    EXPECT_EQ(row.counter, before.counter);
    EXPECT_EQ(row.shown, before.shown);
}

// The row on the HUD blinks at the flash speed its scene data gives: the
// blink runs on empty places too, so after the first frame every place
// waits the whole flash speed for its next toggle.
TEST(Buffs, TheHudRowBlinksAtItsOwnFlashSpeed)
{
    for (float flashSpeed : {0.08f, 0.5f})
    {
        SCOPED_TRACE(flashSpeed);
        ScriptWorld world;
        GameObject& hud = world.Make("Buffs");
        TrellisBehaviour* buffs = world.AddScript(hud, "buffManager");
        ASSERT_NE(buffs, nullptr);
        auto* icons = static_cast<Trellis::ScriptArrayOf<VelkoEngine::GUITexture*>*>(
            Trellis::NewArray(Trellis::ClassOf<VelkoEngine::GUITexture>(), kBuffPlaces));
        std::string error;
        for (uint32_t k = 0; k < uint32_t(kBuffPlaces); ++k)
            icons->At(k) = static_cast<VelkoEngine::GUITexture*>(
                ScriptingWrapperFor(AddComponent(world.Make("BuffIcon"), ClassID::GUITexture, nullptr, &error)));
        ASSERT_EQ(error, "");
        ScriptField<Trellis::ScriptArrayOf<VelkoEngine::GUITexture*>*>(buffs, "icons") = icons;
        ScriptField<Trellis::ScriptArrayOf<VelkoEngine::Texture*>*>(buffs, "textures") =
            static_cast<Trellis::ScriptArrayOf<VelkoEngine::Texture*>*>(Trellis::NewArray(Trellis::ClassOf<VelkoEngine::Texture>(), 9));
        ScriptField<float>(buffs, "flashSpeed") = flashSpeed;
        // The first frame that steps the row.
        Trellis::ScriptArrayOf<float>* flashCounts = nullptr;
        for (int frame = 0; frame < 3 && (flashCounts == nullptr || flashCounts->At(0) == 0.0f); ++frame)
        {
            world.RunFrame(0.02);
            flashCounts = ScriptField<Trellis::ScriptArrayOf<float>*>(buffs, "flashCounts");
        }
        ASSERT_NE(flashCounts, nullptr);
        for (uint32_t k = 0; k < uint32_t(kBuffPlaces); ++k)
            EXPECT_FLOAT_EQ(flashCounts->At(k), flashSpeed) << k;
    }
}
} // namespace BuffTestsFile
