#pragma once

#include <string>

// Thorns hurt at most one victim every half second.
class ThornVolume
{
public:
    enum class Victim
    {
        kNone,
        kDeer,   // "OnDamage" 1 and a camera shake of 0.33
        kAnimal, // "gotHit" 1
        kBoss,   // "thornsHit" 8 and a knockback away from the thorns
    };

    void Update(float dt);
    // One physics step of a collider in the volume: its tag and object name.
    Victim Touch(const std::string& tag, const std::string& name);
    bool CanHurt() const { return m_CanHurt; }
    float Counter() const { return m_Counter; }

private:
    float m_Counter = 0.0f;
    bool m_CanHurt = true;
};

// A fire that rain puts out in 2 s; put out, it earns light karma.
class Fire
{
public:
    static constexpr float kLightKarma = 0.25f;

    void Douse() { m_Dousing = true; }
    // True once, on the frame the fire is out.
    bool Update(float dt);
    // Fraction of its first size.
    float Scale() const;
    bool Dousing() const { return m_Dousing; }
    float GoTime() const { return m_GoTime; }

private:
    float m_GoTime = 0.0f;
    bool m_Dousing = false;
    bool m_Out = false;
};
