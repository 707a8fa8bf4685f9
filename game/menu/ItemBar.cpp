/*
 * Runs the item bar frame by frame: it sends uses and power releases to a callback, moves the
 * selection, then slides the bar away once three seconds pass without a selection. Select goes
 * through ResetBar, so even choosing the current slot again brings the bar back. The caller keeps
 * the height and passes the returned y into the next Update.
 */
#include "game/menu/ItemBar.h"

#include <algorithm>

void ItemBar::ResetBar(float& y)
{
    y = kShownY;
    m_Counter = 0.0f;
    m_GoTime = 0.0f;
    m_ShowingButton = false;
}

void ItemBar::Select(int32_t slot, float& y)
{
    m_AssignSlot = slot;
    ResetBar(y);
}

ItemBar::Result ItemBar::Update(float y, const Input& input, const Send& send)
{
    Result result;
    if (input.timeScale != 1.0f)
        y = kHiddenY;
    else
    {
        // Reads the selected entry at each send, so a handler that calls UpdateSlotId changes what
        // the next message carries.
        auto sendNow = [&](const char* name) { send(Message{name, m_AssignSlot, SelectedEntry()}); };
        for (const Touch& touch : input.touches)
        {
            if (touch.beganInZone && CanUse(input.hasPlayer))
                sendNow("checkAssignType");
            // Lifting any finger lets go of a held power, also during the toad time.
            if (touch.ended && m_ReincarnationType == 0 && input.hasPlayer)
                sendNow("mobilePowerButtonUp");
        }
        if (input.powerButton && CanUse(input.hasPlayer))
            sendNow("checkAssignType");
        for (int32_t slot = 1; slot <= kSlots; ++slot)
            if (input.numberKeys[slot - 1])
            {
                // With several number keys in one frame the highest slot wins: 2 and 5 end on 5.
                Select(slot, y);
                result.selectorMoves = true;
            }
        // At the ends a bar button only shows the bar.
        if (input.leftButton)
        {
            // Compared before Select, which overwrites m_AssignSlot.
            result.selectorMoves |= m_AssignSlot > 1;
            Select(std::max(1, m_AssignSlot - 1), y);
        }
        if (input.rightButton)
        {
            result.selectorMoves |= m_AssignSlot < kSlots;
            Select(std::min(kSlots, m_AssignSlot + 1), y);
        }
    }
    m_Counter += input.deltaTime;
    if (m_Counter > 3.0f)
    {
        m_GoTime += input.deltaTime;
        // Covers a growing share of the way left: at m_GoTime 0.1 the shown 0.065 drops to 0.0485,
        // and from 1 on y lands on kHiddenY.
        y = y + (kHiddenY - y) * std::clamp(m_GoTime, 0.0f, 1.0f);
        if (!m_ShowingButton && m_GoTime >= 0.5f && !input.controllerConnected)
        {
            result.showButton = true;
            m_ShowingButton = true;
        }
    }
    result.y = y;
    return result;
}

bool ItemBar::UpdateSlotId(int32_t index, int32_t entry, int32_t amount)
{
    if (index < 0 || index >= kSlots)
        return false;
    m_SlotId[index] = entry;
    m_SlotAmount[index] = amount;
    return true;
}

bool ItemBar::SwitchAssign(const std::string& name, float& y)
{
    for (int32_t slot = 1; slot <= kSlots; ++slot)
        if (name == "slot" + std::to_string(slot))
        {
            Select(slot, y);
            return true;
        }
    return false;
}
