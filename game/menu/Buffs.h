#pragma once

#include <array>
#include <cstdint>

// The HUD's row of eight buff icons: each timed effect the deer uses shows
// its picture and counts down; the last three seconds blink; an expired
// place is removed and the places behind it move up. Using a shown effect
// again restarts its time.
inline constexpr int32_t kBuffPlaces = 8;
inline constexpr float kBuffFlashSpeed = 0.08f;

struct BuffEffect
{
    int32_t picture = -1; // index into the pictures, -1 for no timed effect
    float duration = 0.0f;
};

// The timed effect of an item identifier.
BuffEffect BuffOfItem(int32_t itemId);

struct BuffRow
{
    std::array<int32_t, kBuffPlaces> picture; // -1 empty
    std::array<float, kBuffPlaces> counter{};
    std::array<float, kBuffPlaces> flashCounts{};
    std::array<bool, kBuffPlaces> shown{};

    BuffRow() { picture.fill(-1); }

    // Shows or restarts the item's effect; the place it took, or -1 (not a
    // timed item, or the row full).
    int32_t Add(int32_t itemId);
    // Shows place `place` (0 to 7) for `delay` seconds, whatever it holds.
    void StartPlace(int32_t place, float delay);
    // One frame, blinking with a half-period of `flashSpeed` seconds; places
    // that expired are removed.
    void Step(float deltaTime, float flashSpeed = kBuffFlashSpeed);
    void Remove(int32_t point);
    int32_t Occupied() const;
};
