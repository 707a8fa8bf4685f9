#pragma once

#include <cstdint>

// The deer's air under water: seven units of five seconds each; without
// air it takes a hit a second, and the bar flashes white to red.
class OxygenAir
{
public:
    static constexpr int32_t kFull = 7;

    // Out of the water the air is full again at once.
    void Refill();
    // One frame under water; true when a drowning hit lands.
    bool Update(float dt);

    int32_t Amount() const { return m_Amount; }
    // Green and blue of the bar's colour.
    float Flash() const { return m_Flash; }
    float HurtCounter() const { return m_HurtCounter; }
    float OxygenCounter() const { return m_OxygenCounter; }
    bool Increase() const { return m_Increase; }

private:
    int32_t m_Amount = kFull;
    float m_OxygenCounter = 0.0f;
    float m_HurtCounter = 0.0f;
    float m_Flash = 0.0f;
    bool m_Increase = true;
};

// A hanging icicle: shaking for a while after a hit (2 s) or after the
// deer passes under it (1 s), then falling under a gravity of 50 until it
// lands or has fallen for 3 s.
class IcicleFall
{
public:
    // The waits of "gotHit" and "startFall".
    static constexpr float kHitWait = 2.0f;
    static constexpr float kPassWait = 1.0f;

    // Velocity for this frame's move while falling.
    float Fall(float dt);
    // True when the icicle breaks: landed, or 3 s of falling.
    bool Done(bool grounded) const { return grounded || m_Counter > 3.0f; }
    static float ShakeX(float origX, float time);

private:
    float m_VelocityY = 0.0f;
    float m_Counter = 0.0f;
};
