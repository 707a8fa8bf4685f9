/*
 * Drives the weather with scripted chance and fake time, then compares what it switched, logged,
 * stored and called with lists of short words. QueuedRandom hands out the draws in a set order and
 * RecordedOutput writes down the effects, so a case reads as draws in, events out. One test
 * replays the rows of BiomeWeather directly; the others run a WeatherMachine through Start, Update
 * and the calls that change its biome or its place. Event lists are compared whole, so their order
 * counts as much as their content.
 */
#include <deque>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/world/weather/Weather.h"
#include "game/world/terrain/WorldGenerator.h"

namespace
{
// Draws given in order: the rolls from 0 to 100 and the whole seconds.
class QueuedRandom final : public GeneratorRandom
{
public:
    // Rolls and seconds have separate queues, so a case fixes the order within each kind but not
    // how the two kinds interleave.
    std::deque<float> rolls;
    std::deque<int32_t> seconds;
    int32_t RangeInt(int32_t min, int32_t max) override
    {
        EXPECT_FALSE(seconds.empty()) << "an unexpected draw of seconds";
        // The expectation above only records the failure; returning here keeps front() from being
        // called on an empty queue, which is undefined.
        if (seconds.empty())
            return min;
        const int32_t value = seconds.front();
        seconds.pop_front();
        // The upper bound is exclusive, so a queued value equal to max fails. This also catches a
        // case whose seconds are taken by a different draw than the one they were meant for.
        EXPECT_GE(value, min);
        EXPECT_LT(value, max);
        return value;
    }
    float RangeFloat(float min, float) override
    {
        EXPECT_FALSE(rolls.empty()) << "an unexpected roll";
        if (rolls.empty())
            return min;
        const float value = rolls.front();
        rolls.pop_front();
        return value;
    }
};

// What the weather did, one word each: "+rain", "-snow", "log:...", "store:...".
class RecordedOutput final : public WeatherOutput
{
public:
    std::vector<std::string> events;
    void Switch(WeatherEffect effect, bool start) override
    {
        // Indexed by the enumerator's value, so the words must stay in the order of WeatherEffect,
        // and a new effect needs its word here.
        static const char* const names[] = {"rain", "heavy", "wind", "snow", "thunder"};
        events.push_back(std::string(start ? "+" : "-") + names[int32_t(effect)]);
    }
    void Log(const char* line) override { events.push_back(std::string("log:") + line); }
    void StoreBiome(const char* name) override { events.push_back(std::string("store:") + name); }
    // As the host: each call to all peers, "call:setWind=1".
    bool sendsCalls = false;
    // False, with nothing recorded, stands for a game without peers; the machine then switches the
    // effects itself. A null flag is a call without an argument and gets no "=1" or "=0".
    bool CallAll(const char* handler, const bool* flag) override
    {
        if (!sendsCalls)
            return false;
        events.push_back(std::string("call:") + handler + (flag != nullptr ? (*flag ? "=1" : "=0") : ""));
        return true;
    }
    // Swapping with an empty list also clears the record, so each check sees only what happened
    // since the one before it.
    std::vector<std::string> Take()
    {
        std::vector<std::string> taken;
        taken.swap(events);
        return taken;
    }
};

using Events = std::vector<std::string>;
} // namespace

