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

ItemBar::Result ItemBar::Update(float y, const Input& input)
{
    Result result;
    if (input.timeScale != 1.0f)
        y = kHiddenY;
    else
    {
        if ((input.powerButton || input.touchBeganInZone) && CanUse(input.hasPlayer))
            result.usePower = true;
        // Lifting any finger lets go of a held power, also during the toad time.
        if (input.touchEnded && m_ReincarnationType == 0 && input.hasPlayer)
            result.powerButtonUp = true;
        const int32_t before = m_AssignSlot;
        if (input.numberKey >= 1 && input.numberKey <= kSlots)
            Select(input.numberKey, y);
        if (input.leftButton)
            Select(std::max(1, m_AssignSlot - 1), y);
        if (input.rightButton)
            Select(std::min(kSlots, m_AssignSlot + 1), y);
        result.selectionMoved = m_AssignSlot != before;
    }
    m_Counter += input.deltaTime;
    if (m_Counter > 3.0f)
    {
        m_GoTime += input.deltaTime;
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
