#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class SlotPreferences;

struct DayColor
{
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;
    bool operator==(const DayColor&) const = default;
};

// Colour blend with the fraction clamped to 0..1, as the engine's.
DayColor LerpColor(const DayColor& from, const DayColor& to, float t);

enum class DayTimeUnit
{
    kSecond = 0,
    kMinute = 1,
    kHour = 2,
};

// The six key times of the day, each a sixth apart from midnight.
enum DayKeyTime
{
    kNightKey,
    kDawnKey,
    kMorningKey,
    kMiddayKey,
    kDuskKey,
    kEveningKey,
    kDayKeyCount,
};

struct DayCycleSettings
{
    DayColor dayColor;
    DayColor nightColor;
    std::array<DayColor, kDayKeyCount> tints{};
    std::array<DayColor, kDayKeyCount> fogColors{};
    std::array<DayColor, kDayKeyCount> ambientColors{};
    bool hasLight = false;
    bool insertOwnTime = false;
    bool useTints = false;
    bool useFog = false;
    bool useAmbientLight = false;
    bool workingCycle = false;
    DayTimeUnit unit = DayTimeUnit::kSecond;
    float startTime = 0.0f;
    float timePerDay = 0.0f;
    float sunAngle = 0.0f;
};

// What the scene shows at the current time of day.
struct DayLook
{
    // Euler angles of the rotating light: Euler(0, 0, sunAngle - 90) applied
    // after Euler(360 K - 90, 0, 0).
    float lightPitch = 0.0f;
    float lightRoll = 0.0f;
    DayColor lightColor;
    float lightIntensity = 0.0f;
    float skyBlend = 0.0f;
    DayColor skyTint{0.5f, 0.5f, 0.5f, 0.5f};
    DayColor fogColor;
    DayColor ambientColor;
};

// Where the cycle's messages go: "doNight" and "doDay" to the world's
// generators, "addDay" to the display.
class DayCycleEvents
{
public:
    virtual ~DayCycleEvents() = default;
    virtual void Broadcast(const std::string& target, const std::string& message) = 0;
    virtual void LogError(const std::string& line) = 0;
};

// The time of day and the look it gives the scene. The rig's light, the
// skybox and the fog are the caller's; this keeps the numbers.
class DayCycle
{
public:
    DayCycle(DayCycleSettings settings, SlotPreferences& preferences, DayCycleEvents* events = nullptr);

    // `lightPresent`: the rotating light is assigned; `skyboxValid`: the
    // skybox blends by "_Blend" and "_Tint".
    void Start(int32_t slot, const std::string& sceneName, bool lightPresent, bool skyboxValid);
    void Update(float dt);
    // Advances the time of day by dt and computes the look.
    void Advance(float dt);

    float BlendValue() const { return m_Blend; }
    void SetBlendValue(float value);
    float StartTime() const { return m_Settings.startTime; }
    void SetStartTime(float hour);
    float SecondsPerDay() const { return m_Settings.timePerDay; }
    const DayLook& Look() const { return m_Look; }
    void SetSkyboxValid(bool valid) { m_SkyboxValid = valid; }
    // The next daybreak, or nightfall, is still to be announced.
    bool DoDay() const { return m_DoDay; }
    bool DoNight() const { return m_DoNight; }
    // Seconds since the hour was last stored.
    float TimeCounter() const { return m_TimeCounter; }
    // Night while the sky is darker than halfway (its blend, 1 at noon and 0
    // at midnight, below a half): from 18:00 to 06:00. A new day is counted
    // at dawn.
    static bool IsNight(float k);
    // The rotating light's intensity at the time of day k: 0 at midnight,
    // 0.9 at noon, -0.2 at the end of the day (not clamped).
    static float LightIntensity(float k);

private:
    void Blend(DayKeyTime from, DayKeyTime to, float t);

    DayCycleSettings m_Settings;
    SlotPreferences& m_Preferences;
    DayCycleEvents* m_Events;
    DayLook m_Look;
    int32_t m_Slot = 0;
    float m_Blend = 0.0f;
    float m_TimeCounter = 0.0f;
    bool m_LightPresent = false;
    bool m_SkyboxValid = false;
    bool m_DoDay = true;
    bool m_DoNight = true;
};
