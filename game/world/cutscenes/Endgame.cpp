/*
 * Computes the altar's timings, writes the slot's ending keys and turns stick and key input into a
 * choice of deer or human. The selection keeps a latch per direction, while the other functions
 * hold no state.
 */
#include "game/world/cutscenes/Endgame.h"

#include "game/world/SlotKeys.h"

// For the third relic, k is 2: 1.6 + 0.3 + 1.6 gives 3.5 seconds.
float RelicSoundTime(int32_t k)
{
    // 1.6 s of the altar's glow, then per relic 0.3 s, the sound, 0.1 s, the
    // relic, 0.4 s.
    return 1.6f + 0.3f + 0.8f * float(k);
}

float RelicPlacingTime(int32_t count)
{
    return 1.6f + 0.8f * float(count);
}

void ReturnToDeer(SlotPreferences& preferences, int32_t slot)
{
    preferences.SetFloat(SlotKey("darkKarma", slot), preferences.GetFloat(SlotKey("lightKarma", slot)));
    preferences.SetInt(SlotKey("isCarnivore", slot), 0);
}

void ChoiceSelection::SelectDeer()
{
    m_CanMoveLeft = false;
    m_Position = 1;
}

void ChoiceSelection::SelectHuman()
{
    m_CanMoveRight = false;
    m_Position = 2;
}

void ChoiceSelection::Update(float axis, bool leftDown, bool rightDown)
{
    // The latch closes on the first push and reopens once the axis is no longer negative, so a
    // held stick selects once.
    if (axis < 0.0f && m_CanMoveLeft)
        SelectDeer();
    if (axis >= 0.0f)
        m_CanMoveLeft = true;
    if (axis > 0.0f && m_CanMoveRight)
        SelectHuman();
    if (axis <= 0.0f)
        m_CanMoveRight = true;
    // Keys ignore the latches and run after the stick; with both keys down, the human wins.
    if (leftDown)
        SelectDeer();
    if (rightDown)
        SelectHuman();
}

void ChooseDeer(SlotPreferences& preferences, int32_t slot)
{
    preferences.SetInt(SlotKey("deerType", slot), 5);
    preferences.SetInt(SlotKey("gameFinished", slot), 1);
}
