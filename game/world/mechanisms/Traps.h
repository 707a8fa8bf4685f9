#pragma once

#include <cstdint>
#include <string>

// The rules of the blocks' mechanisms: a pressure plate's sink and rise, a
// platform that carries the deer, and a slid block (or urn) held to a
// walking pace that never rises.

// A pressure plate: armed, it sinks 0.5 at 3 a second when stepped on,
// then rises at 0.25 a second back to its rest and arms again.
class PressurePlateCycle
{
public:
    explicit PressurePlateCycle(float restY = 0.0f) : m_RestY(restY) {}
    // A step on the plate: true when it was armed; it is disarmed now.
    bool Step();
    // The shot went off: the plate sinks.
    void Sink() { m_GoingDown = true; }
    // The plate's local y after a frame of `dt` from `localY`.
    float Update(float localY, float dt);

    bool CanShoot() const { return m_CanShoot; }
    bool GoingDown() const { return m_GoingDown; }
    bool GoingUp() const { return m_GoingUp; }

private:
    float m_RestY;
    bool m_CanShoot = true;
    bool m_GoingDown = false;
    bool m_GoingUp = false;
};

// Whether a platform takes a collider entering its trigger as a rider: the
// deer (tag "Player" or "invisible"), more than 0.25 above the platform,
// once the platform accepts riders.
bool PlatformTakesRider(float riderY, float platformY, bool canHappen, const std::string& tag);

// A slid body's velocity: horizontal speed held to [-3, 3], never upwards.
struct SlideVelocity
{
    float x = 0.0f, y = 0.0f, z = 0.0f;
};
SlideVelocity HeldSlide(SlideVelocity v);

// Whether a pushed block's dust and sound run after this frame: on while
// sliding faster than 0.25 without falling faster than 0.5.
bool BlockDustOn(bool isOn, SlideVelocity v);
