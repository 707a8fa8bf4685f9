/*
 * Holds the numbers behind the bars and the experience ring and draws nothing itself. The Update
 * methods restart a bar's animation, and Step advances refill, animation and flash in that order,
 * so a refilled point already moves its bar in the same frame.
 */
#include "game/menu/HudBars.h"

#include <algorithm>

void HudBars::Restart(Bar bar, float value)
{
    m_Time[bar] = 0.0f;
    // The old amount must be saved before the new one replaces it, as the animation starts from
    // it.
    m_Old[bar] = m_Amount[bar];
    m_Amount[bar] = value;
}

void HudBars::UpdateHealth(int32_t value)
{
    Restart(kHealth, value < 0 ? 0.0f : float(value));
}

void HudBars::UpdateHunger(float value)
{
    Restart(kHunger, value);
}

void HudBars::UpdateEnergy(float value)
{
    Restart(kEnergy, value);
}

void HudBars::Step(float deltaTime)
{
    if (m_Attached)
    {
        if (m_Amount[kEnergy] >= 10.0f)
            m_Amount[kEnergy] = 10.0f;
        else
        {
            m_EnergyCounter += deltaTime;
            if (m_EnergyCounter >= 1.0f)
            {
                m_EnergyCounter = 0.0f;
                UpdateEnergy(m_Amount[kEnergy] + 1.0f);
            }
        }
    }
    for (int bar = 0; bar < kBarCount; ++bar)
    {
        m_Width[bar] = -1.0f;
        if (m_Time[bar] >= 1.0f)
            continue;
        // The time runs from 0 to 1 in 0.2 s. From 10 to 6, half way gives 1.0 + (0.6 - 1.0) x 0.5
        // = 0.8; the clamp makes the last frame land exactly on 0.6.
        m_Time[bar] += deltaTime * 5.0f;
        if (m_Amount[bar] < 0.0f)
            continue;
        const float t = std::clamp(m_Time[bar], 0.0f, 1.0f);
        const float from = m_Old[bar] / 10.0f;
        m_Width[bar] = from + (m_Amount[bar] / 10.0f - from) * t;
    }
    if (m_Amount[kHunger] > 0.0f)
    {
        m_FlashAmount = 0.5f;
        m_Increase = false;
    }
    else if (m_Increase)
    {
        m_FlashAmount += deltaTime;
        if (m_FlashAmount > 0.5f)
            m_Increase = false;
    }
    else
    {
        m_FlashAmount -= deltaTime;
        if (m_FlashAmount <= 0.0f)
            m_Increase = true;
    }
}

int32_t ExperienceFrame(int32_t value, int32_t deerType)
{
    if (deerType > 3)
        return -1;
    // Ranges grow with the stage. At stage 1 `c` is 2, so 50 falls in 46 to 66, frame 2, while 67
    // lies between two ranges and gives -1.
    const int32_t c = deerType + 1;
    if (value >= 100 * c)
        return 9;
    // Frame k covers (11k + 1) c .. (11k + 11) c, frame 0 from 0.
    for (int32_t frame = 8; frame >= 0; --frame)
    {
        const int32_t low = frame == 0 ? 0 : (11 * frame + 1) * c;
        const int32_t high = (11 * frame + 11) * c;
        if (value >= low && value <= high)
            return frame;
    }
    return -1;
}
