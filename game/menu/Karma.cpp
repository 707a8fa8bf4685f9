/*
 * Keeps one slot's dark and light karma and turns karma values into a status word and bar shapes.
 * Load must run before either Add call, because it picks the slot that Store writes to. Each Add
 * grows one side, pushes the other down to hold the sum at 100, grants the achievement at full,
 * and saves both.
 */
#include "game/menu/Karma.h"

#include "game/world/SlotKeys.h"

namespace
{
// Open bands of 12.5 from -100 to 100, darkest first; 0 has its own word.
const char* const kDarkWords[] = {"Evil", "Ruthless", "Merciless", "Malicious", "Corrupt", "Sinful", "Immoral", "Deviant"};
const char* const kLightWords[] = {"Kind", "Benevolent", "Merciful", "Healer", "Spiritual", "Angelic", "Divine", "Godly"};
constexpr float kBand = 12.5f;
constexpr float kBarScale = 0.001325f;
constexpr float kDarkGap = 0.015f;
constexpr float kLightGap = 0.012f;
} // namespace

const char* KarmaStatusWord(float balance)
{
    if (balance == 0.0f)
        return "Neutral";
    for (int band = 0; band < 8; ++band)
    {
        // A balance of -90 lies in dark band 0, -100 to -87.5, and gives "Evil"; 30 lies in light
        // band 2, 25 to 37.5, and gives "Merciful".
        const float low = -100.0f + kBand * float(band);
        if (balance > low && balance < low + kBand)
            return kDarkWords[band];
        const float lightLow = kBand * float(band);
        if (balance > lightLow && balance < lightLow + kBand)
            return kLightWords[band];
    }
    return nullptr;
}

KarmaBars ComputeKarmaBars(float darkKarma, float lightKarma)
{
    KarmaBars bars;
    bars.darkScaleX = darkKarma * kBarScale;
    // For a bar centred on its position, half the width in the offset holds the inner edge still
    // as the bar grows: dark 100 gives scale 0.1325 and position -0.08125.
    bars.darkPositionX = -0.5f * bars.darkScaleX - kDarkGap;
    bars.lightScaleX = lightKarma * kBarScale;
    bars.lightPositionX = 0.5f * bars.lightScaleX + kLightGap;
    return bars;
}

KarmaState::KarmaState(SlotPreferences& preferences, Achievement achievement)
    : m_Preferences(preferences), m_Achievement(std::move(achievement))
{
}

void KarmaState::Load()
{
    m_SaveNum = m_Preferences.GetInt(kSaveNumKey);
    m_Dark = m_Preferences.GetFloat(SlotKey("darkKarma", m_SaveNum));
    m_Light = m_Preferences.GetFloat(SlotKey("lightKarma", m_SaveNum));
}

void KarmaState::AddLight(float amount)
{
    m_Light += amount;
    if (m_Dark + m_Light > 100.0f)
        m_Dark = 100.0f - m_Light;
    // Past 100 the step above leaves dark negative: light 105 makes it -5, which is put back to 0
    // here.
    if (m_Light >= 100.0f)
    {
        m_Light = 100.0f;
        m_Dark = 0.0f;
        CheckLightAchieve();
    }
    Store();
}

void KarmaState::AddDark(float amount)
{
    m_Dark += amount;
    if (m_Dark + m_Light > 100.0f)
        m_Light = 100.0f - m_Dark;
    if (m_Dark >= 100.0f)
    {
        m_Dark = 100.0f;
        m_Light = 0.0f;
        CheckDarkAchieve();
    }
    Store();
}

void KarmaState::Store()
{
    m_Preferences.SetFloat(SlotKey("darkKarma", m_SaveNum), m_Dark);
    m_Preferences.SetFloat(SlotKey("lightKarma", m_SaveNum), m_Light);
}

void KarmaState::Grant(const char* flag)
{
    // The flags carry no slot: each achievement is granted once per machine.
    if (m_Preferences.GetInt(flag) != 0)
        return;
    if (m_Achievement)
        m_Achievement(flag);
    // Stored after the callback returns, and also when no callback is set.
    m_Preferences.SetInt(flag, 1);
}
