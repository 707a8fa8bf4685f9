/*
 * Keeps the time of day as a fraction, 0 at midnight and 0.5 at noon, and derives the light, sky,
 * fog and ambient values from it. Start must run first: it picks the hour, converts the length of
 * the day to seconds and computes the first look. After that Update moves the time through
 * Advance, announces day and night by two alternating flags and stores the hour about once a
 * second. Advance may also be called alone, which moves the time and the look but announces and
 * stores nothing.
 */
#include "game/player/DayCycle.h"

#include <algorithm>

#include "game/world/SlotKeys.h"

DayColor LerpColor(const DayColor& from, const DayColor& to, float t)
{
    t = std::clamp(t, 0.0f, 1.0f);
    return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
            from.a + (to.a - from.a) * t};
}

DayCycle::DayCycle(DayCycleSettings settings, SlotPreferences& preferences, DayCycleEvents* events)
    : m_Settings(settings), m_Preferences(preferences), m_Events(events)
{
}

bool DayCycle::IsNight(float k)
{
    // 06:00 (0.25) is already day and 18:00 (0.75) is already night.
    return k < 0.25f || k >= 0.75f;
}

float DayCycle::LightIntensity(float k)
{
    // The rise is 1.8 k and the fall 2 - 2.2 k; both give 0.9 at noon, so the light does not jump
    // there.
    return k <= 0.5f ? 2.0f * k - 0.2f * k : (k - 0.5f) * -2.0f + 1.0f - 0.2f * k;
}

void DayCycle::SetBlendValue(float value)
{
    m_Blend = std::clamp(value, 0.0f, 1.0f);
}

void DayCycle::SetStartTime(float hour)
{
    // Changes only the hour that Start begins from; the running time is in m_Blend.
    m_Settings.startTime = std::clamp(hour, 0.0f, 24.0f);
}

void DayCycle::Start(int32_t slot, const std::string& sceneName, bool lightPresent, bool skyboxValid)
{
    m_Slot = slot;
    m_SkyboxValid = skyboxValid;
    m_LightPresent = lightPresent;
    // A stored hour of exactly 0 counts as none stored.
    const float stored = m_Preferences.GetFloat(SlotKey("startTime", slot));
    if (stored != 0.0f && sceneName == "mainLevel")
        SetStartTime(stored);
    SetBlendValue(m_Settings.startTime / 24.0f);
    if (m_Settings.hasLight && !lightPresent && m_Events != nullptr)
        m_Events->LogError("Has Light is enabled, but there is no lightsource attached");
    if (!m_Settings.useTints)
        m_Look.skyTint = {0.5f, 0.5f, 0.5f, 0.5f};
    // A length of 2 with kHour becomes 7200 seconds. The result replaces the setting, so a second
    // Start on the same object would convert it again.
    if (m_Settings.insertOwnTime)
    {
        if (m_Settings.unit == DayTimeUnit::kHour)
            m_Settings.timePerDay *= 3600.0f;
        else if (m_Settings.unit == DayTimeUnit::kMinute)
            m_Settings.timePerDay *= 60.0f;
    }
    else
    {
        m_Settings.timePerDay = 86400.0f;
    }
    // A step of 0 fills in the look without moving the time; a start at 24:00 also wraps here from
    // 1 to 0.
    Advance(0.0f);
    // A start by day finds the world in its daylight already: announcing it
    // would count a day at every new game and every load.
    if (!IsNight(m_Blend))
        m_DoDay = false;
}

void DayCycle::Blend(DayKeyTime from, DayKeyTime to, float t)
{
    if (m_Settings.useTints && m_SkyboxValid)
        m_Look.skyTint = LerpColor(m_Settings.tints[from], m_Settings.tints[to], t);
    if (m_Settings.useFog)
        m_Look.fogColor = LerpColor(m_Settings.fogColors[from], m_Settings.fogColors[to], t);
    if (m_Settings.useAmbientLight)
        m_Look.ambientColor = LerpColor(m_Settings.ambientColors[from], m_Settings.ambientColors[to], t);
}

void DayCycle::Advance(float dt)
{
    // A length of 0 or less freezes the time. The clamp drops what a long frame overshoots: the
    // end of the day is shown at 1 and the next step begins from 0.
    if (m_Settings.timePerDay > 0.0f)
        SetBlendValue(m_Blend + dt / m_Settings.timePerDay);
    const float k = m_Blend;
    // Without its light the rig shows nothing, but the sky, fog and ambient
    // still follow the day and the day still turns: stopping here would hold
    // the time at the end of the day for good.
    const bool light = m_Settings.hasLight && m_LightPresent;
    if (light)
    {
        m_Look.lightPitch = 360.0f * k - 90.0f;
        m_Look.lightRoll = m_Settings.sunAngle - 90.0f;
    }
    {
        if (k <= 0.5f)
        {
            if (m_SkyboxValid)
                m_Look.skyBlend = 2.0f * k;
            if (light)
            {
                m_Look.lightColor = LerpColor(m_Settings.nightColor, m_Settings.dayColor, 2.0f * k);
                m_Look.lightIntensity = LightIntensity(k);
            }
            // Each sixth of the day runs one blend from 0 to 1: at k = 0.25, 6 k - 1 gives 0.5,
            // halfway from dawn to morning.
            if (k < 0.16666f)
                Blend(kNightKey, kDawnKey, 6.0f * k);
            else if (k > 0.16666f && k < 0.33333f)
                Blend(kDawnKey, kMorningKey, 6.0f * k - 1.0f);
            else if (k > 0.33333f && k < 0.5f)
                Blend(kMorningKey, kMiddayKey, 6.0f * k - 2.0f);
        }
        else
        {
            if (m_SkyboxValid)
                m_Look.skyBlend = (k - 0.5f) * -2.0f + 1.0f;
            if (light)
            {
                m_Look.lightColor = LerpColor(m_Settings.dayColor, m_Settings.nightColor, 2.0f * k - 1.0f);
                m_Look.lightIntensity = LightIntensity(k);
            }
            if (k < 0.66666f)
                Blend(kMiddayKey, kDuskKey, 6.0f * k - 3.0f);
            else if (k > 0.66666f && k < 0.83333f)
                Blend(kDuskKey, kEveningKey, 6.0f * k - 4.0f);
            else if (k < 1.0f)
                Blend(kEveningKey, kNightKey, 6.0f * k - 5.0f);
        }
    }
    if (m_Blend >= 1.0f)
        m_Blend = 0.0f;
}

void DayCycle::Update(float dt)
{
    // With workingCycle off only the time stands still; the announcements and the storing below go
    // on.
    if (m_Settings.workingCycle)
        Advance(dt);
    const float k = m_Blend;
    const bool night = IsNight(k);
    // Each change of day is announced once: the two flags alternate.
    if (m_DoNight && night)
    {
        if (m_Events != nullptr)
            m_Events->Broadcast("Generators", "doNight");
        m_DoDay = true;
        m_DoNight = false;
    }
    if (m_DoDay && !night)
    {
        if (m_Events != nullptr)
        {
            m_Events->Broadcast("Generators", "doDay");
            m_Events->Broadcast("GUI", "addDay");
        }
        m_DoDay = false;
        m_DoNight = true;
    }
    m_TimeCounter += dt;
    if (m_TimeCounter > 1.0f)
    {
        m_Preferences.SetFloat(SlotKey("startTime", m_Slot), 24.0f * k);
        m_TimeCounter = 0.0f;
    }
}
