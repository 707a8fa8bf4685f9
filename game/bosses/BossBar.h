#pragma once

#include <cstdint>

// Whether a boss at viewport point `viewport` (x and y 0..1 across the
// gameplay camera's frame, z the distance in front of it) is in view: its
// bar is shown only then, so no bar stands over a screen without its boss.
bool BossInView(float viewportX, float viewportY, float viewportZ);

// The boss's health bar: the health it heads for, blended over 0.25 s from
// the previous target value (not from the width on screen).
class BossBar
{
public:
    static constexpr float kBlendRate = 4.0f;
    static constexpr float kFullWidth = 0.9375f;
    static constexpr float kLeftEdge = -0.46875f;

    void SetTotal(int32_t total)
    {
        m_Total = total;
        Update(total);
    }
    void Update(int32_t health)
    {
        m_OldHealth = m_Health;
        m_Health = health < 0 ? 0 : health;
        m_GoTime = 0.0f;
    }
    // Advances the blend; the filling's x scale and x position.
    struct Filling
    {
        float scaleX;
        float positionX;
    };
    Filling Step(float dt);

    int32_t Health() const { return m_Health; }
    int32_t OldHealth() const { return m_OldHealth; }
    int32_t Total() const { return m_Total; }

private:
    int32_t m_Health = 0;
    int32_t m_OldHealth = 0;
    int32_t m_Total = 0;
    float m_GoTime = 0.0f;
};