TEST(WeatherTest, EachBiomeSwitchesItsOwnEffects)
{
    // An effect missing from a row is left as it was: a cliff without wind or thunder does not
    // mention them, while a cave stops both even with both flags set. The sound is 1 in the rows
    // that start rain or heavy rain and -1 in the others.
    const struct
    {
        WeatherBiome biome;
        bool wind, thunder;
        Events events;
        int32_t rainSound;
    } rows[] = {
        {WeatherBiome::kOrchard, true, true, {"+rain", "-heavy", "-snow", "-wind", "-thunder"}, 1},
        {WeatherBiome::kCliff, false, false, {"+rain", "-heavy", "-snow"}, 1},
        {WeatherBiome::kCliff, true, true, {"+rain", "-heavy", "-snow", "+wind", "log:thunder should have started", "+thunder"}, 1},
        {WeatherBiome::kCave, true, true, {"-rain", "-heavy", "-snow", "-wind", "-thunder"}, -1},
        // Snow leaves heavy rain as it was.
        {WeatherBiome::kSnow, false, false, {"-rain", "+snow", "-wind", "-thunder"}, -1},
        {WeatherBiome::kSwamp, true, true, {"+rain", "-heavy", "-snow", "+wind", "-thunder"}, 1},
        {WeatherBiome::kDesert, true, false, {"-rain", "-heavy", "-snow", "log:wind should have started", "+wind"}, -1},
        {WeatherBiome::kDesert, false, true, {"-rain", "-heavy", "-snow", "log:should be using thunder", "+thunder"}, -1},
        {WeatherBiome::kJungle, true, true, {"-rain", "+heavy", "-snow", "-wind", "log:thunder should have started", "+thunder"}, 1},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(std::string(WeatherBiomeName(row.biome)) + (row.wind ? " wind" : "") + (row.thunder ? " thunder" : ""));
        RecordedOutput output;
        const WeatherRow weather = BiomeWeather(row.biome, row.wind, row.thunder);
        // Replays the row by hand, without a machine: the log line comes before its own switch,
        // and a null log means there is no line.
        for (const WeatherSwitch& change : weather.switches)
        {
            if (change.log != nullptr)
                output.Log(change.log);
            output.Switch(change.effect, change.start);
        }
        EXPECT_EQ(output.events, row.events);
        EXPECT_EQ(weather.rainSound, row.rainSound);
    }
}

