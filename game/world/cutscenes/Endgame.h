#pragma once

#include <cstdint>

class SlotPreferences;

// The game's end: relics placed on the altar, the obelisk's way back to the
// deer, and the choice between the deer and the human.

inline constexpr int32_t kRelicCount = 6;

// When the sound of the `k`-th relic placed in one visit (from 0) plays,
// in seconds after the deer reaches the altar; the relic shows 0.1 s later.
float RelicSoundTime(int32_t k);
// Seconds from the altar's entry until a visit placing `count` relics ends
// and "altarStage" is written.
float RelicPlacingTime(int32_t count);

// The obelisk turns an animal back into the deer: its dark karma becomes its
// light karma and it is no carnivore.
void ReturnToDeer(SlotPreferences& preferences, int32_t slot);

// The choice scene's selection by stick and keys: each push of the stick
// selects once until it comes back; 0 none, 1 the deer, 2 the human.
class ChoiceSelection
{
public:
    // One frame's input; true in `selectDeer` / `selectHuman` for the
    // selection it makes (a selection may be made twice in one frame).
    void Update(float axis, bool leftDown, bool rightDown);
    void SelectDeer();
    void SelectHuman();
    int32_t Position() const { return m_Position; }
    bool CanMoveLeft() const { return m_CanMoveLeft; }
    bool CanMoveRight() const { return m_CanMoveRight; }

private:
    bool m_CanMoveLeft = true;
    bool m_CanMoveRight = true;
    int32_t m_Position = 0;
};

// Choosing the deer: the slot's game is finished as the elder deer.
void ChooseDeer(SlotPreferences& preferences, int32_t slot);
