/*
 * Runs the day cycle without a scene: settings and in-memory preferences go in, Start picks the
 * hour and computes a first look, and Update moves time on, stores the hour and sends messages to
 * a recorder. The hour is held as a fraction of a day, so 18:00 is a blend value of 0.75. Start
 * must come before the look or the blend value is read. The key colours are chosen so that an
 * expected tint shows which two keys were mixed and how far.
 */
#include <gtest/gtest.h>

#include <vector>

#include "game/player/DayCycle.h"
#include "tests/game/world/WorldTestSupport.h"

namespace
{
// Stands in for the receiver of the cycle's messages and keeps them in order as "target/message",
// so that a whole run can be compared with one list. Errors are kept apart, to be counted on their
// own.
struct DayEvents final : DayCycleEvents
{
    void Broadcast(const std::string& target, const std::string& message) override
    {
        sent.push_back(target + "/" + message);
    }
    void LogError(const std::string& line) override { errors.push_back(line); }
    std::vector<std::string> sent;
    std::vector<std::string> errors;
};

// Key colours that tell the key times apart: key i has red i / 10.
DayCycleSettings KeyedSettings()
{
    DayCycleSettings settings;
    settings.dayColor = {1, 1, 1, 1};
    // Day and night differ in blue by 0.5, so the light's blue is 0.5 + 0.5 * skyBlend; at 6:00
    // that is 0.5 + 0.25 = 0.75.
    settings.nightColor = {0, 0, 0.5f, 1};
    for (int i = 0; i < kDayKeyCount; ++i)
    {
        const float value = static_cast<float>(i) / 10.0f;
        settings.tints[i] = {value, 0, 0, 1};
        settings.fogColors[i] = {0, value, 0, 1};
        settings.ambientColors[i] = {0, 0, value, 1};
    }
    settings.hasLight = true;
    settings.useTints = true;
    settings.useFog = true;
    settings.useAmbientLight = true;
    settings.workingCycle = true;
    return settings;
}
} // namespace

TEST(DayCycleTest, LightAndBlendAtChosenHours)
{
    struct Case
    {
        float hour;
        float intensity;
        float skyBlend;
        float lightBlue;
        float tintRed;
    };
    // The sky blend rises from 0 at midnight to 1 at noon and falls back at the same rate: 14:00
    // gives 10 / 12 = 5/6. The intensity climbs by 0.9 up to noon but drops by 1.1 in the twelve
    // hours after it, so 22:00 gives 0.9 - 1.1 * 10 / 12, slightly below zero.
    const Case cases[] = {
        {0.0f, 0.0f, 0.0f, 0.5f, 0.0f},      // midnight: night colours
        {2.0f, 0.15f, 1.0f / 6, 0.5f + 0.5f / 6, 0.05f}, // halfway night to dawn
        {6.0f, 0.45f, 0.5f, 0.75f, 0.15f},   // halfway dawn to morning
        {12.0f, 0.9f, 1.0f, 1.0f, 0.25f},    // noon: no segment this frame, the last tint stays
        {14.0f, 0.7166667f, 5.0f / 6, 1.0f - 0.5f / 6, 0.35f},
        {18.0f, 0.35f, 0.5f, 0.75f, 0.45f},  // halfway dusk to evening
        {22.0f, -0.0166667f, 1.0f / 6, 0.5f + 0.5f / 6, 0.25f}, // evening (0.5) back to night (0)
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.hour);
        MemoryPreferences preferences;
        // A fresh cycle and fresh preferences for each row, so that no look or stored hour carries
        // over to the next.
        DayCycle cycle(KeyedSettings(), preferences);
        cycle.SetStartTime(c.hour);
        cycle.Start(1, "mainMenu", true, true);
        const DayLook& look = cycle.Look();
        EXPECT_NEAR(look.lightIntensity, c.intensity, 1e-4f);
        EXPECT_NEAR(look.skyBlend, c.skyBlend, 1e-4f);
        EXPECT_NEAR(look.lightColor.b, c.lightBlue, 1e-4f);
        // The noon row's tint is left unchecked, because no pair of keys is mixed at that hour.
        if (c.hour != 12.0f)
        {
                EXPECT_NEAR(look.skyTint.r, c.tintRed, 1e-4f);
        }
        // The light turns 15 degrees an hour and lies level at 6:00: 2:00 gives -60 degrees, noon
        // gives 90.
        EXPECT_NEAR(look.lightPitch, 15.0f * c.hour - 90.0f, 1e-3f);
    }
}