TEST(WeatherTest, TheCycleOverFakeTime)
{
    // Each step: what happens, then what the weather did and is.
    enum Step
    {
        kStart, // Start with `name`
        kWait,  // `seconds` pass, a frame at a time
        kBiome, // the deer enters `biome`'s trigger
        kIndoors,
        kOutdoors,
    };
    // Only the field that belongs to the step is read: seconds by kWait, biome by kBiome, name by
    // kStart. The events and using_ are what is expected once the step is done.
    struct Action
    {
        Step step;
        float seconds = 0.0f;
        WeatherBiome biome = WeatherBiome::kOrchard;
        const char* name = "";
        Events events;
        bool using_ = false;
    };
    struct Case
    {
        const char* what;
        std::deque<float> rolls;
        std::deque<int32_t> seconds;
        std::vector<Action> actions;
    };
    // The first roll decides whether weather comes at once, below 33. The next two are drawn only
    // when weather begins: wind if below 30, then thunder if below 50. So the jungle's 50 and 49
    // give thunder without wind, and the cave case, which never begins weather, needs one roll. In
    // the first case the seconds are a pause of 120, weather for 45, then the next pause.
    const Case cases[] = {
        {"a fresh slot rolls 33: orchard, weather after the pause",
         {33.0f, 10.0f, 90.0f},
         {120, 45, 150},
         {{kStart, 0, {}, "", {"store:orchard"}, false},
          {kWait, 119.9f, {}, "", {}, false},
          // Wind 10 < 30, thunder 90 >= 50: the orchard shows rain alone anyway.
          {kWait, 0.2f, {}, "", {"+rain", "-heavy", "-snow", "-wind", "-thunder", "store:orchard"}, true},
          {kWait, 44.8f, {}, "", {}, true},
          {kWait, 0.3f, {}, "", {"-rain", "-heavy", "-snow", "-wind", "-thunder"}, false}}},
        {"a roll below 33 brings the remembered jungle's weather at once",
         {32.9f, 50.0f, 49.0f},
         {60, 70},
         {{kStart,
           0,
           {},
           "jungle",
           {"-rain", "+heavy", "-snow", "-wind", "log:thunder should have started", "+thunder", "store:jungle"},
           true},
          // Indoors the thunder keeps flashing.
          {kIndoors, 0, {}, "", {"-rain", "-heavy", "-snow", "-wind"}, true},
          {kOutdoors,
           0,
           {},
           "",
           {"-rain", "+heavy", "-snow", "-wind", "log:thunder should have started", "+thunder", "store:jungle"},
           true}}},
        {"a cave clears everything though no weather is on, and restarts the cycle",
         {80.0f},
         {150, 50, 121},
         {{kStart, 0, {}, "snow", {}, false},
          {kWait, 100.0f, {}, "", {}, false},
          {kBiome, 0, WeatherBiome::kCave, "", {"-rain", "-heavy", "-snow", "-wind", "-thunder", "store:cave"}, false},
          // The pending start gave way to the stop: nothing at 150 s.
          {kWait, 49.9f, {}, "", {}, false},
          {kWait, 0.2f, {}, "", {"-rain", "-heavy", "-snow", "-wind", "-thunder"}, false}}},
        {"a biome entered while no weather is on only remembers it",
         {50.0f},
         {130, 70},
         {{kStart, 0, {}, "", {"store:orchard"}, false}, {kBiome, 0, WeatherBiome::kDesert, "", {"store:desert"}, false}}},
        {"weather that starts indoors shows nothing until the deer goes out",
         {60.0f, 10.0f, 10.0f},
         {125, 80},
         {{kStart, 0, {}, "cliff", {}, false},
          {kIndoors, 0, {}, "", {"-rain", "-heavy", "-snow", "-wind"}, false},
          {kWait, 125.1f, {}, "", {}, true},
          {kOutdoors,
           0,
           {},
           "",
           {"+rain", "-heavy", "-snow", "+wind", "log:thunder should have started", "+thunder", "store:cliff"},
           true}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        QueuedRandom random;
        random.rolls = c.rolls;
        random.seconds = c.seconds;
        RecordedOutput output;
        WeatherMachine weather(random, output);
        for (size_t i = 0; i < c.actions.size(); ++i)
        {
            SCOPED_TRACE(i);
            const Action& a = c.actions[i];
            switch (a.step)
            {
            case kStart:
                weather.Start(a.name);
                break;
            case kWait:
                // Cut into frames of at most 0.05 s, the last one shorter, so the waits add up to
                // the time asked for. The cases stop about 0.1 s on either side of an event, which
                // leaves room for float rounding: 119.9 s shows nothing, and 0.2 s more passes the
                // pause of 120.
                for (float left = a.seconds; left > 0.0f; left -= 0.05f)
                    weather.Update(std::min(0.05f, left));
                break;
            case kBiome:
                weather.UseBiome(a.biome);
                break;
            case kIndoors:
                weather.WentIndoors();
                break;
            case kOutdoors:
                weather.WentOutdoors();
                break;
            }
            EXPECT_EQ(output.Take(), a.events);
            EXPECT_EQ(weather.UsingWeather(), a.using_);
        }
        // Together with the checks in QueuedRandom this pins the number of draws: one too many
        // fails there, one too few fails here.
        EXPECT_TRUE(random.rolls.empty()) << "rolls left: " << random.rolls.size();
        EXPECT_TRUE(random.seconds.empty()) << "draws of seconds left: " << random.seconds.size();
    }
}

TEST(WeatherTest, TheHostRollsAndTellsEveryPeerWhileAClientOnlyShowsWhatItIsTold)
{
    auto wait = [](WeatherMachine& weather, float seconds)
    {
        for (float left = seconds; left > 0.0f; left -= 0.05f)
            weather.Update(std::min(0.05f, left));
    };
    {
        SCOPED_TRACE("host");
        QueuedRandom random;
        // 10 is below 33, so weather begins at once; 10 below 30 gives wind and 90 gives no
        // thunder, which are the two flags sent.
        random.rolls = {10.0f, 10.0f, 90.0f};
        random.seconds = {50, 130};
        RecordedOutput output;
        output.sendsCalls = true;
        WeatherMachine weather(random, output, WeatherRole::kHost);
        weather.Start("orchard");
        // As host the machine announces the flags and switches no effect yet. The test then plays
        // the network and hands each call back by hand.
        EXPECT_EQ(output.Take(), (Events{"call:setWind=1", "call:setThunder=0"}));
        EXPECT_TRUE(weather.UsingWeather());
        // The calls reach the host too.
        weather.SetWind(true);
        weather.SetThunder(false);
        wait(weather, 0.2f);
        EXPECT_EQ(output.Take(), Events{});
        // The particles are announced between 0.2 and 0.3 s after the start, so the flags have
        // gone out well before them.
        wait(weather, 0.1f);
        EXPECT_EQ(output.Take(), Events{"call:initiateParticles"});
        weather.InitiateParticles();
        EXPECT_EQ(output.Take(), Events{"call:useOrchardWeather"});
        // Only this call shows the weather. The wind flag is set, yet the orchard still switches
        // wind off.
        weather.UseBiome(WeatherBiome::kOrchard);
        EXPECT_EQ(output.Take(), (Events{"+rain", "-heavy", "-snow", "-wind", "-thunder", "store:orchard"}));
        // Outlasts the 50 s of weather; the stop goes out as a call too, and no effect is switched
        // here.
        wait(weather, 50.1f);
        EXPECT_EQ(output.Take(), Events{"call:applyStop"});
        EXPECT_TRUE(random.rolls.empty());
        EXPECT_TRUE(random.seconds.empty());
    }
    {
        SCOPED_TRACE("client");
        // Both queues stay empty, so a client that drew anything would fail inside QueuedRandom.
        QueuedRandom random;
        RecordedOutput output;
        WeatherMachine weather(random, output, WeatherRole::kClient);
        weather.Start("cliff");
        wait(weather, 300.0f);
        EXPECT_EQ(output.Take(), Events{});
        EXPECT_FALSE(weather.UsingWeather());
        weather.SetWind(true);
        weather.UseBiome(WeatherBiome::kCliff);
        EXPECT_TRUE(weather.UsingWeather());
        // Thunder was never announced, so the cliff's row has no word for it.
        EXPECT_EQ(output.Take(), (Events{"+rain", "-heavy", "-snow", "+wind", "store:cliff"}));
        // No cycle of its own: the host's stop is awaited.
        wait(weather, 300.0f);
        EXPECT_EQ(output.Take(), Events{});
        EXPECT_TRUE(weather.UsingWeather());
    }
}

TEST(WeatherTest, TheRainSoundFadesAtHalfAVolumeASecond)
{
    QueuedRandom random;
    // 0 starts the swamp's weather at once, and the two 99s keep wind and thunder off. The 89 s
    // outlast the fade in, so the cycle does not stop the rain midway.
    random.rolls = {0.0f, 99.0f, 99.0f};
    random.seconds = {89, 60};
    RecordedOutput output;
    WeatherMachine weather(random, output);
    weather.Start("swamp");
    EXPECT_TRUE(weather.RainSoundOn());
    for (int i = 0; i < 10; ++i)
        weather.Update(0.1f);
    EXPECT_NEAR(weather.RainVolume(), 0.5f, 1e-4f);
    // 21 steps make 2.1 s, which would be 1.05 at this rate: the volume is held at exactly 1 and
    // the fade ends. The step beyond 20 absorbs float rounding; the fade out below does the same
    // and ends at exactly 0.
    for (int i = 0; i < 11; ++i)
        weather.Update(0.1f);
    EXPECT_EQ(weather.RainVolume(), 1.0f);
    EXPECT_FALSE(weather.RainSoundOn());
    weather.UseBiome(WeatherBiome::kSnow);
    EXPECT_TRUE(weather.RainSoundOff());
    for (int i = 0; i < 21; ++i)
        weather.Update(0.1f);
    EXPECT_EQ(weather.RainVolume(), 0.0f);
    EXPECT_FALSE(weather.RainSoundOff());
}
