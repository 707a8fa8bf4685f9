#pragma once

#include <cstdint>
#include <functional>

class SlotPreferences;

// The two karma bars: local x scale and x position of each.
struct KarmaBars
{
    float darkScaleX = 0.0f;
    float darkPositionX = 0.0f;
    float lightScaleX = 0.0f;
    float lightPositionX = 0.0f;
};

// The status word of light minus dark karma; null on a band's edge (other
// than 0) or outside -100..100, where the shown word stays.
const char* KarmaStatusWord(float balance);
KarmaBars ComputeKarmaBars(float darkKarma, float lightKarma);

// The deer's light and dark karma of one save slot. Light and dark together
// never pass 100: the side that grows pushes the other down.
class KarmaState
{
public:
    // Called with "blessedSoul" or "serialKiller" the first time either is
    // earned on this machine.
    using Achievement = std::function<void(const char* name)>;

    KarmaState(SlotPreferences& preferences, Achievement achievement = {});

    // Reads "saveNum" and the slot's two values.
    void Load();
    void AddLight(float amount);
    void AddDark(float amount);
    // Grant "blessedSoul" / "serialKiller" unless already granted.
    void CheckLightAchieve() { Grant("blessedSoul"); }
    void CheckDarkAchieve() { Grant("serialKiller"); }

    float GetLight() const { return m_Light; }
    float GetDark() const { return m_Dark; }
    int32_t GetSaveNum() const { return m_SaveNum; }
    float GetBalance() const { return m_Light - m_Dark; }

private:
    void Store();
    void Grant(const char* flag);

    SlotPreferences& m_Preferences;
    Achievement m_Achievement;
    float m_Light = 0.0f;
    float m_Dark = 0.0f;
    int32_t m_SaveNum = 0;
};
