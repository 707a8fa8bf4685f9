/*
 * Runs one cycle of weather on countdown timers and turns the current biome into effect switches,
 * a rain volume and a stored biome name. ForceStart leads through BeginWeather and
 * InitiateParticles to UseBiome, which sets the stop timer; when that runs out, Update ends the
 * weather and schedules the next start. A host offers the flags, the particles and the stop to its
 * peers through CallAll and acts directly where that returns false.
 */
#include "game/world/weather/Weather.h"

#include <algorithm>

#include "game/world/terrain/WorldGenerator.h"

namespace
{
struct BiomeNames
{
    const char* name;
    const char* message;
};
// Indexed by the enum's value, so the rows must keep the order of WeatherBiome: kCave is 2 and
// finds "cave" and "useCaveWeather".
constexpr BiomeNames kBiomes[kWeatherBiomeCount] = {
    {"orchard", "useOrchardWeather"}, {"cliff", "useCliffWeather"},   {"cave", "useCaveWeather"},     {"snow", "useSnowWeather"},
    {"swamp", "useSwampWeather"},     {"desert", "useDesertWeather"}, {"jungle", "useJungleWeather"},
};

// The chances, in percent of a draw from 0 to 100.
constexpr float kAtOnceChance = 33.0f;
constexpr float kWindChance = 30.0f;
constexpr float kThunderChance = 50.0f;
// Whole seconds, the upper end excluded.
constexpr int32_t kPauseMin = 120, kPauseEnd = 180;
constexpr int32_t kWeatherMin = 45, kWeatherEnd = 90;
constexpr float kRainFadeRate = 0.5f;
} // namespace

const char* WeatherBiomeName(WeatherBiome biome)
{
    return kBiomes[int32_t(biome)].name;
}

const char* WeatherBiomeMessage(WeatherBiome biome)
{
    return kBiomes[int32_t(biome)].message;
}

bool WeatherBiomeFromName(const std::string& name, WeatherBiome& biome)
{
    // The match is exact, and `biome` is written only on a match, so the caller's own value stands
    // as the default; Start relies on this.
    for (int32_t i = 0; i < kWeatherBiomeCount; ++i)
        if (name == kBiomes[i].name)
        {
            biome = WeatherBiome(i);
            return true;
        }
    return false;
}

WeatherRow BiomeWeather(WeatherBiome biome, bool useWind, bool useThunder)
{
    using E = WeatherEffect;
    WeatherRow row;
    // The calls below are joined by comma operators, which run left to right, so the switches are
    // stored in the order written.
    auto on = [&row](E effect, const char* log = nullptr) { row.switches.push_back({effect, true, log}); };
    auto off = [&row](E effect) { row.switches.push_back({effect, false, nullptr}); };
    switch (biome)
    {
    case WeatherBiome::kOrchard:
        on(E::kRain), off(E::kHeavyRain), off(E::kSnow), off(E::kWind), off(E::kThunder);
        row.rainSound = 1;
        break;
    case WeatherBiome::kCliff:
        on(E::kRain), off(E::kHeavyRain), off(E::kSnow);
        // With the flag false the row has no entry at all, so the effect stays as it was instead
        // of being switched off.
        if (useWind)
            on(E::kWind);
        if (useThunder)
            on(E::kThunder, "thunder should have started");
        row.rainSound = 1;
        break;
    case WeatherBiome::kCave:
        off(E::kRain), off(E::kHeavyRain), off(E::kSnow), off(E::kWind), off(E::kThunder);
        row.rainSound = -1;
        break;
    case WeatherBiome::kSnow:
        // Heavy rain is left as it was.
        off(E::kRain), on(E::kSnow), off(E::kWind), off(E::kThunder);
        row.rainSound = -1;
        break;
    case WeatherBiome::kSwamp:
        on(E::kRain), off(E::kHeavyRain), off(E::kSnow);
        if (useWind)
            on(E::kWind);
        off(E::kThunder);
        row.rainSound = 1;
        break;
    case WeatherBiome::kDesert:
        off(E::kRain), off(E::kHeavyRain), off(E::kSnow);
        if (useWind)
            on(E::kWind, "wind should have started");
        if (useThunder)
            on(E::kThunder, "should be using thunder");
        row.rainSound = -1;
        break;
    case WeatherBiome::kJungle:
        off(E::kRain), on(E::kHeavyRain), off(E::kSnow), off(E::kWind);
        if (useThunder)
            on(E::kThunder, "thunder should have started");
        row.rainSound = 1;
        break;
    }
    return row;
}

void WeatherMachine::Start(const std::string& lastWeatherUsed)
{
    if (lastWeatherUsed.empty())
        m_Output.StoreBiome(WeatherBiomeName(WeatherBiome::kOrchard));
    // An unknown name keeps the orchard, as a fresh slot has it.
    WeatherBiome biome = WeatherBiome::kOrchard;
    WeatherBiomeFromName(lastWeatherUsed, biome);
    // Set before the roll, because ForceStart shows this biome within the same call.
    m_Biome = biome;
    // Only the host or a lone game rolls the dice.
    if (m_Role == WeatherRole::kClient)
        return;
    if (m_Random.RangeFloat(0.0f, 100.0f) < kAtOnceChance)
        ForceStart();
    else
        ScheduleStart();
}

void WeatherMachine::ScheduleStart()
{
    if (m_Role != WeatherRole::kClient)
        m_StartIn = float(m_Random.RangeInt(kPauseMin, kPauseEnd));
}

void WeatherMachine::ScheduleStop()
{
    if (m_Role != WeatherRole::kClient)
        m_StopIn = float(m_Random.RangeInt(kWeatherMin, kWeatherEnd));
}