TEST(DayCycleTest, StartHourComesFromTheSlotInTheMainLevel)
{
    MemoryPreferences preferences;
    // The key ends in the slot number given to Start. In the main level the stored 18 sets the
    // hour: 18 / 24 = 0.75. The day length stays at its default of 86400 s.
    preferences.floats["startTime1"] = 18.0f;
    DayCycle level(KeyedSettings(), preferences);
    level.Start(1, "mainLevel", true, true);
    EXPECT_FLOAT_EQ(level.BlendValue(), 0.75f);
    EXPECT_FLOAT_EQ(level.SecondsPerDay(), 86400.0f);

    DayCycle menu(KeyedSettings(), preferences);
    // The same preferences still hold 18 for slot 1, yet outside the main level the hour set here
    // counts: 6 / 24 = 0.25.
    menu.SetStartTime(6.0f);
    menu.Start(1, "mainMenu", true, true);
    EXPECT_FLOAT_EQ(menu.BlendValue(), 0.25f);
}

TEST(DayCycleTest, OwnDayLengthByUnit)
{
    MemoryPreferences preferences;
    // The same length of 2 is read as seconds, minutes or hours: 2 * 60 = 120 s, 2 * 3600 = 7200
    // s.
    for (auto [unit, seconds] : {std::pair{DayTimeUnit::kSecond, 2.0f}, {DayTimeUnit::kMinute, 120.0f}, {DayTimeUnit::kHour, 7200.0f}})
    {
        DayCycleSettings settings = KeyedSettings();
        settings.insertOwnTime = true;
        settings.timePerDay = 2.0f;
        settings.unit = unit;
        DayCycle cycle(settings, preferences);
        cycle.Start(1, "mainLevel", true, true);
        EXPECT_FLOAT_EQ(cycle.SecondsPerDay(), seconds);
    }
}

// A day of 24 s from the new game's hour: each change of day is announced
// once, night falls as the sky turns darker than halfway and the day comes
// back as it turns lighter; the day keeps turning and the hour is stored
// once a second.
TEST(DayCycleTest, ChangesOfDayAreAnnouncedOnceAsTheSkyCrossesHalfway)
{
    // A missing light costs one logged error at Start, but the announcements must be the same with
    // and without it.
    for (bool lightPresent : {true, false})
    {
        SCOPED_TRACE(lightPresent);
        MemoryPreferences preferences;
        DayEvents events;
        DayCycleSettings settings = KeyedSettings();
        settings.insertOwnTime = true;
        // At 24 s a day one second is one hour. Slot 1 has no stored hour yet, so the main level
        // begins at the settings' 8:00.
        settings.timePerDay = 24.0f;
        settings.startTime = 8.0f;
        DayCycle cycle(settings, preferences, &events);
        cycle.Start(1, "mainLevel", lightPresent, true);
        EXPECT_EQ(events.errors.size(), lightPresent ? 0u : 1u);
        std::vector<float> hours;
        std::vector<float> skyBlends;
        for (int frame = 0; frame < 24 * 2 * 50; ++frame) // two days at 50 frames a second
        {
            // Comparing the count before and after the step finds the frames that announced
            // something, and the hour and sky blend are taken from those frames.
            const size_t before = events.sent.size();
            cycle.Update(0.02f);
            if (events.sent.size() != before)
            {
                hours.push_back(24.0f * cycle.BlendValue());
                skyBlends.push_back(cycle.Look().skyBlend);
            }
        }
        const std::vector<std::string> expected = {"Generators/doNight", "Generators/doDay", "GUI/addDay",
                                                   "Generators/doNight", "Generators/doDay", "GUI/addDay"};
        EXPECT_EQ(events.sent, expected);
        // Six messages come from four frames, because "doDay" and "addDay" are sent in the same
        // one. The even entries are therefore nightfalls at 18:00 and the odd ones mornings at
        // 6:00.
        ASSERT_EQ(hours.size(), 4u);
        for (size_t i = 0; i < hours.size(); ++i)
        {
            const bool night = i % 2 == 0;
            EXPECT_NEAR(hours[i], night ? 18.0f : 6.0f, 0.05f) << i;
            if (night)
                EXPECT_LE(skyBlends[i], 0.5f) << "no night under a light sky";
            else
                EXPECT_GE(skyBlends[i], 0.5f) << "no day under a dark sky";
        }
        EXPECT_NEAR(cycle.BlendValue(), 8.0f / 24.0f, 0.01f) << "the day went on";
        // The hour is stored once a second, which is one hour of this short day, so the stored
        // value may lag by up to an hour; the tolerance adds a little for the frame steps.
        EXPECT_NEAR(preferences.floats["startTime1"], 8.0f, 1.1f);
        EXPECT_EQ(events.errors.size(), lightPresent ? 0u : 1u) << "reported once, not every frame";
    }
}

