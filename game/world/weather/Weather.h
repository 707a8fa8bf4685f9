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
    // The host's remote call of one of the generator's handlers to every
    // peer, itself included, with at most one flag; false when it could not
    // be sent (the host then runs the handler itself).
    virtual bool CallAll(const char* /*handler*/, const bool* /*flag*/ = nullptr) { return false; }
};

// Who runs the weather: alone, the host of a network game (it rolls the
// dice and tells every peer), or a client (it shows what it is told).
enum class WeatherRole
{
    kLocal,
    kHost,
    kClient,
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

// The weather generator's state over time. One cycle runs at a time: a
// biome's weather restarts the cycle, so a stop is never pending twice. A
// client keeps no cycle of its own.
class WeatherMachine
{
public:
    WeatherMachine(GeneratorRandom& random, WeatherOutput& output, WeatherRole role = WeatherRole::kLocal)
        : m_Random(random), m_Output(output), m_Role(role)
    {
    }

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
    // Weather at once, after a pause of 120 to 179 s, and ended (its
    // effects stopped); the stop comes 45 to 89 s after `ScheduleStop`.
    void ForceStart();
    void ScheduleStart();
    void ScheduleStop();
    void ApplyStop();
    // The host's word on the weather that begins.
    void SetWind(bool on) { m_UseWind = on; }
    void SetThunder(bool on) { m_UseThunder = on; }
    // The current biome's weather shows, unless indoors.
    void InitiateParticles();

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
    void ShowBiome(WeatherBiome biome);

    GeneratorRandom& m_Random;
    WeatherOutput& m_Output;
    WeatherRole m_Role;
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
    // The host's call of "initiateParticles", 0.25 s after its flags.
    float m_InitiateIn = -1.0f;
};