void WeatherMachine::ForceStart()
{
    // Drops the pending start, so that weather forced early is not begun again by the old
    // countdown. A timer left at exactly 0 would still count as pending in Update.
    m_StartIn = -1.0f;
    BeginWeather();
}

void WeatherMachine::BeginWeather()
{
    m_UsingWeather = true;
    if (m_Role == WeatherRole::kClient)
        return;
    // Two separate draws, so wind and thunder can come together, alone or not at all: draws of 25
    // and 60 give wind without thunder. The biome's row decides later whether a flag matters.
    const float windChance = m_Random.RangeFloat(0.0f, 100.0f);
    const float thunderChance = m_Random.RangeFloat(0.0f, 100.0f);
    const bool wind = windChance < kWindChance;
    const bool thunder = thunderChance < kThunderChance;
    // Once the wind flag is sent, the host does not set its own flags here, since the call reaches
    // the host as well. If it cannot be sent, the host carries on below like a lone game.
    if (m_Role == WeatherRole::kHost && m_Output.CallAll("setWind", &wind))
    {
        m_Output.CallAll("setThunder", &thunder);
        m_InitiateIn = 0.25f;
        return;
    }
    m_UseWind = wind;
    m_UseThunder = thunder;
    InitiateParticles();
}

void WeatherMachine::InitiateParticles()
{
    // Indoors the weather is on but unshown, and no stop is set here. WentOutdoors then calls
    // UseBiome, which shows it and sets the stop.
    if (m_Indoors || m_Role == WeatherRole::kClient)
        return;
    if (m_Role == WeatherRole::kHost && m_Output.CallAll(WeatherBiomeMessage(m_Biome)))
        return;
    UseBiome(m_Biome);
}

void WeatherMachine::ShowBiome(WeatherBiome biome)
{
    const WeatherRow row = BiomeWeather(biome, m_UseWind, m_UseThunder);
    for (const WeatherSwitch& change : row.switches)
    {
        if (change.log != nullptr)
            m_Output.Log(change.log);
        m_Output.Switch(change.effect, change.start);
    }
    // At most one of the two fades runs after this. The volume itself is not touched, so a fade
    // turned round halfway goes on from where it was.
    m_RainSoundOn = row.rainSound > 0;
    m_RainSoundOff = row.rainSound < 0;
}

void WeatherMachine::UseBiome(WeatherBiome biome)
{
    // A client shows what it is told.
    if (m_Role == WeatherRole::kClient)
        m_UsingWeather = true;
    // With no weather on, a biome other than the cave is only remembered, and the next start shows
    // it.
    if (m_UsingWeather || biome == WeatherBiome::kCave)
        ShowBiome(biome);
    m_Biome = biome;
    m_Output.StoreBiome(WeatherBiomeName(biome));
    if (m_Role == WeatherRole::kClient)
        return;
    // One cycle: the pending start or stop gives way to this stop.
    m_StartIn = -1.0f;
    // This holds without weather too: a start due in 10 s is dropped, the stop comes after 45 to
    // 89 s, and only then does a new pause begin.
    ScheduleStop();
}

void WeatherMachine::ApplyStop()
{
    m_UsingWeather = false;
    m_UseWind = false;
    m_UseThunder = false;
    // The sound is not cut but left for Update to fade: from full volume, at 0.5 a second, it
    // takes 2 s.
    m_RainSoundOff = true;
    m_RainSoundOn = false;
    for (WeatherEffect effect : {WeatherEffect::kRain, WeatherEffect::kHeavyRain, WeatherEffect::kSnow, WeatherEffect::kWind,
                                 WeatherEffect::kThunder})
        m_Output.Switch(effect, false);
}

void WeatherMachine::WentIndoors()
{
    m_Indoors = true;
    // The thunder goes on flashing, and the rain is still heard.
    for (WeatherEffect effect : {WeatherEffect::kRain, WeatherEffect::kHeavyRain, WeatherEffect::kSnow, WeatherEffect::kWind})
        m_Output.Switch(effect, false);
}

void WeatherMachine::WentOutdoors()
{
    m_Indoors = false;
    if (m_UsingWeather)
        UseBiome(m_Biome);
}

void WeatherMachine::Update(float dt)
{
    if (m_RainSoundOn)
    {
        m_RainVolume = std::min(1.0f, m_RainVolume + kRainFadeRate * dt);
        // The clamp lands on exactly 1, which ends the fade; the fade out ends the same way at 0.
        m_RainSoundOn = m_RainVolume < 1.0f;
    }
    if (m_RainSoundOff)
    {
        m_RainVolume = std::max(0.0f, m_RainVolume - kRainFadeRate * dt);
        m_RainSoundOff = m_RainVolume > 0.0f;
    }
    if (m_StopIn >= 0.0f)
    {
        m_StopIn -= dt;
        if (m_StopIn <= 0.0f)
        {
            m_StopIn = -1.0f;
            if (m_Role != WeatherRole::kHost || !m_Output.CallAll("applyStop"))
                ApplyStop();
            // Needed whether the stop was sent or applied here, as ApplyStop sets no timer.
            ScheduleStart();
        }
    }
    if (m_InitiateIn >= 0.0f)
    {
        m_InitiateIn -= dt;
        if (m_InitiateIn <= 0.0f)
        {
            m_InitiateIn = -1.0f;
            if (!m_Output.CallAll("initiateParticles"))
                InitiateParticles();
        }
    }
    if (m_StartIn >= 0.0f)
    {
        m_StartIn -= dt;
        if (m_StartIn <= 0.0f)
            ForceStart();
    }
}