// What the first frame announces for the hour a game starts or loads at: a
// start by day says nothing (the world is in daylight already) and never
// counts a day; a start at night brings the night at once.
TEST(DayCycleTest, TheFirstFrameAnnouncesOnlyANight)
{
    // The hours close to the limits fix which side each belongs to: 6:00 is already day and 18:00
    // is already night.
    const struct
    {
        float hour;
        bool night;
    } cases[] = {{0.0f, true}, {3.0f, true}, {5.9f, true}, {6.0f, false}, {8.0f, false},
                 {12.0f, false}, {17.9f, false}, {18.0f, true}, {23.5f, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.hour);
        MemoryPreferences preferences;
        DayEvents events;
        DayCycleSettings settings = KeyedSettings();
        // With the cycle standing still no later change of day can occur, so what is sent comes
        // from the starting hour alone. The ten frames show that it is not repeated.
        settings.workingCycle = false;
        settings.startTime = c.hour;
        DayCycle cycle(settings, preferences, &events);
        cycle.Start(1, "mainMenu", true, true);
        for (int frame = 0; frame < 10; ++frame)
            cycle.Update(0.02f);
        EXPECT_EQ(events.sent, c.night ? std::vector<std::string>{"Generators/doNight"} : std::vector<std::string>{});
        EXPECT_EQ(DayCycle::IsNight(c.hour / 24.0f), c.night);
    }
}

TEST(DayCycleTest, StandingTimeStillStoresAndAnnounces)
{
    MemoryPreferences preferences;
    DayEvents events;
    DayCycleSettings settings = KeyedSettings();
    settings.workingCycle = false;
    settings.startTime = 3.0f;
    DayCycle cycle(settings, preferences, &events);
    cycle.Start(4, "mainLevel", true, true);
    // 120 frames of 0.02 s make 2.4 s, long enough for the once-a-second store to happen. The hour
    // goes to slot 4's key and is still exactly 3.
    for (int frame = 0; frame < 120; ++frame)
        cycle.Update(0.02f);
    EXPECT_EQ(events.sent, (std::vector<std::string>{"Generators/doNight"}));
    EXPECT_FLOAT_EQ(preferences.floats["startTime4"], 3.0f);
}

TEST(DayCycleTest, UntintedSkyKeepsItsGrey)
{
    MemoryPreferences preferences;
    DayCycleSettings settings = KeyedSettings();
    // The keyed tints have alpha 1 and no green or blue, so a grey of 0.5 in all four channels
    // cannot have come from them.
    settings.useTints = false;
    DayCycle cycle(settings, preferences);
    cycle.SetStartTime(9.0f);
    cycle.Start(1, "mainMenu", true, true);
    EXPECT_EQ(cycle.Look().skyTint, (DayColor{0.5f, 0.5f, 0.5f, 0.5f}));
}
