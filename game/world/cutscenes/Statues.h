#pragma once

#include <cstdint>
#include <string>

class SlotPreferences;

// The ten powers the deer statues grant: five dark and five light, each
// family ordered by rank.
struct StatuePower
{
    const char* name;    // the statue's `statuePower`
    const char* rankKey; // "darkPowerRank" or "lightPowerRank"
    int32_t rank;        // 1 to 5
    int32_t number;      // 1 to 10
    const char* log;
};

// The power a statue names, or null for a name outside the ten.
const StatuePower* FindStatuePower(const std::string& name);

// A statue whose power the deer has, or has passed in its family, is spent;
// one with a name outside the ten stays usable.
bool StatueUsable(const std::string& power, int32_t darkRank, int32_t lightRank);

// What granting a statue's power did to the slot.
struct StatueGrant
{
    int32_t number = 0;         // 1 to 10, 0 for a name outside the ten
    const char* log = nullptr;  // the line to log, or null
    bool firstTutorial = false; // the slot's first power: the tutorial page
    bool checkpoint = false;    // normal mode: the save point moved to the deer
    bool allPowers = false;     // both families at rank 5, not reported before
};

// Sets the family's rank to the power's (not one more: a higher statue
// skips the ranks below), the first-power flag when a tutorial box is
// there, the save point in the normal mode, and the global "powersThatBe"
// once both families are full.
StatueGrant GrantStatuePower(SlotPreferences& preferences, int32_t slot, const std::string& power, bool tutorialBoxFound);

// The deer stands at a statue for more than two seconds to wake it.
class StatueCharge
{
public:
    static constexpr float kSeconds = 2.0f;
    void Enter() { m_Charging = true; }
    void Exit()
    {
        m_Charging = false;
        m_Counter = 0.0f;
    }
    // True on the frame the charge completes.
    bool Update(float dt);
    bool Charging() const { return m_Charging; }
    float Counter() const { return m_Counter; }

private:
    bool m_Charging = false;
    float m_Counter = 0.0f;
};
