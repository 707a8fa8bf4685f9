#pragma once

#include <cstdint>
#include <string>
#include <vector>

class GeneratorRandom;

// The weather of the biome the deer is in, on random timers: rain in the
// orchard, rain with wind or thunder on the cliffs, snow in the snow,
// rain with wind in the swamp, wind or thunder in the desert, heavy rain
// with thunder in the jungle, nothing in caves.
enum class WeatherBiome : int32_t
{
    kOrchard,
    kCliff,
    kCave,
    kSnow,
    kSwamp,
    kDesert,
    kJungle,
};
inline constexpr int32_t kWeatherBiomeCount = 7;

enum class WeatherEffect : int32_t
{
    kRain,
    kHeavyRain,
    kWind,
    kSnow,
    kThunder,
};

// The biome's name as the slot stores it ("orchard" ...), and back; an
// unknown name is false.
const char* WeatherBiomeName(WeatherBiome biome);
bool WeatherBiomeFromName(const std::string& name, WeatherBiome& biome);
// The message a biome's trigger sends ("useOrchardWeather" ...).
const char* WeatherBiomeMessage(WeatherBiome biome);

// What the weather does to the world; the script sends it on.
class WeatherOutput
{
public:
    virtual ~WeatherOutput() = default;
    // "startParticle" or "stopParticle" to one effect object.
    virtual void Switch(WeatherEffect effect, bool start) = 0;
    virtual void Log(const char* line) = 0;
    // The slot's "lastWeatherUsed".
    virtual void StoreBiome(const char* name) = 0;
};

// One biome's switches, in the order rain, heavy rain, snow, wind, thunder,
// with the log line before each that has one; `rainSound` +1 fades the rain
// in, -1 out.
struct WeatherSwitch
{
    WeatherEffect effect;
    bool start;
    const char* log;
};
struct WeatherRow
{
    std::vector<WeatherSwitch> switches;
    int32_t rainSound = 0;
};
WeatherRow BiomeWeather(WeatherBiome biome, bool useWind, bool useThunder);

// The weather generator's state over time in a local game. One cycle runs
// at a time: a biome's weather restarts the cycle, so a stop is never
// pending twice.
class WeatherMachine
{
public:
    WeatherMachine(GeneratorRandom& random, WeatherOutput& output) : m_Random(random), m_Output(output) {}

    // The slot's remembered biome (empty: the orchard, stored), then a roll:
    // below 33 the weather begins at once, else after 120 to 179 s.
    void Start(const std::string& lastWeatherUsed);
    // Timers and the rain sound's fade.
    void Update(float dt);

    // A biome's trigger: it becomes current, its weather shows while weather
    // is on (the cave's always clears), and the stop timer starts anew.
    void UseBiome(WeatherBiome biome);
    void WentIndoors();
    void WentOutdoors();
    // Weather at once, and ended (its effects stopped).
    void ForceStart();
    void ApplyStop();

    bool UsingWeather() const { return m_UsingWeather; }
    bool UseWind() const { return m_UseWind; }
    bool UseThunder() const { return m_UseThunder; }
    bool Indoors() const { return m_Indoors; }
    WeatherBiome Biome() const { return m_Biome; }
    float RainVolume() const { return m_RainVolume; }
    bool RainSoundOn() const { return m_RainSoundOn; }
    bool RainSoundOff() const { return m_RainSoundOff; }
    // Seconds until the pending start or stop; negative when none.
    float StartIn() const { return m_StartIn; }
    float StopIn() const { return m_StopIn; }

private:
    void BeginWeather();
    void InitiateParticles();
    void ShowBiome(WeatherBiome biome);
    void ScheduleStart();

    GeneratorRandom& m_Random;
    WeatherOutput& m_Output;
    WeatherBiome m_Biome = WeatherBiome::kOrchard;
    bool m_UsingWeather = false;
    bool m_UseWind = false;
    bool m_UseThunder = false;
    bool m_Indoors = false;
    bool m_RainSoundOn = false;
    bool m_RainSoundOff = false;
    float m_RainVolume = 0.0f;
    float m_StartIn = -1.0f;
    float m_StopIn = -1.0f;
};
