#pragma once

#include <cstdint>
#include <vector>

class SlotPreferences;

// A door takes the keys and the controller only when armed: half a second
// after the scene starts and after each "resetUseDoor" from the door at
// its far end, so a deer arriving with the key still down is not sent
// straight back.
class DoorLatch
{
public:
    static constexpr float kRearmSeconds = 0.5f;

    void Update(float dt);
    void Reset();
    bool Armed() const { return m_Armed; }
    float Counter() const { return m_Counter; }

private:
    float m_Counter = 0.0f;
    bool m_Armed = false;
};

// A lifted finger in the middle third of a screen `screenWidth` wide (the
// thirds in whole pixels) uses the door.
bool IsDoorTap(float x, int32_t screenWidth, bool lifted);

// What "Generators" hears when the deer goes through a door, in order: out
// of an inside door, into an outside one.
std::vector<const char*> DoorWeatherNotices(bool insideDoor, bool outsideDoor);

// Stepping into an outside door in the normal mode makes the deer's last
// recorded place its save point; true when it did (the notice shows).
bool StoreDoorCheckpoint(SlotPreferences& preferences, int32_t slot);
