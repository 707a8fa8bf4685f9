#pragma once

#include <cstdint>

// The HUD's health, hunger and energy bars: each animates over 0.2 s from
// the value before its last update to the new one; energy refills a point a
// second while a deer is attached; an empty hunger bar pulses its
// background between grey and red.
class HudBars
{
public:
    enum Bar
    {
        kHealth,
        kHunger,
        kEnergy,
        kBarCount,
    };

    void UpdateHealth(int32_t value);
    void UpdateHunger(float value);
    void UpdateEnergy(float value);
    void SetTarget(bool attached) { m_Attached = attached; }

    // One frame. Afterwards Width(bar) is the local x scale of the bar,
    // or negative when the bar keeps its last shape.
    void Step(float deltaTime);

    float Width(Bar bar) const { return m_Width[bar]; }
    // The local x position that keeps the bar's left end at 0.215.
    static float PositionFor(float width) { return 0.5f * width + 0.215f; }
    float Amount(Bar bar) const { return m_Amount[bar]; }
    // Green and blue of the hunger background (red 0.5, alpha 0.5).
    float HungerFlash() const { return m_FlashAmount; }

private:
    void Restart(Bar bar, float value);

    float m_Amount[kBarCount] = {10.0f, 10.0f, 10.0f};
    float m_Old[kBarCount] = {0.0f, 0.0f, 0.0f};
    float m_Time[kBarCount] = {0.0f, 0.0f, 0.0f};
    float m_Width[kBarCount] = {-1.0f, -1.0f, -1.0f};
    float m_EnergyCounter = 0.0f;
    bool m_Attached = false;
    bool m_Increase = false;
    float m_FlashAmount = 0.0f;
};

// The frame of the experience ring for `value` at life stage `deerType`
// (0 to 9), or -1 when the frame stays: between two ranges, negative, or a
// grown deer (stage above 3), whose ring does not change.
int32_t ExperienceFrame(int32_t value, int32_t deerType);
